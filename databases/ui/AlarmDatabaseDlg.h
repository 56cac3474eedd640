#pragma once
// "Alarm Database": the project's alarms in an 18-column list, edited
// through the modeless alarm details window, and the four settings of the
// alarm display (time stamp, its date and time formats, text on a new line).
// It works on private copies of the project tag list and alarm list; the
// command copies them back after OK.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "databases/AlarmDatabase.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvListCtrls.h"
#include "tags/TagDialogUtilities.h"

class CAlarmDetailsEntryDlg;
class wxImageList;

inline constexpr int kAlarmListColumnCount = 18;
using CAlarmRowTexts = std::array<std::string, kAlarmListColumnCount>;

/// The alarm list: owner data, rows from the dialog's row texts; the two
/// colour columns show a swatch of the alarm's colours.
class CAlarmListCtrl : public plat::ui::CListCtrlHelper {
public:
    std::vector<CAlarmRowTexts> m_rows;
    std::vector<std::array<uint32_t, 2>> m_colours;
    std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;

protected:
    int OnGetItemColumnImage(long item, long column) const override;

private:
    int ColourImage(uint32_t colour) const;
    mutable std::vector<uint32_t> m_swatchColours;
};

class CAlarmDatabaseDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 369;
    static constexpr int kIdList = 1675;
    static constexpr int kIdAddEdit = 1673;
    static constexpr int kIdDelete = 7;
    static constexpr int kIdInsert = 1934;
    static constexpr int kIdHelp = wxID_HELP;
    static constexpr int kIdTotal = 1690;
    static constexpr int kIdLanguage = 1689;
    static constexpr int kIdShowTimeStamp = 1163;
    static constexpr int kIdDateFormat = 1812;
    static constexpr int kIdTimeFormat = 1811;
    static constexpr int kIdTextOnNewLine = 2404;
    static constexpr int kMenuAddEdit = 1673;
    static constexpr int kMenuDelete = 7;
    static constexpr int kMenuInsert = 1934;

    explicit CAlarmDatabaseDlg(wxWindow* parent = nullptr);
    ~CAlarmDatabaseDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    /// Fills the row of the index, or appends one when the index is no row.
    /// Returns the row's index.
    long AddOrUpdateRow(CAlarmDatabaseList& entry, long index);
    /// Rewrites the rows from the index to the end of the list.
    void RefreshRowsFrom(long index);
    /// Shows the details window for the selected row, or for a new alarm,
    /// when it is open already or force is set.
    void OpenDetails(bool force, bool insert);
    /// Asks, then deletes the selected alarms.
    void DeleteSelected();
    /// A selected row begins a run of numbers that ends below 1999.
    [[nodiscard]] bool IsInsertPossible() const;
    /// Selects exactly the row of the stored number; false when there is none.
    bool SelectAlarmNumber(uint32_t number);
    /// The first selected row, -1 when none.
    [[nodiscard]] long SelectedRow() const;
    void EnsureRowVisible(long row);
    /// The context menu's items: (id, text, enabled).
    [[nodiscard]] std::vector<std::tuple<int, std::string, bool>> ContextMenuItems() const;
    void OnContextCommand(int id);

    [[nodiscard]] CTagDialogUtilities& Access() { return m_access; }
    [[nodiscard]] CAlarmDatabaseListArray& Alarms() { return m_alarms; }
    [[nodiscard]] CAlarmListCtrl& List() { return *m_pList; }
    [[nodiscard]] CAlarmDetailsEntryDlg* Details() const { return m_pDetails; }
    void ForgetDetails() { m_pDetails = nullptr; }
    void SetModified() { m_bModified = true; }
    [[nodiscard]] bool IsModified() const { return m_bModified; }

    uint8_t m_bShowTimeStamp = 0;
    uint8_t m_bTextOnNewLine = 0;
    int32_t m_nDateFormat = 0;
    int32_t m_nTimeFormat = 0;

private:
    void UpdateTotal();
    void UpdateButtons();
    void EnableTimeStampControls();
    void OnSelectionChanged();
    void ShowContextMenu();

    CTagDialogUtilities m_access;
    CAlarmDatabaseListArray m_alarms;
    CAlarmListCtrl* m_pList = nullptr;
    CAlarmDetailsEntryDlg* m_pDetails = nullptr;  ///< a child window, destroyed with this dialog
    bool m_bModified = false;
    bool m_bReady = false;
};

/// The program-wide widths of list columns 0 to 9, kept for the run.
[[nodiscard]] std::array<uint16_t, 10>& AlarmListColumnWidths();

/// Setup > Alarm Database...: the dialog on copies of the project's tags and
/// alarms; after OK with changes they are copied back and onChanged runs
/// (the project is modified). The dialog's result.
int RunAlarmDatabaseCommand(wxWindow* parent, const std::function<void()>& onChanged = {});
