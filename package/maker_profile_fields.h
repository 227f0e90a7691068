// The maker profile's bytes as its reader and its writer share them: a
// header, then fields of a tag, a 16-bit little-endian length and the bytes.
// The writer is the builder's alone; the programs link only the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "package/maker_profile.h"

namespace zsetup::maker_fields {

inline constexpr std::size_t kHeaderBytes = 5;
inline constexpr std::size_t kFieldHeaderBytes = 3;

enum Tag : std::uint8_t {
    kPageTitle = 1,
    kCredit,
    kAlreadyInstalled,
    kChecksumQuestion,
    kQuitQuestion,
    kCaption,
    kFolderExample,
    kSite,
    kSiteText,
    kTutorialText,
    kTutorialAddress,
    kProcesses,
    kRunFile,
    kFlags,
    kFolderRoot,
    kHelpLink,
    kUpdateLink,
    kCompleteEntry,
};

enum Flag : std::uint8_t {
    kLicenceInline = 1,
    kNoTutorial = 2,
    kKeepFolderClosed = 4,
};
inline constexpr std::uint8_t kAllFlags = kLicenceInline | kNoTutorial | kKeepFolderClosed;

// How a text is checked beyond its GBK form and limit.
enum class Shape { Line, Message, Site, Address };

struct TextField {
    Tag tag;
    const char* name;
    std::size_t limit;
    Shape shape;
    std::optional<std::string> MakerProfile::*member;
};

inline constexpr TextField kTextFields[] = {
    {kPageTitle, "page title", kMakerLineBytes, Shape::Line, &MakerProfile::page_title},
    {kCredit, "credit", kMakerLineBytes, Shape::Line, &MakerProfile::credit},
    {kAlreadyInstalled, "installed question", kMakerQuestionBytes, Shape::Message, &MakerProfile::already_installed},
    {kChecksumQuestion, "checksum question", kMakerQuestionBytes, Shape::Message, &MakerProfile::checksum_question},
    {kQuitQuestion, "cancel question", kMakerQuitBytes, Shape::Message, &MakerProfile::quit_question},
    {kCaption, "caption", kMakerLineBytes, Shape::Line, &MakerProfile::caption},
    {kFolderExample, "folder example", kTextBytes, Shape::Line, &MakerProfile::folder_example},
    {kSite, "site", kMakerAddressBytes, Shape::Site, &MakerProfile::site},
    {kSiteText, "site text", kMakerLineBytes, Shape::Line, &MakerProfile::site_text},
    {kTutorialText, "tutorial text", kMakerLineBytes, Shape::Line, &MakerProfile::tutorial_text},
    {kTutorialAddress, "tutorial address", kMakerAddressBytes, Shape::Address, &MakerProfile::tutorial_address},
    {kHelpLink, "help link", kMakerAddressBytes, Shape::Address, &MakerProfile::help_link},
    {kUpdateLink, "update link", kMakerAddressBytes, Shape::Address, &MakerProfile::update_link},
};

// A fault naming SETUPMAKER unless every part of the profile is sound: what
// is written, the reader would read back.
Outcome<void> CheckProfile(const MakerProfile& p);

}  // namespace zsetup::maker_fields
