/*
 * Parses and checks a maker profile: a header holding a mark and a version byte, then fields, each
 * a tag byte and a little-endian 16-bit length followed by that many bytes. ReadMakerProfile
 * stores each field in a MakerProfile, refusing a repeated or unknown tag, and runs CheckProfile
 * only once all fields are read, since several of its rules span fields. Text fields are matched
 * by tag in kTextFields and written through member pointers. MakerProfileProblem runs afterwards
 * against a setup record, testing the profile's file-table rows against that record's files.
 */
#include "package/maker_profile.h"

#include <algorithm>
#include <utility>

#include "base/little_endian.h"
#include "package/config_validation.h"
#include "package/maker_profile_fields.h"
#include "text/gbk.h"

namespace zsetup {

using namespace maker_fields;

namespace {

// Every fault starts with the resource's name, so a message shows which resource it came from.
Fault Refuse(const std::string& why) { return Fault{std::string(kMakerResource) + ": " + why}; }

// GBK text without control characters (but the line breaks a message may hold).
bool IsShownText(const std::string& s, bool line_breaks) {
    if (!IsGbkText(s)) return false;
    // Stepping a whole character at a time keeps a double-byte character's second byte from being
    // tested as a control character; IsGbkText has already vouched for the lengths.
    for (std::size_t i = 0; i < s.size(); i += GbkCharLength(s, i)) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c < 0x20 && !(line_breaks && (c == '\r' || c == '\n'))) || c == 0x7F) return false;
    }
    return true;
}

// "http://" or "https://", then what follows: for a site a host with an
// optional port and nothing more; for an address any visible ASCII but a
// double quote, so it stays one argument of the browser.
bool IsAddress(const std::string& s, bool host_only) {
    std::size_t rest = 0;
    // compare on a string shorter than the prefix just returns nonzero, so "http:" falls through
    // and is refused.
    if (s.compare(0, 7, "http://") == 0) rest = 7;
    else if (s.compare(0, 8, "https://") == 0) rest = 8;
    else return false;
    if (rest == s.size()) return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(rest), s.end(), [&](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        if (host_only)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                   c == ':';
        return c > 0x20 && c < 0x7F && c != '"';
    });
}

Outcome<void> CheckText(const TextField& field, const std::string& text) {
    const std::string name = field.name;
    // The limit counts bytes, not GBK characters.
    if (text.size() > field.limit)
        return Refuse(name + ": " + std::to_string(text.size()) + " bytes, at most " + std::to_string(field.limit));
    // Only a message may hold CR and LF; every other shape must be a single line.
    if (!IsShownText(text, field.shape == Shape::Message))
        return Refuse(name + (field.shape == Shape::Message ? ": not GBK text" : ": not GBK text of one line"));
    if (field.shape == Shape::Site && !IsAddress(text, true))
        return Refuse(name + ": not http:// or https:// and a host");
    if (field.shape == Shape::Address && !IsAddress(text, false))
        return Refuse(name + ": not an http:// or https:// address");
    return {};
}

Outcome<void> CheckProcesses(const std::vector<std::string>& names) {
    if (names.size() > kMakerMostProcesses)
        return Refuse("programs: " + std::to_string(names.size()) + " names, at most " +
                      std::to_string(kMakerMostProcesses));
    for (const std::string& name : names) {
        if (name.size() > kMakerProcessBytes)
            return Refuse("programs: a name of " + std::to_string(name.size()) + " bytes, at most " +
                          std::to_string(kMakerProcessBytes));
        const std::string why = FileNameProblem(name);
        if (!why.empty()) return Refuse("programs: \"" + name + "\" " + why);
    }
    return {};
}

Outcome<std::vector<std::string>> SplitNames(const std::string& joined) {
    // Each name ends with NUL, so find never returns npos below: "a.exe\0b.exe\0" gives two names,
    // an empty field gives none, and "\0" gives one empty name, which CheckProcesses then hands to
    // FileNameProblem.
    if (!joined.empty() && joined.back() != '\0') return Refuse("programs: the last name is not ended");
    std::vector<std::string> names;
    for (std::size_t start = 0; start < joined.size();) {
        const std::size_t end = joined.find('\0', start);
        names.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

Outcome<void> maker_fields::CheckProfile(const MakerProfile& p) {
    for (const TextField& field : kTextFields)
        if (const auto& text = p.*field.member)
            if (auto checked = CheckText(field, *text); !checked) return checked;
    if (p.processes)
        if (auto checked = CheckProcesses(*p.processes); !checked) return checked;
    // Only the table's greatest size is checked here; MakerProfileProblem tests the row against a
    // real record.
    if (p.run_file && (*p.run_file < 0 || *p.run_file >= kMaxRows)) return Refuse("run file: no row of the file table");
    // The icon and both links belong only to the complete uninstall entry.
    if (!p.complete_entry && (p.entry_icon || p.help_link || p.update_link))
        return Refuse("uninstall entry: an icon or link, yet not the complete entry");
    if (p.entry_icon && (*p.entry_icon < 0 || *p.entry_icon >= kMaxRows))
        return Refuse("uninstall entry: the icon is no row of the file table");
    if (p.no_tutorial && (p.tutorial_text || p.tutorial_address))
        return Refuse("tutorial: no check box, yet its text or address");
    return {};
}

Outcome<MakerProfile> ReadMakerProfile(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes || !std::equal(kMakerMark, kMakerMark + 4, data)) return Refuse("not a maker profile");
    if (data[4] != kMakerProfileVersion) return Refuse("version " + std::to_string(data[4]) + " is not known");
    MakerProfile p;
    // Indexed by the tag byte, so all 256 tags are covered.
    std::vector<bool> seen(256);
    for (std::size_t at = kHeaderBytes; at < size;) {
        // at never passes size, so these subtractions cannot wrap.
        if (size - at < kFieldHeaderBytes) return Refuse("a field is cut short");
        const std::uint8_t tag = data[at];
        const std::size_t length = ReadLe16(data + at + 1);
        at += kFieldHeaderBytes;
        if (size - at < length) return Refuse("field " + std::to_string(tag) + " is cut short");
        if (seen[tag]) return Refuse("field " + std::to_string(tag) + " comes twice");
        seen[tag] = true;
        const std::string bytes(reinterpret_cast<const char*>(data + at), length);
        at += length;
        const auto text = std::find_if(std::begin(kTextFields), std::end(kTextFields),
                                       [&](const TextField& f) { return f.tag == tag; });
        if (text != std::end(kTextFields)) {
            // Stored unchecked; CheckText runs later in CheckProfile.
            p.*text->member = bytes;
        } else if (tag == kProcesses) {
            auto names = SplitNames(bytes);
            if (!names) return names.fault();
            p.processes = std::move(*names);
        } else if (tag == kRunFile) {
            if (length != 2) return Refuse("run file: not a 2-byte row number");
            // at is already past the field, so its two bytes start at at - 2.
            p.run_file = ReadLe16(data + at - 2);
        } else if (tag == kFlags) {
            // Unknown flag bits are refused rather than ignored.
            if (length != 1 || (data[at - 1] & ~kAllFlags)) return Refuse("flags: not known");
            p.licence_inline = data[at - 1] & kLicenceInline;
            p.no_tutorial = data[at - 1] & kNoTutorial;
            p.keep_folder_closed = data[at - 1] & kKeepFolderClosed;
        } else if (tag == kFolderRoot) {
            // Written only when not the drive: the drive's byte is no profile's.
            if (length != 1 || data[at - 1] != static_cast<std::uint8_t>(FolderRoot::kProgramFiles))
                return Refuse("folder root: not known");
            p.folder_root = FolderRoot::kProgramFiles;
        } else if (tag == kCompleteEntry) {
            // Empty, or the 2-byte row of the icon's file.
            if (length != 0 && length != 2) return Refuse("uninstall entry: not a 2-byte row number");
            p.complete_entry = true;
            // A length of 0 means the complete entry with no icon.
            if (length == 2) p.entry_icon = ReadLe16(data + at - 2);
        } else {
            return Refuse("field " + std::to_string(tag) + " is not known");
        }
    }
    if (auto checked = CheckProfile(p); !checked) return checked.fault();
    return p;
}

std::string MakerProfileProblem(const MakerProfile& p, const SetupConfig& record) {
    const std::pair<const char*, std::optional<int>> rows[] = {{"run file", p.run_file},
                                                               {"uninstall entry icon", p.entry_icon}};
    for (const auto& [what, row] : rows)
        if (row && (*row >= record.FileCount || IsSkippedRow(record.Files[*row])))
            return std::string(kMakerResource) + ": " + what + ": row " + std::to_string(*row) +
                   " is not an installed file";
    return {};
}

}  // namespace zsetup
