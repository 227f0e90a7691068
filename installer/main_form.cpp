#include "installer/main_form.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "installer/main_form_description.h"
#include "installer/setup_program.h"
#include "installer/wizard_texts.h"
#include "package/config_blob.h"
#include "package/config_validation.h"
#include "package/extra_files.h"
#include "package/maker_profile.h"
#include "package/packed_blob.h"
#include "package/payload_sum.h"
#include "package/setup_map.h"
#include "platform/registry_accessor.h"
#include "ui/form_description.h"

namespace zsetup {
namespace {

// The record's own checks, before anything is known of the payload.
constexpr std::uint64_t kAnyPayloadSize = UINT64_MAX;
// A box no taller than the screen, whatever the record holds.
constexpr std::size_t kProblemsShown = 8;
// The gap between the inline licence and the agree prompt below it.
constexpr int kBelowLicenceBox = 6;

Outcome<void> Problems(const std::vector<ConfigProblem>& problems) {
    if (problems.empty()) return {};
    return Fault{DescribeProblems(problems, kProblemsShown)};
}

}  // namespace

TMainForm::TMainForm(Platform& platform, RunLog& log)
    : config(std::make_unique<SetupConfig>(SetupConfig::Zero())),
      platform_(platform),
      log_(log),
      form_(ui::BuildForm(TMAINFORM())),
      controls_(*form_),
      boundary_(platform.dialogs, *form_) {
    // The handlers, bound as the form description names them.
    const auto page = [this](WizardPage p) -> ui::Widget& { return controls_.pages.Page(static_cast<int>(p)); };
    page(WizardPage::kWelcome).on_show = Handler(&TMainForm::Sheet0Show);
    page(WizardPage::kLicence).on_show = Handler(&TMainForm::Sheet1Show);
    page(WizardPage::kFolder).on_show = Handler(&TMainForm::Sheet2Show);
    page(WizardPage::kReady).on_show = Handler(&TMainForm::Sheet3Show);
    page(WizardPage::kCopying).on_show = Handler(&TMainForm::Sheet4Show);
    page(WizardPage::kFinished).on_show = Handler(&TMainForm::Sheet5Show);
    controls_.prev_button.on_click = Handler(&TMainForm::PrevBtClick);
    controls_.next_button.on_click = Handler(&TMainForm::NextBtClick);
    controls_.agree_button.on_click = Handler(&TMainForm::suiButton4Click);
    controls_.cancel_button.on_click = Handler(&TMainForm::CancelBtClick);
    controls_.browse_button.on_click = Handler(&TMainForm::suiImageButton1Click);
    controls_.licence_link.on_click = Handler(&TMainForm::suiURLLabel1Click);
    controls_.kill_main_button.on_click = Handler(&TMainForm::Button1Click);
    controls_.kill_updater_button.on_click = Handler(&TMainForm::Button2Click);
    controls_.tutorial_button.on_click = Handler(&TMainForm::BPingClick);
    // Enter agrees on the licence page, else goes on (Next, then Finish); Esc is Cancel.
    form_->SetKeyButtons({controls_.agree_button.name(), controls_.next_button.name(), controls_.cancel_button.name()},
                         {controls_.cancel_button.name()});
    form_->on_close_query = [this](bool& can_close) { FormCloseQuery(can_close); };
    // The artwork travels in the program's resources; without it the
    // pictures stay empty. A maker's may come at twice the size as well.
    const auto show = [this](ui::Widget& picture, const char* resource, const char* resource_2x) {
        auto art = platform_.resources.RcData(resource);
        if (!art) return;
        auto art_2x = platform_.resources.RcData(resource_2x);
        picture.SetPicture(std::move(*art), art_2x ? std::move(*art_2x) : std::vector<std::uint8_t>());
    };
    show(controls_.licence_art, kLicenceArtResource, kLicenceArt2xResource);
    show(controls_.finish_art, kFinishArtResource, kFinishArt2xResource);
}

std::function<void()> TMainForm::Handler(void (TMainForm::*handler)()) {
    return [this, handler] { (this->*handler)(); };
}

void TMainForm::RefusePackage(const std::string& message) {
    refusal_ = message;
    exit_code_ = kExitBadPackage;
    platform_.dialogs.ShowMessage(message, lines_.caption, kMbOk | kMbIconWarning);
}

// The profile is checked whole before any of it is used: a damaged one
// refuses the package with the built-in maker's lines.
Outcome<void> TMainForm::LoadMakerProfile() {
    auto blob = platform_.resources.RcData(kMakerResource);
    if (!blob) return {};
    auto profile = ReadMakerProfile(blob->data(), blob->size());
    if (!profile) return profile.fault();
    if (std::string problem = MakerProfileProblem(*profile, *config); !problem.empty()) return Fault{problem};
    std::string licence;
    if (profile->licence_inline) {
        auto text = platform_.resources.RcData(kLicenceResource);
        if (!text) return Fault{"PROTOCOL: the licence to show is not in the program"};
        licence.assign(text->begin(), text->end());
    }
    maker_ = std::move(*profile);
    lines_ = MakerLinesOf(maker_);

    controls_.credit_label.SetCaption(lines_.credit);
    controls_.site_label.SetCaption(lines_.site_text);
    controls_.tutorial_box.SetCaption(lines_.tutorial_text);
    if (maker_.no_tutorial) {
        controls_.tutorial_box.SetChecked(false);
        controls_.tutorial_box.Hide();
    }
    if (maker_.licence_inline) ShowInlineLicence(licence);
    return {};
}

// The licence in a read-only box where the picture and the link were, the
// agree prompt below it at the page's foot; the edit control breaks lines
// only at "\r\n".
void TMainForm::ShowInlineLicence(const std::string& licence) {
    std::string text;
    for (std::size_t i = 0; i < licence.size(); ++i) {
        if (licence[i] == '\n' && (i == 0 || licence[i - 1] != '\r')) text += '\r';
        text += licence[i];
    }
    controls_.licence_box.SetCaption(text);
    controls_.licence_box.Show();
    controls_.licence_art.Hide();
    controls_.licence_prompt.Hide();
    controls_.licence_link.Hide();
    const ui::Rect& box = controls_.licence_box.bounds();
    controls_.agree_prompt.SetTop(box.top + box.height + kBelowLicenceBox);
}

// The record comes straight from the resource's bytes: no file beside the
// program is written, so a read-only place works and no file of the user's
// is touched.
Outcome<void> TMainForm::LoadConfig() {
    auto blob = platform_.resources.RcData(kConfigResource);
    if (!blob) return Fault{"SETUPINI: the program carries no configuration resource"};
    // The file rows past the record's 256, when the product has more.
    if (auto table = platform_.resources.RcData(kExtraFilesResource)) {
        auto rows = UnpackExtraFiles(table->data(), table->size(), kExtraFilesResource);
        if (!rows) return rows.fault();
        extra_files = std::move(*rows);
    }
    auto record = UnpackSoundConfig(blob->data(), blob->size(), kConfigResource, kProblemsShown, extra_files);
    if (!record) return record.fault();
    config = std::move(*record);
    return {};
}

void TMainForm::ReadPreviousInstallation() {
    RegistryAccessor reg(platform_.registry, kGenericRead | kKeySetValue, KeysRoot(scope_));
    if (!reg.OpenKey(ProductKey, true)) return;
    // A value missing or of another type ends the reading there, silently.
    const auto setup = reg.ReadBool(installed::kSetupValue);
    if (!setup) return;
    AlreadyInstalled = *setup;
    if (!reg.ReadString(installed::kVersionValue)) return;
    if (auto folder = reg.ReadString(installed::kFolderValue)) PreviousFolder = std::move(*folder);
}

Outcome<void> TMainForm::LoadPayload() {
    // SETUPPACK, or in a package built with the strong codec SETUPPACKLZMA.
    // The SETUPPACKXZ of earlier builders never comes: a package carries the
    // stub of the builder that made it.
    for (const PayloadCodec codec : {PayloadCodec::kZlib, PayloadCodec::kLzma}) {
        auto found = PayloadOf(codec);
        if (!found) return found.fault();
        payload = std::move(*found);
        if (payload) break;
    }
    if (!payload) return Fault{std::string(kPayloadResource) + ": the program carries no payload resource"};
    return Problems(ValidateConfig(*config, extra_files, payload->size()));
}

// The payload packed with the codec; nothing when the program carries none.
Outcome<std::unique_ptr<PayloadStream>> TMainForm::PayloadOf(PayloadCodec codec) {
    const char* name = PayloadResourceOf(codec);
    auto read = PayloadFromFile(codec);
    if (!read || *read) return read;
    auto in_place = platform_.resources.RcDataInPlace(name);
    if (!in_place) return std::unique_ptr<PayloadStream>();
    return Within(name, PayloadStream::Check(std::move(in_place), nullptr, codec, CodeToStartFrom(codec)));
}

// The payload read from the program's file, which keeps the installer's memory
// small: only when the build gave its digest and the file's bytes have it, so
// a file replaced since the program started is never installed from. Nothing
// otherwise, and the payload is read in the image, as it always can be.
Outcome<std::unique_ptr<PayloadStream>> TMainForm::PayloadFromFile(PayloadCodec codec) {
    const auto digest = platform_.resources.RcData(kPayloadDigestResource);
    Sha256Digest expected;
    if (!digest || digest->size() != expected.size()) return std::unique_ptr<PayloadStream>();
    std::copy(digest->begin(), digest->end(), expected.begin());
    auto file = platform_.resources.RcDataFromFile(PayloadResourceOf(codec));
    if (!file) return std::unique_ptr<PayloadStream>();
    // An LZMA package's build recorded what its payload unpacks to: with
    // the digest matching, the check need not unpack it (the run will).
    std::optional<PayloadTotals> totals;
    if (codec == PayloadCodec::kLzma)
        if (const auto bytes = platform_.resources.RcData(kPayloadTotalsResource))
            totals = ReadPayloadTotals(bytes->data(), bytes->size());
    auto read = PayloadStream::Check(std::move(file), &expected, codec, CodeToStartFrom(codec), OpenBlob,
                                     totals ? &*totals : nullptr);
    if (read ? (*read)->DigestMatches() : read.fault().out_of_memory) return read;
    // Bytes from the file that do not even unpack: the image says what is wrong.
    return std::unique_ptr<PayloadStream>();
}

// What an LZMA payload may start from: this program's own code (none when its
// file cannot give it, which such a payload then names as the problem).
std::vector<std::uint8_t> TMainForm::CodeToStartFrom(PayloadCodec codec) {
    if (codec != PayloadCodec::kLzma) return {};
    return platform_.resources.ProgramCode().value_or(std::vector<std::uint8_t>{});
}

// The drive's folder, or the maker's choice of the Program Files folder as
// this program sees it (the user's own programs folder for a per-user
// install), when that is known and the whole path fits the record.
std::string TMainForm::ProposedFolder() {
    const std::string name = config->DefaultFolderName.text();
    std::string root;
    if (scope_ == InstallScope::kUser) root = platform_.shell.UserProgramsFolder();
    else if (maker_.folder_root == FolderRoot::kProgramFiles) root = platform_.shell.ProgramFilesFolder();
    if (!root.empty() && root.size() + 1 + name.size() <= config->InstallFolder.capacity) return root + "\\" + name;
    return proposed_drive_ + name;
}

// The folder proposed and the two questions asked; false when the user
// declined, which ends the program.
bool TMainForm::ProposeInstall() {
    form_->SetApplicationTitle(config->ProductName.text() + texts::kTitleSuffix);
    CompanyKey = "\\" + installed::CompanyKey(*config);
    ProductKey = "\\" + installed::ProductKey(*config);
    ReadPreviousInstallation();

    if (PreviousFolder.size() > 3 && DirectoryExists(platform_.files, PreviousFolder))
        config->SetInstallFolder(PreviousFolder);
    else config->SetInstallFolder(ProposedFolder());

    if (AlreadyInstalled && platform_.dialogs.Ask(kAskInstallOver, lines_.installed_question, lines_.caption,
                                                  kMbYesNo | kMbIconQuestion) == kIdNo) {
        form_->Terminate();
        return false;
    }
    if (!payload->MatchesChecksum(*config) &&
        platform_.dialogs.Ask(kAskDespiteChecksum, lines_.checksum_question, lines_.caption,
                              kMbYesNo | kMbIconQuestion) == kIdNo) {
        exit_code_ = kExitBadPackage;
        form_->Terminate();
        return false;
    }
    return true;
}

void TMainForm::FormCreate() {
    // "D: " resolves to drive D:'s current folder: true when D: is present.
    proposed_drive_ = DirectoryExists(platform_.files, "D: ") ? "D:\\" : "C:\\";
    scope_ = ProgramScope(platform_.resources);
    // A record refused before the profile is checked against it is still
    // refused under the maker's caption.
    lines_.caption = PackageMakerLines(platform_.resources).caption;

    // The pack is checked before anything is written: a damaged package
    // leaves no key behind. Its questions still come in their order.
    Outcome<void> loaded = LoadConfig();
    if (loaded) loaded = LoadMakerProfile();
    if (loaded) loaded = LoadPayload();
    if (!loaded) {
        // A pack too large for this machine's memory is said as such.
        const Fault& fault = loaded.fault();
        RefusePackage(fault.out_of_memory ? texts::kOutOfMemory : texts::kBadPackage + fault.text);
    } else if (!ProposeInstall()) {
        return;
    }

    ShowPage(WizardPage::kWelcome);
    if (attach_shadow) attach_shadow(*form_);
    const ui::Rect& r = form_->bounds();
    form_->SetRegion({1, 1, r.width - 1, r.height - 1, 8, 8});
}

void TMainForm::FormDestroy() { payload.reset(); }

}  // namespace zsetup
