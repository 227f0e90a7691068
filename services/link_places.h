// Where the product's shell links are: the file a link of a name makes in a
// folder, and the program group's folder. The install makes the links there
// (shortcuts.h); the uninstaller removes them from there.
#pragma once

#include <string>

#include "base/outcome.h"
#include "platform/registry.h"

namespace zsetup {

// The link file a link of that name makes in a folder: folder + "\" +
// link_name + ".lnk" (".lnk" is appended even when the name has it).
std::string LinkFile(const std::string& folder, const std::string& link_name);
// The program group's folder below the user's Programs folder; empty when
// the user has none.
Outcome<std::string> ProgramGroupFolder(Registry& registry, const std::string& group);

}  // namespace zsetup
