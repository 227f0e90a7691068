// The installer from its command line to its exit code, on the memory
// platform: the silent install, the folder preset, the log, help and
// unknown options, and how the wizard ends for a person.
#include "installer/setup_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "installer/wizard_texts.h"
#include "package/maker_profile.h"
#include "platform/registry_accessor.h"
#include "tests/installer/wizard_fixture.h"
#include "tests/support/case_names.h"
#include "text/encoding.h"
#include "commandline/exit_codes.h"
#include "commandline/run_log.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

// The folder a silent run installs into when no /D= is given, as the tests below expect; it is the
// fixture package's DefaultFolderName directly under C:\.
const std::string kProposed = "C:\\演示软件";
// Both parts hold blanks and go unquoted after /D=, and the tests expect the whole folder, blanks
// included, to be taken from the line.
const std::string kChosen = "C:\\演示 目录\\演示 软件";
// The uninstall entry under LocalMachine; a refused run is checked by its DisplayName reading "(no
// key)".
const std::string kUninstallKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\演示软件";

// A package on a fresh machine, and setup.exe started on it.
struct Machine {
    // The user's shell folders go in first, so the start-menu link has a Programs folder to land
    // in; then the package's resources are added to the same platform.
    explicit Machine(const Package& package = Package()) {
        AddShellFolders(p);
        package.Install(p);
    }
    // The window's part: what a person does in the wizard, after start-up.
    int Run(const std::string& line, const std::function<void(TMainForm&)>& person = nullptr) {
        // RunSetup gets the whole command line and returns the exit code; the lambda runs only if
        // the program opens its window, so windows_shown stays 0 for runs that end without one.
        // FormCreate runs before the person's clicks, as it does in the Wizard fixture.
        return RunSetup(line, p.seam, [&](TMainForm& wizard) {
            windows_shown++;
            wizard.FormCreate();
            if (person) person(wizard);
        });
    }
    // The key is opened without creating it (false), so a key that was never written reads "(no
    // key)", which no real value equals.
    std::string Value(const std::string& key, const std::string& name) {
        RegistryAccessor reg(p.registry, kKeyQueryValue, RegRoot::LocalMachine);
        // A missing key is reported as a marker string rather than a failure, so tests can compare
        // it with EXPECT_EQ.
        if (!reg.OpenKey(key, false)) return "(no key)";
        return testing::Value(reg.ReadString(name));
    }
    // Attributes has a value for files and folders alike, so this tests presence of either.
    bool Exists(const std::string& path) { return p.files.Attributes(path).has_value(); }
    // A missing or unreadable file gives "(none)", which differs from every content a test
    // expects.
    std::string Text(const std::string& path) {
        const auto bytes = p.files.ReadWholeFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
    }
    // Sets Setup=true under the product key as an earlier install leaves it, creating the key, so
    // the next run takes the already-installed path.
    void MarkInstalled() {
        RegistryAccessor reg(p.registry, kKeySetValue, RegRoot::LocalMachine);
        reg.OpenKey(kProductKey, true);
        testing::Succeeds(reg.WriteBool("Setup", true));
    }

    // Each Machine owns its own memory platform, so no state carries over from one test or one
    // loop case to the next.
    MemoryPlatform p;
    int windows_shown = 0;
};

// Besides the file, the run must write the uninstaller Z_nt.cx, record the folder under the
// product key and place the uninstall link in the Programs folder that AddShellFolders registered.
TEST(SilentInstall, InstallsIntoTheFolderGivenWithNoWindowAndNoFinish) {
    Machine m;
    EXPECT_EQ(m.Run("setup.exe /S /D=" + kChosen), kExitDone);
    EXPECT_EQ(m.windows_shown, 0);
    EXPECT_TRUE(m.p.dialogs.Shown().empty());
    EXPECT_EQ(m.Text(kChosen + "\\hello.txt"), "hello");
    EXPECT_TRUE(m.Exists(kChosen + "\\Z_nt.cx"));
    EXPECT_EQ(m.Value(kProductKey, "Folder"), kChosen);
    EXPECT_TRUE(m.Exists("C:\\Users\\me\\Programs\\演示软件\\卸载演示软件.lnk"));
    // No tutorial, no folder opened.
    EXPECT_TRUE(m.p.shell.ExecuteRequests().empty());
}

// A lowercase /s is accepted too; the already-installed question that MarkInstalled provokes gets
// no box under /S.
TEST(SilentInstall, TakesTheProposalWithoutAFolderAndGoesOverAnEarlierInstall) {
    Machine m;
    m.MarkInstalled();
    EXPECT_EQ(m.Run("setup.exe /s"), kExitDone);
    EXPECT_TRUE(m.p.dialogs.Shown().empty());
    EXPECT_EQ(m.Text(kProposed + "\\hello.txt"), "hello");
    // And once more over what it wrote.
    EXPECT_EQ(m.Run("setup.exe /S"), kExitDone);
}

// damage edits the Package before Install; pack_cut_short instead trims the installed SETUPPACK
// resource, which damage cannot reach.
struct PackageCase {
    const char* label;
    std::function<void(Package&)> damage;
    bool pack_cut_short;
};

TEST(SilentInstall, RefusesABadPackageWritingNoFile) {
    // Checksum off by one; a first row claiming 1000 bytes of a 5-byte payload; a packed pack
    // missing its last 4 bytes.
    const PackageCase cases[] = {
        {"checksum mismatch", [](Package& p) { p.record.PackChecksum += 1; }, false},
        {"file slice past the pack", [](Package& p) { p.record.Files[0].Size = 1000; }, false},
        {"pack cut short", [](Package&) {}, true},
    };
    for (const PackageCase& c : cases) {
        SCOPED_TRACE(c.label);
        Package package;
        c.damage(package);
        // A fresh Machine per case, so a file written in one case cannot hide a failure in the
        // next.
        Machine m(package);
        if (c.pack_cut_short) {
            // The installed blob is copied, shortened by 4 bytes and added again under the same
            // name.
            auto blob = *m.p.resources.RcData("SETUPPACK");
            blob.resize(blob.size() - 4);
            m.p.resources.Add("SETUPPACK", blob);
        }
        EXPECT_EQ(m.Run("setup.exe /S /LOG=C:\\log.txt"), kExitBadPackage);
        EXPECT_TRUE(m.p.dialogs.Shown().empty());
        // The folder itself must not exist: the package is refused before any folder is created.
        EXPECT_FALSE(m.Exists(kProposed));
        EXPECT_EQ(m.Value(kUninstallKey, "DisplayName"), "(no key)");
        // The log says why.
        EXPECT_NE(m.Text("C:\\log.txt").find("message: "), std::string::npos);
    }
}

struct FolderCase {
    const char* label;
    std::string folder;
    std::string message;
};

// gtest prints a parameter through PrintTo, so a failure names the case by its label.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.label; }

class SilentFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SilentFolder, IsRefusedWithTheCheckOfTheFolderPage) {
    Machine m;
    EXPECT_EQ(m.Run("setup.exe /S /LOG=C:\\log.txt /D=" + GetParam().folder), kExitBadFolder);
    EXPECT_TRUE(m.p.dialogs.Shown().empty());
    EXPECT_EQ(m.Value(kUninstallKey, "DisplayName"), "(no key)");
    RunLog expected;
    expected.Message(GetParam().message);
    // The expected line is built through RunLog, so it has the program's own log format and UTF-8
    // encoding; the whole log is printed on failure.
    EXPECT_NE(m.Text("C:\\log.txt").find(expected.Utf8()), std::string::npos) << m.Text("C:\\log.txt");
}

// clang-format off
const FolderCase kFolderCases[] = {
    {"relative", "演示软件", std::string(texts::kFolderNotFull) + BuiltInMakerLines().folder_example},
    {"drive root", "C:\\", texts::kFolderIsRoot},
    {"relative to a drive's current folder", "C:foo", std::string(texts::kFolderNotFull) + BuiltInMakerLines().folder_example},
    {"a name ending in dots", "C:\\trail...", texts::kFolderNameTrimmed},
    {"blanks only", "   ", texts::kFolderEmpty},
    {"missing drive", "Q:\\演示软件", texts::kFolderNotCreated},
    {"longer than the record holds", "C:\\" + std::string(130, 'a'), texts::kFolderTooLong},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, SilentFolder, ::testing::ValuesIn(kFolderCases), testing::LabelName());

// An existing hello.txt is locked; the run must carry on past it and report kExitIncomplete at the
// end, with no box.
TEST(SilentInstall, AFileThatCannotBeWrittenFailsAtTheEndWithoutABox) {
    Package package;
    package.AddFile("\\second.txt", "2");
    Machine m(package);
    m.p.files.MakeDirectory(kProposed);
    m.p.files.AddFile(kProposed + "\\hello.txt", {'o', 'l', 'd'});
    m.p.files.SetLocked(kProposed + "\\hello.txt", true);
    EXPECT_EQ(m.Run("setup.exe /S"), kExitIncomplete);
    EXPECT_TRUE(m.p.dialogs.Shown().empty());
    // The run went on to the end.
    EXPECT_EQ(m.Text(kProposed + "\\second.txt"), "2");
    // The product key is still written after the failed file, which shows the run did not stop at
    // the failure.
    EXPECT_EQ(m.Value(kProductKey, "Folder"), kProposed);
}

// A folder of an earlier tree swapped for a link (a junction, a symbolic
// link) leads anywhere: the run writes nothing through it, lists the files it
// could not write there and names the link in the log.
TEST(SilentInstall, WritesNothingThroughALinkInAnExistingFolder) {
    Package package;
    package.AddFile("\\bin\\tool.dll", "new");
    package.AddFile("\\bin\\data\\a.dat", "new");
    Machine m(package);
    m.p.files.MakeDirectory(kProposed);
    m.p.files.MakeDirectory("C:\\Windows");
    m.p.files.AddFile("C:\\Windows\\tool.dll", {'o', 'l', 'd'});
    // kProposed\bin becomes a link to C:\Windows, where an older tool.dll already sits; the
    // package writes both into bin and into bin\data below it.
    m.p.files.AddLink(kProposed + "\\bin", "C:\\Windows");
    EXPECT_EQ(m.Run("setup.exe /S /LOG=C:\\log.txt"), kExitIncomplete);
    EXPECT_EQ(m.Text("C:\\Windows\\tool.dll"), "old");
    // The data folder would appear here if the run had followed the link.
    EXPECT_FALSE(m.Exists("C:\\Windows\\data"));
    EXPECT_EQ(m.Text(kProposed + "\\hello.txt"), "hello");
    // The expected text is GBK in this source and is converted, because the log is UTF-8.
    EXPECT_NE(m.Text("C:\\log.txt").find(GbkToUtf8("link not followed: " + kProposed + "\\bin")), std::string::npos)
        << m.Text("C:\\log.txt");
}

// A maker's profile puts its own words in the start-up questions; /S answers
// them by what they ask: over an earlier install, yes; a payload failing its
// sum, no (exit 2, nothing installed). The log is written either way.
TEST(SilentInstall, AnswersAMakersQuestionsByWhatTheyAsk) {
    MakerProfile profile;
    profile.already_installed = "另一家提示：已经安装过了，覆盖吗？";
    profile.checksum_question = "另一家提示：文件不完整，继续吗？";
    profile.caption = "另一家";
    Package package;
    package.maker = WriteMakerProfile(profile);
    {
        // One Machine for both rounds: the second round finds what the first wrote and meets the
        // already-installed question.
        Machine m(package);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first install" : "over the first");
            EXPECT_EQ(m.Run("setup.exe /S /LOG=C:\\安装日志.txt"), kExitDone);
            EXPECT_TRUE(m.p.dialogs.Shown().empty());
            const std::string log = m.Text("C:\\安装日志.txt");
            EXPECT_NE(log.find("file: " + GbkToUtf8(kProposed + "\\hello.txt")), std::string::npos);
            // The maker's already-installed wording is logged only in the second round, the one
            // that installs over the first.
            EXPECT_EQ(log.find(GbkToUtf8(*profile.already_installed)) != std::string::npos, round == 1);
        }
    }
    {
        // A copy keeps the maker profile and breaks only the checksum, so /S meets the maker's
        // checksum question and answers no.
        Package damaged = package;
        damaged.record.PackChecksum += 1;
        Machine m(damaged);
        EXPECT_EQ(m.Run("setup.exe /S /LOG=C:\\安装日志.txt"), kExitBadPackage);
        EXPECT_TRUE(m.p.dialogs.Shown().empty());
        EXPECT_NE(m.Text("C:\\安装日志.txt").find(GbkToUtf8(*profile.checksum_question)), std::string::npos);
        EXPECT_FALSE(m.Exists(kProposed));
    }
}

TEST(SetupLog, ListsMessagesFilesRegistryValuesAndLinksInUtf8) {
    Machine m;
    m.MarkInstalled();
    ASSERT_EQ(m.Run("setup.exe /LOG=C:\\安装日志.txt /S /D=" + kChosen), kExitDone);
    RunLog expected;
    // MarkInstalled made this an install over an earlier one, so the built-in question is expected
    // among the messages.
    expected.Message(BuiltInMakerLines().installed_question.c_str());
    expected.File(kChosen + "\\hello.txt");
    expected.File(kChosen + "\\Z_nt.cx");
    expected.RegistryValue(RegRoot::LocalMachine, kProductKey, "Folder");
    expected.Link("C:\\Users\\me\\Programs\\演示软件\\卸载演示软件.lnk");
    const std::string log = m.Text("C:\\安装日志.txt");
    for (const std::string& line : expected.lines()) {
        // Each expected line must be followed by CRLF, so a line that is only a prefix of a longer
        // log line does not count.
        EXPECT_NE(log.find(GbkToUtf8(line) + "\r\n"), std::string::npos) << GbkToUtf8(line);
    }
    // The maker's two values, the product's four, the uninstall entry's six and
    // the record copy's digest.
    std::size_t registry_lines = 0;
    // Each search restarts one byte past the last hit, so each "registry: " is counted once.
    for (std::size_t at = log.find("registry: "); at != std::string::npos; at = log.find("registry: ", at + 1))
        ++registry_lines;
    // 2 + 4 + 6 + 1 = 13, the groups named in the comment above.
    EXPECT_EQ(registry_lines, 13u);
}

// Below a drive root the product's folder gets Program Files' own access,
// and the log says so; below Program Files it keeps what it inherits there.
TEST(SilentInstall, TheProductsFolderIsProtectedOutsideProgramFiles) {
    const struct {
        const char* label;
        std::string folder;
        bool keeps_access_lists;
        bool protected_folder;
        const char* log_line;  // nullptr: none
    } cases[] = {
        {"at a drive root", "C:\\演示软件", true, true, "access as Program Files: C:\\演示软件"},
        {"deeper, a new folder", "C:\\Apps\\演示", true, true, "access as Program Files: C:\\Apps\\演示"},
        {"below Program Files", "C:\\Program Files\\演示软件", true, false, nullptr},
        {"on a drive without access lists", "C:\\演示软件", false, false, "access left as it was: C:\\演示软件"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        Machine m;
        m.p.shell.SetProgramFiles("C:\\Program Files", "C:\\Program Files");
        m.p.files.MakeDirectory("C:\\Program Files");
        // The platform's flag is the opposite of keeps_access_lists, hence the negation.
        m.p.files.SetKeepsNoAccessLists(!k.keeps_access_lists);
        ASSERT_EQ(m.Run("setup.exe /S /LOG=C:\\log.txt /D=" + k.folder), kExitDone);
        EXPECT_EQ(m.p.files.IsProtected(k.folder), k.protected_folder);
        EXPECT_FALSE(m.p.files.IsProtected("C:\\Program Files"));
        const std::string log = m.Text("C:\\log.txt");
        // The first "access " must start the expected line, or be absent when log_line is null; a
        // second access line earlier in the log would move the first hit and fail the check.
        EXPECT_EQ(log.find("access "), k.log_line ? log.find(GbkToUtf8(k.log_line) + "\r\n") : std::string::npos)
            << log;
    }
}

TEST(SetupLog, ThatCannotBeWrittenFailsAnInstallThatWorked) {
    Machine m;
    // Drive Q: does not exist, so the log cannot be written; the install itself works, yet the
    // code is kExitIncomplete.
    EXPECT_EQ(m.Run("setup.exe /S /LOG=Q:\\nowhere\\log.txt"), kExitIncomplete);
    EXPECT_TRUE(m.p.dialogs.Shown().empty());
}

struct LineCase {
    const char* label;
    std::string line;
    int code;
    // An empty box means the run must end with no box at all.
    std::string box;  // a part of the one box shown; empty: none
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class EndingLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EndingLine, IsAnsweredBeforeAnythingIsInstalled) {
    Machine m;
    // An OK is queued in advance so the one box has an answer waiting.
    if (!GetParam().box.empty()) m.p.dialogs.Answer(kIdOk);
    EXPECT_EQ(m.Run(GetParam().line), GetParam().code);
    EXPECT_EQ(m.windows_shown, 0);
    if (GetParam().box.empty()) {
        EXPECT_TRUE(m.p.dialogs.Shown().empty());
    } else {
        ASSERT_EQ(m.p.dialogs.Shown().size(), 1u);
        EXPECT_NE(m.p.dialogs.Shown()[0].text.find(GetParam().box), std::string::npos);
        EXPECT_EQ(m.p.dialogs.Shown()[0].caption, " ZANTO");
    }
    // No Setup value and no folder: the line is answered before any install step.
    EXPECT_EQ(m.Value(kProductKey, "Setup"), "(no key)");
    EXPECT_FALSE(m.Exists(kProposed));
}

// clang-format off
const LineCase kLineCases[] = {
    {"unknown option named in a box", "setup.exe /Q", kExitUnknownOption, "未知的命令行选项：/Q"},
    {"unknown option under /S", "setup.exe /S /VERYSILENT", kExitUnknownOption, ""},
    {"/S after the unknown option", "setup.exe /X /S", kExitUnknownOption, ""},
    {"help lists options and codes", "setup.exe /?", kExitDone, "4\t未知的命令行选项"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, EndingLine, ::testing::ValuesIn(kLineCases), testing::LabelName());

TEST(Wizard, WithoutArgumentsEndsWithOneAfterCancelAndZeroAfterFinish) {
    {
        Machine m;
        m.p.dialogs.Answer(kIdYes);
        // The third button is cancel here; the Yes queued above answers its confirmation, and the
        // code is kExitIncomplete with one window shown.
        EXPECT_EQ(m.Run("setup.exe", [](TMainForm& w) { w.Control("suiButton3").Click(); }), kExitIncomplete);
        EXPECT_EQ(m.windows_shown, 1);
    }
    {
        Machine m;
        // A quoted program path with no options opens the wizard: Next, agree to the licence, Next
        // twice, then the third button closes the finished wizard with kExitDone.
        const int code = m.Run("\"C:\\下载\\setup.exe\"", [](TMainForm& w) {
            for (const char* button : {"suiButton2", "suiButton4", "suiButton2", "suiButton2", "suiButton3"})
                w.Control(button).Click();
        });
        EXPECT_EQ(code, kExitDone);
        EXPECT_EQ(m.Text(kProposed + "\\hello.txt"), "hello");
    }
}

TEST(Wizard, RefusingThePackageEndsWithTwo) {
    Package package;
    package.record.PackChecksum += 1;
    Machine m(package);
    m.p.dialogs.Answer(kIdNo);
    // The queued No refuses the package after its checksum question; the first box is that
    // built-in question.
    EXPECT_EQ(m.Run("setup.exe"), kExitBadPackage);
    EXPECT_EQ(m.p.dialogs.Shown()[0].text, BuiltInMakerLines().checksum_question.c_str());
}

// Forward to the folder page shows the /D= folder; back (suiButton1) and forward again shows the
// proposal, so the preset applies only on the first visit.
TEST(Wizard, FolderGivenPresetsTheFolderPageOnce) {
    Machine m;
    std::vector<std::string> shown;
    m.Run("setup.exe /D=" + kChosen, [&](TMainForm& w) {
        w.Control("suiButton2").Click();
        w.Control("suiButton4").Click();
        shown.push_back(w.Control("FolderEd").caption());
        w.Control("suiButton1").Click();
        w.Control("suiButton2").Click();
        shown.push_back(w.Control("FolderEd").caption());
    });
    EXPECT_EQ(shown, (std::vector<std::string>{kChosen, kProposed}));
}

}  // namespace
}  // namespace zsetup
