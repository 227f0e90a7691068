/*
 * Reads UTF-16 bytes into code points up to the first malformed unit, and turns UTF-8 into UTF-16
 * by decoding it to code points and then splitting those above U+FFFF into surrogate pairs.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace zsetup {

DecodedText DecodeUtf16Prefix(std::string_view s, bool big_endian) {
    DecodedText out;
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        return static_cast<char32_t>(big_endian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i < s.size();) {
        // Set before each unit is checked so any early return reports where the bad unit starts;
        // only a complete pass resets it to npos.
        out.malformed_at = i;
        if (s.size() - i < 2) return out;
        const char32_t first = unit(i);
        // A low surrogate with no high one before it is malformed.
        if (first >= 0xDC00 && first <= 0xDFFF) return out;
        if (first < 0xD800 || first > 0xDBFF) {
            out.points.push_back(first);
            i += 2;
            continue;
        }
        if (s.size() - i < 4) return out;
        const char32_t second = unit(i + 2);
        if (second < 0xDC00 || second > 0xDFFF) return out;
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        out.points.push_back(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        i += 4;
    }
    out.malformed_at = std::string_view::npos;
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    const auto points = DecodeUtf8(utf8);
    if (!points) return std::nullopt;
    std::u16string out;
    for (char32_t c : *points) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // The reverse of the pairing: U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D
            // give D83D and whose low ten bits 0x200 give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

}  // namespace zsetup
