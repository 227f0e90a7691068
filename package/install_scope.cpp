// What both programs read of their scope; what only the builder does with one
// lives in install_scope_making.cpp, apart from it.
#include "package/install_scope.h"

namespace zsetup {
namespace {

constexpr std::string_view kElement = "requestedExecutionLevel";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<ManifestLevel> ManifestLevelOf(std::string_view xml) {
    // Each '<' starts a tag; comments are skipped whole, and an unclosed comment or tag ends the
    // search with no level.
    for (std::size_t at = 0; (at = xml.find('<', at)) != std::string_view::npos;) {
        if (xml.compare(at, 4, "<!--") == 0) {
            const std::size_t end = xml.find("-->", at + 4);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 3;
            continue;
        }
        std::size_t name_end = at + 1;
        while (name_end < xml.size() && !IsBlank(xml[name_end]) && xml[name_end] != '>' && xml[name_end] != '/')
            ++name_end;
        std::string_view name = xml.substr(at + 1, name_end - at - 1);
        // A namespace prefix is dropped, so a prefixed requestedExecutionLevel matches as well.
        if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
        const std::size_t tag_end = xml.find('>', name_end);
        if (tag_end == std::string_view::npos) return std::nullopt;
        if (name != kElement) {
            // Any other tag is passed by jumping to its '>'.
            at = tag_end;
            continue;
        }
        // Attributes: blank, name, optional blanks, '=', optional blanks, quoted value.
        for (std::size_t p = name_end; p < tag_end;) {
            while (p < tag_end && IsBlank(xml[p])) ++p;
            const std::size_t attr = p;
            while (p < tag_end && !IsBlank(xml[p]) && xml[p] != '=') ++p;
            const std::string_view attr_name = xml.substr(attr, p - attr);
            while (p < tag_end && IsBlank(xml[p])) ++p;
            // Attributes are read in order; the first one not of the form name=quoted value ends
            // the scan.
            if (p >= tag_end || xml[p] != '=') break;
            ++p;
            while (p < tag_end && IsBlank(xml[p])) ++p;
            if (p >= tag_end || (xml[p] != '"' && xml[p] != '\'')) break;
            const char quote = xml[p];
            const std::size_t value = p + 1;
            const std::size_t value_end = xml.find(quote, value);
            // The value must close before the tag's '>', else the scan stops.
            if (value_end == std::string_view::npos || value_end > tag_end) break;
            // The offsets are into the whole manifest, so a caller can splice a new value in
            // place.
            if (attr_name == "level") return ManifestLevel{value, value_end - value};
            p = value_end + 1;
        }
        // Only the first requestedExecutionLevel element is consulted: without a level it yields
        // none, even if a later one has a level.
        return std::nullopt;
    }
    return std::nullopt;
}

InstallScope ScopeOfManifest(std::string_view manifest) {
    const auto at = ManifestLevelOf(manifest);
    // The comparison is exact and case-sensitive: level="asInvoker" gives kUser, level="AsInvoker"
    // gives kMachine.
    return at && manifest.substr(at->start, at->size) == kAsInvokerLevel ? InstallScope::kUser : InstallScope::kMachine;
}

}  // namespace zsetup
