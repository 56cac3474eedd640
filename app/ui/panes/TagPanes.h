#pragma once
// The two tag panes of the main frame: the tag list pane (" All Tags"), a
// read-only sortable list of copies of the project's tags with a tag-kind
// filter, whose copies' use counts follow the usage index; and the tag
// cross reference pane, which lists the uses of one tag from the index and
// jumps to a ladder use on a double click.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/panes/QvDockablePane.h"
#include "platform/ui/QvListCtrls.h"
#include "tags/usage/TagUsageIndex.h"

class CTagFilterComboBox;
class CTagList;
class CTagListArray;
class wxButton;

/// Cell texts of a tag: 0 row number, 1 name, 2 data type, 3 address or
/// expression, 4 characters of a string tag, 5 initial value, 6 retentive,
/// 7 IO type, 8 base tag of an expression tag.
[[nodiscard]] std::string GetTagCellText(const CTagList& tag, int column, long row);

/// What the tag panes ask of the frame; registered at start-up.
struct CTagPaneServices {
    /// The active view as the usage index sees it (nothing: no view).
    std::function<CTagUsageViewInfo()> activeView;
    /// Runs the Tag Database command.
    std::function<void()> runTagDatabase;
};
void SetTagPaneServices(CTagPaneServices services);
[[nodiscard]] const CTagPaneServices& TagPaneServices();

// ---- the entry list ----------------------------------------------------------------------

/// An owner-data list of usage entries: column 2 the item, column 3 the
/// location, the row's icon that of the entry's command.
class CTagCrossListCtrl : public plat::ui::CSortListCtrl {
public:
    /// Shows the entries (not owned).
    void SetEntries(std::vector<CTagUsageEntry*> entries);
    [[nodiscard]] CTagUsageEntry* EntryAt(long row) const;
    [[nodiscard]] std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;
    [[nodiscard]] int32_t GetCellImage(uint32_t itemData, long row) const override;
    /// Every column but the image column as wide as its widest cell or heading.
    void AutoSizeColumns();

    std::vector<CTagUsageEntry*> m_arrEntries;
};

/// Autocomplete of a tag combo: the first item beginning with the typed
/// text is selected with its completed remainder; Backspace and Delete
/// switch it off until the next other key.
void BindTagComboAutoComplete(wxComboBox& combo, bool& enabled);

// ---- the cross reference pane ------------------------------------------------------------

class CTagCrossRefPaneDlg : public wxPanel, public ITagCrossRefPane {
public:
    static constexpr int kIdList = 1653;
    static constexpr int kIdFilterCombo = 1030;
    static constexpr int kIdFilterEdit = 1000;
    static constexpr int kIdTagCombo = 1647;
    static constexpr int kIdRefresh = 1004;

    explicit CTagCrossRefPaneDlg(wxWindow* parent);
    ~CTagCrossRefPaneDlg() override;

    // ITagCrossRefPane
    [[nodiscard]] bool HasPaneWindow() const override;
    void RefreshFromIndex() override;

    /// The tag list pane refreshed: keeps its tags (when given) and lets
    /// the index follow the view.
    void OnActiveViewChanged(const CTagUsageViewInfo* view, std::vector<CTagList*>* tags);
    void FillTagCombo();
    /// Shows the uses of the combo's tag.
    void OnSelectTag();
    void OnFilterChanged();
    void OnListDoubleClick(long row);

    CTagCrossListCtrl* m_pList = nullptr;
    CTagFilterComboBox* m_pcmbFilter = nullptr;
    wxTextCtrl* m_pFilterEdit = nullptr;
    wxComboBox* m_pcmbTag = nullptr;
    wxButton* m_pRefresh = nullptr;
    std::string m_strTagName;
    uint32_t m_nTagId = 0;
    std::vector<CTagList*>* m_pTags = nullptr;  ///< the tag list pane's copies (not owned)
    std::vector<CTagList*> m_arrFilteredTags;
    bool m_bAutoComplete = true;
};

// ---- the tag list pane -------------------------------------------------------------------

class CTagListPaneCtrl : public plat::ui::CSortListCtrl {
public:
    static constexpr int kIdList = 1653;
    [[nodiscard]] std::string GetCellText(uint32_t itemData, long row, int column, int purpose) const override;
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;
    [[nodiscard]] CTagList* TagAt(long row) const;

    std::vector<CTagList*>* m_pTags = nullptr;  ///< the shown tags (not owned)

private:
    mutable wxItemAttr m_typeAttr;
};

class CTagCrossRefPaneWnd;

class CTagListPaneWnd : public CQvDockablePane {
public:
    static constexpr int kIdFilterCombo = 1029;

    CTagListPaneWnd();
    ~CTagListPaneWnd() override;

    wxWindow* CreateChildWindow() override;

    /// After a tag list changed: for the project tag list (or none) the
    /// copies are marked stale and the pane refreshes.
    void RefreshTagList(const CTagListArray* changed);
    /// Rebuilds stale copies, filters, shows them and tells the cross
    /// reference pane about the view.
    void RefreshTagPane(const CTagUsageViewInfo* view);
    void ShowTags();
    /// Widens the row number column to the widest number shown.
    void FitRowNumberColumn();
    void OnRowDoubleClick(long row);
    /// The tag name a double click left for the Tag Database dialog, taken once.
    [[nodiscard]] static std::string TakePendingTagName();

    CTagListPaneCtrl m_listTags;
    /// 1 once the vector holds copies of its own; 0: records of the project.
    uint8_t m_bOwnsTags = 0;
    std::vector<CTagList*> m_arrTags;
    std::vector<CTagList*> m_arrShownTags;
    CTagFilterComboBox* m_pcmbFilter = nullptr;  ///< a child window
    wxStaticText m_stFilter;
    bool m_bCopiesStale = false;
    /// The cross reference pane told on every refresh (not owned).
    CTagCrossRefPaneWnd* m_pCrossRef = nullptr;

private:
    void LayoutChild() override;
    void DeleteCopies();
};

class CTagCrossRefPaneWnd : public CQvDockablePane {
public:
    wxWindow* CreateChildWindow() override;
    /// The pane dialog, once the pane's window exists.
    [[nodiscard]] CTagCrossRefPaneDlg* Dialog() const { return m_pDialog; }

    uint8_t m_bShowAll = 0;
    uint8_t m_bRefreshPending = 0;

private:
    CTagCrossRefPaneDlg* m_pDialog = nullptr;  // the hosted child
};

class CTagListPaneWndMgr {
public:
    virtual ~CTagListPaneWndMgr();
    /// " All Tags" (firstId, left with a right border, 200 x 400) and
    /// " Tag Cross Reference" (firstId + 3, bottom with a top border, 200 x 200).
    bool CreatePanes(wxWindow* frame, uint32_t firstId);
    /// The tag list joins the navigator's tabs, the cross reference the
    /// screen-object pane's tabs; both are shown.
    void DockPanes(CQvDockablePane& navigator, CQvDockablePane& scrObjsPane, bool reset);

    CTagListPaneWnd m_wndTagList;
    CTagCrossRefPaneWnd m_wndCrossRef;
};
