/*
 * Tests the flasher and change-of-value rate boxes along each path they take. They are encoded to
 * a PLC record with EncodeForPlc and decoded back through CreateElementForPlcRecord, and the
 * stored record is written with Write and read with ReadRow. The tests also run Verify against the
 * fixture's tag list, count tag uses, build menus and tooltips, and draw on an image canvas. Every
 * element is built through Make, which attaches it to the fixture rung. The drawing test adds a
 * retentive timer so its box edges can be compared with the flasher's.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/RateElements.h"
#include "ladder/elements/TimerCounter.h"
#include "platform/gfx/Canvas.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderServices.h"
#include "tags/DataTypes.h"

namespace {

class RateElementsTest : public ElementsTest {
protected:
    // Kind 80 builds a flasher and any other kind builds a change-of-value element. The row and
    // column go both into the fields and through SetPosition. The element points at the fixture's
    // rung, a member that lives as long as the test body.
    std::unique_ptr<CLadDrawRateElement> Make(int32_t kind, int32_t row, int32_t column)
    {
        std::unique_ptr<CLadDrawRateElement> element;
        if (kind == 80)
            element = std::make_unique<CLadDrawFlasher>();
        else
            element = std::make_unique<CLadDrawChangeValue>();
        element->m_nRow = row;
        element->m_nColumn = column;
        element->SetPosition(row, column);
        element->m_pRung = &m_rung;
        return element;
    }
};

// One encoding case: the element's inputs, followed by the exact PLC record EncodeForPlc must
// produce for them.
struct ImageCase {
    const char* name;
    int32_t kind;
    int32_t dataType;
    uint8_t timeBase;
    int32_t rateSource;
    uint32_t rateTag;
    ValueImage constant;
    uint32_t operand1, output;
    int32_t row, column;
    Bytes record;
};

// The cases pair each rate source with each kind. The third keeps rate tag 0x30 while the source
// is constant. "same as a flasher" reuses the change-of-value inputs with kind 80, so its record
// can be set against that case's.
const ImageCase kImages[] = {
    {"flasher, constant 500", 80, UNSIGNED_INT_16, 1, 0, 0, {0xF4, 0x01, 0, 0}, 0x10, 0x20, 1, 2,
     {0x1C, 0x45, 0x01, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
      0x01, 0xF4, 0x00, 0x20, 0x00, 0x10, 0x01, 0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x10}},
    {"flasher, rate tag", 80, UNSIGNED_INT_16, 1, 1, 0x30, {}, 0x10, 0x20, 1, 2,
     {0x1C, 0x45, 0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x30, 0x00, 0x20, 0x00, 0x10, 0x01, 0x02, 0x00, 0x30, 0x00, 0x20, 0x00, 0x10}},
    {"flasher, constant keeps its old rate tag", 80, UNSIGNED_INT_16, 1, 0, 0x30, {0xF4, 0x01, 0, 0}, 0x10, 0x20, 1,
     2,
     {0x1C, 0x45, 0x01, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
      0x01, 0xF4, 0x00, 0x20, 0x00, 0x10, 0x01, 0x02, 0x00, 0x30, 0x00, 0x20, 0x00, 0x10}},
    {"flasher, S16 constant FFFF", 80, SIGNED_INT_16, 0, 0, 0, {0xFF, 0xFF, 0, 0}, 0x10, 0x20, 1, 2,
     {0x1C, 0x45, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
      0xFF, 0xFF, 0x00, 0x20, 0x00, 0x10, 0x01, 0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x10}},
    {"change of value, constant 10", 74, SIGNED_INT_32, 3, 0, 0, {0x0A, 0, 0, 0}, 0x40, 0x41, 3, 1,
     {0x1C, 0x3F, 0x04, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x0A, 0x00, 0x40, 0x00, 0x41, 0x03, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x41}},
    {"same as a flasher", 80, SIGNED_INT_32, 3, 0, 0, {0x0A, 0, 0, 0}, 0x40, 0x41, 3, 1,
     {0x1C, 0x45, 0x04, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x0A, 0x00, 0x41, 0x00, 0x40, 0x03, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00, 0x40}},
    {"change of value, rate tag", 74, SIGNED_INT_32, 3, 1, 0x50, {}, 0x40, 0x41, 3, 1,
     {0x1C, 0x3F, 0x04, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x50, 0x00, 0x40, 0x00, 0x41, 0x03, 0x01, 0x00, 0x50, 0x00, 0x40, 0x00, 0x41}},
};

TEST_F(RateElementsTest, RungImagesAndDecoding)
{
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        auto element = Make(c.kind, c.row, c.column);
        element->m_nDataType = c.dataType;
        // Signed types get display format 1 and all others 0, giving the decoded format a known
        // value; the SIGNED_INT_16 case expects 1.
        element->m_nDisplayFormat = c.dataType == SIGNED_INT_16 || c.dataType == SIGNED_INT_32 ? 1 : 0;
        element->m_nTimeBase = c.timeBase;
        element->m_nRateSource = c.rateSource;
        element->m_nRateTagId = c.rateTag;
        element->m_rateConstant = c.constant;
        element->m_nOperand1TagId = c.operand1;
        element->m_nOutputTagId = c.output;
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        // Encoding these elements adds nothing to the global pseudo-code listing.
        EXPECT_TRUE(g_strPseudoCodeListing.empty());

        // Resolved: every tag placeholder pair gets a bit byte and a memory type.
        Bytes resolved = code;
        // Only rate-tag records get 2 written at index 5 before decoding; constant-rate records
        // are decoded exactly as encoded.
        if (c.rateSource != 0)
            resolved[5] = 2;
        // The second argument is added to the row, so a case placed at row 1 decodes at row 5.
        const auto decoded = CreateElementForPlcRecord(resolved, 4);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawRateElement&>(*decoded);
        EXPECT_EQ(back.m_nKind, c.kind);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nDisplayFormat, element->m_nDisplayFormat);
        EXPECT_EQ(back.m_nTimeBase, c.timeBase);
        EXPECT_EQ(back.m_nRateSource, c.rateSource);
        EXPECT_EQ(back.m_nRateTagId, c.rateTag);
        // With a tag source the decoded constant is empty even when the image carries bytes there;
        // with a constant source it equals the encoded one.
        EXPECT_EQ(back.m_rateConstant, c.rateSource != 0 ? ValueImage{} : c.constant);
        EXPECT_EQ(back.m_nOperand1TagId, c.operand1);
        EXPECT_EQ(back.m_nOutputTagId, c.output);
        EXPECT_EQ(back.m_nRow, c.row + 4);
        EXPECT_EQ(back.m_nColumn, c.column);
        // Cutting the record to 27 bytes and setting byte 0 to match makes the decoder return
        // null, so a shorter length byte is not accepted on its own.
        resolved.resize(27);
        resolved[0] = 27;
        EXPECT_EQ(CreateElementForPlcRecord(resolved, 0), nullptr);
    }
}

TEST_F(RateElementsTest, StoredRecordRoundTrip)
{
    // Both kinds share one stored layout, so the same field values and byte checks apply to each.
    for (const int32_t kind : {80, 74}) {
        SCOPED_TRACE(kind);
        auto element = Make(kind, 2, 5);
        element->m_nDataType = SIGNED_INT_16;  // the constant is stored with all four bytes whatever the type
        element->m_nDisplayFormat = 3;
        element->m_nTimeBase = 2;
        element->m_nRateSource = 0;
        element->m_nRateTagId = 0x0102;
        element->m_rateConstant = {0x11, 0x22, 0x33, 0x44};
        element->m_nOperand1TagId = 0x0304;
        element->m_nOutputTagId = 0x0506;
        Bytes bytes = Write(*element);
        // The stored record is 38 bytes, with its length in byte 0 and the kind in byte 2.
        ASSERT_EQ(bytes.size(), 38u);
        EXPECT_EQ(bytes[0], 38);
        EXPECT_EQ(bytes[2], kind);
        // Bytes from offset 23 hold the element fields. Tag IDs go low byte first, so 0x0304
        // appears as 04 03 and 0x0506 as 06 05.
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()),
                  (Bytes{0x00, 0x02, 0x03, 0x02, 0x00, 0x02, 0x01, 0x11, 0x22, 0x33, 0x44, 0x04, 0x03, 0x06, 0x05}));
        // Two copies back to back must read as two elements, which shows ReadRow steps over each
        // record by its length.
        const Bytes again = bytes;
        bytes.insert(bytes.end(), again.begin(), again.end());
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 2u);
        const auto& back = dynamic_cast<const CLadDrawRateElement&>(*row[1]);
        EXPECT_EQ(back.m_nKind, kind);
        EXPECT_EQ(back.m_nDataType, SIGNED_INT_16);
        EXPECT_EQ(back.m_nDisplayFormat, 3);
        EXPECT_EQ(back.m_nTimeBase, 2);
        EXPECT_EQ(back.m_nRateSource, 0);
        EXPECT_EQ(back.m_nRateTagId, 0x0102u);
        EXPECT_EQ(back.m_rateConstant, (ValueImage{0x11, 0x22, 0x33, 0x44}));
        EXPECT_EQ(back.m_nOperand1TagId, 0x0304u);
        EXPECT_EQ(back.m_nOutputTagId, 0x0506u);

        // CopyTo carries the constant and the tag IDs over into the new element.
        const auto copy = back.CopyTo();
        const auto& copied = dynamic_cast<const CLadDrawRateElement&>(*copy);
        EXPECT_EQ(copied.m_rateConstant, back.m_rateConstant);
        EXPECT_EQ(copied.m_nOutputTagId, 0x0506u);

        // A record one byte short yields no elements and sets the refused flag instead of giving a
        // partial row.
        bool refused = false;
        EXPECT_TRUE(ReadRow(Bytes(again.begin(), again.end() - 1), &refused).empty());
        EXPECT_TRUE(refused);
    }
}

TEST_F(RateElementsTest, Verification)
{
    // Tags 1 and 2 exist and tag 3 is a PLC output. IDs 0, 98 and 99 used in the cases are absent
    // from the list.
    AddTag(1, "RATE", "R1");
    AddTag(2, "IN", "R2");
    AddTag(3, "LAMP", "O1", TAG_IO_PLC1, 0);
    struct Case {
        const char* name;
        int32_t kind;
        int32_t rateSource;
        uint32_t rate, operand1, output;
        std::vector<std::string> messages;
    };
    // Each element is placed at row 1, column 2, and the messages render column 2 as "B".
    const std::string at = "present at row: 1 and column: \"B\"!";
    const Case cases[] = {
        {"complete flasher", 80, 1, 1, 2, 3, {}},
        {"flasher without tags", 80, 1, 0, 0, 0,
         {"Rung 1: Error 7 : Tag \"Flasher Rate Tag\" is not defined in element \"Flasher\" " + at,
          "Rung 1: Error 8 : Tag \"Base Tag\" is not defined in element \"Flasher\" " + at,
          "Rung 1: Error 9 : Tag \"Output Tag\" is not defined in element \"Flasher\" " + at}},
        {"constant rate is not checked", 80, 0, 99, 2, 3, {}},
        {"change of value, missing input", 74, 1, 1, 98, 3,
         {"Rung 1: Error 7 : Tag  not found in element \"Change of Value\" " + at}},
        {"change of value without tags", 74, 1, 0, 0, 0,
         {"Rung 1: Error 7 : Tag \"Sample Rate Tag\" is not defined in element \"Change of Value\" " + at,
          "Rung 1: Error 8 : Tag \"Input Tag\" is not defined in element \"Change of Value\" " + at,
          "Rung 1: Error 9 : Tag \"Output Tag\" is not defined in element \"Change of Value\" " + at}},
    };
    // Error numbers start at the counter's value 7 and Verify advances it once per message, so
    // three errors leave it at 10. Verify returns true only when it adds no message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Make(c.kind, 1, 2);
        element->m_nRateSource = c.rateSource;
        element->m_nRateTagId = c.rate;
        element->m_nOperand1TagId = c.operand1;
        element->m_nOutputTagId = c.output;
        int counter = 7;
        CCompileErrorList errors;
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        EXPECT_EQ(counter, 7 + static_cast<int>(c.messages.size()));
    }
}

TEST_F(RateElementsTest, AConstantRateKeepsItsTagCounted)
{
    CTagList* rate = AddTag(1, "RATE", "R1");
    CTagList* base = AddTag(2, "BASE", "R2");
    CTagList* lamp = AddTag(3, "LAMP", "O1", TAG_IO_PLC1, 0);
    // Counts start at zero so each can be checked as exactly one after AddTagUsages.
    for (CTagList* tag : {rate, base, lamp})
        tag->m_nUseCount = 0;
    auto flasher = Make(80, 1, 2);
    flasher->m_nRateSource = 0;
    // Rate tag 1 is counted even though the rate source is constant. It also stays in the
    // references and in the menu.
    flasher->m_nRateTagId = 1;
    flasher->m_nOperand1TagId = 2;
    flasher->m_nOutputTagId = 3;
    flasher->AddTagUsages();
    EXPECT_EQ(rate->m_nUseCount, 1u);
    EXPECT_EQ(base->m_nUseCount, 1u);
    EXPECT_EQ(lamp->m_nUseCount, 1u);
    // RemoveTagUsages undoes the count, taking the rate tag back to 0.
    flasher->RemoveTagUsages();
    EXPECT_EQ(rate->m_nUseCount, 0u);
    CTagUsageList usages;
    flasher->ListTagReferences(usages, "Main");
    // All three IDs are listed, the rate tag of the constant source included.
    EXPECT_EQ(usages.size(), 3u);

    CLadderMenu menu;
    EXPECT_TRUE(flasher->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 3u);
    // Menu command IDs count from 4024 by operand slot, so the output in the third slot is 4026.
    EXPECT_EQ(menu[2].commandId, 4026u);
    EXPECT_EQ(menu[2].text, "LAMP...");
    EXPECT_EQ(flasher->GetTooltipText(), "Flasher\nFlasher Rate: RATE\nBase: BASE\nOutput: LAMP");
    // A change-of-value element with no tag IDs set has an empty tooltip.
    EXPECT_EQ(Make(74, 1, 1)->GetTooltipText(), "");
}

TEST_F(RateElementsTest, BoxesDrawAtTheirEdges)
{
    AddTag(1, "RATE", "R1");
    // A flasher at row 1 and a retentive timer at row 3 with a constant preset; two pixels per unit, y up.
    plat::ImageCanvas canvas(480, 400);
    canvas.SetScaleMapping(840, 2000, 2, -2);
    auto flasher = Make(80, 1, 1);
    flasher->m_nRateTagId = 1;
    // A kind 31 timer with a constant preset and the retentive flag set gives a second box whose
    // edges are compared with the flasher's.
    CLadDrawTimerCounter timer(31);
    timer.SetPosition(3, 1);
    timer.m_nPresetSource = 0;
    timer.m_presetConstant = {0x10, 0x27, 0, 0};
    timer.m_bRetentive = 1;
    struct Box {
        CDrawObjLad* element;
        int s1, s2;
    };
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    // s1 and s2 are offsets from the rectangle's left edge. s2 is the right edge, probed just
    // below the top. The bottom outline must be present at s1 but absent four units to its left.
    for (const Box& box : {Box{flasher.get(), 60, 120}, Box{&timer, 80, 120}}) {
        box.element->Draw(canvas);
        const plat::Rect& r = box.element->m_rect;
        EXPECT_EQ(canvas.GetPixel(r.left + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + box.s2 + 4, r.top - 20), outline);
        EXPECT_EQ(canvas.GetPixel(r.left + box.s1, r.bottom + 2), outline);
        EXPECT_NE(canvas.GetPixel(r.left + box.s1 - 4, r.bottom + 2), outline);
    }
}

}  // namespace
