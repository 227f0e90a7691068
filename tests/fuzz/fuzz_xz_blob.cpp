// The reader of earlier builders' xz payloads on arbitrary bytes: it gives
// exactly the announced length and a sound end, or a fault;
// what it gives, packed by liblzma, reads again to the same bytes.
#include <lzma.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"
#include "package/packed_blob.h"
#include "package/xz_blob.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

zsetup::Outcome<std::vector<std::uint8_t>> Read(const std::uint8_t* data, std::size_t size) {
    zsetup::MemorySource source(data, size);
    auto reader = zsetup::XzBlobReader::Open(source);
    if (!reader) return reader.fault();
    return zsetup::ReadAll(**reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zsetup;
    using fuzz::Require;
    // Lengths a fuzz run can afford to unpack; larger ones take the same paths.
    if (size >= kBlobHeaderSize && ReadLe32(data) > (1u << 20)) return 0;
    const auto read = Read(data, size);
    if (!read) return 0;
    const std::vector<std::uint8_t>& unpacked = *read;
    Require(unpacked.size() == ReadLe32(data), "the announced length comes out");
    std::vector<std::uint8_t> packed(kBlobHeaderSize + lzma_stream_buffer_bound(unpacked.size()));
    std::size_t written = kBlobHeaderSize;
    Require(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, unpacked.data(), unpacked.size(), packed.data(),
                                    &written, packed.size()) == LZMA_OK,
            "liblzma packs it");
    packed.resize(written);
    WriteLe32(packed.data(), static_cast<std::uint32_t>(unpacked.size()));
    Require(fuzz::Accepted(Read(packed.data(), packed.size()), "what is packed reads") == unpacked,
            "what reads packs and reads again");
    return 0;
}
