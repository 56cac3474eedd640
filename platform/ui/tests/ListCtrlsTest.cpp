// Owner-data lists: 100,000 rows drawn on demand, sorting by a column with
// the natural comparison, selection kept through a sort; ordinary lists with
// row numbers; in-place editing of cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>

#include "platform/ui/QvInPlaceEdit.h"
#include "platform/ui/QvListCtrls.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace plat::ui {
namespace {

using testing::PumpUiEvents;
using testing::SaveWindowShot;

// Rows are item data values; column 1 shows "Tag<value>", column 2 the value reversed.
class TagRowsList : public CSortListCtrl {
public:
    // Called for each cell when it is needed; the counter lets a test prove that only visible rows
    // are asked for. Any column other than 1 gets 1000000 minus the data, e.g. data 5 gives
    // "999995".
    std::string GetCellText(uint32_t data, long, int column, int) const override
    {
        // mutable because the override is const.
        ++m_nTextRequests;
        if (column == 1)
            return "Tag" + std::to_string(data);
        return std::to_string(1000000 - data);
    }
    mutable long m_nTextRequests = 0;
};

// Each test gets a new 500x400 frame that owns its list, so lists and in-place editors never
// outlive their test.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "lists", wxDefaultPosition, wxSize(500, 400));
    }
    // The frame is gone before the next test starts: its late destruction
    // would take the focus from that test's in-place editor.
    void TearDown() override
    {
        m_frame->Destroy();
        // wx destroys top-level windows later, when idle; pumping events here lets that deletion
        // run now.
        PumpUiEvents();
    }

    wxFrame* m_frame = nullptr;
};

// Rows are filled from 100000 down to 1, so row 0 holds data 100000 ("Tag100000") and row 99999
// holds data 1 ("Tag1").
TEST_F(ListTest, VirtualListOfAHundredThousandRowsScrollsAndSortsNaturally)
{
    auto* list = new TagRowsList;
    ASSERT_TRUE(list->Create(m_frame, wxID_ANY, wxDefaultPosition, wxSize(480, 360)));
    list->InsertColumn(0, "No.", wxLIST_FORMAT_LEFT, 60);
    list->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, 160);
    list->InsertColumn(2, "Value", wxLIST_FORMAT_LEFT, 160);
    // With row numbers on, column 0 shows each row's 1-based position, as the "1" checked for row
    // 0 shows.
    list->InitListStyle(true, -1);
    // The loop ends when the unsigned counter drops from 1 to 0.
    for (uint32_t i = 100000; i >= 1; --i)
        list->m_arrItemData.push_back(i);
    // The control learns the row count only here, after the data vector is filled.
    list->UpdateItemCount();
    m_frame->Show();
    PumpUiEvents();
    ASSERT_EQ(list->GetItemCount(), 100000);
    EXPECT_EQ(FromWx(list->GetItemText(0, 0)), "1") << "row numbers";
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "Tag100000");
    EXPECT_EQ(FromWx(list->GetItemText(99999, 1)), "Tag1");

    // Only the rows on the screen are asked for.
    list->m_nTextRequests = 0;
    // Scrolling to the middle and forcing a repaint: the top row must be past 40000 while fewer
    // than 2000 cell texts were requested, so the 100,000 rows are never all formatted.
    list->EnsureVisible(50000);
    list->Refresh();
    list->Update();
    PumpUiEvents();
    EXPECT_GT(list->GetTopItem(), 40000);
    EXPECT_LT(list->m_nTextRequests, 2000);
    SaveWindowShot(*m_frame, "virtual_list_scrolled");

    // Row r holds data 100000 - r, so row 99998 is data 2 and row 5 is data 99995.
    list->SetItemSelected(99998, true, false);  // "Tag2"
    list->SetItemSelected(5, true, false);      // "Tag99995"
    // A natural sort on column 1 puts "Tag9" at row 8 and "Tag10" at row 9, where a plain string
    // comparison would put "Tag10" before "Tag2".
    list->Sort(1, true, false);
    EXPECT_EQ(list->GetSortColumn(), 1);
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "Tag1");
    EXPECT_EQ(FromWx(list->GetItemText(1, 1)), "Tag2");
    EXPECT_EQ(FromWx(list->GetItemText(9, 1)), "Tag10") << "9 before 10";
    EXPECT_EQ(FromWx(list->GetItemText(99999, 1)), "Tag100000");
    EXPECT_EQ(FromWx(list->GetItemText(1, 0)), "2") << "numbers stay with the rows' places";
    // Selected rows are walked from -1 until -1 comes back and mapped to their data; after the
    // sort, data 2 sits at row 1 and data 99995 at row 99994, so the order is {2, 99995}.
    std::vector<uint32_t> selected;
    for (long row = list->GetNextSelectedItem(-1); row != -1; row = list->GetNextSelectedItem(row))
        selected.push_back(list->m_arrItemData[static_cast<size_t>(row)]);
    EXPECT_EQ(selected, (std::vector<uint32_t>{2, 99995})) << "the same rows stay selected";

    // A header click sorts the other way round; the row-number column never sorts.
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.SetEventObject(list);
    click.m_col = 1;
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(list->IsAscending());
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "Tag100000");
    // Column 0 holds row numbers, so sorting on it leaves the sort column and order as they were.
    list->Sort(0, true, false);
    EXPECT_EQ(list->GetSortColumn(), 1);
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "Tag100000");
    SaveWindowShot(*m_frame, "virtual_list_sorted");

    list->DeleteAllRows();
    EXPECT_EQ(list->GetItemCount(), 0);
    // Data that no row holds gives -1, here checked on an empty list.
    EXPECT_EQ(list->FindItemByData(7), -1);
}

// Rows show a command's icon in column 1 behind an empty, locked column 0.
class IconRowsList : public CSortListCtrl {
public:
    // Every cell names its row's data and column, e.g. data 5 in column 1 gives "Row5/1".
    std::string GetCellText(uint32_t data, long, int column, int) const override
    {
        return "Row" + std::to_string(data) + "/" + std::to_string(column);
    }
    // Data 2 means no command, so -1; any other data is passed on as the command number.
    int32_t GetCellImage(uint32_t data, long) const override { return data == 2 ? -1 : static_cast<int32_t>(data); }
};

TEST_F(ListTest, ImageColumnShowsTheCommandIconBehindALockedEmptyColumn)
{
    wxImageList icons(16, 16, true, 1);
    std::vector<uint32_t> loaded;
    // The callback records each command it is asked about and reports failure only for 7, so rows
    // 5, 2 and 7 cover an icon, no command, and a command without an icon.
    CListCtrlHelper::SetCommandIconService({&icons, [&](uint32_t command) {
                                                loaded.push_back(command);
                                                return command != 7;
                                            }});
    auto* list = new IconRowsList;
    ASSERT_TRUE(list->Create(m_frame, wxID_ANY));
    // After this call column 0 exists with width 0 and no text, which is why the named columns are
    // inserted at 1 and 2.
    list->InitListStyle(false, 0);
    list->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, 100);
    list->InsertColumn(2, "Kind", wxLIST_FORMAT_LEFT, 100);
    list->m_arrItemData = {5, 2, 7};
    list->UpdateItemCount();
    EXPECT_EQ(list->GetImageColumnMode(), 0);
    EXPECT_EQ(list->GetColumnWidth(0), 0);
    EXPECT_EQ(FromWx(list->GetItemText(0, 0)), "");
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "Row5/1");
    // Asks for only the image of one cell; -1 comes back when the cell shows none.
    const auto imageOf = [&](long row, int column) {
        wxListItem item;
        item.SetId(row);
        item.SetColumn(column);
        item.SetMask(wxLIST_MASK_IMAGE);
        list->GetItem(item);
        return item.GetImage();
    };
    // Cleared so the check below proves that the image query for row 0 asked the service for
    // command 5.
    loaded.clear();
    EXPECT_EQ(imageOf(0, 1), 0) << "the frame's one image, just loaded";
    EXPECT_EQ(imageOf(1, 1), -1) << "no command";
    EXPECT_EQ(imageOf(2, 1), -1) << "a command without an icon";
    EXPECT_EQ(imageOf(0, 2), -1) << "only the image column";
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), 5u), loaded.end());

    wxListEvent drag(wxEVT_LIST_COL_BEGIN_DRAG, list->GetId());
    drag.SetEventObject(list);
    drag.m_col = 0;
    list->GetEventHandler()->ProcessEvent(drag);
    EXPECT_FALSE(drag.IsAllowed()) << "column 0 cannot be resized";
    // The same event object is reused and column 0 vetoed it, so it is allowed again before column
    // 1 is tested.
    drag.Allow();
    drag.m_col = 1;
    list->GetEventHandler()->ProcessEvent(drag);
    EXPECT_TRUE(drag.IsAllowed());

    list->Sort(0, true, false);
    EXPECT_EQ(list->GetSortColumn(), -1) << "the empty column never sorts";
    list->Sort(2, true, false);
    EXPECT_EQ(list->GetSortColumn(), 2);
    // The service callback captures this test's locals, so it is cleared before they go out of
    // scope.
    CListCtrlHelper::SetCommandIconService({});
}

// With a single row a header click changes nothing: no sort column is set and the row stays at
// position 0.
TEST_F(ListTest, HeaderClickOnAOneRowListDoesNotSort)
{
    auto* list = new TagRowsList;
    ASSERT_TRUE(list->Create(m_frame, wxID_ANY));
    list->InsertColumn(0, "Name");
    list->m_arrItemData = {4};
    list->UpdateItemCount();
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.SetEventObject(list);
    click.m_col = 0;
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(list->GetSortColumn(), -1);
    EXPECT_EQ(list->FindItemByData(4), 0);
}

// A list that keeps its own rows: data 100 to 103 go with "Motor10", "Motor2", "Alarm", "Motor1",
// so after the natural sort data 101 ("Motor2") sits at row 2 and column 0 is numbered 1 to 4
// again.
TEST_F(ListTest, OrdinaryListSortsItsRowsAndNumbersThemAgain)
{
    auto* list = new CSortListCtrl;
    ASSERT_TRUE(list->Create(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT));
    list->InsertColumn(0, "No.");
    list->InsertColumn(1, "Name");
    list->InitListStyle(true, -1);
    const char* names[] = {"Motor10", "Motor2", "Alarm", "Motor1"};
    for (long i = 0; i < 4; ++i) {
        list->InsertItem(i, "");
        list->SetItem(i, 1, names[i]);
        list->SetItemData(i, 100 + i);
    }
    list->RenumberRows();
    list->Sort(1, true, false);
    const char* sorted[] = {"Alarm", "Motor1", "Motor2", "Motor10"};
    for (long i = 0; i < 4; ++i) {
        EXPECT_EQ(FromWx(list->GetItemText(i, 1)), sorted[i]);
        EXPECT_EQ(FromWx(list->GetItemText(i, 0)), std::to_string(i + 1));
    }
    EXPECT_EQ(list->FindItemByData(101), 2);
    EXPECT_EQ(list->FindItemByData(7), -1);
}

// ---- in-place editing -------------------------------------------------------------------------

// Two columns of texts; the derived list accepts any text that is not "bad".
class EditableList : public CEditListCtrl {
public:
    // Records every attempt, including refused ones; returning false for "bad" tells the editor
    // the text was not applied.
    bool ApplyCellText(long row, int column, const std::string& text) override
    {
        m_applied.push_back({row, column, text});
        return text != "bad";
    }
    struct Applied {
        long row;
        int column;
        std::string text;
    };
    std::vector<Applied> m_applied;
};

class CellList : public CQvListCtrl {
public:
    // A negative column means the keyboard opened the editor, and the key column is written back
    // through the reference. Column 2 also copies the choices into m_arrChoices for the drop-down;
    // columns other than 2 and 3 get a digits-only edit box.
    uint8_t GetCellEditKind(long, int& column) override
    {
        if (column < 0)
            column = m_nKeyColumn;
        if (column == 2) {
            m_arrChoices = m_choices;
            return kEditDropDown;
        }
        if (column == 3)
            return kEditIpAddress;
        m_nEditOptions = kEditDigitsOnly;
        return kEditBox;
    }
    bool ValidateCellText(long, int, const std::string& text) override { return text != "13"; }
    // Records "row:column=text", e.g. "0:1=42".
    void OnCellTextChanged(long row, int column, const std::string& text) override
    {
        m_changes.push_back(std::to_string(row) + ":" + std::to_string(column) + "=" + text);
    }
    int m_nKeyColumn = 1;
    std::vector<std::string> m_choices = {"Off", "On"};
    std::vector<std::string> m_changes;
};

// Sends only a key-down event, straight to the window's event handler, without going through the
// toolkit.
void PressKey(wxWindow& window, int key)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(down);
}

// Column 0 of row r reads "r<r>" and any other column c reads "<r><c>", e.g. row 1, column 1 gives
// "11".
template <class List>
List* MakeTextList(wxFrame* frame, int columns)
{
    auto* list = new List;
    EXPECT_TRUE(list->Create(frame, 77, wxDefaultPosition, wxSize(480, 300), wxLC_REPORT));
    for (int c = 0; c < columns; ++c)
        list->InsertColumn(c, wxString::Format("C%d", c), wxLIST_FORMAT_LEFT, 100);
    for (long row = 0; row < 3; ++row) {
        list->InsertItem(row, wxString::Format("r%ld", row));
        for (int c = 1; c < columns; ++c)
            list->SetItem(row, c, wxString::Format("%ld%d", row, c));
    }
    return list;
}

TEST_F(ListTest, InPlaceEditCommitsOnEnterAndCancelsOnEscape)
{
    auto* list = MakeTextList<EditableList>(m_frame, 3);
    list->m_nEditableColumn = 1;
    std::vector<std::pair<int, long>> notified;
    // Collects one pair from each cell-changed event the list sends to its frame.
    m_frame->Bind(EVT_QV_LIST_CELL_CHANGED, [&](wxCommandEvent& e) { notified.emplace_back(e.GetInt(), e.GetExtraLong()); });
    m_frame->Show();
    PumpUiEvents();

    EXPECT_EQ(list->EditSubItem(0, 2), nullptr) << "not the editable column";
    CInPlaceEdit* edit = list->EditSubItem(1, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetId(), kInPlaceEditorId);
    EXPECT_EQ(FromWx(edit->GetValue()), "11");
    edit->SetValue("Speed");
    SaveWindowShot(*m_frame, "in_place_edit_open");
    // Enter applies the text once, updates the cell, sends one notification, and closes the editor
    // once events are pumped.
    PressKey(*edit, WXK_RETURN);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(1, 1)), "Speed");
    ASSERT_EQ(list->m_applied.size(), 1u);
    EXPECT_EQ(list->m_applied[0].row, 1);
    EXPECT_EQ(notified, (std::vector<std::pair<int, long>>{{1, 1}}));
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr) << "the editor is gone";
    EXPECT_EQ(CInPlaceCtrlHelper::ProgramEditText(), "");

    edit = list->EditSubItem(2, 1);
    ASSERT_NE(edit, nullptr);
    edit->SetValue("Other");
    // Escape closes the editor without calling ApplyCellText, so the applied count stays 1.
    PressKey(*edit, WXK_ESCAPE);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(2, 1)), "21") << "Escape leaves the cell";
    EXPECT_EQ(list->m_applied.size(), 1u);
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr);

    // A text the list does not apply is dropped with the editor.
    edit = list->EditSubItem(0, 1);
    ASSERT_NE(edit, nullptr);
    edit->SetValue("bad");
    PressKey(*edit, WXK_RETURN);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "01");
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr);
    EXPECT_EQ(notified.size(), 1u);
}

TEST_F(ListTest, FocusMovingToAnotherWindowCancelsTheEdit)
{
    auto* list = MakeTextList<EditableList>(m_frame, 3);
    list->m_nEditableColumn = 1;
    auto* other = new wxTextCtrl(m_frame, wxID_ANY, "", wxPoint(0, 320));
    m_frame->Show();
    PumpUiEvents();
    CInPlaceEdit* edit = list->EditSubItem(0, 1);
    ASSERT_NE(edit, nullptr);
    edit->SetValue("Lost");
    // Focus passing to an unrelated window cancels: the cell keeps "01" and nothing is applied.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, edit->GetId());
    lost.SetEventObject(edit);
    lost.SetWindow(other);
    edit->GetEventHandler()->ProcessEvent(lost);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "01");
    EXPECT_TRUE(list->m_applied.empty());
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr);

    // Focus going back to the list commits.
    edit = list->EditSubItem(0, 1);
    ASSERT_NE(edit, nullptr);
    edit->SetValue("Kept");
    wxFocusEvent toList(wxEVT_KILL_FOCUS, edit->GetId());
    toList.SetEventObject(edit);
    // The rows window is the list's own area, so focus moving there counts as staying in the list
    // and commits.
    toList.SetWindow(list->RowsWindow());
    edit->GetEventHandler()->ProcessEvent(toList);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "Kept");
}

TEST_F(ListTest, InputLockSwallowsKeysOnlyWhileTheProjectIsEditedOnline)
{
    auto* list = MakeTextList<EditableList>(m_frame, 3);
    list->m_nEditableColumn = 1;
    m_frame->Show();
    PumpUiEvents();
    bool onlineEdit = true;
    // The lock depends both on m_bInputLock and on the online-edit query; the query is cleared at
    // the end so later tests are not affected.
    CListCtrlHelper::SetOnlineEditQuery([&] { return onlineEdit; });
    list->m_bInputLock = true;
    list->SetItemSelected(1, true, false);
    PressKey(*list->RowsWindow(), WXK_F2);
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr) << "locked";
    onlineEdit = false;
    PressKey(*list->RowsWindow(), WXK_F2);
    EXPECT_NE(list->FindWindow(kInPlaceEditorId), nullptr) << "the lock holds only while editing online";
    CListCtrlHelper::SetOnlineEditQuery({});
}

// m_nEditableColumn is left at its default, and F2 opens no editor.
TEST_F(ListTest, EditListWithColumn255OpensNothingFromTheKeyboard)
{
    auto* list = MakeTextList<EditableList>(m_frame, 3);
    m_frame->Show();
    PumpUiEvents();
    list->SetItemSelected(1, true, false);
    PressKey(*list->RowsWindow(), WXK_F2);
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr);
}

TEST_F(ListTest, CellListValidatesAndChoosesItsEditors)
{
    auto* list = MakeTextList<CellList>(m_frame, 4);
    m_frame->Show();
    PumpUiEvents();

    // F2: the list picks the column; only edit boxes open from the keyboard.
    list->SetItemSelected(0, true, false);
    // F2 with row 0 selected asks GetCellEditKind with a negative column, so key column 1 gets a
    // digits-only box holding "01".
    PressKey(*list->RowsWindow(), WXK_F2);
    auto* edit = dynamic_cast<CInPlaceEdit*>(list->FindWindow(kInPlaceEditorId));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(FromWx(edit->GetValue()), "01");
    // ValidateCellText refuses "13": the editor stays open, the cell keeps "01" and
    // OnCellTextChanged is not called.
    edit->SetValue("13");
    PressKey(*edit, WXK_RETURN);
    PumpUiEvents();
    ASSERT_EQ(list->FindWindow(kInPlaceEditorId), edit) << "a rejected text keeps the editor open";
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "01");
    edit->SetValue("42");
    PressKey(*edit, WXK_RETURN);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(0, 1)), "42");
    EXPECT_EQ(list->m_changes, (std::vector<std::string>{"0:1=42"}));

    list->m_nKeyColumn = 2;
    EXPECT_FALSE(list->EditCellByKey(0)) << "F2 on a drop-down cell opens nothing";
    list->m_nKeyColumn = 3;
    EXPECT_FALSE(list->EditCellByKey(0)) << "nor on an address cell";
    // Rows are 0 to 2, so row 3 has no cell to edit.
    EXPECT_FALSE(list->EditCellByKey(3)) << "a row past the end";

    int column = 2;
    // The test works out the edit kind itself and stores it before EditSubItem; the call also
    // loads the two choices into m_arrChoices.
    list->m_nEditKind = list->GetCellEditKind(1, column);
    auto* combo = dynamic_cast<CInPlaceCombo*>(list->EditSubItem(1, 2));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 2u);
    combo->SetStringSelection("On");
    PressKey(*combo, WXK_RETURN);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(1, 2)), "On");

    list->m_choices = {"Only"};
    list->m_nEditKind = list->GetCellEditKind(1, column);
    // With one choice left there is nothing to choose from, so no drop-down opens.
    EXPECT_EQ(list->EditSubItem(1, 2), nullptr) << "one choice opens no drop-down";

    column = 3;
    list->m_nEditKind = list->GetCellEditKind(2, column);
    auto* address = dynamic_cast<CInPlaceIPAddress*>(list->EditSubItem(2, 3));
    ASSERT_NE(address, nullptr);
    address->SetValue("192.168.0.10");
    PressKey(*address, WXK_RETURN);
    PumpUiEvents();
    EXPECT_EQ(FromWx(list->GetItemText(2, 3)), "192.168.0.10");
}

TEST_F(ListTest, DoubleClickFocusesARowFirstAndEditsOnTheSecond)
{
    auto* list = MakeTextList<CellList>(m_frame, 3);
    m_frame->Show();
    PumpUiEvents();
    list->SetItemSelected(0, true, false);
    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(2, 1, cell));
    // The cell rectangle is in list coordinates but OnCellDoubleClick takes a point in the rows
    // window, so it is converted via screen coordinates, 5 by 3 pixels inside the cell.
    const wxPoint rowsPoint =
        list->RowsWindow()->ScreenToClient(list->ClientToScreen(cell.GetPosition() + wxPoint(5, 3)));
    // Row 0 is selected, so the first double-click on row 2 only focuses that row; the second one
    // on the focused row opens the editor.
    list->OnCellDoubleClick(rowsPoint);
    EXPECT_EQ(list->GetFocusedRow(), 2);
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr);
    list->OnCellDoubleClick(rowsPoint);
    EXPECT_NE(list->FindWindow(kInPlaceEditorId), nullptr);
    // Cancelling leaves row 2 column 1 at "21" and removes the editor once events are pumped.
    list->CancelInPlaceEdit();
    PumpUiEvents();
    EXPECT_EQ(list->FindWindow(kInPlaceEditorId), nullptr) << "a cancel request closes the editor";
    EXPECT_EQ(FromWx(list->GetItemText(2, 1)), "21");
}

}  // namespace
}  // namespace plat::ui
