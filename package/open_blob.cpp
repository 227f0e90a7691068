// Apart from blob_codec.cpp: what reads a zlib blob alone (the record, the
// uninstaller's copies) links no xz decoder.
#include "package/blob_codec.h"
#include "package/packed_blob.h"
#include "package/xz_blob.h"

namespace zsetup {

std::unique_ptr<BlobReader> OpenBlob(PayloadCodec codec, ByteSource& source) {
    if (codec == PayloadCodec::kXz) return std::make_unique<XzBlobReader>(source);
    return std::make_unique<BlobInflater>(source);
}

}  // namespace zsetup
