/*
 * Checks the maker's artwork from the manifest before it goes into the stub. Each picture file is
 * read, its first JPEG frame header parsed by ReadJpegFrame, refused when JpegTheSetupCannotShow
 * names a kind the setup cannot display, compared with the fixed size of its place and returned as
 * an RC data item under that place's resource name. The icon is read as an ICO file. Every failure
 * becomes a ManifestError starting with the manifest file, the line and the key.
 */
#include "builder/maker_artwork.h"

#include <string>

#include "base/failure.h"
#include "builder/file_io.h"
#include "package/setup_map.h"

namespace zsetup {
namespace {

struct Place {
    const char* resource;
    int width, height;  // the picture control's, in TMAINFORM
};
// The 2x places are exactly twice the plain ones in both directions, e.g. 233 x 89 becomes 466 x
// 178.
constexpr Place kLicencePlace = {kLicenceArtResource, 233, 89};
constexpr Place kFinishPlace = {kFinishArtResource, 73, 75};
constexpr Place kLicence2xPlace = {kLicenceArt2xResource, 466, 178};
constexpr Place kFinish2xPlace = {kFinishArt2xResource, 146, 150};

std::string Where(const Manifest& m, const MakerArt& art) {
    return ManifestPlace(m.file.u8string(), art.line) + art.key + ": ";
}

std::vector<std::uint8_t> ReadArt(const Manifest& m, const MakerArt& art) {
    // A read failure is rethrown as ManifestError so the message names the key and line as well as
    // the file's problem.
    try {
        return ReadWholeFile(art.path);
    } catch (const Failure& e) {
        throw ManifestError(Where(m, art) + e.what());
    }
}

RcDataItem Picture(const Manifest& m, const MakerArt& art, const Place& place) {
    std::vector<std::uint8_t> bytes = ReadArt(m, art);
    const std::string file = "\"" + art.path.u8string() + "\"";
    const auto frame = ReadJpegFrame(bytes);
    if (!frame) throw ManifestError(Where(m, art) + file + " is not a JPEG picture");
    if (const auto kind = JpegTheSetupCannotShow(*frame))
        throw ManifestError(
            Where(m, art) + file + " is " + *kind +
            ", which the setup cannot show: save it as a baseline JPEG of 8-bit grey or colour samples");
    // Sizes must match exactly: a 234 x 89 licence picture is refused with both sizes named.
    if (frame->width != place.width || frame->height != place.height)
        throw ManifestError(Where(m, art) + "the picture is " + std::to_string(frame->width) + " x " +
                            std::to_string(frame->height) + ", its place is " + std::to_string(place.width) + " x " +
                            std::to_string(place.height));
    return {place.resource, std::move(bytes)};
}

}  // namespace

std::optional<JpegFrame> ReadJpegFrame(const std::vector<std::uint8_t>& b) {
    // The start-of-image marker FF D8 is required first; anything under 4 bytes cannot hold it and
    // a segment header.
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    // Each segment is FF, a marker and a big-endian length that counts its own two bytes but not
    // the marker's.
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        // Moving one byte makes the next FF the start of the marker.
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = (b[at + 2] << 8) | b[at + 3];
        // A length under 2 or one that runs past the end means the bytes are no JPEG.
        if (length < 2 || at + 2 + length > b.size()) return std::nullopt;
        // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8) return std::nullopt;
            // After the length come precision (+4), height (+5, +6), width (+7, +8) and components
            // (+9); a length under 8 cannot hold them all.
            return JpegFrame{(b[at + 7] << 8) | b[at + 8], (b[at + 5] << 8) | b[at + 6], marker, b[at + 4], b[at + 9]};
        }
        // Scan data or the end of the image before any frame header means there is no frame to
        // read.
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // data or the end before any frame
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<std::string> JpegTheSetupCannotShow(const JpegFrame& f) {
    // The low nibble of a frame marker: 0 baseline, 1 extended, 2
    // progressive, 3 lossless; 5 to 7 the last three as differential
    // (hierarchical) frames; from 8 on, the same with arithmetic coding.
    const int kind = f.marker & 0x0F;
    // Hierarchical is tested first so that, e.g., marker 0xCD (kind 13) is reported as
    // hierarchical rather than arithmetic-coded; kinds 0 and 1 reach the sample checks.
    if ((kind & 0x07) >= 5) return "a hierarchical JPEG";
    if (kind >= 8) return "an arithmetic-coded JPEG";
    if (kind == 3) return "a lossless JPEG";
    if (kind == 2) return "a progressive JPEG";
    if (f.precision != 8) return "a JPEG of " + std::to_string(f.precision) + "-bit samples";
    if (f.components != 1 && f.components != 3)
        return "a JPEG of " + std::to_string(f.components) + " colour components";
    return std::nullopt;
}

std::vector<RcDataItem> MakerPictures(const Manifest& m) {
    std::vector<RcDataItem> items;
    const auto add = [&](const std::optional<MakerArt>& art, const Place& place) {
        if (art) items.push_back(Picture(m, *art, place));
    };
    // A sharper copy of the built-in picture would show another picture at
    // 150 % than at 100 %: the 2x one goes with the maker's own.
    const auto needs = [&](const std::optional<MakerArt>& sharp, const std::optional<MakerArt>& plain,
                           const char* plain_key) {
        // A 2x picture without its plain one is refused before any file is read.
        if (sharp && !plain)
            throw ManifestError(Where(m, *sharp) + "needs maker." + plain_key +
                                ", the same picture at its place's size");
    };
    needs(m.maker.licence_picture_2x, m.maker.licence_picture, "licence_picture");
    needs(m.maker.finish_picture_2x, m.maker.finish_picture, "finish_picture");
    // Items come in a fixed order: licence, finish, then the two 2x pictures, each only when
    // named.
    add(m.maker.licence_picture, kLicencePlace);
    add(m.maker.finish_picture, kFinishPlace);
    add(m.maker.licence_picture_2x, kLicence2xPlace);
    add(m.maker.finish_picture_2x, kFinish2xPlace);
    return items;
}

std::optional<IconResources> MakerIcon(const Manifest& m) {
    if (!m.maker.icon) return std::nullopt;
    const MakerArt& art = *m.maker.icon;
    try {
        return ReadIconFile(ReadArt(m, art));
    } catch (const std::invalid_argument& e) {
        throw ManifestError(Where(m, art) + "\"" + art.path.u8string() + "\": " + e.what());
    }
}

}  // namespace zsetup
