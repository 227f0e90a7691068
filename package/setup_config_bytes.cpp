// The record to and from its bytes as a whole, which the builder writes; the
// programs unpack theirs into a zeroed record in place (config_blob.cpp).
#include <cstring>

#include "package/setup_config.h"

namespace zsetup {

SetupConfig SetupConfig::FromBytes(const std::uint8_t* data, std::size_t size) {
    SetupConfig c = Zero();
    if (size > 0) std::memcpy(&c, data, size < kSize ? size : kSize);
    return c;
}

std::vector<std::uint8_t> SetupConfig::ToBytes() const {
    const auto* p = reinterpret_cast<const std::uint8_t*>(this);
    return std::vector<std::uint8_t>(p, p + kSize);
}

}  // namespace zsetup
