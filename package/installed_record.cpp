/*
 * Reads and checks the copies an install left in the product's folder for the uninstaller.
 * CheckCopiesAgainstEntry compares each copy with the digest the uninstall entry keeps for it.
 * ReadInstalledRecord unpacks the record copy, reads the extra file table only beside a full
 * record, validates both together, and then checks the maker profile against the record. Each
 * fault names the copy by its source path. InstalledPrograms narrows a profile's program names to
 * the file names of the product's own rows.
 */
#include "package/installed_record.h"

#include <cstdint>
#include <utility>
#include <set>

#include "package/config_blob.h"
#include "package/copy_digest.h"
#include "package/config_validation.h"
#include "package/extra_files.h"
#include "package/packed_blob.h"
#include "text/gbk.h"

namespace zsetup {
namespace {

// The copy is the SETUPINI resource as built: exactly one record. A shorter
// one would read as empty tables and leave their links and values behind.
Outcome<std::unique_ptr<SetupConfig>> UnpackRecordCopy(const std::vector<std::uint8_t>& bytes,
                                                       const std::string& source) {
    const auto inflater = BlobInflater::Open(bytes.data(), bytes.size());
    if (!inflater) return Within(source, inflater.fault());
    // Only the announced length is read here: UnpackNamedConfig would lay a shorter record over
    // zeros and keep just a longer one's first bytes, so any length but exactly a record's is
    // refused first.
    const std::uint32_t length = (*inflater)->unpacked_length();
    if (length != SetupConfig::kSize)
        return Fault{source + ": it unpacks to " + std::to_string(length) + " bytes, a record is " +
                     std::to_string(SetupConfig::kSize)};
    return UnpackNamedConfig(bytes.data(), bytes.size(), source);
}

Outcome<InstalledRecord> Read(const InstalledCopies& copies, std::size_t most) {
    InstalledRecord out;
    auto record = UnpackRecordCopy(*copies.record.bytes, copies.record.source);
    if (!record) return record.fault();
    out.record = std::move(*record);
    const auto& table = copies.extra_files.bytes;
    // The table is read only beside a full record; beside a smaller one it is ignored and
    // extra_files stays empty.
    if (table && out.record->FileCount == kMaxRows) {
        auto rows = UnpackExtraFiles(table->data(), table->size(), copies.extra_files.source);
        if (!rows) return rows.fault();
        out.extra_files = std::move(*rows);
    }
    const auto problems = ValidateConfig(*out.record, out.extra_files, UINT64_MAX);  // no payload here
    if (!problems.empty()) return Fault{DescribeProblems(problems, most)};
    // The package's maker, as its install left it: checked like the record.
    if (const auto& profile = copies.maker.bytes) {
        auto maker = ReadMakerProfile(profile->data(), profile->size());
        if (!maker) return maker.fault();
        out.maker = std::move(*maker);
        if (const std::string problem = MakerProfileProblem(out.maker, *out.record); !problem.empty())
            return Fault{problem};
    }
    return out;
}

Outcome<void> CheckCopy(const InstalledCopy& copy, const std::string& digest) {
    // Four cases: no file and no digest passes; a digest without its file, or a file the entry has
    // no digest for, fails; otherwise the digests must match.
    if (!copy.bytes && digest.empty()) return {};
    if (!copy.bytes) return Fault{copy.source + ": the install left it and it is gone"};
    if (digest.empty()) return Fault{copy.source + ": the install did not leave it"};
    if (CopyDigest(*copy.bytes) != digest) return Fault{copy.source + ": it is not the copy the install left"};
    return {};
}

}  // namespace

std::vector<std::string> InstalledPrograms(const std::vector<std::string>& names, const SetupConfig& record,
                                           const std::vector<FileEntry>& extra_files) {
    std::set<std::string> installed;
    const AllFileRows rows(record, extra_files);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (IsSkippedRow(rows[i])) continue;
        const std::string name = rows[i].Name.text();
        const std::size_t cut = FindLastSeparator(name);
        // Only the part after the last separator counts, case-folded, so a row named with its
        // folders still matches a bare program name.
        installed.insert(FoldAsciiCase(cut == std::string::npos ? name : name.substr(cut + 1)));
    }
    std::vector<std::string> kept;
    for (const std::string& name : names)
        if (installed.count(FoldAsciiCase(name))) kept.push_back(name);
    return kept;
}

Outcome<void> CheckCopiesAgainstEntry(const InstalledCopies& copies, const std::optional<InstalledEntry>& entry,
                                      const std::string& folder) {
    if (!entry || FoldAsciiCase(entry->folder) != FoldAsciiCase(folder))
        return Fault{"the uninstall entry of this product does not name the folder " + folder};
    const installed::CopyDigests& digests = entry->digests;
    // An install made before the digests were kept: its entry and folder agree, and that is all there is.
    if (digests.record.empty()) return {};
    // The record, the table and the maker are checked in that order, and the first fault is
    // returned.
    for (const auto& [copy, digest] :
         {std::pair{&copies.record, &digests.record}, std::pair{&copies.extra_files, &digests.extra_files},
          std::pair{&copies.maker, &digests.maker}})
        if (auto checked = CheckCopy(*copy, *digest); !checked) return checked;
    return {};
}

Outcome<std::optional<InstalledRecord>> ReadInstalledRecord(const InstalledCopies& copies, std::size_t most) {
    // No record copy means the product is not installed, which is an empty answer rather than a
    // fault.
    if (!copies.record.bytes) return std::optional<InstalledRecord>();
    auto read = Read(copies, most);
    if (read) return std::optional<InstalledRecord>(std::move(*read));
    // An out-of-memory fault gets its own text, naming the record copy.
    if (read.fault().out_of_memory)
        return Fault{"not enough memory to read " + copies.record.source + " and the files beside it"};
    return read.fault();
}

}  // namespace zsetup
