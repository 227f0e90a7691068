// The payload read forward from its packed bytes: any order of rows, any
// overlap, in pieces of any size, reads the right bytes; a slice outside the
// payload is refused; the digest the build gave is compared with the bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/errors.h"
#include "package/packed_blob.h"
#include "package/payload_sum.h"
#include "package/payload_stream.h"
#include "package/sha256.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

FileEntry Row(std::int32_t offset, std::int32_t size) {
    FileEntry row{};
    row.Name.assign("\\f.txt");
    row.Offset = offset;
    row.Size = size;
    return row;
}

// Packed bytes given a few at a time, as a file read piece by piece may.
class TrickleSource final : public ByteSource {
public:
    explicit TrickleSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void Rewind() override { at_ = 0; }
    std::size_t Next(const std::uint8_t** bytes, std::size_t most) override {
        const std::size_t n = std::min({most, std::size_t{4093}, bytes_.size() - at_});
        *bytes = bytes_.data() + at_;
        at_ += n;
        return n;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::unique_ptr<ByteSource> InMemory(const std::vector<std::uint8_t>& blob) {
    return std::make_unique<MemorySource>(blob.data(), blob.size());
}

// The checked stream of the blob the source gives, which must be sound.
std::unique_ptr<PayloadStream> Checked(std::unique_ptr<ByteSource> source, const Sha256Digest* digest = nullptr) {
    auto stream = Value(PayloadStream::Check(std::move(source), digest));
    EXPECT_TRUE(stream);
    return stream;
}

// The row's bytes as the run writes them: in pieces of an odd size.
std::vector<std::uint8_t> ReadRow(PayloadStream& stream, const FileEntry& row) {
    Succeeds(stream.Open(row));
    std::vector<std::uint8_t> out, piece(70001);
    for (std::size_t got; (got = Value(stream.Read(piece.data(), piece.size()))) != 0;)
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    return out;
}

TEST(PayloadStream, ReadsEachRowInAnyOrder) {
    // Larger than the stream's 1 MiB steps, so skipping crosses them.
    std::vector<std::uint8_t> payload(3 << 20);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    const std::vector<std::uint8_t> blob = PackBlob(payload.data(), payload.size());
    const struct {
        const char* label;
        std::function<std::unique_ptr<ByteSource>()> source;
    } sources[] = {
        {"in memory", [&] { return InMemory(blob); }},
        {"a few bytes at a time", [&] { return std::make_unique<TrickleSource>(blob); }},
    };
    const struct {
        const char* label;
        std::int32_t offset, size;
    } rows[] = {
        {"from the middle", 1500000, 1000},  {"further on, past a step", 2500000, 600000},
        {"back to the start", 0, 10},        {"overlapping the one before", 5, 2000000},
        {"the same again", 5, 2000000},      {"empty, at the end", 3 << 20, 0},
        {"the last byte", (3 << 20) - 1, 1},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.label);
        const auto checked = Checked(s.source());
        ASSERT_TRUE(checked);
        PayloadStream& stream = *checked;
        EXPECT_EQ(stream.size(), payload.size());
        EXPECT_EQ(stream.ByteSum(), PackByteSum(payload.data(), payload.size()));
        for (const auto& r : rows) {
            SCOPED_TRACE(r.label);
            EXPECT_EQ(ReadRow(stream, Row(r.offset, r.size)),
                      std::vector<std::uint8_t>(payload.begin() + r.offset, payload.begin() + r.offset + r.size));
        }
    }
}

TEST(PayloadStream, RefusesASliceOutsideThePayloadAndADamagedBlob) {
    const std::vector<std::uint8_t> payload = {'a', 'b', 'c', 'd'};
    std::vector<std::uint8_t> blob = PackBlob(payload.data(), payload.size());
    const auto stream = Checked(InMemory(blob));
    ASSERT_TRUE(stream);
    for (const FileEntry& row : {Row(2, 3), Row(-1, 1), Row(0, -1), Row(5, 0), Row(0x7FFFFFFF, 0x7FFFFFFF)})
        EXPECT_EQ(FaultOf(stream->Open(row)).rfind("The file \"", 0), 0u) << row.Offset << "+" << row.Size;
    blob[blob.size() - 1] ^= 1;  // the Adler-32
    EXPECT_EQ(FaultOf(PayloadStream::Check(InMemory(blob))), "Packed data is corrupt (zlib: incorrect data check)");
    // Cut short inside the stream, and inside the length.
    for (std::size_t keep : {blob.size() - 5, std::size_t{3}}) {
        const std::vector<std::uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_NE(FaultOf(PayloadStream::Check(std::make_unique<TrickleSource>(cut))), "") << keep;
    }
}

// The digest is of the packed bytes, all of them: bytes after the zlib stream
// (which unpacking ignores) count too.
TEST(PayloadStream, ComparesThePackedBytesWithTheDigestGiven) {
    std::vector<std::uint8_t> payload(300000);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i % 251);
    const std::vector<std::uint8_t> blob = PackBlob(payload.data(), payload.size());
    Sha256 sha;
    sha.Add(blob.data(), blob.size());
    Sha256Digest digest = sha.Finish();

    EXPECT_TRUE(Checked(InMemory(blob))->DigestMatches()) << "no digest given: nothing to differ from";
    EXPECT_TRUE(Checked(InMemory(blob), &digest)->DigestMatches());
    EXPECT_TRUE(Checked(std::make_unique<TrickleSource>(blob), &digest)->DigestMatches());
    std::vector<std::uint8_t> trailing = blob;
    trailing.push_back(0);
    EXPECT_FALSE(Checked(InMemory(trailing), &digest)->DigestMatches());
    digest[31] ^= 1;
    EXPECT_FALSE(Checked(InMemory(blob), &digest)->DigestMatches());
}

// Counts what the stream unpacks through the readers it opens.
std::size_t unpacked_reads = 0;

class CountingReader final : public BlobReader {
public:
    explicit CountingReader(std::unique_ptr<BlobReader> in) : in_(std::move(in)) {}
    std::uint32_t unpacked_length() const override { return in_->unpacked_length(); }
    Outcome<std::size_t> Read(std::uint8_t* out, std::size_t capacity) override {
        ++unpacked_reads;
        return in_->Read(out, capacity);
    }
    Outcome<void> Finish() override { return in_->Finish(); }

private:
    std::unique_ptr<BlobReader> in_;
};

Outcome<std::unique_ptr<BlobReader>> OpenCounting(PayloadCodec codec, ByteSource& source,
                                                  const std::vector<std::uint8_t>* code) {
    auto opened = OpenBlob(codec, source, code);
    if (!opened) return opened.fault();
    return std::unique_ptr<BlobReader>(std::make_unique<CountingReader>(std::move(*opened)));
}

// With the build's digest and what it recorded, the stream takes the length
// and sum without unpacking; when either the bytes or the recorded length
// disagree, it checks the whole stream as it would without them, and finds
// the true figures.
TEST(PayloadStream, TakesWhatTheBuildRecordedOnlyOfTheBuildsOwnBytes) {
    std::vector<std::uint8_t> payload(300000);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i % 253);
    const std::vector<std::uint8_t> blob = PackBlob(payload.data(), payload.size());
    const std::uint32_t sum = PackByteSum(payload.data(), payload.size());
    Sha256 sha;
    sha.Add(blob.data(), blob.size());
    const Sha256Digest digest = sha.Finish();
    Sha256Digest other = digest;
    other[0] ^= 1;
    const auto length = static_cast<std::uint32_t>(payload.size());

    const struct {
        const char* label;
        const Sha256Digest* digest;
        PayloadTotals recorded;
        bool unpacked;
    } cases[] = {
        {"the build's bytes", &digest, {length, sum}, false},
        {"other bytes", &other, {length, sum}, true},
        {"another length recorded", &digest, {length - 1, sum}, true},
        {"no digest to compare", nullptr, {length, sum}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        unpacked_reads = 0;
        const auto checked = Value(PayloadStream::Check(std::make_unique<TrickleSource>(blob), c.digest,
                                                        PayloadCodec::kZlib, {}, OpenCounting, &c.recorded));
        ASSERT_TRUE(checked);
        PayloadStream& stream = *checked;
        EXPECT_EQ(unpacked_reads != 0, c.unpacked);
        EXPECT_EQ(stream.size(), payload.size());
        EXPECT_EQ(stream.ByteSum(), sum);
        EXPECT_EQ(stream.DigestMatches(), c.digest != &other);
        // The rows read the same either way.
        EXPECT_EQ(ReadRow(stream, Row(1000, 200000)),
                  std::vector<std::uint8_t>(payload.begin() + 1000, payload.begin() + 201000));
    }
}

}  // namespace
}  // namespace zsetup
