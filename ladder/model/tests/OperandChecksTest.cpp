/*
 * Tests a ladder element's operand checks, using a bare element of kind 21 at rung 7, row 2,
 * column 4. AddCompileError checks a tag id against the project tag list and either accepts it or
 * appends one numbered COMPILE_ERROR. Each error advances the caller's counter, which several
 * calls share. Other tests cover pseudo-code lines appended to the global listing, and tooltip
 * lines that show a tag's value only while an online query reports true.
 */
#include <gtest/gtest.h>

#include "LadderTestFixture.h"
#include "app/Globals.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/Rung.h"
#include "platform/base/StringTable.h"
#include "tags/PlcMemoryType.h"

namespace {

class Element : public CDrawObjLad {
public:
    // The messages below name this element "Add".
    Element() { m_nKind = 21; }  // Add
};

class OperandChecksTest : public LadderTest {
protected:
    void SetUp() override
    {
        LadderTest::SetUp();
        m_rung.m_nRungNumber = 7;
        m_element.m_pRung = &m_rung;
        m_element.m_nRow = 2;
        // Column 4 appears in messages as "D".
        m_element.m_nColumn = 4;
    }
    CRung m_rung;
    Element m_element;
};

TEST_F(OperandChecksTest, Messages)
{
    AddTag(1, "GOOD");
    // An empty address and the internal I/O type give the "can not be internal" case.
    AddTag(2, "INTERNAL1", "", TAG_IO_INTERNAL);
    AddTag(3, "REMOTE", "R5", TAG_IO_PLC2);
    CTagList* io = AddTag(4, "LOOSE_INPUT", "I3");
    // The I/O tags get packed address bytes as well as their text address. Only the one named with
    // module prefix "M1." is expected to pass.
    SetAddress(*io, PLC_MEMORY_I, 2);
    CTagList* module = AddTag(5, "M1.INPUT_1", "I1");
    SetAddress(*module, PLC_MEMORY_I, 0);
    CTagList* orphan = AddTag(6, "M?.INPUT_2", "I2");
    SetAddress(*orphan, PLC_MEMORY_I, 1);
    CTagList* reg = AddTag(7, "COUNT", "R9");
    SetAddress(*reg, PLC_MEMORY_R, 8);

    struct Case {
        uint32_t tagId;
        const char* message;  // null: accepted
    };
    // Id 0 names the caption, while an unknown id leaves the name empty, hence the double space in
    // "Tag  not found". Accepted tags add no error and leave the counter alone, and each rejected
    // one adds exactly one error and bumps the counter from 1 to 2.
    const Case cases[] = {
        {0, "Rung 7: Error 1 : Tag \"Source\" is not defined in element \"Add\" present at row: 2 and column: \"D\"!"},
        {99, "Rung 7: Error 1 : Tag  not found in element \"Add\" present at row: 2 and column: \"D\"!"},
        {2, "Rung 7: Error 1 : Tag \"INTERNAL1\" in element \"Add\" present at row: 2 and column: \"D\" can not be "
            "internal!"},
        {3, "Rung 7: Error 1 : Tag \"REMOTE\" in element \"Add\" present at row: 2 and column: \"D\" can not be "
            "defined as PLC 2 tag!"},
        {4, "Rung 7: Error 1 : Tag \"LOOSE_INPUT\" in element \"Add\" present at row: 2 and column: \"D\", can not "
            "use IO Tag, as no IO module is associated with the address \"I3\" !"},
        {6, "Rung 7: Error 1 : Tag \"M?.INPUT_2\" in element \"Add\" present at row: 2 and column: \"D\", can not "
            "use IO Tag, as no IO module is associated with the address \"I2\" !"},
        {1, nullptr},
        {5, nullptr},
        {7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagId);
        int counter = 1;
        CCompileErrorList errors;
        const bool accepted = m_element.AddCompileError("Source", c.tagId, counter, errors);
        EXPECT_EQ(accepted, c.message == nullptr);
        if (c.message == nullptr) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(counter, 1);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0]->m_strMessage, c.message);
        EXPECT_EQ(errors[0]->m_nRungNumber, 7);
        EXPECT_EQ(errors[0]->m_nRow, 2);
        EXPECT_EQ(errors[0]->m_nColumn, 4);
        EXPECT_EQ(errors[0]->m_nKind, COMPILE_ERROR);
        EXPECT_EQ(counter, 2);
    }
    // Errors go only to the list; no dialog is recorded.
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(OperandChecksTest, SharedCounterNumbersEveryError)
{
    // Registers caption id 3664 so that ReportError can look up "Source" by number.
    const plat::StringEntry caption[] = {{3664, "Source"}};
    plat::StringTable::Instance().Register("test", caption);
    int counter = 4;
    CCompileErrorList errors;
    // The three failures take numbers 4, 5 and 6 from the shared counter, which ends at 7.
    EXPECT_FALSE(m_element.ReportError(3664, 0, counter, errors));
    EXPECT_FALSE(m_element.AddCompileError("Input Tag", 0, counter, errors));
    EXPECT_FALSE(m_element.AddCompileError("Result", 50, counter, errors));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0]->m_strMessage.substr(0, 41), "Rung 7: Error 4 : Tag \"Source\" is not def");
    EXPECT_EQ(errors[1]->m_strMessage.substr(0, 44), "Rung 7: Error 5 : Tag \"Input Tag\" is not def");
    EXPECT_EQ(errors[2]->m_strMessage.substr(0, 28), "Rung 7: Error 6 : Tag  not f");
    EXPECT_EQ(counter, 7);
}

TEST_F(OperandChecksTest, PseudoCodeLines)
{
    AddTag(1, "PUMP");
    AddTag(2, "SPEED");
    // The listing is a global, so it is cleared before and after to keep other tests' lines out.
    g_strPseudoCodeListing.clear();
    m_element.AppendPseudoCodeLine("INST_COMPARE EQUAL_TO_SUB", 1, 0, 2);
    m_element.AppendPseudoCodeLine("INST_ADD", 99);
    Element loose;
    loose.m_nRow = 3;  // column 0: no place prefix
    loose.AppendPseudoCodeLine("LOAD_INST", 2);
    // Each line ends with CRLF. A leading "INST_" and a trailing "_SUB" or "_INST" do not appear
    // in the listing. Id 0 and the unknown id 99 add no operand text. An element in column 0 gets
    // no "(row,col)" prefix.
    EXPECT_EQ(g_strPseudoCodeListing, "(02,04) COMPARE EQUAL_TO PUMP SPEED\r\n(02,04) ADD\r\nLOAD SPEED\r\n");
    g_strPseudoCodeListing.clear();
}

TEST_F(OperandChecksTest, Tooltips)
{
    AddTag(1, "PUMP");
    const uint32_t ids[] = {1, 0, 42};
    const std::string captions[] = {"Source", "Result", "Other"};
    // Id 0 and an id with no tag both give an empty line, so the operand is left out of the
    // tooltip.
    EXPECT_EQ(FormatOperandTooltipLine(0, "Source"), "");
    EXPECT_EQ(FormatOperandTooltipLine(42, "Source"), "");
    EXPECT_EQ(FormatOperandTooltipLine(1, "Source"), "\nSource: PUMP");  // offline: no value part

    std::string text;
    // The heading is the element's name unless a non-empty title is passed. If no operand yields a
    // line, or the ids pointer is null, the whole result is empty.
    EXPECT_EQ(m_element.BuildTooltipText(text, ids, captions, 3, ""), "Add\nSource: PUMP");
    EXPECT_EQ(m_element.BuildTooltipText(text, ids, captions, 3, "Adder"), "Adder\nSource: PUMP");
    EXPECT_EQ(m_element.BuildTooltipText(text, ids + 1, captions + 1, 2, ""), "");
    EXPECT_EQ(m_element.BuildTooltipText(text, nullptr, captions, 3, "Adder"), "");
}

TEST_F(OperandChecksTest, OnlineTooltipShowsTheValue)
{
    CTagList* tag = AddTag(1, "PUMP");
    CTagOnlineSnapshot snapshot;
    snapshot.value = {42, 0, 0, 0};
    tag->SetOnlineSnapshot(snapshot);
    // The query is reset afterwards so that later tests run offline again.
    SetOnlineQuery([] { return true; });
    EXPECT_EQ(FormatOperandTooltipLine(1, "Source"), "\nSource: PUMP [42]");
    SetOnlineQuery(nullptr);
}

}  // namespace
