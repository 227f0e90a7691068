// The digest the install keeps of each copy it leaves for the uninstaller
// (installed::CopyDigests) and the uninstaller checks them against. Apart from
// the record's reading, which the stub does not link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zsetup {

// SHA-256 of a copy's bytes, in lower-case hex.
std::string CopyDigest(const std::vector<std::uint8_t>& bytes);

}  // namespace zsetup
