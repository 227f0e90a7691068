/*
 * Helpers shared by every payload codec: the resource that carries a codec's payload, the blob's
 * length header, and two loops that drain a BlobReader. ReadBlobLength reads the header straight
 * from the source, while SkipRest and ReadAll work only through the reader's Read and Finish.
 */
#include "package/blob_codec.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/packed_blob.h"
#include "package/setup_map.h"

namespace zsetup {

const char* PayloadResourceOf(PayloadCodec codec) {
    switch (codec) {
    case PayloadCodec::kLzma: return kLzmaPayloadResource;
    case PayloadCodec::kXz: return kXzPayloadResource;
    // zlib uses the plain payload resource, and so does any value outside the enum.
    case PayloadCodec::kZlib: break;
    }
    return kPayloadResource;
}

Outcome<std::uint32_t> ReadBlobLength(ByteSource& source) {
    source.Rewind();
    if (source.size() < kBlobHeaderSize) return StreamReadFault();
    std::uint8_t header[kBlobHeaderSize];
    // Next may hand back fewer bytes than asked, so the header is gathered piece by piece; a zero
    // return means the stream ended early.
    for (std::size_t at = 0; at < kBlobHeaderSize;) {
        const std::uint8_t* bytes = nullptr;
        const std::size_t got = source.Next(&bytes, kBlobHeaderSize - at);
        if (got == 0) return StreamReadFault();
        std::memcpy(header + at, bytes, got);
        at += got;
    }
    return ReadLe32(header);
}

Outcome<void> SkipRest(BlobReader& reader, std::uint8_t* scratch, std::size_t size) {
    for (;;) {
        const auto got = reader.Read(scratch, size);
        if (!got) return got.fault();
        // Zero means all N bytes came out; Finish is left to the caller.
        if (*got == 0) return {};
    }
}

Outcome<std::vector<std::uint8_t>> ReadAll(BlobReader& reader, std::size_t piece) {
    std::vector<std::uint8_t> out(reader.unpacked_length());
    for (std::size_t at = 0; at < out.size();) {
        const auto got = reader.Read(out.data() + at, std::min(piece, out.size() - at));
        if (!got) return got.fault();
        // The reader stopped before N bytes: a stream fault rather than a short vector.
        if (*got == 0) return StreamReadFault();
        at += *got;
    }
    if (auto finished = reader.Finish(); !finished) return finished.fault();
    return out;
}

}  // namespace zsetup
