/*
 * Sums the unpacked bytes, and writes or reads the length-and-sum record that a CRC32 guards.
 */
#include "package/payload_sum.h"

#include "base/little_endian.h"
#include "package/lzma_blob.h"

namespace zsetup {

std::uint32_t PackByteSum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum = 0;
    // Each byte adds 0 to 255, and an overflow wraps modulo 2^32.
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    return sum;
}

namespace {

constexpr std::size_t kTotalsSize = 12;

}  // namespace

std::vector<std::uint8_t> PayloadTotalsBytes(const PayloadTotals& totals) {
    std::vector<std::uint8_t> bytes(kTotalsSize);
    WriteLe32(bytes.data(), totals.length);
    WriteLe32(bytes.data() + 4, totals.sum);
    WriteLe32(bytes.data() + 8, LzmaBlobCrc32(bytes.data(), 8));
    return bytes;
}

std::optional<PayloadTotals> ReadPayloadTotals(const std::uint8_t* data, std::size_t size) {
    // The size is checked first, so data + 8 is read only within the twelve bytes.
    if (size != kTotalsSize || ReadLe32(data + 8) != LzmaBlobCrc32(data, 8)) return std::nullopt;
    return PayloadTotals{ReadLe32(data), ReadLe32(data + 4)};
}

}  // namespace zsetup
