#include "builder/package_reader.h"

#include <algorithm>
#include <string>

#include "pe/pe_image.h"
#include "pe/resource_tree.h"
#include "pe/resource_writer.h"
#include "package/config_blob.h"
#include "pe/pe_error.h"
#include "package/config_validation.h"
#include "package/setup_map.h"
#include "text/gbk.h"
#include "package/errors.h"
#include "package/extra_files.h"
#include "package/lzma_blob.h"
#include "package/registry_placement.h"
#include "builder/program_manifest.h"
#include "text/encoding.h"
#include "package/packed_blob.h"
#include "package/payload_stream.h"
#include "package/blob_codec.h"
#include "package/sha256.h"

namespace zsetup {
namespace {

// Resources read whole are at most this large: the record, the extra table
// (65,280 rows pack to less), the licence, the maker's profile and the
// digest. Only the payload is streamed.
constexpr std::uint32_t kMostResourceBytes = 32 << 20;
// An "\uninstall.exe" larger than this is no zsetup uninstaller, which is a
// few hundred kilobytes; it is not read to find out.
constexpr std::int32_t kMostUninstallerBytes = 16 << 20;
// The size of each read when an uninstaller is copied out of the payload into memory.
constexpr std::size_t kPiece = 1 << 20;

// The RT_RCDATA entry of that name (ignoring case, first language).
const LocatedData* FindRcData(const ResourceMap& map, const std::string& name) {
    // Each byte of the name is widened to one UTF-16 unit to make the key that resource names are
    // matched against.
    const ResourceKey key = ResourceKey::Name(std::u16string(name.begin(), name.end()));
    for (const LocatedType& t : map) {
        // Only RT_RCDATA entries are searched; a name found under another type is not taken.
        if (!ResourceKeyMatches(t.type, ResourceKey::Id(kRtRcData))) continue;
        for (const LocatedEntry& e : t.entries)
            if (ResourceKeyMatches(e.name, key) && !e.languages.empty()) return &e.languages.front();
    }
    // Reached when no entry matches, or when every matching entry has no language.
    return nullptr;
}

// The entry's bytes, read whole.
std::optional<std::vector<std::uint8_t>> ReadRcData(const FileBytes& file, const ResourceMap& map,
                                                    const std::string& name) {
    const LocatedData* data = FindRcData(map, name);
    if (!data) return std::nullopt;
    // The size comes from the file, so it is checked before anything is allocated; a damaged size
    // field of 4 GiB is refused rather than read.
    if (data->size > kMostResourceBytes)
        throw PackageError(name + ": " + std::to_string(data->size) + " bytes, more than zsetup ever writes (" +
                           std::to_string(kMostResourceBytes) + ")");
    return file.Read(data->offset, data->size);
}

// What the stub does with the blob, with the blob's name on the error.
template <typename Unpack>
auto Unpacked(const char* name, Unpack unpack) {
    auto outcome = unpack();
    // An out-of-memory fault is left to OrThrow, so it is not reported as a blob that fails to
    // unpack.
    if (!outcome && !outcome.fault().out_of_memory)
        throw PackageError(std::string(name) + " does not unpack: " + outcome.fault().text);
    return OrThrow(std::move(outcome));
}

}  // namespace

PackageContents ReadPackage(std::unique_ptr<FileBytes> file) {
    const std::vector<std::uint8_t> headers = ReadHeaderBytes(*file);
    // Checking the machine first makes a file that is no x86 or x64 program a NotAnInstallerError,
    // not a damaged package.
    if (!ProgramMachine(headers)) throw NotAnInstallerError("it is not an x86 or x64 Windows program");
    const PeImage pe = ParsePeHeaders(headers, file->size(), AfterSections::kAnything);
    const ResourceMap map = LocateResources(*file, pe);
    // As the stub looks: SETUPPACK first.
    PayloadCodec codec = PayloadCodec::kZlib;
    const LocatedData* pack = FindRcData(map, kPayloadResource);
    // A SETUPPACK resource wins; otherwise LZMA is tried before XZ, and the codec follows
    // whichever is found first. A file carrying both SETUPPACKLZMA and the XZ resource is read as
    // LZMA.
    for (const PayloadCodec strong : {PayloadCodec::kLzma, PayloadCodec::kXz}) {
        if (!pack && (pack = FindRcData(map, PayloadResourceOf(strong)))) codec = strong;
    }
    auto config_blob = ReadRcData(*file, map, kConfigResource);
    // A file with neither resource is an ordinary program; one with only one of them is a damaged
    // installer.
    if (!config_blob && !pack) throw NotAnInstallerError("the program carries neither SETUPINI nor SETUPPACK");
    if (!config_blob) throw PackageError("The program carries no SETUPINI resource.");
    if (!pack) throw PackageError("The program carries no SETUPPACK resource.");
    auto licence = ReadRcData(*file, map, kLicenceResource);
    auto extra_blob = ReadRcData(*file, map, kExtraFilesResource);
    auto maker = ReadRcData(*file, map, kMakerResource);
    auto digest = ReadRcData(*file, map, kPayloadDigestResource);
    auto totals = ReadRcData(*file, map, kPayloadTotalsResource);

    PackageContents c;
    c.machine = pe.machine;
    c.codec = codec;
    c.scope = ManifestScope(*file, map);
    // The unpacked length is kept so that VerifyProblems can compare it with SetupConfig::kSize.
    UnpackedConfig config =
        Unpacked(kConfigResource, [&] { return UnpackConfig(config_blob->data(), config_blob->size()); });
    c.record_bytes = config.unpacked_length;
    c.record = std::move(config.record);
    if (extra_blob)
        c.extra_files = Unpacked(kExtraFilesResource, [&]() -> Outcome<std::vector<FileEntry>> {
            const auto table = UnpackBlob(extra_blob->data(), extra_blob->size(), kMostExtraFilesBytes);
            if (!table) return table.fault();
            return ParseExtraFiles(table->data(), table->size());
        });
    // A digest of another length matches nothing; the payload is checked all the same.
    Sha256Digest expected{};
    // A digest that is absent or of the wrong length is not used, and the payload is still
    // unpacked and summed.
    const bool digest_sized = digest && digest->size() == expected.size();
    if (digest_sized) std::copy(digest->begin(), digest->end(), expected.begin());
    const FileBytes& bytes = *file;
    // What the stub's LZMA reader starts from: its own code, as this file holds it.
    std::vector<std::uint8_t> code;
    const std::optional<FileSpan> code_span = CodeBeforeResources(pe);
    // This mirrors the builder, which drops the code when it is over kMostLzmaProgramCodeSize;
    // both sides then start from nothing.
    if (codec == PayloadCodec::kLzma && code_span && code_span->size <= kMostLzmaProgramCodeSize)
        code = bytes.Read(code_span->offset, static_cast<std::size_t>(code_span->size));
    c.payload = Unpacked(PayloadResourceOf(codec), [&] {
        return PayloadStream::Check(std::make_unique<RangeSource>(bytes, pack->offset, pack->size),
                                    digest_sized ? &expected : nullptr, codec, std::move(code), OpenBlobOrXz);
    });
    // The byte sum of the unpacked payload, later compared with the record's PackChecksum and the
    // totals.
    c.computed_checksum = c.payload->ByteSum();
    // Set only when a digest resource exists. A wrong-sized digest counts as a mismatch.
    if (digest) c.digest_matches = digest_sized && c.payload->DigestMatches();
    if (totals) {
        // has_totals is set even when parsing fails, so a damaged totals resource can be told
        // apart from a missing one.
        c.has_totals = true;
        c.totals = ReadPayloadTotals(totals->data(), totals->size());
    }
    if (licence) c.licence = std::string(licence->begin(), licence->end());
    const FileTail tail = ReadFileTail(bytes, pe);
    c.certificate = tail.certificate;
    c.extra_bytes = tail.extra_bytes;
    if (maker) {
        c.has_maker = true;
        // A profile that cannot be read is kept as refusal text for VerifyProblems rather than
        // thrown.
        auto read = ReadMakerProfile(maker->data(), maker->size());
        if (read) c.maker = std::move(*read);
        else c.maker_refusal = read.fault().text;
    }
    // Moving the unique_ptr keeps the FileBytes object where it is, so the RangeSource inside the
    // payload still reads from valid storage. This must stay the last use of `file`.
    c.file = std::move(file);  // the payload reads from it from now on
    return c;
}

PackedUninstaller ReadPackedUninstaller(const PackageContents& c) {
    // The rows are taken from the record followed by the extra table, in table order; the first
    // row that is not skipped and has the uninstaller's name is the one examined.
    const AllFileRows rows(*c.record, c.extra_files);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileEntry& row = rows[i];
        if (IsSkippedRow(row) || FoldAsciiCase(row.Name.text()) != installed::kUninstaller) continue;
        // This is the answer whenever the row's bytes cannot be taken as a program: the product's
        // own file, not looked into.
        PackedUninstaller u{kUninstallerOwn, false, std::nullopt, {}};
        // Rows with bounds that are negative, over 16 MiB or past the payload's end are not read.
        // For example, Offset 100 and Size 50 in a payload of 120 bytes ends at 150, which is over
        // 120.
        if (row.Offset < 0 || row.Size < 0 || row.Size > kMostUninstallerBytes ||
            static_cast<std::uint64_t>(row.Offset) + static_cast<std::uint64_t>(row.Size) > c.payload->size())
            return u;
        std::vector<std::uint8_t> program(static_cast<std::size_t>(row.Size));
        // Open positions the payload at the row's bytes; the loop then fills the buffer in pieces
        // of at most kPiece.
        OrThrow(c.payload->Open(row));
        for (std::size_t at = 0; at < program.size();)
            at += OrThrow(c.payload->Read(program.data() + at, std::min(kPiece, program.size() - at)));
        u.looked_into = true;
        // Read as any installer is, so a signed one is still known for ours.
        const MemoryBytes bytes(program);
        std::optional<PeImage> pe;
        try {
            pe = ParsePeHeaders(ReadHeaderBytes(bytes), bytes.size(), AfterSections::kAnything);
            const ResourceMap map = LocateResources(bytes, *pe);
            // The marker resource is what tells the built-in uninstaller apart; only then is its
            // manifest scope read.
            if (FindRcData(map, kUninstallerMarkResource)) {
                u.kind = kUninstallerBuiltIn;
                u.scope = ManifestScope(bytes, map);
            }
        } catch (const PeError&) {
            return u;  // not even a program we can read: the product's own file, which carries no signature
        }
        try {
            // The tail is parsed on its own, so a damaged certificate area is reported as damage
            // and the file is still taken as a program.
            u.signature = ReadFileTail(bytes, *pe).certificate;
        } catch (const PeError& e) {
            u.signature_damage = e.what();
        }
        return u;
    }
    // No row carries the uninstaller's name.
    return {kUninstallerNone, false, std::nullopt, {}};
}

std::vector<std::string> VerifyProblems(const PackageContents& c) {
    return VerifyProblems(c, ReadPackedUninstaller(c));
}

std::vector<std::string> VerifyProblems(const PackageContents& c, const PackedUninstaller& uninstaller) {
    std::vector<std::string> problems;
    // The record is unpacked to a length of its own; any length but kSize is reported.
    if (c.record_bytes != SetupConfig::kSize)
        problems.push_back("SETUPINI: unpacks to " + std::to_string(c.record_bytes) + " bytes, the record has " +
                           std::to_string(SetupConfig::kSize));
    for (const ConfigProblem& p : ValidateConfig(*c.record, c.extra_files, c.payload->size()))
        problems.push_back(p.message);
    if (!c.maker_refusal.empty()) problems.push_back(c.maker_refusal);
    if (c.maker) {
        const std::string problem = MakerProfileProblem(*c.maker, *c.record);
        if (!problem.empty()) problems.push_back(problem);
        if (c.maker->licence_inline && !c.licence)
            problems.push_back(std::string(kMakerResource) + ": the licence is shown inline, but there is no PROTOCOL");
    }
    // The builder stored the unsigned sum cast to int32_t, so it is cast back before comparing.
    const auto stored = static_cast<std::uint32_t>(c.record->PackChecksum);
    if (stored != c.computed_checksum)
        problems.push_back("PackChecksum: stored " + std::to_string(stored) + ", the payload sums to " +
                           std::to_string(c.computed_checksum));
    // This is reported only when a digest resource exists and it does not match.
    if (c.digest_matches == false)
        problems.push_back(std::string(kPayloadDigestResource) + ": not the SHA-256 of " + PayloadResourceOf(c.codec) +
                           "; the installer would read its payload from its image");
    if (c.has_totals && !c.totals)
        problems.push_back(std::string(kPayloadTotalsResource) + ": damaged; the installer would unpack " +
                           PayloadResourceOf(c.codec) + " at start-up to learn its sum");
    // Only totals that parsed are compared; both the length and the sum must agree with the
    // unpacked payload.
    if (c.totals && (c.totals->length != c.payload->size() || c.totals->sum != c.computed_checksum))
        problems.push_back(std::string(kPayloadTotalsResource) + ": records " + std::to_string(c.totals->length) +
                           " bytes summing to " + std::to_string(c.totals->sum) + ", the payload unpacks to " +
                           std::to_string(c.payload->size()) + " bytes summing to " +
                           std::to_string(c.computed_checksum));
    if (c.extra_bytes != 0)
        problems.push_back("the file has " + std::to_string(c.extra_bytes) +
                           " bytes after its sections that no certificate table accounts for: added after the build");
    // The rows are placed as a machine install would place them. Each row that does not go to the
    // current user is checked against what a per-user install allows, and the index counts every
    // placed row.
    if (c.scope == InstallScope::kUser) {
        std::size_t row = 0;
        for (const PlacedRegistryRow& placed : PlaceRegistryRows(*c.record, InstallScope::kMachine)) {
            const std::string why = placed.current_user ? std::string() : UserScopeKeyProblem(placed.key_path);
            if (!why.empty())
                problems.push_back("registry[" + std::to_string(row) + "]: HKLM\\" + GbkToUtf8(placed.key_path) + " " +
                                   why + "; a per-user install writes it there");
            ++row;
        }
    }
    // The uninstaller must find the entry where setup.exe wrote it.
    if (uninstaller.scope && *uninstaller.scope != c.scope)
        problems.push_back(std::string("the built-in uninstaller is for a ") + ScopeWord(*uninstaller.scope) +
                           " install, setup.exe makes a " + ScopeWord(c.scope) + " install");
    return problems;
}

std::string SignatureSummary(const std::optional<CertificateTable>& signature) {
    if (!signature) return "not signed";
    const auto& entries = signature->entries;
    // The table counts as Authenticode only when it has entries and every one is PKCS signed data.
    // One such entry of 4096 bytes reads "signed, Authenticode, 1 entry, 4096 bytes (…)".
    const bool authenticode = !entries.empty() && std::all_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.type == kCertificatePkcsSignedData;
    });
    return std::string("signed, ") + (authenticode ? "Authenticode" : "a certificate table") + ", " +
           std::to_string(entries.size()) + (entries.size() == 1 ? " entry, " : " entries, ") +
           std::to_string(signature->size) + " bytes (not checked here; osslsigncode verify checks it)";
}

std::string SignatureSummary(const PackedUninstaller& u) {
    // The checks run in order: no row, a row too large to read, damage to the certificate area,
    // then the table itself.
    if (u.kind == kUninstallerNone) return "no \\uninstall.exe";
    if (!u.looked_into) return "not looked into (larger than any uninstaller)";
    if (!u.signature_damage.empty()) return "damaged: " + u.signature_damage;
    return SignatureSummary(u.signature);
}

}  // namespace zsetup
