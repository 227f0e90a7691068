// The packing side of LzmaBlob, in the builder only (the stub links the
// reader alone, without threads).
#include <lzma.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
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

struct Encoder {
    lzma_stream stream = LZMA_STREAM_INIT;
    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() { lzma_end(&stream); }
};

}  // namespace

// A block's bytes. Held by whoever gathers or packs them, and by the next
// block's job until their tail, its primer, is in that job's dictionary.
struct LzmaBlobPacker::Slot {
    std::vector<std::uint8_t> data;
    unsigned holders = 0;  // under Workers::mutex
};

// One block to pack, and what packing it gave.
struct LzmaBlobPacker::Job {
    Slot* block = nullptr;
    Slot* primer_source = nullptr;  // the block before it, if any
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::uint32_t crc = 0;
    std::exception_ptr failure;
    bool done = false;  // under Workers::mutex
    std::thread thread;
};

// The blocks handed to threads, oldest first (written out in that order),
// and the slots their bytes are gathered in: as many as threads (two with
// one, for the primer), used again and again, so the memory held stays that
// of the blocks being packed.
struct LzmaBlobPacker::Workers {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Job>> jobs;
    std::vector<Slot> slots;

    explicit Workers(unsigned count) : slots(count) {}
    ~Workers() {
        for (const auto& job : jobs)
            if (job->thread.joinable()) job->thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void Release(Slot*& slot) {
        if (!slot) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            --slot->holders;
        }
        slot = nullptr;
        changed.notify_all();
    }
};

// On the job's thread: reads only what no one changes while it packs.
void LzmaBlobPacker::Pack(Job& job) {
    Workers& workers = *workers_;
    // Both slots are let go on every path, the primer's as soon as it is copied.
    struct Holds {
        Job& job;
        Workers& workers;
        ~Holds() {
            workers.Release(job.primer_source);
            workers.Release(job.block);
        }
    } holds{job, workers};
    try {
        const std::vector<std::uint8_t>& data = job.block->data;
        const std::vector<std::uint8_t>* before = job.primer_source ? &job.primer_source->data : nullptr;
        lzma_options_lzma options = before ? Options(before->data() + before->size() - primer_size_, primer_size_)
                                           : Options(program_code_.data(), program_code_.size());  // the first block
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        Encoder encoder;
        lzma_ret rc = lzma_raw_encoder(&encoder.stream, filters);
        if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
        if (rc != LZMA_OK) throw PackageError("Cannot start the LZMA encoder");
        workers.Release(job.primer_source);  // copied into the dictionary
        // Room for the worst case, incompressible bytes; untouched pages cost nothing.
        const std::size_t room = lzma_stream_buffer_bound(data.size());
        job.bytes.reset(new std::uint8_t[room]);
        encoder.stream.next_in = data.data();
        encoder.stream.avail_in = data.size();
        encoder.stream.next_out = job.bytes.get();
        encoder.stream.avail_out = room;
        rc = lzma_code(&encoder.stream, LZMA_FINISH);
        if (rc == LZMA_MEM_ERROR) throw std::bad_alloc();
        if (rc != LZMA_STREAM_END) throw PackageError("LZMA could not pack the data");
        job.size = static_cast<std::size_t>(encoder.stream.total_out);
        job.crc = LzmaBlobCrc32(data.data(), data.size());
    } catch (...) {
        job.failure = std::current_exception();
    }
}

LzmaBlobPacker::LzmaBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads,
                               std::uint32_t block_size, std::uint32_t primer_size)
    : LzmaBlobPacker(unpacked_length, std::move(sink), threads, {}, block_size, primer_size) {}

LzmaBlobPacker::LzmaBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads,
                               std::vector<std::uint8_t> program_code, std::uint32_t block_size,
                               std::uint32_t primer_size)
    : length_(unpacked_length),
      sink_(std::move(sink)),
      block_size_(block_size),
      primer_size_(primer_size),
      program_code_(std::move(program_code)) {
    if (length_ > UINT32_MAX) throw PackageError("A packed blob holds at most 4 GiB");
    if (program_code_.size() > kMostLzmaProgramCodeSize)
        throw PackageError("The program's code is too large to prime the payload with");
    if (block_size_ == 0 || primer_size_ > kLzmaDictionarySize || primer_size_ > block_size_)
        throw PackageError("Impossible LZMA block sizes");
    // Never more threads than blocks, nor than the memory cap allows.
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (length_ + block_size_ - 1) / block_size_);
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads_ = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
    lzma_options_lzma options = Options(nullptr, 0);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const std::uint64_t per_thread = lzma_raw_encoder_memusage(filters) + 2 * std::uint64_t{block_size_};
    while (threads_ > 1 && threads_ * per_thread > kMostLzmaPackerMemory) --threads_;
    workers_ = std::make_unique<Workers>(std::max(threads_, 2u));

    // Without program code, the version 1 header, as before.
    std::uint8_t header[kBlobHeaderSize + kLzmaBlobHeaderSize + kLzmaBlobProgramFieldsSize];
    WriteLe32(header, static_cast<std::uint32_t>(length_));
    std::copy(kLzmaBlobMark, kLzmaBlobMark + 4, header + 4);
    header[8] = program_code_.empty() ? kLzmaBlobVersion : kLzmaBlobProgramPrimedVersion;
    WriteLe32(header + 9, block_size_);
    WriteLe32(header + 13, kLzmaDictionarySize);
    WriteLe32(header + 17, primer_size_);
    std::size_t header_size = kBlobHeaderSize + kLzmaBlobHeaderSize;
    if (!program_code_.empty()) {
        WriteLe32(header + header_size, static_cast<std::uint32_t>(program_code_.size()));
        WriteLe32(header + header_size + 4, LzmaBlobCrc32(program_code_.data(), program_code_.size()));
        header_size += kLzmaBlobProgramFieldsSize;
    }
    sink_(header, header_size);
}

LzmaBlobPacker::~LzmaBlobPacker() = default;

void LzmaBlobPacker::Add(const std::uint8_t* data, std::size_t size) {
    if (finished_ || size > length_ - added_) throw PackageError("More bytes to pack than announced");
    added_ += size;
    while (size > 0) {
        if (!filling_) StartBlock();
        std::vector<std::uint8_t>& block = filling_->data;
        const std::size_t n = std::min(size, block_size_ - block.size());
        block.insert(block.end(), data, data + n);
        data += n;
        size -= n;
        if (block.size() == block_size_) PackFilledBlock();
    }
}

void LzmaBlobPacker::Finish() {
    if (added_ != length_) throw PackageError("Fewer bytes to pack than announced");
    finished_ = true;
    if (filling_) PackFilledBlock();
    WriteFinished(true);
}

// A block is gathered in the first slot no one holds: with every slot held by
// a block being packed or awaited as a primer, it waits for one.
void LzmaBlobPacker::StartBlock() {
    WriteFinished(false);
    {
        std::unique_lock<std::mutex> lock(workers_->mutex);
        workers_->changed.wait(lock, [&] {
            for (Slot& slot : workers_->slots)
                if (slot.holders == 0) {
                    filling_ = &slot;
                    return true;
                }
            return false;
        });
        filling_->holders = 1;
    }
    filling_->data.clear();
    filling_->data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(block_size_, length_ - filled_)));
}

void LzmaBlobPacker::PackFilledBlock() {
    auto job = std::make_unique<Job>();
    job->block = filling_;
    job->primer_source = primer_source_;  // this packer's hold passes to the job
    primer_source_ = nullptr;
    filled_ += filling_->data.size();
    if (primer_size_ > 0 && filled_ < length_) {
        std::lock_guard<std::mutex> lock(workers_->mutex);
        ++filling_->holders;
        primer_source_ = filling_;
    }
    filling_ = nullptr;
    if (threads_ == 1) {
        Pack(*job);
        Write(*job);
        return;
    }
    Job& started = *job;
    workers_->jobs.push_back(std::move(job));
    Workers& workers = *workers_;
    try {
        started.thread = std::thread([this, &started, &workers] {
            Pack(started);
            {
                std::lock_guard<std::mutex> lock(workers.mutex);
                started.done = true;
            }
            workers.changed.notify_all();
        });
    } catch (...) {
        workers_->jobs.pop_back();  // no thread will ever finish it
        throw;
    }
    WriteFinished(false);
}

// Writes the oldest blocks that are packed, or with wait_for_all every one.
void LzmaBlobPacker::WriteFinished(bool wait_for_all) {
    while (!workers_->jobs.empty()) {
        Job& oldest = *workers_->jobs.front();
        {
            std::unique_lock<std::mutex> lock(workers_->mutex);
            if (!oldest.done && !wait_for_all) return;
            workers_->changed.wait(lock, [&] { return oldest.done; });
        }
        oldest.thread.join();
        const std::unique_ptr<Job> job = std::move(workers_->jobs.front());
        workers_->jobs.pop_front();
        Write(*job);
    }
}

void LzmaBlobPacker::Write(Job& job) {
    if (job.failure) std::rethrow_exception(job.failure);
    std::uint8_t size[4];
    WriteLe32(size, static_cast<std::uint32_t>(job.size));
    sink_(size, sizeof size);
    sink_(job.bytes.get(), job.size);
    std::uint8_t crc[4];
    WriteLe32(crc, job.crc);
    sink_(crc, sizeof crc);
}

}  // namespace zsetup
