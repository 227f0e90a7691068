// The maker's artwork, checked before it goes into the stub: the pictures
// JPEG, of the size of the place they are shown in; the icon an ICO file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/maker_icon.h"
#include "builder/manifest.h"
#include "pe/resource_writer.h"

namespace zsetup {

// What a JPEG's frame header says: its size, its kind (the start-of-frame
// marker, 0xC0 to 0xCF), the bits per sample and the colour components.
struct JpegFrame {
    int width = 0, height = 0;
    std::uint8_t marker = 0;
    int precision = 0;
    int components = 0;
};

// The first frame header, or nothing for bytes that are no JPEG (no
// start-of-image, no frame header before the data).
std::optional<JpegFrame> ReadJpegFrame(const std::vector<std::uint8_t>& bytes);

// Why the setup would not show a picture of this frame, as "a progressive
// JPEG", or nothing when it shows it: its decoder takes baseline and
// extended Huffman-coded JPEGs of 8-bit grey or colour samples only.
std::optional<std::string> JpegTheSetupCannotShow(const JpegFrame& frame);

// LICENCEART and FINISHART for the pictures the manifest names. Throws
// ManifestError naming the key and its line for a file that cannot be read,
// is no JPEG, is one the setup would not show or has another size than its
// place (233 x 89, 73 x 75).
std::vector<RcDataItem> MakerPictures(const Manifest& manifest);

// The icon the manifest names, or nothing; throws ManifestError with the key
// and its line for a file that cannot be read or is no ICO file.
std::optional<IconResources> MakerIcon(const Manifest& manifest);

}  // namespace zsetup
