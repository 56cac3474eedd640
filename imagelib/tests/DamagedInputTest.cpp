// Damaged copies of every fixture go through every reader: each must refuse
// or read them without touching a byte outside the data (run under the
// address sanitizer to see the second half).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "imagelib/MetaFile.h"
#include "imagelib/PictureEx.h"
#include "imagelib/QvBmpUtilities.h"
#include "imagelib/QvDIBUtilities.h"
#include "imagelib/tests/TestData.h"
#include "platform/gfx/Canvas.h"

namespace {

TEST(DamagedInput, ReadersSurviveFlippedBytes)
{
    const char* files[] = {"mono1.bmp", "pal4.bmp", "pal8.bmp", "rgb565_v5.bmp", "rgb24.bmp", "core24.bmp",
                           "argb32_v5.bmp", "one.gif", "two.gif", "two.ico", "alpha8.ico",
                           "halves_1440.wmf", "plain.wmf", "halves.emf"};
    std::mt19937 random(11);
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> whole = glivet::test::ReadData(name);
        ASSERT_FALSE(whole.empty());
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> bytes = whole;
            const int flips = 1 + int(random() % 4);
            for (int i = 0; i < flips; ++i) {
                // Mostly the headers, where sizes and counts live.
                const size_t at = random() % 3 ? random() % std::min<size_t>(bytes.size(), 64) : random() % bytes.size();
                bytes[at] = uint8_t(random());
            }
            if (round % 5 == 0)
                bytes.resize(random() % bytes.size());
            std::string error;
            HDIB dib = CQvDIBUtilities::DibLoadFromBytes(bytes, &error);
            CPictureEx picture;
            if (picture.Load(std::span<const uint8_t>(bytes)) == CPictureEx::PICEX_OK) {
                plat::Image image;
                (void)picture.GetHBITMAP(image);
            }
            CMetaFile metafile;
            if (metafile.Read(bytes, &error)) {
                plat::ImageCanvas canvas(32, 32);
                metafile.Play(canvas, plat::Rect(0, 0, 32, 32));
            }
            std::vector<uint8_t> out(64 * 4 * 8);
            (void)CQvBmpUtilities::Decompress(bytes, out, 8, 64, 8);
        }
    }
}

}  // namespace
