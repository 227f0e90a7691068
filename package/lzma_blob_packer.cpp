// The packing side of LzmaBlob, in the builder only (the stub links the
// reader alone, without threads).
#include <lzma.h>

#include <algorithm>
#include <exception>
#include <new>
#include <thread>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/lzma_blob.h"
#include "package/packed_blob.h"

namespace zsetup {

namespace {

// LZMA2 at xz's default level, with the dictionary set apart.
constexpr std::uint32_t kPreset = 6;

lzma_options_lzma Options(const std::uint8_t* primer, std::size_t primer_size) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, kPreset)) throw PackageError("Cannot start the LZMA encoder");
    options.dict_size = kLzmaDictionarySize;
    if (primer_size > 0) {
        options.preset_dict = primer;
        options.preset_dict_size = static_cast<std::uint32_t>(primer_size);
    }
    return options;
}

// One block packed: its raw LZMA2 bytes and the CRC32 of its own.
struct PackedBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::uint32_t crc = 0;
    std::exception_ptr failure;
};

void PackBlock(const std::uint8_t* primer, std::size_t primer_size, const std::uint8_t* data, std::size_t size,
               PackedBlock& out) {
    try {
        lzma_options_lzma options = Options(primer, primer_size);
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        // Room for the worst case, incompressible bytes; untouched pages cost nothing.
        const std::size_t room = lzma_stream_buffer_bound(size);
        out.bytes.reset(new std::uint8_t[room]);
        const lzma_ret rc = lzma_raw_buffer_encode(filters, nullptr, data, size, out.bytes.get(), &out.size, room);
        if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
        if (rc != LZMA_OK) throw PackageError("LZMA could not pack the data");
        out.crc = lzma_crc32(data, size, 0);
    } catch (...) {
        out.failure = std::current_exception();
    }
}

}  // namespace

LzmaBlobPacker::LzmaBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads,
                               std::uint32_t block_size, std::uint32_t primer_size)
    : length_(unpacked_length), sink_(std::move(sink)), block_size_(block_size), primer_size_(primer_size) {
    if (length_ > UINT32_MAX) throw PackageError("A packed blob holds at most 4 GiB");
    if (block_size_ == 0 || primer_size_ > kLzmaDictionarySize) throw PackageError("Impossible LZMA block sizes");
    // Never more threads than blocks, nor than the memory cap allows.
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (length_ + block_size_ - 1) / block_size_);
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads_ = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
    lzma_options_lzma options = Options(nullptr, 0);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const std::uint64_t per_thread = lzma_raw_encoder_memusage(filters) + 2 * std::uint64_t{block_size_};
    while (threads_ > 1 && primer_size_ + threads_ * per_thread > kMostLzmaPackerMemory) --threads_;

    held_.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(length_, primer_size_ + std::uint64_t{threads_} * block_size_)));

    std::uint8_t header[kBlobHeaderSize + kLzmaBlobHeaderSize];
    WriteLe32(header, static_cast<std::uint32_t>(length_));
    std::copy(kLzmaBlobMark, kLzmaBlobMark + 4, header + 4);
    header[8] = kLzmaBlobVersion;
    WriteLe32(header + 9, block_size_);
    WriteLe32(header + 13, kLzmaDictionarySize);
    WriteLe32(header + 17, primer_size_);
    sink_(header, sizeof header);
}

LzmaBlobPacker::~LzmaBlobPacker() = default;

void LzmaBlobPacker::Add(const std::uint8_t* data, std::size_t size) {
    if (finished_ || size > length_ - added_) throw PackageError("More bytes to pack than announced");
    added_ += size;
    const std::size_t full = primer_held_ + std::size_t{threads_} * block_size_;
    while (size > 0) {
        const std::size_t n = std::min(size, full - held_.size());
        held_.insert(held_.end(), data, data + n);
        data += n;
        size -= n;
        if (held_.size() == full) PackHeldBlocks();
    }
}

void LzmaBlobPacker::Finish() {
    if (added_ != length_) throw PackageError("Fewer bytes to pack than announced");
    finished_ = true;
    if (held_.size() > primer_held_) PackHeldBlocks();
}

// Packs the held blocks side by side, each primed with the bytes before it,
// hands them on in order and keeps the last primer's worth for the next.
void LzmaBlobPacker::PackHeldBlocks() {
    const std::size_t data_size = held_.size() - primer_held_;
    const std::size_t count = (data_size + block_size_ - 1) / block_size_;
    std::vector<PackedBlock> packed(count);
    const auto pack = [&](std::size_t i) {
        const std::size_t at = primer_held_ + i * block_size_;
        const std::size_t primer = std::min<std::size_t>(at, primer_size_);
        PackBlock(held_.data() + at - primer, primer, held_.data() + at,
                  std::min<std::size_t>(block_size_, held_.size() - at), packed[i]);
    };
    {
        std::vector<std::thread> helpers;
        struct Joiner {
            std::vector<std::thread>& threads;
            ~Joiner() {
                for (std::thread& t : threads) t.join();
            }
        } joiner{helpers};
        for (std::size_t i = 1; i < count; ++i) helpers.emplace_back(pack, i);
        if (count > 0) pack(0);
    }
    for (const PackedBlock& block : packed) {
        if (block.failure) std::rethrow_exception(block.failure);
        std::uint8_t size[4];
        WriteLe32(size, static_cast<std::uint32_t>(block.size));
        sink_(size, sizeof size);
        sink_(block.bytes.get(), block.size);
        std::uint8_t crc[4];
        WriteLe32(crc, block.crc);
        sink_(crc, sizeof crc);
    }
    const std::size_t keep = std::min<std::size_t>(held_.size(), primer_size_);
    held_.erase(held_.begin(), held_.end() - static_cast<std::ptrdiff_t>(keep));
    primer_held_ = keep;
}

}  // namespace zsetup
