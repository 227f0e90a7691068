/*
 * Makes .lnk files through Shell::SaveLink. CreateShellLink fills a ShellLink from the target. The
 * Shortcuts methods first read the Desktop or Programs folder from the registry and return empty
 * without making a link when that folder is unset or does not exist.
 */
#include "services/shortcuts.h"

#include <cstdint>

#include "services/shell_folders.h"
#include "text/gbk.h"

namespace zsetup {

Outcome<std::string> CreateShellLink(Shell& shell, const std::string& target, const std::string& link_name,
                                     const std::string& folder, const std::string& arguments) {
    ShellLink link;
    link.target = target;
    link.arguments = arguments;
    // The icon is taken from the target itself, at index 0.
    link.icon_path = target;
    link.icon_index = 0;
    link.working_directory = PathPart(target);
    std::string file = LinkFile(folder, link_name);
    // A save fault is passed on; on success the caller gets the path of the link file.
    if (auto saved = shell.SaveLink(file, link); !saved) return saved.fault();
    return file;
}

Outcome<std::string> Shortcuts::CreateDesktopShortcut(const std::string& target, const std::string& link_name,
                                                      const std::string& arguments) {
    auto desktop = GetDesktopDir(registry_);
    if (!desktop) return desktop;
    // An unset or missing Desktop is not a fault; the empty result tells the caller that no link
    // was made.
    if (desktop->empty() || !DirectoryExists(files_, *desktop)) return std::string();
    return CreateShellLink(shell_, target, link_name, *desktop, arguments);
}

Outcome<std::string> Shortcuts::CreateProgramsShortcut(const std::string& group, const std::string& target,
                                                       const std::string& link_name, const std::string& arguments) {
    auto found = GetProgramsDir(registry_);
    if (!found) return found;
    const std::string& programs = *found;
    if (programs.empty() || !DirectoryExists(files_, programs)) return std::string();
    // The group is made and entered relative to Programs; only entering it can fail the call.
    files_.SetCurrentDir(programs);
    files_.MakeDirectory(group);
    // A nonzero code is the system error from entering the group.
    if (const std::uint32_t code = files_.SetCurrentDir(group))
        return Fault{"Cannot open the program group folder '" + programs + "\\" + group + "' (system error " +
                     std::to_string(code) + ")"};
    return CreateShellLink(shell_, target, link_name, programs + "\\" + group, arguments);
}

}  // namespace zsetup
