// Start-up of the wizard on the memory platform: what it proposes, what it
// asks, what it refuses, and what it leaves in the registry. Compiled as GBK
// like the wizard, so the literals here are the bytes it shows.
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/main_form.h"
#include "installer/wizard_texts.h"
#include "base/little_endian.h"
#include "package/maker_profile.h"
#include "package/payload_sum.h"
#include "package/sha256.h"
#include "package/lzma_blob.h"
#include "tests/installer/wizard_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

using namespace zsetup::testing;

// A blob as another packer might write it: zlib's fastest level.
Bytes PackedFast(const Bytes& payload) {
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    Bytes blob(kBlobHeaderSize + size);
    WriteLe32(blob.data(), static_cast<std::uint32_t>(payload.size()));
    EXPECT_EQ(compress2(blob.data() + kBlobHeaderSize, &size, payload.data(), static_cast<uLong>(payload.size()), 1),
              Z_OK);
    blob.resize(kBlobHeaderSize + size);
    return blob;
}

// The code of the program in these tests, which its LZMA payload starts from.
const Bytes kProgramCode(std::vector<std::uint8_t>(5000, 0xC3));

// The payload as a build with compression = "lzma" packs it: started from
// the program's code, or (`code` empty) as the builders of the last release.
Bytes LzmaPacked(const Bytes& payload, const Bytes& code = kProgramCode) {
    Bytes blob;
    LzmaBlobPacker packer(
        payload.size(), [&](const std::uint8_t* b, std::size_t n) { blob.insert(blob.end(), b, b + n); }, 1, code);
    packer.Add(payload.data(), payload.size());
    packer.Finish();
    return blob;
}

// The payload as earlier builders packed it for compression = "lzma": one xz stream.
Bytes XzPacked(const Bytes& payload) {
    Bytes blob(kBlobHeaderSize + lzma_stream_buffer_bound(payload.size()));
    std::size_t written = kBlobHeaderSize;
    EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, payload.data(), payload.size(), blob.data(),
                                      &written, blob.size()),
              LZMA_OK);
    blob.resize(written);
    WriteLe32(blob.data(), static_cast<std::uint32_t>(payload.size()));
    return blob;
}

Bytes RowBytes(PayloadStream& payload, const FileEntry& row) {
    Succeeds(payload.Open(row));
    Bytes out(static_cast<std::size_t>(row.Size));
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t got = Value(payload.Read(out.data() + at, out.size() - at));
        if (got == 0) break;
        at += got;
    }
    return out;
}

// What the registry holds under ProductKey before the wizard starts.
struct Previous {
    enum Setup { kNone, kTrue, kFalse, kAsText } setup;
    const char* folder;  // nullptr: no value
};

void WritePrevious(MemoryPlatform& p, const Previous& prev) {
    if (prev.setup == Previous::kNone && !prev.folder) return;
    RegistryAccessor reg(p.registry, kKeySetValue, RegRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    if (prev.setup == Previous::kTrue) testing::Succeeds(reg.WriteBool("Setup", true));
    if (prev.setup == Previous::kFalse) testing::Succeeds(reg.WriteBool("Setup", false));
    if (prev.setup == Previous::kAsText) testing::Succeeds(reg.WriteString("Setup", "1"));
    testing::Succeeds(reg.WriteString("Version", "0.9"));
    if (prev.folder) testing::Succeeds(reg.WriteString("Folder", prev.folder));
}

struct StartCase {
    const char* label;
    std::vector<std::string> drives;
    std::vector<std::string> folders;  // existing before the start
    Previous previous;
    std::vector<int> answers;  // to the questions, in order
    bool corrupt_checksum;
    // Expected:
    const char* install_folder;
    std::vector<const char*> questions;
    bool terminated;
};

// clang-format off
const StartCase kStartCases[] = {
    {"only C", {"C:"}, {}, {Previous::kNone, nullptr}, {}, false, "C:\\演示软件", {}, false},
    {"D present", {"C:", "D:"}, {}, {Previous::kNone, nullptr}, {}, false, "D:\\演示软件", {}, false},
    {"previous folder of three characters", {"C:", "D:"}, {}, {Previous::kFalse, "C:\\"}, {}, false,
     "D:\\演示软件", {}, false},
    {"previous folder missing", {"C:"}, {}, {Previous::kFalse, "C:\\Old"}, {}, false, "C:\\演示软件", {}, false},
    {"previous folder exists", {"C:", "D:"}, {"C:\\Old"}, {Previous::kFalse, "C:\\Old"}, {}, false, "C:\\Old", {},
     false},
    {"Setup as text: not installed, Folder unread", {"C:"}, {"C:\\Old"}, {Previous::kAsText, "C:\\Old"}, {}, false,
     "C:\\演示软件", {}, false},
    {"no Setup: Folder unread", {"C:"}, {"C:\\Old"}, {Previous::kNone, "C:\\Old"}, {}, false, "C:\\演示软件", {},
     false},
    {"installed, overwrite", {"C:"}, {"C:\\Old"}, {Previous::kTrue, "C:\\Old"}, {kIdYes}, false, "C:\\Old",
     {BuiltInMakerLines().installed_question.c_str()}, false},
    {"installed, declined", {"C:"}, {"C:\\Old"}, {Previous::kTrue, "C:\\Old"}, {kIdNo}, false, "C:\\Old",
     {BuiltInMakerLines().installed_question.c_str()}, true},
    {"checksum off, go on", {"C:"}, {}, {Previous::kNone, nullptr}, {kIdYes}, true, "C:\\演示软件",
     {BuiltInMakerLines().checksum_question.c_str()}, false},
    {"checksum off, stop", {"C:"}, {}, {Previous::kNone, nullptr}, {kIdNo}, true, "C:\\演示软件",
     {BuiltInMakerLines().checksum_question.c_str()}, true},
};
// clang-format on

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, ProposesAsksAndEnds) {
    const StartCase& c = GetParam();
    MemoryPlatform p(c.drives);
    for (const std::string& f : c.folders) ASSERT_TRUE(p.files.MakeDirectory(f));
    WritePrevious(p, c.previous);
    Package package;
    if (c.corrupt_checksum) package.record.PackChecksum += 1;
    package.Install(p);
    for (int a : c.answers) p.dialogs.Answer(a);

    TMainForm wizard(p.seam);
    wizard.FormCreate();

    EXPECT_EQ(wizard.config->InstallFolder.text(), c.install_folder);
    ASSERT_EQ(p.dialogs.Shown().size(), c.questions.size());
    for (std::size_t i = 0; i < c.questions.size(); ++i) {
        EXPECT_EQ(p.dialogs.Shown()[i].text, c.questions[i]);
        EXPECT_EQ(p.dialogs.Shown()[i].caption, " ZANTO");
        EXPECT_EQ(p.dialogs.Shown()[i].flags, kMbYesNo | kMbIconQuestion);
    }
    EXPECT_EQ(wizard.form().terminated(), c.terminated);
    EXPECT_TRUE(wizard.refusal().empty()) << wizard.refusal();
    // The open of the previous installation creates ProductKey, answer or not.
    EXPECT_TRUE(p.registry.OpenKey(RegRoot::LocalMachine, kProductKey.substr(1), false, kKeyQueryValue));
    if (!c.terminated) {
        EXPECT_EQ(wizard.Control("PageCtl").active_page(), 0);
        EXPECT_EQ(wizard.CompanyKey, "\\Software\\演示工作室");
        EXPECT_EQ(wizard.ProductKey, kProductKey);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartTest, ::testing::ValuesIn(kStartCases), zsetup::testing::LabelName());

TEST(Start, PageZeroShowsTheProductAndTheWindowIsRounded) {
    MemoryPlatform p;
    Package().Install(p);
    TMainForm wizard(p.seam);
    wizard.FormCreate();
    EXPECT_EQ(wizard.Control("NameLb").caption(), "演示软件");
    EXPECT_EQ(wizard.Control("VerLb").caption(), "1.0.0");
    EXPECT_EQ(wizard.Control("IntroLb").caption(), "一个小程序。\r\n第二行。");
    EXPECT_EQ(wizard.Control("IntroLb").bounds().width, 245);
    EXPECT_EQ(wizard.Control("IntroLb").bounds().height, 80);
    EXPECT_EQ(wizard.form().caption(), "演示软件安装向导");
    EXPECT_EQ(wizard.form().application_title(), "演示软件 安装向导");
    EXPECT_EQ(wizard.Control("Label8").caption(), "Zoraq安装程序");
    EXPECT_EQ(wizard.Control("Label12").caption(), "本安装程序将演示软件软件安装到您的计算机上");
    EXPECT_FALSE(wizard.Control("suiButton1").visible());
    EXPECT_TRUE(wizard.Control("suiButton2").visible());
    EXPECT_TRUE(wizard.Control("Sheet0").visible());
    EXPECT_FALSE(wizard.Control("Sheet1").visible());
    ASSERT_TRUE(wizard.form().region());
    const ui::RoundedRegion r = *wizard.form().region();
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom, r.ellipse_width, r.ellipse_height}),
              std::vector<int>({1, 1, 536, 296, 8, 8}));
    ASSERT_TRUE(wizard.payload);
    EXPECT_EQ(wizard.payload->size(), Package().payload.size());
    EXPECT_EQ(RowBytes(*wizard.payload, wizard.config->Files[0]), Package().payload);  // the one file, hello.txt
}

// Where the payload is read from. The build's digest of the payload lets the
// wizard read it from the program's file (a buffer's worth of memory), and
// only the bytes of the image it was started from are ever taken: a file
// replaced since, or damaged, or a digest that does not fit, sends it back to
// the image, which works for any package.
TEST(Start, ReadsThePayloadFromTheFileOnlyWhenItHoldsTheImagesBytes) {
    const Package package;
    const Bytes other(package.payload.rbegin(), package.payload.rend());  // same size, other bytes
    const Bytes image_pack = PackBlob(package.payload.data(), package.payload.size());
    Sha256 sha;
    sha.Add(image_pack.data(), image_pack.size());
    const Sha256Digest d = sha.Finish();
    const Bytes digest(d.begin(), d.end());
    const std::vector<std::string> file = {"file:SETUPPACK"}, image = {"image:SETUPPACK"},
                                   file_then_image = {"file:SETUPPACK", "image:SETUPPACK"};
    const struct {
        const char* label;
        std::optional<Bytes> digest;
        std::optional<Bytes> file;  // the file's SETUPPACK, when it differs from the image's
        std::vector<std::string> opened;
    } cases[] = {
        {"no digest: an earlier build", std::nullopt, std::nullopt, image},
        {"the file holds the image's payload", digest, std::nullopt, file},
        {"the same payload packed otherwise: other bytes all the same", digest, PackedFast(package.payload),
         file_then_image},
        {"the file was replaced", digest, PackBlob(other.data(), other.size()), file_then_image},
        {"the file's payload does not unpack", digest, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, file_then_image},
        {"a digest of another length", Bytes(digest.begin(), digest.end() - 1), std::nullopt, image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryPlatform p;
        package.Install(p);
        if (c.digest) p.resources.Add(kPayloadDigestResource, *c.digest);
        if (c.file) p.resources.PutInFile("SETUPPACK", *c.file);
        TMainForm wizard(p.seam);
        wizard.FormCreate();
        EXPECT_EQ(wizard.Control("PageCtl").active_page(), 0);
        EXPECT_TRUE(p.dialogs.Shown().empty());
        EXPECT_EQ(p.resources.opened, c.opened);
        ASSERT_TRUE(wizard.payload);
        EXPECT_EQ(RowBytes(*wizard.payload, wizard.config->Files[0]), package.payload);
    }
}

// A package built with compression = "lzma" starts as any other: its payload
// read from the file when the digest vouches for it, else from the image; so
// does one whose payload an earlier builder packed without the program's
// code.
TEST(Start, ReadsAStrongPayloadFromTheFileOrTheImage) {
    const Package package;
    const struct {
        const char* label;
        const char* resource;
        Bytes blob;
        std::vector<std::string> looked_for;  // before the payload's resource
    } kinds[] = {
        {"started from the code", "SETUPPACKLZMA", LzmaPacked(package.payload), {"SETUPPACK"}},
        {"without the code", "SETUPPACKLZMA", LzmaPacked(package.payload, {}), {"SETUPPACK"}},
    };
    for (const auto& kind : kinds) {
        for (bool with_digest : {true, false}) {
            SCOPED_TRACE(std::string(kind.label) + (with_digest ? " with its digest" : " without a digest"));
            Sha256 sha;
            sha.Add(kind.blob.data(), kind.blob.size());
            const Sha256Digest d = sha.Finish();
            MemoryPlatform p;
            package.Install(p);
            MemoryResources kept;
            kept.Add("SETUPINI", *p.resources.RcData("SETUPINI"));
            kept.Add(kind.resource, kind.blob);
            if (with_digest) kept.Add(kPayloadDigestResource, Bytes(d.begin(), d.end()));
            kept.program_code = kProgramCode;
            p.resources = kept;
            TMainForm wizard(p.seam);
            wizard.FormCreate();
            EXPECT_TRUE(p.dialogs.Shown().empty());
            // SETUPPACK looked for first, where the wizard would read it.
            std::vector<std::string> opened;
            for (const std::string& name : kind.looked_for) {
                if (with_digest) opened.push_back("file:" + name);
                opened.push_back("image:" + name);
            }
            opened.push_back((with_digest ? "file:" : "image:") + std::string(kind.resource));
            EXPECT_EQ(p.resources.opened, opened);
            ASSERT_TRUE(wizard.payload);
            EXPECT_EQ(RowBytes(*wizard.payload, wizard.config->Files[0]), package.payload);
        }
    }
}

// An LZMA package's build recorded what its payload unpacks to. With the
// digest vouching for the file's bytes, start-up takes that record's sum for
// the checksum question instead of unpacking the payload a second time: a
// record that says another sum (which no build writes) is what asks. A
// damaged record, or bytes the digest does not vouch for, are unpacked as
// before. The rows read the same in every case.
TEST(Start, AStrongPayloadsRecordedSumStandsForUnpackingItWhenTheDigestFits) {
    const Package package;
    const Bytes blob = LzmaPacked(package.payload);
    Sha256 sha;
    sha.Add(blob.data(), blob.size());
    const Sha256Digest d = sha.Finish();
    const auto length = static_cast<std::uint32_t>(package.payload.size());
    const std::uint32_t sum = PackByteSum(package.payload.data(), package.payload.size());
    Bytes damaged = PayloadTotalsBytes({length, sum});
    damaged[0] ^= 1;
    const struct {
        const char* label;
        Bytes totals;
        bool with_digest;
        bool asked;
    } cases[] = {
        {"the build's record", PayloadTotalsBytes({length, sum}), true, false},
        {"a record of another sum", PayloadTotalsBytes({length, sum + 1}), true, true},
        {"a damaged record: unpacked", damaged, true, false},
        {"no digest: unpacked", PayloadTotalsBytes({length, sum + 1}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryPlatform p;
        package.Install(p);
        MemoryResources kept;
        kept.Add("SETUPINI", *p.resources.RcData("SETUPINI"));
        kept.Add("SETUPPACKLZMA", blob);
        kept.Add(kPayloadTotalsResource, c.totals);
        if (c.with_digest) kept.Add(kPayloadDigestResource, Bytes(d.begin(), d.end()));
        kept.program_code = kProgramCode;
        p.resources = kept;
        p.dialogs.Answer(kIdYes);
        TMainForm wizard(p.seam);
        wizard.FormCreate();
        EXPECT_EQ(p.dialogs.Shown().size(), c.asked ? 1u : 0u);
        EXPECT_TRUE(wizard.refusal().empty()) << wizard.refusal();
        ASSERT_TRUE(wizard.payload);
        EXPECT_EQ(RowBytes(*wizard.payload, wizard.config->Files[0]), package.payload);
    }
}

// The shadow is attached with page 0 selected and before the window gets
// its rounded shape, so its first image follows the full rectangle.
TEST(Start, TheShadowComesBetweenPageZeroAndTheRoundedRegion) {
    MemoryPlatform p;
    Package().Install(p);
    TMainForm wizard(p.seam);
    int page_then = -1;
    bool region_then = true;
    wizard.attach_shadow = [&](ui::Form& form) {
        page_then = wizard.Control("PageCtl").active_page();
        region_then = form.region() != nullptr;
    };
    wizard.FormCreate();
    EXPECT_EQ(page_then, 0);
    EXPECT_FALSE(region_then);
    EXPECT_TRUE(wizard.form().region());
}

TEST(Start, ThePicturesComeFromTheProgramsResources) {
    MemoryPlatform p;
    Package().Install(p);
    p.resources.Add("LICENCEART", {1, 2, 3});
    TMainForm with(p.seam);
    EXPECT_EQ(with.Control("Image2").picture(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(with.Control("Image2").picture_2x().empty());
    EXPECT_TRUE(with.Control("Image1").picture().empty());  // no FINISHART: an empty picture

    // A maker's pictures at twice the size go with them; one without its
    // picture at the place's size is not shown.
    p.resources.Add("LICENCEART2X", {4, 5});
    p.resources.Add("FINISHART2X", {6});
    TMainForm sharp(p.seam);
    EXPECT_EQ(sharp.Control("Image2").picture_2x(), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_TRUE(sharp.Control("Image1").picture().empty());
    EXPECT_TRUE(sharp.Control("Image1").picture_2x().empty());
}

TEST(Start, AShortRecordLeavesTheRestZero) {
    MemoryPlatform p;
    Package package;
    package.Install(p, 1324);  // up to the file table
    TMainForm wizard(p.seam);
    wizard.FormCreate();
    EXPECT_EQ(wizard.config->ProductName.text(), "演示软件");
    EXPECT_EQ(wizard.config->FileCount, 0);
    EXPECT_TRUE(wizard.refusal().empty()) << wizard.refusal();
}

// A package that cannot be installed: a message naming the problem, the
// wizard never leaves page 0 however often Next is pressed, and nothing is
// written: no file, no registry key.
struct BadPackage {
    const char* label;
    void (*spoil)(MemoryPlatform&);
    const char* problem;
};

Bytes Resource(MemoryPlatform& p, const char* name) { return *p.resources.RcData(name); }

// A sound package of that many one-byte files, the rows past 256 in SETUPFILES.
Package PackageOf(int files) {
    Package big;
    for (int i = 1; i < files; ++i) big.AddFile("\\f" + std::to_string(i), "x");
    return big;
}

// The package as a build with compression = "lzma" makes it (or, with
// SETUPPACKXZ, an earlier builder, whose own stub read that): its payload
// packed so, spoilt, and no SETUPPACK.
void CarryStrongPayload(MemoryPlatform& p, const char* resource, const std::function<void(Bytes&)>& spoil) {
    const Bytes payload = Package().payload;
    Bytes blob = std::string(resource) == "SETUPPACKXZ" ? XzPacked(payload) : LzmaPacked(payload);
    spoil(blob);
    MemoryResources kept;
    kept.Add("SETUPINI", Resource(p, "SETUPINI"));
    kept.Add(resource, blob);
    kept.program_code = kProgramCode;
    p.resources = kept;
}

// clang-format off
const BadPackage kBadPackages[] = {
    {"no record", [](MemoryPlatform& p) { p.resources.Add("SETUPINI", {}); }, "SETUPINI: Stream read error"},
    {"record does not unpack", [](MemoryPlatform& p) {
         Bytes blob = Resource(p, "SETUPINI");
         blob[10] ^= 0xFF;
         p.resources.Add("SETUPINI", blob);
     }, "SETUPINI: "},
    {"record's checksum flipped", [](MemoryPlatform& p) {
         Bytes blob = Resource(p, "SETUPINI");
         blob[blob.size() - 1] ^= 0x01;
         p.resources.Add("SETUPINI", blob);
     }, "SETUPINI: Packed data is corrupt (zlib: incorrect data check)"},
    {"record fails validation", [](MemoryPlatform& p) {
         Package bad;
         bad.record.Files[0].Name.assign("\\..\\..\\evil.exe");
         bad.Install(p);
     }, "Files[0].Name"},
    {"shortcut name climbs", [](MemoryPlatform& p) {
         Package bad;
         bad.AddShortcut("..\\..\\..\\..\\x", 0, 0);
         bad.Install(p);
     }, "Shortcuts[0].Name"},
    {"no payload", [](MemoryPlatform& p) {
         MemoryResources only;
         only.Add("SETUPINI", Resource(p, "SETUPINI"));
         p.resources = only;
     }, "SETUPPACK: the program carries no payload resource"},
    {"payload without its last four bytes", [](MemoryPlatform& p) {
         Bytes blob = Resource(p, "SETUPPACK");
         blob.resize(blob.size() - 4);
         p.resources.Add("SETUPPACK", blob);
     }, "SETUPPACK: Packed data is corrupt (its zlib stream is cut short)"},
    {"payload announcing 4 GiB", [](MemoryPlatform& p) {
         Bytes blob = Resource(p, "SETUPPACK");
         for (int i = 0; i < 4; ++i) blob[i] = 0xFF;
         p.resources.Add("SETUPPACK", blob);
     }, "SETUPPACK: Stream read error"},
    {"lzma payload packed for another program", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes&) {});
         p.resources.program_code->back() ^= 0x01;
     }, "SETUPPACKLZMA: Packed data is corrupt (it was packed for another program)"},
    {"lzma payload whose program's file cannot be read", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes&) {});
         p.resources.program_code.reset();
     }, "SETUPPACKLZMA: Packed data starts from the program's own code, which cannot be read from its file"},
    {"lzma payload cut short", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes& b) { b.resize(b.size() - 8); });
     }, "SETUPPACKLZMA: Stream read error"},
    {"lzma payload cut inside its length", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes& b) { b.resize(3); });
     }, "SETUPPACKLZMA: Stream read error"},
    {"lzma payload with a packed byte damaged", [](MemoryPlatform& p) {
         // The last packed byte before the block's end mark and check.
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes& b) { b[b.size() - 6] ^= 0x01; });
     }, "SETUPPACKLZMA: Packed data is corrupt"},
    {"lzma payload's check damaged", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes& b) { b[b.size() - 1] ^= 0x01; });
     }, "SETUPPACKLZMA: Packed data is corrupt (a block's check does not match its bytes)"},
    {"lzma payload's mark damaged", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes& b) { b[5] ^= 0x01; });
     }, "SETUPPACKLZMA: Packed data is corrupt (not an LZMA blob)"},
    {"lzma payload announcing a byte more", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes& b) { b[0] += 1; });
     }, "SETUPPACKLZMA: Packed data is corrupt (a block holds fewer bytes than it should)"},
    {"lzma payload announcing 4 GiB", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKLZMA", [](Bytes& b) { for (int i = 0; i < 4; ++i) b[i] = 0xFF; });
     }, "SETUPPACKLZMA: The payload announces 4294967295 bytes"},
    {"an earlier builder's xz payload, whole", [](MemoryPlatform& p) {
         CarryStrongPayload(p, "SETUPPACKXZ", [](Bytes&) {});
     }, "SETUPPACK: the program carries no payload resource"},
    {"extra file table damaged", [](MemoryPlatform& p) {
         Package big = PackageOf(257);
         big.Install(p);
         Bytes blob = Resource(p, "SETUPFILES");
         blob[blob.size() - 1] ^= 0x01;
         p.resources.Add("SETUPFILES", blob);
     }, "SETUPFILES: Packed data is corrupt (zlib: incorrect data check)"},
    {"extra file table of another version", [](MemoryPlatform& p) {
         Package big = PackageOf(257);
         big.Install(p);
         Bytes table = ExtraFilesBytes(big.extra);
         table[4] = 9;
         p.resources.Add("SETUPFILES", PackBlob(table.data(), table.size()));
     }, "SETUPFILES: file table version 9, this program reads version 1"},
    {"extra row climbs", [](MemoryPlatform& p) {
         Package big = PackageOf(257);
         big.extra[0].Name.assign("\\..\\evil.exe");
         big.Install(p);
     }, "Files[256].Name"},
    {"extra row clashes with a record row", [](MemoryPlatform& p) {
         Package big = PackageOf(257);
         big.extra[0].Name.assign("\\HELLO.txt");
         big.Install(p);
     }, "Files[256].Name: \"\\HELLO.txt\" is the same file as Files[0]"},
    {"extra row's slice outside", [](MemoryPlatform& p) {
         Package big = PackageOf(257);
         big.extra[0].Size = 9;
         big.Install(p);
     }, "Files[256].Size"},
    {"payload slice outside", [](MemoryPlatform& p) {
         Package bad;
         bad.record.Files[0].Size = 6;
         bad.Install(p);
     }, "Files[0]"},
    // The maker's profile is checked like the record.
    {"maker profile of another version", [](MemoryPlatform& p) {
         Bytes profile = WriteMakerProfile(MakerProfile());
         profile[4] = 9;
         p.resources.Add("SETUPMAKER", profile);
     }, "SETUPMAKER: version 9 is not known"},
    {"maker run file past the table", [](MemoryPlatform& p) {
         MakerProfile far;
         far.run_file = 7;
         p.resources.Add("SETUPMAKER", WriteMakerProfile(far));
     }, "SETUPMAKER: run file: row 7 is not an installed file"},
    {"maker licence inline without one", [](MemoryPlatform& p) {
         MakerProfile shown;
         shown.licence_inline = true;
         p.resources.Add("SETUPMAKER", WriteMakerProfile(shown));
     }, "PROTOCOL: the licence to show is not in the program"},
};
// clang-format on

class BadPackageTest : public ::testing::TestWithParam<BadPackage> {};

TEST_P(BadPackageTest, StaysOnPageZeroNamingTheProblem) {
    const BadPackage& c = GetParam();
    MemoryPlatform p;
    Package().Install(p);
    c.spoil(p);
    p.dialogs.Answer(kIdOk);
    TMainForm wizard(p.seam);
    wizard.FormCreate();
    ASSERT_EQ(p.dialogs.Shown().size(), 1u);
    const ShownMessage box = p.dialogs.Shown()[0];
    EXPECT_EQ(box.caption, " ZANTO");
    EXPECT_EQ(box.flags, kMbOk | kMbIconWarning);
    EXPECT_NE(box.text.find(c.problem), std::string::npos) << box.text;
    EXPECT_FALSE(wizard.form().terminated());
    EXPECT_EQ(wizard.Control("PageCtl").active_page(), 0);

    for (int press = 0; press < 2; ++press) {
        p.dialogs.Answer(kIdOk);
        wizard.Control("suiButton2").Click();
        EXPECT_EQ(wizard.Control("PageCtl").active_page(), 0);
        EXPECT_EQ(p.dialogs.Shown().size(), 2u + press);
        EXPECT_EQ(p.dialogs.Shown().back().text, box.text);
    }
    EXPECT_FALSE(p.registry.OpenKey(RegRoot::LocalMachine, kProductKey.substr(1), false, kKeyQueryValue));
    EXPECT_TRUE(p.registry.WriteLog().empty());
    EXPECT_TRUE(p.files.Created().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadPackageTest, ::testing::ValuesIn(kBadPackages), zsetup::testing::LabelName());

TEST(Start, NextOnASoundPackageEndsTheProductProcessesFirst) {
    MemoryPlatform p;
    Package().Install(p);
    TMainForm wizard(p.seam);
    wizard.FormCreate();
    wizard.Control("suiButton2").Click();
    EXPECT_EQ(wizard.Control("PageCtl").active_page(), 1);
    EXPECT_TRUE(wizard.Control("suiButton4").visible());
}

}  // namespace
}  // namespace zsetup
