// The payload's limit and its checksum: the record's PackChecksum is the sum
// of the unpacked payload's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zsetup {

// The payload's limit: offsets and sizes are signed 32-bit in the record.
inline constexpr std::uint64_t kMostPayloadBytes = 0x7FFFFFFF;

// Sum of all bytes as unsigned values, in 32 bits with wrap-around.
std::uint32_t PackByteSum(const std::uint8_t* data, std::size_t size);

// What the build found the unpacked payload to be: its length and its byte
// sum. An LZMA package records them (SETUPPACKSUM) beside the digest of its
// packed bytes, so that the stub, once the digest says the packed bytes are
// the build's own, need not spend seconds unpacking them to learn what they
// unpack to: the same bytes always unpack the same.
struct PayloadTotals {
    std::uint32_t length = 0;
    std::uint32_t sum = 0;
};

// Twelve bytes: the length and the sum, little-endian, and the CRC32 of
// those eight.
std::vector<std::uint8_t> PayloadTotalsBytes(const PayloadTotals& totals);
// Nothing for bytes of another size or whose CRC32 differs (damaged).
std::optional<PayloadTotals> ReadPayloadTotals(const std::uint8_t* data, std::size_t size);

}  // namespace zsetup
