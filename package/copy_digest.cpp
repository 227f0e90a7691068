/*
 * Hashes a copy's bytes with SHA-256 and spells the 32-byte digest as 64 lower-case hex digits,
 * high nibble first.
 */
#include "package/copy_digest.h"

#include "package/sha256.h"

namespace zsetup {

std::string CopyDigest(const std::vector<std::uint8_t>& bytes) {
    Sha256 sha;
    sha.Add(bytes.data(), bytes.size());
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : sha.Finish()) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

}  // namespace zsetup
