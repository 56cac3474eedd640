#pragma once
// Panes docked together as tabs. A CQvTabbedPane is docked in the frame's
// wxAuiManager in the place of the pane it was formed on; its tabs are
// CQvDockablePanes shown in a wxAuiNotebook whose tabs CQvTabCtrl draws in
// the panes' colours. Tab indexes are the order in which the tabs were
// added and stay put while a pane is hidden (its page leaves the notebook).
// It remembers the active tab per editor kind and re-selects it when the
// active view changes.

#include <cstdint>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/aui/tabart.h>
#include <wx/panel.h>

#include "app/ui/panes/PaneLogic.h"

class CQvDockablePane;

/// The tab art of every tabbed pane: a pane's tab takes the automatic colour
/// of its m_nTabColour.
class CQvTabCtrl : public wxAuiGenericTabArt {
public:
    CQvTabCtrl();
    wxAuiTabArt* Clone() override;
    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& rect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;

    /// Automatic tab colour number `index` (taken modulo the count).
    [[nodiscard]] static wxColour AutoColour(int index);
    /// The background colour of a tab showing `window`: its automatic
    /// colour when it is a pane with a nonzero m_nTabColour; else invalid
    /// (the default colour).
    [[nodiscard]] static wxColour TabColourOf(const wxWindow* window);
};

class CQvTabbedPane : public wxPanel {
public:
    /// SelectTabsForActiveView flags.
    static constexpr int kResetTabs = 1;
    static constexpr int kSelectRemembered = 2;
    static constexpr int kRememberActive = 4;

    /// Creates the window (a child of the frame) with its notebook; it is
    /// not yet docked. `nameId` names it in the manager (the id of the pane
    /// it was formed on).
    CQvTabbedPane(wxWindow* frame, uint32_t nameId);
    /// Hands its panes back to the frame (they are not deleted).
    ~CQvTabbedPane() override;

    /// Adds the pane as the last tab (reparenting it); activates it on request.
    void AddTab(CQvDockablePane& pane, bool activate);
    /// Takes the pane out of the tabs and gives it back to the frame,
    /// hidden. The tabbed pane hides itself when no tab is left visible.
    void DetachTab(CQvDockablePane& pane) { DetachTab(pane, true); }

    [[nodiscard]] int GetTabsNum() const { return static_cast<int>(m_arrTabs.size()); }
    /// The pane of a tab, or null for an index outside the tabs.
    [[nodiscard]] CQvDockablePane* GetTabWnd(int tab) const;
    /// Index of the pane's tab, -1 when it is not a tab here.
    [[nodiscard]] int FindTab(const CQvDockablePane* pane) const;
    /// The active tab, -1 when none is shown.
    [[nodiscard]] int GetActiveTab() const;
    /// Activates a visible tab without remembering it; false otherwise.
    bool SetActiveTab(int tab);
    [[nodiscard]] bool IsTabVisible(int tab) const;
    /// The tabbed pane itself is shown in its manager (or as a window).
    [[nodiscard]] bool IsGroupShown() const;
    /// Shows or hides the pane's tab; the tabbed pane shows itself with its
    /// first visible tab and hides with its last.
    void ShowTab(CQvDockablePane& pane, bool show);

    void ResetRememberedTabs(int tab);
    void RememberTab(int tab);
    /// The remembered tab of an editor kind.
    [[nodiscard]] int RememberedTab(int editorKind) const { return m_remembered.RememberedTab(editorKind); }
    [[nodiscard]] const CRememberedTabs& Remembered() const { return m_remembered; }

    /// Over every tabbed pane that exists: kResetTabs resets the remembered
    /// tabs to the default tab; kSelectRemembered activates the tab
    /// remembered for the current editor kind unless its pane is not shown
    /// for the active view; kRememberActive remembers the active tab.
    static void SelectTabsForActiveView(int flags);
    /// The tabbed panes in existence, oldest first.
    [[nodiscard]] static const std::vector<CQvTabbedPane*>& AllTabbedPanes();

    [[nodiscard]] wxAuiNotebook* GetNotebook() const { return m_pNotebook; }
    [[nodiscard]] wxString PaneName() const;
    /// The editor kind of the active view of this pane's frame.
    [[nodiscard]] int GetActiveEditorKind() const;

private:
    struct Tab {
        CQvDockablePane* pPane;
        bool bVisible;
    };
    [[nodiscard]] std::vector<CTabInfo> TabInfos() const;
    [[nodiscard]] int PageOfTab(int tab) const;
    [[nodiscard]] int TabOfPage(int page) const;
    void SetOwnVisibility(bool show);
    void UpdatePageCaption(CQvDockablePane& pane);
    void OnPageChanging(wxAuiNotebookEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnSize(wxSizeEvent& event);
    /// handBack false: the pane is being destroyed and only leaves the notebook.
    void DetachTab(CQvDockablePane& pane, bool handBack);
    friend class CQvDockablePane;

    uint32_t m_nNameId = 0;
    wxAuiNotebook* m_pNotebook = nullptr;
    std::vector<Tab> m_arrTabs;
    CRememberedTabs m_remembered;
    /// Set while the program itself changes pages: only the user's choice is remembered.
    bool m_bChangingPages = false;
};
