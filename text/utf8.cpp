/*
 * Decodes UTF-8 into code points, stopping at the first byte sequence that is not well-formed, and
 * encodes code points back into UTF-8; DecodeUtf8 runs the prefix decoder and gives nothing rather
 * than a partial result.
 */
#include "text/utf8.h"

namespace zsetup {

DecodedText DecodeUtf8Prefix(std::string_view s) {
    DecodedText out;
    for (std::size_t i = 0; i < s.size();) {
        // Moved to each sequence's start before it is checked, so a return from inside the loop
        // reports that byte; e.g. "A\xC3(" fails at 1, because '(' is no continuation byte.
        out.malformed_at = i;
        const auto lead = static_cast<unsigned char>(s[i]);
        // Continuation bytes 0x80 to 0xBF and the overlong two-byte leads 0xC0 and 0xC1 get length
        // 0, which stops decoding at once.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || length > 4 || s.size() - i < length) return out;
        // The lead keeps only its payload bits: 0x7F >> length leaves 5 bits for two-byte forms, 4
        // for three-byte and 3 for four-byte.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return out;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return out;
        out.points.push_back(c);
        i += length;
    }
    out.malformed_at = std::string_view::npos;
    return out;
}

std::optional<std::u32string> DecodeUtf8(std::string_view s) {
    DecodedText decoded = DecodeUtf8Prefix(s);
    if (decoded.malformed_at != std::string_view::npos) return std::nullopt;
    // Moved out, since the decoded struct is not used again.
    return std::move(decoded.points);
}

// Each point is split into 1 to 4 bytes by its range; e.g. U+00E9 becomes C3 A9.
std::string EncodeUtf8(std::u32string_view points) {
    std::string out;
    for (char32_t c : points) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace zsetup
