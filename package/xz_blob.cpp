#include "package/xz_blob.h"

#include <lzma.h>

#include <algorithm>
#include <new>
#include <string>
#include <thread>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/packed_blob.h"

namespace zsetup {

namespace {

constexpr std::size_t kChunk = 65536;
// LZMA2 at xz's default level: NSIS's and Inno Setup's dictionary, and a
// decoder of a few MiB.
constexpr std::uint32_t kPreset = 6;

std::string DecoderProblem(lzma_ret rc) {
    switch (rc) {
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
    Stream() {
        // A stream without a check would go unverified: refused.
        const lzma_ret rc =
            lzma_stream_decoder(&s, kMostXzDecoderMemory, LZMA_TELL_NO_CHECK | LZMA_TELL_UNSUPPORTED_CHECK);
        if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
        if (rc != LZMA_OK) throw CorruptBlobError("Cannot start the xz decoder");
    }
    ~Stream() { lzma_end(&s); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    lzma_stream s = LZMA_STREAM_INIT;
};

XzBlobReader::XzBlobReader(ByteSource& blob) : in_(blob) {
    length_ = ReadBlobLength(in_);
    in_left_ = in_.size() - kBlobHeaderSize;
    xz_ = std::make_unique<Stream>();
}

XzBlobReader::~XzBlobReader() = default;

void XzBlobReader::Refill() {
    lzma_stream& s = xz_->s;
    if (s.avail_in > 0 || in_left_ == 0) return;
    const std::uint8_t* bytes = nullptr;
    const std::size_t got = in_.Next(&bytes, static_cast<std::size_t>(std::min<std::uint64_t>(in_left_, kChunk)));
    if (got == 0) throw StreamReadError();
    s.next_in = bytes;
    s.avail_in = got;
    in_left_ -= got;
}

bool XzBlobReader::Decode() {
    lzma_stream& s = xz_->s;
    // Once every packed byte is given, the stream must end with them.
    const lzma_ret rc = lzma_code(&s, s.avail_in == 0 && in_left_ == 0 ? LZMA_FINISH : LZMA_RUN);
    if (rc == LZMA_OK) return false;
    if (rc == LZMA_STREAM_END) return true;
    if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
    if (rc == LZMA_BUF_ERROR) throw StreamReadError();
    throw CorruptBlobError(DecoderProblem(rc));
}

std::size_t XzBlobReader::Read(std::uint8_t* out, std::size_t capacity) {
    lzma_stream& s = xz_->s;
    const std::uint32_t left = length_ - delivered_;
    const std::size_t want = std::min<std::size_t>(capacity, left);
    s.next_out = out;
    s.avail_out = want;
    while (s.avail_out > 0) {
        Refill();
        // The stream ending before N bytes came out: fewer than announced.
        if (Decode() && s.avail_out > 0) throw StreamReadError();
    }
    delivered_ += static_cast<std::uint32_t>(want);
    return want;
}

void XzBlobReader::Finish() {
    std::uint8_t scratch[kChunk];
    while (Read(scratch, sizeof scratch) > 0) {
    }
    // The stream's end, its index and its checks come after the N bytes.
    lzma_stream& s = xz_->s;
    for (;;) {
        s.next_out = scratch;
        s.avail_out = sizeof scratch;
        Refill();
        const bool ended = Decode();
        if (s.avail_out != sizeof scratch) throw CorruptBlobError("Packed data is corrupt (more bytes than announced)");
        if (ended) return;
    }
}

struct XzBlobPacker::Stream {
    ~Stream() { lzma_end(&s); }
    lzma_stream s = LZMA_STREAM_INIT;
    std::uint8_t out[kChunk];
};

XzBlobPacker::XzBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads, std::uint64_t block_size)
    : length_(unpacked_length), sink_(std::move(sink)), xz_(std::make_unique<Stream>()) {
    if (length_ > UINT32_MAX) throw PackageError("A packed blob holds at most 4 GiB");
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, kPreset)) throw PackageError("Cannot start the xz encoder");
    options.dict_size = kXzDictionarySize;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_mt mt{};
    mt.block_size = block_size;
    mt.filters = filters;
    mt.check = LZMA_CHECK_CRC64;
    // Never more threads than blocks, nor than the memory cap allows.
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (length_ + block_size - 1) / block_size);
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    mt.threads = static_cast<std::uint32_t>(std::min<std::uint64_t>(threads, blocks));
    while (mt.threads > 1 && lzma_stream_encoder_mt_memusage(&mt) > kMostXzPackerMemory) --mt.threads;
    threads_ = mt.threads;
    const lzma_ret rc = lzma_stream_encoder_mt(&xz_->s, &mt);
    if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
    if (rc != LZMA_OK) throw PackageError("Cannot start the xz encoder");
    std::uint8_t header[kBlobHeaderSize];
    WriteLe32(header, static_cast<std::uint32_t>(length_));
    sink_(header, sizeof header);
}

XzBlobPacker::~XzBlobPacker() = default;

bool XzBlobPacker::Encode(int action) {
    lzma_stream& s = xz_->s;
    s.next_out = xz_->out;
    s.avail_out = sizeof xz_->out;
    const lzma_ret rc = lzma_code(&s, static_cast<lzma_action>(action));
    if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
    if (rc != LZMA_OK && rc != LZMA_STREAM_END) throw PackageError("xz could not pack the data");
    if (s.avail_out != sizeof xz_->out) sink_(xz_->out, sizeof xz_->out - s.avail_out);
    return rc == LZMA_STREAM_END;
}

void XzBlobPacker::Add(const std::uint8_t* data, std::size_t size) {
    if (finished_ || size > length_ - added_) throw PackageError("More bytes to pack than announced");
    added_ += size;
    lzma_stream& s = xz_->s;
    s.next_in = data;
    s.avail_in = size;
    while (s.avail_in > 0) Encode(LZMA_RUN);
}

void XzBlobPacker::Finish() {
    if (added_ != length_) throw PackageError("Fewer bytes to pack than announced");
    finished_ = true;
    while (!Encode(LZMA_FINISH)) {
    }
}

}  // namespace zsetup
