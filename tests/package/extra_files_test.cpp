/*
 * Checks the table that carries file rows past the record's 256: its byte layout and round trip
 * through a packed blob, the fault each kind of damage to its header, row count or stream
 * produces, and the size bound applied before anything is unpacked. The validation cases then
 * build a record holding all 256 rows plus two extra rows, and expect ValidateConfig to number
 * both tables as one list, so extra rows are reported as Files[256] and Files[257] and shortcut
 * indices run across both.
 */
#include "package/extra_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>

#include "base/little_endian.h"
#include "package/config_validation.h"
#include "package/errors.h"
#include "package/packed_blob.h"
#include "tests/package/expect_problem.h"
#include "tests/support/case_names.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

using Bytes = std::vector<std::uint8_t>;

// Zero-initialized, so fields not set here read as zero in the packed row.
FileEntry Row(const std::string& name, std::int32_t offset, std::int32_t size) {
    FileEntry row{};
    row.Name.assign(name);
    row.Offset = offset;
    row.Size = size;
    return row;
}

TEST(ExtraFiles, RoundTripsThroughItsPackedBlob) {
    const std::vector<FileEntry> rows = {Row("\\a\\one.dll", 7, 3), Row("\\two.txt", 10, 0)};
    const Bytes bytes = ExtraFilesBytes(rows);
    // A 12-byte header (the "ZSFT" mark, a version at 4, the row count at 8) followed by 140 bytes
    // per row.
    ASSERT_EQ(bytes.size(), 12u + 2 * 140);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZSFT");
    EXPECT_EQ(bytes[4], 1);  // version
    EXPECT_EQ(bytes[8], 2);  // rows
    // A row is the record's FileEntry byte for byte: length byte, name, offset at 132, size at 136.
    EXPECT_EQ(bytes[12], 10);
    // First row's offset 7 sits at 12 + 132; the second row's size 0 sits at 12 + 140 + 136.
    EXPECT_EQ(bytes[12 + 132], 7);
    EXPECT_EQ(bytes[12 + 140 + 136], 0);

    const Bytes packed = PackBlob(bytes.data(), bytes.size());
    // The source name passed in only prefixes faults; a sound table reads back row for row.
    const auto back = Value(UnpackExtraFiles(packed.data(), packed.size(), "SETUPFILES"));
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].Name.text(), rows[i].Name.text());
        EXPECT_EQ(back[i].Offset, rows[i].Offset);
        EXPECT_EQ(back[i].Size, rows[i].Size);
    }
}

struct Damage {
    const char* label;
    // Changed before packing, so every fault comes from parsing the table, not from the stream.
    std::function<void(Bytes&)> change;  // on the unpacked table
    const char* expected;
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.label; }

class ExtraFilesRefusal : public ::testing::TestWithParam<Damage> {};

TEST_P(ExtraFilesRefusal, NamesWhatIsWrong) {
    // Two rows make 12 + 280 bytes. In the huge-count case byte 11, the top byte of the
    // little-endian count, becomes 0x80, so 2 turns into 2147483650.
    Bytes table = ExtraFilesBytes({Row("\\a.txt", 0, 1), Row("\\b.txt", 1, 1)});
    GetParam().change(table);
    const Bytes packed = PackBlob(table.data(), table.size());
    EXPECT_EQ(FaultOf(UnpackExtraFiles(packed.data(), packed.size(), "\\Z_files.cx")), GetParam().expected);
}

// clang-format off
const Damage kDamages[] = {
    {"other mark", [](Bytes& b) { b[0] = 'X'; }, "\\Z_files.cx: not a file table (no \"ZSFT\" mark)"},
    {"too short for a header", [](Bytes& b) { b.resize(11); }, "\\Z_files.cx: not a file table (no \"ZSFT\" mark)"},
    {"later version", [](Bytes& b) { b[4] = 2; },
     "\\Z_files.cx: file table version 2, this program reads version 1"},
    {"more rows announced", [](Bytes& b) { b[8] = 3; },
     "\\Z_files.cx: the file table announces 3 rows but holds 280 bytes of rows"},
    {"a row cut short", [](Bytes& b) { b.pop_back(); },
     "\\Z_files.cx: the file table announces 2 rows but holds 279 bytes of rows"},
    {"no rows", [](Bytes& b) { b.resize(12); b[8] = 0; },
     "\\Z_files.cx: the file table announces 0 rows but holds 0 bytes of rows"},
    {"a huge count", [](Bytes& b) { b[11] = 0x80; },
     "\\Z_files.cx: the file table announces 2147483650 rows but holds 280 bytes of rows"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ExtraFilesRefusal, ::testing::ValuesIn(kDamages), testing::LabelName());

TEST(ExtraFilesRefusalOfTheBlob, ADamagedStreamNamesItsSource) {
    const Bytes table = ExtraFilesBytes({Row("\\a.txt", 0, 1)});
    Bytes packed = PackBlob(table.data(), table.size());
    // Flipping the stream's last byte breaks the checksum; the test checks only that the fault
    // starts with the source name.
    packed[packed.size() - 1] ^= 1;  // the Adler-32
    const std::string fault = FaultOf(UnpackExtraFiles(packed.data(), packed.size(), "SETUPFILES"));
    EXPECT_EQ(fault.rfind("SETUPFILES: ", 0), 0u) << fault;
}

// The largest table a package can have is read; one row more is refused
// before it is unpacked.
TEST(ExtraFilesLimit, TheLargestTableIsReadAndNoLargerOne) {
    std::vector<FileEntry> rows(kMostExtraFileRows, Row("\\f", 0, 0));
    Bytes table = ExtraFilesBytes(rows);
    // kMostExtraFileRows is 65536 - 256 = 65280 rows, the most that can follow the record's 256.
    ASSERT_EQ(table.size(), 9139212u);  // 12 + (65536 - 256) * 140
    Bytes packed = PackBlob(table.data(), table.size());
    EXPECT_EQ(Value(UnpackExtraFiles(packed.data(), packed.size(), "\\Z_files.cx")).size(), kMostExtraFileRows);

    rows.push_back(Row("\\g", 0, 0));
    table = ExtraFilesBytes(rows);
    packed = PackBlob(table.data(), table.size());
    // One row more announces 9139212 + 140 = 9139352 unpacked bytes, refused by the announced
    // size.
    EXPECT_EQ(FaultOf(UnpackExtraFiles(packed.data(), packed.size(), "\\Z_files.cx")),
              "\\Z_files.cx: it announces 9139352 bytes unpacked, at most 9139212");
    // Parsing the raw table reaches the same limit by counting rows, 65281 against 65280.
    EXPECT_EQ(FaultOf(ParseExtraFiles(table.data(), table.size())),
              "the file table holds 65281 rows, at most 65280 follow the record's");
}

// A mebibyte of packed bytes may announce a gibibyte (deflate's ratio): the
// table's own bound refuses it before a byte is allocated for it.
TEST(ExtraFilesLimit, AHugeAnnouncedTableIsRefusedUnallocated) {
    Bytes blob(4 + (1 << 20), 0);
    // A 4-byte little-endian size of 1 << 30 precedes a mebibyte of zeros; the announced size
    // alone is compared with the bound.
    WriteLe32(blob.data(), 1u << 30);
    EXPECT_EQ(FaultOf(UnpackExtraFiles(blob.data(), blob.size(), "\\Z_files.cx")),
              "\\Z_files.cx: it announces 1073741824 bytes unpacked, at most 9139212");
}

// A full record of 256 one-byte files and two more rows after it; the
// payload is 258 bytes; shortcuts to the first file and the last.
struct Package {
    std::unique_ptr<SetupConfig> record = std::make_unique<SetupConfig>(SetupConfig::Zero());
    // The two extra rows take bytes 256 and 257, so the record's rows and these fill the 258-byte
    // payload exactly.
    std::vector<FileEntry> extra = {Row("\\more\\x.dll", 256, 1), Row("\\more\\y.dll", 257, 1)};
    Package() {
        record->ProductName.assign("Demo Tool");
        record->DefaultFolderName.assign("Demo Tool");
        record->CompanyKeyName.assign("Demo Studio");
        record->FileCount = 256;
        // Row i holds byte i, one byte each.
        for (int i = 0; i < 256; ++i) record->Files[i] = Row("\\f" + std::to_string(i) + ".txt", i, 1);
        record->ShortcutCount = 2;
        record->Shortcuts[0].Name.assign("first");
        record->Shortcuts[1].Name.assign("last");
        // Index 257 is the second extra row, so this sound package already needs indices to run
        // across both tables; shortcut 0 keeps FileIndex 0 from Zero().
        record->Shortcuts[1].FileIndex = 257;
    }
};
constexpr std::uint64_t kPayload = 258;

struct Case {
    const char* label;
    std::function<void(Package&)> change;
    const char* expected;  // the one problem, nullptr for none
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class ExtraFilesValidation : public ::testing::TestWithParam<Case> {};

// Extra rows are reported as Files[256] and Files[257]. Offset 257 with size 2 spans 257..259,
// past 258 bytes. "\F3.TXT" clashes with "\f3.txt", so names are compared without regard to case.
TEST_P(ExtraFilesValidation, CountsBothTablesAsOne) {
    Package p;
    GetParam().change(p);
    testing::ExpectProblem(ValidateConfig(*p.record, p.extra, kPayload), GetParam().expected);
}

// clang-format off
const Case kCases[] = {
    {"sound, a shortcut to file 257", [](Package&) {}, nullptr},
    {"a name that leaves the folder", [](Package& p) { p.extra[1].Name.assign("\\..\\evil.dll"); },
     "Files[257].Name: \"\\..\\evil.dll\" climbs out of the target folder"},
    {"a slice past the payload", [](Package& p) { p.extra[1].Size = 2; },
     "Files[257].Size: bytes 257..259 lie outside the payload of 258 bytes"},
    {"a negative offset", [](Package& p) { p.extra[0].Offset = -1; }, "Files[256].Offset: -1 is negative"},
    {"the same file as a record row", [](Package& p) { p.extra[0].Name.assign("\\F3.TXT"); },
     "Files[256].Name: \"\\F3.TXT\" is the same file as Files[3]"},
    {"inside a record row's file", [](Package& p) { p.extra[0].Name.assign("\\f3.txt\\x.dll"); },
     "Files[256].Name: \"\\f3.txt\\x.dll\" lies in a folder that is Files[3]'s file"},
    {"a clash within the extra rows", [](Package& p) { p.extra[1].Name.assign("\\more\\X.dll"); },
     "Files[257].Name: \"\\more\\X.dll\" is the same file as Files[256]"},
    {"after a record that is not full",
     [](Package& p) { p.record->FileCount = 255; p.record->Shortcuts[1].FileIndex = 0; },
     "SETUPFILES: 2 more file rows, but FileCount is 255, not 256"},
    {"a shortcut past the last file", [](Package& p) { p.record->Shortcuts[1].FileIndex = 258; },
     "Shortcuts[1].FileIndex: 258 is not a row of the file table (258 rows)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ExtraFilesValidation, ::testing::ValuesIn(kCases), testing::LabelName());

}  // namespace
}  // namespace zsetup
