// Apart from blob_codec.cpp: a program that only reads blobs (the stub)
// links neither packer, nor the threads they pack on.
#include "package/blob_codec.h"
#include "package/packed_blob.h"
#include "package/xz_blob.h"

namespace zsetup {

std::unique_ptr<BlobWriter> MakeBlobPacker(PayloadCodec codec, std::uint64_t unpacked_length, PackedSink sink,
                                           unsigned threads) {
    if (codec == PayloadCodec::kXz) return std::make_unique<XzBlobPacker>(unpacked_length, std::move(sink), threads);
    return std::make_unique<BlobPacker>(unpacked_length, std::move(sink), threads);
}

}  // namespace zsetup
