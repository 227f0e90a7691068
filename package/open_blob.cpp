// Apart from blob_codec.cpp: what reads a zlib blob alone (the record, the
// uninstaller's copies) links no LZMA decoder.
#include "package/blob_codec.h"

#include <string>

#include "package/errors.h"
#include "package/lzma_blob.h"
#include "package/packed_blob.h"
#include "package/setup_map.h"

namespace zsetup {

Outcome<std::unique_ptr<BlobReader>> OpenBlob(PayloadCodec codec, ByteSource& source,
                                              const std::vector<std::uint8_t>* program_code) {
    switch (codec) {
    case PayloadCodec::kLzma: return AsBlobReader(LzmaBlobReader::Open(source, program_code));
    case PayloadCodec::kXz:
        return Fault{std::string(kXzPayloadResource) +
                     ": an earlier builder's payload, which only that builder's setup.exe reads"};
    case PayloadCodec::kZlib: break;
    }
    return AsBlobReader(BlobInflater::Open(source));
}

}  // namespace zsetup
