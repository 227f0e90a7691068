// The reader of earlier builders' xz payloads on arbitrary bytes: it gives
// exactly the announced length and a sound end, or throws a PackageError;
// what it gives, packed by liblzma, reads again to the same bytes.
#include <lzma.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/packed_blob.h"
#include "package/xz_blob.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::vector<std::uint8_t> Read(const std::uint8_t* data, std::size_t size) {
    zsetup::MemorySource source(data, size);
    zsetup::XzBlobReader reader(source);
    std::vector<std::uint8_t> out(reader.unpacked_length());
    for (std::size_t at = 0; at < out.size();) at += reader.Read(out.data() + at, out.size() - at);
    reader.Finish();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zsetup;
    using fuzz::Require;
    // Lengths a fuzz run can afford to unpack; larger ones take the same paths.
    if (size >= kBlobHeaderSize && ReadLe32(data) > (1u << 20)) return 0;
    std::vector<std::uint8_t> unpacked;
    try {
        unpacked = Read(data, size);
    } catch (const PackageError&) {
        return 0;
    }
    Require(unpacked.size() == ReadLe32(data), "the announced length comes out");
    std::vector<std::uint8_t> packed(kBlobHeaderSize + lzma_stream_buffer_bound(unpacked.size()));
    std::size_t written = kBlobHeaderSize;
    Require(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, unpacked.data(), unpacked.size(), packed.data(),
                                    &written, packed.size()) == LZMA_OK,
            "liblzma packs it");
    packed.resize(written);
    WriteLe32(packed.data(), static_cast<std::uint32_t>(unpacked.size()));
    Require(Read(packed.data(), packed.size()) == unpacked, "what reads packs and reads again");
    return 0;
}
