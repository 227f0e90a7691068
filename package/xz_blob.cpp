/*
 * Reads an XzBlob a piece at a time. Start reads the 4-byte length N, then starts liblzma's stream
 * decoder under a memory cap and asks it to report streams whose check is missing or unsupported.
 * Read fills the caller's buffer by alternating Refill, which hands the decoder at most 64 KiB of
 * packed bytes once it has used the last piece, and Decode, which runs lzma_code. Read never
 * yields more than N bytes in all. Finish then demands that the stream end with no further output.
 * The Stream wrapper ends the coder on every path that destroys the reader.
 */
#include "package/xz_blob.h"

#include <lzma.h>

#include <algorithm>
#include <string>

#include "package/errors.h"
#include "package/packed_blob.h"

namespace zsetup {

namespace {

constexpr std::size_t kChunk = 65536;

// The memory message shows the cap in MiB: 24 << 20 shifted right by 20 gives 24.
std::string DecoderProblem(lzma_ret rc) {
    switch (rc) {
    // Start's LZMA_TELL_NO_CHECK and LZMA_TELL_UNSUPPORTED_CHECK flags make the decoder return
    // these codes, so such streams end up here as corrupt.
    case LZMA_NO_CHECK:
    case LZMA_UNSUPPORTED_CHECK: return "Packed data is corrupt (its xz stream carries no check we can verify)";
    case LZMA_MEMLIMIT_ERROR:
        return "Packed data is corrupt (its xz stream asks more than " + std::to_string(kMostXzDecoderMemory >> 20) +
               " MiB to unpack)";
    case LZMA_FORMAT_ERROR: return "Packed data is corrupt (not an xz stream)";
    case LZMA_OPTIONS_ERROR: return "Packed data is corrupt (its xz stream has options we do not read)";
    default: return "Packed data is corrupt (its xz stream is damaged)";
    }
}

}  // namespace

// The coder, ended on every path.
struct XzBlobReader::Stream {
    Stream() = default;
    ~Stream() { lzma_end(&s); }
    // Not copyable, so each coder is ended exactly once.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    lzma_stream s = LZMA_STREAM_INIT;
};

Outcome<std::unique_ptr<XzBlobReader>> XzBlobReader::Open(ByteSource& blob) {
    std::unique_ptr<XzBlobReader> reader(new XzBlobReader(blob));
    if (auto started = reader->Start(); !started) return started.fault();
    return reader;
}

Outcome<void> XzBlobReader::Start() {
    const auto length = ReadBlobLength(in_);
    if (!length) return length.fault();
    length_ = *length;
    // in_left_ counts the packed bytes after the header that Refill may still hand over.
    in_left_ = in_.size() - kBlobHeaderSize;
    xz_ = std::make_unique<Stream>();
    // A stream without a check would go unverified: refused.
    const lzma_ret rc =
        lzma_stream_decoder(&xz_->s, kMostXzDecoderMemory, LZMA_TELL_NO_CHECK | LZMA_TELL_UNSUPPORTED_CHECK);
    if (rc == LZMA_MEM_ERROR) return OutOfMemory();
    if (rc != LZMA_OK) return Fault{"Cannot start the xz decoder"};
    return {};
}

XzBlobReader::XzBlobReader(ByteSource& blob) : in_(blob) {}

XzBlobReader::~XzBlobReader() = default;

Outcome<void> XzBlobReader::Refill() {
    lzma_stream& s = xz_->s;
    // Refills only when the decoder has used all it was given, and stops once the blob's bytes are
    // all handed over.
    if (s.avail_in > 0 || in_left_ == 0) return {};
    const std::uint8_t* bytes = nullptr;
    const std::size_t got = in_.Next(&bytes, static_cast<std::size_t>(std::min<std::uint64_t>(in_left_, kChunk)));
    // A source giving nothing while packed bytes remain means the resource is cut short.
    if (got == 0) return StreamReadFault();
    s.next_in = bytes;
    s.avail_in = got;
    in_left_ -= got;
    return {};
}

Outcome<bool> XzBlobReader::Decode() {
    lzma_stream& s = xz_->s;
    // Once every packed byte is given, the stream must end with them.
    const lzma_ret rc = lzma_code(&s, s.avail_in == 0 && in_left_ == 0 ? LZMA_FINISH : LZMA_RUN);
    // LZMA_OK means progress, with the output buffer full or the input used up; the caller loops.
    if (rc == LZMA_OK) return false;
    if (rc == LZMA_STREAM_END) return true;
    if (rc == LZMA_MEM_ERROR) return OutOfMemory();
    // LZMA_BUF_ERROR means no progress was possible, as when the input runs out before the stream
    // ends: reported as a read error.
    if (rc == LZMA_BUF_ERROR) return StreamReadFault();
    return Fault{DecoderProblem(rc)};
}

Outcome<std::size_t> XzBlobReader::Read(std::uint8_t* out, std::size_t capacity) {
    lzma_stream& s = xz_->s;
    // E.g. N = 100 with 60 delivered and capacity 64 gives want = 40; with nothing left, want is 0
    // and the loop never runs.
    const std::uint32_t left = length_ - delivered_;
    const std::size_t want = std::min<std::size_t>(capacity, left);
    s.next_out = out;
    s.avail_out = want;
    while (s.avail_out > 0) {
        if (auto refilled = Refill(); !refilled) return refilled.fault();
        const auto ended = Decode();
        if (!ended) return ended.fault();
        // The stream ending before N bytes came out: fewer than announced.
        if (*ended && s.avail_out > 0) return StreamReadFault();
    }
    // want never exceeds left, so delivered_ never passes length_.
    delivered_ += static_cast<std::uint32_t>(want);
    return want;
}

Outcome<void> XzBlobReader::Finish() {
    // The scratch buffer takes 64 KiB of stack.
    std::uint8_t scratch[kChunk];
    if (auto skipped = SkipRest(*this, scratch, sizeof scratch); !skipped) return skipped;
    // The stream's end, its index and its checks come after the N bytes.
    lzma_stream& s = xz_->s;
    for (;;) {
        s.next_out = scratch;
        s.avail_out = sizeof scratch;
        if (auto refilled = Refill(); !refilled) return refilled.fault();
        const auto ended = Decode();
        if (!ended) return ended.fault();
        // Any output after the N bytes means the stream holds more than announced.
        if (s.avail_out != sizeof scratch) return CorruptFault("more bytes than announced");
        if (*ended) return {};
    }
}

Outcome<std::unique_ptr<BlobReader>> OpenBlobOrXz(PayloadCodec codec, ByteSource& source,
                                                  const std::vector<std::uint8_t>* program_code) {
    // Only the xz codec is handled here; every other codec goes to OpenBlob with the program code.
    if (codec == PayloadCodec::kXz) return AsBlobReader(XzBlobReader::Open(source));
    return OpenBlob(codec, source, program_code);
}

}  // namespace zsetup
