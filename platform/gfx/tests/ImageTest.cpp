/*
 * Tests for Image: writes and reads outside the bounds are ignored, a PNG save and load keeps
 * colours and alpha, and a failed load leaves the image as it was. Temporary files go in the test
 * framework's temp folder.
 */
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace plat {
namespace {

std::filesystem::path ImageTempPath(const std::string& name)
{
    return std::filesystem::path(testing::TempDir()) / name;
}

// The image is 3 by 2, so x = 3 is one past the last column and y = -1 is above the first row;
// reading there gives 0 and writing there changes nothing.
TEST(Image, PixelsOutsideAreIgnored)
{
    Image image(3, 2, 0xFF112233u);
    EXPECT_EQ(image.Pixels().size(), 6u);
    image.SetPixel(2, 1, 0x01020304u);
    image.SetPixel(3, 0, 0xFFFFFFFFu);
    image.SetPixel(-1, 0, 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(2, 1), 0x01020304u);
    EXPECT_EQ(image.GetPixel(3, 0), 0u);
    EXPECT_EQ(image.GetPixel(0, -1), 0u);
    image.Fill(0);
    EXPECT_EQ(image.GetPixel(2, 1), 0u);
    // A negative width makes an empty image.
    EXPECT_TRUE(Image(-4, 5).IsEmpty());
}

TEST(Image, PngRoundTripKeepsColoursAndAlpha)
{
    Image image(4, 3, 0xFFFFFFFFu);
    const uint32_t samples[] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u, 0x80402010u};
    // i % 4 and i / 4 place the first four samples across row 0 and the last two at (0,1) and
    // (1,1).
    for (int i = 0; i < 6; ++i) image.SetPixel(i % 4, i / 4, samples[i]);
    const auto path = ImageTempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(image.SavePng(path, &error)) << error;
    Image back;
    ASSERT_TRUE(back.LoadPng(path, &error)) << error;
    ASSERT_EQ(back.Width(), 4);
    ASSERT_EQ(back.Height(), 3);
    // Only the first five come back exactly, including fully transparent zero.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back.GetPixel(i % 4, i / 4), samples[i]) << i;
    // Half alpha goes through premultiplication: within rounding.
    const uint32_t half = back.GetPixel(1, 1);
    EXPECT_EQ(half >> 24, 0x80u);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 0x40, 1);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 0x20, 1);
    EXPECT_NEAR(int(half & 0xFF), 0x10, 1);
}

TEST(Image, BrokenOrMissingPngIsRefusedAndImageKept)
{
    const auto path = ImageTempPath("broken.png");
    {
        std::ofstream out(path, std::ios::binary);
        // A valid signature followed by junk text makes a file that cannot be decoded.
        out << "\x89PNG\r\n\x1a\n but nothing after the signature";
    }
    Image image(2, 2, 0xFF123456u);
    std::string error;
    EXPECT_FALSE(image.LoadPng(path, &error));
    EXPECT_FALSE(error.empty());
    // The failed load left the 2 by 2 fill in place.
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF123456u);
    EXPECT_FALSE(image.LoadPng(ImageTempPath("missing.png"), &error));
    EXPECT_EQ(image.Width(), 2);
    // An empty image cannot be saved.
    EXPECT_FALSE(Image().SavePng(ImageTempPath("empty.png"), &error));
}

}  // namespace
}  // namespace plat
