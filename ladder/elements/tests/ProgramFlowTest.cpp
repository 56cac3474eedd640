/*
 * Exercises the program flow elements: Switch Screen, For and Next, Jump Label, Call Subroutine
 * and Return. For each, the tests compare the PLC image and the stored record byte for byte and
 * read them back. DecodeFromPlc receives the entry (with or without its length byte, depending on
 * the element) and a row offset that is added to the decoded row. The tests also check
 * verification messages and the counter that numbers them, refused tag type changes, and how
 * Cancel and OK on a property sheet treat the element. They cover the For/Next pairing check over
 * an ordered walk of elements spanning several rungs, and where the boxes draw. Place fills in an
 * element's position and rung before each use.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "ElementsTestFixture.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/ForNext.h"
#include "ladder/elements/JumpLabel.h"
#include "ladder/elements/Subroutine.h"
#include "ladder/elements/SwitchScreen.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"

namespace {

class ProgramFlowTest : public ElementsTest {
protected:
    // Sets the row and column fields and the drawn position, and attaches the element to the given
    // rung or, by default, to the fixture's own.
    template <class T>
    std::unique_ptr<T> Place(int32_t row, int32_t column, CRung* rung = nullptr)
    {
        auto element = std::make_unique<T>();
        element->m_nRow = row;
        element->m_nColumn = column;
        element->SetPosition(row, column);
        element->m_pRung = rung != nullptr ? rung : &m_rung;
        return element;
    }
};

// ---- Switch Screen --------------------------------------------------------------------

TEST_F(ProgramFlowTest, SwitchScreenRecords)
{
    auto element = Place<CLadDrawSwitchScreen>(4, 9);
    element->m_nScreenNumber = 300;
    LadderCode code;
    element->EmitOutputCode(code);
    // Length 8, opcode 0x21, two zero bytes, screen 300 high byte first (0x012C), then row 4 and
    // column 9.
    EXPECT_EQ(code, (Bytes{0x08, 0x21, 0x00, 0x00, 0x01, 0x2C, 0x04, 0x09}));

    const Bytes stored = Write(*element);
    ASSERT_EQ(stored.size(), 25u);
    EXPECT_EQ(stored[0], 25);
    // The stored record carries kind 39 at byte 2 and the screen number low byte first after the
    // 23-byte header.
    EXPECT_EQ(stored[2], 39);
    EXPECT_EQ(stored[23], 0x2C);
    EXPECT_EQ(stored[24], 0x01);
    const auto row = ReadRow(stored);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(dynamic_cast<const CLadDrawSwitchScreen&>(*row[0]).m_nScreenNumber, 300u);

    CLadDrawSwitchScreen decoded(plat::Rect{});
    // The entry is passed without its length byte, and the second argument is added to the row: 4
    // + 2 = 6.
    ASSERT_TRUE(decoded.DecodeFromPlc(std::span(code).subspan(1), 2));
    EXPECT_EQ(decoded.m_nScreenNumber, 300u);
    EXPECT_EQ(decoded.m_nRow, 6);
    EXPECT_EQ(decoded.m_nColumn, 9);
    // Six bytes end before the column, so decoding fails.
    EXPECT_FALSE(decoded.DecodeFromPlc(std::span(code).subspan(1, 6), 0));

    CLadDrawSwitchScreen fresh;
    fresh.m_nRow = 1;
    fresh.m_nColumn = 3;
    fresh.m_nScreenNumber = 5;
    EXPECT_EQ(fresh.GetDebugText(), "Switch Screen Coil: row= 1, col=C, scr=5");
    fresh.m_nScreenNumber = 0;
    int counter = 0;
    CCompileErrorList errors;
    // A screen number of 0 still passes verification.
    EXPECT_TRUE(fresh.Verify(counter, errors));
    EXPECT_TRUE(fresh.IsOutputInstruction());
    EXPECT_FALSE(fresh.IsBlockInstruction());
    code.clear();
    fresh.EmitOutputCode(code);
    EXPECT_EQ(code, (Bytes{0x08, 0x21, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03}));
}

// ---- For and Next ---------------------------------------------------------------------

TEST_F(ProgramFlowTest, ForStoredRecordIsShorterThanItsLength)
{
    auto loop = Place<CLadDrawForElement>(2, 1);
    loop->m_nIsTag = 0;
    loop->m_nTagId = 0x0203;                      // an old tag kept beside the constant
    loop->m_constant = {0x70, 0x11, 0x01, 0x00};  // 70000: only its low 16 bits count
    auto next = Place<CLadDrawNextElement>(2, 6);

    Bytes bytes = Write(*loop);
    // 28 bytes: header, the is-tag byte, the two-byte tag id and the constant's low two bytes.
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes[0], 30);  // the length field says two more
    EXPECT_EQ(bytes[2], 60);
    // 0x0203 low byte first, then 70000 = 0x11170 cut to 0x1170, also low byte first.
    EXPECT_EQ((Bytes(bytes.begin() + 23, bytes.end())), (Bytes{0x00, 0x03, 0x02, 0x70, 0x11}));
    const Bytes nextBytes = Write(*next);
    ASSERT_EQ(nextBytes.size(), 23u);
    EXPECT_EQ(nextBytes[0], 23);
    EXPECT_EQ(nextBytes[2], 61);
    bytes.insert(bytes.end(), nextBytes.begin(), nextBytes.end());

    // The next record starts right after the constant.
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawForElement&>(*row[0]);
    EXPECT_EQ(back.m_nIsTag, 0);
    EXPECT_EQ(back.m_nTagId, 0x0203u);
    EXPECT_EQ(back.m_constant, (ValueImage{0x70, 0x11, 0, 0}));
    EXPECT_EQ(back.m_nDataType, UNSIGNED_INT_16);
    // The element keeps the length field's 30 even though only 28 bytes were read.
    EXPECT_EQ(back.m_nRecordLength, 30u);
    EXPECT_EQ(row[1]->m_nKind, 61);
    EXPECT_EQ(row[1]->m_nColumn, 6);
}

TEST_F(ProgramFlowTest, ForAndNextRungImages)
{
    AddTag(0x0102, "COUNT", "R7");
    struct Case {
        const char* name;
        int32_t isTag;
        uint32_t tagId;
        ValueImage constant;
        Bytes record;
    };
    const Case cases[] = {
        {"tag", 1, 0x0102, {}, {12, 50, 0x00, 0x00, 0x00, 0x00, 3, 2, 0x01, 0x02, 0, 0}},
        {"constant 70000", 0, 0x0102, {0x70, 0x11, 0x01, 0}, {12, 50, 0x00, 0xFF, 0x11, 0x70, 3, 2, 0x00, 0x00, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loop = Place<CLadDrawForElement>(3, 2);
        loop->m_nIsTag = c.isTag;
        loop->m_nTagId = c.tagId;
        loop->m_constant = c.constant;
        LadderCode code;
        g_strPseudoCodeListing.clear();
        loop->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);
        // The listing names the tag in both cases, because the constant case still holds tag
        // 0x0102.
        EXPECT_EQ(g_strPseudoCodeListing, "(03,02) FOR COUNT\r\n");

        // Resolved: the tag's address in place of the placeholder.
        Bytes resolved = c.record;
        // Resolution fills bytes 3 to 5; the decoder must still take the tag id from bytes 8 and
        // 9.
        if (c.isTag) {
            resolved[3] = 5;
            resolved[4] = 0;
            resolved[5] = 7;
        }
        auto decoded = CreateLadderElement(60);
        // Decoding starts past the length and opcode bytes; row 3 + 1 = 4.
        ASSERT_TRUE(decoded->DecodeFromPlc(std::span(resolved).subspan(2), 1));
        const auto& back = dynamic_cast<const CLadDrawForElement&>(*decoded);
        EXPECT_EQ(back.m_nIsTag, c.isTag);
        // A decoded constant loop has tag id 0, since its image carries no tag.
        EXPECT_EQ(back.m_nTagId, c.isTag ? c.tagId : 0u);
        EXPECT_EQ(back.m_constant, c.isTag ? ValueImage{} : (ValueImage{0x70, 0x11, 0, 0}));
        EXPECT_EQ(back.m_nRow, 4);
        EXPECT_EQ(back.m_nColumn, 2);
        // Seven bytes are too few to decode.
        EXPECT_FALSE(decoded->DecodeFromPlc(std::span(resolved).subspan(2, 7), 0));
    }

    auto next = Place<CLadDrawNextElement>(3, 7);
    LadderCode code;
    next->EmitOutputCode(code);
    // Length 4, opcode 51, row 3, column 7; it decodes as kind 61 at row 3 + 10 = 13.
    EXPECT_EQ(code, (Bytes{4, 51, 3, 7}));
    CLadDrawNextElement back(plat::Rect{});
    ASSERT_TRUE(back.DecodeFromPlc(std::span(code).subspan(1), 10));
    EXPECT_EQ(back.m_nRow, 13);
    EXPECT_EQ(back.m_nColumn, 7);
    EXPECT_EQ(back.m_nKind, 61);
    EXPECT_FALSE(back.DecodeFromPlc(std::span(code).subspan(1, 2), 0));
}

TEST_F(ProgramFlowTest, ForVerificationAndTexts)
{
    AddTag(4, "LOOPS", "R9");
    auto loop = Place<CLadDrawForElement>(1, 1);
    int counter = 3;
    CCompileErrorList errors;
    EXPECT_FALSE(loop->Verify(counter, errors));
    // The message takes the counter's value, 3, as its error number.
    EXPECT_EQ(Messages(errors), std::vector<std::string>{"Rung 1: Error 3 : Tag \"For Loop Tag\" is not defined in "
                                                         "element \"For\" present at row: 1 and column: \"A\"!"});
    EXPECT_EQ(loop->GetDebugText(), "For Element: row= 1, col=A");
    loop->m_nTagId = 4;
    errors.clear();
    EXPECT_TRUE(loop->Verify(counter, errors));
    EXPECT_EQ(loop->GetTooltipText(), "For\nLoop Count Tag: LOOPS");
    EXPECT_EQ(loop->GetDebugText(), "LOOPS");
    CLadderMenu menu;
    EXPECT_TRUE(loop->AppendTagMenuItems(&menu));
    EXPECT_EQ(menu.at(0).commandId, 454u);

    // A constant loop count always passes and has no tag.
    loop->m_nIsTag = 0;
    loop->m_nTagId = 0;
    EXPECT_TRUE(loop->Verify(counter, errors));
    EXPECT_EQ(loop->GetTooltipText(), "");
    // 3 + 1: only the failed first verify advanced the counter.
    EXPECT_EQ(counter, 4);
    CLadderComboContent types;
    loop->FillTagTypeCombo(types);
    EXPECT_EQ(types.items, (std::vector<std::string>{"Numeric Entry", "Numeric Display"}));
    EXPECT_EQ(loop->GetTagTypeForIndex(1), 20);
    EXPECT_EQ(loop->GetTagTypeForIndex(0), 16);
    EXPECT_TRUE(loop->IsBlockInstruction());
    EXPECT_FALSE(CLadDrawNextElement().IsBlockInstruction());
    EXPECT_TRUE(CLadDrawNextElement().IsOutputInstruction());
    // The argument 99 still gives kind 60.
    EXPECT_EQ(CLadDrawForElement(99).m_nKind, 60);
}

TEST_F(ProgramFlowTest, TagTypeChangesTheOperandsRefuse)
{
    AddTag(4, "LOOPS", "R9");
    AddTag(5, "LAMP", "O1", TAG_IO_PLC1, DISCRETE);
    // Builds a request with the tag id in values[0], the new data type in values[2] and 1 in
    // values[6].
    const auto change = [](uint32_t tagId, int dataType) {
        CTagTypeChange c;
        c.values[0] = static_cast<int32_t>(tagId);
        c.values[2] = dataType;
        c.values[6] = 1;
        return c;
    };
    auto loop = Place<CLadDrawForElement>(1, 1);
    loop->m_nTagId = 4;
    EXPECT_TRUE(loop->CanChangeTagType(change(4, UNSIGNED_INT_16), "Main"));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // A signed 32-bit type is refused for the loop count tag, and one message box is raised.
    EXPECT_FALSE(loop->CanChangeTagType(change(4, SIGNED_INT_32), "Main"));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    // The product word "Editor" is rewritten on the way to the box.
    EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Error J17_1: For, for the For Loop Tag in screen Main. So ", 0), 0u);
    EXPECT_TRUE(loop->CanChangeTagType(change(9, SIGNED_INT_32), "Main"));  // another tag
    loop->m_nIsTag = 0;
    EXPECT_TRUE(loop->CanChangeTagType(change(4, SIGNED_INT_32), "Main"));  // a constant loop count

    CLadDrawDiscElements coil(2);
    coil.m_nTagId = 5;
    EXPECT_TRUE(coil.CanChangeTagType(change(5, DISCRETE), "Main"));
    EXPECT_FALSE(coil.CanChangeTagType(change(5, FLOATING_PT_32), "Main"));
}

TEST_F(ProgramFlowTest, SheetsOfTheProgramFlowElements)
{
    bool ok = false;
    std::vector<std::pair<int32_t, std::string>> opened;
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        // The stub records each sheet's kind and caption, edits the element, then returns ok as
        // the sheet's result.
        s.runPropertySheet = [&](CLadderSheetRequest& request) {
            opened.emplace_back(request.sheetKind, request.caption);
            if (auto* loop = dynamic_cast<CLadDrawForElement*>(request.element)) {
                loop->m_nIsTag = 0;
                loop->m_nTagId = 9;
                loop->m_constant = {5, 0, 0, 0};
            }
            if (auto* call = dynamic_cast<CLadDrawSubroutineElements*>(request.element)) call->m_nSubroutineNumber = 6;
            if (auto* jump = dynamic_cast<CLadDrawJumpLabel*>(request.element)) jump->m_strLabel = "NEW";
            if (auto* screen = dynamic_cast<CLadDrawSwitchScreen*>(request.element)) screen->m_nScreenNumber = 4;
            return ok;
        };
    }));
    auto loop = Place<CLadDrawForElement>(1, 1);
    loop->m_nTagId = 3;
    auto call = Place<CLadDrawSubroutineElements>(2, 1);
    call->m_nSubroutineNumber = 3;
    auto jump = Place<CLadDrawJumpLabel>(3, 1);
    jump->m_strLabel = "OLD";
    auto screen = Place<CLadDrawSwitchScreen>(4, 1);

    // Cancel: the elements with a backup are as before; the others keep what the page did.
    EXPECT_FALSE(loop->OnOpen(nullptr));
    EXPECT_FALSE(call->OnOpen(nullptr));
    EXPECT_FALSE(jump->OnOpen(nullptr));
    EXPECT_FALSE(screen->OnOpen(nullptr));
    EXPECT_EQ(loop->m_nIsTag, 1);
    EXPECT_EQ(loop->m_nTagId, 3u);
    EXPECT_EQ(loop->m_constant, ValueImage{});
    // The rectangle still matches the row 1, column 1 placement.
    EXPECT_EQ(loop->m_rect, plat::Rect(-420, 1000, -260, 920));
    EXPECT_EQ(call->m_nSubroutineNumber, 3u);
    EXPECT_EQ(jump->m_strLabel, "OLD");
    EXPECT_EQ(screen->m_nScreenNumber, 4u);
    EXPECT_EQ(opened, (std::vector<std::pair<int32_t, std::string>>{{75, "FOR Instruction"},
                                                                    {74, "Call Subroutine Instruction"},
                                                                    {60, "Jump Label Instruction"},
                                                                    {58, "Switch Screen Instruction"}}));
    ok = true;
    // After OK the sheet's edits stay.
    EXPECT_TRUE(loop->OnOpen(nullptr));
    EXPECT_EQ(loop->m_nTagId, 9u);
    EXPECT_TRUE(call->OnOpen(nullptr));
    EXPECT_EQ(call->m_nSubroutineNumber, 6u);
}

TEST_F(ProgramFlowTest, ForNextPairing)
{
    std::vector<std::unique_ptr<CRung>> rungs;
    for (int n = 1; n <= 5; ++n) {
        rungs.push_back(std::make_unique<CRung>());
        rungs.back()->m_nRungNumber = n;
    }
    std::vector<std::unique_ptr<CDrawObjLad>> owned;
    // "F3:2" = For in rung 3 at row 2, column 1; "N" for Next.
    const auto element = [&](char what, int rung, int row, int column) -> const CDrawObjLad* {
        std::unique_ptr<CDrawObjLad> e;
        if (what == 'F')
            e = Place<CLadDrawForElement>(row, column, rungs[static_cast<size_t>(rung - 1)].get());
        else if (what == 'N')
            e = Place<CLadDrawNextElement>(row, column, rungs[static_cast<size_t>(rung - 1)].get());
        else
            e = Place<CLadDrawReturn>(row, column, rungs[static_cast<size_t>(rung - 1)].get());
        owned.push_back(std::move(e));
        return owned.back().get();
    };
    struct Case {
        const char* name;
        std::vector<const CDrawObjLad*> walk;
        std::vector<std::string> messages;
        std::array<int32_t, 3> at{};  ///< rung, row, column of the item
    };
    // The text gives the outer For's rung and position.
    const std::string forMsg = "Rung 1: For Statement in row 2, col A has no corresponding Next Coil";
    // Each failing case yields one message, for the first problem met in the walk. Pairs may span
    // rungs, and a Return between For and Next does not matter.
    const Case cases[] = {
        {"empty screen", {}, {}},
        {"paired across rungs", {element('F', 1, 1, 1), element('R', 2, 1, 1), element('N', 5, 2, 3)}, {}},
        {"two loops after each other",
         {element('F', 1, 1, 1), element('N', 1, 1, 5), element('F', 2, 1, 1), element('N', 3, 1, 5)},
         {}},
        // The outer For's text, at the inner For where the nesting was met.
        {"For For Next", {element('F', 1, 2, 1), element('F', 2, 1, 1), element('N', 3, 1, 5)}, {forMsg}, {2, 1, 1}},
        {"Next first",
         {element('N', 2, 3, 4), element('F', 3, 1, 1), element('N', 3, 1, 2)},
         {"Rung 2: Next coil in row 3, col D has no corresponding For Statement"},
         {2, 3, 4}},
        {"For left open", {element('F', 1, 2, 1)}, {forMsg}, {1, 2, 1}},
        {"second Next",
         {element('F', 1, 1, 1), element('N', 1, 1, 5), element('N', 4, 2, 2), element('N', 5, 2, 2)},
         {"Rung 4: Next coil in row 2, col B has no corresponding For Statement"},
         {4, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompileErrorList errors;
        // The check returns true only when it added no message.
        EXPECT_EQ(CheckForNextPairing(c.walk, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        for (const auto& item : errors) {
            EXPECT_EQ(item->m_nKind, COMPILE_ERROR);
            // The reported place is where the problem was met, for example rung 2, row 1, column 1
            // (the inner For) for For For Next.
            EXPECT_EQ((std::array<int32_t, 3>{item->m_nRungNumber, item->m_nRow, item->m_nColumn}), c.at);
        }
    }
}

// ---- Jump Label -----------------------------------------------------------------------

TEST_F(ProgramFlowTest, JumpRecords)
{
    struct Case {
        std::string label;
        Bytes record;
    };
    // Image length is 2 + label + terminator + row and column, padded to a multiple of 4: AB 7 →
    // 8, ABC 8, ABCD 9 → 12, empty 5 → 8.
    const Case cases[] = {
        {"AB", {8, 18, 'A', 'B', 0, 2, 5, 0}},
        {"ABC", {8, 18, 'A', 'B', 'C', 0, 2, 5}},
        {"ABCD", {12, 18, 'A', 'B', 'C', 'D', 0, 2, 5, 0, 0, 0}},
        {"", {8, 18, 0, 2, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto jump = Place<CLadDrawJumpLabel>(2, 5);
        jump->m_strLabel = c.label;
        LadderCode code;
        jump->EmitOutputCode(code);
        EXPECT_EQ(code, c.record);

        const Bytes stored = Write(*jump);
        // Stored: the header, the label and its terminating 0.
        ASSERT_EQ(stored.size(), 23 + c.label.size() + 1);
        EXPECT_EQ(stored[0], 23 + c.label.size() + 1);
        EXPECT_EQ(std::string(stored.begin() + 23, stored.end() - 1), c.label);
        EXPECT_EQ(stored.back(), 0);
        const auto row = ReadRow(stored);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(dynamic_cast<const CLadDrawJumpLabel&>(*row[0]).m_strLabel, c.label);

        CLadDrawJumpLabel decoded(plat::Rect{});
        // Decoded from the bytes between the length byte and the entry's end; row 2 + 3 = 5.
        ASSERT_TRUE(decoded.DecodeFromPlc(std::span(code).subspan(1, code[0] - 1), 3));
        EXPECT_EQ(decoded.m_strLabel, c.label);
        EXPECT_EQ(decoded.m_nRow, 5);
        EXPECT_EQ(decoded.m_nColumn, 5);
    }
}

TEST_F(ProgramFlowTest, JumpRefusesBadRecords)
{
    // Stored: no terminator inside the length the record gives.
    auto jump = Place<CLadDrawJumpLabel>(1, 1);
    jump->m_strLabel = "END";
    Bytes stored = Write(*jump);
    stored[0] = 25;  // says two label bytes and the 0, holds three and the 0
    bool refused = false;
    EXPECT_TRUE(ReadRow(stored, &refused).empty());
    EXPECT_TRUE(refused);
    // A length of 23 leaves no room even for the terminator.
    stored[0] = 23;
    EXPECT_TRUE(ReadRow(stored, &refused).empty());
    EXPECT_TRUE(refused);

    // Uploaded: a label running to the record's end, or no room for row and column.
    CLadDrawJumpLabel decoded(plat::Rect{});
    // No 0 appears anywhere in the label bytes.
    const Bytes noZero{18, 'A', 'B', 'C', 'D'};
    EXPECT_FALSE(decoded.DecodeFromPlc(noZero, 0));
    // The 0 is found, but only one byte follows it for row and column.
    const Bytes noPlace{18, 'A', 0, 1};
    EXPECT_FALSE(decoded.DecodeFromPlc(noPlace, 0));
    EXPECT_FALSE(decoded.DecodeFromPlc({}, 0));

    // A label too long for the length byte is a verify error and writes no record.
    jump->m_strLabel = std::string(248, 'L');
    LadderCode code;
    jump->EmitOutputCode(code);
    EXPECT_TRUE(code.empty());
    int counter = 0;
    CCompileErrorList errors;
    EXPECT_FALSE(jump->Verify(counter, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]->m_strMessage.find("is longer than 247 characters"), std::string::npos);
    jump->m_strLabel = std::string(247, 'L');
    jump->EmitOutputCode(code);
    // 2 + 247 + 1 + 2 = 252, already a multiple of 4.
    ASSERT_EQ(code.size(), 252u);
    EXPECT_EQ(code[0], 252);
}

TEST_F(ProgramFlowTest, JumpVerification)
{
    m_rung.m_nRungNumber = 5;
    // The label lookup stub returns this value; each case sets it before verifying.
    std::optional<int32_t> labelledRung;
    std::string asked;
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        s.getRungNumberOfLabel = [&](const std::string& label) {
            asked = label;
            return labelledRung;
        };
    }));
    struct Case {
        const char* name;
        std::string label;
        std::optional<int32_t> rung;
        std::vector<std::string> messages;
    };
    const std::string where = " in element \"Jump Label\" present at row: 1 and column: \"C\"!";
    // A target at or before the current rung 5 is refused, 0 means the label was not found, and no
    // value (no screen being compiled) passes.
    const Case cases[] = {
        {"empty",
         "",
         9,
         {"Rung 5: Error 2 : Label is not defined in element \"Jump Label\" present at row: 1 and column: \"C\"!"}},
        {"forward", "end", 9, {}},
        {"current rung",
         "HERE",
         5,
         {"Rung 5: Error 2 : Can not Jump to previous or current rung. Invalid Label "
          "\"HERE\"" +
          where}},
        {"previous rung",
         "UP",
         3,
         {"Rung 5: Error 2 : Can not Jump to previous or current rung. Invalid Label "
          "\"UP\"" +
          where}},
        {"missing", "GONE", 0, {"Rung 5: Error 2 : Label \"GONE\" not present. Invalid Label" + where}},
        {"no screen being compiled", "ANY", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto jump = Place<CLadDrawJumpLabel>(1, 3);
        jump->m_strLabel = c.label;
        labelledRung = c.rung;
        int counter = 2;
        CCompileErrorList errors;
        EXPECT_EQ(jump->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        // Each message advances the counter by one, and its number is the counter's value before
        // the increment.
        EXPECT_EQ(counter, 2 + static_cast<int>(c.messages.size()));
        // An empty label fails before any lookup, so only non-empty labels are checked against the
        // stub.
        if (!c.label.empty()) {
            EXPECT_EQ(asked, c.label);
        }
    }
    EXPECT_EQ(CLadDrawJumpLabel(3).m_nKind, 34);
    EXPECT_TRUE(CLadDrawJumpLabel().IsOutputInstruction());
    EXPECT_FALSE(CLadDrawJumpLabel().IsBlockInstruction());
}

// ---- Call Subroutine and Return -------------------------------------------------------

TEST_F(ProgramFlowTest, CallRecordsAndVerification)
{
    auto call = Place<CLadDrawSubroutineElements>(2, 4);
    call->m_nSubroutineNumber = 3;
    const Bytes stored = Write(*call);
    ASSERT_EQ(stored.size(), 25u);
    EXPECT_EQ(stored[0], 25);
    EXPECT_EQ(stored[2], 58);
    EXPECT_EQ(stored[23], 0x03);
    EXPECT_EQ(stored[24], 0x00);
    const auto row = ReadRow(stored);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(dynamic_cast<const CLadDrawSubroutineElements&>(*row[0]).m_nSubroutineNumber, 3u);

    LadderCode code;
    call->EncodeForPlc(code);
    // Length 8, opcode 48, subroutine 3 high byte first, then row 2 and column 4.
    EXPECT_EQ(code, (Bytes{8, 48, 0x00, 0x03, 2, 4, 0, 0}));
    auto decoded = CreateElementForPlcOpcode(code[1]);
    // This entry is passed whole, length byte included; row 2 + 1 = 3.
    ASSERT_TRUE(decoded->DecodeFromPlc(code, 1));
    EXPECT_EQ(dynamic_cast<const CLadDrawSubroutineElements&>(*decoded).m_nSubroutineNumber, 3u);
    EXPECT_EQ(decoded->m_nRow, 3);
    EXPECT_EQ(decoded->m_nColumn, 4);
    Bytes badLength = code;
    badLength[0] = 40;  // more than the record holds
    EXPECT_FALSE(decoded->DecodeFromPlc(badLength, 0));
    // Five bytes cannot hold the row and column.
    EXPECT_FALSE(decoded->DecodeFromPlc(std::span(code).first(5), 0));

    std::vector<uint32_t> subroutines{3, 4};
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        s.isSubroutineNumber = [&](uint32_t n) {
            return std::find(subroutines.begin(), subroutines.end(), n) != subroutines.end();
        };
    }));
    struct Case {
        uint32_t number;
        std::vector<std::string> messages;
    };
    // 0 is reported as an undefined network, a number the lookup does not know as an invalid
    // subroutine, and 4 passes.
    const Case cases[] = {
        {0,
         {"Rung 1: Error 0 : Network \" is not defined in element \"Call Subroutine\" present at row: 2 and "
          "column: \"D\"!"}},
        {7, {"Rung 1: Error 0 : Invalid Subroutine in element Call Subroutine present at row: 2 and column: D!"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        call->m_nSubroutineNumber = c.number;
        int counter = 0;
        CCompileErrorList errors;
        EXPECT_EQ(call->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
    }
    EXPECT_TRUE(call->IsBlockInstruction());
}

TEST_F(ProgramFlowTest, ReturnRecordsAndSheet)
{
    auto ret = Place<CLadDrawReturn>(6, 8);
    LadderCode code;
    ret->EmitOutputCode(code);
    // Length 4, opcode 49, row 6, column 8; it decodes as kind 59 at row 6 + 2 = 8.
    EXPECT_EQ(code, (Bytes{4, 49, 6, 8}));
    auto decoded = CreateElementForPlcOpcode(49);
    ASSERT_TRUE(decoded->DecodeFromPlc(code, 2));
    EXPECT_EQ(decoded->m_nKind, 59);
    EXPECT_EQ(decoded->m_nRow, 8);
    EXPECT_EQ(decoded->m_nColumn, 8);
    EXPECT_FALSE(decoded->DecodeFromPlc(std::span(code).first(3), 0));

    const Bytes stored = Write(*ret);
    // Return stores only the 23-byte header.
    EXPECT_EQ(stored.size(), 23u);
    EXPECT_EQ(ReadRow(stored).size(), 1u);

    // Opening shows a notice instead of a sheet and still returns true.
    EXPECT_TRUE(ret->OnOpen(nullptr));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Element does not have any editable attributes.");
    EXPECT_TRUE(ret->IsBlockInstruction());
    EXPECT_TRUE(ret->IsOutputInstruction());
    int counter = 0;
    CCompileErrorList errors;
    EXPECT_TRUE(ret->Verify(counter, errors));
}

TEST_F(ProgramFlowTest, ProgramFlowDrawing)
{
    AddTag(4, "LOOPS", "R9");
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        s.getSubroutineName = [](uint32_t n) {
            return n == 3 ? std::string("FILL") : "";
        };
    }));
    plat::ImageCanvas canvas(840, 240);
    canvas.SetScaleMapping(840, 2000, 2, -2);
    auto loop = Place<CLadDrawForElement>(1, 1);
    loop->m_nTagId = 4;
    loop->Draw(canvas);
    auto next = Place<CLadDrawNextElement>(1, 5);
    next->Draw(canvas);
    auto jump = Place<CLadDrawJumpLabel>(1, 6);
    jump->m_strLabel = "END";
    jump->Draw(canvas);
    auto call = Place<CLadDrawSubroutineElements>(2, 5);
    call->m_nSubroutineNumber = 3;
    call->Draw(canvas);
    auto ret = Place<CLadDrawReturn>(1, 9);
    ret->Draw(canvas);
    auto screen = Place<CLadDrawSwitchScreen>(1, 10);
    screen->Draw(canvas);
    // The picture is saved as a PNG in the system temporary directory, and the save must succeed.
    ASSERT_TRUE(canvas.SavePng(std::filesystem::temp_directory_path() / "ladder_program_flow.png"));

    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    // For: rung wire left of the box at 20 below the top, box edges at left + 80 and + 140.
    EXPECT_EQ(canvas.GetPixel(-410, 980), outline);
    EXPECT_EQ(canvas.GetPixel(-340, 950), outline);
    EXPECT_EQ(canvas.GetPixel(-270, 980), outline);
    // Jump: the box begins 5 units right of its left edge.
    EXPECT_EQ(canvas.GetPixel(-215, 990), outline);
    EXPECT_EQ(canvas.GetPixel(-218, 975), LadderColour("RungColor"));
}

}  // namespace
