/*
 * Derives from a SetupConfig the registry key paths, the values an install writes and the
 * installed size in KiB. KeyPath builds the product key on top of the company key, so both follow
 * CompanyKeyName. Values lists the design's values in a fixed order. It appends digest values only
 * for non-empty digests, and the complete-entry values only when one is given. InstalledKib sums
 * the sizes of the record's rows and the extra rows and skips marker rows.
 */
#include "package/setup_map.h"

#include <utility>

namespace zsetup {

// Matches "*." anywhere in the name, not only at its start: "\docs\*.txt" and "a*.b" both count.
bool IsSkippedName(std::string_view installed_name) { return installed_name.find("*.") != std::string_view::npos; }

namespace installed {

std::string UninstallLinkName(const SetupConfig& config) {
    return "\xD0\xB6\xD4\xD8" + config.ProductName.text();  // "卸载" in GBK
}

// The product path is the company path plus a backslash and DefaultFolderName, e.g. CompanyKeyName
// "Maker" and folder "Tool" give "Software\Maker\Tool".
std::string KeyPath(Key key, const SetupConfig& config) {
    switch (key) {
    case Key::kCompany: return "Software\\" + config.CompanyKeyName.text();
    case Key::kProduct: return KeyPath(Key::kCompany, config) + "\\" + config.DefaultFolderName.text();
    case Key::kUninstall:
        return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + config.ProductName.text();
    }
    // Reached only for a Key outside the three enumerators, which gets an empty path.
    return {};
}

std::vector<Value> Values(const SetupConfig& c, const CopyDigests& digests,
                          const std::optional<CompleteEntry>& complete) {
    // The chosen folder, read once, feeds Folder, InstallLocation and both uninstall command
    // lines.
    const std::string folder = c.InstallFolder.text();
    std::vector<Value> values = {
        {Key::kCompany, "Site", c.Site.text()},
        {Key::kCompany, "Author", c.Author.text()},
        {Key::kProduct, kSetupValue, true},
        {Key::kProduct, kVersionValue, c.Version.text()},
        {Key::kProduct, kFolderValue, folder},
        {Key::kProduct, "Date", c.InstallDate.text()},
        {Key::kUninstall, "DisplayName", c.ProductName.text()},
        // Quoted: unquoted, a folder with a blank ("C:\Program Files\...")
        // may start another program.
        {Key::kUninstall, "UninstallString", "\"" + folder + kUninstaller + "\""},
        {Key::kUninstall, "DisplayVersion", c.Version.text()},
        {Key::kUninstall, "Publisher", c.Author.text()},
        {Key::kUninstall, kInstallLocationValue, folder},
        {Key::kUninstall, "URLInfoAbout", c.Site.text()},
    };
    // A digest is added only when non-empty, so a copy the install did not leave gets no value;
    // the order record, files, maker stays fixed.
    const std::pair<const char*, const std::string*> copies[] = {{kRecordDigestValue, &digests.record},
                                                                 {kExtraFilesDigestValue, &digests.extra_files},
                                                                 {kMakerDigestValue, &digests.maker}};
    for (const auto& [name, digest] : copies)
        if (!digest->empty()) values.push_back({Key::kUninstall, name, *digest});
    // Without a complete entry the list ends after the design's values and the digests.
    if (!complete) return values;
    values.push_back({Key::kUninstall, "DisplayIcon", complete->display_icon});
    values.push_back({Key::kUninstall, "EstimatedSize", complete->size_kib});
    values.push_back({Key::kUninstall, "QuietUninstallString", "\"" + folder + kUninstaller + "\" /S"});
    // Setup cannot change or repair an install: the buttons would do nothing.
    values.push_back({Key::kUninstall, "NoModify", true});
    values.push_back({Key::kUninstall, "NoRepair", true});
    values.push_back({Key::kUninstall, "InstallDate", complete->install_date});
    // Empty links are left out rather than written as empty texts.
    if (!complete->help_link.empty()) values.push_back({Key::kUninstall, "HelpLink", complete->help_link});
    if (!complete->update_link.empty()) values.push_back({Key::kUninstall, "URLUpdateInfo", complete->update_link});
    return values;
}

// Rows whose Size is not above zero add nothing, nor do skipped marker rows.
std::uint32_t InstalledKib(const SetupConfig& config, const std::vector<FileEntry>& extra_rows) {
    std::uint64_t bytes = 0;
    const auto add = [&](const FileEntry& row) {
        if (!IsSkippedRow(row) && row.Size > 0) bytes += static_cast<std::uint64_t>(row.Size);
    };
    for (int i = 0; i < config.FileCount; ++i) add(config.Files[i]);
    for (const FileEntry& row : extra_rows) add(row);
    // Rounds up: 1025 bytes give 2 KiB, 1024 give 1, and 0 gives 0.
    const std::uint64_t kib = (bytes + 1023) / 1024;
    // Clamps to the largest DWORD instead of wrapping when the total passes 0xFFFFFFFF KiB, about
    // 4 TiB.
    return kib > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(kib);
}

}  // namespace installed
}  // namespace zsetup
