/*
 * Reads the current user's shell folder paths from Explorer's registry key; each getter only
 * chooses the value name.
 */
#include "services/shell_folders.h"

#include "platform/registry_accessor.h"

namespace zsetup {

namespace {

Outcome<std::string> ReadShellFolder(Registry& registry, const std::string& name) {
    RegistryAccessor accessor(registry, kGenericRead | kKeyQueryValue, RegRoot::CurrentUser);
    // A key that cannot be opened counts as a folder that is not recorded, which gives an empty
    // result and not a fault.
    if (!accessor.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", false))
        return std::string();
    // ReadString's outcome is passed on as it is, including its faults.
    return accessor.ReadString(name);
}

}  // namespace

Outcome<std::string> GetDesktopDir(Registry& registry) { return ReadShellFolder(registry, "Desktop"); }

Outcome<std::string> GetProgramsDir(Registry& registry) { return ReadShellFolder(registry, "Programs"); }

}  // namespace zsetup
