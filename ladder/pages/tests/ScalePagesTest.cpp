// The Scale Non Linear page with its points dialog, and Scale Linear's Cancel.

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "ladder/pages/ScalePages.h"
#include "platform/base/File.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"

namespace {

using ScalePage = CLadScaleNonLinearPage;
using PointsDlg = CLadScaleNonLinearPointsEntryDlg;
using ValuesPage = CLadValueOperandsPage;

// The Input is picked in the combo of the first value row, so its id is that row's first id plus
// the combo offset; the Scale Linear cases below use the same id for their Input.
constexpr int kPageInput = ValuesPage::kIdValueFirst + ValuesPage::kOffCombo;

// Both Scale pages are opened on a sheet from the PagesTest fixture; each test fills an element,
// drives the controls through their handlers and checks the record, the texts shown and the tags'
// use counts.
class ScalePagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Tags 10 to 12 and 17 are signed and 13 and 14 unsigned, so a U16 pick against an S16
        // Input gives the type refusals; the tests also check these ids in stored points and use
        // counts.
        AddRegisterTag(10, "S16A", SIGNED_INT_16, 10);
        AddRegisterTag(11, "S16B", SIGNED_INT_16, 11);
        AddRegisterTag(12, "S16P", SIGNED_INT_16, 12);
        AddRegisterTag(13, "U16A", UNSIGNED_INT_16, 13);
        AddRegisterTag(14, "U16OUT", UNSIGNED_INT_16, 14);
        AddRegisterTag(17, "S16OUT", SIGNED_INT_16, 17);
    }
    // One side of the point: a tag name, or a constant text when it starts with '='.
    static void SetSide(PointsDlg& dialog, int side, const std::string& value)
    {
        // A leading '=' marks a constant and only the rest is typed, so "=" alone leaves the edit
        // empty, which the refusal test uses for an invalid output.
        const bool constant = value.starts_with("=");
        // The radio range runs from the side's tag button to its constant button, and the one
        // matching the value is checked.
        dialog.CheckRadioButton(PointsDlg::SideId(side, PointsDlg::kOffTag), PointsDlg::SideId(side, PointsDlg::kOffConstant),
                                PointsDlg::SideId(side, constant ? PointsDlg::kOffConstant : PointsDlg::kOffTag));
        // The rule is applied as a click would apply it, before the value goes in, so that the
        // combo or the edit for the chosen source is the one in use.
        dialog.ApplySourceRule();
        if (constant)
            SetText(dialog, PointsDlg::SideId(side, PointsDlg::kOffEdit), value.substr(1));
        else
            PickTag(dialog, PointsDlg::SideId(side, PointsDlg::kOffCombo), value);
    }
    // On success the dialog stays open on the next point (its title goes from "Add Point 1" to
    // "Add Point 2"); on a refusal it shows a message and the point count does not change.
    static void EnterPoint(PointsDlg& dialog, const std::string& input, const std::string& output)
    {
        SetSide(dialog, 0, input);
        SetSide(dialog, 1, output);
        dialog.OnOK();
    }
    static std::string Title(const PointsDlg& dialog) { return plat::ui::FromWx(dialog.GetTitle()); }
    static wxListCtrl& List(ScalePage& page) { return *page.FindCtrl<wxListCtrl>(ScalePage::kIdPointList); }
    // Both sides get source 0 and tag 0 with the value as a little-endian 16-bit image in a 4-byte
    // constant. For -7 that is 0xF9, 0xFF, 0, 0, the output the first test reads back for its
    // tag-input point.
    static CScalePoint ConstantPoint(int16_t input, int16_t output)
    {
        CScalePoint point;
        // The shift acts on the value promoted to int, so a negative input keeps its sign bits and
        // its high byte comes out as 0xFF.
        point.input = {0, 0, {static_cast<uint8_t>(input & 0xFF), static_cast<uint8_t>((input >> 8) & 0xFF), 0, 0}};
        point.output = {0, 0, {static_cast<uint8_t>(output & 0xFF), static_cast<uint8_t>((output >> 8) & 0xFF), 0, 0}};
        return point;
    }
    // An S16 element with the input and output set and constant points of the inputs.
    static void Prepare(CLadDrawScaleNonLinear& element, std::initializer_list<int16_t> inputs)
    {
        // Input tag 10 and output tag 17 are both S16, matching the data type, so the page's type
        // checks pass unless a test changes a tag.
        element.m_nDataType = SIGNED_INT_16;
        element.m_nDisplayFormat = 1;
        element.m_input.tagId = 10;
        element.m_nOutputTagId = 17;
        // Each input becomes a constant point whose output is ten times the input, appended at
        // m_nPointCount. For {1, 2} that gives (1, 10) and (2, 20).
        for (int16_t input : inputs)
            element.m_points[element.m_nPointCount++] = ConstantPoint(input, static_cast<int16_t>(input * 10));
    }
};

TEST_F(ScalePagesTest, PointsAreKeptSortedAndStoredInTheRecord)
{
    CLadDrawScaleNonLinear scale;
    ASSERT_TRUE(Open(scale, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScalePage>();
        ASSERT_NE(page, nullptr);
        // The Input's row hides its constant option, so the Input can only be a tag, and the data
        // type is not set by hand.
        EXPECT_FALSE(page->GetDlgItem(ValuesPage::ValueId(0, ValuesPage::kOffConstant))->IsShown());
        EXPECT_FALSE(page->GetDlgItem(ValuesPage::kIdDataType)->IsEnabled());
        PickTag(*page, kPageInput, "S16A");
        PickTag(*page, ValuesPage::kIdResultFirst, "S16OUT");
        // Index -1 with true opens the points dialog for a new point; the title numbers the next
        // point after those already stored.
        page->OpenEntry(-1, true);
        PointsDlg* dialog = page->Entry();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Title(*dialog), "Add Point 1");
        EXPECT_EQ(dialog->GetDlgItemText(PointsDlg::SideId(1, PointsDlg::kOffGroup)), "Point 1 Output");
        // The page's type, base and Input stay fixed while points are entered.
        EXPECT_FALSE(page->GetDlgItem(ValuesPage::kIdFormat)->IsEnabled());
        EXPECT_FALSE(page->GetDlgItem(kPageInput)->IsEnabled());
        // The points go in out of order on purpose: 50, a tag input, 10, then 30.
        EnterPoint(*dialog, "=50", "=500");
        EXPECT_EQ(Title(*dialog), "Add Point 2");
        EnterPoint(*dialog, "S16B", "=-7");
        EnterPoint(*dialog, "=10", "=100");
        EnterPoint(*dialog, "=30", "S16P");
        EXPECT_EQ(Title(*dialog), "Add Point 5");
        wxListCtrl& list = List(*page);
        ASSERT_EQ(list.GetItemCount(), 4);
        // In the table the constant inputs come first in ascending order (10, 30, 50) and the
        // point with the tag input comes last, and the rows are renumbered in that order.
        const std::vector<std::vector<std::string>> rows = {{"Point 1", "CONST", "10", "CONST", "100"},
                                                            {"Point 2", "CONST", "30", "TAG", "S16P"},
                                                            {"Point 3", "CONST", "50", "CONST", "500"},
                                                            {"Point 4", "TAG", "S16B", "CONST", "-7"}};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 5; ++column)
                EXPECT_EQ(plat::ui::FromWx(list.GetItemText(row, column)), rows[row][column]) << row << "," << column;
        // Editing the point in row 2 stores it there, then the table sorts again.
        page->Table().SelectRow(1);
        page->Table().OpenSelected();
        EXPECT_EQ(Title(*dialog), "Edit Point 2");
        EnterPoint(*dialog, "=60", "=600");
        EXPECT_EQ(plat::ui::FromWx(list.GetItemText(1, 2)), "50");
        EXPECT_EQ(plat::ui::FromWx(list.GetItemText(2, 2)), "60");
        EXPECT_EQ(Title(*dialog), "Edit Point 2");
        ShotDialog(sheet, *dialog, "ladder-scale-points-dialog");
        Shot(sheet, "ladder-scale-non-linear-page");
        sheet.PressOK();
    }));
    // The element is read back from what the sheet's OK stored, so these checks see the record and
    // not the page.
    const auto read = ReadBack(scale);
    EXPECT_EQ(read->m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(read->m_nDisplayFormat, 1);
    EXPECT_EQ(read->m_input.tagId, 10u);
    EXPECT_EQ(read->m_nOutputTagId, 17u);
    ASSERT_EQ(read->m_nPointCount, 4);
    // Points are stored in the table's order, so the edited point (60, 600) comes third and the
    // tag-input point last.
    EXPECT_EQ(read->m_points[0], ConstantPoint(10, 100));
    EXPECT_EQ(read->m_points[1], ConstantPoint(50, 500));
    EXPECT_EQ(read->m_points[2], ConstantPoint(60, 600));
    // The tag input is stored as source 1 with tag 11 (S16B) and an empty constant.
    EXPECT_EQ(read->m_points[3].input, (CValueOperand{1, 11, {}}));
    EXPECT_EQ(read->m_points[3].output, (CValueOperand{0, 0, {0xF9, 0xFF, 0, 0}}));
    // Slots past the point count must stay default-constructed.
    for (size_t i = 4; i < kScalePointCapacity; ++i)
        EXPECT_EQ(scale.m_points[i], CScalePoint{});
    // The output tag of the point edited into constants lets go of its use.
    EXPECT_EQ(UseCount(11), 1);
    EXPECT_EQ(UseCount(12), 0);
}

TEST_F(ScalePagesTest, RefusalsWithTheirTexts)
{
    CLadDrawScaleNonLinear scale;
    // With only one point the page refuses OK, and the sheet keeps no result, so it stays open.
    Prepare(scale, {5});
    Open(scale, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScalePage>();
        sheet.PressOK();
        EXPECT_FALSE(sheet.GetResult().has_value());
        EXPECT_EQ(MessageTexts().back(), "Atleast 2 points has to be defined.");
        page->OpenEntry(-1, true);
        PointsDlg& dialog = *page->Entry();
        // 40000 is above the S16 maximum of 32767. The point is numbered 2 because one point
        // already exists.
        EnterPoint(dialog, "=40000", "=1");
        EXPECT_EQ(MessageTexts().back(), "Point 2 Input Value is not Valid.");
        EnterPoint(dialog, "=6", "=");
        EXPECT_EQ(MessageTexts().back(), "Point 2 Output Value is not Valid.");
        // Neither refused point was added, so the count is still 1 until a valid point goes in.
        EXPECT_EQ(scale.m_nPointCount, 1);
        EnterPoint(dialog, "=6", "=60");
        EXPECT_EQ(scale.m_nPointCount, 2);
        sheet.PressOK();
    });
    EXPECT_EQ(m_nSheetResult, plat::IDOK);

    // A point's output of another type than the Input, at the dialog and at the page.
    CLadDrawScaleNonLinear mixed;
    Prepare(mixed, {1, 2});
    // Point 0's output becomes tag 14, a U16 tag, while the Input is S16. The page's OK and the
    // dialog's OK each refuse this, each with its own wording.
    mixed.m_points[0].output = {1, 14, {}};
    Open(mixed, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScalePage>();
        sheet.PressOK();
        EXPECT_EQ(MessageTexts().back(), "Point 1 Output tag data type doesn't match with Input data type");
        page->Table().SelectRow(0);
        page->Table().OpenSelected();
        page->Entry()->OnOK();
        EXPECT_EQ(MessageTexts().back(), "Point 1 Output's tag data type doesn't match with Input Tag data type");
        sheet.PressCancel();
    });
    EXPECT_EQ(m_nSheetResult, plat::IDCANCEL);

    CLadDrawScaleNonLinear output;
    Prepare(output, {1, 2});
    // Output tag 14 is U16 against the S16 Input. The sheet is left open after the refusal, and
    // the expected result below is IDCANCEL.
    output.m_nOutputTagId = 14;
    Open(output, [&](CCircleSheet& sheet) {
        sheet.PressOK();
        EXPECT_EQ(MessageTexts().back(), "Output tag data type doesn't match with Input data type");
    });
    EXPECT_EQ(m_nSheetResult, plat::IDCANCEL);

    // No Input: Add names it, Edit opens nothing silently.
    CLadDrawScaleNonLinear empty;
    // With no Input, opening the selected row (there is none) shows nothing, and Add shows one
    // message and opens no dialog.
    Open(empty, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScalePage>();
        const size_t shown = MessageTexts().size();
        page->Table().OpenSelected();
        EXPECT_EQ(page->Entry(), nullptr);
        EXPECT_EQ(MessageTexts().size(), shown);
        page->OpenEntry(-1, true);
        EXPECT_EQ(page->Entry(), nullptr);
        EXPECT_EQ(MessageTexts().size(), shown + 1);
    });
}

TEST_F(ScalePagesTest, TheTableStopsAtTenPointsAndDeletingKeepsTheOrder)
{
    CLadDrawScaleNonLinear scale;
    // Nine points leave room for exactly one more before Add is disabled.
    Prepare(scale, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_TRUE(Open(scale, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScalePage>();
        EXPECT_TRUE(page->GetDlgItem(ScalePage::kIdAdd)->IsEnabled());
        page->OpenEntry(-1, true);
        PointsDlg& dialog = *page->Entry();
        EXPECT_EQ(Title(dialog), "Add Point 10");
        EnterPoint(dialog, "=100", "=1000");
        EXPECT_EQ(scale.m_nPointCount, 10);
        EXPECT_FALSE(page->GetDlgItem(ScalePage::kIdAdd)->IsEnabled());
        // The dialog, asked for the eleventh point, edits the first.
        EXPECT_EQ(MessageTexts().back(), "Maximum Points Limit reached.\nSelecting first point.");
        // Once the tenth point is stored, the dialog does not stay in add mode: it turns to
        // editing the first point and selects row 0.
        EXPECT_EQ(Title(dialog), "Edit Point 1");
        EXPECT_EQ(dialog.m_nIndex, 0);
        EXPECT_EQ(page->Table().SelectedRows(), std::vector<int>{0});
        // The edit replaces input 1 with 0. The table is then 0, 2, 3, ..., 9, 100, so rows 1 and
        // 3 hold 2 and 4.
        EnterPoint(dialog, "=0", "=0");
        EXPECT_EQ(scale.m_nPointCount, 10);

        page->Table().SelectRow(1);
        // A second selected row, set straight on the list, so that one Delete removes two points.
        List(*page).SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The answer No keeps all ten points. The answer Yes then removes the rows holding 2 and
        // 4, which leaves the eight inputs checked at the end.
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        page->OnDelete();
        EXPECT_EQ(scale.m_nPointCount, 10);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        EXPECT_EQ(MessageTexts().back(), "Do you want to delete selected Point(s)?");
        EXPECT_EQ(scale.m_nPointCount, 8);
        EXPECT_EQ(plat::ui::FromWx(List(*page).GetItemText(7, 0)), "Point 8");
        // After the delete the dialog goes back to adding the next point, and Add is enabled again
        // below ten points.
        EXPECT_EQ(Title(dialog), "Add Point 9");
        EXPECT_TRUE(page->GetDlgItem(ScalePage::kIdAdd)->IsEnabled());
        // Closing the dialog unlocks the format and Input, which stay disabled while points are
        // entered.
        dialog.OnCancel();
        EXPECT_EQ(page->Entry(), nullptr);
        EXPECT_TRUE(page->GetDlgItem(ValuesPage::kIdFormat)->IsEnabled());
        EXPECT_TRUE(page->GetDlgItem(kPageInput)->IsEnabled());
        sheet.PressOK();
    }));
    // Each value is non-negative and below 256, so the low byte of the constant is enough to
    // identify the point.
    const int16_t expected[] = {0, 3, 5, 6, 7, 8, 9, 100};
    ASSERT_EQ(scale.m_nPointCount, 8);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(scale.m_points[i].input.constant[0], static_cast<uint8_t>(expected[i])) << i;
    // The slot freed by the delete is reset to a default point.
    EXPECT_EQ(scale.m_points[8], CScalePoint{});
}

TEST_F(ScalePagesTest, CancelRestoresAndAbandonedPicksLeaveNoUse)
{
    CLadDrawScaleNonLinear scale;
    Prepare(scale, {1, 2, 3});
    // The record bytes are taken before opening, so the check after Cancel covers every field,
    // including the data type, which changes on the element while the sheet is open.
    const Bytes before = Record(scale);
    EXPECT_FALSE(Open(scale, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScalePage>();
        page->OpenEntry(-1, true);
        PointsDlg& dialog = *page->Entry();
        SetSide(dialog, 0, "S16B");
        // A pick in the dialog takes a use of the tag at once, before any OK.
        const CTagList* picked = sheet.GetTagUtil().GetTagById(11, true);
        EXPECT_EQ(picked->m_nUseCount, 1u);
        // Moving the dialog to a row gives the pick back.
        page->Table().SelectRow(0);
        // Loading a row drops the dialog's pending pick, so the use taken just above is given
        // back.
        dialog.Load(0);
        EXPECT_EQ(picked->m_nUseCount, 0u);
        EXPECT_EQ(Title(dialog), "Edit Point 1");
        // This changes point 1 to (-4, S16P) and takes a use of tag 12. The delete that follows
        // removes another row; Cancel must undo both.
        EnterPoint(dialog, "=-4", "S16P");
        page->Table().SelectRow(2);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        // Another Input type: the data type, the output offered and the points' type follow it.
        dialog.OnCancel();
        PickTag(*page, kPageInput, "U16A");
        // The data type follows the new U16 Input on the element itself.
        EXPECT_EQ(scale.m_nDataType, UNSIGNED_INT_16);
        PickTag(*page, ValuesPage::kIdResultFirst, "U16OUT");
        sheet.PressCancel();
    }));
    // Cancel brings back the bytes stored before opening and releases every use taken while the
    // sheet was open.
    EXPECT_EQ(Record(scale), before);
    EXPECT_EQ(UseCount(11), 0);
    EXPECT_EQ(UseCount(12), 0);
}

TEST_F(ScalePagesTest, DeletingThePointBeingEditedLeavesNoUseOfItsTags)
{
    CLadDrawScaleNonLinear scale;
    Prepare(scale, {1, 2});
    // Point 1's input becomes tag 11. The tag's use count is set to 1 by hand because Prepare
    // takes no uses; project list index 1 is tag 11, the second tag added.
    scale.m_points[1].input = {1, 11, {}};
    GetProjectTagList()[1]->m_nUseCount = 1;
    ASSERT_TRUE(Open(scale, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<ScalePage>();
        page->Table().SelectRow(1);
        page->Table().OpenSelected();
        // A pick that is not yet applied (S16P, tag 12) on the point being edited, so the delete
        // has to drop that pick as well as the stored tag.
        PickTag(*page->Entry(), PointsDlg::SideId(0, PointsDlg::kOffCombo), "S16P");
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        // Deleting the point that was being edited sends the dialog back to adding the next point.
        EXPECT_EQ(Title(*page->Entry()), "Add Point 2");
        page->OpenEntry(-1, true);
        EnterPoint(*page->Entry(), "=3", "=30");
        sheet.PressOK();
    }));
    EXPECT_EQ(scale.m_nPointCount, 2);
    // Both the stored use of tag 11 and the pending pick of tag 12 are gone after the delete.
    EXPECT_EQ(UseCount(11), 0);
    EXPECT_EQ(UseCount(12), 0);
}

TEST_F(ScalePagesTest, ScaleLinearRefusalsWithTheirTexts)
{
    // Tags picked while the type was U16, then an S16 Input.
    const std::pair<std::function<void(CLadScaleLinearPage&)>, const char*> cases[] = {
        {[](CLadScaleLinearPage& page) {
             // The value row is picked while the data type is still U16, so switching the Input to
             // S16 leaves that pick with the wrong type.
             PickTag(page, ValuesPage::ValueId(1, ValuesPage::kOffCombo), "U16A");
             PickTag(page, kPageInput, "S16A");
         },
         "Point 1 Input's tag data type doesn't match with selected data type for element"},
        {[](CLadScaleLinearPage& page) {
             PickTag(page, ValuesPage::kIdResultFirst, "U16OUT");
             PickTag(page, kPageInput, "S16A");
             // Rows 1 to 4 are Point 1 Input, Point 1 Output, Point 2 Input and Point 2 Output.
             // All four get S16 tags here, so only the output's type mismatch is left to be
             // refused.
             for (size_t row = 1; row < 5; ++row)
                 PickTag(page, ValuesPage::ValueId(row, ValuesPage::kOffCombo), "S16B");
         },
         "Output's tag data type doesn't match with selected data type for element"},
        {[](CLadScaleLinearPage& page) {
             PickTag(page, kPageInput, "S16A");
             for (size_t row = 1; row < 4; ++row)
                 PickTag(page, ValuesPage::ValueId(row, ValuesPage::kOffCombo), "S16B");
             // Row 4, Point 2 Output, is switched to its second radio so that its edit takes a
             // constant; 40000 is then out of the S16 range.
             page.CheckRadioButton(ValuesPage::ValueId(4, 0), ValuesPage::ValueId(4, 1), ValuesPage::ValueId(4, 1));
             page.ApplyRadioRule();
             SetText(page, ValuesPage::ValueId(4, ValuesPage::kOffEdit), "40000");
         },
         "Point 2 Output Value is not Valid."},
    };
    // Each case starts from a fresh element, and a refused OK must leave its record bytes as they
    // were.
    for (const auto& [edit, message] : cases) {
        CLadDrawScaleLinear linear;
        const Bytes before = Record(linear);
        Open(linear, [&](CCircleSheet& sheet) {
            edit(*sheet.FindPage<CLadScaleLinearPage>());
            sheet.PressOK();
            EXPECT_FALSE(sheet.GetResult().has_value());
            EXPECT_EQ(MessageTexts().back(), message);
        });
        EXPECT_EQ(Record(linear), before);
    }
}

TEST_F(ScalePagesTest, ScaleLinearCancelChangesNothing)
{
    CLadDrawScaleLinear linear;
    // A preset Input tag, so Cancel has a stored value to keep as well as the defaults.
    linear.m_operands[0].tagId = 10;
    const Bytes before = Record(linear);
    EXPECT_FALSE(Open(linear, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadScaleLinearPage>();
        // The Input, a constant in row 1 and the output are all changed before Cancel, and none of
        // them may reach the record.
        PickTag(*page, kPageInput, "U16A");
        page->CheckRadioButton(ValuesPage::ValueId(1, 0), ValuesPage::ValueId(1, 1), ValuesPage::ValueId(1, 1));
        page->ApplyRadioRule();
        SetText(*page, ValuesPage::ValueId(1, ValuesPage::kOffEdit), "7");
        PickTag(*page, ValuesPage::kIdResultFirst, "U16OUT");
        Shot(sheet, "ladder-scale-linear-page");
        sheet.PressCancel();
    }));
    EXPECT_EQ(Record(linear), before);
}

}  // namespace
