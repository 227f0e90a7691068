/*
 * Builds a Windows version-information resource from the setup record. The root holds a fixed
 * block with the parsed version. One child holds two string tables, Simplified Chinese and US
 * English, that differ only in their file description. The other child holds a Translation value
 * naming both tables. Node lays out each node of the tree and patches its header once its key,
 * value and children are in place. The record's GBK texts are widened to UTF-16 by way of UTF-8.
 */
#include "builder/version_info.h"

#include <string>
#include <utility>

#include "base/little_endian.h"
#include "text/encoding.h"
#include "text/utf16.h"

namespace zsetup {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fixed block's signature and structure version, as Windows expects them.
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructVersion = 0x00010000;
constexpr std::uint32_t kFileFlagsMask = 0x3F;     // VS_FFI_FILEFLAGSMASK
constexpr std::uint32_t kOsNtWindows32 = 0x40004;  // VOS_NT_WINDOWS32
constexpr std::uint32_t kFileTypeApp = 1;          // VFT_APP
constexpr std::uint16_t kBinary = 0, kText = 1;    // a node's wType

// All numbers are written little-endian, low byte first.
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}
// Pads with zeros to the next multiple of 4: a size of 6 becomes 8, and 8 stays 8.
void Align4(Bytes& b) { b.resize((b.size() + 3) / 4 * 4, 0); }
// UTF-16 code units followed by a terminating zero unit.
void PutText(Bytes& b, const std::u16string& s) {
    for (char16_t c : s) Put16(b, c);
    Put16(b, 0);
}

// One node of the tree: its length, the length of its value (in characters
// for a text, in bytes otherwise), its type and key, then the value and the
// children, each starting on a 4-byte boundary.
Bytes Node(const std::u16string& key, std::uint16_t type, const Bytes& value, std::uint16_t value_length,
           const std::vector<Bytes>& children = {}) {
    // Six zero bytes reserve the header's length, value length and type, which are filled in only
    // once the node's full size is known.
    Bytes b(6, 0);
    PutText(b, key);
    Align4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        Align4(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    // The length covers header, key, padding, value and children, but no padding after the last
    // child.
    WriteLe16(&b[0], static_cast<std::uint16_t>(b.size()));
    WriteLe16(&b[2], value_length);
    WriteLe16(&b[4], type);
    return b;
}

std::u16string Wide(const std::string& gbk) {
    std::string utf8;
    // Text that does not convert gives an empty string, and an empty value is left out of the
    // string table.
    GbkToUtf8(gbk, utf8);  // the record's texts were made from UTF-8
    return Utf8ToUtf16(utf8).value_or(std::u16string());
}

std::u16string Wide(const char* utf8) { return Utf8ToUtf16(utf8).value_or(std::u16string()); }

Bytes StringNode(const std::u16string& key, const std::u16string& value) {
    Bytes text;
    PutText(text, value);
    // A text's value length counts characters with the terminator: "1.2" gives 4.
    return Node(key, kText, text, static_cast<std::uint16_t>(value.size() + 1));
}

std::u16string TableKey(std::uint16_t language) {
    static const char kHex[] = "0123456789ABCDEF";
    std::u16string key;
    // Eight upper-case hex digits, language high and code page low, taken four bits at a time from
    // shift 28 down to 0. Language 0x1234 with code page 0x5678 gives "12345678".
    for (std::uint32_t v = (std::uint32_t{language} << 16) | kCodePageUtf16, shift = 32; shift > 0;)
        key.push_back(static_cast<char16_t>(kHex[(v >> (shift -= 4)) & 0xF]));
    return key;
}

std::u16string Dotted(const FileVersion& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "." : "") + std::to_string(v[i]);
    return Wide(s.c_str());
}

}  // namespace

// Accepts an optional leading v or V, then one to four dot-separated decimal parts, each at most
// 65535, and ignores what follows. "1.2-beta" and "1.2." give {1,2,0,0}. A fifth part, or no
// leading digit, gives nullopt.
std::optional<FileVersion> ParseFileVersion(std::string_view text) {
    if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
    FileVersion v{};
    std::size_t parts = 0, i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (parts == v.size()) return std::nullopt;
        std::uint32_t n = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            n = n * 10 + static_cast<std::uint32_t>(text[i] - '0');
            // Checked at each digit, so n stays below 10 × 65535 + 10 and cannot overflow.
            if (n > 0xFFFF) return std::nullopt;
        }
        v[parts++] = static_cast<std::uint16_t>(n);
        if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
        else break;
    }
    if (parts == 0) return std::nullopt;
    return v;
}

Bytes VersionInfoResource(const SetupConfig& r) {
    const FileVersion version = ParseFileVersion(r.Version.text()).value_or(FileVersion{});
    Bytes fixed;
    // Thirteen 32-bit fields: signature, structure version, file version high and low, the same
    // again as the product version, flags mask, flags, OS, type, then zero subtype and date.
    for (std::uint32_t field :
         {kFixedSignature, kFixedStructVersion, std::uint32_t{version[0]} << 16 | version[1],
          std::uint32_t{version[2]} << 16 | version[3], std::uint32_t{version[0]} << 16 | version[1],
          std::uint32_t{version[2]} << 16 | version[3], kFileFlagsMask, 0u, kOsNtWindows32, kFileTypeApp, 0u, 0u, 0u})
        Put32(fixed, field);

    const std::u16string name = Wide(r.ProductName.text());
    const struct {
        std::uint16_t language;
        std::u16string description;
    } tables[] = {{kLangChineseSimplified, name + Wide("安装程序")}, {kLangEnglishUs, name + Wide(" Setup")}};
    std::vector<Bytes> string_tables;
    Bytes translations;
    for (const auto& table : tables) {
        const std::pair<const char*, std::u16string> strings[] = {
            {"CompanyName", Wide(r.Author.text())},
            {"FileDescription", table.description},
            {"FileVersion", Dotted(version)},
            {"LegalCopyright", Wide(r.LegalNotice.text())},
            {"ProductName", name},
            {"ProductVersion", Wide(r.Version.text())},
        };
        std::vector<Bytes> nodes;
        for (const auto& [key, value] : strings)
            if (!value.empty()) nodes.push_back(StringNode(Wide(key), value));
        string_tables.push_back(Node(TableKey(table.language), kText, {}, 0, nodes));
        // Each table's language and code page go into Translation in the same order as the string
        // tables.
        Put16(translations, table.language);
        Put16(translations, kCodePageUtf16);
    }
    const Bytes translation =
        Node(u"Translation", kBinary, translations, static_cast<std::uint16_t>(translations.size()));
    return Node(
        u"VS_VERSION_INFO", kBinary, fixed, static_cast<std::uint16_t>(fixed.size()),
        {Node(u"StringFileInfo", kText, {}, 0, string_tables), Node(u"VarFileInfo", kText, {}, 0, {translation})});
}

}  // namespace zsetup
