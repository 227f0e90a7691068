/*
 * Builds an all-zero SetupConfig by clearing every byte of a default-constructed record.
 */
#include "package/setup_config.h"

#include <cstring>

namespace zsetup {

SetupConfig SetupConfig::Zero() {
    SetupConfig c;
    std::memset(&c, 0, sizeof c);
    return c;
}

}  // namespace zsetup
