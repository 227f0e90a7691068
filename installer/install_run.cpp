// RunInstall: files, the record's copy, the registry, the shortcuts.
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "installer/main_form.h"
#include "installer/wizard_texts.h"
#include "package/copy_digest.h"
#include "package/setup_map.h"
#include "wizard/repaint_pacer.h"
#include "package/extra_files.h"
#include "package/registry_placement.h"
#include "platform/registry_accessor.h"
#include "services/force_dirs.h"
#include "services/links.h"
#include "services/path_text.h"
#include "services/shortcuts.h"
#include "text/gbk.h"

namespace zsetup {
namespace {

// Marks the run as under way until it returns or fails: a close request is
// refused meanwhile.
class RunScope {
public:
    explicit RunScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunScope() { flag_ = false; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

Outcome<void> TMainForm::RunInstall() {
    const RunScope running(run_in_progress_);
    Installing = true;
    failed_files_.clear();
    ProtectInstallFolder();
    RemoveLeftTempFiles();
    ui::Widget& work = controls_.stage_label;
    work.SetCaption(texts::kCopyingFiles);
    work.SetWidth(300);
    work.Repaint();

    // The record's rows, then the extra table's: one progress over all.
    const AllFileRows files(*config, extra_files);
    RepaintPacer pacer(platform_.clock);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (auto installed = InstallFile(files[i], i, files.size(), pacer); !installed) return installed;

    // A copy this package does not have may be an earlier install's: it goes,
    // or the uninstaller would take it for a planted one.
    copy_digests_ = {};
    const struct {
        bool carried;
        const char* resource;
        const char* name;
        std::string* digest;
    } copies[] = {
        {true, kConfigResource, installed::kRecordCopy, &copy_digests_.record},
        {!extra_files.empty(), kExtraFilesResource, installed::kExtraFilesCopy, &copy_digests_.extra_files},
        {platform_.resources.RcData(kMakerResource).has_value(), kMakerResource, installed::kMakerCopy,
         &copy_digests_.maker},
    };
    for (const auto& c : copies) {
        if (!c.carried) {
            if (auto removed = RemoveStaleCopy(c.name); !removed) return removed;
            continue;
        }
        auto copied = CopyResource(c.resource, c.name);
        if (!copied) return copied.fault();
        *c.digest = std::move(*copied);
    }

    work.SetCaption(texts::kRegistering);
    work.Repaint();
    controls_.file_label.Hide();
    controls_.pages.Repaint();
    if (auto written = WriteRegistry(); !written) return written;

    work.SetCaption(texts::kMakingShortcuts);
    work.Repaint();
    if (auto made = MakeShortcuts(); !made) return made;
    Installing = false;
    return {};
}

// Below a drive root a new folder lets every signed-in user change what it
// holds, and the elevated uninstaller later runs from it: the folder gets
// Program Files' own access, unless it lies there already. A per-user
// install's folder is the user's own, as is its uninstaller.
void TMainForm::ProtectInstallFolder() {
    const std::string folder = config->InstallFolder.text();
    if (scope_ == InstallScope::kUser) return log_.FolderAccess(folder, false);
    const std::string program_files = platform_.shell.ProgramFilesFolder();
    if (!program_files.empty() && FoldAsciiCase(folder).rfind(FoldAsciiCase(program_files + "\\"), 0) == 0) return;
    log_.FolderAccess(folder, platform_.files.ProtectFolder(folder));
}

void TMainForm::RemoveLeftTempFiles() {
    const std::string top = config->InstallFolder.text();
    std::set<std::string> folders = {FoldAsciiCase(top)};
    std::vector<std::string> in_order = {top};
    const AllFileRows files(*config, extra_files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (IsSkippedRow(files[i])) continue;
        const std::string folder = FolderOf(top + files[i].Name.text());
        if (folders.insert(FoldAsciiCase(folder)).second) in_order.push_back(folder);
    }
    Files& disk = platform_.files;
    for (const std::string& folder : in_order) {
        if (!DirectoryExists(disk, folder) || IsLink(disk, folder) || FirstLinkBelow(disk, top, folder)) continue;
        for (const std::string& name : disk.FolderEntries(folder))
            if (IsTempFileName(name)) disk.RemoveFile(folder + "\\" + name);
    }
}

// The copy is the resource as built, not the record in memory. Written
// beside its place and renamed there once on the disk: a run killed or a
// power cut now leaves the earlier install's copy or this one, whole.
Outcome<std::string> TMainForm::CopyResource(const char* resource, const char* name) {
    const std::string copy = config->InstallFolder.text() + name;
    const auto packed = platform_.resources.RcData(resource);
    Files& files = platform_.files;
    const auto temp = packed ? files.MakeTempFile(config->InstallFolder.text()) : std::nullopt;
    if (!temp || !files.WriteWholeFile(*temp, *packed) || !files.FlushToDisk(*temp) ||
        !files.MoveReplacing(*temp, copy)) {
        if (temp) files.RemoveFile(*temp);
        return Fault{"Cannot create file \"" + copy + "\". The file could not be written."};
    }
    log_.File(copy);
    return CopyDigest(*packed);
}

Outcome<void> TMainForm::RemoveStaleCopy(const char* name) {
    const std::string copy = config->InstallFolder.text() + name;
    if (platform_.files.Attributes(copy) && !platform_.files.RemoveFile(copy))
        return Fault{"Cannot delete file \"" + copy + "\"."};
    return {};
}

Outcome<void> TMainForm::InstallFile(const FileEntry& row, std::size_t i, std::size_t count, RepaintPacer& pacer) {
    if (IsSkippedRow(row)) return {};
    const std::string path = config->InstallFolder.text() + row.Name.text();
    const std::string folder = FolderOf(path);
    // A link planted in a folder that was there before leads anywhere: the
    // run does not write through it.
    if (const auto link = FirstLinkBelow(platform_.files, config->InstallFolder.text(), path)) {
        log_.LinkNotFollowed(*link);
        failed_files_.push_back(path);
        return {};
    }
    if (!ForceDirs(platform_.files, folder)) {
        failed_files_.push_back(path);  // skipped without a box, but not forgotten
        return {};
    }

    // The label and the bar always hold the current file; they are painted
    // when due, and the label again while a long file is written, so that a
    // paint skipped at its start does not leave the last file's name showing.
    ui::Widget& name = controls_.file_label;
    name.SetCaption(ShortenPath(path, 40));
    name.SetWidth(300);
    const int percent = static_cast<int>(i * 100 / count);
    const bool paint = pacer.Due(percent);
    if (paint) name.Repaint();
    std::optional<Fault> unpacking;  // what stopped the payload, if it stopped
    const Files::Filler read = [&](std::uint8_t* out, std::size_t n) -> std::optional<std::size_t> {
        if (pacer.Due(percent)) name.Repaint();
        auto got = payload->Read(out, n);
        if (!got) unpacking = got.fault();
        return got ? std::optional<std::size_t>(*got) : std::nullopt;
    };

    // Written beside the target and swapped in, so a failed write never
    // costs the user the file that was there; the bytes go from the payload
    // to the disk a piece at a time, however large the file.
    bool written = false;
    if (const auto temp = platform_.files.MakeTempFile(folder)) {
        if (auto opened = payload->Open(row); !opened) {
            unpacking = opened.fault();
        } else {
            // Over an earlier file the bytes go to the disk before the rename,
            // so a power cut leaves the old file or the new one.
            const bool replacing = platform_.files.Attributes(path).has_value();
            written = platform_.files.WriteFileFrom(*temp, read) &&
                      (!replacing || platform_.files.FlushToDisk(*temp)) && platform_.files.MoveReplacing(*temp, path);
        }
        if (!written) platform_.files.RemoveFile(*temp);
        // A damaged payload ends the run (no stray temp file stays); memory
        // that ran out fails this file as a failed write does.
        if (unpacking && !unpacking->out_of_memory) return *unpacking;
    }
    if (written) {
        log_.File(path);
    } else {
        failed_files_.push_back(path);
        platform_.dialogs.ShowMessage(texts::kFileFailed + path, lines_.caption, kMbOk | kMbIconInformation);
    }

    ui::Widget& progress = controls_.progress;
    progress.SetPosition(percent);
    if (paint) progress.Repaint();
    return {};
}

// Only when the maker asks: the design's entry is the thin one.
std::optional<installed::CompleteEntry> TMainForm::CompleteEntry() {
    if (!maker_.complete_entry) return std::nullopt;
    const SetupConfig& c = *config;
    installed::CompleteEntry entry;
    // The maker's program, else the uninstaller, whose icon every package has.
    const std::string file = maker_.entry_icon ? c.Files[*maker_.entry_icon].Name.text() : installed::kUninstaller;
    entry.display_icon = c.InstallFolder.text() + file + ",0";
    entry.size_kib = installed::InstalledKib(c, extra_files);
    entry.install_date = platform_.clock.Today();
    entry.help_link = maker_.help_link.value_or("");
    entry.update_link = maker_.update_link.value_or("");
    return entry;
}

namespace {

using ValueData = decltype(installed::Value::data);

Outcome<void> WriteValue(RegistryAccessor& reg, const std::string& name, const ValueData& data) {
    if (const bool* flag = std::get_if<bool>(&data)) return reg.WriteBool(name, *flag);
    if (const std::uint32_t* number = std::get_if<std::uint32_t>(&data))
        return reg.WriteInteger(name, static_cast<std::int32_t>(*number));
    return reg.WriteString(name, std::get<std::string>(data));
}

// Another kind of row opens its key and writes no value.
bool WritesAValue(const RegistryEntry& row) {
    return row.Is(RegistryKind::Bool) || row.Is(RegistryKind::String) || row.Is(RegistryKind::Integer);
}

ValueData RowData(const RegistryEntry& row) {
    if (row.Is(RegistryKind::Bool)) return row.BoolValue != 0;
    if (row.Is(RegistryKind::String)) return row.StringValue.text();
    return static_cast<std::uint32_t>(row.IntValue);
}

}  // namespace

Outcome<void> TMainForm::WriteRegistry() {
    const SetupConfig& c = *config;
    const RegRoot keys_root = KeysRoot(scope_);
    RegistryAccessor reg(platform_.registry, kGenericRead | kKeySetValue, keys_root);
    std::optional<installed::Key> open;
    for (const installed::Value& value : installed::Values(c, copy_digests_, CompleteEntry())) {
        const std::string key = "\\" + installed::KeyPath(value.key, c);
        if (open != value.key) {
            if (open) reg.CloseKey();
            // A failed open leaves no current key: the first write then fails
            // and its error ends the run.
            reg.OpenKey(key, true);
            open = value.key;
        }
        if (auto written = WriteValue(reg, value.name, value.data); !written) return written;
        log_.RegistryValue(keys_root, key, value.name);
    }
    reg.CloseKey();

    // Rows keep the key they opened: a later relative KeyPath lies below it.
    for (const PlacedRegistryRow& placed : PlaceRegistryRows(c, scope_)) {
        const RegistryEntry& row = *placed.row;
        const RegRoot root = placed.current_user ? RegRoot::CurrentUser : RegRoot::LocalMachine;
        reg.SetRoot(root);
        if (!reg.OpenKey("\\" + placed.key_path, true) || !WritesAValue(row)) continue;
        const std::string name = row.ValueName.text();
        // A row that cannot be written is skipped.
        if (WriteValue(reg, name, RowData(row))) log_.RegistryValue(root, placed.key_path, name);
    }
    return {};
}

Outcome<void> TMainForm::MakeShortcuts() {
    const SetupConfig& c = *config;
    const std::string folder = c.InstallFolder.text();
    const std::string group = c.ProductName.text();
    Shortcuts shortcuts(platform_.registry, platform_.files, platform_.shell);
    const AllFileRows files(c, extra_files);
    const auto note = [this](const Outcome<std::string>& link) -> Outcome<void> {
        if (!link) return link.fault();
        if (!link->empty()) log_.Link(*link);
        return {};
    };
    for (const ShortcutEntry& row : c.ShortcutRows()) {
        const std::string target = folder + files[static_cast<std::size_t>(row.FileIndex)].Name.text();
        const std::string name = row.Name.text();
        const std::string arguments = row.Arguments.text();
        if (row.InProgramGroup())
            if (auto made = note(shortcuts.CreateProgramsShortcut(group, target, name, arguments)); !made) return made;
        if (row.OnDesktop())
            if (auto made = note(shortcuts.CreateDesktopShortcut(target, name, arguments)); !made) return made;
    }
    return note(
        shortcuts.CreateProgramsShortcut(group, folder + installed::kUninstaller, installed::UninstallLinkName(c), ""));
}

}  // namespace zsetup
