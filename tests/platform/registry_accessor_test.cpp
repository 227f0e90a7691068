/*
 * Checks RegistryAccessor on each registry backend. An accessor holds a root and at most one
 * current key: OpenKey with a leading backslash starts from the root, and without one starts below
 * the current key, or from the root when none is open. SetRoot closes the key only when the root
 * changes. Reads and writes go to the current key, store integers and booleans as DWORDs, and fail
 * with text naming the value. Each test works below its own base key, so runs and backends do not
 * meet.
 */
#include "platform/registry_accessor.h"

#include <gtest/gtest.h>

#include <atomic>

#include "registry_backends.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using testing::FaultOf;
using testing::RegistryBackend;

// Rights for accessors that both read and set values; the read-only accessor below gets only
// kKeyQueryValue, so its writes fail.
constexpr std::uint32_t kReadWrite = kGenericRead | kKeySetValue;

class Accessor : public ::testing::TestWithParam<RegistryBackend> {
protected:
    void SetUp() override {
        registry = GetParam().make();
        // Atomic because one counter serves every backend's tests; with the run token and backend
        // name it makes each base key distinct.
        static std::atomic<int> serial{0};
        base = "Software\\zsetup-accessor\\" + testing::RunToken() + "\\" + GetParam().name + std::to_string(serial++);
    }
    std::unique_ptr<Registry> registry;
    std::string base;
};

TEST_P(Accessor, RelativePathsGoBelowTheCurrentKeyAndBackslashesFromTheRoot) {
    RegistryAccessor reg(*registry, kReadWrite, RegRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("\\" + base, true));
    ASSERT_TRUE(reg.OpenKey("Software\\A", true));
    ASSERT_TRUE(reg.OpenKey("Software\\B", true));
    // Each relative open nests below the last: base, then base\Software\A, then
    // base\Software\A\Software\B.
    EXPECT_EQ(reg.CurrentPath(), base + "\\Software\\A\\Software\\B");
    testing::Succeeds(reg.WriteString("v", "x"));
    // Reopened by its full path without creating, so the read proves the write landed in that same
    // key.
    ASSERT_TRUE(reg.OpenKey("\\" + base + "\\Software\\A\\Software\\B", false));
    EXPECT_EQ(testing::Value(reg.ReadString("v")), "x");
    reg.CloseKey();
    // With no key open a relative path starts at the root.
    ASSERT_TRUE(reg.OpenKey(base, false));
    EXPECT_EQ(reg.CurrentPath(), base);
}

TEST_P(Accessor, AFailedOpenKeepsTheCurrentKey) {
    RegistryAccessor reg(*registry, kReadWrite, RegRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\" + base, true));
    EXPECT_FALSE(reg.OpenKey("\\" + base + "\\missing", false));
    // The failed open left base current, so the write and read below go there.
    EXPECT_EQ(reg.CurrentPath(), base);
    testing::Succeeds(reg.WriteInteger("still", 1));
    EXPECT_EQ(testing::Value(reg.ReadInteger("still")), 1);
}

TEST_P(Accessor, ChangingTheRootClosesTheKeyKeepingItDoesNot) {
    RegistryAccessor reg(*registry, kReadWrite, RegRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("\\" + base, true));
    // The same root again keeps the open key.
    reg.SetRoot(RegRoot::LocalMachine);
    EXPECT_TRUE(reg.HasCurrentKey());
    reg.SetRoot(RegRoot::CurrentUser);
    EXPECT_FALSE(reg.HasCurrentKey());
    // The next relative path starts from the new root.
    ASSERT_TRUE(reg.OpenKey(base + "\\hkcu", true));
    // Checked straight through the registry: the key was made under CurrentUser only.
    EXPECT_NE(registry->OpenKey(RegRoot::CurrentUser, base + "\\hkcu", false, kGenericRead), nullptr);
    EXPECT_EQ(registry->OpenKey(RegRoot::LocalMachine, base + "\\hkcu", false, kGenericRead), nullptr);
}

TEST_P(Accessor, IntegersAndBooleansAreDwords) {
    RegistryAccessor reg(*registry, kReadWrite, RegRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\" + base, true));
    testing::Succeeds(reg.WriteInteger("minus", -1));
    testing::Succeeds(reg.WriteBool("yes", true));
    testing::Succeeds(reg.WriteBool("no", false));
    auto key = registry->OpenKey(RegRoot::CurrentUser, base, false, kGenericRead);
    ASSERT_NE(key, nullptr);
    // -1 is kept as the DWORD's four bytes, FF FF FF FF.
    EXPECT_EQ(key->QueryValue("minus")->data, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(key->QueryValue("yes")->type, kRegDword);
    EXPECT_EQ(testing::Value(reg.ReadInteger("minus")), -1);
    EXPECT_TRUE(testing::Value(reg.ReadBool("yes")));
    EXPECT_FALSE(testing::Value(reg.ReadBool("no")));
}

TEST_P(Accessor, ReadsAndWritesFailWithTheUsersText) {
    RegistryAccessor reg(*registry, kReadWrite, RegRoot::CurrentUser);
    // With no key open, a write fails.
    EXPECT_EQ(FaultOf(reg.WriteString("Site", "x")), "Failed to set data for 'Site'");
    ASSERT_TRUE(reg.OpenKey("\\" + base, true));
    testing::Succeeds(reg.WriteString("Setup", "1"));
    testing::Succeeds(reg.WriteInteger("Folder", 3));
    // A missing value reads as an empty string, while a missing integer is a fault.
    EXPECT_EQ(testing::Value(reg.ReadString("Nothing")), "");
    // A string read as a boolean is a type fault, as is a DWORD read as a string.
    EXPECT_EQ(FaultOf(reg.ReadBool("Setup")), "Invalid data type for 'Setup'");
    EXPECT_EQ(FaultOf(reg.ReadString("Folder")), "Invalid data type for 'Folder'");
    EXPECT_EQ(FaultOf(reg.ReadInteger("Nothing")), "Failed to get data for 'Nothing'");

    RegistryAccessor read_only(*registry, kKeyQueryValue, RegRoot::CurrentUser);
    ASSERT_TRUE(read_only.OpenKey("\\" + base, false));
    EXPECT_EQ(FaultOf(read_only.WriteInteger("Setup", 1)), "Failed to set data for 'Setup'");
    EXPECT_EQ(testing::Value(read_only.ReadString("Setup")), "1");
}

INSTANTIATE_TEST_SUITE_P(Backends, Accessor, ::testing::ValuesIn(testing::RegistryBackends()),
                         testing::BackendName<Registry>);

TEST(MemoryRegistryRights, AReadOnlyRootOpensButNeitherCreatesNorWrites) {
    MemoryRegistry registry;
    // Made while the root is still writable, so it can still be opened once writes are refused.
    ASSERT_NE(registry.OpenKey(RegRoot::LocalMachine, "Software\\Old", true, kReadWrite), nullptr);
    registry.SetWritable(RegRoot::LocalMachine, false);
    EXPECT_EQ(registry.OpenKey(RegRoot::LocalMachine, "Software\\New", true, kReadWrite), nullptr);
    RegistryAccessor reg(registry, kReadWrite, RegRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Old", true));
    EXPECT_EQ(FaultOf(reg.WriteString("Site", "x")), "Failed to set data for 'Site'");
    // The refused write leaves the write log empty.
    EXPECT_TRUE(registry.WriteLog().empty());
}

}  // namespace
}  // namespace zsetup
