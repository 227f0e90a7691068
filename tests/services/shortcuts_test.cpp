/*
 * Tests Shortcuts and CreateShellLink against an in-memory registry, file system and shell. The
 * fixture creates a desktop folder and a Programs folder and records both as the current user's
 * Shell Folders values. Each shortcut call reads its folder from those values, so a test moves or
 * removes a folder by rewriting the value. MemoryShell records each link request and stores each
 * link for Link to return. MemoryFiles records the folders it creates and the current directory,
 * so tests can also prove what was not done.
 */
#include "services/shortcuts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/memory/memory_files.h"
#include "platform/memory/memory_registry.h"
#include "platform/memory/memory_shell.h"
#include "platform/registry_accessor.h"
#include "services/force_dirs.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

const std::string kDesktop = "C:\\Users\\u\\Desktop";
const std::string kPrograms = "C:\\Users\\u\\Programs";
const std::string kTarget = "C:\\Zanto\\kpv.exe";

class ShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ForceDirs(files, kDesktop));
        ASSERT_TRUE(ForceDirs(files, kPrograms));
        SetFolder("Desktop", kDesktop);
        SetFolder("Programs", kPrograms);
    }
    // Appends one zero as the terminator. The type parameter lets a test store the same bytes
    // under a non-string type. The key is opened with create set, so the first call also makes it.
    void SetFolder(const std::string& name, const std::string& folder, std::uint32_t type = kRegSz) {
        std::vector<std::uint8_t> data(folder.begin(), folder.end());
        data.push_back(0);
        registry
            .OpenKey(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     true, kKeySetValue)
            ->SetValue(name, type, data);
    }
    MemoryRegistry registry;
    MemoryFiles files;
    // Declared after files because it is built from it; members start in the order they are
    // declared.
    MemoryShell shell{files};
    // Declared last, so the registry, files and shell it is given already exist.
    Shortcuts shortcuts{registry, files, shell};
};

TEST_F(ShortcutsTest, ALinkPointsAtTheTargetWithItsIconAndFolder) {
    const struct {
        std::string target, name, file, working_directory;
    } cases[] = {
        {kTarget, "KPV", kDesktop + "\\KPV.lnk", "C:\\Zanto\\"},
        {kTarget, "KPV.lnk", kDesktop + "\\KPV.lnk.lnk", "C:\\Zanto\\"},
        // The trail byte 0x5C of "昞" is no separator.
        {"C:\\\x95\x5c.exe", "\xb2\xfa\xc6\xb7", kDesktop + "\\\xb2\xfa\xc6\xb7.lnk", "C:\\"},
        {"kpv.exe", "bare", kDesktop + "\\bare.lnk", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The file is the folder, a backslash, the name and ".lnk", with ".lnk" added even when
        // the name already ends in it. The working directory is the target up to and including its
        // last backslash: "C:\Zanto\kpv.exe" gives "C:\Zanto\", and a bare "kpv.exe" gives "".
        EXPECT_EQ(testing::Value(CreateShellLink(shell, c.target, c.name, kDesktop, "-x \"y\"")), c.file);
        auto link = shell.Link(c.file);
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->target, c.target);
        EXPECT_EQ(link->arguments, "-x \"y\"");
        // The icon comes from the target itself, at index 0.
        EXPECT_EQ(link->icon_path, c.target);
        EXPECT_EQ(link->icon_index, 0);
        EXPECT_EQ(link->working_directory, c.working_directory);
    }
}

TEST_F(ShortcutsTest, DesktopShortcutGoesIntoTheDesktopFolderWhenThereIsOne) {
    EXPECT_EQ(testing::Value(shortcuts.CreateDesktopShortcut(kTarget, "KPV", "")), kDesktop + "\\KPV.lnk");
    EXPECT_TRUE(shell.Link(kDesktop + "\\KPV.lnk").has_value());

    // An empty value and a value naming a folder that does not exist both give an empty path and
    // no link, not a fault.
    for (const std::string& folder : {std::string(), std::string("C:\\Users\\u\\Gone")}) {
        SetFolder("Desktop", folder);
        EXPECT_EQ(testing::Value(shortcuts.CreateDesktopShortcut(kTarget, "Other", "")), "");
    }
    // Only the first call reached the shell.
    EXPECT_EQ(shell.LinkRequests().size(), 1u);
}

TEST_F(ShortcutsTest, ProgramsShortcutsOfOneGroupShareItsFolderAndLeaveItCurrent) {
    const std::string group = "\xd4\xde\xcd\xd8 KPV";  // "赞拓 KPV"
    // The first call enters Programs and creates the group folder there; the second call finds it
    // already present.
    testing::Value(shortcuts.CreateProgramsShortcut(group, kTarget, "KPV", "-a"));
    testing::Value(shortcuts.CreateProgramsShortcut(group, "C:\\Zanto\\uninstall.exe", "Uninstall", ""));
    // Made once, relative to Programs.
    EXPECT_EQ(std::count(files.Created().begin(), files.Created().end(), group), 1);
    // The current directory is left in the group folder after the calls.
    EXPECT_EQ(files.CurrentDir(), kPrograms + "\\" + group);
    auto first = shell.Link(kPrograms + "\\" + group + "\\KPV.lnk");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->arguments, "-a");
    EXPECT_TRUE(shell.Link(kPrograms + "\\" + group + "\\Uninstall.lnk").has_value());
}

TEST_F(ShortcutsTest, WithoutAProgramsFolderNothingHappens) {
    // Counted first, so the loop can show that no folder is added.
    const auto made = files.Created().size();
    for (const std::string& folder : {std::string(), std::string("C:\\Users\\u\\Gone")}) {
        SetFolder("Programs", folder);
        EXPECT_EQ(testing::Value(shortcuts.CreateProgramsShortcut("Group", kTarget, "KPV", "")), "");
        // Still the starting directory: no change of directory happened.
        EXPECT_EQ(files.CurrentDir(), "C:\\");
        EXPECT_EQ(files.Created().size(), made);
    }
    EXPECT_TRUE(shell.LinkRequests().empty());
}

TEST_F(ShortcutsTest, AGroupFolderThatCannotBeEnteredIsAFaultWithTheSystemError) {
    // A file with the group's name is in the way, so the group folder cannot be entered. The fault
    // gives the full path and the system code, and no link is requested.
    files.AddFile(kPrograms + "\\Group");
    // 267: ERROR_DIRECTORY
    EXPECT_EQ(testing::FaultOf(shortcuts.CreateProgramsShortcut("Group", kTarget, "KPV", "")),
              "Cannot open the program group folder '" + kPrograms + "\\Group' (system error 267)");
    EXPECT_TRUE(shell.LinkRequests().empty());
}

TEST_F(ShortcutsTest, AShellFolderOfAnotherTypeIsTheReadFault) {
    // The type of the folder value is checked before any folder or link is made. Both faults below
    // stop before the shell is reached.
    SetFolder("Programs", kPrograms, kRegBinary);
    EXPECT_EQ(testing::FaultOf(shortcuts.CreateProgramsShortcut("Group", kTarget, "KPV", "")),
              "Invalid data type for 'Programs'");
    SetFolder("Desktop", kDesktop, kRegDword);
    EXPECT_EQ(testing::FaultOf(shortcuts.CreateDesktopShortcut(kTarget, "KPV", "")), "Invalid data type for 'Desktop'");
    EXPECT_TRUE(shell.LinkRequests().empty());
}

}  // namespace
}  // namespace zsetup
