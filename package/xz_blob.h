// XzBlob: a 4-byte little-endian unpacked length N followed by an .xz stream
// (LZMA2, a CRC64 per block): the payload of a package built with
// compression = "lzma", carried as SETUPPACKXZ. The design's SETUPPACK stays
// zlib; this one packs about a fifth smaller and unpacks in a few MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/byte_source.h"
#include "package/blob_codec.h"

namespace zsetup {

// The packer's LZMA2 dictionary: the decoder needs about this much.
inline constexpr std::uint32_t kXzDictionarySize = std::uint32_t{8} << 20;
// Input is packed in blocks of this many bytes, each on its own thread, fixed
// by size so that any number of threads gives the same bytes.
inline constexpr std::uint64_t kXzBlockSize = std::uint64_t{24} << 20;
// What the reader lets a stream ask of memory: a hostile or damaged header
// asking more is refused rather than allocated.
inline constexpr std::uint64_t kMostXzDecoderMemory = std::uint64_t{24} << 20;
// What the packer's threads may use together, as liblzma reckons it (about
// 165 MiB a thread with these blocks): two threads; fewer when they would
// need more (the bytes are the same).
inline constexpr std::uint64_t kMostXzPackerMemory = std::uint64_t{352} << 20;

// As BlobInflater: throws StreamReadError when the length is cut short or
// fewer than N bytes come out, CorruptBlobError when the stream is damaged,
// carries no check, asks more than kMostXzDecoderMemory, gives more than N
// bytes or does not end. Bytes after the stream are ignored.
class XzBlobReader final : public BlobReader {
public:
    // Reads the blob from the source's first byte on (rewinding it), a piece
    // at a time; the source must outlive the reader.
    explicit XzBlobReader(ByteSource& blob);
    ~XzBlobReader() override;
    XzBlobReader(const XzBlobReader&) = delete;
    XzBlobReader& operator=(const XzBlobReader&) = delete;

    std::uint32_t unpacked_length() const override { return length_; }
    std::size_t Read(std::uint8_t* out, std::size_t capacity) override;
    void Finish() override;

private:
    void Refill();
    bool Decode();  // true at the stream's end

    struct Stream;
    ByteSource& in_;
    std::uint64_t in_left_;
    std::unique_ptr<Stream> xz_;
    std::uint32_t length_;
    std::uint32_t delivered_ = 0;
};

// Packs on `threads` threads (0: one per core; fewer when their memory would
// pass kMostXzPackerMemory), handing the packed bytes to the sink as they
// come, from the calling thread only.
class XzBlobPacker final : public BlobWriter {
public:
    // `block_size` other than kXzBlockSize only to test the seams cheaply.
    XzBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads = 1,
                 std::uint64_t block_size = kXzBlockSize);
    ~XzBlobPacker() override;
    XzBlobPacker(const XzBlobPacker&) = delete;
    XzBlobPacker& operator=(const XzBlobPacker&) = delete;

    void Add(const std::uint8_t* data, std::size_t size) override;
    std::uint64_t added() const override { return added_; }
    void Finish() override;

    // The threads packing after the memory cap.
    unsigned threads() const { return threads_; }

private:
    bool Encode(int action);  // true at the stream's end

    struct Stream;
    std::uint64_t length_;
    std::uint64_t added_ = 0;
    PackedSink sink_;
    std::unique_ptr<Stream> xz_;
    unsigned threads_ = 1;
    bool finished_ = false;
};

}  // namespace zsetup
