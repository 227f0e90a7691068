// What a packed payload blob is read and written through, whichever codec
// packed it: zlib (SETUPPACK, PackedBlob), primed LZMA2 blocks
// (SETUPPACKLZMA, LzmaBlob), or, in packages of earlier builders, one xz
// stream (SETUPPACKXZ, XzBlob: read by zsetup, no longer written). Each is a 4-byte
// little-endian unpacked length N followed by the codec's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/byte_source.h"
#include "base/outcome.h"

namespace zsetup {

enum class PayloadCodec { kZlib, kLzma, kXz };

// The resource a payload packed with the codec is carried in.
const char* PayloadResourceOf(PayloadCodec codec);

// Reads a blob's N unpacked bytes in pieces and checks its stream to the end.
class BlobReader {
public:
    virtual ~BlobReader() = default;
    virtual std::uint32_t unpacked_length() const = 0;
    // The next up to `capacity` of the N bytes; 0 once all N came out. A
    // fault leaves the reader of no further use.
    virtual Outcome<std::size_t> Read(std::uint8_t* out, std::size_t capacity) = 0;
    // Reads what is left of the N bytes and the rest of the stream: a fault
    // unless the stream ends soundly.
    virtual Outcome<void> Finish() = 0;
};

// Reads and drops what is left of the reader's N bytes, through `scratch`.
Outcome<void> SkipRest(BlobReader& reader, std::uint8_t* scratch, std::size_t size);

// All N bytes of the reader, at most `piece` at a time, and then the rest of
// its stream checked.
Outcome<std::vector<std::uint8_t>> ReadAll(BlobReader& reader, std::size_t piece = SIZE_MAX);

// Where packed bytes go, in order, as they are made.
using PackedSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// Packs a blob whose length is known in advance from pieces fed in order.
class BlobWriter {
public:
    virtual ~BlobWriter() = default;
    virtual void Add(const std::uint8_t* data, std::size_t size) = 0;
    virtual std::uint64_t added() const = 0;
    // Throws PackageError unless exactly the announced length was added.
    virtual void Finish() = 0;
};

// Rewinds the source and reads the blob's unpacked length N; "Stream read
// error" when the source is shorter than the length.
Outcome<std::uint32_t> ReadBlobLength(ByteSource& source);

// A reader of the blob `source` holds (read from its first byte on, rewinding
// it); the source, and the code of the program carrying the blob (which an
// LZMA blob may start from), must outlive the reader. A zlib or LZMA blob,
// what this version's builder writes; an xz stream is refused,
// so that the stub, which only ever carries its own builder's payload, links
// no xz decoder.
Outcome<std::unique_ptr<BlobReader>> OpenBlob(PayloadCodec codec, ByteSource& source,
                                              const std::vector<std::uint8_t>* program_code = nullptr);
// As OpenBlob, and the xz stream of earlier builders too (xz_blob.h): for the
// readers of packages already built.
Outcome<std::unique_ptr<BlobReader>> OpenBlobOrXz(PayloadCodec codec, ByteSource& source,
                                                  const std::vector<std::uint8_t>* program_code = nullptr);
// A codec's reader as a BlobReader, or the fault that kept it from opening.
template <class Reader>
Outcome<std::unique_ptr<BlobReader>> AsBlobReader(Outcome<std::unique_ptr<Reader>> opened) {
    if (!opened) return opened.fault();
    return std::unique_ptr<BlobReader>(std::move(*opened));
}

// OpenBlob or OpenBlobOrXz.
using BlobOpener = Outcome<std::unique_ptr<BlobReader>> (*)(PayloadCodec, ByteSource&,
                                                            const std::vector<std::uint8_t>*);

// A packer on `threads` threads (0: one per core) whose bytes are the same
// whatever the number of threads; zlib or LZMA (xz streams are only read).
// An LZMA blob starts from the code of the program that will carry it, when
// given (zlib's window is too small for it to help).
std::unique_ptr<BlobWriter> MakeBlobPacker(PayloadCodec codec, std::uint64_t unpacked_length, PackedSink sink,
                                           unsigned threads, std::vector<std::uint8_t> program_code = {});

}  // namespace zsetup
