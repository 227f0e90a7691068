// A failed Win32 call as an exception whose text names what failed and the
// system's error code.
#pragma once

#include <windows.h>

#include <string>

#include "base/failure.h"

namespace zsetup {

inline Failure Win32Error(const std::string& what, DWORD code = GetLastError()) {
    return Failure(what + ", error " + std::to_string(code));
}

}  // namespace zsetup
