// The builder takes a maker's picture only if the setup will show it: for
// each kind of JPEG, the builder's verdict and the stub's decoder agree. The
// pictures are the finish picture saved again by ImageMagick (grey, CMYK,
// progressive) and by jpegtran (arithmetic-coded).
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
    } cases[] = {
        {std::string(ZSETUP_RESOURCES_DIR) + "/finish_art.jpg", true},
        {pictures + "/grey.jpg", true},
        {pictures + "/cmyk.jpg", false},
        {pictures + "/progressive.jpg", false},
        {pictures + "/arithmetic.jpg", false},
        {pictures + "/progressive-arithmetic.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::uint8_t> bytes = ReadWholeFile(c.path);
        const BgraImage image = DecodeJpeg(bytes);
        EXPECT_EQ(image.width() == 73 && image.height() == 75, c.shown);
        EXPECT_EQ(image.width() == 0, !c.shown);
        const auto frame = ReadJpegFrame(bytes);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 73);
        EXPECT_EQ(frame->height, 75);
        EXPECT_EQ(!JpegTheSetupCannotShow(*frame), c.shown);
    }
}

}  // namespace
}  // namespace zsetup
