/*
 * Sleep and a millisecond count since boot come straight from Windows; Today is the local date as
 * eight zero-padded digits: year, month, day.
 */
#include "platform/win32/win32_clock.h"

#include <windows.h>

#include "text/digits.h"

namespace zsetup {

void Win32Clock::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

std::uint64_t Win32Clock::Milliseconds() { return GetTickCount64(); }

std::string Win32Clock::Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DecimalDigits(now.wYear, 4) + DecimalDigits(now.wMonth, 2) + DecimalDigits(now.wDay, 2);
}

}  // namespace zsetup
