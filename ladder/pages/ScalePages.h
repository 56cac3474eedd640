#pragma once
// The Scale Non Linear page (an Input, the Output and a table of 2 to 10
// reference points) and the modeless "Scale Points" dialog in which one
// point is added or edited. While the dialog is open the page's data type,
// number base and Input stay fixed, so every point is entered in the type
// the table is checked against.

#include <memory>

#include "ladder/elements/ScaleElements.h"
#include "ladder/pages/ComparePages.h"
#include "ladder/pages/EntryTable.h"

class CLadScaleNonLinearPage;

class CLadScaleNonLinearPointsEntryDlg : public CLadEntryDlg {
public:
    static constexpr int kDialogId = 861;
    /// Per side from kIdSideFirst + 10 * side (0 input, 1 output): the group,
    /// "Tag Name", "Constant", the tag combo, the constant edit, its number base.
    static constexpr int kIdSideFirst = 3520;
    static constexpr int kOffGroup = 0, kOffTag = 1, kOffConstant = 2, kOffCombo = 3, kOffEdit = 4, kOffCaption = 5;
    [[nodiscard]] static int SideId(int side, int offset) { return kIdSideFirst + 10 * side + offset; }

    CLadScaleNonLinearPointsEntryDlg(CLadScaleNonLinearPage& page, CTagDialogUtilities* tags);

    bool OnInitDialog() override;
    void OnOK() override;
    /// The radios decide the sources; the controls follow them.
    void ApplySourceRule();

    CScalePoint m_point;

protected:
    void LoadEntry(int index) override;

private:
    CLadScaleNonLinearPage& m_page;
};

class CLadScaleNonLinearPage : public CLadValueOperandsPage {
public:
    static constexpr int kDialogId = 860;
    static constexpr int kIdPointList = 3500;
    static constexpr int kIdAdd = 3501;
    static constexpr int kIdEdit = 3502;
    static constexpr int kIdDelete = 3503;
    /// Points the page lets the user define.
    static constexpr size_t kMaxPoints = 10;

    explicit CLadScaleNonLinearPage(wxWindow* book);
    ~CLadScaleNonLinearPage() override;

    bool OnApply() override;

    [[nodiscard]] CLadDrawScaleNonLinear* Element() const;
    /// Opens the points dialog (or moves the open one) to the row, -1 new.
    void OpenEntry(int row, bool add);
    /// Asks, then removes the selected points.
    void OnDelete();
    /// Refills the rows from the element's points.
    void RefreshRows();
    [[nodiscard]] CLadEntryTable& Table() { return *m_pTable; }
    [[nodiscard]] CLadScaleNonLinearPointsEntryDlg* Entry() const { return m_pEntry; }

protected:
    void InitPage() override;
    void OnTagChanged(CTagControl& control, int index) override;

private:
    void OnEntryClosed();
    std::unique_ptr<CLadEntryTable> m_pTable;
    CLadScaleNonLinearPointsEntryDlg* m_pEntry = nullptr;  // a window of its own; frees itself
};

/// Points with a constant input first, ascending by value in the data type;
/// points with a tag input after them in their order.
void SortScalePoints(CLadDrawScaleNonLinear& element);
