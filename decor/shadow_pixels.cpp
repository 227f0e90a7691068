/*
 * Builds the shadow image in stages that must run in order. First comes a black mask with the
 * owner's shape in white, then blur passes of growing radius. Last, PremultiplyShadow reads the
 * blue byte as alpha and overwrites all four bytes, so it can run only once on a given mask.
 */
#include "decor/shadow_pixels.h"

#include <memory>

namespace zsetup {

const AlphaMulTableType& AlphaMulTable() {
    // Made on first use, on the heap: as a table in the program file it
    // would add 64 KiB to every installer.
    static const std::unique_ptr<const AlphaMulTableType> table = [] {
        auto t = std::make_unique<AlphaMulTableType>();
        for (int c = 0; c < 256; ++c)
            for (int a = 0; a < 256; ++a) (*t)[c][a] = static_cast<std::uint8_t>(c * a / 255);
        return t;
    }();
    return *table;
}

int ClampRow(const BgraImage& image, int v) {
    if (v < 0) return 0;
    return v < image.height() ? v : image.height() - 1;
}

int ClampColumn(const BgraImage& image, int v) {
    if (v < 0) return 0;
    return v < image.width() ? v : image.width() - 1;
}

void FillMask(BgraImage& image, PixelRect r, std::uint8_t value) {
    const int left = r.left < 0 ? 0 : r.left, top = r.top < 0 ? 0 : r.top;
    const int right = r.right > image.width() ? image.width() : r.right;
    const int bottom = r.bottom > image.height() ? image.height() : r.bottom;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = value;
        }
}

void BlurPass(BgraImage& image, int radius) {
    for (int y = 0; y < image.height(); ++y) {
        // Each output byte is the mean of four corner samples at distance radius, not a box
        // average; near the edges the corners clamp onto the border row or column.
        const int up = ClampRow(image, y - radius), down = ClampRow(image, y + radius);
        for (int x = 0; x < image.width(); ++x) {
            const int l = ClampColumn(image, x - radius), q = ClampColumn(image, x + radius);
            std::uint8_t* out = image.at(x, y);
            // Red (byte 2) first, then green, then blue: each read sees the bytes written before it.
            for (int byte : {2, 1, 0}) {
                const int sum =
                    image.at(l, up)[byte] + image.at(q, up)[byte] + image.at(l, down)[byte] + image.at(q, down)[byte];
                // The sum of four bytes is at most 1020, so shifting by two keeps the result
                // within 0..255.
                out[byte] = static_cast<std::uint8_t>(sum >> 2);
            }
        }
    }
}

void BlurShadow(BgraImage& image, int passes, const ui::DpiScale& scale) {
    // At 96 dpi three passes use radii 1, 2 and 3; a denser screen scales each radius.
    for (int r = 1; r <= passes; ++r) BlurPass(image, scale.Length(r));
}

void PremultiplyShadow(BgraImage& image, std::uint32_t colour) {
    // The colour is laid out 0x00BBGGRR, so red is the low byte, while the image stores each pixel
    // as blue, green, red, alpha.
    const std::uint8_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    const AlphaMulTableType& table = AlphaMulTable();
    auto& px = image.pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // Alpha is taken from byte i before that byte is overwritten with premultiplied blue.
        const std::uint8_t alpha = px[i];
        px[i + 3] = alpha;
        px[i + 0] = table[blue][alpha];
        px[i + 1] = table[green][alpha];
        px[i + 2] = table[red][alpha];
    }
}

BgraImage BuildRectShadowMask(int owner_width, int owner_height, const ui::DpiScale& scale) {
    const int margin = scale.Length(kShadowMargin);
    BgraImage image(owner_width + 2 * margin, owner_height + 2 * margin);
    FillMask(image, {margin, margin, margin + owner_width, margin + owner_height}, 255);
    BlurShadow(image, kShadowBlurPasses, scale);
    return image;
}

}  // namespace zsetup
