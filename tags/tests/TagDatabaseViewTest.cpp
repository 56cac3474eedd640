// The tag database dialog's working state and the tag entry rules, without a
// window: filter, counts, sort, find and replace, delete with use counts,
// duplicate, the details window's apply, the address rule and the
// expression editor's OK.

#include <gtest/gtest.h>

#include <algorithm>

#include "TagTestFixture.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/ExpressionEditor.h"
#include "tags/ExpressionParser.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDatabaseView.h"
#include "tags/TagDetailsEntry.h"
#include "tags/TagsStrings.h"

namespace {

// The grid as a test sees it: a selection and the last item count.
class RecordingGrid : public CTagDatabaseGrid {
public:
    // Records the last item count the view reports, so tests can check how many rows the grid
    // would show.
    void SetItemCount(size_t count) override { m_nCount = count; }
    std::vector<long> GetSelectedRows() const override { return m_selected; }
    // Replaces the selection with the one row. A negative row, such as RowOf's -1 for a name not
    // in the view, leaves nothing selected, and the second argument is ignored.
    void SelectOnly(long row, bool) override
    {
        m_selected.clear();
        if (row >= 0)
            m_selected.push_back(row);
    }
    size_t m_nCount = 0;
    std::vector<long> m_selected;
};

// Lists the tag names in view order, which is the row order.
std::vector<std::string> ViewNamesOf(const CTagDatabaseView& view)
{
    std::vector<std::string> names;
    for (const CTagList* tag : view.m_view)
        names.push_back(tag->m_strName);
    return names;
}

// Fixture with no PLC driver: tags get their address bytes from SetAddress directly, so no address
// text is parsed. The tag database strings are registered before any test raises a message, and
// the grid is attached so the view's counts and selection go through RecordingGrid.
class TagDatabaseViewTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        RegisterTagDatabaseStrings();
        m_view.SetGrid(&m_grid);
    }
    // Builds the address text from the memory type name and word + 1, so word 0 of R memory reads
    // "R1", as the cell test expects. The bit defaults to 255 unless a test passes one, for
    // example 3 for REG.3.
    CTagList* Add(uint32_t id, const std::string& name, uint8_t type, uint8_t memory, uint16_t word,
                  int32_t ioType = TAG_IO_PLC1, uint8_t bit = 255)
    {
        CTagList* tag = AddTag(m_view.Working(), id, name, type, ioType);
        SetAddress(*tag, memory, word, bit);
        tag->m_strAddress = std::string(g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(memory))].name) +
                            std::to_string(word + 1);
        return tag;
    }
    std::vector<std::string> ViewNames() const { return ViewNamesOf(m_view); }
    // Finds a tag's row in the current view, or -1 when the filter or a deletion has removed it.
    long RowOf(const std::string& name) const
    {
        for (size_t i = 0; i < m_view.m_view.size(); ++i)
            if (m_view.m_view[i]->m_strName == name)
                return static_cast<long>(i);
        return -1;
    }
    // An expression tag whose expression is the one tag reference.
    CTagList* AddExpression(uint32_t id, const std::string& name, const CTagList& referred)
    {
        // The expression tag gets R address bytes at word 0 but no address text. Its single token
        // carries both the referred ID and name, and m_strExpression is set to the name as the
        // row's text. The referred tag's use count is not raised here, so tests set it themselves.
        CTagList* tag = Add(id, name, UNSIGNED_INT_16, PLC_MEMORY_R, 0, TAG_IO_EXPRESSION);
        tag->m_strAddress.clear();
        COpratOprand token(EXPR_TAG);
        token.m_nTagId = referred.m_nTagId;
        token.m_strTagName = referred.m_strName;
        tag->m_expressionTokens.push_back(token);
        tag->m_strExpression = referred.m_strName;
        return tag;
    }

    RecordingGrid m_grid;
    CTagDatabaseView m_view;
};

TEST_F(TagDatabaseViewTest, FilterListsTagsByMemoryTypeAndCountsByIoType)
{
    Add(1, "IN1", DISCRETE, PLC_MEMORY_I, 0);
    Add(2, "FLAG", DISCRETE, PLC_MEMORY_S, 4);
    Add(3, "LEVEL", FLOATING_PT_32, PLC_MEMORY_R, 10);
    Add(4, "TEXT", ASCII_STRING, PLC_MEMORY_R, 20, TAG_IO_INTERNAL);
    AddTag(m_view.Working(), 5, "NOADDRESS", UNSIGNED_INT_16, TAG_IO_PLC2);
    // NOADDRESS, the one tag without address bytes, is not listed but is still counted: 5 tags in
    // all, 3 on PLC 1, 1 on PLC 2 and 1 internal.
    m_view.LoadView();
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"IN1", "FLAG", "LEVEL", "TEXT"}));
    EXPECT_EQ(m_grid.m_nCount, 4u);
    EXPECT_EQ(m_view.m_nAllTags, 5u);
    EXPECT_EQ(m_view.m_nPlc1Tags, 3u);
    EXPECT_EQ(m_view.m_nPlc2Tags, 1u);
    EXPECT_EQ(m_view.m_nInternalTags, 1u);

    struct Case { const char* what; CTagDatabaseFilter filter; std::vector<std::string> names; };
    CTagDatabaseFilter floats, discretes, both;
    floats.bFloats = true;
    discretes.memoryTypes[PLC_MEMORY_S] = true;
    both.memoryTypes[PLC_MEMORY_I] = true;
    both.bStrings = true;
    for (const Case& c : {Case{"Floats", floats, {"LEVEL"}}, Case{"Discretes (S)", discretes, {"FLAG"}},
                          Case{"I and Strings", both, {"IN1", "TEXT"}}}) {
        SCOPED_TRACE(c.what);
        m_view.m_filter = c.filter;
        m_view.RebuildView();
        EXPECT_EQ(ViewNames(), c.names);
    }
    // A row that no longer passes leaves the view when it is stored back.
    m_view.m_filter = floats;
    m_view.RebuildView();
    m_view.m_view[0]->m_nDataType = UNSIGNED_INT_32;
    // Storing a changed row back through AddTagToView checks the filter again. LEVEL is no longer
    // a float, so it leaves the view and the grid count falls to 0.
    m_view.AddTagToView(m_view.m_view[0], 0, true);
    EXPECT_TRUE(m_view.m_view.empty());
    EXPECT_EQ(m_grid.m_nCount, 0u);
}

TEST_F(TagDatabaseViewTest, SortByNameFlipsItsDirectionAndKeepsTheSelection)
{
    Add(1, "TAG10", UNSIGNED_INT_16, PLC_MEMORY_R, 30);
    Add(2, "TAG2", DISCRETE, PLC_MEMORY_S, 1);
    Add(3, "ALPHA", FLOATING_PT_32, PLC_MEMORY_R, 5);
    m_view.LoadView();
    // The load order is TAG10, TAG2, ALPHA, so TAG2 is row 1 when it is selected.
    m_grid.SelectOnly(RowOf("TAG2"), false);

    // Names compare as text, character by character, so "TAG10" comes before "TAG2" because '1' is
    // below '2'. The selection follows TAG2 to its new row, 2.
    m_view.SortByKey("TagName");
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"ALPHA", "TAG10", "TAG2"}));
    EXPECT_EQ(m_grid.m_selected, std::vector<long>{2}) << "the selected tag stays selected";
    // A second sort on the same key reverses the order.
    m_view.SortByKey("TagName");
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"TAG2", "TAG10", "ALPHA"}));
    EXPECT_TRUE(m_view.m_bSortByName) << "flipped after each sort";
}

TEST_F(TagDatabaseViewTest, FindNextContinuesAfterTheHitAndOffersToStartAgain)
{
    Add(1, "TAB1", DISCRETE, PLC_MEMORY_S, 0);
    Add(2, "PUMP", DISCRETE, PLC_MEMORY_S, 1);
    Add(3, "XTAB", DISCRETE, PLC_MEMORY_S, 2);
    m_view.LoadView();
    // The search text is trimmed and matched anywhere inside names, ignoring case, so " ab " finds
    // TAB1 at row 0.
    EXPECT_EQ(m_view.FindNext(" ab "), 0);
    // The next search starts after the previous hit, so it passes PUMP and stops at XTAB, row 2.
    EXPECT_EQ(m_view.FindNext("ab"), 2);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // Past the last row the view asks whether to start again. With Yes queued, it restarts at the
    // top and finds TAB1.
    EXPECT_EQ(m_view.FindNext("ab"), 0) << "Yes starts again at the top";
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, IDS_TAG_NOT_FOUND_RESTART);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_EQ(m_view.FindNext("none"), -1) << "asked once, not for ever";
}

TEST_F(TagDatabaseViewTest, ReplaceInTagNameLogsRefusalsAndRenamesExpressions)
{
    CTagList* motor = Add(1, "MOTOR_A", UNSIGNED_INT_16, PLC_MEMORY_R, 0);
    Add(2, "MOTOR_B", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    CTagList* expression = AddExpression(3, "SPEED", *motor);
    Add(4, "VALVE_A", UNSIGNED_INT_16, PLC_MEMORY_R, 2);
    m_view.LoadView();

    // ReplaceAll refuses a replacement containing '.' for every tag it would rename. It returns a
    // numbered log with one entry for MOTOR_A and one for MOTOR_B, and no name changes.
    const std::string dotted = m_view.ReplaceAll("MOTOR", "M.");
    EXPECT_NE(dotted.find("1.  "), std::string::npos);
    EXPECT_NE(dotted.find("2.  "), std::string::npos);
    EXPECT_NE(dotted.find("Reason: Can not use '.' in Replace with text."), std::string::npos);
    EXPECT_EQ(motor->m_strName, "MOTOR_A");

    int counter = 1;
    // Replacing even one "A" in VALVE_A by 39 characters gives 7 - 1 + 39 = 45 characters, above
    // the limit of 40. The refusal is logged, and the counter moves from 1 to 2 for the next
    // entry.
    const std::string tooLong = m_view.ReplaceInTagName(counter, "A", std::string(39, 'X'), RowOf("VALVE_A"));
    EXPECT_NE(tooLong.find("Tag name exceeds maximum 40 character limit."), std::string::npos);
    EXPECT_EQ(counter, 2);

    // A rename onto an existing name, MOTOR_B to MOTOR_A, is refused with a message box rather
    // than a log entry, and the tag keeps its name.
    EXPECT_TRUE(m_view.ReplaceInTagName(counter, "_B", "_A", RowOf("MOTOR_B")).empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, IDS_TAG_NAME_ALREADY_EXISTS);
    EXPECT_EQ(m_view.Working()[1]->m_strName, "MOTOR_B");

    // A successful rename returns an empty log and renames the tag in place. It also rewrites the
    // text of the expression tag that refers to the tag and marks the view modified.
    EXPECT_TRUE(m_view.ReplaceInTagName(counter, "MOTOR", "PUMP", RowOf("MOTOR_A")).empty());
    EXPECT_EQ(motor->m_strName, "PUMP_A");
    EXPECT_EQ(expression->m_strExpression, "PUMP_A") << "the expression tag's row text follows the rename";
    EXPECT_EQ(m_view.GetCellText(RowOf("SPEED"), 3), "PUMP_A");
    EXPECT_TRUE(m_view.m_bModified);
}

TEST_F(TagDatabaseViewTest, DeletingAUsedTagAsksAndShowsItsUses)
{
    CTagList* used = Add(1, "USED", UNSIGNED_INT_16, PLC_MEMORY_R, 0);
    used->m_nUseCount = 1;
    AddExpression(2, "SHOWN", *used);
    Add(3, "FREE", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    // The uses lister reports one use, for tag 1 only. It is reset at the end so it cannot reach
    // later tests.
    SetTagUsesLister([](uint32_t id) { return id == 1 ? std::vector<std::string>{"Main Logic rung 3"} : std::vector<std::string>{}; });
    m_view.LoadView();

    // Alone: refused with the uses, nothing deleted.
    m_grid.SelectOnly(RowOf("USED"), false);
    // A single selected tag in use is refused with one message listing the lister's uses and the
    // expression tag that refers to it, and nothing is deleted.
    EXPECT_FALSE(m_view.DeleteSelectedTags());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    const plat::MessageBoxRequest& alone = m_dialogs->Messages()[0];
    EXPECT_EQ(alone.stringId, IDS_TAG_IN_USE);
    EXPECT_NE(alone.text.find("Error T04_1 : USED is associated with an object. Unable to delete."), std::string::npos);
    EXPECT_NE(alone.text.find("Main Logic rung 3"), std::string::npos);
    EXPECT_NE(alone.text.find("Expression tag SHOWN"), std::string::npos);
    EXPECT_EQ(m_view.Working().size(), 3u);

    // Several: No stops at the used tag, Yes goes on past it.
    m_dialogs->Clear();
    m_grid.m_selected = {RowOf("USED"), RowOf("FREE")};
    // With more than one row selected, a tag in use raises a Yes/No question instead. No stops
    // there with nothing deleted; Yes passes over USED and deletes FREE.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(m_view.DeleteSelectedTags());
    EXPECT_EQ(m_dialogs->Messages().at(0).stringId, IDS_TAG_IN_USE_CONTINUE);
    EXPECT_EQ(m_dialogs->Messages().at(0).type & plat::MB_TYPEMASK, plat::MB_YESNO);
    EXPECT_EQ(m_view.Working().size(), 3u);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_view.DeleteSelectedTags());
    // Only FREE was deleted, so the count of all tags drops from 3 to 2.
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"USED", "SHOWN"}));
    EXPECT_EQ(m_view.m_nAllTags, 2u);
    EXPECT_TRUE(m_view.m_bTagsDeleted);
    SetTagUsesLister({});
}

TEST_F(TagDatabaseViewTest, DeletingAnExpressionOrABaseTakesItsReferencesAndMembers)
{
    CTagList* level = Add(1, "LEVEL", UNSIGNED_INT_16, PLC_MEMORY_R, 9);
    level->m_nUseCount = 1;  // the expression's reference
    AddExpression(2, "DOUBLED", *level);
    Add(3, "REG", UNSIGNED_INT_16, PLC_MEMORY_R, 20);
    Add(4, "REG.3", DISCRETE, PLC_MEMORY_R, 20, TAG_IO_PLC1, 3);
    m_view.LoadView();
    m_grid.SelectOnly(RowOf("REG"), false);
    // A 16-bit register has 16 bit numbers, and REG.3 holds one of them.
    EXPECT_EQ(m_view.GetBitTagNumbers().size(), 15u) << "bit 3 is taken";

    // The register and its bit tag both selected: the bit goes with the register, once.
    m_grid.m_selected = {RowOf("DOUBLED"), RowOf("REG"), RowOf("REG.3")};
    // Deleting the expression tag releases its reference, so LEVEL's use count drops from 1 to 0.
    // REG.3 goes with REG, and LEVEL is the only row left.
    EXPECT_TRUE(m_view.DeleteSelectedTags());
    EXPECT_EQ(ViewNames(), std::vector<std::string>{"LEVEL"});
    EXPECT_EQ(level->m_nUseCount, 0u) << "the expression released its reference";
    EXPECT_EQ(m_grid.m_nCount, 1u);
}

TEST_F(TagDatabaseViewTest, DeleteUnusedTagsKeepsUsedOnes)
{
    Add(1, "USED", UNSIGNED_INT_16, PLC_MEMORY_R, 0)->m_nUseCount = 2;
    Add(2, "UNUSED", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    m_view.LoadView();
    // Yes is queued for the confirmation question; with it, the unused tag is deleted and the used
    // one is kept.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_view.DeleteUnusedTags());
    EXPECT_EQ(ViewNames(), std::vector<std::string>{"USED"});
    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // A second call finds no unused tag, returns false and shows IDS_NO_UNUSED_TAGS as its last
    // message.
    EXPECT_FALSE(m_view.DeleteUnusedTags());
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_NO_UNUSED_TAGS);
}

TEST_F(TagDatabaseViewTest, DuplicateMakesNumberedCopiesWithNewIds)
{
    Add(7, "PUMP", UNSIGNED_INT_16, PLC_MEMORY_R, 9)->m_nUseCount = 3;
    Add(2, "PUMP_2", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    Add(3, "M1.IN", DISCRETE, PLC_MEMORY_I, 0);
    m_view.LoadView();
    m_grid.SelectOnly(RowOf("M1.IN"), false);
    EXPECT_FALSE(m_view.CanDuplicateSelection()) << "IO tags are not duplicated";
    m_grid.SelectOnly(RowOf("PUMP"), false);
    ASSERT_TRUE(m_view.CanDuplicateSelection());
    CDuplicateTagsChoice choice;
    choice.nTotalTags = 3;
    // Three copies are asked for, named PUMP_1 to PUMP_3. PUMP_2 already exists, so only two are
    // added and one message reports it. The copies take IDs 8 and 9, after the highest ID, 7. They
    // are appended after the existing rows and start with use count 0, although PUMP has 3.
    EXPECT_TRUE(m_view.DuplicateTag(choice));
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"PUMP", "PUMP_2", "M1.IN", "PUMP_1", "PUMP_3"}));
    EXPECT_EQ(m_view.Working()[3]->m_nTagId, 8u);
    EXPECT_EQ(m_view.Working()[4]->m_nTagId, 9u);
    EXPECT_EQ(m_view.Working()[3]->m_nUseCount, 0u);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u) << "PUMP_2 existed";
    EXPECT_EQ(m_dialogs->Messages()[0].stringId, IDS_DUPLICATE_NOT_ALL_ADDED);
}

TEST_F(TagDatabaseViewTest, CellTextsAndHighlightColours)
{
    CTagList* value = Add(1, "VALUE", SIGNED_INT_16, PLC_MEMORY_R, 0, TAG_IO_INTERNAL);
    value->m_bHasInitialValue = 1;
    value->m_initialValue = {0xFE, 0xFF, 0, 0};
    CTagList* text = Add(2, "TEXT", ASCII_STRING, PLC_MEMORY_R, 4);
    text->m_bHasInitialValue = 1;
    text->m_strInitialText = "AB";
    AddExpression(3, "EXPR", *value);
    m_view.LoadView();
    // Column 0 shows the ID and column 2 the data type name, or "Expression". Column 3 shows the
    // address text or the expression text, and column 4 the initial value.
    EXPECT_EQ(m_view.GetCellText(0, 0), "1");
    EXPECT_EQ(m_view.GetCellText(0, 2), "SIGNED_INT_16");
    EXPECT_EQ(m_view.GetCellText(0, 3), "R1");
    // The value image FE FF, read as a signed 16-bit number, is 0xFFFE, which is -2 in two's
    // complement. A string tag shows its initial text instead.
    EXPECT_EQ(m_view.GetCellText(0, 4), "-2");
    EXPECT_EQ(m_view.GetCellText(1, 4), "AB");
    EXPECT_EQ(m_view.GetCellText(2, 2), "Expression");
    EXPECT_EQ(m_view.GetCellText(2, 3), "VALUE");

    // Without the highlight switches, no row gets a text colour. With them, internal and
    // expression rows each get a text colour and an unused tag gets a background, which a use
    // count of 1 removes.
    EXPECT_FALSE(m_view.GetRowColours(0).bText);
    m_view.m_bHighlightIntExp = true;
    m_view.m_bHighlightUnused = true;
    EXPECT_EQ(m_view.GetRowColours(0).text, 0xFF0000u) << "internal: blue";
    EXPECT_EQ(m_view.GetRowColours(2).text, 0x0000FFu) << "expression: red";
    EXPECT_TRUE(m_view.GetRowColours(1).bBackground) << "unused: yellow";
    text->m_nUseCount = 1;
    EXPECT_FALSE(m_view.GetRowColours(1).bBackground);
}

// ---- the details window --------------------------------------------------------------

class TagDetailsTest : public TagDatabaseViewTest {
protected:
    // m_view lives in the base fixture, so it is constructed before this member binds to it.
    CTagDetailsEntry m_details{m_view};
};

TEST_F(TagDetailsTest, NameRules)
{
    CTagList* io = Add(1, "M1.INPUT_1", DISCRETE, PLC_MEMORY_I, 0);
    Add(2, "PUMP", UNSIGNED_INT_16, PLC_MEMORY_R, 0);
    struct Case { const char* name; const CTagList* edited; bool bitMode; uint32_t id; const char* text; };
    const Case cases[] = {
        {"AB.C", nullptr, false, 0, "Tag Name Cannot contain '.'"},
        {"REG.3", nullptr, true, 0, ""},
        {"", nullptr, false, IDS_TAG_NAME_IS_EMPTY, ""},
        {"PUMP", nullptr, false, IDS_TAG_NAME_ALREADY_EXISTS, ""},
        {"M1.START", io, false, 0, ""},
        {"M2.START", io, false, 0, "Tag Name should be in M1.XXX format for current IO Tag."},
        {"M1.", io, false, 0, "Tag Name should be in M1.XXX format for current IO Tag."},
        {"M1.A.B", io, false, 0, "Tag Name should be in M1.XXX format for current IO Tag."},
        {"M1.INPUT_1", io, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal carries either a string ID or a text, with the other left 0 or empty; an
        // accepted name leaves both empty. '.' is refused unless bit mode is on. Editing an IO tag
        // needs "M1." followed by a non-empty part with no further dot, and the tag may keep its
        // own name.
        const tag_entry::Refusal refusal = tag_entry::CheckDetailsName(m_view.Access(), c.name, c.edited, c.bitMode);
        EXPECT_EQ(refusal.nStringId, c.id);
        EXPECT_EQ(refusal.strText, c.text);
    }
}

TEST_F(TagDetailsTest, CountAndInitialValueRules)
{
    struct Case { uint8_t type; int32_t count; bool initial; const char* value; uint32_t id; bool text; };
    const Case cases[] = {
        {ASCII_STRING, 7, false, "", IDS_STRING_COUNT_RANGE, false},
        {ASCII_STRING, 2, false, "", 0, false},
        {ASCII_STRING, 126, false, "", 0, false},
        {ASCII_STRING, 128, false, "", IDS_STRING_COUNT_RANGE, false},
        {ASCII_STRING, 4, true, "ABCDE", 0, true},
        {ASCII_STRING, 4, true, "ABCD", 0, false},
        {UNSIGNED_INT_8, 0, true, "256", IDS_INITIAL_VALUE_INVALID, false},
        {UNSIGNED_INT_8, 0, true, "255", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + c.value);
        const tag_entry::Refusal refusal =
            tag_entry::CheckCountAndInitialValue(m_view.Access(), c.type, c.count, c.initial, c.value);
        EXPECT_EQ(refusal.nStringId, c.id);
        EXPECT_EQ(!refusal.strText.empty(), c.text) << refusal.strText;
    }
}

TEST_F(TagDetailsTest, EmptyAddressAlwaysStopsAndRadioZeroWithoutAddressIsInternal)
{
    Add(1, "PUMP", UNSIGNED_INT_16, PLC_MEMORY_R, 0);
    m_view.LoadView();
    m_details.LoadTagDetails();
    m_details.m_controls.strName = "NEW";
    m_details.m_controls.strAddress = "   ";
    // An address of only spaces counts as empty: the apply is refused, focus goes to the address
    // field, and no tag is added.
    EXPECT_EQ(m_details.ApplyTagDetails(), CTagDetailsEntry::APPLY_REFUSED);
    EXPECT_EQ(m_dialogs->Messages().back().text, "Address is empty!");
    EXPECT_EQ(m_details.m_nFocus, TAG_DETAILS_FOCUS_ADDRESS);
    EXPECT_EQ(m_view.Working().size(), 1u);

    std::string address;
    tag_entry::AddressCheck check;
    // The flag is cleared first so the check below can show that ValidateTagAddress sets it.
    TagDatabaseChangedFlag() = false;
    // With the default check, radio 0 and no address, the tag becomes internal without a refusal.
    EXPECT_EQ(tag_entry::ValidateTagAddress(m_view.Access(), address, UNSIGNED_INT_16, check, false),
              tag_entry::ADDRESS_NONE);
    EXPECT_EQ(check.nIoType, TAG_IO_INTERNAL);
    EXPECT_TRUE(TagDatabaseChangedFlag());
    // Radio 3 needs an expression: without one the result is ADDRESS_NO_EXPRESSION, and a string
    // tag with one gives ADDRESS_STRING_EXPRESSION.
    check.nRadio = 3;
    EXPECT_EQ(tag_entry::ValidateTagAddress(m_view.Access(), address, UNSIGNED_INT_16, check, false),
              tag_entry::ADDRESS_NO_EXPRESSION);
    check.bHasExpression = true;
    EXPECT_EQ(tag_entry::ValidateTagAddress(m_view.Access(), address, ASCII_STRING, check, false),
              tag_entry::ADDRESS_STRING_EXPRESSION);
    // With the operand kind set to 30 and a 16-bit type, the expression is accepted, and the check
    // sets the expression IO type and write-only access.
    check.nOperandKind = 30;
    EXPECT_EQ(tag_entry::ValidateTagAddress(m_view.Access(), address, UNSIGNED_INT_16, check, false),
              tag_entry::ADDRESS_NONE);
    EXPECT_EQ(check.nIoType, TAG_IO_EXPRESSION);
    EXPECT_EQ(check.nAccess, TAG_ACCESS_WRITE_ONLY);
}

// With the built-in PLC driver, so that addresses parse.
class TagDetailsDriverTest : public TagDriverTest {
protected:
    // Unlike TagDetailsTest, this fixture loads a driver so that address texts parse; the view and
    // the details entry are its own members here.
    void SetUp() override
    {
        TagDriverTest::SetUp();
        RegisterTagDatabaseStrings();
        LoadOne();
        m_view.SetGrid(&m_grid);
    }
    // The address text goes through ValidatePlcAddress, which fills the four address bytes and may
    // rewrite the text. Both are stored, so the tag matches one entered through the dialog. An
    // address the driver refuses fails the EXPECT, but the tag is still added.
    CTagList* AddPlc(uint32_t id, const std::string& name, uint8_t type, const std::string& address)
    {
        CTagList* tag = AddTag(m_view.Working(), id, name, type, TAG_IO_PLC1);
        std::string text = address;
        uint8_t parsed[4] = {};
        uint8_t access = 0;
        EXPECT_EQ(m_view.Access().ValidatePlcAddress(text, type, parsed, access, 1, 2, 1, false), PLC_ADDRESS_VALID)
            << address;
        tag->SetAddressBytes(4, parsed);
        tag->m_strAddress = text;
        return tag;
    }
    std::vector<std::string> ViewNames() const { return ViewNamesOf(m_view); }
    RecordingGrid m_grid;
    CTagDatabaseView m_view;
    CTagDetailsEntry m_details{m_view};
};

TEST_F(TagDetailsDriverTest, AddingKeepsABlankNewTagAndEditingRenamesExpressions)
{
    CTagList* level = AddPlc(4, "LEVEL", UNSIGNED_INT_16, "R10");
    CTagList* expression = AddTag(m_view.Working(), 9, "SHOW", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    expression->SetAddressBytes(4, nullptr);
    COpratOprand token(EXPR_TAG);
    token.m_nTagId = 4;
    token.m_strTagName = "LEVEL";
    expression->m_expressionTokens.push_back(token);
    expression->m_strExpression = "LEVEL";
    m_view.LoadView();

    // With no row set, LoadTagDetails starts in adding mode with the Add button text.
    m_details.LoadTagDetails();
    EXPECT_TRUE(m_details.m_bAdding);
    EXPECT_EQ(m_details.m_strApplyText, "&Add New Tag");
    m_details.m_controls.strName = " flow ";
    m_details.m_controls.strAddress = "R20";
    m_details.m_controls.nDataType = UNSIGNED_INT_16;
    m_details.m_controls.bInitialValue = true;
    m_details.m_controls.strInitialText = "258";
    // The name " flow " is trimmed and upper-cased to FLOW. The initial text 258 is stored low
    // byte first: 258 = 1 × 256 + 2, giving {2, 1, 0, 0}. The ID 10 is one above the highest ID,
    // SHOW's 9.
    ASSERT_EQ(m_details.ApplyTagDetails(), CTagDetailsEntry::APPLY_ADDED) << (m_dialogs->Messages().empty() ? "" : m_dialogs->Messages().back().text);
    const CTagList* added = m_view.Access().FindTagByName("FLOW", true);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_nTagId, 10u) << "highest ID + 1";
    EXPECT_EQ(added->m_strAddress, "R20");
    EXPECT_EQ(added->m_initialValue, (ValueImage{2, 1, 0, 0}));
    // The added tag is appended to the view, and the form resets to a blank new tag with nothing
    // unapplied.
    EXPECT_EQ(m_view.m_view.back(), added);
    EXPECT_TRUE(m_details.m_bAdding) << "a blank new tag follows";
    EXPECT_EQ(m_details.m_controls.strName, "");
    EXPECT_FALSE(m_details.HasUnappliedChanges());

    // Editing LEVEL into TANK renames the expression that reads it.
    m_details.SetRow("LEVEL", 0);
    // SetRow picks LEVEL's row, so LoadTagDetails now edits that tag instead of adding one.
    m_details.LoadTagDetails();
    EXPECT_EQ(m_details.m_pEditedTag, level);
    m_details.m_controls.strName = "tank";
    // An edit keeps tag ID 4 and upper-cases the name, and the text of the expression that reads
    // the tag follows to TANK.
    EXPECT_EQ(m_details.ApplyTagDetails(), CTagDetailsEntry::APPLY_CHANGED);
    EXPECT_EQ(level->m_strName, "TANK");
    EXPECT_EQ(level->m_nTagId, 4u);
    EXPECT_EQ(expression->m_strExpression, "TANK");

    // A wrong address stops with the driver's message and changes nothing.
    m_details.m_controls.strAddress = "Q77";
    EXPECT_EQ(m_details.ApplyTagDetails(), CTagDetailsEntry::APPLY_REFUSED);
    EXPECT_EQ(level->m_strAddress, "R10");
}

TEST_F(TagDetailsDriverTest, BitInRegisterTagsTakeTheFreeBitsOneAfterAnother)
{
    AddPlc(1, "REG", UNSIGNED_INT_16, "R30");
    m_view.LoadView();
    m_grid.SelectOnly(0, false);
    // The free bit numbers of the selected 16-bit register are loaded into the view first; all 16
    // are free.
    m_view.m_bitNumbers = m_view.GetBitTagNumbers();
    ASSERT_EQ(m_view.m_bitNumbers.size(), 16u);
    m_details.SetRow("REG", 0);
    // Loading details on a register with free bits offers a new bit tag named after the register
    // with the lowest free bit. It is typed DISCRETE and gets the address "R30/0".
    m_details.LoadTagDetails();
    EXPECT_EQ(m_details.m_nRow, -1) << "a new bit tag";
    EXPECT_EQ(m_details.m_controls.strName, "REG.0");
    EXPECT_EQ(m_details.m_controls.nDataType, DISCRETE);
    EXPECT_EQ(m_details.m_controls.strAddress, "R30/0");
    ASSERT_EQ(m_details.ApplyTagDetails(), CTagDetailsEntry::APPLY_ADDED)
        << (m_dialogs->Messages().empty() ? "" : m_dialogs->Messages().back().text);
    const CTagList* bit = m_view.Access().FindTagByName("REG.0", true);
    ASSERT_NE(bit, nullptr);
    // The fourth address byte holds the bit number. Applying takes bit 0 out of the free list,
    // from 16 to 15, and offers REG.1 next.
    EXPECT_EQ(bit->GetAddressBytes()[3], 0) << "bit 0 of the register";
    EXPECT_EQ(m_view.m_bitNumbers.size(), 15u);
    EXPECT_EQ(m_details.m_controls.strName, "REG.1") << "the next free bit follows";
}

TEST_F(TagDetailsDriverTest, DuplicateWithChangeAddressAdvancesTheAddress)
{
    AddPlc(1, "PUMP", UNSIGNED_INT_16, "R10");
    m_view.LoadView();
    m_grid.SelectOnly(0, false);
    CDuplicateTagsChoice choice;
    choice.nTotalTags = 3;
    choice.bChangeAddress = true;
    choice.nIncrement = 2;
    // With bChangeAddress set, each copy's word advances by nIncrement times its number. Copy i
    // sits at R(10 + 2i), so the copies land at R12, R14 and R16, and the stored word address
    // moves by the same 2i.
    ASSERT_TRUE(m_view.DuplicateTag(choice));
    ASSERT_EQ(m_view.Working().size(), 4u);
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(m_view.Working()[i]->m_strName, "PUMP_" + std::to_string(i));
        EXPECT_EQ(m_view.Working()[i]->m_strAddress, "R" + std::to_string(10 + 2 * i));
        EXPECT_EQ(m_view.Working()[i]->GetWordAddress(), m_view.Working()[0]->GetWordAddress() + 2 * i);
    }
}

TEST_F(TagDetailsDriverTest, SortByAddressAndDataTypeFollowTheDriversOrder)
{
    AddPlc(1, "B", FLOATING_PT_32, "R30");
    AddPlc(2, "A", UNSIGNED_INT_16, "R5");
    AddPlc(3, "C", SIGNED_INT_32, "R12");
    m_view.LoadView();
    struct Case { const char* key; std::vector<std::string> ascending; };
    // Address order compares word addresses, so R5, R12 and R30 give A, C, B. Data type order
    // gives C, A, B for signed 32, unsigned 16 and float 32. A second sort on each key reverses
    // it.
    for (const Case& c : {Case{"TagAddress", {"A", "C", "B"}}, Case{"TagDataType", {"C", "A", "B"}}}) {
        SCOPED_TRACE(c.key);
        m_view.SortByKey(c.key);
        EXPECT_EQ(ViewNames(), c.ascending);
        m_view.SortByKey(c.key);
        std::vector<std::string> descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(ViewNames(), descending);
    }
}

// ---- the expression editor's OK ---------------------------------------------------------

class ExpressionEditorTest : public TagTest {
protected:
    // The local tags are A and B as 16-bit unsigned, TEXT as a string, and OUT as write-only, the
    // write tag the accumulator test picks.
    void SetUp() override
    {
        TagTest::SetUp();
        RegisterTagDatabaseStrings();
        AddTag(m_tags.LocalTags(), 1, "A", UNSIGNED_INT_16);
        AddTag(m_tags.LocalTags(), 2, "B", UNSIGNED_INT_16);
        AddTag(m_tags.LocalTags(), 3, "TEXT", ASCII_STRING);
        AddTag(m_tags.LocalTags(), 4, "OUT", UNSIGNED_INT_16)->m_nAccess = TAG_ACCESS_WRITE_ONLY;
    }
    // Text with the tag names red and the keywords blue, as the editor colours them.
    static CExpressionEditorInput Coloured(const std::vector<std::pair<std::string, uint32_t>>& runs)
    {
        CExpressionEditorInput input;
        for (const auto& [text, colour] : runs) {
            input.strText += text;
            input.colours.insert(input.colours.end(), text.size(), colour);
        }
        return input;
    }
    static std::pair<std::string, uint32_t> T(const char* name) { return {name, kExprTagColour}; }
    static std::pair<std::string, uint32_t> K(const char* word) { return {word, kExprKeywordColour}; }
    static std::pair<std::string, uint32_t> O(const char* text) { return {text, kExprOtherColour}; }
    CTagDialogUtilities m_tags;
};

// Only A appears as a read tag: B, the string TEXT and the write-only OUT are left out. Every tag
// may be written, and they are listed in list order.
TEST_F(ExpressionEditorTest, ListsOfferTheTagsTheyMay)
{
    EXPECT_EQ(GetExpressionReadTagNames(m_tags.LocalTags(), 2), std::vector<std::string>{"A"});
    EXPECT_EQ(GetExpressionWriteTagNames(m_tags.LocalTags()), (std::vector<std::string>{"A", "B", "TEXT", "OUT"}));
}

TEST_F(ExpressionEditorTest, AcceptsValidFormsAndShowsTheCheckersMessageOtherwise)
{
    struct Case { const char* what; CExpressionEditorInput input; uint32_t message; };
    const Case cases[] = {
        {"sum", Coloured({T("A"), O(" + $1F * #17")}), 0},
        {"if", Coloured({K("IF"), O(" ("), T("A"), O(" > 1.5) "), K("THEN"), O(" 1 "), K("ELSE"), O(" -"), T("B"),
                         O(" "), K("ENDIF")}),
         0},
        {"blank", Coloured({O("  \r\n ")}), IDS_EXPRESSION_EMPTY},
        {"parens", Coloured({O(")(")}), IDS_EXPR_UNBALANCED_PARENTHESES},
        {"no else", Coloured({K("IF"), O(" "), T("A"), O(" "), K("THEN"), O(" 1 "), K("ENDIF")}), IDS_EXPR_UNBALANCED_IF},
        {"minus minus", Coloured({T("A"), O(" - -"), T("B")}), IDS_EXPR_SYNTAX},
        {"unknown tag", Coloured({T("NOPE")}), IDS_EXPR_TAG_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_dialogs->Clear();
        // An accepted expression raises no message and comes back with its text unchanged. A
        // refused one sends focus to the expression field with exactly one message, the checker's
        // string ID for that case.
        const CExpressionEditorResult result = CheckExpressionEditorOk(m_tags, c.input, 0);
        if (c.message == 0) {
            EXPECT_EQ(result.nOutcome, EXPR_EDITOR_ACCEPTED);
            EXPECT_TRUE(m_dialogs->Messages().empty());
            EXPECT_EQ(result.strText, c.input.strText);
        } else {
            EXPECT_EQ(result.nOutcome, EXPR_EDITOR_FOCUS_EXPRESSION);
            ASSERT_EQ(m_dialogs->Messages().size(), 1u);
            EXPECT_EQ(m_dialogs->Messages()[0].stringId, c.message);
        }
    }
}

TEST_F(ExpressionEditorTest, WriteTagAndAccumulatorRules)
{
    // In accumulator mode an expression containing "?" needs a write tag. Naming OUT then accepts
    // it and returns OUT's ID 4 and its name.
    CExpressionEditorInput input = Coloured({T("A"), O(" + ?")});
    input.bDisplayMode = false;
    input.bAccumulatorMode = true;
    EXPECT_EQ(CheckExpressionEditorOk(m_tags, input, 0).nOutcome, EXPR_EDITOR_FOCUS_WRITE_TAG);
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_SELECT_WRITE_TAG_ACCUMULATOR);
    input.strWriteTagText = "OUT";
    const CExpressionEditorResult written = CheckExpressionEditorOk(m_tags, input, 0);
    EXPECT_EQ(written.nOutcome, EXPR_EDITOR_ACCEPTED);
    EXPECT_EQ(written.nWriteTagId, 4u);
    EXPECT_EQ(written.strWriteTagName, "OUT");

    CExpressionEditorInput plain = Coloured({T("A"), O(" + 1")});
    plain.bDisplayMode = false;
    plain.bAccumulatorMode = true;
    // Write tag ID 0 means that no write tag was chosen.
    const CExpressionEditorResult noWrite = CheckExpressionEditorOk(m_tags, plain, 0);
    EXPECT_EQ(noWrite.nOutcome, EXPR_EDITOR_ACCEPTED) << "without ? and without a selection";
    EXPECT_EQ(noWrite.nWriteTagId, 0u);
    // Outside accumulator mode, with display mode off, a write tag is required, and a write tag
    // that the expression also reads is refused as recursive.
    plain.bAccumulatorMode = false;
    EXPECT_EQ(CheckExpressionEditorOk(m_tags, plain, 0).nOutcome, EXPR_EDITOR_FOCUS_WRITE_TAG);
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_SELECT_WRITE_TAG);
    plain.strWriteTagText = "A";
    EXPECT_EQ(CheckExpressionEditorOk(m_tags, plain, 0).nOutcome, EXPR_EDITOR_FOCUS_EXPRESSION)
        << "writing A from an expression that reads A";
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_EXPRESSION_RECURSIVE);
}

TEST_F(ExpressionEditorTest, RecursionThroughExpressionTagsEnds)
{
    // E1 reads E2 and E2 reads E1, forming a cycle by tag ID alone.
    CTagList* e1 = AddTag(m_tags.LocalTags(), 10, "E1", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    CTagList* e2 = AddTag(m_tags.LocalTags(), 11, "E2", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    COpratOprand toE1(EXPR_TAG), toE2(EXPR_TAG);
    toE1.m_nTagId = 10;
    toE2.m_nTagId = 11;
    e1->m_expressionTokens = {toE2};
    e2->m_expressionTokens = {toE1};
    CExpressionEditorInput input = Coloured({T("E2"), O(" + 1")});
    input.nDefinedTagId = 10;
    // Defining tag 10, E1, with an expression that reads E2 is recursive, because E2 reads E1
    // back.
    EXPECT_EQ(CheckExpressionEditorOk(m_tags, input, 0).nOutcome, EXPR_EDITOR_FOCUS_EXPRESSION);
    EXPECT_EQ(m_dialogs->Messages().back().stringId, IDS_EXPRESSION_RECURSIVE);
    // Checked for tag ID 1, which the cycle does not include, the walk through E1 and E2 stops and
    // reports no recursion.
    EXPECT_FALSE(IsExpressionRecursive(e1->m_expressionTokens, 1, m_tags.LocalTags())) << "ends on the cycle";
    input.nDefinedTagId = 0;
    // With no defined tag ID, the same expression is accepted.
    EXPECT_EQ(CheckExpressionEditorOk(m_tags, input, 0).nOutcome, EXPR_EDITOR_ACCEPTED);
}

}  // namespace
