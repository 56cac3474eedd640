/*
 * Builds one uploaded rung image holding a record of each communication-element kind and checks
 * that CRung::DecodeFromPlc turns it back into those eight elements. It then hands thousands of
 * randomly damaged copies of that image, and of each element's stored record, to the readers.
 * Their results are ignored, so the damage tests only require that reading returns. The fixed seed
 * makes every damaged input repeatable.
 */
#include <gtest/gtest.h>

#include <random>

#include "CommElementsTestFixture.h"
#include "ladder/model/Rung.h"

namespace {

class CommElementsRungTest : public CommElementsTest {
protected:
    void SetUp() override
    {
        CommElementsTest::SetUp();
        // DecodeFromPlc creates elements through the installed factory, so without it no box would
        // come back.
        InstallLadderElementFactory();
    }
};

// One record of each kind, as an uploaded rung image carries them.
Bytes CommRungImageOfEveryKind()
{
    // Each record starts with its own length; for example, 11 + 20 + 9 = 40 for the first. The
    // eight records total 284 bytes.
    const Bytes code = JoinBytes({
        JoinBytes({{40, 38, 3, 0, 0, 1, 1, 0, 0, 0, 0}, Zeros(20), {1, 0, 0, 0, 1, 1, 0, 0, 0}}),
        {8, 41, 1, 0, 0, 0, 1, 5},
        JoinBytes({{28, 39}, Zeros(11), {0, 0, 0, 1, 0, 0, 0, 1, 7}, Zeros(6)}),
        JoinBytes({{52, 57, 0, 255, 0, 0, 0, 1}, Zeros(15), {2, 0, 0, 0, 0, 30, 0, 0, 0, 1, 0, 0, 0, 2, 1}, Zeros(14)}),
        JoinBytes({{32, 53, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}, Zeros(4), {0, 0, 0, 2}, Zeros(6), {2, 6, 0, 0, 0, 0}}),
        JoinBytes({{48, 58, 1, 1}, Zeros(13), {1, 1, 0, 1, 0, 0, 0, 2, 'F'}, Zeros(10), {3, 1}, Zeros(10)}),
        JoinBytes({{36, 72, 0, 0, 4, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 4, 1},
                   Zeros(12)}),
        JoinBytes({{40, 59, 0, 0, 3, 0, 0, 255, 0, 100, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0x84},
                   {'D', 'a', 'y', '1', 5, 1}, Zeros(10)}),
    });
    // Header: length, 1, 1, offset, empty label and comment, six rows, padding.
    const size_t base = code.size() + 18, pad = (4 - base % 4) % 4;
    // With 284 bytes of records, base is 302 and pad is 2. The first two bytes therefore hold 304
    // high byte first, and byte 5 holds pad + 10.
    Bytes image{static_cast<uint8_t>((base + pad) >> 8), static_cast<uint8_t>((base + pad) & 0xFF), 1, 1, 0,
                static_cast<uint8_t>(pad + 10), 0, 1, 0, 0, 1, 0, 0, 6};
    image.insert(image.end(), pad, 0);
    image.insert(image.end(), code.begin(), code.end());
    image.insert(image.end(), {4, 0});
    // The checksum covers everything before it and is appended high byte first.
    const uint16_t sum = RungImageChecksum(image);
    image.insert(image.end(), {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum & 0xFF)});
    return image;
}

TEST_F(CommElementsRungTest, UploadedRungBringsBackEveryKind)
{
    const Bytes image = CommRungImageOfEveryKind();
    CRung back;
    ASSERT_TRUE(back.DecodeFromPlc(image, 1, 2));
    std::multiset<int32_t> kinds;
    for (const auto& row : back.m_rows)
        for (const auto& e : row->Elements())
            if (e->m_nKind != LAD_KIND_LINE)
                kinds.insert(e->m_nKind);
    // The multiset holds one element of each of the eight kinds, in any row order.
    EXPECT_EQ(kinds, (std::multiset<int32_t>{50, 51, 53, 64, 67, 69, 70, 83}));
}

TEST_F(CommElementsRungTest, ReadersSurviveDamagedInput)
{
    const Bytes seed = CommRungImageOfEveryKind();
    // A fixed seed makes any failing round reproducible.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        Bytes image = seed;
        // One to six bytes past the first 16 are overwritten. A third of the time the new value is
        // below 80; otherwise it can be any byte.
        for (int k = 0, n = 1 + static_cast<int>(random() % 6); k < n; ++k)
            image[16 + random() % (image.size() - 16)] =
                static_cast<uint8_t>(random() % 3 == 0 ? random() % 80 : random());
        // Every fifth round the image is also cut to a random length, which may be zero.
        if (round % 5 == 0)
            image.resize(random() % image.size());
        CRung back;
        (void)back.DecodeFromPlc(image, 1, static_cast<int32_t>(random() % 3));
    }
    // The stored records of the same elements, cut and changed.
    CRung back;
    ASSERT_TRUE(back.DecodeFromPlc(seed, 1, 0));
    for (const auto& row : back.m_rows)
        for (const auto& e : row->Elements()) {
            const Bytes stored = Write(*e);
            for (int round = 0; round < 200; ++round) {
                Bytes bytes = stored;
                // Bytes 0-2, which hold the length and the kind, are left alone, so each damaged
                // record still reaches the same element's reader.
                bytes[3 + random() % (bytes.size() - 3)] = static_cast<uint8_t>(random());
                // Every third round the record is also cut, but never below those three bytes.
                if (round % 3 == 0)
                    bytes.resize(3 + random() % (bytes.size() - 3));
                (void)ReadRow(bytes);
            }
        }
}

}  // namespace
