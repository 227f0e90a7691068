// Pictures drawn at a display's scale: the same size is the same picture,
// flat colour stays flat, edges stay where they were in proportion, and
// shrinking averages what it covers.
#include "imaging/resize.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace zsetup {
namespace {

void Paint(BgraImage& image, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    std::uint8_t* p = image.at(x, y);
    p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
}

// Left half black, right half white.
BgraImage HalfAndHalf(int width, int height) {
    BgraImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = x < width / 2 ? 0 : 255;
            Paint(image, x, y, v, v, v);
        }
    return image;
}

TEST(ResizeImage, TheSameSizeGivesTheSamePixels) {
    BgraImage image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            Paint(image, x, y, static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 90), 7);
    EXPECT_EQ(ResizeImage(image, 5, 3).pixels(), image.pixels());
}

TEST(ResizeImage, AFlatColourStaysFlatAtEveryScale) {
    BgraImage flat(7, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) Paint(flat, x, y, 10, 200, 90);
    // table: width, height (150 %, 200 %, 75 %, a thin strip)
    for (auto [w, h] : {std::pair{11, 6}, {14, 8}, {5, 3}, {1, 9}}) {
        const BgraImage out = ResizeImage(flat, w, h);
        ASSERT_EQ(out.width(), w);
        ASSERT_EQ(out.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = out.at(x, y);
                EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{10, 200, 90, 255}))
                    << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(ResizeImage, AnEdgeStaysInProportionAndIsSmoothedOnlyWhereItWas) {
    const BgraImage out = ResizeImage(HalfAndHalf(8, 2), 16, 2);
    // Far from the edge (source columns 0..3 black, 4..7 white) the colour is pure.
    for (int x : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(out.at(x, 0)[1], 0) << x;
    for (int x : {10, 11, 12, 13, 14, 15}) EXPECT_EQ(out.at(x, 1)[1], 255) << x;
    // Across it, a ramp that never goes back.
    for (int x = 6; x < 10; ++x) EXPECT_LE(out.at(x, 0)[1], out.at(x + 1, 0)[1]) << x;
    EXPECT_GT(out.at(7, 0)[1], 0);
    EXPECT_LT(out.at(8, 0)[1], 255);
}

TEST(ResizeImage, ShrinkingAveragesWhatEachPixelCovers) {
    // A one-pixel checkerboard halved: away from the border (where the edge
    // pixel is read again) every pixel is the grey between them.
    BgraImage board(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            Paint(board, x, y, v, v, v);
        }
    const BgraImage out = ResizeImage(board, 4, 4);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) EXPECT_NEAR(out.at(x, y)[0], 128, 1) << x << "," << y;
}

TEST(ResizeImage, NothingToResizeGivesAnEmptyImage) {
    EXPECT_EQ(ResizeImage(BgraImage(), 10, 10).width(), 0);
    EXPECT_EQ(ResizeImage(HalfAndHalf(4, 4), 0, 3).width(), 0);
}

}  // namespace
}  // namespace zsetup
