// The builder takes a maker's picture only if the setup will show it: for
// each kind of JPEG, the builder's verdict and the stub's decoder agree. The
// pictures are the finish picture saved again by ImageMagick (grey, CMYK,
// progressive) and by jpegtran (arithmetic-coded); those shown come out in
// their own colours.
#include <gtest/gtest.h>

#include <string>

#include "builder/file_io.h"
#include "builder/maker_artwork.h"
#include "imaging/jpeg_decoder.h"

namespace zsetup {
namespace {

TEST(PictureKinds, TheBuilderTakesExactlyThePicturesTheStubDecodes) {
    const std::string pictures = ZSETUP_PICTURES_DIR;
    const struct {
        std::string path;
        bool shown;
        bool grey;
    } cases[] = {
        {std::string(ZSETUP_RESOURCES_DIR) + "/finish_art.jpg", true, false},
        {pictures + "/grey.jpg", true, true},
        {pictures + "/cmyk.jpg", false, false},
        {pictures + "/progressive.jpg", false, false},
        {pictures + "/arithmetic.jpg", false, false},
        {pictures + "/progressive-arithmetic.jpg", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(c.path);
        const BgraImage image = DecodeJpeg(bytes);
        EXPECT_EQ(image.width() == 73 && image.height() == 75, c.shown);
        EXPECT_EQ(image.width() == 0, !c.shown);
        // Shown in its own colours: a grey picture's pixels are grey, a
        // colour picture's are not all grey, and every pixel is opaque.
        bool all_grey = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const std::uint8_t* p = image.at(x, y);
                all_grey = all_grey && p[0] == p[1] && p[1] == p[2];
                EXPECT_EQ(p[3], 255);
            }
        if (c.shown) {
            EXPECT_EQ(all_grey, c.grey);
        }
        const auto frame = ReadJpegFrame(bytes);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 73);
        EXPECT_EQ(frame->height, 75);
        EXPECT_EQ(!JpegTheSetupCannotShow(*frame), c.shown);
    }
}

}  // namespace
}  // namespace zsetup
