// Apart from blob_codec.cpp: a program that only reads blobs (the stub)
// links neither packer, nor the threads they pack on.
#include "package/blob_codec.h"
#include "package/errors.h"
#include "package/lzma_blob.h"
#include "package/packed_blob.h"

namespace zsetup {

std::unique_ptr<BlobWriter> MakeBlobPacker(PayloadCodec codec, std::uint64_t unpacked_length, PackedSink sink,
                                           unsigned threads, std::vector<std::uint8_t> program_code) {
    switch (codec) {
    case PayloadCodec::kLzma:
        return std::make_unique<LzmaBlobPacker>(unpacked_length, std::move(sink), threads, std::move(program_code));
    case PayloadCodec::kXz: throw PackageError("Payloads are packed as LZMA blocks, no longer as one xz stream");
    case PayloadCodec::kZlib: break;
    }
    return std::make_unique<BlobPacker>(unpacked_length, std::move(sink), threads);
}

}  // namespace zsetup
