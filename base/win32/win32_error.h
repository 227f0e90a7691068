// A failed Win32 call as a fault whose text names what failed and the
// system's error code.
#pragma once

#include <windows.h>

#include <string>

#include "base/outcome.h"

namespace zsetup {

inline Fault Win32Error(const std::string& what, DWORD code = GetLastError()) {
    return Fault{what + ", error " + std::to_string(code)};
}

}  // namespace zsetup
