/*
 * Reads a length-prefixed zlib blob a piece at a time. Open builds the inflater over a source in
 * memory or a streamed one, and Start reads the length and starts zlib. Read pulls packed input
 * through Refill and inflates through Inflate until the bytes asked for come out. Finish inflates
 * past the announced length to the stream's end, so its Adler-32 is checked. delivered_ counts how
 * much of length_ has been handed out.
 */
#include "package/packed_blob.h"

#include <zlib.h>

#include <string>
#include <utility>

#include "package/errors.h"

namespace zsetup {

namespace {

constexpr std::size_t kInputChunk = 65536;

}  // namespace

// The inflater, ended on every path.
struct BlobInflater::Stream {
    Stream() = default;
    // inflateEnd is called only after inflateInit succeeded; a failed start leaves nothing to end.
    ~Stream() {
        if (started) inflateEnd(&z);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    z_stream z{};
    bool started = false;
};

Outcome<std::unique_ptr<BlobInflater>> BlobInflater::Open(const std::uint8_t* blob, std::size_t size) {
    auto own = std::make_unique<MemorySource>(blob, size);
    // The reference is taken before own is moved into the inflater, which then keeps the source
    // alive.
    MemorySource& source = *own;
    std::unique_ptr<BlobInflater> inflater(new BlobInflater(std::move(own), source));
    if (auto started = inflater->Start(); !started) return started.fault();
    return inflater;
}

Outcome<std::unique_ptr<BlobInflater>> BlobInflater::Open(ByteSource& blob) {
    std::unique_ptr<BlobInflater> inflater(new BlobInflater(nullptr, blob));
    if (auto started = inflater->Start(); !started) return started.fault();
    return inflater;
}

Outcome<void> BlobInflater::Start() {
    const auto length = ReadBlobLength(in_);
    if (!length) return length.fault();
    length_ = *length;
    in_left_ = in_.size() - kBlobHeaderSize;
    // Fewer than N bytes can come out of so few packed ones: refused before a
    // hostile length costs memory or time.
    if (length_ > in_left_ * kMostDeflateRatio) return StreamReadFault();
    z_ = std::make_unique<Stream>();
    const int rc = inflateInit(&z_->z);
    if (rc == Z_MEM_ERROR) return OutOfMemory();
    if (rc != Z_OK) return Fault{"Cannot start the zlib inflater"};
    z_->started = true;
    return {};
}

BlobInflater::BlobInflater(std::unique_ptr<MemorySource> own, ByteSource& blob) : own_(std::move(own)), in_(blob) {}

BlobInflater::~BlobInflater() = default;

Outcome<void> BlobInflater::Refill() {
    z_stream& z = z_->z;
    // zlib is fed only once it has used up its input; with no packed bytes left there is nothing
    // to feed, and the callers see that through InputLeft.
    if (z.avail_in > 0 || in_left_ == 0) return {};
    const std::uint8_t* bytes = nullptr;
    // Pieces are at most 64 KiB and never run past the blob's own size.
    const std::size_t got = in_.Next(&bytes, in_left_ < kInputChunk ? static_cast<std::size_t>(in_left_) : kInputChunk);
    // A source ending before its size: what is missing is cut short.
    if (got == 0) return StreamReadFault();
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(got);
    in_left_ -= got;
    return {};
}

Outcome<int> BlobInflater::Inflate() {
    z_stream& z = z_->z;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_MEM_ERROR) return OutOfMemory();
    // Z_BUF_ERROR only means no progress on this call; the callers judge it by InputLeft and
    // avail_out.
    if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END)
        return CorruptFault(std::string("zlib: ") + (z.msg ? z.msg : "invalid stream"));
    return rc;
}

bool BlobInflater::InputLeft() const { return z_->z.avail_in > 0 || in_left_ > 0; }

Outcome<std::size_t> BlobInflater::Read(std::uint8_t* out, std::size_t capacity) {
    z_stream& z = z_->z;
    // Capped at what is left of N: once N bytes came out, want is 0, the loop is skipped and Read
    // returns 0.
    const std::uint32_t left = length_ - delivered_;
    const auto want = static_cast<uInt>(capacity < left ? capacity : left);
    z.next_out = out;
    z.avail_out = want;
    while (z.avail_out > 0) {
        if (auto refilled = Refill(); !refilled) return refilled.fault();
        // Output is still wanted but no input is left: the packed bytes ran out before N.
        if (!InputLeft()) return StreamReadFault();
        const auto rc = Inflate();
        if (!rc) return rc.fault();
        // The stream ending before N bytes came out: fewer than announced.
        if (*rc == Z_STREAM_END && z.avail_out > 0) return StreamReadFault();
    }
    // The loop only ends with avail_out at 0, so all of want came out.
    delivered_ += want;
    return std::size_t{want};
}

Outcome<void> BlobInflater::Finish() {
    std::uint8_t scratch[kInputChunk];
    if (auto skipped = SkipRest(*this, scratch, sizeof scratch); !skipped) return skipped;
    // Past the N bytes the stream is inflated and dropped, so its end and its
    // Adler-32 are checked.
    z_stream& z = z_->z;
    for (;;) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        if (auto refilled = Refill(); !refilled) return refilled.fault();
        const bool input = InputLeft();
        const auto rc = Inflate();
        if (!rc) return rc.fault();
        // Returning at the stream's end leaves any bytes after it unread.
        if (*rc == Z_STREAM_END) return {};
        // input is taken before Inflate: no bytes to feed and no output on this turn means the
        // stream cannot go on.
        if (!input && z.avail_out == sizeof scratch) return CorruptFault("its zlib stream is cut short");
    }
}

Outcome<std::vector<std::uint8_t>> UnpackBlob(const std::uint8_t* blob, std::size_t size, std::uint32_t most) {
    auto inflater = BlobInflater::Open(blob, size);
    if (!inflater) return inflater.fault();
    const std::uint32_t length = (*inflater)->unpacked_length();
    // The blob is refused on its announced length, before ReadAll allocates anything.
    if (length > most)
        return Fault{"it announces " + std::to_string(length) + " bytes unpacked, at most " + std::to_string(most)};
    return ReadAll(**inflater);
}

}  // namespace zsetup
