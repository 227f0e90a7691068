// The record's PackChecksum: the sum of the unpacked payload's bytes, as the
// payload stream finds it reading the packed bytes to their end.
#include "package/payload_sum.h"

#include <gtest/gtest.h>

#include <memory>

#include "package/packed_blob.h"
#include "package/payload_stream.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<PayloadStream> Packed(const Bytes& payload, Bytes& blob) {
    blob = PackBlob(payload.data(), payload.size());
    return Value(PayloadStream::Check(std::make_unique<MemorySource>(blob.data(), blob.size())));
}

TEST(PackByteSum, AddsUnsignedBytesWithWrapAround) {
    EXPECT_EQ(PackByteSum(nullptr, 0), 0u);
    Bytes b = {0xFF, 0x01, 0x80};
    EXPECT_EQ(PackByteSum(b.data(), b.size()), 0x180u);
    // 16843010 bytes of 255 sum to 2^32 + 254: the accumulator wraps to 254.
    Bytes big(16843010, 0xFF);
    EXPECT_EQ(PackByteSum(big.data(), big.size()), 254u);
}

TEST(PayloadChecksum, AnySingleByteChangeIsSeenUnlessTheSumStays) {
    auto config = std::make_unique<SetupConfig>(SetupConfig::Zero());
    Bytes bytes(1000), blob;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    config->PackChecksum = static_cast<std::int32_t>(PackByteSum(bytes.data(), bytes.size()));
    EXPECT_TRUE(Packed(bytes, blob)->MatchesChecksum(*config));

    for (std::size_t i : {0u, 500u, 999u}) {
        Bytes changed = bytes;
        changed[i] ^= 0x40;
        EXPECT_FALSE(Packed(changed, blob)->MatchesChecksum(*config)) << i;
    }
    Bytes same_sum = bytes;
    same_sum[1] += 1;
    same_sum[2] -= 1;
    EXPECT_TRUE(Packed(same_sum, blob)->MatchesChecksum(*config));
}

TEST(PayloadChecksum, SumsPastTwoToThe31MatchTheSignedField) {
    auto config = std::make_unique<SetupConfig>(SetupConfig::Zero());
    Bytes big(9000000, 0xFF), blob;  // sum 2295000000 > INT32_MAX
    config->PackChecksum = static_cast<std::int32_t>(PackByteSum(big.data(), big.size()));
    EXPECT_LT(config->PackChecksum, 0);
    EXPECT_TRUE(Packed(big, blob)->MatchesChecksum(*config));
}

TEST(PayloadChecksum, AnEmptyPayloadSumsToZero) {
    Bytes blob;
    const auto stream = Packed({}, blob);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->size(), 0u);
    EXPECT_EQ(stream->ByteSum(), 0u);
}

// What an LZMA build records of its payload reads back as written, and any
// damage to the twelve bytes, or another size, reads as nothing.
TEST(PayloadTotals, ReadBackAsWrittenAndDamagedAsNothing) {
    const PayloadTotals written{123456789u, 0xFEDCBA98u};
    const Bytes bytes = PayloadTotalsBytes(written);
    ASSERT_EQ(bytes.size(), 12u);
    const auto read = ReadPayloadTotals(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->length, written.length);
    EXPECT_EQ(read->sum, written.sum);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        Bytes damaged = bytes;
        damaged[i] ^= 0x10;
        EXPECT_FALSE(ReadPayloadTotals(damaged.data(), damaged.size())) << "byte " << i;
    }
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadPayloadTotals(longer.data(), longer.size()));
    EXPECT_FALSE(ReadPayloadTotals(bytes.data(), 11));
}

}  // namespace
}  // namespace zsetup
