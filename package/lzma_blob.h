// LzmaBlob: the payload of a package built with compression = "lzma",
// carried as SETUPPACKLZMA. A 4-byte little-endian unpacked length N, then
//
//   "ZSLZ", a version byte (1 or 2), and three little-endian u32: the block
//   size B (unpacked bytes in each block but the last), the LZMA2 dictionary
//   size D and the primer size P (at most D)
//   in version 2, two u32: the size C of the program's code the first block
//   is primed with, and its CRC32
//   per block, in order: a u32 packed size, that many bytes of raw LZMA2
//   ending with its end mark, and a u32 CRC32 of the block's unpacked bytes
//
// Each block but the first is packed with the P unpacked bytes before it
// already in its dictionary. Blocks fixed by size pack on any number of
// threads to the same bytes, and the primer takes back what independent
// blocks lose at their seams: on program files 8 % with 24 MiB blocks, none
// with a whole dictionary as the primer (as small as one solid stream).
//
// In version 2 the first block starts from the program that carries the
// blob: the bytes of its sections before its resources, as its file holds
// them. The built-in uninstaller shares most of its code with the stub, so
// it packs to a third of its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_source.h"
#include "base/fallible_bytes.h"
#include "package/blob_codec.h"

namespace zsetup {

inline constexpr char kLzmaBlobMark[] = "ZSLZ";
inline constexpr std::uint8_t kLzmaBlobVersion = 1;
inline constexpr std::uint8_t kLzmaBlobProgramPrimedVersion = 2;
// Mark, version and the three sizes; version 2 adds the program code's size
// and CRC32.
inline constexpr std::size_t kLzmaBlobHeaderSize = 4 + 1 + 3 * 4;
inline constexpr std::size_t kLzmaBlobProgramFieldsSize = 2 * std::size_t{4};

// What the packer writes: NSIS's and Inno Setup's dictionary, each block
// primed with a whole one, and blocks small enough for two threads to pack
// in the builder's memory.
inline constexpr std::uint32_t kLzmaDictionarySize = std::uint32_t{8} << 20;
inline constexpr std::uint32_t kLzmaBlockSize = std::uint32_t{16} << 20;
inline constexpr std::uint32_t kLzmaPrimerSize = kLzmaDictionarySize;
// What the reader lets a blob ask for: the decoder holds the dictionary and
// the primer, so a hostile header cannot make it allocate more than 24 MiB.
inline constexpr std::uint32_t kMostLzmaDictionarySize = std::uint32_t{16} << 20;
inline constexpr std::uint32_t kMostLzmaPrimerSize = std::uint32_t{8} << 20;
// The program code a version 2 blob may ask for (a stub is well under 1 MiB);
// the reader does not copy it.
inline constexpr std::uint32_t kMostLzmaProgramCodeSize = std::uint32_t{4} << 20;
// What the packer's threads may use together at worst: each an encoder (93 MiB
// with this dictionary), its block (which primes the next) and its packed
// bytes (as large as the block only when nothing packs): two threads.
inline constexpr std::uint64_t kMostLzmaPackerMemory = std::uint64_t{288} << 20;

// The blob's CRC32 of `size` bytes, continued from `crc`: the one zlib and
// liblzma compute, computed here so that the programs store neither library's
// tables (zlib is built without gzip, its only other use of them).
std::uint32_t LzmaBlobCrc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

// As BlobInflater: "Stream read error" when the blob is cut short or fewer
// than N bytes come out, "Packed data is corrupt (...)" when a block is damaged, its
// check differs, its sizes disagree, the header asks for more than the
// reader allows or a version 2 blob was packed against other program code
// than the reader is given. Bytes after the last block are ignored.
class LzmaBlobReader final : public BlobReader {
public:
    // Reads the blob from the source's first byte on (rewinding it), a piece
    // at a time; the source, and the program code a version 2 blob needs,
    // must outlive the reader.
    static Outcome<std::unique_ptr<LzmaBlobReader>> Open(ByteSource& blob,
                                                         const std::vector<std::uint8_t>* program_code = nullptr);
    ~LzmaBlobReader() override;
    LzmaBlobReader(const LzmaBlobReader&) = delete;
    LzmaBlobReader& operator=(const LzmaBlobReader&) = delete;

    std::uint32_t unpacked_length() const override { return length_; }
    Outcome<std::size_t> Read(std::uint8_t* out, std::size_t capacity) override;
    Outcome<void> Finish() override;

private:
    explicit LzmaBlobReader(ByteSource& blob);
    Outcome<void> Start(const std::vector<std::uint8_t>* program_code);
    Outcome<void> Take(std::uint8_t* out, std::size_t size);
    Outcome<std::uint32_t> TakeLe32();
    Outcome<void> StartBlock();
    Outcome<int> Step();  // an lzma_ret
    Outcome<void> EndBlock();
    Outcome<void> Remember(const std::uint8_t* data, std::size_t size);

    struct Decoder;
    ByteSource& in_;
    const std::uint8_t* piece_ = nullptr;  // of the source, not yet used
    std::size_t piece_left_ = 0;
    std::uint32_t length_ = 0;
    std::uint32_t block_size_ = 0;
    std::uint32_t dictionary_size_ = 0;
    std::uint32_t primer_size_ = 0;
    const std::vector<std::uint8_t>* program_code_ = nullptr;  // the first block's primer, in version 2
    std::uint32_t delivered_ = 0;
    std::unique_ptr<Decoder> block_;  // the open block's, or none between blocks
    std::uint32_t block_left_ = 0;    // unpacked bytes the open block still owes
    std::uint32_t packed_left_ = 0;   // of the open block
    std::uint32_t crc_ = 0;           // of the open block's bytes so far
    // The last bytes given out, up to the primer's size, as a ring whose
    // oldest byte is at oldest_: the next block's primer. Allocated when the
    // first block is read, without throwing: a machine short of the primer's
    // memory is told so.
    FallibleBytes recent_;
    std::size_t recent_size_ = 0;
    std::size_t oldest_ = 0;
};

// Packs on `threads` threads (0: one per core; fewer when their memory would
// pass kMostLzmaPackerMemory), handing the packed bytes to the sink in order,
// from the calling thread only. Each thread takes a new block as soon as it
// is done with one and the bytes are added, rather than all waiting for the
// slowest of a batch; no more blocks are held than threads pack (two on one
// thread: the next one's primer is the block before it).
class LzmaBlobPacker final : public BlobWriter {
public:
    // `block_size` and `primer_size` (at most the block size) other than the
    // defaults only to test the seams cheaply.
    LzmaBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads = 1,
                   std::uint32_t block_size = kLzmaBlockSize, std::uint32_t primer_size = kLzmaPrimerSize);
    // A version 2 blob, its first block primed with the program code (at
    // most kMostLzmaProgramCodeSize bytes) that will carry it.
    LzmaBlobPacker(std::uint64_t unpacked_length, PackedSink sink, unsigned threads,
                   std::vector<std::uint8_t> program_code, std::uint32_t block_size = kLzmaBlockSize,
                   std::uint32_t primer_size = kLzmaPrimerSize);
    ~LzmaBlobPacker() override;
    LzmaBlobPacker(const LzmaBlobPacker&) = delete;
    LzmaBlobPacker& operator=(const LzmaBlobPacker&) = delete;

    void Add(const std::uint8_t* data, std::size_t size) override;
    std::uint64_t added() const override { return added_; }
    void Finish() override;

    // The threads packing after the memory cap.
    unsigned threads() const { return threads_; }

private:
    struct Slot;
    struct Job;
    struct Workers;
    void Pack(Job& job);
    void StartBlock();
    void PackFilledBlock();
    void Write(Job& job);
    void WriteFinished(bool wait_for_all);

    std::uint64_t length_;
    std::uint64_t added_ = 0;
    std::uint64_t filled_ = 0;  // bytes in blocks handed on
    PackedSink sink_;
    std::uint32_t block_size_;
    std::uint32_t primer_size_;
    std::vector<std::uint8_t> program_code_;  // the first block's primer, if any
    unsigned threads_ = 1;
    std::unique_ptr<Workers> workers_;
    // The block being gathered, and the one before it: its primer's source,
    // held until the next block's job takes the hold over.
    Slot* filling_ = nullptr;
    Slot* primer_source_ = nullptr;
    bool finished_ = false;
};

}  // namespace zsetup
