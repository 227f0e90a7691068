// Blob unpacking on arbitrary bytes: UnpackBlob gives exactly the announced
// length or a fault, and what it gives packs and unpacks again to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"
#include "package/packed_blob.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zsetup;
    using fuzz::Accepted;
    using fuzz::Require;
    const auto read = UnpackBlob(data, size);
    if (!read) return 0;
    const std::vector<std::uint8_t>& unpacked = *read;
    Require(unpacked.size() == ReadLe32(data), "the announced length comes out");
    const std::vector<std::uint8_t> packed = PackBlob(unpacked.data(), unpacked.size());
    Require(Accepted(UnpackBlob(packed.data(), packed.size()), "what packs unpacks") == unpacked,
            "what unpacks packs and unpacks again");
    return 0;
}
