#include "uninstall/uninstall_form.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package/installed_record.h"
#include "package/maker_profile.h"
#include "package/setup_map.h"
#include "platform/registry_accessor.h"
#include "ui/form_description.h"
#include "uninstall/uninstall_form_description.h"
#include "uninstall/uninstall_texts.h"
#include "wizard/program_scope.h"
#include "wizard/repaint_pacer.h"

namespace zsetup {
namespace {

namespace texts = uninstall_texts;

// A box no taller than the screen, whatever the record holds.
constexpr std::size_t kProblemsShown = 8;

// Far more than any copy an install leaves (the largest, the table of 65,536
// files, is some 9 MB): one larger was not left by an install, and is not
// read into memory.
constexpr std::uint64_t kMostCopyBytes = std::uint64_t{16} << 20;

// A copy left beside the uninstaller, read whole; nothing when it is missing
// or cannot be read.
Outcome<std::optional<std::vector<std::uint8_t>>> ReadCopy(Files& files, const std::string& path) {
    const auto size = files.FileSize(path);
    if (size && *size > kMostCopyBytes) return Fault{path + ": too large to read"};
    return files.ReadWholeFile(path);
}

const char* StageText(RemovalStage stage) {
    switch (stage) {
    case RemovalStage::kFiles: return texts::kRemovingFiles;
    case RemovalStage::kLinks: return texts::kRemovingLinks;
    case RemovalStage::kRegistry: return texts::kRemovingRegistry;
    }
    return "";
}

}  // namespace

MakerLines InstalledMakerLines(Files& files, const std::string& folder) {
    const auto profile = ReadCopy(files, folder + installed::kMakerCopy);
    if (!profile || !*profile) return BuiltInMakerLines();
    const auto read = ReadMakerProfile((*profile)->data(), (*profile)->size());
    // Refused with the record, in the built-in maker's words.
    return read ? MakerLinesOf(*read) : BuiltInMakerLines();
}

TUninstallForm::TUninstallForm(Platform& platform, std::string folder)
    : platform_(platform),
      folder_(std::move(folder)),
      form_(ui::BuildForm(UNINSTALLFORM())),
      controls_(*form_),
      // Its caption on every box, a missing record's included.
      lines_(InstalledMakerLines(platform.files, folder_)) {
    controls_.uninstall_button.on_click = [this] { OnUninstall(); };
    controls_.cancel_button.on_click = [this] { OnCancel(); };
    // Enter uninstalls, then closes the last page; Esc is Cancel.
    form_->SetKeyButtons({controls_.uninstall_button.name(), controls_.cancel_button.name()},
                         {controls_.cancel_button.name()});
    form_->on_close_query = [this](bool& can_close) { OnCloseRequest(can_close); };
}

void TUninstallForm::Start() {
    if (LoadRecord(false)) ShowQuestion();
}

int TUninstallForm::RunSilently() {
    if (LoadRecord(true)) {
        result_ = Remove([](RemovalStage, int) {});
        done_ = true;
        End(result_.Complete() ? kUninstallComplete : kUninstallIncomplete);
    }
    return exit_code_;
}

Outcome<std::optional<InstalledEntry>> TUninstallForm::ReadEntry(const SetupConfig& record) {
    // A machine install's entry is in HKLM, which only administrators may
    // write; a per-user install's is the user's own, as is its folder.
    RegistryAccessor reg(platform_.registry, kGenericRead | kKeyQueryValue,
                         KeysRoot(ProgramScope(platform_.resources)));
    if (!reg.OpenKey("\\" + installed::UninstallKey(record), false)) return std::optional<InstalledEntry>();
    InstalledEntry entry;
    for (const auto& [value, name] : {std::pair{&entry.folder, installed::kInstallLocationValue},
                                      std::pair{&entry.digests.record, installed::kRecordDigestValue},
                                      std::pair{&entry.digests.extra_files, installed::kExtraFilesDigestValue},
                                      std::pair{&entry.digests.maker, installed::kMakerDigestValue}}) {
        auto read = reg.ReadString(name);
        if (!read) return read.fault();
        *value = std::move(*read);
    }
    return std::optional<InstalledEntry>(std::move(entry));
}

// The copies beside the uninstaller, read and checked; nothing when the
// product is not installed.
Outcome<std::optional<InstalledRecord>> TUninstallForm::ReadRecord() {
    InstalledCopies copies;
    for (const auto& [copy, name] :
         {std::pair{&copies.record, installed::kRecordCopy}, std::pair{&copies.extra_files, installed::kExtraFilesCopy},
          std::pair{&copies.maker, installed::kMakerCopy}}) {
        copy->source = folder_ + name;
        auto bytes = ReadCopy(platform_.files, copy->source);
        if (!bytes) return bytes.fault();
        copy->bytes = std::move(*bytes);
    }
    auto found = ReadInstalledRecord(copies, kProblemsShown);
    if (!found || !*found) return found;
    // The record names its uninstall entry; nothing of it is used before
    // the entry vouches for it: for the elevated uninstaller of a machine
    // install, one only administrators may write.
    const auto entry = ReadEntry(*(*found)->record);
    if (!entry) return entry.fault();
    if (auto vouched = CheckCopiesAgainstEntry(copies, *entry, folder_); !vouched) return vouched.fault();
    return found;
}

bool TUninstallForm::LoadRecord(bool silent) {
    const auto say = [&](const std::string& text, std::uint32_t icon) {
        if (!silent) platform_.dialogs.ShowMessage(text, lines_.caption, kMbOk | icon);
        End(kUninstallNoRecord);
        return false;
    };
    auto read = ReadRecord();
    if (!read) return say(texts::kBadRecord + read.fault().text, kMbIconWarning);
    std::optional<InstalledRecord>& found = *read;
    // Nothing to go by: most likely removed already (a second run).
    if (!found) return say(texts::kNotInstalled, kMbIconInformation);
    record_ = std::move(found->record);
    extra_files_ = std::move(found->extra_files);
    // The package's maker, as its install left it, now checked with the record.
    lines_ = MakerLinesOf(found->maker);
    if (found->maker.processes) lines_.processes = InstalledPrograms(*found->maker.processes, *record_, extra_files_);
    return true;
}

RemovalResult TUninstallForm::Remove(const std::function<void(RemovalStage, int)>& progress) {
    ProductRemoval removal(platform_, *record_, extra_files_, lines_.processes, folder_,
                           platform_.processes.CurrentProgram(), ProgramScope(platform_.resources));
    return removal.Run(progress);
}

void TUninstallForm::ShowQuestion() {
    const std::string name = record_->ProductName.text();
    controls_.credit_label.SetCaption(lines_.credit);
    controls_.site_label.SetCaption(lines_.site_text);
    form_->SetCaption(name + texts::kCaptionSuffix);
    form_->SetApplicationTitle(name + texts::kTitleSuffix);
    controls_.title.SetCaption(texts::kAskTitle);
    controls_.subtitle.SetCaption(texts::kAskSubtitleHead + name);
    controls_.name_label.SetCaption(name);
    controls_.version_label.SetCaption(record_->Version.text());
    controls_.folder_label.SetCaption(folder_);
    controls_.what_label.SetCaption(texts::kWhatGoes);
    ShowPage(UninstallPage::kAsk);
}

void TUninstallForm::OnUninstall() {
    if (removing_ || done_ || !record_) return;
    removing_ = true;
    controls_.uninstall_button.Hide();
    controls_.cancel_button.SetEnabled(false);
    controls_.title.SetCaption(texts::kWorkTitle);
    controls_.subtitle.SetCaption(texts::kWorkSubtitle);
    ShowPage(UninstallPage::kWork);
    // The removal blocks the message loop: paint the page before it starts.
    controls_.pages.Repaint();
    controls_.header.Repaint();
    ui::Widget& stage = controls_.stage_label;
    ui::Widget& progress = controls_.progress;
    RepaintPacer pacer(platform_.clock);
    result_ = Remove([&](RemovalStage s, int percent) {
        stage.SetCaption(StageText(s));
        progress.SetPosition(percent);
        if (!pacer.Due(static_cast<int>(s) * 101 + percent)) return;  // a new stage counts as a move
        stage.Repaint();
        progress.Repaint();
    });
    removing_ = false;
    ShowResult();
}

void TUninstallForm::ShowResult() {
    done_ = true;
    exit_code_ = result_.Complete() ? kUninstallComplete : kUninstallIncomplete;
    const std::string name = record_->ProductName.text();
    controls_.title.SetCaption(texts::kDoneTitle);
    controls_.subtitle.SetCaption(texts::kDoneSubtitleHead + name);
    ui::Widget& cancel = controls_.cancel_button;
    cancel.SetCaption(texts::kFinish);
    cancel.SetEnabled(true);
    ShowPage(UninstallPage::kDone);
    if (result_.Complete()) {
        controls_.result_label.SetCaption(texts::kAllGone);
        return;
    }
    controls_.result_label.SetCaption(texts::kLeftHead);
    std::string list;
    const auto add = [&list](const std::vector<std::string>& paths, const char* why) {
        for (const std::string& path : paths) list += (list.empty() ? "" : "\r\n") + path + why;
    };
    add(result_.kept, texts::kKept);
    add(result_.at_restart, texts::kAtRestart);
    add(result_.failed, texts::kFailed);
    add(result_.links, texts::kLinkKept);
    controls_.leftover_box.SetCaption(list);
    controls_.leftover_box.Show();
}

void TUninstallForm::OnCancel() {
    if (removing_) return;
    End(done_ ? exit_code_ : kUninstallIncomplete);
}

void TUninstallForm::OnCloseRequest(bool& can_close) {
    // Halfway through, closing would leave half a product behind unseen.
    if (removing_) {
        can_close = false;
        return;
    }
    if (!done_) exit_code_ = kUninstallIncomplete;
}

void TUninstallForm::End(int code) {
    exit_code_ = code;
    form_->Terminate();
}

}  // namespace zsetup
