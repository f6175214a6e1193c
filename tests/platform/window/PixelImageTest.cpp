// Reading pixels of a picture and writing it as a PNG that reads back the same. No display.
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/window/PixelImage.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// 3 x 2: red, green, blue over white, black, grey.
PixelImage Sample() {
    PixelImage image;
    image.width = 3;
    image.height = 2;
    // Four bytes a pixel, rows from the top: pixel (x, y) starts at byte (y * 3 + x) * 4, so white
    // at (0, 1) starts at byte 12.
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255};
    return image;
}

TEST(PixelImageTest, PixelsAreReadFromTheTopLeftAndOutsideIsClearBlack) {
    PixelImage image = Sample();
    EXPECT_EQ(image.At(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(image.At(2, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(image.At(0, 1), Color(1, 1, 1, 1));
    // One step past each edge. The sides need their own check: (3, 0) would work out to byte 12,
    // which lies inside the buffer and belongs to the white pixel (0, 1).
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{0, -1}})
        EXPECT_EQ(image.At(x, y), Color(0)) << x << ", " << y;
    // A short buffer (a truncated read) reads as clear black instead of past its end.
    image.rgba.resize(10);
    // Within the width and height, but its bytes start at (1 * 3 + 2) * 4 = 20 and only 10 are
    // left.
    EXPECT_EQ(image.At(2, 1), Color(0));
}

TEST(PixelImageTest, AverageIsClippedToTheImage) {
    PixelImage image = Sample();
    Color top = image.Average(0, 0, 3, 1);
    EXPECT_NEAR(top.r, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(top.a, 1.0f, 1e-5f);
    // The rectangle spans -5 to 0 on both axes. The sum must be divided by the one pixel inside,
    // not by 36, or the red would fade.
    EXPECT_EQ(image.Average(-5, -5, 6, 6), image.At(0, 0)) << "only pixel (0, 0) is inside";
    // No pixel is inside, so there is nothing to divide by; the result is clear black.
    EXPECT_EQ(image.Average(5, 5, 2, 2), Color(0));
}

TEST(PixelImageTest, PngRoundTripKeepsEveryPixel) {
    test::TempFolder folder;
    std::string path = (folder.Path() / "sample.png").string();
    PixelImage image = Sample();
    ASSERT_TRUE(image.WritePng(path));
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels, so the bytes line up with image.rgba whatever the
    // file stores.
    unsigned char* read = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), read));
    stbi_image_free(read);
}

TEST(PixelImageTest, BadImagesAndPathsAreRefusedWithAReason) {
    test::TempFolder folder;
    PixelImage empty;
    EXPECT_EQ(empty.WritePng((folder.Path() / "a.png").string()).ErrorMessage(),
              "Screenshot " + (folder.Path() / "a.png").string() + " not written: the image is empty");
    PixelImage truncated = Sample();
    // Eight bytes hold two of the six pixels. The refusal must leave no file behind, which the
    // exists check below confirms.
    truncated.rgba.resize(8);
    EXPECT_FALSE(truncated.WritePng((folder.Path() / "b.png").string()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "b.png"));
    Result<void> nowhere = Sample().WritePng((folder.Path() / "no" / "such" / "c.png").string());
    EXPECT_FALSE(nowhere);
    EXPECT_NE(nowhere.ErrorMessage().find("could not be written"), std::string::npos);
}

}  // namespace
}  // namespace qb
