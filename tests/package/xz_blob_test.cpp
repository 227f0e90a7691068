// The xz payload blob of earlier builders: what liblzma wrote the reader gives
// back, in any pieces, over several blocks; a damaged, cut or hostile stream
// is refused with the reason.
#include "package/xz_blob.h"

#include <lzma.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "package/errors.h"
#include "package/packed_blob.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

using Bytes = std::vector<std::uint8_t>;

// Each 4096-byte stretch whose index is a multiple of 3 is random and the other two repeat the
// text. For example, byte 5000 falls in stretch 1 and so takes text[5000 % 22], which is text[6].
Bytes Sample(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(size);
    // Random stretches between runs and repeated text: compressible, not trivial.
    const std::string text = "zsetup packs with xz. ";
    for (std::size_t i = 0; i < size; ++i)
        b[i] =
            (i / 4096) % 3 == 0 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(text[i % text.size()]);
    return b;
}

// Blocks of 256 KiB: a few of them in a test's megabyte.
constexpr std::uint64_t kBlock = 256 << 10;

// Writes n little-endian into the first four bytes. For example, 300001 = 0x000493E1 becomes E1 93
// 04 00. The blob must already hold at least four bytes.
void SetLength(Bytes& blob, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) blob[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
}

// As earlier builders packed: liblzma's multithreaded encoder, blocks fixed by
// size, a CRC64 each, behind the length.
Bytes Pack(const Bytes& data) {
    // lzma_lzma_preset returns false on success, so EXPECT_FALSE checks that preset 6 was
    // accepted.
    lzma_options_lzma options;
    EXPECT_FALSE(lzma_lzma_preset(&options, 6));
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_mt mt{};
    // With 256 KiB blocks, a 1300001-byte payload spans five blocks, so the reader must cross
    // block seams.
    mt.block_size = kBlock;
    mt.filters = filters;
    mt.check = LZMA_CHECK_CRC64;
    mt.threads = 2;
    lzma_stream s = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_stream_encoder_mt(&s, &mt), LZMA_OK);
    // The output is sized by lzma_stream_buffer_bound past the length slot, so a single
    // LZMA_FINISH loop never runs out of room.
    Bytes out(kBlobHeaderSize + lzma_stream_buffer_bound(data.size()));
    s.next_in = data.data();
    s.avail_in = data.size();
    s.next_out = out.data() + kBlobHeaderSize;
    s.avail_out = out.size() - kBlobHeaderSize;
    lzma_ret rc;
    // The multithreaded encoder may return LZMA_OK many times while its threads work. Only
    // LZMA_STREAM_END means the stream is complete.
    while ((rc = lzma_code(&s, LZMA_FINISH)) == LZMA_OK) {
    }
    EXPECT_EQ(rc, LZMA_STREAM_END);
    // Trims the room the encoder did not use.
    out.resize(out.size() - s.avail_out);
    lzma_end(&s);
    // The length slot was skipped by the encoder, so the real size goes in last.
    SetLength(out, static_cast<std::uint32_t>(data.size()));
    return out;
}

// Opens the reader over memory and reads everything in the given piece size. A fault from opening
// or from reading is returned as it stands.
Outcome<Bytes> Read(const Bytes& blob, std::size_t piece = 65536) {
    MemorySource source(blob.data(), blob.size());
    auto reader = XzBlobReader::Open(source);
    if (!reader) return reader.fault();
    auto out = ReadAll(**reader, piece);
    std::uint8_t more = 0;
    if (out) {
        // Once N bytes are out, one more read must give zero, even though the reader holds more
        // room.
        EXPECT_EQ(Value((*reader)->Read(&more, 1)), 0u) << "all N bytes came out";
    }
    return out;
}

// Any fault fails the test through Value.
Bytes Unpack(const Bytes& blob, std::size_t piece = 65536) { return Value(Read(blob, piece)); }

// Only the readers of built packages open an earlier builder's stream; what
// the stub opens refuses it, and the other codecs open alike through both.
TEST(XzBlob, OpenedByTheReadersOfBuiltPackagesOnly) {
    const Bytes data = Sample(100000, 3);
    const Bytes blob = Pack(data);
    MemorySource source(blob.data(), blob.size());
    // The exact text is checked, not just a prefix.
    EXPECT_EQ(FaultOf(OpenBlob(PayloadCodec::kXz, source)),
              "SETUPPACKXZ: an earlier builder's payload, which only that builder's setup.exe reads");
    const auto reader = Value(OpenBlobOrXz(PayloadCodec::kXz, source));
    ASSERT_TRUE(reader);
    Bytes out(reader->unpacked_length());
    ASSERT_EQ(out.size(), data.size());
    // ASSERT_GT stops the loop if the reader gives zero before the announced length, which would
    // otherwise spin forever.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t got = Value(reader->Read(out.data() + at, out.size() - at));
        ASSERT_GT(got, 0u);
        at += got;
    }
    Succeeds(reader->Finish());
    EXPECT_EQ(out, data);
    // A zlib blob opens through OpenBlobOrXz just as it would through OpenBlob.
    const Bytes zlib = PackBlob(data.data(), data.size());
    MemorySource zlib_source(zlib.data(), zlib.size());
    EXPECT_EQ(Value(OpenBlobOrXz(PayloadCodec::kZlib, zlib_source))->unpacked_length(), data.size());
}

TEST(XzBlob, RoundTripsInPiecesOfAnySize) {
    // 0 and 1 are the edges, 207160 fits in one block, and 1300001 needs several.
    for (std::size_t size : {0u, 1u, 207160u, 1300001u}) {
        SCOPED_TRACE(size);
        const Bytes data = Sample(size, static_cast<unsigned>(size));
        const Bytes blob = Pack(data);
        ASSERT_GE(blob.size(), kBlobHeaderSize + 6);
        // Bytes 4 to 9, right after the length, must be the xz magic.
        EXPECT_EQ(Bytes(blob.begin() + 4, blob.begin() + 10), (Bytes{0xFD, '7', 'z', 'X', 'Z', 0})) << "an .xz stream";
        // A piece of 1 reads byte by byte, and 70001 lines up with no block boundary.
        for (std::size_t piece : {1u, 70001u}) EXPECT_EQ(Unpack(blob, piece), data) << piece;
        // Only large sizes check the ratio, since a tiny payload's stream overhead exceeds half
        // its size.
        if (size > 200000) {
            EXPECT_LT(blob.size(), size / 2) << "the runs did not pack";
        }
    }
}

// An .xz stream made by liblzma's one-call encoder, behind a length.
Bytes OtherXz(const Bytes& data, std::uint32_t preset, lzma_check check) {
    // lzma_easy_buffer_encode writes from *out_pos onward, so starting written at kBlobHeaderSize
    // leaves room for the length.
    Bytes out(lzma_stream_buffer_bound(data.size()) + kBlobHeaderSize);
    std::size_t written = kBlobHeaderSize;
    EXPECT_EQ(
        lzma_easy_buffer_encode(preset, check, nullptr, data.data(), data.size(), out.data(), &written, out.size()),
        LZMA_OK);
    out.resize(written);
    SetLength(out, static_cast<std::uint32_t>(data.size()));
    return out;
}

TEST(XzBlob, ReadsAStreamOfAnotherEncoderAndIgnoresBytesAfterIt) {
    const Bytes data = Sample(300000, 2);
    EXPECT_EQ(Unpack(OtherXz(data, 6, LZMA_CHECK_CRC32)), data);
    Bytes trailing = Pack(data);
    // The five bytes after the stream's end must not reach the output or cause a fault.
    trailing.insert(trailing.end(), {0, 0, 0, 0, 'x'});
    EXPECT_EQ(Unpack(trailing), data);
}

TEST(XzBlob, FailuresNameTheProblem) {
    const Bytes data = Sample(300000, 3);
    const Bytes good = Pack(data);
    // Copies the good blob and applies one change, so each case differs from good in just one way.
    const auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const struct {
        const char* label;
        Bytes blob;
        const char* message;
    } cases[] = {
        {"cut inside the length", Bytes{1, 0, 0}, "Stream read error"},
        {"cut inside the stream", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "Stream read error"},
        {"cut before the stream's index", Bytes(good.begin(), good.end() - 40), "Stream read error"},
        {"announcing more than it holds", changed([](Bytes& b) { SetLength(b, 300001); }), "Stream read error"},
        {"announcing less than it holds", changed([](Bytes& b) { SetLength(b, 299999); }),
         "Packed data is corrupt (more bytes than announced)"},
        {"not an xz stream", changed([](Bytes& b) { b[5] = 'Y'; }), "Packed data is corrupt (not an xz stream)"},
        {"a packed byte damaged", changed([](Bytes& b) { b[b.size() / 2] ^= 0x10; }),
         "Packed data is corrupt (its xz stream is damaged)"},
        {"near its end, where the checks are", changed([](Bytes& b) { b[b.size() - 30] ^= 1; }),
         "Packed data is corrupt"},
        {"without a check", OtherXz(data, 6, LZMA_CHECK_NONE),
         "Packed data is corrupt (its xz stream carries no check we can verify)"},
        {"asking for a 64 MiB dictionary", OtherXz(data, 9, LZMA_CHECK_CRC64),
         "Packed data is corrupt (its xz stream asks more than 24 MiB to unpack)"},
        {"empty stream", Bytes{0, 0, 0, 0}, "Stream read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string fault = FaultOf(Read(c.blob));
        ASSERT_NE(fault, "") << "accepted";
        // rfind(message, 0) == 0 tests only a prefix, so the bare "Packed data is corrupt" case
        // accepts any reason in parentheses.
        EXPECT_EQ(fault.rfind(c.message, 0), 0u) << fault;
    }
}

}  // namespace
}  // namespace zsetup
