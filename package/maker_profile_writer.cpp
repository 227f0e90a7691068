/*
 * Turns a MakerProfile into the SETUPMAKER bytes. The profile is checked first; then the mark and
 * the version byte come, then each present field: the texts in table order, the programs, the run
 * file, the flags, the folder root and the complete entry. A field holding its built-in value is
 * left out, so the reader keeps its default.
 */
#include "package/maker_profile.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/maker_profile_fields.h"

namespace zsetup {

using namespace maker_fields;

namespace {

// Tag, then the length's low byte and high byte: the length must be at most 65535 to fit in them.
void AddField(std::vector<std::uint8_t>& out, Tag tag, const std::string& bytes) {
    out.push_back(tag);
    out.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Program names one after another, each ended by a zero byte.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    // An empty list still gives a field, of length zero, so the reader can tell it from no list at
    // all.
    for (const std::string& name : names) joined += name + '\0';
    return joined;
}

}  // namespace

bool MakerProfile::operator==(const MakerProfile& o) const {
    for (const TextField& field : kTextFields)
        if (this->*field.member != o.*field.member) return false;
    return no_tutorial == o.no_tutorial && processes == o.processes && licence_inline == o.licence_inline &&
           run_file == o.run_file && keep_folder_closed == o.keep_folder_closed && folder_root == o.folder_root &&
           complete_entry == o.complete_entry && entry_icon == o.entry_icon;
}

std::vector<std::uint8_t> WriteMakerProfile(const MakerProfile& p) {
    // The check runs before any byte is written, so a refused profile produces no partial output.
    OrThrow(CheckProfile(p));
    std::vector<std::uint8_t> out(kMakerMark, kMakerMark + 4);
    out.push_back(kMakerProfileVersion);
    for (const TextField& field : kTextFields)
        if (const auto& text = p.*field.member) AddField(out, field.tag, *text);
    if (p.processes) AddField(out, kProcesses, JoinNames(*p.processes));
    if (p.run_file) {
        // Example: row 3 becomes tag 13, length 02 00, bytes 03 00.
        std::string index(2, '\0');
        WriteLe16(reinterpret_cast<std::uint8_t*>(index.data()), static_cast<std::uint16_t>(*p.run_file));
        AddField(out, kRunFile, index);
    }
    const std::uint8_t flags = (p.licence_inline ? kLicenceInline : 0) | (p.no_tutorial ? kNoTutorial : 0) |
                               (p.keep_folder_closed ? kKeepFolderClosed : 0);
    // Licence inline with the folder kept closed gives 1 | 4 = 5; with no flag set, no field is
    // written.
    if (flags) AddField(out, kFlags, std::string(1, static_cast<char>(flags)));
    if (p.folder_root != FolderRoot::kDrive)
        AddField(out, kFolderRoot, std::string(1, static_cast<char>(p.folder_root)));
    if (p.complete_entry) {
        // Without an entry icon the field is empty: its presence alone asks for the complete
        // entry.
        std::string icon;
        if (p.entry_icon) {
            icon.assign(2, '\0');
            WriteLe16(reinterpret_cast<std::uint8_t*>(icon.data()), static_cast<std::uint16_t>(*p.entry_icon));
        }
        AddField(out, kCompleteEntry, icon);
    }
    return out;
}

}  // namespace zsetup
