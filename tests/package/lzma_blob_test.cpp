// The LZMA payload blob: what the packer writes the reader gives back, in any
// pieces and over any seams, the same bytes on any number of threads; each
// block primed with the bytes before it, the first with the program's code
// when given; a damaged, cut or hostile blob, or one packed for another
// program, is refused with the reason.
#include "package/lzma_blob.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/packed_blob.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

using Bytes = std::vector<std::uint8_t>;

Bytes Sample(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(size);
    // Random stretches between runs and repeated text: compressible, not trivial.
    const std::string text = "zsetup packs with LZMA. ";
    for (std::size_t i = 0; i < size; ++i)
        b[i] =
            (i / 4096) % 3 == 0 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(text[i % text.size()]);
    return b;
}

// Blocks of 64 KiB primed with 16 KiB: many seams in a test's megabyte.
constexpr std::uint32_t kBlock = 64 << 10;
constexpr std::uint32_t kPrimer = 16 << 10;

Bytes Pack(const Bytes& data, unsigned threads = 1, std::size_t piece = 65536, std::uint32_t primer = kPrimer,
           const Bytes& code = {}) {
    Bytes out;
    LzmaBlobPacker packer(
        data.size(), [&](const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }, threads, code,
        kBlock, primer);
    for (std::size_t at = 0; at < data.size(); at += piece)
        packer.Add(data.data() + at, std::min(piece, data.size() - at));
    packer.Finish();
    return out;
}

Outcome<Bytes> Read(const Bytes& blob, std::size_t piece = 65536, const Bytes* code = nullptr) {
    MemorySource source(blob.data(), blob.size());
    auto reader = LzmaBlobReader::Open(source, code);
    if (!reader) return reader.fault();
    auto out = ReadAll(**reader, piece);
    std::uint8_t more = 0;
    if (out) {
        EXPECT_EQ(Value((*reader)->Read(&more, 1)), 0u) << "all N bytes came out";
    }
    return out;
}

Bytes Unpack(const Bytes& blob, std::size_t piece = 65536, const Bytes* code = nullptr) {
    return Value(Read(blob, piece, code));
}

TEST(LzmaBlob, RoundTripsInPiecesOfAnySizeOverEverySeam) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{kBlock} - 1, std::size_t{kBlock},
                             std::size_t{kBlock} + 1, std::size_t{207160}, std::size_t{1300001}}) {
        SCOPED_TRACE(size);
        const Bytes data = Sample(size, static_cast<unsigned>(size));
        const Bytes blob = Pack(data, 1, 4093);
        ASSERT_GE(blob.size(), kBlobHeaderSize + kLzmaBlobHeaderSize);
        EXPECT_EQ(ReadLe32(blob.data()), size);
        EXPECT_EQ(Bytes(blob.begin() + 4, blob.begin() + 9), (Bytes{'Z', 'S', 'L', 'Z', 1}));
        EXPECT_EQ(ReadLe32(blob.data() + 9), kBlock);
        EXPECT_EQ(ReadLe32(blob.data() + 13), kLzmaDictionarySize);
        EXPECT_EQ(ReadLe32(blob.data() + 17), kPrimer);
        // One byte at a time, pieces that straddle the primer's end, pieces larger than it.
        for (std::size_t piece : {1u, 5000u, 70001u}) EXPECT_EQ(Unpack(blob, piece), data) << piece;
        if (size > 200000) {
            EXPECT_LT(blob.size(), size / 2) << "the runs did not pack";
        }
    }
}

// A block that repeats the bytes before it packs to almost nothing: the
// primer is in its dictionary. Without one it packs like new bytes.
TEST(LzmaBlob, EachBlockIsPrimedWithTheBytesBeforeIt) {
    std::mt19937 rng(7);
    Bytes unit(kPrimer);
    for (auto& b : unit) b = static_cast<std::uint8_t>(rng());
    Bytes data;
    for (int i = 0; i < 12; ++i) data.insert(data.end(), unit.begin(), unit.end());  // three blocks
    const Bytes primed = Pack(data);
    const Bytes cold = Pack(data, 1, 65536, 0);
    EXPECT_LT(primed.size(), kPrimer + kPrimer / 4) << "only the first copy costs its size";
    EXPECT_GT(cold.size(), 3 * kPrimer) << "each block pays for its first copy";
    EXPECT_EQ(Unpack(primed), data);
    EXPECT_EQ(Unpack(cold), data);
}

// The first block starts from the program's code: an uninstaller that
// repeats the stub's code costs little. The header says how much code and
// its CRC32, and the reader needs those very bytes.
TEST(LzmaBlob, TheFirstBlockStartsFromTheProgramsCode) {
    std::mt19937 rng(9);
    Bytes code(kPrimer);
    for (auto& b : code) b = static_cast<std::uint8_t>(rng());
    // The code, then more: as the uninstaller repeats the stub's code. Copied
    // into place, since GCC 12 at -O3 warns (falsely) of an overflow when the
    // copy of the code is grown by insert.
    const Bytes more = Sample(3 * kBlock, 4);
    Bytes data(code.size() + more.size());
    std::copy(code.begin(), code.end(), data.begin());
    std::copy(more.begin(), more.end(), data.begin() + static_cast<std::ptrdiff_t>(code.size()));

    const Bytes primed = Pack(data, 1, 65536, kPrimer, code);
    const Bytes plain = Pack(data);
    EXPECT_EQ(primed[8], kLzmaBlobProgramPrimedVersion);
    EXPECT_EQ(plain[8], kLzmaBlobVersion) << "without code, the header as before";
    EXPECT_EQ(ReadLe32(primed.data() + kBlobHeaderSize + kLzmaBlobHeaderSize), code.size());
    EXPECT_EQ(ReadLe32(primed.data() + kBlobHeaderSize + kLzmaBlobHeaderSize + 4),
              lzma_crc32(code.data(), code.size(), 0));
    EXPECT_LT(primed.size() + kPrimer - kPrimer / 8, plain.size()) << "the repeated code costs next to nothing";
    for (std::size_t piece : {1u, 70001u}) EXPECT_EQ(Unpack(primed, piece, &code), data) << piece;
    for (unsigned threads : {2u, 8u}) EXPECT_EQ(Pack(data, threads, 100000, kPrimer, code), primed) << threads;

    Bytes other = code;
    other[100] ^= 1;
    const Bytes shorter(code.begin(), code.end() - 1);
    const struct {
        const char* label;
        const Bytes* code;
        const char* message;
    } refusals[] = {
        {"no code", nullptr, "Packed data starts from the program's own code, which cannot be read from its file"},
        {"other code", &other, "Packed data is corrupt (it was packed for another program)"},
        {"less code", &shorter, "Packed data is corrupt (it was packed for another program)"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(FaultOf(Read(primed, 65536, r.code)), r.message);
    }
    Bytes greedy = primed;
    WriteLe32(greedy.data() + kBlobHeaderSize + kLzmaBlobHeaderSize, kMostLzmaProgramCodeSize + 1);
    EXPECT_EQ(FaultOf(Read(greedy, 65536, &code)),
              "Packed data is corrupt (it is primed with more code than a program has)");
    const auto sink = [](const std::uint8_t*, std::size_t) {};
    EXPECT_THROW(LzmaBlobPacker(10, sink, 1, Bytes(kMostLzmaProgramCodeSize + 1)), PackageError);
}

// The blocks are fixed by size: 1, 2 or 8 threads asked for write the same
// bytes, also when a later block is packed before an earlier one (random
// blocks pack slowly, runs quickly), and no more threads run than the memory
// cap allows.
// Blobs of earlier builders carry liblzma's CRC32: the reader's must be the
// same for every length and when continued piece by piece.
TEST(LzmaBlob, ItsCrc32IsLiblzmasInOnePieceOrMany) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(70000);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9},
                             std::size_t{4095}, bytes.size()}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(LzmaBlobCrc32(bytes.data(), size), lzma_crc32(bytes.data(), size, 0));
        const std::size_t half = size / 3;
        EXPECT_EQ(LzmaBlobCrc32(bytes.data() + half, size - half, LzmaBlobCrc32(bytes.data(), half)),
                  lzma_crc32(bytes.data(), size, 0));
    }
    const std::string check = "123456789";
    EXPECT_EQ(LzmaBlobCrc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
}

TEST(LzmaBlobPacker, AnyNumberOfThreadsGivesTheSameBytes) {
    Bytes alternating;
    std::mt19937 rng(11);
    for (int i = 0; i < 9; ++i)
        for (std::uint32_t j = 0; j < kBlock; ++j)
            alternating.push_back(i % 2 == 0 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(j % 7));
    for (const Bytes& data : {Sample(9 * kBlock + 30000, 5), alternating}) {
        const Bytes one = Pack(data, 1);
        for (unsigned threads : {2u, 8u}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(Pack(data, threads, 100000), one);
        }
        EXPECT_EQ(Unpack(one), data);
    }
    const LzmaBlobPacker packer(
        9 * kBlock, [](const std::uint8_t*, std::size_t) {}, 8, kBlock, kPrimer);
    EXPECT_GT(packer.threads(), 1u) << "side by side";
    EXPECT_LT(packer.threads(), 8u) << "the memory cap";
}

TEST(LzmaBlobPacker, RefusesALengthOtherThanAnnounced) {
    const Bytes data = Sample(1000, 1);
    const auto sink = [](const std::uint8_t*, std::size_t) {};
    LzmaBlobPacker more(999, sink);
    EXPECT_THROW(more.Add(data.data(), data.size()), PackageError);
    LzmaBlobPacker fewer(1001, sink);
    fewer.Add(data.data(), data.size());
    EXPECT_THROW(fewer.Finish(), PackageError);
    // Only the block before a block primes it.
    EXPECT_THROW(LzmaBlobPacker(1000, sink, 1, 4096, 8192), PackageError);
}

TEST(LzmaBlob, IgnoresBytesAfterTheLastBlock) {
    const Bytes data = Sample(300000, 2);
    Bytes trailing = Pack(data);
    trailing.insert(trailing.end(), {0, 0, 0, 0, 'x'});
    EXPECT_EQ(Unpack(trailing), data);
}

TEST(LzmaBlob, FailuresNameTheProblem) {
    const Bytes data = Sample(3 * kBlock + 100, 3);
    const Bytes good = Pack(data);
    const std::size_t first_block = kBlobHeaderSize + kLzmaBlobHeaderSize;  // its packed size
    const std::size_t first_size = ReadLe32(good.data() + first_block);
    const std::size_t first_crc = first_block + 4 + first_size;
    const auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const auto add = [](Bytes& b, std::size_t at, std::int64_t n) {
        WriteLe32(b.data() + at, static_cast<std::uint32_t>(ReadLe32(b.data() + at) + n));
    };
    const struct {
        const char* label;
        Bytes blob;
        const char* message;
    } cases[] = {
        {"cut inside the length", Bytes{1, 0, 0}, "Stream read error"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 12), "Stream read error"},
        {"cut inside a block", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "Stream read error"},
        {"cut before the last check", Bytes(good.begin(), good.end() - 2), "Stream read error"},
        {"empty", Bytes{0, 0, 0, 0}, "Stream read error"},
        {"announcing more than it holds", changed([&](Bytes& b) { add(b, 0, 1); }),
         "Packed data is corrupt (a block holds fewer bytes than it should)"},
        {"announcing less than it holds", changed([&](Bytes& b) { add(b, 0, -1); }),
         "Packed data is corrupt (a block holds more bytes than it should)"},
        {"not an LZMA blob", changed([](Bytes& b) { b[4] = 'Y'; }), "Packed data is corrupt (not an LZMA blob)"},
        {"of another version", changed([](Bytes& b) { b[8] = 3; }),
         "Packed data is corrupt (an LZMA blob of version 3)"},
        {"blocks of no size", changed([&](Bytes& b) { WriteLe32(b.data() + 9, 0); }),
         "Packed data is corrupt (its sizes are impossible)"},
        {"asking for a 64 MiB dictionary", changed([&](Bytes& b) { WriteLe32(b.data() + 13, 64u << 20); }),
         "Packed data is corrupt (it asks more than 24 MiB to unpack)"},
        {"asking for a 16 MiB primer", changed([&](Bytes& b) { WriteLe32(b.data() + 17, 16u << 20); }),
         "Packed data is corrupt (it asks more than 24 MiB to unpack)"},
        {"a primer larger than the dictionary", changed([&](Bytes& b) {
             WriteLe32(b.data() + 13, 1u << 20);
             WriteLe32(b.data() + 17, 2u << 20);
         }),
         "Packed data is corrupt (its primer is larger than its dictionary)"},
        {"a packed byte damaged", changed([&](Bytes& b) { b[first_block + 4 + first_size / 2] ^= 0x10; }),
         "Packed data is corrupt"},
        {"a block's check damaged", changed([&](Bytes& b) { b[first_crc] ^= 1; }),
         "Packed data is corrupt (a block's check does not match its bytes)"},
        {"a block's packed size a byte long", changed([&](Bytes& b) { add(b, first_block, 1); }),
         "Packed data is corrupt (a block's packed bytes go on after its end)"},
        {"a block's packed size a byte short", changed([&](Bytes& b) { add(b, first_block, -1); }),
         "Packed data is corrupt (a block's packed bytes end inside its stream)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string fault = FaultOf(Read(c.blob));
        ASSERT_NE(fault, "") << "accepted";
        EXPECT_EQ(fault.rfind(c.message, 0), 0u) << fault;
    }
}

}  // namespace
}  // namespace zsetup
