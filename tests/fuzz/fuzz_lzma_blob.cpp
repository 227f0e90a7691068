// The LZMA payload's reader on arbitrary bytes, given a program's code: it
// gives exactly the announced length and a sound end, or gives a
// fault; what it gives packs (small primed blocks: several seams; from
// the code when the input started from it) and reads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"
#include "package/packed_blob.h"
#include "package/lzma_blob.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_program_code.h"

namespace {

zsetup::Outcome<std::vector<std::uint8_t>> Read(const std::uint8_t* data, std::size_t size) {
    zsetup::MemorySource source(data, size);
    auto reader = zsetup::LzmaBlobReader::Open(source, &zsetup::fuzz::ProgramCode());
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
    const bool from_code = data[kBlobHeaderSize + 4] == kLzmaBlobProgramPrimedVersion;
    std::vector<std::uint8_t> packed;
    LzmaBlobPacker packer(
        unpacked.size(), [&](const std::uint8_t* p, std::size_t n) { packed.insert(packed.end(), p, p + n); }, 1,
        from_code ? fuzz::ProgramCode() : std::vector<std::uint8_t>{}, 4096, 1024);
    packer.Add(unpacked.data(), unpacked.size());
    packer.Finish();
    Require(fuzz::Accepted(Read(packed.data(), packed.size()), "what is packed reads") == unpacked,
            "what reads packs and reads again");
    return 0;
}
