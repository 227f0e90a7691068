// Links written through the real registry, file system and shell, read back
// with IShellLinkW on their own.
#include "services/shortcuts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "text/win32/wide_text.h"
#include "base/win32/unique_handle.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "services/shell_folders.h"
#include "tests/support/backends.h"
#include "tests/support/link_reader.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using testing::RunToken;

// The same key the folder readers use.
const std::string kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const std::string kProductFolder = "C:\\\xb3\xcc\xd0\xf2\\";          // "C:\程序\"
const std::string kTarget = kProductFolder + "\xb2\xfa\xc6\xb7.exe";  // "产品.exe"

// Takes the user's "Programs" value away and puts it back as it was.
class HiddenProgramsValue {
public:
    // Keeps whatever "Programs" value exists, then deletes it with RegDeleteKeyValueW. The key is
    // opened without create and the result is used directly, so the key must already exist.
    explicit HiddenProgramsValue(Registry& registry) : registry_(registry) {
        saved_ = registry_.OpenKey(RegRoot::CurrentUser, kShellFolders, false, kGenericRead)->QueryValue("Programs");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, GbkToWide(kShellFolders).c_str(), L"Programs");
    }
    // Writes the value back with its original type and bytes. When there was no value to begin
    // with, nothing is written.
    ~HiddenProgramsValue() {
        if (saved_)
            registry_.OpenKey(RegRoot::CurrentUser, kShellFolders, false, kKeySetValue)
                ->SetValue("Programs", saved_->type, saved_->data);
    }
    // Not copyable: two copies would each restore the value.
    HiddenProgramsValue(const HiddenProgramsValue&) = delete;
    HiddenProgramsValue& operator=(const HiddenProgramsValue&) = delete;

private:
    Registry& registry_;
    std::optional<RegValue> saved_;
};

class ShortcutsOnWindows : public ::testing::Test {
protected:
    // start_dir is kept so TearDown can restore it. The user's Programs folder must exist on the
    // machine, or every test stops here.
    void SetUp() override {
        start_dir = files.CurrentDir();
        programs = testing::Value(GetProgramsDir(registry));
        ASSERT_TRUE(DirectoryExists(files, programs)) << programs;
    }
    // The group folder stays current after a call; leave it for the next test.
    void TearDown() override { files.SetCurrentDir(start_dir); }

    // Reads the file with the link reader, apart from Win32Shell. The target is compared only when
    // it survives the ANSI code page. Both targets used here sit in the product folder, which is
    // therefore the working directory every link must carry.
    void ExpectLink(const std::string& file, const std::string& target, const std::string& arguments) {
        SCOPED_TRACE(file);
        const auto link = testing::ReadLinkFile(file);
        ASSERT_TRUE(link.has_value());
        if (testing::TargetSurvivesAnsiCodePage(target)) {
            EXPECT_EQ(link->target, target);
        }
        EXPECT_EQ(link->arguments, arguments);
        EXPECT_EQ(link->working_directory, kProductFolder);
        EXPECT_EQ(link->icon_path, target);
        EXPECT_EQ(link->icon_index, 0);
    }

    Win32Registry registry;
    Win32Files files;
    Win32Shell shell;
    Shortcuts shortcuts{registry, files, shell};
    std::string start_dir;
    std::string programs;
};

TEST_F(ShortcutsOnWindows, ADesktopShortcutWithAChineseNameAndTargetReadsBack) {
    const std::string desktop = testing::Value(GetDesktopDir(registry));
    ASSERT_TRUE(DirectoryExists(files, desktop)) << desktop;
    // The name is fixed: lnkinfo looks at this file after the run.
    const std::string name = "\xb2\xfa\xc6\xb7 \xbf\xec\xbd\xdd\xb7\xbd\xca\xbd";  // "产品 快捷方式"
    const std::string arguments = "--from \"\xd7\xc0\xc3\xe6\"";                   // --from "桌面"
    // The returned path is the desktop folder, a backslash, the name and ".lnk".
    EXPECT_EQ(testing::Value(shortcuts.CreateDesktopShortcut(kTarget, name, arguments)),
              desktop + "\\" + name + ".lnk");
    ExpectLink(desktop + "\\" + name + ".lnk", kTarget, arguments);
}

TEST_F(ShortcutsOnWindows, ProgramsShortcutsOfOneGroupShareOneFolder) {
    // RunToken keeps the group name distinct from one run to the next.
    const std::string group = "\xd4\xde\xcd\xd8 " + RunToken();  // "赞拓 <token>"
    const std::string folder = programs + "\\" + group;
    const std::string uninstaller = kProductFolder + "uninstall.exe";
    testing::Value(shortcuts.CreateProgramsShortcut(group, kTarget, "\xb2\xfa\xc6\xb7", "-a"));
    testing::Value(shortcuts.CreateProgramsShortcut(group, uninstaller, "\xd0\xb6\xd4\xd8.lnk", ""));  // "卸载.lnk"
    // After the two calls the group folder is the current directory.
    EXPECT_EQ(files.CurrentDir(), folder);
    ExpectLink(folder + "\\\xb2\xfa\xc6\xb7.lnk", kTarget, "-a");
    // A name ending in ".lnk" gets it once more.
    ExpectLink(folder + "\\\xd0\xb6\xd4\xd8.lnk.lnk", uninstaller, "");
    // No link exists under the name as given, without the added suffix.
    EXPECT_FALSE(files.Attributes(folder + "\\\xd0\xb6\xd4\xd8.lnk").has_value());
}

TEST_F(ShortcutsOnWindows, WithoutAProgramsValueNothingHappens) {
    const std::string group = "zsetup-hidden-" + RunToken();
    {
        // The value is restored when this scope ends, before the checks that follow it.
        HiddenProgramsValue hidden(registry);
        ASSERT_EQ(testing::Value(GetProgramsDir(registry)), "");
        // An empty path, and no fault.
        EXPECT_EQ(testing::Value(shortcuts.CreateProgramsShortcut(group, kTarget, "KPV", "")), "");
    }
    EXPECT_EQ(testing::Value(GetProgramsDir(registry)), programs);
    // Without a Programs folder the current directory is not changed and no group folder is made.
    EXPECT_EQ(files.CurrentDir(), start_dir);
    EXPECT_FALSE(files.Attributes(programs + "\\" + group).has_value());
}

TEST_F(ShortcutsOnWindows, AGroupFolderThatCannotBeEnteredIsAFaultWithTheSystemError) {
    const std::string blocked = "zsetup-file-" + RunToken();
    // CREATE_NEW fails when the name exists, so the run token keeps the name fresh. This file
    // blocks the first case's group folder.
    ASSERT_TRUE(AdoptFileHandle(CreateFileW(GbkToWide(programs + "\\" + blocked).c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    const struct {
        std::string group;
        std::uint32_t code;
    } cases[] = {
        {blocked, ERROR_DIRECTORY},  // a file of that name is in the way
        {"bad|name", ERROR_INVALID_NAME},
    };
    // Each fault gives the full group path and the system code, and no link appears inside the
    // group folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(testing::FaultOf(shortcuts.CreateProgramsShortcut(c.group, kTarget, "KPV", "")),
                  "Cannot open the program group folder '" + programs + "\\" + c.group + "' (system error " +
                      std::to_string(c.code) + ")");
        EXPECT_FALSE(files.Attributes(programs + "\\" + c.group + "\\KPV.lnk").has_value());
    }
}

}  // namespace
}  // namespace zsetup
