// The words the manifest and the reports use for the row kinds, for the
// builder and its reports: apart from setup_map.cpp, which the programs link.
#include "package/setup_map.h"

namespace zsetup {
namespace {

struct ShortcutWord {
    ShortcutKind kind;
    const char* word;
};
constexpr ShortcutWord kShortcutWords[] = {
    {ShortcutKind::Desktop, "desktop"}, {ShortcutKind::Programs, "programs"}, {ShortcutKind::Both, "both"}};

struct RegistryWord {
    RegistryKind kind;
    const char* word;
};
constexpr RegistryWord kRegistryWords[] = {{RegistryKind::Bool, "bool"},
                                           {RegistryKind::String, "string"},
                                           {RegistryKind::Integer, "int"},
                                           {RegistryKind::KeyOnly, "key only"}};

}  // namespace

const char* KindWord(ShortcutKind kind) {
    for (const ShortcutWord& w : kShortcutWords)
        if (w.kind == kind) return w.word;
    return "";
}

const char* KindWord(RegistryKind kind) {
    for (const RegistryWord& w : kRegistryWords)
        if (w.kind == kind) return w.word;
    return "";
}

std::optional<ShortcutKind> ShortcutKindNamed(std::string_view word) {
    for (const ShortcutWord& w : kShortcutWords)
        if (word == w.word) return w.kind;
    return std::nullopt;
}

std::optional<RegistryKind> RegistryKindNamed(std::string_view word) {
    for (const RegistryWord& w : kRegistryWords)
        if (word == w.word) return w.kind;
    return std::nullopt;
}

}  // namespace zsetup
