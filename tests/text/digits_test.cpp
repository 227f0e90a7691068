/*
 * Checks HexDigits and DecimalDigits side by side. Each pads with leading zeros to the given width
 * and keeps every digit when the value needs more, and hex digits are upper case. Zero at width 0
 * still gives "0".
 */
#include "text/digits.h"

#include <gtest/gtest.h>

namespace zsetup {
namespace {

TEST(Digits, FillTheirWidthAndKeepWhatIsWider) {
    struct Case {
        std::uint32_t value;
        std::size_t width;
        const char* hex;
        const char* decimal;
    };
    const Case cases[] = {
        {0, 0, "0", "0"},
        {0, 4, "0000", "0000"},
        {7, 2, "07", "07"},
        {0x1A2B, 8, "00001A2B", "00006699"},
        {2026, 4, "07EA", "2026"},
        {12345, 2, "3039", "12345"},
        {0xFFFFFFFFu, 8, "FFFFFFFF", "4294967295"},
        {0xABCDEF, 1, "ABCDEF", "11259375"},
    };
    // For example, 0x1A2B is 6699, which becomes "00006699" at width 8, while 12345 at width 2
    // stays whole.
    for (const Case& c : cases) {
        EXPECT_EQ(HexDigits(c.value, c.width), c.hex) << c.value << " width " << c.width;
        EXPECT_EQ(DecimalDigits(c.value, c.width), c.decimal) << c.value << " width " << c.width;
    }
}

}  // namespace
}  // namespace zsetup
