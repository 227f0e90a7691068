// UTF-16 for the version resource and for text files saved in it: the
// builder's alone, apart from the UTF-8 the programs read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace zsetup {

// Bytes of UTF-16, little- or big-endian, without a byte-order mark; a lone
// surrogate or an odd last byte is malformed.
DecodedText DecodeUtf16Prefix(std::string_view bytes, bool big_endian);

// UTF-16 with surrogate pairs; nothing when the text is not well-formed UTF-8.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

}  // namespace zsetup
