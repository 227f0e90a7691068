// What making a package for a scope takes: its word, a program's manifest set
// to it and the registry rows a per-user package refuses. Apart from
// install_scope.cpp, which the programs link: they only read their scope.
#include <string>

#include "package/errors.h"
#include "package/install_scope.h"
#include "text/gbk.h"

namespace zsetup {
namespace {

// The path's first key name.
std::string_view FirstName(std::string_view path) { return path.substr(0, path.find('\\')); }

}  // namespace

const char* ScopeWord(InstallScope scope) { return scope == InstallScope::kUser ? "user" : "machine"; }

std::string ManifestForScope(std::string_view manifest, InstallScope scope) {
    const auto at = ManifestLevelOf(manifest);
    if (!at) throw PackageError("the program's manifest names no requestedExecutionLevel level");
    std::string out(manifest.substr(0, at->start));
    out += scope == InstallScope::kUser ? kAsInvokerLevel : kRequireAdministratorLevel;
    out += manifest.substr(at->start + at->size);
    return out;
}

std::string UserScopeKeyProblem(std::string_view key_path) {
    const std::string top = FoldAsciiCase(std::string(FirstName(key_path)));
    if (top != "software") return "has no per-user counterpart: only keys under Software can be mapped to hkcu";
    const std::string_view below = key_path.size() > top.size() ? key_path.substr(top.size() + 1) : std::string_view();
    const std::string next = FoldAsciiCase(std::string(FirstName(below)));
    if (next == "policies") return "is a policy key, which only administrators may write, under hkcu as well";
    if (next == "wow6432node") return "is the 32-bit view, which hkcu does not have";
    return {};
}

}  // namespace zsetup
