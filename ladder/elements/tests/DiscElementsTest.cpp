/*
 * Tests the discrete contact and coil element: its stored record and how it reads back, the code
 * record and pseudo-code listing each kind emits, decoding from a resolved image, verification
 * messages, texts, menus, tag usage, the property sheet, and drawing offline and online. Each test
 * builds elements through Make, which sets the tag, row and column and attaches the fixture's
 * rung, so the element can report its rung number and find tags the fixture added with AddTag.
 * Emitters append to the global listing string, so tests clear it before each check. The online
 * query is cleared at the end of the test that sets it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ElementsTestFixture.h"
#include "app/Globals.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"
#include "tags/PlcMemoryType.h"

namespace {

class DiscElementsTest : public ElementsTest {
protected:
    // SetPosition gets the same row and column so that m_rect matches the placement; the
    // round-trip and copy checks compare it. The rung pointer refers to the fixture's member, so
    // the element must not outlive the fixture.
    std::unique_ptr<CLadDrawDiscElements> Make(int32_t kind, uint32_t tagId, int32_t row, int32_t column)
    {
        auto element = std::make_unique<CLadDrawDiscElements>(kind);
        element->m_nTagId = tagId;
        element->m_nRow = row;
        element->m_nColumn = column;
        element->SetPosition(row, column);
        element->m_pRung = &m_rung;
        return element;
    }
};

TEST_F(DiscElementsTest, StoredRecordRoundTrip)
{
    auto element = Make(47, 300, 2, 3);
    const Bytes bytes = Write(*element);
    // A kind-47 contact with tag 300 writes 25 bytes: bytes 0-1 hold that length, byte 2 the kind,
    // and the last two bytes hold 300 = 0x012C.
    ASSERT_EQ(bytes.size(), 25u);
    EXPECT_EQ(element->m_nRecordLength, 25u);
    EXPECT_EQ(bytes[0], 25);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 47);
    EXPECT_EQ(bytes[23], 0x2C);  // the tag ID, low byte first
    EXPECT_EQ(bytes[24], 0x01);

    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 1u);
    const auto* back = dynamic_cast<const CLadDrawDiscElements*>(row[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nKind, 47);
    EXPECT_EQ(back->m_nTagId, 300u);
    // Make never sets m_nOperandKind, so this checks the value the element holds for kind 47 after
    // reading back.
    EXPECT_EQ(back->m_nOperandKind, kOperandKindContact);
    EXPECT_EQ(back->m_nRow, 2);
    EXPECT_EQ(back->m_nColumn, 3);
    EXPECT_EQ(back->m_rect, element->m_rect);

    // A record cut short is refused.
    bool refused = false;
    // The length byte still claims 25 bytes while only 24 are present, so the reader returns no
    // element and sets the flag.
    EXPECT_TRUE(ReadRow(Bytes(bytes.begin(), bytes.end() - 1), &refused).empty());
    EXPECT_TRUE(refused);
}

TEST_F(DiscElementsTest, EmittedRecordsAndListing)
{
    // Each case pairs a kind with one of the three emit entry points and the opcode and listing
    // mnemonic it must produce. Contacts have a load form and an AND form, while coils have only
    // an output form.
    struct Case {
        int32_t kind;
        DISC_EMITTER emitter;
        uint8_t opcode;
        const char* listing;
    };
    const Case cases[] = {
        {0, DISC_EMIT_LOAD, 1, "LDA"},
        {0, DISC_EMIT_AND, 7, "AND"},
        {1, DISC_EMIT_LOAD, 2, "LDAC"},
        {1, DISC_EMIT_AND, 8, "ANDC"},
        {47, DISC_EMIT_LOAD, 9, "LDA_POS"},
        {47, DISC_EMIT_AND, 12, "AND_POS"},
        {48, DISC_EMIT_LOAD, 10, "LDA_NEG"},
        {48, DISC_EMIT_AND, 14, "AND_NEG"},
        {54, DISC_EMIT_LOAD, 42, "LDA_IMME"},
        {54, DISC_EMIT_AND, 44, "AND_IMME"},
        {55, DISC_EMIT_LOAD, 43, "LDAC_IMME"},
        {55, DISC_EMIT_AND, 45, "ANDC_IMME"},
        {2, DISC_EMIT_OUTPUT, 3, "STA"},
        {3, DISC_EMIT_OUTPUT, 4, "STAC"},
        {4, DISC_EMIT_OUTPUT, 15, "SET_COIL"},
        {5, DISC_EMIT_OUTPUT, 16, "RESET_COIL"},
        {56, DISC_EMIT_OUTPUT, 46, "STA_IMME_OUTPUT"},
        {57, DISC_EMIT_OUTPUT, 47, "STAC_IMME_OUTPUT"},
    };
    // The listing names the operand by tag, so tag 0x0102 must exist; its name START appears in
    // the expected listing below.
    AddTag(0x0102, "START", "I1", TAG_IO_PLC1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto element = Make(c.kind, 0x0102, 1, 1);
        LadderCode code;
        // The listing is a global that emitters append to, so it is cleared before each emit;
        // otherwise the prefix check would see earlier cases.
        g_strPseudoCodeListing.clear();
        if (c.emitter == DISC_EMIT_LOAD)
            element->EmitLoadCode(code);
        else if (c.emitter == DISC_EMIT_AND)
            element->EmitAndCode(code);
        else
            element->EmitOutputCode(code);
        // Every record is 12 bytes (0x0C) and differs only in the opcode at byte 1. The tag ID
        // 0x0102 appears high byte first at bytes 4-5 and again at 8-9, with row 1 and column 1
        // between them.
        EXPECT_EQ(code, (Bytes{0x0C, c.opcode, 0xFF, 0xFF, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00}));
        EXPECT_EQ(g_strPseudoCodeListing.rfind(std::string("(01,01) ") + c.listing, 0), 0u) << g_strPseudoCodeListing;
        // DiscKindOfOpcode inverts this table: each opcode maps back to the kind that emitted it,
        // and the decode test relies on that.
        EXPECT_EQ(DiscKindOfOpcode(c.opcode), c.kind);

        // The emitters of the other columns write nothing.
        LadderCode other;
        // A contact asked for output code, or a coil asked for load code, must leave its buffer
        // empty.
        if (c.emitter != DISC_EMIT_OUTPUT)
            element->EmitOutputCode(other);
        else
            element->EmitLoadCode(other);
        EXPECT_TRUE(other.empty());
    }

    g_strPseudoCodeListing.clear();
    auto positive = Make(47, 0x0102, 2, 3);
    LadderCode code;
    positive->EmitLoadCode(code);
    // Row 2 and column 3 are written as two-digit numbers, then the mnemonic, the tag name and
    // CRLF.
    EXPECT_EQ(g_strPseudoCodeListing, "(02,03) LDA_POS START\r\n");
    // At row 0 the prefix goes.
    g_strPseudoCodeListing.clear();
    auto unplaced = Make(2, 0x0102, 0, 0);
    unplaced->EmitOutputCode(code);
    EXPECT_EQ(g_strPseudoCodeListing, "STA START\r\n");
}

TEST_F(DiscElementsTest, DecodedFromTheResolvedImage)
{
    // A resolved image: bit byte and address replaced, tag IDs kept.
    const std::pair<uint8_t, int32_t> cases[] = {{1, 0},   {7, 0},   {2, 1},   {8, 1},   {3, 2},   {4, 3},
                                                 {15, 4},  {16, 5},  {9, 47},  {12, 47}, {10, 48}, {14, 48},
                                                 {42, 54}, {44, 54}, {43, 55}, {45, 55}, {46, 56}, {47, 57}};
    // Bytes 2-5 now hold resolved values, so the tag ID must come from bytes 8-9, and the row and
    // column from bytes 6-7.
    for (const auto& [opcode, kind] : cases) {
        SCOPED_TRACE(opcode);
        const Bytes record{0x0C, opcode, 0x83, 0x01, 0x00, 0x05, 0x03, 0x04, 0x01, 0x02, 0x00, 0x00};
        CLadDrawDiscElements element(plat::Rect(), DiscKindOfOpcode(opcode));
        // The span starts after the length byte. The second argument is added to the row, so row
        // byte 3 becomes 13, while column 4 is kept.
        ASSERT_TRUE(element.DecodeFromPlc(std::span(record).subspan(1), 10));
        EXPECT_EQ(element.m_nKind, kind);
        EXPECT_EQ(element.m_nTagId, 0x0102u);
        EXPECT_EQ(element.m_nRow, 13);
        EXPECT_EQ(element.m_nColumn, 4);
        EXPECT_EQ(element.m_nOperandKind, element.IsCoil() ? kOperandKindCoil : kOperandKindContact);
        EXPECT_EQ(element.m_rect, plat::Rect(-300, 520, -260, 480));
        // Eight bytes after the length byte are too few for a record, so decoding fails.
        EXPECT_FALSE(element.DecodeFromPlc(std::span(record).subspan(1, 8), 0));
    }
    // Opcode 5 is in none of the cases above and maps to -1.
    EXPECT_EQ(DiscKindOfOpcode(5), -1);
}

TEST_F(DiscElementsTest, Verification)
{
    // R index 63 is accepted for edge contacts and index 64 is refused, which matches the
    // message's R1 to R64 range.
    CTagList* r64 = AddTag(1, "R64TAG", "R64", TAG_IO_PLC1, 0);
    SetAddress(*r64, PLC_MEMORY_R, 63, 3);
    CTagList* r65 = AddTag(2, "R65TAG", "R65", TAG_IO_PLC1, 0);
    SetAddress(*r65, PLC_MEMORY_R, 64, 3);
    CTagList* input = AddTag(3, "M1.1", "I200", TAG_IO_PLC1, 0);
    SetAddress(*input, PLC_MEMORY_I, 199);

    struct Case {
        const char* name;
        int32_t kind;
        uint32_t tagId;
        std::vector<std::string> messages;
    };
    // A tag ID of 0 reports the operand as not defined. A nonzero ID with no tag reports it as not
    // found, with an empty name. The R range check applies only to edge contacts, so a plain
    // contact on R65 and an edge contact on an input both pass.
    const Case cases[] = {
        {"no tag",
         2,
         0,
         {"Rung 1: Error 5 : Tag \"Element\" is not defined in element \"Normally Open Coil\" present at row: 1 and "
          "column: \"B\"!"}},
        {"missing tag",
         0,
         99,
         {"Rung 1: Error 5 : Tag  not found in element \"Normally Open Contact\" present at row: 1 and column: "
          "\"B\"!"}},
        {"edge contact on R64", 47, 1, {}},
        {"edge contact on R65",
         48,
         2,
         {"Rung 1: Error 5 : In element Negative Contact present at row: 1 and column: B.  Tag \"R65TAG\" can not be "
          "used.\nAddress should be between R1 to R64."}},
        {"plain contact on R65", 0, 2, {}},
        {"edge contact on an input", 47, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Make(c.kind, c.tagId, 1, 2);
        // Verify writes the counter's value into each message as the error number and increments
        // it once per message, so both start at 5 here.
        int counter = 5;
        CCompileErrorList errors;
        // In every case Verify returns true only when it adds no message.
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        EXPECT_EQ(counter, 5 + static_cast<int>(c.messages.size()));
        // The messages show column 2 as the letter B, but the error item stores the number 2.
        for (const auto& item : errors) {
            EXPECT_EQ(item->m_nRungNumber, 1);
            EXPECT_EQ(item->m_nRow, 1);
            EXPECT_EQ(item->m_nColumn, 2);
            EXPECT_EQ(item->m_nKind, COMPILE_ERROR);
        }
    }
}

TEST_F(DiscElementsTest, TextsMenusAndTagUsage)
{
    CTagList* tag = AddTag(7, "PUMP", "O3", TAG_IO_PLC1, 0);
    // With no tag, the debug text falls back to a label with the row and the column letter, the
    // tooltip is empty, and no tag menu item is added.
    auto coil = Make(2, 0, 1, 2);
    EXPECT_EQ(coil->GetDebugText(), "Open Contact: row= 1, col=B");
    EXPECT_EQ(coil->GetTooltipText(), "");
    CLadderMenu menu;
    EXPECT_FALSE(coil->AppendTagMenuItems(&menu));
    coil->m_nTagId = 7;
    // Once the ID resolves, the debug text is the tag name. ID 8 has no tag, so it gives an empty
    // text rather than the fallback.
    EXPECT_EQ(coil->GetDebugText(), "PUMP");
    EXPECT_EQ(coil->GetTooltipText(), "Normally Open Coil\nTag: PUMP");
    EXPECT_TRUE(coil->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 1u);
    // The single item uses command 454, and its text is the tag name followed by an ellipsis.
    EXPECT_EQ(menu[0].commandId, 454u);
    EXPECT_EQ(menu[0].text, "PUMP...");
    coil->m_nTagId = 8;
    EXPECT_EQ(coil->GetDebugText(), "");

    CLadderComboContent operands, types;
    coil->FillOperandCombo(operands);
    coil->FillTagTypeCombo(types);
    EXPECT_EQ(operands.items, std::vector<std::string>{"Element"});
    EXPECT_EQ(types.items, (std::vector<std::string>{"Buttons", "Indicator Button", "Switches", "Indicator Light",
                                                     "Bitmap Button"}));
    // Indices 0 to 4 follow the five type-combo entries; index 9, past the list, gives the same
    // type as index 4.
    for (const auto& [index, kind] :
         std::vector<std::pair<int, int>>{{0, 10}, {1, 11}, {2, 13}, {3, 19}, {4, 42}, {9, 42}})
        EXPECT_EQ(coil->GetTagTypeForIndex(index), kind);

    coil->m_nTagId = 7;
    // The use count is reset first so that the add and remove steps can be checked as exact
    // changes of one.
    tag->m_nUseCount = 0;
    coil->AddTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 1u);
    coil->RemoveTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 0u);
    CTagUsageList usages;
    coil->ListTagReferences(usages, "Main");
    ASSERT_EQ(usages.size(), 1u);
    EXPECT_EQ(usages[0]->m_tagId, 7u);

    // The copy takes the tag and the operand kind.
    const auto copy = coil->CopyTo();
    const auto* disc = dynamic_cast<const CLadDrawDiscElements*>(copy.get());
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->m_nTagId, 7u);
    EXPECT_EQ(disc->m_nOperandKind, kOperandKindCoil);
    EXPECT_EQ(disc->m_rect, coil->m_rect);
}

TEST_F(DiscElementsTest, SheetEditsATagIdCopy)
{
    auto contact = Make(0, 4, 1, 1);
    bool ok = false;
    // The sheet service is replaced by a lambda that checks the request and writes 9 through the
    // tag ID pointer, whether or not it then accepts.
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        s.runPropertySheet = [&](CLadderSheetRequest& request) {
            EXPECT_EQ(request.sheetKind, 53);
            EXPECT_EQ(request.caption, "Normally Open Contact Instruction");
            EXPECT_NE(request.tagId, nullptr);
            *request.tagId = 9;
            return ok;
        };
    }));
    // When the sheet is cancelled the element keeps 4, although 9 was written, so the sheet edits
    // a copy of the ID. The copy is stored only on acceptance.
    EXPECT_FALSE(contact->OnOpen(nullptr));
    EXPECT_EQ(contact->m_nTagId, 4u);
    ok = true;
    EXPECT_TRUE(contact->OnOpen(nullptr));
    EXPECT_EQ(contact->m_nTagId, 9u);
}

TEST_F(DiscElementsTest, SymbolsOfflineAndOnline)
{
    AddTag(1, "LAMP", "O1", TAG_IO_PLC1, 0);
    g_bTagNameAsAddress = true;
    // Contacts in row 1, coils in row 2, columns 1-6; two pixels per unit, y up.
    plat::ImageCanvas canvas(480, 160);
    canvas.SetScaleMapping(840, 2000, 2, -2);
    // Row 0 of this table lists the six contact kinds and row 1 the six coil kinds. Only column 1
    // gets tag 1; the others draw with no tag.
    const int32_t kinds[2][6] = {{0, 1, 47, 48, 54, 55}, {2, 3, 4, 5, 56, 57}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) Make(kinds[r][c], c == 0 ? 1 : 0, r + 1, c + 1)->Draw(canvas);
    // The image is saved to the temp directory for inspection; only the pixel checks below assert
    // the drawing.
    ASSERT_TRUE(canvas.SavePng(std::filesystem::temp_directory_path() / "ladder_contacts_coils.png"));

    const plat::Color wire = LadderColour("DisLineColor");
    const plat::Color fill = LadderColour("RungColor");
    // Normally open contact at (-420, 1000): rung line at y 980, bars at x -407 and -394.
    EXPECT_EQ(canvas.GetPixel(-418, 980), wire);
    EXPECT_EQ(canvas.GetPixel(-407, 982), wire);
    EXPECT_EQ(canvas.GetPixel(-394, 978), wire);
    EXPECT_EQ(canvas.GetPixel(-400, 980), fill);  // open between the bars
    // The coil below: arcs at the sides, open in the middle.
    EXPECT_EQ(canvas.GetPixel(-400, 940), fill);
    EXPECT_EQ(canvas.GetPixel(-418, 940), wire);
    // The address band at the cell's foot holds text.
    bool addressDrawn = false;
    // A 30-by-6 pixel window is searched so that the check does not depend on exact glyph
    // placement.
    for (int x = -415; x < -385; ++x)
        for (int y = 962; y < 968; ++y)
            addressDrawn = addressDrawn || canvas.GetPixel(x, y) == LadderColour("TagAddressForeColor");
    EXPECT_TRUE(addressDrawn);
}

TEST_F(DiscElementsTest, OnlineColoursFollowTheBit)
{
    CTagList* tag = AddTag(1, "LAMP", "O1", TAG_IO_PLC1, 0);
    SetAddress(*tag, PLC_MEMORY_O, 1);
    // While the query returns true, Draw chooses the cell fill from the tag's snapshot bit.
    SetOnlineQuery([] { return true; });
    const plat::Color onFill = LadderColour("DiscOnBackColor"), offFill = LadderColour("DiscOffBackColor");
    ASSERT_NE(onFill, offFill);
    struct Case {
        const char* name;
        int32_t kind;
        uint8_t bit;
        plat::Color fill;
    };
    // Open contacts fill with the on colour when the bit is 1, and closed contacts and the reset
    // coil when it is 0. Positive and negative edge contacts stay off-filled with the bit held on.
    const Case cases[] = {
        {"open contact, bit on", 0, 1, onFill},       {"open contact, bit off", 0, 0, offFill},
        {"closed contact, bit off", 1, 0, onFill},    {"closed contact, bit on", 1, 1, offFill},
        {"reset coil, bit off", 5, 0, onFill},        {"positive contact, bit on", 47, 1, offFill},
        {"negative contact, bit on", 48, 1, offFill}, {"closed immediate input, bit off", 55, 0, onFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first byte of the snapshot value is set to the case's bit, and the rest is zero.
        tag->SetOnlineSnapshot({{c.bit, 0, 0, 0}, "", 0});
        plat::ImageCanvas canvas(80, 80);
        canvas.SetScaleMapping(840, 2000, 2, -2);
        Make(c.kind, 1, 1, 1)->Draw(canvas);
        EXPECT_EQ(canvas.GetPixel(-416, 968), c.fill);  // inside the cell, away from symbol and texts
    }
    // Clearing the query returns later tests to offline drawing.
    SetOnlineQuery({});
}

}  // namespace
