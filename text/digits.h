// Numbers as fixed-width digits, for names and dates made of them. The C
// library's printf would do it, and bring its floating-point formatting
// into each program for these few lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zsetup {

// Upper-case hexadecimal, zeros in front up to width; a wider value keeps
// all its digits.
std::string HexDigits(std::uint32_t value, std::size_t width);

// Decimal, the same way.
std::string DecimalDigits(std::uint32_t value, std::size_t width);

}  // namespace zsetup
