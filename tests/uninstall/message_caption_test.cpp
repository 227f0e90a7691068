// Every message box of both programs, each run without a maker profile and
// with one that names a caption: the built-in " ZANTO" or the maker's, and
// never the built-in one once a maker names its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commandline/exit_codes.h"
#include "installer/setup_program.h"
#include "installer/wizard_texts.h"
#include "package/maker_profile.h"
#include "package/setup_map.h"
#include "platform/registry_accessor.h"
#include "tests/installer/wizard_fixture.h"
#include "tests/support/case_names.h"
#include "uninstall/uninstall_texts.h"
#include "uninstall/uninstaller_program.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

// The caption every box must carry when no profile is present; it is compared exactly, so the
// leading space is part of what is expected.
const std::string kBuiltInCaption = " ZANTO";
const std::string kMakersCaption = " 演示工作室";
const std::string kFolder = "C:\\演示软件";

// Builds a serialized profile whose only set field is the caption. Setup gets it inside its
// package and the uninstaller gets it as a copy in its folder, so both programs are checked
// against the same caption.
Bytes CaptionProfile() {
    MakerProfile p;
    p.caption = kMakersCaption;
    return WriteMakerProfile(p);
}

// A machine with the installer's package, or an install folder for the
// uninstaller, each carrying the profile when the run asks for one.
struct Machine {
    explicit Machine(bool profiled) : profiled(profiled) { AddShellFolders(p); }

    // Carry runs before Install so the profile is inside the package that gets installed. A
    // record_bytes below SetupConfig::kSize writes a short record; the damaged-record case passes
    // 100. FormCreate can already show boxes, so a case must queue its answers before calling
    // this.
    TMainForm& StartSetup(Package package = Package(), std::size_t record_bytes = SetupConfig::kSize) {
        Carry(package);
        package.Install(p, record_bytes);
        wizard = std::make_unique<TMainForm>(p.seam);
        wizard->FormCreate();
        return *wizard;
    }
    // ASSERT_EQ in a void helper returns only from this helper, so the calling case goes on even
    // if the wizard never reached the folder page.
    void ToFolderPage() {
        StartSetup();
        Press("suiButton2");
        Press("suiButton4");
        ASSERT_EQ(wizard->page(), WizardPage::kFolder);
    }
    void Press(const std::string& button) { wizard->Control(button).Click(); }
    // The form callback does nothing, so any box here comes from command-line handling rather than
    // from the wizard.
    int RunSetupWith(const std::string& line) {
        Package package;
        Carry(package);
        package.Install(p);
        return RunSetup(line, p.seam, [](TMainForm&) {});
    }
    // Writes Setup=true under the product key in HKLM, so a later StartSetup meets an earlier
    // install.
    void MarkInstalled() {
        RegistryAccessor reg(p.registry, kKeySetValue, RegRoot::LocalMachine);
        reg.OpenKey(kProductKey, true);
        testing::Succeeds(reg.WriteBool("Setup", true));
    }
    // uninstall.exe in the product's folder, which holds these copies.
    int RunUninstallerWith(const std::string& line, const std::optional<Bytes>& record) {
        // The directory exists in every run. The profile copy is written only on profiled runs,
        // and the record only when one is given; std::nullopt leaves the uninstaller with no
        // record.
        p.files.MakeDirectory(kFolder);
        if (profiled) p.files.WriteWholeFile(kFolder + installed::kMakerCopy, CaptionProfile());
        if (record) p.files.WriteWholeFile(kFolder + installed::kRecordCopy, *record);
        // Makes the uninstaller run from kFolder, so it looks for its copies there.
        p.processes.SetCurrentProgram(kFolder + installed::kUninstaller);
        return RunUninstaller(line, p.seam, [](TUninstallForm& u) { u.Start(); });
    }

    bool profiled;
    MemoryPlatform p;
    std::unique_ptr<TMainForm> wizard;

private:
    void Carry(Package& package) const {
        if (profiled) package.maker = CaptionProfile();
    }
};

// says only has to appear somewhere in one box's text. run must queue its dialog answers before
// the step that shows the box.
struct CaptionCase {
    const char* label;
    std::string says;  // a part of the box the case is about
    std::function<void(Machine&)> run;
};
// Makes gtest print a failing case by its label.
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.label; }

// The folder page's Next on this folder, the refusal answered.
std::function<void(Machine&)> FolderRefused(const std::string& folder) {
    // folder is captured by value because the lambda outlives this call.
    return [folder](Machine& m) {
        m.ToFolderPage();
        m.wizard->Control("FolderEd").SetCaption(folder);
        // The answer is queued before Next because the refusal box appears during the click.
        m.p.dialogs.Answer(kIdOk);
        m.Press("suiButton2");
        EXPECT_EQ(m.wizard->page(), WizardPage::kFolder);
    };
}

// Twelve bytes of text that cannot be read as a setup record.
const Bytes kDamagedRecord = {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd'};

const CaptionCase kCases[] = {
    {"setup install over an earlier install", "已经安装",
     [](Machine& m) {
         // The earlier install must be recorded before StartSetup, since the check happens while
         // the form is created; the box is answered No.
         m.MarkInstalled();
         m.p.dialogs.Answer(kIdNo);
         m.StartSetup();
     }},
    {"setup payload failing its sum", "校核不完整",
     [](Machine& m) {
         // The record's checksum is moved one away from the packed sum, so the check fails when
         // setup starts.
         Package package;
         package.record.PackChecksum += 1;
         m.p.dialogs.Answer(kIdNo);
         m.StartSetup(package);
     }},
    {"setup damaged record at start and on Next", texts::kBadPackage,
     [](Machine& m) {
         // Two OK answers, one for each box: the truncated record triggers one at start and one on
         // Next.
         m.p.dialogs.Answer(kIdOk);
         m.p.dialogs.Answer(kIdOk);
         m.StartSetup(Package(), 100);
         m.Press("suiButton2");
     }},
    {"folder empty", texts::kFolderEmpty, FolderRefused("")},
    {"folder not a full path", texts::kFolderNotFull, FolderRefused("演示软件")},
    {"folder a drive root", texts::kFolderIsRoot, FolderRefused("C:\\")},
    {"folder too long", texts::kFolderTooLong, FolderRefused("C:\\" + std::string(130, 'a'))},
    {"folder not created", texts::kFolderNotCreated, FolderRefused("Q:\\演示软件")},
    {"setup cancel question", "要退出安装",
     [](Machine& m) {
         m.StartSetup();
         m.p.dialogs.Answer(kIdNo);
         m.Press("suiButton3");
     }},
    {"setup file it cannot write", texts::kFileFailed,
     [](Machine& m) {
         // A locked file already at the target makes the copy fail. The box is answered OK, and
         // the wizard still reaches the finished page.
         m.p.files.MakeDirectory(kFolder);
         m.p.files.AddFile(kFolder + "\\hello.txt", {'o', 'l', 'd'});
         m.p.files.SetLocked(kFolder + "\\hello.txt", true);
         m.ToFolderPage();
         m.Press("suiButton2");
         m.p.dialogs.Answer(kIdOk);
         m.Press("suiButton2");
         EXPECT_EQ(m.wizard->page(), WizardPage::kFinished);
     }},
    {"setup help", "4\t未知的命令行选项",
     [](Machine& m) {
         m.p.dialogs.Answer(kIdOk);
         EXPECT_EQ(m.RunSetupWith("setup.exe /?"), kExitDone);
     }},
    {"setup unknown option", "未知的命令行选项：/Q",
     [](Machine& m) {
         m.p.dialogs.Answer(kIdOk);
         EXPECT_EQ(m.RunSetupWith("setup.exe /Q"), kExitUnknownOption);
     }},
    {"setup log it cannot write", texts::kLogNotWritten,
     [](Machine& m) {
         m.p.dialogs.Answer(kIdOk);
         m.RunSetupWith("setup.exe /LOG=Q:\\nowhere\\log.txt");
     }},
    {"uninstall not installed", uninstall_texts::kNotInstalled,
     [](Machine& m) {
         m.p.dialogs.Answer(kIdOk);
         EXPECT_EQ(m.RunUninstallerWith("uninstall.exe", std::nullopt), kUninstallNoRecord);
     }},
    {"uninstall damaged record", uninstall_texts::kBadRecord,
     [](Machine& m) {
         m.p.dialogs.Answer(kIdOk);
         EXPECT_EQ(m.RunUninstallerWith("uninstall.exe", kDamagedRecord), kUninstallNoRecord);
     }},
    {"uninstall help", "2\t没有找到安装记录或记录已损坏",
     [](Machine& m) {
         m.p.dialogs.Answer(kIdOk);
         EXPECT_EQ(m.RunUninstallerWith("uninstall.exe /?", std::nullopt), kExitDone);
     }},
    {"uninstall unknown option", "未知的命令行选项：/Q",
     [](Machine& m) {
         m.p.dialogs.Answer(kIdOk);
         EXPECT_EQ(m.RunUninstallerWith("uninstall.exe /Q", std::nullopt), kExitUnknownOption);
     }},
};

class MessageCaption : public ::testing::TestWithParam<CaptionCase> {};

// Each case runs twice on a fresh machine. Every box must carry the expected caption, and at least
// one box must contain says. The profile may change only the caption, so the profiled run must
// show as many boxes as the run without it.
TEST_P(MessageCaption, IsTheMakersWhenItNamesOneElseTheBuiltIn) {
    const CaptionCase& c = GetParam();
    std::size_t boxes_without = 0;
    // false comes first, so boxes_without is set before the profiled run compares against it.
    for (const bool profiled : {false, true}) {
        SCOPED_TRACE(profiled ? "with the maker's caption" : "without a profile");
        Machine m(profiled);
        c.run(m);
        const std::vector<ShownMessage>& shown = m.p.dialogs.Shown();
        // Stops this test at once if nothing was shown, because an empty list would pass the loop
        // below vacuously.
        ASSERT_FALSE(shown.empty());
        bool said = false;
        for (const ShownMessage& box : shown) {
            EXPECT_EQ(box.caption, profiled ? kMakersCaption : kBuiltInCaption) << box.text;
            said = said || box.text.find(c.says) != std::string::npos;
        }
        EXPECT_TRUE(said) << "no box says \"" << c.says << "\"";
        if (!profiled) boxes_without = shown.size();
        else EXPECT_EQ(shown.size(), boxes_without);
    }
}

// LabelName derives each test's name from its case label.
INSTANTIATE_TEST_SUITE_P(EveryBox, MessageCaption, ::testing::ValuesIn(kCases), LabelName());

}  // namespace
}  // namespace zsetup
