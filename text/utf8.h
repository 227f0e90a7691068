// UTF-8 taken apart into code points and put together again. The manifest is
// UTF-8 (toml++ has checked it); file names from a folder and text files may
// not be, so a malformed sequence is reported, never guessed at.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zsetup {

// The code points before the first malformed sequence, and the byte where
// it starts: npos when there is none.
struct DecodedText {
    std::u32string points;
    std::size_t malformed_at = std::string_view::npos;
};

DecodedText DecodeUtf8Prefix(std::string_view utf8);

// Nothing when the text is not well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

// Code points (none a surrogate, none past U+10FFFF) as UTF-8.
std::string EncodeUtf8(std::u32string_view points);

}  // namespace zsetup
