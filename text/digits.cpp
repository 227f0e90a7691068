/*
 * Formats an unsigned value as upper-case digits in base 16 or 10, padded with leading zeros to a
 * minimum width; both public functions share one helper.
 */
#include "text/digits.h"

#include <algorithm>

namespace zsetup {
namespace {

std::string Digits(std::uint32_t value, std::uint32_t base, std::size_t width) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Digits come out least significant first, so zero still yields "0" and padding zeros are
    // appended before the reverse; e.g. 0x2A, width 4: "A2", then "A200", then "002A".
    do {
        text += kDigits[value % base];
        value /= base;
    } while (value != 0);
    if (text.size() < width) text.append(width - text.size(), '0');
    std::reverse(text.begin(), text.end());
    return text;
}

}  // namespace

std::string HexDigits(std::uint32_t value, std::size_t width) { return Digits(value, 16, width); }

std::string DecimalDigits(std::uint32_t value, std::size_t width) { return Digits(value, 10, width); }

}  // namespace zsetup
