// The packing side of XzBlob: liblzma's multithreaded encoder, in the
// builder only (the stub links the reader alone, without threads).
#include <lzma.h>

#include <algorithm>
#include <new>
#include <thread>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/packed_blob.h"
#include "package/xz_blob.h"

namespace zsetup {

namespace {

constexpr std::size_t kChunk = 65536;
// LZMA2 at xz's default level: NSIS's and Inno Setup's dictionary, and a
// decoder of a few MiB.
constexpr std::uint32_t kPreset = 6;

}  // namespace

struct XzBlobPacker::Stream {
    ~Stream() { lzma_end(&s); }
    lzma_stream s = LZMA_STREAM_INIT;
    // The output buffer that each Encode call fills and hands to the sink.
    std::uint8_t out[kChunk];
};

XzBlobPacker::XzBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads, std::uint64_t block_size)
    : length_(unpacked_length), sink_(std::move(sink)), xz_(std::make_unique<Stream>()) {
    // The unpacked length must fit the blob's 4-byte header.
    if (length_ > UINT32_MAX) throw PackageError("A packed blob holds at most 4 GiB");
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, kPreset)) throw PackageError("Cannot start the xz encoder");
    // The preset's dictionary size is replaced by kXzDictionarySize.
    options.dict_size = kXzDictionarySize;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_mt mt{};
    mt.block_size = block_size;
    mt.filters = filters;
    mt.check = LZMA_CHECK_CRC64;
    // Never more threads than blocks, nor than the memory cap allows.
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (length_ + block_size - 1) / block_size);
    // 0 asks for one thread per hardware thread, and at least one since hardware_concurrency may
    // report 0.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    mt.threads = static_cast<std::uint32_t>(std::min<std::uint64_t>(threads, blocks));
    while (mt.threads > 1 && lzma_stream_encoder_mt_memusage(&mt) > kMostXzPackerMemory) --mt.threads;
    threads_ = mt.threads;
    const lzma_ret rc = lzma_stream_encoder_mt(&xz_->s, &mt);
    if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
    if (rc != LZMA_OK) throw PackageError("Cannot start the xz encoder");
    std::uint8_t header[kBlobHeaderSize];
    WriteLe32(header, static_cast<std::uint32_t>(length_));
    // The length header goes to the sink before any packed byte.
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
    // Passes on only the bytes lzma_code produced this call.
    if (s.avail_out != sizeof xz_->out) sink_(xz_->out, sizeof xz_->out - s.avail_out);
    return rc == LZMA_STREAM_END;
}

void XzBlobPacker::Add(const std::uint8_t* data, std::size_t size) {
    // Comparing with length_ - added_ avoids the overflow that added_ + size could hit.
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
    // Each call empties at most one 64 KiB buffer, so LZMA_FINISH repeats until the stream's end
    // and index are all out.
    while (!Encode(LZMA_FINISH)) {
    }
}

}  // namespace zsetup
