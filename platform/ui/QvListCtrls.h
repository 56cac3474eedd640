#pragma once
// The base of the program's list controls: owner-data (virtual) lists whose
// rows are 32-bit item data values rendered on demand, optional row numbers
// and a per-row command icon, selection colouring, an input lock while the
// project is edited online, and sorting by a column with the natural
// comparison. Editing one cell at a time comes with CEditListCtrl and
// CQvListCtrl (QvInPlaceEdit.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/listctrl.h>

namespace plat::ui {

/// Purposes of CListCtrlHelper::GetCellText.
inline constexpr int kCellTextDisplay = 1;
inline constexpr int kCellTextSort = 2;
/// Control id of the one in-place editor a list may have open.
inline constexpr int kInPlaceEditorId = 9000;

class CListCtrlHelper : public wxListCtrl {
public:
    /// The frame's one-icon image list and the service that puts a command's
    /// icon into its image 0 (false: the command has none).
    struct CommandIconService {
        wxImageList* imageList = nullptr;
        std::function<bool(uint32_t command)> loadIcon;
    };
    static void SetCommandIconService(CommandIconService service);
    /// Answers whether the project is being edited online (the input lock
    /// applies only then). Without one it never applies.
    static void SetOnlineEditQuery(std::function<bool()> query);

    CListCtrlHelper() = default;
    ~CListCtrlHelper() override;
    /// wxLC_VIRTUAL in the style makes an owner-data list (report view is always added).
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxLC_REPORT | wxLC_VIRTUAL);

    [[nodiscard]] bool IsOwnerData() const { return HasFlag(wxLC_VIRTUAL); }

    /// Sets the item count of an owner-data list to the size of the item data array.
    virtual void UpdateItemCount();
    /// The text of one cell (purpose 1 display, 2 sorting with row -1).
    [[nodiscard]] virtual std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const;
    /// The command whose icon the row shows; -1 none.
    [[nodiscard]] virtual int32_t GetCellImage(uint32_t itemData, long row) const;

    /// Grid lines and full-row select; an owner-data list with an image
    /// column mode other than -1 also gets the frame's icon list and an empty
    /// zero-width column 0 (mode 0 with row numbers becomes 1).
    void InitListStyle(bool rowNumbers, int32_t imageColumnMode);
    void AutoSizeColumns();
    /// Next selected row after start (below 0: from the first); -1 when none.
    [[nodiscard]] long GetNextSelectedItem(long start) const;
    /// The row with the focus, or -1.
    [[nodiscard]] long GetFocusedRow() const { return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }
    /// Writes the 1-based row numbers into column 0 of a list that is not owner-data.
    void RenumberRows();
    [[nodiscard]] long FindItemByData(uint32_t data) const;
    void SetItemSelected(long row, bool select, bool ensureVisible);
    void SelectAll(bool select);
    void DeleteAllRows();
    /// Ends an open in-place editor as Escape does.
    void CancelInPlaceEdit();
    /// An in-place editor of this list ended: text is null when it was
    /// cancelled. True rejects the text and keeps the editor open.
    virtual bool OnEndInPlaceEdit(long row, int column, const std::string* text);
    /// The window that gets the mouse and keys of the rows.
    [[nodiscard]] wxWindow* RowsWindow() const;

    /// The column that shows row numbers, or -1.
    [[nodiscard]] int RowNumberColumn() const;
    [[nodiscard]] int32_t GetImageColumnMode() const { return m_nImageColumnMode; }

    std::vector<uint32_t> m_arrItemData;
    bool m_bSelectionColouring = false;
    bool m_bInputLock = false;
    bool m_bCustomDrawToParent = false;
    bool m_bRowNumbers = false;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    int OnGetItemImage(long item) const override { return OnGetItemColumnImage(item, 0); }
    wxItemAttr* OnGetItemAttr(long item) const override;
    /// Runs at the end of Create: derived lists bind their row events here.
    virtual void OnListCreated() {}
    /// The item data of a row of either kind of list.
    [[nodiscard]] bool RowItemData(long row, uint32_t& data) const;

    int32_t m_nImageColumnMode = -1;

private:
    void BindListHandlers();
    void OnLockedInput(wxEvent& event);
    void OnColumnBeginDrag(wxListEvent& event);

    mutable wxItemAttr m_selectedAttr;
    std::unique_ptr<wxEvtHandler> m_pInputFilter;
    wxWindow* m_pRowsWithFilter = nullptr;
};

class CSortListCtrl : public CListCtrlHelper {
public:
    CSortListCtrl();

    /// Sorts by the item texts of the sort column (owner-data lists keep their selection).
    void UpdateItemCount() override { SortItemData(false); }
    /// Reorders the item data array by the sort column's texts.
    virtual void SortItemData(bool keepSelection);
    [[nodiscard]] virtual bool CanSortColumn(int column) const;
    /// Sorts by a column (ignored for the row-number and empty columns and
    /// for lists with fewer than 2 rows) and marks it in the header.
    virtual void Sort(int column, bool ascending, bool add);

    [[nodiscard]] int GetSortColumn() const { return m_iSortedColumn; }
    [[nodiscard]] bool IsAscending() const { return m_bAscending; }

protected:
    int m_iSortedColumn = -1;
    bool m_bAscending = true;

private:
    void OnColumnClick(wxListEvent& event);
};

}  // namespace plat::ui
