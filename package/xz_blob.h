// XzBlob: a 4-byte little-endian unpacked length N followed by an .xz stream
// (LZMA2, a CRC64 per block): the payload earlier builders wrote for
// compression = "lzma", carried as SETUPPACKXZ. Read still by zsetup's
// inspect, extract and verify (OpenBlobOrXz); today's builder writes LzmaBlob,
// and its stub reads only that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/byte_source.h"
#include "package/blob_codec.h"

namespace zsetup {

// What the reader lets a stream ask of memory: a hostile or damaged header
// asking more is refused rather than allocated.
inline constexpr std::uint64_t kMostXzDecoderMemory = std::uint64_t{24} << 20;
// As BlobInflater: "Stream read error" when the length is cut short or fewer
// than N bytes come out, "Packed data is corrupt (...)" when the stream is damaged,
// carries no check, asks more than kMostXzDecoderMemory, gives more than N
// bytes or does not end. Bytes after the stream are ignored.
class XzBlobReader final : public BlobReader {
public:
    // Reads the blob from the source's first byte on (rewinding it), a piece
    // at a time; the source must outlive the reader.
    static Outcome<std::unique_ptr<XzBlobReader>> Open(ByteSource& blob);
    ~XzBlobReader() override;
    XzBlobReader(const XzBlobReader&) = delete;
    XzBlobReader& operator=(const XzBlobReader&) = delete;

    std::uint32_t unpacked_length() const override { return length_; }
    Outcome<std::size_t> Read(std::uint8_t* out, std::size_t capacity) override;
    Outcome<void> Finish() override;

private:
    explicit XzBlobReader(ByteSource& blob);
    Outcome<void> Start();
    Outcome<void> Refill();
    Outcome<bool> Decode();  // true at the stream's end

    struct Stream;
    ByteSource& in_;
    std::uint64_t in_left_ = 0;
    std::unique_ptr<Stream> xz_;
    std::uint32_t length_ = 0;
    std::uint32_t delivered_ = 0;
};

}  // namespace zsetup
