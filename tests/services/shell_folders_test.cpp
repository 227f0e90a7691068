/*
 * Checks how GetDesktopDir and GetProgramsDir read the current user's Shell Folders key from an
 * in-memory registry. A missing key or value gives an empty path, not a fault. String data ends at
 * its first zero and is returned unexpanded. Values under another root are not seen, and a value
 * of a non-string type is a fault naming that value.
 */
#include "services/shell_folders.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_registry.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

const std::string kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Copies the bytes of the string and adds no terminator; the zeros the tests need come from the
// explicit lengths given to std::string.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ShellFolders, ReadTheirOwnValuesAsStored) {
    MemoryRegistry registry;
    EXPECT_EQ(testing::Value(GetDesktopDir(registry)), "");  // no key
    auto key = registry.OpenKey(RegRoot::CurrentUser, kShellFolders, true, kKeySetValue);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(testing::Value(GetProgramsDir(registry)), "");  // no value

    // Data ends at its first zero; REG_EXPAND_SZ is not expanded.
    key->SetValue("Desktop", kRegSz, Bytes(std::string("C:\\\xd7\xc0\xc3\xe6\0old\0", 13)));
    // Nineteen bytes: the eighteen characters of the path plus its terminating zero.
    key->SetValue("Programs", kRegExpandSz, Bytes(std::string("%APPDATA%\\Programs\0", 19)));
    // Only the bytes before the first zero come back; the "old" that follows it is dropped.
    EXPECT_EQ(testing::Value(GetDesktopDir(registry)), "C:\\\xd7\xc0\xc3\xe6");
    EXPECT_EQ(testing::Value(GetProgramsDir(registry)), "%APPDATA%\\Programs");

    // Under another root the folders are not found.
    MemoryRegistry other;
    // Written under LocalMachine only, while the readers look under CurrentUser.
    other.OpenKey(RegRoot::LocalMachine, kShellFolders, true, kKeySetValue)
        ->SetValue("Desktop", kRegSz, Bytes(std::string("C:\\D\0", 5)));
    EXPECT_EQ(testing::Value(GetDesktopDir(other)), "");
}

TEST(ShellFolders, AValueOfAnotherTypeIsAReadFault) {
    MemoryRegistry registry;
    auto key = registry.OpenKey(RegRoot::CurrentUser, kShellFolders, true, kKeySetValue);
    // The bytes of the DWORD 1 in little-endian order.
    key->SetValue("Desktop", kRegDword, {1, 0, 0, 0});
    // The bytes read like a path, but the REG_BINARY type alone makes this a fault.
    key->SetValue("Programs", kRegBinary, Bytes("C:\\P"));
    EXPECT_EQ(testing::FaultOf(GetDesktopDir(registry)), "Invalid data type for 'Desktop'");
    EXPECT_EQ(testing::FaultOf(GetProgramsDir(registry)), "Invalid data type for 'Programs'");
}

}  // namespace
}  // namespace zsetup
