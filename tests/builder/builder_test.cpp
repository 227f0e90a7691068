// The building tool end to end on the host: manifests in, filled programs
// out, read back by our reader and by tools that share no code with it.
#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/little_endian.h"
#include "builder/extract.h"
#include "builder/file_count.h"
#include "builder/inspect_report.h"
#include "builder/manifest.h"
#include "builder/manifest_text.h"
#include "builder/package_builder.h"
#include "builder/package_reader.h"
#include "pe/pe_image.h"
#include "pe/resource_tree.h"
#include "pe/resource_writer.h"
#include "package/errors.h"
#include "package/packed_blob.h"
#include "package/payload_sum.h"
#include "package/payload_stream.h"
#include "package/sha256.h"
#include "tests/builder/native_tools.h"
#include "tests/builder/package_in_memory.h"
#include "tests/builder/product_dir.h"
#include "tests/support/case_names.h"
#include "text/encoding.h"
#include "tests/support/outcome_checks.h"

namespace zsetup {
namespace {

namespace fs = std::filesystem;
using namespace zsetup::testing;

// Options() passes this as source_date_epoch, and the Cli fixture passes the same number as
// SOURCE_DATE_EPOCH, so a build by the program and a build by Build() can be compared byte for
// byte.
constexpr std::time_t kEpoch = 1796860800;  // 2026-12-10 00:00:00 UTC

// The example product's shape: five files, four shortcuts, Chinese texts.
const char* const kManifest = R"(licence = "licence.txt"

[product]
name = "演示软件"
version = "2.5.1"
author = "演示工作室"
site = "http://www.example.com"
company_key = "DemoSoft"
default_folder = "演示软件"
introduction = "一个演示用的小程序。\r\n第二行。"
category = "工具"
legal_notice = "版权所有"
release_date = "20261201"
second_date = "20261202"

[[file]]
source = "bin/demo.exe"
name = "\\演示.exe"

[[file]]
source = "licence.txt"
name = "\\licence.txt"

[[file]]
source = "docs/说明.txt"
name = "\\docs\\说明.txt"

[[file]]
source = "bin/uninstall.exe"
name = "\\uninstall.exe"

[[file]]
source = "empty.url"
name = "\\网站.url"

[[shortcut]]
name = "演示软件"
target = "\\演示.exe"
where = "desktop"

[[shortcut]]
name = "演示软件"
target = "\\演示.exe"
where = "programs"
arguments = "/start 1"

[[shortcut]]
name = "许可协议"
target = "\\LICENCE.TXT"
where = "programs"

[[shortcut]]
name = "说明"
target = "\\docs\\说明.txt"
where = "both"

[[registry]]
root = "hkcu"
key = "\\Software\\DemoSoft\\演示"
name = "Mode"
type = "string"
value = "完整"

[[registry]]
root = "hklm"
key = "Options"
name = "Count"
type = "int"
value = -1

[[registry]]
root = "hklm"
key = "Options"
name = "On"
type = "bool"
value = true
)";

// The licence is 40 bytes in UTF-8: seven CJK characters and one full-width colon at three bytes
// each, plus two CR LF pairs. Because of that count, file[2] sits at offset 70000 + 40 = 70040 in
// the payload.
const char* const kLicence = "许可协议\r\n第一条：随便用。\r\n";
// Four CJK characters, 12 bytes in UTF-8, which makes file[2]'s size 12.
const char* const kReadme = "说明文字";

// Writes each source that kManifest names, in table order: 70000, 40, 12, 3000 and 0 bytes. That
// is 73052 payload bytes, the figure the size, offset and progress checks below rely on.
void WriteProductFiles(const ProductDir& dir) {
    std::string program(70000, '\0');
    // Each byte is i * 7 plus a shift that grows by one every 300 bytes, truncated to char, so the
    // program file is not one repeated byte and the codecs have varied data to pack.
    for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 7 + i / 300);
    dir.Write("bin/demo.exe", program);
    dir.Write("licence.txt", kLicence);
    dir.Write("docs/说明.txt", kReadme);
    dir.Write("bin/uninstall.exe", std::string(3000, 'u'));
    // An empty source gives a row of size 0 at the end of the payload, so the offset after it
    // still equals the total.
    dir.Write("empty.url", "");
}

// With now = 0 the install date can only come from source_date_epoch, so every build here carries
// the same date.
ManifestOptions Options() {
    ManifestOptions o;
    o.source_date_epoch = kEpoch;
    o.now = 0;
    return o;
}

// The mingw fixture of each kind stands in for the stub.
const char* StubFile(PeMachine arch) { return arch == PeMachine::kAmd64 ? ZSETUP_PE_FIXTURE_X64 : ZSETUP_PE_FIXTURE; }

// The fixture is read from disk on each call, so each caller gets its own copy to build on.
Bytes Stub(PeMachine arch = PeMachine::kI386) { return ReadFile(StubFile(arch)); }

// Reads the manifest for the given arch and returns the whole filled program. Each call with the
// same manifest text must give the same bytes, and several tests compare two calls.
Bytes Build(const fs::path& manifest_file, PeMachine arch = PeMachine::kI386) {
    ManifestOptions options = Options();
    options.arch = arch;
    Manifest m = ReadManifest(manifest_file, options);
    return BuildSetup(m, Stub(arch), {});
}

TEST(Builder, RecordHoldsEveryFieldAndTableInGbk) {
    ProductDir dir;
    WriteProductFiles(dir);
    // ReadPackage parses the program back. c.record is the unpacked SETUPINI record, and c.payload
    // the unpacked file data.
    const PackageContents c = ReadPackage(Build(dir.Manifest(kManifest)));
    const SetupConfig& r = *c.record;
    EXPECT_EQ(GbkToUtf8(r.ProductName.text()), "演示软件");
    // The product name has four characters, so eight bytes shows the record stores GBK, not the
    // manifest's UTF-8, which would be twelve.
    EXPECT_EQ(r.ProductName.text().size(), 8u);  // GBK: two bytes a character
    EXPECT_EQ(r.Version.text(), "2.5.1");
    EXPECT_EQ(GbkToUtf8(r.Author.text()), "演示工作室");
    EXPECT_EQ(r.Site.text(), "http://www.example.com");
    EXPECT_EQ(r.CompanyKeyName.text(), "DemoSoft");
    EXPECT_EQ(GbkToUtf8(r.Introduction.text()), "一个演示用的小程序。\r\n第二行。");
    EXPECT_EQ(GbkToUtf8(r.Category.text()), "工具");
    EXPECT_EQ(GbkToUtf8(r.LegalNotice.text()), "版权所有");
    EXPECT_EQ(r.ReleaseDate.text(), "20261201");
    // The manifest gives no install date, so it is the day of kEpoch written yyyymmdd.
    EXPECT_EQ(r.InstallDate.text(), "20261210");  // from SOURCE_DATE_EPOCH
    EXPECT_EQ(r.SecondDate.text(), "20261202");
    // The install folder is "C:\" followed by default_folder.
    EXPECT_EQ(GbkToUtf8(r.InstallFolder.text()), "C:\\演示软件");

    ASSERT_EQ(r.FileCount, 5);
    // Sizes in table order. The empty.url row is last with size 0.
    const std::int32_t sizes[] = {70000, static_cast<std::int32_t>(std::string(kLicence).size()),
                                  static_cast<std::int32_t>(std::string(kReadme).size()), 3000, 0};
    std::int32_t offset = 0;
    for (int i = 0; i < 5; ++i) {
        // A worked example: rows 0, 1 and 2 start at 0, 70000 and 70040, and the loop ends with
        // offset at 73052, the payload size checked next.
        EXPECT_EQ(r.Files[i].Offset, offset) << i;  // back to back in table order
        EXPECT_EQ(r.Files[i].Size, sizes[i]) << i;
        offset += sizes[i];
    }
    EXPECT_EQ(GbkToUtf8(r.Files[2].Name.text()), "\\docs\\说明.txt");
    EXPECT_EQ(c.payload->size(), static_cast<std::size_t>(offset));
    // PackChecksum is stored signed in the record, and the cast compares its bit pattern with the
    // sum the reader computes over the unpacked payload.
    EXPECT_EQ(static_cast<std::uint32_t>(r.PackChecksum), c.computed_checksum);

    ASSERT_EQ(r.ShortcutCount, 4);
    // where maps to Kind: desktop 0, programs 1, both 2, as the four rows of kManifest show.
    EXPECT_EQ(r.Shortcuts[0].Kind, 0);
    EXPECT_EQ(r.Shortcuts[1].Kind, 1);
    EXPECT_EQ(r.Shortcuts[1].Arguments.text(), "/start 1");
    // The third shortcut's target "\LICENCE.TXT" finds row 1, "\licence.txt", only because letter
    // case is ignored when a target is matched.
    EXPECT_EQ(r.Shortcuts[2].FileIndex, 1);  // names match without letter case
    EXPECT_EQ(r.Shortcuts[3].FileIndex, 2);
    EXPECT_EQ(r.Shortcuts[3].Kind, 2);

    ASSERT_EQ(r.RegistryCount, 3);
    EXPECT_TRUE(r.RegistryEntries[0].CurrentUser);
    // Registry type maps to Kind: bool 0, string 1, int 2.
    EXPECT_EQ(r.RegistryEntries[0].Kind, 1);
    EXPECT_EQ(GbkToUtf8(r.RegistryEntries[0].StringValue.text()), "完整");
    EXPECT_EQ(GbkToUtf8(r.RegistryEntries[0].KeyPath.text()), "\\Software\\DemoSoft\\演示");
    EXPECT_FALSE(r.RegistryEntries[1].CurrentUser);
    EXPECT_EQ(r.RegistryEntries[1].Kind, 2);
    // The manifest's -1 is kept as a 32-bit value, so it reads back as all bits set.
    EXPECT_EQ(static_cast<std::uint32_t>(r.RegistryEntries[1].IntValue), 0xFFFFFFFFu);
    EXPECT_EQ(r.RegistryEntries[2].Kind, 0);
    EXPECT_EQ(r.RegistryEntries[2].BoolValue, 1);

    ASSERT_TRUE(c.licence);
    // The licence is packed in GBK, and it decodes back to exactly the UTF-8 source text, CR LF
    // pairs included.
    EXPECT_EQ(GbkToUtf8(*c.licence), kLicence);
}

TEST(Builder, ExtractGivesBackTheSourcesByteForByte) {
    ProductDir dir;
    WriteProductFiles(dir);
    const PackageContents c = ReadPackage(Build(dir.Manifest(kManifest)));
    // Each row's installed name, minus its leading backslash, becomes a path under the given
    // folder. Folders such as docs are made as needed.
    ExtractFiles(c, dir.Path("out"));
    // Source path and the path its row extracts to. An empty source must come back as an empty
    // file.
    const std::pair<const char*, const char*> files[] = {{"bin/demo.exe", "out/演示.exe"},
                                                         {"licence.txt", "out/licence.txt"},
                                                         {"docs/说明.txt", "out/docs/说明.txt"},
                                                         {"bin/uninstall.exe", "out/uninstall.exe"},
                                                         {"empty.url", "out/网站.url"}};
    for (const auto& [source, extracted] : files)
        EXPECT_EQ(ReadFile(dir.Path(extracted).string()), ReadFile(dir.Path(source).string())) << extracted;
}

// Nothing lands outside the folder: a row the installer skips (its name
// holds "*.", which exempts it from the name checks) is skipped here too, and
// a link already in the folder is not followed out of it.
TEST(Builder, ExtractNeverWritesOutsideItsFolder) {
    ProductDir dir;
    WriteProductFiles(dir);
    const Bytes good = Build(dir.Manifest(kManifest));
    PackageContents c = ReadPackage(good);
    // The record is edited in memory and written back as a new SETUPINI blob with WriteRcData, so
    // the payload is the good build's. Only the name differs.
    c.record->Files[4].Name.assign("\\..\\..\\escaped*.url");
    const Bytes config = c.record->ToBytes();
    const Bytes skipping = WriteRcData(good, {{"SETUPINI", PackBlob(config.data(), config.size())}});
    // VerifyProblems reports nothing, because a row the installer skips cannot harm an install.
    EXPECT_TRUE(VerifyProblems(ReadPackage(skipping)).empty()) << "the installer skips the row: nothing to warn of";
    fs::create_directories(dir.Path("a/b"));
    // ExtractFiles returns one text for each row it skipped and writes every other row. The target
    // folder is two levels down, so each climb the name holds has a real folder to reach.
    const std::vector<std::string> skipped = ExtractFiles(ReadPackage(skipping), dir.Path("a/b/out"));
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0], "Files[4] \"\\..\\..\\escaped*.url\": its name holds \"*.\", a row the installer skips");
    EXPECT_EQ(ReadFile(dir.Path("a/b/out/演示.exe").string()), ReadFile(dir.Path("bin/demo.exe").string()));
    // Every place the two ".." parts could resolve to, including the target folder itself, must
    // stay empty.
    for (const char* outside : {"a/b/escaped*.url", "a/escaped*.url", "escaped*.url", "a/b/out/escaped*.url"})
        EXPECT_FALSE(fs::exists(dir.Path(outside))) << outside;

    // A folder of the package's that is a link to elsewhere, and a file that is one.
    const struct {
        const char* label;
        const char* link;
        const char* points_at;
        const char* not_written;
    } links[] = {{"a folder", "c/docs", "../elsewhere", "elsewhere/说明.txt"},
                 {"a file", "d/licence.txt", "../elsewhere-file.txt", "elsewhere-file.txt"}};
    for (const auto& l : links) {
        SCOPED_TRACE(l.label);
        // Only the link's parent is created. The link itself takes the place of docs, or of
        // licence.txt, inside the folder being extracted into.
        fs::create_directories(dir.Path(l.link).parent_path());
        // The folder link needs a real target. create_directories does nothing on the second pass,
        // when elsewhere already exists.
        fs::create_directories(dir.Path("elsewhere"));
        fs::create_symlink(l.points_at, dir.Path(l.link));
        // Extracting into the link's parent must fail with a Failure rather than write through the
        // link. not_written is where the file would have gone.
        EXPECT_THROW(ExtractFiles(ReadPackage(good), dir.Path(l.link).parent_path()), Failure);
        EXPECT_FALSE(fs::exists(dir.Path(l.not_written)));
    }
}

TEST(Builder, SameInputsGiveTheSameProgram) {
    ProductDir dir;
    WriteProductFiles(dir);
    const Bytes first = Build(dir.Manifest(kManifest));
    // A second build from the same inputs must give identical bytes, so nothing in the output may
    // depend on the clock or the run.
    EXPECT_EQ(Build(dir.Manifest(kManifest)), first);
    dir.Write("docs/说明.txt", "说明文字!");
    // Adding one character to one source must change the program, so the output follows the
    // sources' contents and not only their sizes.
    EXPECT_NE(Build(dir.Manifest(kManifest)), first);
}

// A filled program collected as the builder streams it.
class CollectedOutput final : public ByteSink {
public:
    // Append grows the buffer with each chunk the builder streams, in order.
    void Append(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    // Overwrite replaces bytes already appended and never grows the buffer, so offset + size must
    // lie within what Append has written so far.
    void Overwrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        std::copy(data, data + size, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    // After BuildSetup returns, this holds the whole program as it would be written to a file.
    Bytes bytes;
};

// compression = "lzma" carries the same payload as SETUPPACKLZMA, smaller,
// which the readers read back and verify (its digest is checked with the
// zlib one's, in WritesThePayloadsDigestAndVerifyChecksIt); "zlib" is the
// default, byte for byte; the threads never change the bytes.
TEST(Builder, LzmaCompressionCarriesThePayloadAsLzmaBlocks) {
    ProductDir dir;
    WriteProductFiles(dir);
    const Bytes zlib = Build(dir.Manifest(kManifest));
    // Naming the default codec explicitly must not change a single byte.
    EXPECT_EQ(Build(dir.Manifest("compression = \"zlib\"\n" + std::string(kManifest))), zlib);
    const fs::path lzma_manifest = dir.Manifest("compression = \"lzma\"\n" + std::string(kManifest));
    const Bytes lzma = Build(lzma_manifest);
    // An LZMA build carries SETUPPACKLZMA only: neither the zlib SETUPPACK nor the xz SETUPPACKXZ
    // resource.
    EXPECT_FALSE(FindRcData(lzma, kPayloadResource));
    EXPECT_FALSE(FindRcData(lzma, kXzPayloadResource));
    const auto pack = FindRcData(lzma, kLzmaPayloadResource);
    ASSERT_TRUE(pack);
    // The packed LZMA resource must be smaller than the zlib one for the same 73052 payload bytes.
    EXPECT_LT(pack->size(), FindRcData(zlib, kPayloadResource)->size());

    const PackageContents c = ReadPackage(lzma);
    EXPECT_EQ(c.codec, PayloadCodec::kLzma);
    EXPECT_TRUE(VerifyProblems(c).empty());
    // The codec changes only which payload resource is written, so the record, checksum included,
    // is identical.
    EXPECT_EQ(c.record->ToBytes(), ReadPackage(zlib).record->ToBytes()) << "the codec leaves the record as it was";
    std::ostringstream text;
    WriteTextReport(c, text);
    // Both reports share the "Payload: N bytes" line. Only the LZMA one adds the codec and
    // resource name after it, and the zlib line ends right after "bytes".
    const std::string payload_line = "Payload: " + std::to_string(c.payload->size()) + " bytes";
    EXPECT_NE(text.str().find(payload_line + ", packed with lzma (SETUPPACKLZMA)\n"), std::string::npos) << text.str();
    std::ostringstream zlib_text;
    WriteTextReport(ReadPackage(zlib), zlib_text);
    EXPECT_NE(zlib_text.str().find(payload_line + "\n"), std::string::npos) << zlib_text.str();
    ExtractFiles(c, dir.Path("out"));
    EXPECT_EQ(ReadFile(dir.Path("out/演示.exe").string()), ReadFile(dir.Path("bin/demo.exe").string()));
    EXPECT_EQ(ReadFile(dir.Path("out/docs/说明.txt").string()), ReadFile(dir.Path("docs/说明.txt").string()));

    // Streaming into a ByteSink with 1, 2 or 8 threads must give the same bytes as the one-call
    // build.
    for (unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        Manifest m = ReadManifest(lzma_manifest, Options());
        CollectedOutput out;
        // The manifest is read again on each pass, and the stub copied, so no pass inherits state
        // from another.
        BuildSetup(m, Stub(), {}, out, threads);
        EXPECT_EQ(out.bytes, lzma);
    }

    // A damaged stream does not read.
    Bytes damaged = *pack;
    // One bit is flipped in the middle of the packed stream. Reading the package must then throw a
    // PackageError rather than return wrong data.
    damaged[damaged.size() / 2] ^= 0x20;
    EXPECT_THROW(ReadPackage(WriteRcData(lzma, {{kLzmaPayloadResource, damaged}})), PackageError);
}

// What earlier builders wrote for compression = "lzma", one xz stream as
// SETUPPACKXZ, is still read, verified, reported and extracted.
TEST(Builder, ReadsThePayloadEarlierBuildersPackedAsXz) {
    ProductDir dir;
    WriteProductFiles(dir);
    const Bytes lzma = Build(dir.Manifest("compression = \"lzma\"\n" + std::string(kManifest)));
    const PackageContents now = ReadPackage(lzma);
    Bytes payload;
    // Rebuilds the unpacked payload from the LZMA package by reading each row through the payload
    // stream and placing its bytes at the row's offset.
    for (int i = 0; i < now.record->FileCount; ++i) {
        const FileEntry& row = now.record->Files[static_cast<std::size_t>(i)];
        // Rows of size 0 add no bytes, so they are not opened. The row that ends last sets the
        // payload's size.
        if (row.Size == 0) continue;
        OrThrow(now.payload->Open(row));
        Bytes bytes(static_cast<std::size_t>(row.Size));
        // Read may return fewer bytes than asked for, so the loop continues until the row's buffer
        // is full.
        for (std::size_t at = 0; at < bytes.size();)
            at += OrThrow(now.payload->Read(bytes.data() + at, bytes.size() - at));
        // Grows the buffer to the end of this row only if the row ends beyond what is already
        // there. This keeps rows in any order.
        payload.resize(std::max<std::size_t>(payload.size(), static_cast<std::size_t>(row.Offset + row.Size)));
        std::copy(bytes.begin(), bytes.end(), payload.begin() + row.Offset);
    }
    ASSERT_EQ(payload.size(), now.payload->size());
    // Room for the blob header plus liblzma's worst-case size for one xz stream of this payload.
    Bytes xz(kBlobHeaderSize + lzma_stream_buffer_bound(payload.size()));
    // Encoding starts after the header: lzma_easy_buffer_encode writes from *out_pos and advances
    // it, so written ends at the blob's true length.
    std::size_t written = kBlobHeaderSize;
    // Preset 6 with a CRC64 check produces one complete xz stream.
    ASSERT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, payload.data(), payload.size(), xz.data(), &written,
                                      xz.size()),
              LZMA_OK);
    xz.resize(written);
    // The header's first four bytes, little-endian, hold the unpacked length.
    WriteLe32(xz.data(), static_cast<std::uint32_t>(payload.size()));
    Sha256 sha;
    // The digest covers the whole blob, header included, in the same way the builder's digest
    // covers the resource it writes.
    sha.Add(xz.data(), xz.size());
    const Sha256Digest digest = sha.Finish();
    // Writes the xz blob and a digest that fits it, then removes the SETUPPACKLZMA entry from each
    // resource type, so the only payload left is the one that earlier builders wrote.
    const Bytes earlier = WriteRcData(
        lzma, {{kXzPayloadResource, xz}, {kPayloadDigestResource, Bytes(digest.begin(), digest.end())}}, {},
        [](ResourceTree& tree) {
            for (ResourceType& type : tree) {
                auto& entries = type.entries;
                entries.erase(std::remove_if(entries.begin(), entries.end(),
                                             [](const ResourceEntry& e) { return e.name.name == u"SETUPPACKLZMA"; }),
                              entries.end());
            }
        });
    // Confirms the LZMA resource is gone, so the reads below can only take the xz path.
    ASSERT_FALSE(FindRcData(earlier, kLzmaPayloadResource));

    const PackageContents c = ReadPackage(earlier);
    EXPECT_EQ(c.codec, PayloadCodec::kXz);
    EXPECT_TRUE(VerifyProblems(c).empty());
    std::ostringstream text;
    WriteTextReport(c, text);
    EXPECT_NE(text.str().find(", packed with lzma (SETUPPACKXZ)\n"), std::string::npos) << text.str();
    ExtractFiles(c, dir.Path("out"));
    EXPECT_EQ(ReadFile(dir.Path("out/演示.exe").string()), ReadFile(dir.Path("bin/demo.exe").string()));
    EXPECT_EQ(ReadFile(dir.Path("out/docs/说明.txt").string()), ReadFile(dir.Path("docs/说明.txt").string()));
}

TEST(Builder, DefaultInstallDateIsTodayWithoutSourceDateEpoch) {
    ProductDir dir;
    WriteProductFiles(dir);
    ManifestOptions o;
    // With no source_date_epoch, now alone decides the install date, and a leap day shows that the
    // date is computed correctly.
    o.now = 951782400;  // 2000-02-29
    EXPECT_EQ(ReadManifest(dir.Manifest(kManifest), o).record->InstallDate.text(), "20000229");
    // Day 0 of the count is written 19700101.
    EXPECT_EQ(DateText(0), "19700101");
    EXPECT_EQ(*SourceDateEpoch("1796860800"), kEpoch);
    // With no variable set, the result is empty and not an error, so the build falls back to now.
    EXPECT_FALSE(SourceDateEpoch(nullptr));
    // A value that is not a whole number is a manifest error, not something to ignore.
    EXPECT_THROW(SourceDateEpoch("yesterday"), ManifestError);
}

// Each case: the baseline manifest with one text replaced, the message the
// builder must give and the line it must name: the line where a marker text
// first appears in the changed manifest (no marker: no line).
struct BadManifest {
    // Shown in the test's name and in failure traces.
    const char* label;
    // The text replaced, only its first occurrence in kManifest. It must occur, or the case fails
    // before building.
    const char* find;
    std::string replace;
    // A part of the error text that must appear somewhere in the ManifestError message.
    std::string message;
    // A marker whose first occurrence in the changed manifest gives the expected line. An empty
    // marker means the message names the file with no line number.
    std::string line_of;
};

// Counts the newlines before the marker's first occurrence and adds one. For example, a marker on
// the third line has two newlines before it, so the result is 3.
int LineOf(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// Builds texts just over a limit. For example, 65 copies of a two-byte GBK character are 130
// bytes.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each limit case goes just past its bound: 65 characters plus "z" is 131 GBK bytes against 128, a
// backslash plus 131 letters is 132 against 131, 253 added shortcuts plus the four present make
// 257 against 256, and 4294967296 is one more than the largest value allowed for an int.
const BadManifest kBadManifests[] = {
    {"syntax", "version = \"2.5.1\"", "version = 2.5.1.0", "", "version = 2.5.1.0"},
    {"unknown key", "category = ", "colour = \"red\"\ncategory = ", "product.colour: unknown key", "colour"},
    {"unknown table", "[product]", "[products]\nx = 1\n[product]", "products: unknown key", "[products]"},
    {"missing key", "version = \"2.5.1\"\n", "", "product.version: missing, it is required", "[product]"},
    {"missing licence", "licence = \"licence.txt\"", "", "licence: missing, it is required", ""},
    {"arch of another processor",
     "licence = ", "arch = \"arm64\"\nlicence = ", "arch: \"arm64\" is not \"x86\" or \"x64\"", "arm64"},
    {"arch as a number", "licence = ", "arch = 64\nlicence = ", "arch: expected \"x86\" or \"x64\"", "arch = 64"},
    {"wrong type", "version = \"2.5.1\"", "version = 2", "product.version: expected a text in double quotes",
     "version = 2"},
    {"too long in GBK", "name = \"演示软件\"", "name = \"" + Repeat("演", 65) + "z\"",
     "product.name: 131 bytes in GBK, at most 128", "name = \""},
    {"no GBK form", "author = \"演示工作室\"", "author = \"Ada 😀\"",
     "product.author: \"Ada 😀\" holds a character with no GBK form", "author"},
    {"a line break in a value", "release_date = \"20261201\"", "release_date = \"2026\\n1201\"",
     "product.release_date: \"2026\\n1201\" is not a date written yyyymmdd", "release_date"},
    {"bad date", "release_date = \"20261201\"", "release_date = \"2026-12-1\"",
     "product.release_date: \"2026-12-1\" is not a date written yyyymmdd", "release_date"},
    {"folder with a separator", "default_folder = \"演示软件\"", "default_folder = \"a\\\\b\"",
     "product.default_folder: \"a\\b\" holds a backslash", "default_folder"},
    {"default folder of dots", "default_folder = \"演示软件\"", "default_folder = \"..\"",
     "product.default_folder: \"..\" climbs out of the folder it belongs in", "default_folder"},
    {"product name with a folder", "name = \"演示软件\"", "name = \"..\\\\Startup\"",
     "product.name: \"..\\Startup\" holds a backslash", "Startup"},
    {"company key with a path", "company_key = \"DemoSoft\"", "company_key = \"..\\\\..\\\\Classes\"",
     "product.company_key: \"..\\..\\Classes\" holds a backslash", "company_key"},
    {"shortcut name that climbs", "[[shortcut]]\nname = \"演示软件\"", "[[shortcut]]\nname = \"..\\\\..\\\\x\"",
     "shortcut[0].name: \"..\\..\\x\" holds a backslash", "..\\\\..\\\\x"},
    {"too many shortcuts", "[[registry]]",
     Repeat("[[shortcut]]\nname = \"s\"\ntarget = \"\\\\演示.exe\"\nwhere = \"both\"\n", 253) + "[[registry]]",
     "shortcut: 257 rows, at most 256", "[[shortcut]]"},
    {"installed name too long", "name = \"\\\\licence.txt\"", "name = \"\\\\" + Repeat("x", 131) + "\"",
     "file[1].name: 132 bytes in GBK, at most 131", "xxxxxxxx"},
    {"no leading backslash", "name = \"\\\\licence.txt\"", "name = \"licence.txt\"",
     "file[1].name: \"licence.txt\" does not start with a backslash", "name = \"licence.txt"},
    {"climbs out", "name = \"\\\\licence.txt\"", "name = \"\\\\docs\\\\..\\\\..\\\\x.txt\"",
     "climbs out of the target folder", ".."},
    {"drive colon", "name = \"\\\\licence.txt\"", "name = \"\\\\c:x.txt\"", "holds a drive or stream separator ':'",
     "c:x.txt"},
    {"forward slash", "name = \"\\\\licence.txt\"", "name = \"\\\\docs/x.txt\"", "holds a forward slash",
     "docs/x.txt\""},
    {"same name twice", "name = \"\\\\licence.txt\"", "name = \"\\\\演示.EXE\"",
     "file[1].name: \"\\演示.EXE\" is already file[0]'s name", "演示.EXE"},
    {"wildcard", "name = \"\\\\licence.txt\"", "name = \"\\\\*.txt\"",
     "file[1].name: \"\\*.txt\" has \"*.txt\", which holds '*', which Windows refuses in a name", "*.txt"},
    {"question mark", "name = \"\\\\licence.txt\"", "name = \"\\\\a?.txt\"", "which holds '?'", "a?.txt"},
    {"trailing dot", "name = \"\\\\licence.txt\"", "name = \"\\\\演示.exe.\"",
     "file[1].name: \"\\演示.exe.\" has \"演示.exe.\", which ends with a dot or a blank", "演示.exe."},
    {"device name", "name = \"\\\\licence.txt\"", "name = \"\\\\docs\\\\Con.txt\"",
     "which is the name of a Windows device", "Con.txt"},
    {"a file where another row makes a folder", "name = \"\\\\licence.txt\"", "name = \"\\\\docs\"",
     "file[2].name: \"\\docs\\说明.txt\" lies in a folder that is file[1]'s file", "\\\\docs\\\\说明"},
    {"target not a file", "target = \"\\\\LICENCE.TXT\"", "target = \"\\\\readme.txt\"",
     "shortcut[2].target: \"\\readme.txt\" is not the name of any [[file]]", "readme.txt"},
    {"bad where", "where = \"both\"", "where = \"start menu\"",
     "shortcut[3].where: \"start menu\" is not one of \"desktop\", \"programs\", \"both\"", "start menu"},
    {"bad root", "root = \"hkcu\"", "root = \"hkcr\"", "registry[0].root: \"hkcr\" is not \"hkcu\" or \"hklm\"",
     "hkcr"},
    {"bad type", "type = \"bool\"", "type = \"dword\"",
     "registry[2].type: \"dword\" is not \"bool\", \"string\" or \"int\"", "dword"},
    {"int out of range", "value = -1", "value = 4294967296",
     "registry[1].value: expected a whole number from -2147483648 to 4294967295", "4294967296"},
    {"bool as text", "value = true", "value = \"yes\"", "registry[2].value: expected true or false", "\"yes\""},
    // The [maker] table, put before the first shortcut.
    {"maker unknown key", "[[shortcut]]", "[maker]\ncolour = 1\n[[shortcut]]", "maker.colour: unknown key", "colour"},
    {"maker text over its limit", "[[shortcut]]", "[maker]\ncaption = \"" + Repeat("演", 33) + "\"\n[[shortcut]]",
     "maker.caption: 66 bytes in GBK, at most 64", "caption"},
    {"maker name too long for the title", "[[shortcut]]", "[maker]\nname = \"" + Repeat("演", 29) + "\"\n[[shortcut]]",
     "maker.name: 66 bytes in GBK, at most 64", "name = \"演演"},
    {"maker run file not in the table", "[[shortcut]]", "[maker]\nrun = \"\\\\nope.exe\"\n[[shortcut]]",
     "maker.run: \"\\nope.exe\" is not the name of any [[file]]", "nope.exe"},
    {"maker site with a path", "[[shortcut]]", "[maker]\nsite = \"http://a/b\"\n[[shortcut]]",
     "maker.site: not http:// or https:// and a host", "[maker]"},
    {"maker programs not texts", "[[shortcut]]", "[maker]\nprograms = [1]\n[[shortcut]]",
     "maker.programs: expected a list of texts in double quotes", "programs"},
    {"maker folder root of another kind", "[[shortcut]]", "[maker]\nfolder_root = \"home\"\n[[shortcut]]",
     "maker.folder_root: expected \"drive\" or \"program_files\"", "folder_root"},
    {"maker folder root as a switch", "[[shortcut]]", "[maker]\nfolder_root = true\n[[shortcut]]",
     "maker.folder_root: expected \"drive\" or \"program_files\"", "folder_root"},
    {"uninstall entry with an unknown key", "[[shortcut]]", "[uninstall_entry]\nsize = 5\n[[shortcut]]",
     "uninstall_entry.size: unknown key", "size"},
    {"uninstall entry icon of no file", "[[shortcut]]", "[uninstall_entry]\nicon = \"\\\\none.exe\"\n[[shortcut]]",
     "uninstall_entry.icon: \"\\none.exe\" is not the name of any [[file]]", "icon"},
    {"uninstall entry link of another scheme", "[[shortcut]]",
     "[uninstall_entry]\nhelp_link = \"ftp://demo.example.org\"\n[[shortcut]]",
     "uninstall_entry.help_link: not an http:// or https:// address", "help_link"},
    {"uninstall entry as a key", "[product]", "uninstall_entry = true\n[product]",
     "uninstall_entry: expected an [uninstall_entry] table", "uninstall_entry"},
    {"maker switch as text", "[[shortcut]]", "[maker]\nopen_folder = \"no\"\n[[shortcut]]",
     "maker.open_folder: expected true or false", "open_folder"},
    {"registry text too long", "value = \"完整\"", "value = \"" + Repeat("完", 66) + "\"",
     "registry[0].value: 132 bytes in GBK, at most 130", "value = \"完完"},
    {"compression of another codec", "[product]", "compression = \"bzip2\"\n[product]",
     "compression: \"bzip2\" is not \"zlib\" or \"lzma\"", "compression"},
    {"compression as a switch", "[product]", "compression = true\n[product]",
     "compression: expected \"zlib\" or \"lzma\"", "compression"},
    // Text that toml++ 3.3.0 misreads (undefined behaviour) is refused before it reads it.
    {"character outside quotes", "version = \"2.5.1\"", "version = \"2.5.1\"。",
     "\"。\" (U+3002) stands outside quotes, where TOML allows only ASCII", "2.5.1\"。"},
    {"continued line starting with a full stop", "category = ", "notes = \"\"\"x\\\n  。\"\"\"\ncategory = ",
     "\"。\" (U+3002) cannot start a line continued by a backslash", "  。"},
    {"table header without a name", "[[shortcut]]", "[[[shortcut]]]", "a [table] header needs a name, not \"[\"",
     "[[[shortcut"},
};

// Each row of kBadManifests runs as its own test through the same body.
class BadManifestTest : public ::testing::TestWithParam<BadManifest> {};

TEST_P(BadManifestTest, IsRefusedNamingKeyValueAndLine) {
    const BadManifest& bad = GetParam();
    std::string text = kManifest;
    // Only the first match is replaced. For example, "name = \"\\\\licence.txt\"" finds the
    // [[file]] row for licence.txt, which is file[1].
    const std::size_t at = text.find(bad.find);
    ASSERT_NE(at, std::string::npos) << bad.find;
    text.replace(at, std::string(bad.find).size(), bad.replace);
    ProductDir dir;
    WriteProductFiles(dir);
    const fs::path file = dir.Manifest(text);
    // ReadManifest must throw. If it returns, FAIL ends the test as "accepted".
    try {
        ReadManifest(file, Options());
        FAIL() << "accepted";
    } catch (const ManifestError& e) {
        // The expected prefix is "path:line: ", or "path: " when the case has no marker. This is
        // the form each reported problem takes.
        const std::string where =
            file.string() + (bad.line_of.empty() ? std::string() : ":" + std::to_string(LineOf(text, bad.line_of))) +
            ": ";
        // Newlines are added at both ends so the message line can be found by rfind even when it
        // is the first line of what().
        const std::string message = "\n" + std::string(e.what()) + "\n";
        const std::size_t found = message.find(bad.message);
        ASSERT_NE(found, std::string::npos) << message;
        // Looks from the match back to the start of its line, so the prefix must begin the same
        // line as the message. A prefix elsewhere in the text would not do.
        const std::size_t line_start = message.rfind('\n', found) + 1;
        EXPECT_EQ(message.substr(line_start, where.size()), where) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadManifestTest, ::testing::ValuesIn(kBadManifests), zsetup::testing::LabelName());

TEST(Builder, ReportsEveryProblemAtOnce) {
    ProductDir dir;
    WriteProductFiles(dir);
    std::string text = kManifest;
    // 18 is the length of `version = "2.5.1"` and its newline, so the whole line goes and
    // product.version is missing.
    text.replace(text.find("version = \"2.5.1\"\n"), 18, "");
    // 14 is the length of `where = "both"`. The shortcut that said both now names an unknown
    // place.
    text.replace(text.find("where = \"both\""), 14, "where = \"nowhere\"");
    try {
        // A missing key and a bad value in different tables must both reach the one ManifestError,
        // so reading does not stop at the first problem.
        ReadManifest(dir.Manifest(text), Options());
        FAIL() << "accepted";
    } catch (const ManifestError& e) {
        EXPECT_NE(std::string(e.what()).find("product.version: missing"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("shortcut[3].where"), std::string::npos) << e.what();
    }
}

// "癆" and "癮" are 0xB0 0x41 and 0xB0 0x61 in GBK: their second bytes look
// like 'A' and 'a' but Windows never folds them, so they are two names.
TEST(Builder, NamesThatDifferOnlyInATrailByteAreTwoFiles) {
    ProductDir dir;
    WriteProductFiles(dir);
    std::string text = kManifest;
    const auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    // The file name of row 1 and of row 4 now differ only in the GBK trail byte.
    replace("name = \"\\\\licence.txt\"", "name = \"\\\\癆.txt\"");
    replace("name = \"\\\\网站.url\"", "name = \"\\\\癮.txt\"");
    // The shortcut target differs from row 1's name only in the ASCII letters of the extension.
    replace("target = \"\\\\LICENCE.TXT\"", "target = \"\\\\癆.TXT\"");
    Manifest m = ReadManifest(dir.Manifest(text), Options());
    // The record holds the GBK bytes, so the two names can be compared byte for byte. They differ
    // only in 0x41 against 0x61.
    EXPECT_EQ(m.record->Files[1].Name.text(), "\\\xB0\x41.txt");
    EXPECT_EQ(m.record->Files[4].Name.text(), "\\\xB0\x61.txt");
    // The target still finds row 1 and not row 4: case is ignored for ASCII letters only, not for
    // trail bytes that happen to look like letters.
    EXPECT_EQ(m.record->Shortcuts[2].FileIndex, 1);  // ASCII letters still fold
}

TEST(Builder, MissingSourcesAreNamedWithTheirLines) {
    ProductDir dir;
    WriteProductFiles(dir);
    fs::remove(dir.Path("docs/说明.txt"));
    fs::remove(dir.Path("bin/uninstall.exe"));
    // A folder at a source's path counts as missing, just as a deleted file does.
    fs::create_directories(dir.Path("bin/uninstall.exe"));  // a folder is no file either
    // Reading the manifest does not open sources, so it succeeds here. The build reports both rows
    // when it reads them.
    Manifest m = ReadManifest(dir.Manifest(kManifest), Options());
    try {
        BuildSetup(m, Stub(), {});
        FAIL() << "built";
    } catch (const ManifestError& e) {
        const std::string message = e.what();
        EXPECT_NE(
            message.find(": file[2].source: cannot read \"" + dir.Path("docs/说明.txt").string() + "\" (no such file)"),
            std::string::npos)
            << message;
        EXPECT_NE(message.find(": file[3].source: cannot read"), std::string::npos) << message;
        // Row 0's source is readable, so it must not appear among the problems.
        EXPECT_EQ(message.find("file[0]"), std::string::npos) << message;
    }
}

// The licence is read with the manifest: its problems are listed with the
// others, its stand-ins are warnings and its encoding a note, each with the
// licence key's line.
TEST(Builder, LicenceMustHaveAGbkForm) {
    ProductDir dir;
    WriteProductFiles(dir);
    dir.Write("licence.txt", "\xEF\xBB\xBF许可 ✓ 😀");
    try {
        ReadManifest(dir.Manifest(kManifest), Options());
        // ADD_FAILURE, unlike FAIL, lets the test go on to the cases below if the manifest is
        // accepted.
        ADD_FAILURE() << "accepted";
    } catch (const ManifestError& e) {
        // ":1:" is the line of the licence key in kManifest, and the licence's own line and column
        // follow the file name.
        EXPECT_NE(std::string(e.what()).find(":1: licence: \"" + dir.Path("licence.txt").u8string() +
                                             "\": line 1, column 6: \"😀\" (U+1F600) has no GBK form"),
                  std::string::npos)
            << e.what();
    }
    // With only a UTF-8 mark there is nothing to note, and the packed licence holds just the two
    // characters.
    dir.Write("licence.txt", "\xEF\xBB\xBF许可");  // a byte-order mark is dropped
    Manifest ok = ReadManifest(dir.Manifest(kManifest), Options());
    EXPECT_TRUE(ok.notes.empty());
    EXPECT_EQ(GbkToUtf8(*ReadPackage(BuildSetup(ok, Stub(), {})).licence), "许可");

    // A UTF-16 LE mark followed by © and a blank.
    dir.Write("licence.txt", std::string("\xFF\xFE\xA9\x00 \x00", 6));  // "© " in UTF-16 LE
    Manifest stood_in = ReadManifest(dir.Manifest(kManifest), Options());
    // © has no GBK form, so "(C)" is written in its place. The licence is still accepted, with one
    // warning for that and one note for the encoding.
    EXPECT_EQ(stood_in.licence_text, "(C) ");
    ASSERT_EQ(stood_in.warnings.size(), 1u);
    EXPECT_NE(stood_in.warnings[0].find(":1: warning: licence: "), std::string::npos) << stood_in.warnings[0];
    ASSERT_EQ(stood_in.notes.size(), 1u);
    EXPECT_NE(stood_in.notes[0].find(":1: note: licence: "), std::string::npos) << stood_in.notes[0];
    EXPECT_NE(stood_in.notes[0].find("read as UTF-16 LE"), std::string::npos) << stood_in.notes[0];
}

TEST(Builder, PayloadOver2GiBIsRefusedBeforeAnythingIsRead) {
    ProductDir dir;
    WriteProductFiles(dir);
    // Sparse files: sizes count, nothing is packed before the check.
    for (const char* big : {"bin/demo.exe", "bin/uninstall.exe"}) fs::resize_file(dir.Path(big), 0x40000000);
    Manifest m = ReadManifest(dir.Manifest(kManifest), Options());
    try {
        BuildSetup(m, Stub(), {});
        FAIL() << "built";
    } catch (const ManifestError& e) {
        // The message names the row whose size first takes the total past the largest signed
        // 32-bit value, so the check runs on sizes before any packing.
        EXPECT_NE(std::string(e.what()).find("the payload is over 2 GiB (2147483700 bytes by file[3].source), at most "
                                             "2147483647"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Builder, VerifyFindsABadChecksumAndABadRecord) {
    ProductDir dir;
    WriteProductFiles(dir);
    const Bytes good = Build(dir.Manifest(kManifest));
    // An unchanged build has no problems, so each problem below comes from one edit.
    EXPECT_TRUE(VerifyProblems(ReadPackage(good)).empty());

    PackageContents c = ReadPackage(good);
    // Editing the record in memory changes the stored checksum but not the payload, so the stored
    // sum no longer matches what the reader computes.
    c.record->PackChecksum += 1;
    // This name climbs out of the folder without "*.", so unlike the row in
    // ExtractNeverWritesOutsideItsFolder it is a problem the installer would not skip.
    c.record->Files[4].Name.assign("\\..\\x.url");
    const Bytes config = c.record->ToBytes();
    const Bytes bad = WriteRcData(good, {{"SETUPINI", PackBlob(config.data(), config.size())}});
    const auto problems = VerifyProblems(ReadPackage(bad));
    // The problem with the row comes before the one with the checksum, in the order verify reports
    // them.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Files[4].Name"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("PackChecksum: stored"), std::string::npos) << problems[1];
    // Extract refuses the whole package, and the check below shows it refuses before it makes the
    // target folder.
    EXPECT_THROW(ExtractFiles(ReadPackage(bad), dir.Path("out")), Failure);
    EXPECT_FALSE(fs::exists(dir.Path("out")));
}

// An LZMA build records what its payload unpacks to (so the stub need not
// unpack it at start-up to learn its sum); a zlib build writes no such thing,
// as it never did. Verify names a record that is damaged or does not fit.
TEST(Builder, RecordsWhatAnLzmaPayloadUnpacksToAndVerifyChecksIt) {
    ProductDir dir;
    WriteProductFiles(dir);
    const Bytes zlib = Build(dir.Manifest(kManifest));
    // A zlib build writes no SETUPPACKSUM, and the reader records that it found none.
    EXPECT_FALSE(FindRcData(zlib, kPayloadTotalsResource));
    EXPECT_FALSE(ReadPackage(zlib).has_totals);

    const Bytes lzma = Build(dir.Manifest("compression = \"lzma\"\n" + std::string(kManifest)));
    const PackageContents c = ReadPackage(lzma);
    ASSERT_TRUE(c.totals);
    // The totals record what the LZMA payload unpacks to: its length and the same sum that the
    // record's PackChecksum holds.
    EXPECT_EQ(c.totals->length, c.payload->size());
    EXPECT_EQ(c.totals->sum, static_cast<std::uint32_t>(c.record->PackChecksum));
    EXPECT_TRUE(VerifyProblems(c).empty());

    Bytes damaged = *FindRcData(lzma, kPayloadTotalsResource);
    // Flips one bit inside the stored totals so they no longer parse as valid. The problem text
    // says the installer would then unpack SETUPPACKLZMA at start-up.
    damaged[5] ^= 1;
    // A record that parses but holds a sum one higher than the payload's.
    const PayloadTotals wrong{c.totals->length, c.totals->sum + 1};
    const struct {
        const char* label;
        Bytes bytes;
        const char* problem;
    } cases[] = {
        {"damaged", damaged, "SETUPPACKSUM: damaged; the installer would unpack SETUPPACKLZMA at start-up"},
        {"another sum", PayloadTotalsBytes(wrong), "SETUPPACKSUM: records "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        const auto problems = VerifyProblems(ReadPackage(WriteRcData(lzma, {{kPayloadTotalsResource, k.bytes}})));
        ASSERT_EQ(problems.size(), 1u);
        // find must return 0, so each problem text begins with the resource name and what is wrong
        // with it.
        EXPECT_EQ(problems[0].find(k.problem), 0u) << problems[0];
    }
}

// The build writes the packed payload's SHA-256 beside it (so the stub may read
// the payload from its file); verify names a digest that does not fit.
// The digest is of whichever payload resource the package carries, and
// verify names that one.
TEST(Builder, WritesThePayloadsDigestAndVerifyChecksIt) {
    const struct {
        const char* top;
        const char* resource;
    } cases[] = {{"", "SETUPPACK"}, {"compression = \"lzma\"\n", "SETUPPACKLZMA"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.resource);
        ProductDir dir;
        WriteProductFiles(dir);
        // An empty top line gives the default zlib build. The LZMA case adds the compression line.
        const Bytes good = Build(dir.Manifest(k.top + std::string(kManifest)));
        const PackageContents c = ReadPackage(good);
        const auto pack = FindRcData(good, k.resource);
        ASSERT_TRUE(pack);
        Sha256 sha;
        // Hashes the packed resource exactly as stored, so the digest covers what the stub would
        // read from its file.
        sha.Add(pack->data(), pack->size());
        const Sha256Digest digest = sha.Finish();
        EXPECT_EQ(FindRcData(good, kPayloadDigestResource), Bytes(digest.begin(), digest.end()));
        // The reader computes the same digest and records that it matched.
        EXPECT_EQ(c.digest_matches, true);

        Bytes other(digest.begin(), digest.end());
        // Flipping one bit of the stored digest must give exactly one problem, naming the payload
        // resource that this package carries.
        other[0] ^= 1;
        const auto problems = VerifyProblems(ReadPackage(WriteRcData(good, {{kPayloadDigestResource, other}})));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("SETUPDIGEST: not the SHA-256 of " + std::string(k.resource) + ";"),
                  std::string::npos)
            << problems[0];
    }
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A JPEG as far as its frame header: enough for the builder's checks. The
// frame marker says its kind (C0 baseline, C2 progressive, ...).
std::string JpegHead(int width, int height, unsigned char marker = 0xC0, int precision = 8, int components = 1) {
    // Start-of-image marker, a four-byte APP0 segment, then the frame segment: its marker,
    // precision, height then width each high byte first, and the component count, followed by
    // eleven filler bytes and the end-of-image marker.
    return std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF", 9) + char(marker) + std::string("\x00\x11", 2) +
           char(precision) + char(height >> 8) + char(height & 0xFF) + char(width >> 8) + char(width & 0xFF) +
           char(components) + std::string(11, '\x01') + "\xFF\xD9";
}

// Inserts the given lines as a [maker] table before the first [[shortcut]] header. 12 is the
// length of "[[shortcut]]", and the lines belong to [maker] until that header.
std::string WithMaker(const std::string& maker) {
    std::string text = kManifest;
    text.replace(text.find("[[shortcut]]"), 12, "[maker]\n" + maker + "[[shortcut]]");
    return text;
}

TEST(Builder, MakerTableBecomesTheProfileThatInspectShowsAndVerifyChecks) {
    ProductDir dir;
    WriteProductFiles(dir);
    // 233 x 89 is the licence picture's place, 73 x 75 the finish picture's, and the 2x picture
    // must be twice that, 146 x 150.
    dir.Write("art/licence.jpg", JpegHead(233, 89));
    dir.Write("art/finish.jpg", JpegHead(73, 75));
    dir.Write("art/finish@2x.jpg", JpegHead(146, 150));
    // run names row 0 with different letter case, open_folder = false is stored as
    // keep_folder_closed, and tutorial = false as no_tutorial.
    const Bytes setup = Build(dir.Manifest(WithMaker(R"(name = "演示"
site = "https://demo.example.org"
tutorial = false
programs = ["demo.exe"]
licence_inline = true
run = "\\演示.EXE"
open_folder = false
folder_root = "program_files"
licence_picture = "art/licence.jpg"
finish_picture = "art/finish.jpg"
finish_picture_2x = "art/finish@2x.jpg"
)")));
    const PackageContents c = ReadPackage(setup);
    ASSERT_TRUE(c.maker.has_value()) << c.maker_refusal;
    const MakerProfile& p = *c.maker;
    EXPECT_EQ(p.page_title, std::optional<std::string>("\xD1\xDD\xCA\xBE\xB0\xB2\xD7\xB0\xB3\xCC\xD0\xF2"));
    EXPECT_EQ(p.credit, std::optional<std::string>("\xD1\xDD\xCA\xBE \xB3\xF6\xC6\xB7"));
    EXPECT_EQ(p.already_installed->substr(0, 7), "   \xD1\xDD\xCA\xBE");
    EXPECT_FALSE(p.caption.has_value());
    // The site keeps only its host for the text shown.
    EXPECT_EQ(p.site_text, std::optional<std::string>("demo.example.org"));
    EXPECT_TRUE(p.no_tutorial);
    EXPECT_EQ(p.processes, std::optional<std::vector<std::string>>({"demo.exe"}));
    EXPECT_TRUE(p.licence_inline);
    // "\演示.EXE" finds row 0, "\演示.exe", because case is ignored.
    EXPECT_EQ(p.run_file, std::optional<int>(0));
    EXPECT_TRUE(p.keep_folder_closed);
    // Each picture is stored unchanged as its own resource. A 2x key that is not given writes no
    // resource.
    EXPECT_EQ(FindRcData(setup, "LICENCEART"), std::optional<Bytes>(ToBytes(JpegHead(233, 89))));
    EXPECT_EQ(FindRcData(setup, "FINISHART"), std::optional<Bytes>(ToBytes(JpegHead(73, 75))));
    EXPECT_EQ(FindRcData(setup, "FINISHART2X"), std::optional<Bytes>(ToBytes(JpegHead(146, 150))));
    EXPECT_EQ(FindRcData(setup, "LICENCEART2X"), std::nullopt) << "none given";
    EXPECT_TRUE(VerifyProblems(c).empty());

    std::ostringstream text;
    WriteTextReport(c, text);
    // The report converts the profile's GBK texts back to UTF-8.
    EXPECT_NE(text.str().find("Maker profile (SETUPMAKER):\n  page_title: \"演示安装程序\"\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("  run: \"0 \\演示.exe\"\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("  open_folder: \"no\"\n  folder_root: \"program_files\"\n"), std::string::npos)
        << text.str();
    EXPECT_EQ(p.folder_root, FolderRoot::kProgramFiles);

    // A damaged profile, and one whose run file is no row: verify names both.
    Bytes damaged = WriteMakerProfile(p);
    // Byte 4 of the written profile is the one the reader takes as its version, and 9 is a version
    // it rejects.
    damaged[4] = 9;
    const auto broken = VerifyProblems(ReadPackage(WriteRcData(setup, {{"SETUPMAKER", damaged}})));
    EXPECT_EQ(broken, std::vector<std::string>{"SETUPMAKER: version 9 is not known"});
    MakerProfile far = p;
    // Row 200 is past the package's five rows. Verify must name it, since the profile is written
    // separately from the record and does not check it.
    far.run_file = 200;
    const auto no_row = VerifyProblems(ReadPackage(WriteRcData(setup, {{"SETUPMAKER", WriteMakerProfile(far)}})));
    EXPECT_EQ(no_row, std::vector<std::string>{"SETUPMAKER: run file: row 200 is not an installed file"});
}

// [uninstall_entry] asks for the complete entry: with a [maker] table it joins
// its profile, without one it is a profile of its own that changes nothing else.
TEST(Builder, UninstallEntryTableAsksForTheCompleteEntry) {
    const std::string entry =
        "[uninstall_entry]\nicon = \"\\\\演示.exe\"\nhelp_link = \"https://demo.example.org/help\"\n";
    for (const bool with_maker : {false, true}) {
        SCOPED_TRACE(with_maker ? "with [maker]" : "alone");
        ProductDir dir;
        WriteProductFiles(dir);
        // With no [maker] table, [uninstall_entry] alone must still produce a profile.
        std::string manifest = with_maker ? WithMaker("name = \"演示\"\n") : std::string(kManifest);
        // The entry table goes before the first [[shortcut]], after [maker] when there is one, so
        // the two tables stay separate.
        manifest.replace(manifest.find("[[shortcut]]"), 12, entry + "[[shortcut]]");
        const PackageContents c = ReadPackage(Build(dir.Manifest(manifest)));
        ASSERT_TRUE(c.maker.has_value()) << c.maker_refusal;
        EXPECT_TRUE(c.maker->complete_entry);
        // The icon "\演示.exe" is row 0.
        EXPECT_EQ(c.maker->entry_icon, std::optional<int>(0));
        EXPECT_EQ(c.maker->help_link, std::optional<std::string>("https://demo.example.org/help"));
        EXPECT_FALSE(c.maker->update_link);
        // Texts and switches that come from [maker] appear only when that table is there. Without
        // it, the profile carries the uninstall entry and nothing else.
        EXPECT_EQ(c.maker->page_title.has_value(), with_maker);
        EXPECT_EQ(c.maker->licence_inline, with_maker);
        EXPECT_TRUE(VerifyProblems(c).empty());
        std::ostringstream text;
        WriteTextReport(c, text);
        EXPECT_NE(text.str().find("  uninstall_entry: \"complete\"\n  uninstall_entry_icon: \"0 \\演示.exe\"\n"),
                  std::string::npos)
            << text.str();
    }
}

// With a [maker] table the licence shows inline unless the table says not;
// without one there is no profile, and page 1 keeps its link.
TEST(Builder, LicenceInlineByDefaultWithAMakerTable) {
    const struct {
        const char* label;
        std::optional<std::string> maker;    // the [maker] table's lines; none: no table
        std::optional<bool> licence_inline;  // none: no profile
    } cases[] = {
        {"no table", std::nullopt, std::nullopt},
        {"table without the key", "credit = \"x\"\n", true},
        {"empty table", "", true},
        {"key false", "licence_inline = false\n", false},
        {"key true", "licence_inline = true\n", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        ProductDir dir;
        WriteProductFiles(dir);
        // Each case builds from kManifest, with or without a [maker] table holding the given
        // lines.
        const Manifest m = ReadManifest(dir.Manifest(k.maker ? WithMaker(*k.maker) : kManifest), Options());
        // A profile exists exactly when a table was given. An empty table still makes one, with
        // the licence inline.
        ASSERT_EQ(m.maker.profile.has_value(), k.licence_inline.has_value());
        if (m.maker.profile) {
            EXPECT_EQ(m.maker.profile->licence_inline, *k.licence_inline);
        }
    }
}

TEST(Builder, NoMakerTableNoProfile) {
    ProductDir dir;
    WriteProductFiles(dir);
    const PackageContents c = ReadPackage(Build(dir.Manifest(kManifest)));
    // With neither [maker] nor [uninstall_entry], no SETUPMAKER is written and the report has no
    // Maker section.
    EXPECT_FALSE(c.has_maker);
    std::ostringstream text;
    WriteTextReport(c, text);
    EXPECT_EQ(text.str().find("Maker"), std::string::npos);
}

// Two images: the ICO directory, then "AAAA" and "BBBBBB".
std::string TwoImageIco() {
    // ICO header: reserved zero, type 1, then an image count of 2, each as a little-endian 16-bit
    // value.
    std::string ico("\0\0\1\0\2\0", 6);
    auto entry = [&](char side, std::uint32_t size, std::uint32_t offset) {
        // A 16-byte directory entry: width, height, no palette, a reserved byte, one plane, 32
        // bits per pixel, then size and offset.
        ico += std::string{side, side, 0, 0, 1, 0, 32, 0};
        // Writes the size and then the offset as little-endian 32-bit values.
        for (std::uint32_t v : {size, offset})
            for (int i = 0; i < 4; ++i) ico += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The header and two entries take 6 + 2 * 16 = 38 bytes, so the first image starts at 38 and
    // the second at 38 + 4 = 42.
    entry(16, 4, 38);
    entry(32, 6, 42);
    return ico + "AAAABBBBBB";
}

TEST(Builder, MakerIconBecomesTheProgramsIconGroup) {
    ProductDir dir;
    WriteProductFiles(dir);
    dir.Write("art/p.ico", TwoImageIco());
    const Bytes setup = Build(dir.Manifest(WithMaker("icon = \"art/p.ico\"\n")));
    // Reads the resource tree back from the built image to see which resources the icon became.
    const ResourceTree tree = ReadResourceTree(setup, ParsePeImage(setup));
    // Keeps the first language's bytes for each type and id, so each check compares whole
    // resources.
    std::map<std::uint32_t, std::map<std::uint32_t, std::string>> found;  // type -> id -> bytes
    for (const ResourceType& t : tree)
        for (const ResourceEntry& e : t.entries)
            found[t.type.id][e.name.id] = std::string(e.languages.at(0).bytes.begin(), e.languages.at(0).bytes.end());
    const std::string ico = TwoImageIco();
    // The group resource is the ICO header followed by each directory entry's first 12 bytes with
    // the four-byte offset replaced by a two-byte resource id, 1 and then 2.
    const std::string group =
        ico.substr(0, 6) + ico.substr(6, 12) + std::string("\1\0", 2) + ico.substr(22, 12) + std::string("\2\0", 2);
    // Type 14 is the Windows icon group. The builder writes one group with id 1.
    EXPECT_EQ(found[14], (std::map<std::uint32_t, std::string>{{1, group}}));
    // Type 3 holds the icon images, one resource for each image with the ids the group names, each
    // holding only that image's bytes.
    EXPECT_EQ(found[3], (std::map<std::uint32_t, std::string>{{1, "AAAA"}, {2, "BBBBBB"}}));

    // Not an ICO at all; a directory cut off before its 38 bytes; and a directory that names image
    // bytes past the end of the 40 bytes given.
    for (const std::string& bad : {std::string("GIF89a"), ico.substr(0, 30), ico.substr(0, 40)}) {
        dir.Write("art/p.ico", bad);
        const std::string text = WithMaker("icon = \"art/p.ico\"\n");
        const fs::path file = dir.Manifest(text);
        Manifest m = ReadManifest(file, Options());
        try {
            BuildSetup(m, Stub(), {});
            ADD_FAILURE() << "built with " << bad.size() << " bytes of icon";
        } catch (const ManifestError& e) {
            // rfind at position 0 checks that what() starts with the manifest path and the line of
            // the icon key.
            EXPECT_EQ(std::string(e.what()).rfind(
                          file.string() + ":" + std::to_string(LineOf(text, "icon")) + ": maker.icon: ", 0),
                      0u)
                << e.what();
        }
    }
}

TEST(Builder, MakerPicturesAreJpegsOfTheirPlacesSize) {
    struct Case {
        const char* label;
        std::string key;  // names art.jpg
        std::string bytes;
        const char* message;
        // Lines put in the table before the key. The 2x cases need a plain picture, and the last
        // case gives none on purpose.
        std::string before = "";  // other lines of the table
    };
    const std::string plain = "licence_picture = \"plain.jpg\"\n";
    // The 2x place is twice the place's size: 466 x 178 for the licence picture.
    const Case cases[] = {
        {"another size", "licence_picture", JpegHead(233, 90),
         "maker.licence_picture: the picture is 233 x 90, its place is 233 x 89"},
        {"no JPEG", "licence_picture", "GIF89a", "\" is not a JPEG picture"},
        {"no frame before the data", "licence_picture", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6),
         "is not a JPEG picture"},
        {"a frame header cut short", "licence_picture", std::string("\xFF\xD8\xFF\xC0\x00\x07\x08\x00\x59\x00\xE9", 11),
         "is not a JPEG picture"},
        {"progressive", "licence_picture", JpegHead(233, 89, 0xC2, 8, 3),
         ".jpg\" is a progressive JPEG, which the setup cannot show: save it as a baseline JPEG of 8-bit grey or "
         "colour samples"},
        {"lossless", "licence_picture", JpegHead(233, 89, 0xC3), "\" is a lossless JPEG, which the setup cannot show"},
        {"hierarchical", "finish_picture", JpegHead(73, 75, 0xC5), "\" is a hierarchical JPEG, which"},
        {"hierarchical, arithmetic-coded", "licence_picture", JpegHead(233, 89, 0xCD), "\" is a hierarchical JPEG"},
        {"arithmetic-coded", "licence_picture", JpegHead(233, 89, 0xC9), "\" is an arithmetic-coded JPEG, which"},
        {"progressive, arithmetic-coded", "licence_picture", JpegHead(233, 89, 0xCA), "\" is an arithmetic-coded JPEG"},
        {"12-bit samples", "licence_picture", JpegHead(233, 89, 0xC1, 12, 3), "\" is a JPEG of 12-bit samples, which"},
        {"CMYK", "finish_picture", JpegHead(73, 75, 0xC0, 8, 4), "\" is a JPEG of 4 colour components, which"},
        {"two components", "licence_picture", JpegHead(233, 89, 0xC0, 8, 2), "\" is a JPEG of 2 colour components"},
        {"2x progressive", "licence_picture_2x", JpegHead(466, 178, 0xC2, 8, 3), "\" is a progressive JPEG", plain},
        {"2x at the place's size", "licence_picture_2x", JpegHead(233, 89),
         "maker.licence_picture_2x: the picture is 233 x 89, its place is 466 x 178", plain},
        {"2x without the picture", "licence_picture_2x", JpegHead(466, 178),
         "maker.licence_picture_2x: needs maker.licence_picture, the same picture at its place's size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProductDir dir;
        WriteProductFiles(dir);
        dir.Write("art.jpg", c.bytes);
        // plain.jpg is always written at the licence place's size, so only the 2x key's own
        // picture can be at fault.
        dir.Write("plain.jpg", JpegHead(233, 89));
        const std::string& key = c.key;
        // The key under test always names art.jpg.
        const std::string text = WithMaker(c.before + key + " = \"art.jpg\"\n");
        const fs::path file = dir.Manifest(text);
        Manifest m = ReadManifest(file, Options());
        try {
            BuildSetup(m, Stub(), {});
            FAIL() << "built";
        } catch (const ManifestError& e) {
            const std::string what = e.what();
            // Each error names the line of the key that named the bad picture.
            EXPECT_EQ(what.rfind(file.string() + ":" + std::to_string(LineOf(text, key + " =")) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(Builder, MakerPicturesOfTheKindsTheSetupShowsAreTaken) {
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"baseline, grey", JpegHead(233, 89, 0xC0, 8, 1)},
        {"baseline, colour", JpegHead(233, 89, 0xC0, 8, 3)},
        {"extended, colour", JpegHead(233, 89, 0xC1, 8, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProductDir dir;
        WriteProductFiles(dir);
        dir.Write("art.jpg", c.bytes);
        const Bytes setup = Build(dir.Manifest(WithMaker("licence_picture = \"art.jpg\"\n")));
        // Each accepted picture is stored byte for byte as LICENCEART.
        EXPECT_EQ(FindRcData(setup, "LICENCEART"), std::optional<Bytes>(ToBytes(c.bytes)));
    }
}

// Every package can be taken away: the built-in uninstaller goes in as the
// last row unless the product brings its own or asks for none, and inspect says which.
TEST(Builder, CarriesTheBuiltInUninstallerUnlessTheProductSaysOtherwise) {
    // The row that brings the product's own uninstaller. Removing it leaves four rows.
    const std::string own_row = "[[file]]\nsource = \"bin/uninstall.exe\"\nname = \"\\\\uninstall.exe\"\n\n";
    std::string without_own = kManifest;
    ASSERT_NE(without_own.find(own_row), std::string::npos);
    without_own.erase(without_own.find(own_row), own_row.size());
    // The built-in uninstaller adds a fifth row to the four. uninstaller = false keeps four. A
    // product with its own row keeps five, and a false beside its own row does not remove it.
    const struct {
        const char* label;
        std::string manifest;
        int files;
        const char* kind;
    } cases[] = {
        {"built-in", without_own, 5, "built-in"},
        {"own", kManifest, 5, "own"},
        {"none", "uninstaller = false\n" + without_own, 4, "none"},
        {"own, and none asked for", "uninstaller = false\n" + std::string(kManifest), 5, "own"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        ProductDir dir;
        WriteProductFiles(dir);
        // The built-in uninstaller is made from the stub with a ZSETUPUNINSTALL resource added, so
        // its bytes can be told from those of any other file.
        const Bytes uninstaller = WriteRcData(Stub(), {{"ZSETUPUNINSTALL", {'1'}}});
        WriteFile(dir.Path("zsetup-uninstall.exe").string(), std::string(uninstaller.begin(), uninstaller.end()));
        ManifestOptions options = Options();
        // The callback gives the builder this file as the built-in uninstaller, whatever processor
        // it is asked for.
        options.uninstaller = [&](PeMachine) { return dir.Path("zsetup-uninstall.exe"); };
        Manifest m = ReadManifest(dir.Manifest(k.manifest), options);
        const PackageContents c = ReadPackage(BuildSetup(m, Stub(), {}));
        EXPECT_EQ(c.record->FileCount, k.files);
        EXPECT_EQ(ReadPackedUninstaller(c).kind, k.kind);
        // Only the built-in kind is checked as the last row. The other cases end here.
        if (std::string(k.kind) != "built-in") continue;
        const FileEntry& last = c.record->Files[k.files - 1];
        EXPECT_EQ(last.Name.text(), "\\uninstall.exe");
        // The last row unpacks to the uninstaller file's exact bytes.
        EXPECT_EQ(RowBytes(c, last), uninstaller);
    }
}

TEST(Builder, TheUninstallerNeedsARowAndAYesOrNo) {
    ProductDir dir;
    WriteProductFiles(dir);
    // A minimal product, no licence key included, with rows up to kMostFiles. The expected message
    // counts 65536 of them, leaving no row for the built-in uninstaller.
    std::string full = "[product]\nname = \"演示软件\"\n";
    // Every row reuses the same source under a different installed name, so no name repeats.
    for (std::size_t i = 0; i < kMostFiles; ++i)
        full += "[[file]]\nsource = \"licence.txt\"\nname = \"\\\\f" + std::to_string(i) + ".txt\"\n";
    const struct {
        const char* label;
        std::string manifest;
        const char* problem;
    } cases[] = {
        {"at the limit", full, "65536 files leave no room for the built-in uninstaller; give uninstaller = false"},
        {"not a boolean", "uninstaller = \"yes\"\n" + std::string(kManifest),
         "product.toml:1: uninstaller: expected true or false"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        try {
            ReadManifest(dir.Manifest(k.manifest), Options());
            ADD_FAILURE() << "accepted";
        } catch (const ManifestError& e) {
            EXPECT_NE(std::string(e.what()).find(k.problem), std::string::npos) << e.what();
        }
    }
}

// The command-line program: exit codes, nothing written on failure, readers
// that share no code with ours.
class Cli : public ::testing::Test {
protected:
    ToolRun Zsetup(const std::string& args) {
        // stderr is discarded, so the output holds only what the program writes to stdout.
        // SOURCE_DATE_EPOCH matches kEpoch so that its builds equal Build().
        return Capture("SOURCE_DATE_EPOCH=1796860800 '" + std::string(ZSETUP_PROGRAM) + "' " + args + " 2>/dev/null");
    }
    ToolRun ZsetupWithErrors(const std::string& args) {
        // The same as Zsetup but stderr is kept, so error texts and the "built" line can be
        // checked.
        return Capture("SOURCE_DATE_EPOCH=1796860800 '" + std::string(ZSETUP_PROGRAM) + "' " + args);
    }
    // Wraps a path in single quotes so the shell passes paths with blanks or CJK characters as one
    // argument.
    std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }
};

// A build of each kind, with the objdump that reads that kind.
struct BuildKind {
    const char* label;
    PeMachine arch;
    // Appended to the command as given. An empty text builds x86.
    const char* option;  // x86 is the default
    // The objdump binary that can read a program for this processor.
    const char* objdump;
};

// Lets gtest print a case by its label.
void PrintTo(const BuildKind& k, std::ostream* os) { *os << k.label; }

class CliOfEachKind : public Cli, public ::testing::WithParamInterface<BuildKind> {};

TEST_P(CliOfEachKind, BuildsAProgramThatIndependentReadersAccept) {
    const PeMachine arch = GetParam().arch;
    ProductDir dir;
    WriteProductFiles(dir);
    const fs::path manifest = dir.Manifest(kManifest);
    const fs::path setup = dir.Path("setup.exe");
    const ToolRun run = ZsetupWithErrors("build " + Q(manifest) + " -o " + Q(setup) + GetParam().option + " --stub " +
                                         Q(StubFile(arch)));
    ASSERT_EQ(run.status, 0) << run.output;
    // Here stderr is captured but is not a terminal, so no progress line may appear.
    EXPECT_EQ(run.output.find("packing:"), std::string::npos) << "no progress when stderr is no terminal";
    // The output must begin with the "built" line.
    EXPECT_EQ(run.output.rfind("built \"", 0), 0u) << run.output;
    const Bytes image = ReadFile(setup.string());
    // The program's output must equal the in-process build for the same arch.
    EXPECT_EQ(image, Build(manifest, arch));
    EXPECT_EQ(ProgramMachine(image), arch);

    const ToolRun objdump = Capture(std::string(GetParam().objdump) + " -p " + Q(setup));
    ASSERT_EQ(objdump.status, 0) << objdump.output;
    EXPECT_NE(objdump.output.find("Resource Directory"), std::string::npos);
    // wrestool reads the resources with its own parser. Its sizes must agree with ours for the
    // record, the payload and PROTOCOL.
    const auto listed = ListedRcData(ZSETUP_WRESTOOL, setup.string());
    for (const char* name : {"SETUPINI", "SETUPPACK", "PROTOCOL"}) {
        ASSERT_TRUE(listed.count(name)) << name;
        EXPECT_EQ(listed.at(name), FindRcData(image, name)->size()) << name;
    }
    // wrestool's own extraction of SETUPINI unpacks to our record.
    const fs::path raw = dir.Path("setupini.bin");
    // Type 10 is the Windows raw-data resource type, under which the record is stored.
    ASSERT_EQ(
        Capture(std::string(ZSETUP_WRESTOOL) + " -x --raw --type=10 --name=SETUPINI -o " + Q(raw) + " " + Q(setup))
            .status,
        0);
    Bytes blob = ReadFile(raw.string());
    // The raw resource is still a packed blob. Unpacking it with our code must give exactly the
    // record our reader returns.
    blob = Value(UnpackBlob(blob.data(), blob.size()));
    EXPECT_EQ(blob, ReadPackage(image).record->ToBytes());

    EXPECT_EQ(Zsetup("verify " + Q(setup)).status, 0);
    const ToolRun json = Zsetup("inspect --json " + Q(setup));
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.output.find("\"ProductName\": \"演示软件\""), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"FileCount\": 5"), std::string::npos);
    const ToolRun text = Zsetup("inspect " + Q(setup));
    // 70040 is 70000 bytes of the program plus 40 of the licence, and 12 is the readme's size.
    EXPECT_NE(text.output.find("[2] \"\\docs\\说明.txt\" offset 70040 size 12"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("(match)"), std::string::npos);

    ASSERT_EQ(Zsetup("extract " + Q(setup) + " " + Q(dir.Path("x"))).status, 0);
    EXPECT_EQ(ReadFile(dir.Path("x/演示.exe").string()), ReadFile(dir.Path("bin/demo.exe").string()));
}

// Runs the command-line test once for each processor, named x86 and x64.
INSTANTIATE_TEST_SUITE_P(Kinds, CliOfEachKind,
                         ::testing::Values(BuildKind{"x86", PeMachine::kI386, "", ZSETUP_OBJDUMP},
                                           BuildKind{"x64", PeMachine::kAmd64, " --arch x64", ZSETUP_OBJDUMP_X64}),
                         [](const ::testing::TestParamInfo<BuildKind>& info) { return std::string(info.param.label); });

// On a terminal the builder shows how far packing is; `script` gives it one.
TEST_F(Cli, ShowsProgressOnATerminalOnly) {
    ProductDir dir;
    WriteProductFiles(dir);
    const std::string build = "'" + std::string(ZSETUP_PROGRAM) + "' build " + Q(dir.Manifest(kManifest)) + " -o " +
                              Q(dir.Path("setup.exe")) + " --stub '" ZSETUP_PE_FIXTURE "'";
    // script runs the command on a pseudo-terminal, so the program sees a terminal and shows
    // progress. /dev/null takes the typescript file.
    const ToolRun tty = Capture("script -qec \"" + build + "\" /dev/null");
    ASSERT_EQ(tty.status, 0) << tty.output;
    // Five files and 73052 payload bytes, which the line shows as 0.1 MB.
    EXPECT_NE(tty.output.find("packing: 5/5 files, 0.1/0.1 MB"), std::string::npos) << tty.output;
    EXPECT_NE(tty.output.find("MB/s"), std::string::npos) << tty.output;
}

TEST_F(Cli, FailuresWriteNothingAndSayWhy) {
    ProductDir dir;
    WriteProductFiles(dir);
    const fs::path setup = dir.Path("setup.exe");
    const std::string stub = " --stub '" ZSETUP_PE_FIXTURE "'";
    std::string bad = kManifest;
    // Renaming the key makes an unknown key, an error in the manifest.
    bad.replace(bad.find("version"), 7, "versio");
    const ToolRun input = ZsetupWithErrors("build " + Q(dir.Manifest(bad, "bad.toml")) + " -o " + Q(setup) + stub);
    // Exit status 2 for a bad manifest.
    EXPECT_EQ(input.status, 2);
    EXPECT_NE(input.output.find("product.versio: unknown key"), std::string::npos) << input.output;

    const fs::path manifest = dir.Manifest(kManifest);
    dir.Write("not-a-program.exe", "MZ but nothing more");
    const ToolRun stubRun =
        ZsetupWithErrors("build " + Q(manifest) + " -o " + Q(setup) + " --stub " + Q(dir.Path("not-a-program.exe")));
    // Exit status 1 for a stub that is not a Windows program, and for one that is missing.
    EXPECT_EQ(stubRun.status, 1);
    EXPECT_NE(stubRun.output.find("not a Windows program"), std::string::npos) << stubRun.output;
    EXPECT_EQ(
        ZsetupWithErrors("build " + Q(manifest) + " -o " + Q(setup) + " --stub " + Q(dir.Path("none.exe"))).status, 1);
    EXPECT_FALSE(fs::exists(setup));

    // A failed build leaves an existing output as it was.
    dir.Write("setup.exe", "previous");
    // bad.toml was written above and still holds the renamed key, so this build fails.
    EXPECT_EQ(Zsetup("build " + Q(dir.Path("bad.toml")) + " -o " + Q(setup) + stub).status, 2);
    EXPECT_EQ(ReadFile(setup.string()), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    EXPECT_EQ(Zsetup("build " + Q(manifest) + " -o " + Q(setup) + stub).status, 0);
    EXPECT_EQ(ReadFile(setup.string()), Build(manifest));
    // A successful build leaves no ".partial" file beside the output.
    EXPECT_FALSE(fs::exists(setup.string() + ".partial"));

    // No command, or a command without its arguments, exits with 2.
    EXPECT_EQ(Zsetup("").status, 2);
    EXPECT_EQ(Zsetup("build").status, 2);
    EXPECT_EQ(Zsetup("inspect " + Q(dir.Path("licence.txt"))).status, 2);  // no installer at all
    EXPECT_EQ(
        Capture("SOURCE_DATE_EPOCH=soon '" + std::string(ZSETUP_PROGRAM) + "' build " + Q(manifest) + stub).status, 2);
}

// What the tool is given on its command line is checked before it reads a
// source: no stub that cannot be an installer, no output that would
// overwrite what the build reads, no output folder that is not there.
TEST_F(Cli, BadInputOnTheCommandLineIsRefusedWithExitTwo) {
    ProductDir dir;
    WriteProductFiles(dir);
    const fs::path manifest = dir.Manifest(kManifest);
    // A copy of the fixture under a path the output can be compared against.
    dir.Write("stub.exe", ReadFileText(ZSETUP_PE_FIXTURE));
    const struct {
        const char* label;
        std::string output;
        std::string stub;
        std::string message;
    } cases[] = {
        {"a DLL as the stub", dir.Path("setup.exe").string(), ZSETUP_PE_FIXTURE_DLL, "it is a DLL, not a program"},
        {"a console program as the stub", dir.Path("setup.exe").string(), ZSETUP_PE_FIXTURE_CONSOLE,
         "it is a console program"},
        {"the output is the stub", dir.Path("stub.exe").string(), dir.Path("stub.exe").string(), "is the stub itself"},
        {"the output is the stub by another name", dir.Path("bin/../stub.exe").string(), dir.Path("stub.exe").string(),
         "is the stub itself"},
        {"the output is a source", dir.Path("docs/说明.txt").string(), ZSETUP_PE_FIXTURE, "is file[2].source"},
        {"the output is the manifest", manifest.string(), ZSETUP_PE_FIXTURE, "is the manifest itself"},
        {"the output folder is missing", dir.Path("nowhere/setup.exe").string(), ZSETUP_PE_FIXTURE,
         "the folder \"" + dir.Path("nowhere").string() + "\" does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Saves the contents of any file at the output path, so the check below proves it was left
        // as it was.
        const std::string before = fs::exists(c.output) ? ReadFileText(c.output) : "";
        const ToolRun run = ZsetupWithErrors("build " + Q(manifest) + " -o " + Q(c.output) + " --stub " + Q(c.stub));
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // A missing output must still be missing, and an existing one must be unchanged.
        EXPECT_EQ(fs::exists(c.output) ? ReadFileText(c.output) : "", before) << "nothing written";
    }
    // No case wrote setup.exe, including the cases with a bad stub.
    EXPECT_FALSE(fs::exists(dir.Path("setup.exe")));
}

}  // namespace
}  // namespace zsetup
