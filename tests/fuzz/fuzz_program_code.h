// The program code the LZMA payload's fuzz target reads with, and its seeds
// are packed against: a blob started from it reads, and one started from
// other code is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zsetup::fuzz {

inline const std::vector<std::uint8_t>& ProgramCode() {
    static const std::vector<std::uint8_t> code = [] {
        std::vector<std::uint8_t> bytes(3000);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 97);
        return bytes;
    }();
    return code;
}

}  // namespace zsetup::fuzz
