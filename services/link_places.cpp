/*
 * Builds a link's file name inside a folder, and the program group's folder below the Programs
 * folder that shell_folders reads from the registry.
 */
#include "services/link_places.h"

#include "services/shell_folders.h"

namespace zsetup {

std::string LinkFile(const std::string& folder, const std::string& link_name) {
    return folder + "\\" + link_name + ".lnk";
}

Outcome<std::string> ProgramGroupFolder(Registry& registry, const std::string& group) {
    auto programs = GetProgramsDir(registry);
    if (!programs) return programs;
    // An empty Programs folder gives an empty result rather than a bare "\group".
    return programs->empty() ? std::string() : *programs + "\\" + group;
}

}  // namespace zsetup
