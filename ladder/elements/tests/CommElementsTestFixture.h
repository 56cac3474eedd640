#pragma once
// The elements' fixture for the port, Modbus, marquee, logging and publish
// elements: an element back from both its records.

#include <memory>
#include <vector>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"

/// n zero bytes.
inline Bytes Zeros(size_t n) { return Bytes(n, 0); }

class CommElementsTest : public ElementsTest {
protected:
    /// Draws the box on a page canvas (two pixels per unit, y up) and checks
    /// its outline and wire where the data box from s1 to s2 puts them.
    static void ExpectBoxAt(CDrawObjLad& element, int s1, int s2)
    {
        plat::ImageCanvas canvas(480, 1000);
        canvas.SetScaleMapping(840, 2000, 2, -2);
        element.Draw(canvas);
        if (const char* shots = std::getenv("LUM_UI_SHOTS"))
            (void)canvas.SavePng(std::filesystem::path(shots) / (std::to_string(element.m_nKind) + ".png"));
        const plat::Color outline = LadderColour("DataBoxOutlineColor");
        const plat::Rect& r = element.m_rect;
        EXPECT_EQ(canvas.GetPixel(r.left + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + s2 + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + s1, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + s1 - 4, r.bottom + 2), outline);
    }

    /// The element read back from its stored record, then decoded from its
    /// rung-image record with the row offset; a refused record fails the test.
    std::vector<std::unique_ptr<CDrawObjLad>> BackFromBoth(const Bytes& stored, const Bytes& code, int32_t rowOffset = 0)
    {
        std::vector<std::unique_ptr<CDrawObjLad>> both;
        auto row = ReadRow(stored);
        EXPECT_EQ(row.size(), 1u);
        auto decoded = CreateElementForPlcRecord(code, rowOffset);
        EXPECT_NE(decoded, nullptr);
        if (row.size() == 1 && decoded != nullptr) {
            both.push_back(std::move(row[0]));
            both.push_back(std::move(decoded));
        }
        return both;
    }
};
