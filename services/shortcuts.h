// Shell links (.lnk) for the installed product: made on the Desktop and in a
// program group of the Start menu, where link_places.h says.
#pragma once

#include <string>

#include "base/outcome.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "services/link_places.h"

namespace zsetup {

// Saves LinkFile(folder, link_name) pointing at the target, with the
// target's own icon and its folder as working directory; gives that file.
Outcome<std::string> CreateShellLink(Shell& shell, const std::string& target, const std::string& link_name,
                                     const std::string& folder, const std::string& arguments);

class Shortcuts {
public:
    Shortcuts(Registry& registry, Files& files, Shell& shell) : registry_(registry), files_(files), shell_(shell) {}

    // Each gives the link file it saved; a fault is the shell folder's read
    // or the link object's.
    // Nothing happens (empty) when the user has no Desktop folder.
    Outcome<std::string> CreateDesktopShortcut(const std::string& target, const std::string& link_name,
                                               const std::string& arguments);

    // Makes the group folder below Programs (an existing one is reused) and
    // leaves it as the process's current directory. Nothing happens when the
    // user has no Programs folder (empty); a group folder that cannot be
    // entered is a fault naming it and the system's error code, and no
    // link is made.
    Outcome<std::string> CreateProgramsShortcut(const std::string& group, const std::string& target,
                                                const std::string& link_name, const std::string& arguments);

private:
    Registry& registry_;
    Files& files_;
    Shell& shell_;
};

}  // namespace zsetup
