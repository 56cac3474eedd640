#pragma once
// The Tag Database dialog: every tag of the working copy in one owner-data
// grid, with the memory-type filters, find and replace in names, add, edit,
// duplicate and delete, and the modeless details window that edits one tag.
// The working state and its rules live in CTagDatabaseView (no window).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/timer.h>

#include "platform/ui/DialogResizer.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvListCtrls.h"
#include "tags/DuplicateTagsChoice.h"
#include "tags/TagDatabaseView.h"

class CTagDetailsEntryDlg;
class CTagDatabaseDialog;

/// What the dialog asks of the rest of the editor; each part registers
/// itself, and a missing one is skipped.
struct CTagDatabaseServices {
    /// Lets every holder of tag references count its uses again (after the
    /// use counts were reset). Without it the counts stay as they are.
    std::function<void()> recountTagUses;
    /// Tags were deleted: empty the ladder clipboard, the undo histories and
    /// the copied message entries, which may refer to them.
    std::function<void()> tagsDeleted;
    /// The tag database changed while the project is edited online.
    std::function<void()> changedWhileOnline;
    /// The Duplicate Tags dialog on the choice; false when cancelled.
    std::function<bool(CDuplicateTagsChoice& choice)> duplicateDialog;
    /// The tag name the tag list pane asks the dialog to open on (taken once).
    std::function<std::string()> takePendingTagName;
};
void SetTagDatabaseServices(CTagDatabaseServices services);
[[nodiscard]] CTagDatabaseServices& TagDatabaseServices();

/// The grid: rows drawn on demand from the dialog's view.
class CTagDatabaseGridCtrl : public plat::ui::CListCtrlHelper {
public:
    explicit CTagDatabaseGridCtrl(const CTagDatabaseView& view) : m_view(view) {}

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    const CTagDatabaseView& m_view;
    mutable wxItemAttr m_attr;
};

/// Settings kept for the program run only (column widths, highlight flags,
/// the dialog's rectangle).
struct CTagDatabaseRunSettings {
    std::array<uint16_t, 5> columnWidths{};
    bool bHighlightUnused = false;
    bool bHighlightIntExp = false;
    wxRect rect;
};
[[nodiscard]] CTagDatabaseRunSettings& TagDatabaseRunSettings();

class CTagDatabaseDialog : public plat::ui::IdDialog, public CTagDatabaseGrid {
public:
    static constexpr int kDialogId = 215;
    static constexpr int kIdGrid = 1000;
    static constexpr int kIdFind = 1002, kIdReplaceWith = 1003, kIdFindNext = 1172, kIdReplace = 1011,
                         kIdReplaceAll = 1173, kIdSearchReplace = 2036;
    static constexpr int kIdAddTag = 1110, kIdAddBitTag = 1005, kIdEditTag = 1001, kIdDuplicate = 1013,
                         kIdDeleteSelected = 1171, kIdDeleteUnused = 1004, kIdShowAll = 1006, kIdHelp = 4086;
    static constexpr int kIdHighlightUnused = 1026, kIdHighlightIntExp = 1027;
    static constexpr int kIdTotal = 1021, kIdCountInternal = 1020, kIdCountPlc1 = 1019, kIdCountPlc2 = 1903,
                         kIdCountExpression = 1975;
    /// The filter check boxes by memory type code 0-7, then Floats and Strings.
    static constexpr std::array<int, 10> kFilterIds{1162, 1163, 4134, 1164, 4133, 4135, 1161, 4136, 4137, 4138};
    // Context menu commands.
    static constexpr int kMenuAddTag = 33681, kMenuEditTag = 32986, kMenuDeleteTags = 32987,
                         kMenuDuplicate = 33074, kMenuSortAddress = 33013, kMenuSortName = 33014,
                         kMenuSortDataType = 33015;
    static constexpr uint32_t kHelpContext = 16201;

    explicit CTagDatabaseDialog(wxWindow* parent = nullptr);
    ~CTagDatabaseDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The commands, as the buttons, menu and keys run them.
    void OnAddTag();
    void OnAddBitTag();
    void OnEditTag();
    void OnDuplicate();
    void OnDeleteSelected();
    void OnDeleteUnused();
    void OnFilterChange();
    void OnShowAll();
    void OnHighlight(int id);
    void OnSearchReplaceCheck();
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    void OnSortColumn(int column);
    /// Runs the pending tag name of the tag list pane (the 100 ms timer).
    void OnOpeningTimer();
    /// The button states after a selection change.
    void UpdateButtons();
    /// Opens the details window on the first selected row (force: also
    /// when none is open).
    void OpenTagDetails(bool force);
    void OnDetailsClosed() { m_pDetailsDlg = nullptr; }

    // CTagDatabaseGrid
    void SetItemCount(size_t count) override;
    void RefreshRow(long row) override;
    [[nodiscard]] std::vector<long> GetSelectedRows() const override;
    void SelectOnly(long row, bool ensureVisible) override;
    void EnsureVisible(long row) override;
    void UpdateTagCounts() override;

    [[nodiscard]] CTagDatabaseView& View() { return m_view; }
    [[nodiscard]] CTagDialogUtilities& Access() { return m_view.Access(); }
    [[nodiscard]] CTagDatabaseGridCtrl* GridCtrl() const { return m_pGrid; }
    [[nodiscard]] CTagDetailsEntryDlg* DetailsDialog() const { return m_pDetailsDlg; }
    [[nodiscard]] bool IsModified() const { return m_view.m_bModified; }

private:
    void BuildControls();
    void OnGridEvent(wxListEvent& event);
    /// After a delete command: the details window follows the selection.
    void AfterDeletion(bool removed);
    /// Find and Replace With, trimmed and upper case; false when Replace may not run.
    bool GetReplaceTexts(std::string& find, std::string& replace) const;
    void ShowContextMenu();
    void StoreRunSettings();
    /// Closes the details window now (it tells no owner that is going).
    void CloseDetails();

    CTagDatabaseView m_view;
    CTagDatabaseGridCtrl* m_pGrid = nullptr;
    CTagDetailsEntryDlg* m_pDetailsDlg = nullptr;  // a child window
    plat::ui::CDialogResizer m_resizer;
    std::unique_ptr<wxTimer> m_pOpeningTimer;
};

/// The Tag Database command: the dialog on a copy of the project tag list,
/// copied back on OK. Returns the dialog's result.
int RunTagDatabaseCommand(wxWindow* parent);
