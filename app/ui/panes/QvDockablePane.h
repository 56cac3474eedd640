#pragma once
// The docking pane base of every pane of the editor: a wxPanel hosted in the
// main frame's wxAuiManager (or as a tab of a CQvTabbedPane), holding one
// child window, belonging to some editor kinds only, never closed by the
// user (the program shows and hides it).
//
// The panes follow the active editor kind of the main frame. The main frame
// is a wxAuiMDIParentFrame whose active child is a CQvMDIChildWndEx; a
// frame of another kind (or none) answers through SetActiveEditorKindQuery.
//
// Panes may be members of the main frame object (not heap windows): the
// destructor takes the pane out of its tabbed pane and its manager first, so
// neither holds or deletes it afterwards.

#include <cstdint>
#include <functional>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/panel.h>

#include "app/ui/panes/PaneLogic.h"

class CQvTabbedPane;

class CQvDockablePane : public wxPanel {
public:
    /// Builds the object; the window comes with Create.
    CQvDockablePane();
    ~CQvDockablePane() override;
    CQvDockablePane(const CQvDockablePane&) = delete;
    CQvDockablePane& operator=(const CQvDockablePane&) = delete;

    /// Creates the hosted window with the pane as parent; null: no child.
    virtual wxWindow* CreateChildWindow() { return nullptr; }
    /// Creates the pane window as a child of `parent` (the main frame) and,
    /// when the parent is managed by a wxAuiManager, adds it there at the
    /// style's side with the caption, the default size and no close button.
    /// Then creates the hosted child (CreateChildWindow) and shows it.
    virtual bool Create(wxWindow* parent, const std::string& caption, uint32_t id, uint32_t style, int32_t width,
                        int32_t height);
    /// The pane belongs to the editor kind of the active view.
    [[nodiscard]] virtual bool IsShownForActiveView() const;
    /// Shows or hides the pane at once (through ShowPane).
    virtual void ShowPaneNow(bool show);
    /// Every show request: a show becomes a hide when the pane does not
    /// belong to the active view; nothing happens when the visibility
    /// already matches; otherwise the pane is shown or hidden where it is
    /// hosted (its manager or its tab).
    void ShowPane(bool show);
    /// Whether the pane is visible where it is hosted (its manager, or its
    /// tab in a tabbed pane).
    [[nodiscard]] bool IsPaneVisible() const;
    /// The user cannot close these panes.
    [[nodiscard]] bool CanBeClosed() const { return false; }

    /// Stores a changed caption and shows it (window text, pane caption, tab text).
    void SetCaption(const std::string& caption);

    /// Docks the pane at a side of its manager's frame with its default size.
    void DockToFrame(PaneSide side);
    /// Makes this pane a tab of the tabbed pane that holds `target`, forming
    /// one in target's place when target is docked alone. Returns the tabbed
    /// pane, or null when target is not hosted anywhere.
    CQvTabbedPane* AttachToTabWnd(CQvDockablePane& target, bool activate);
    /// The tabbed pane holding this pane, or null.
    [[nodiscard]] CQvTabbedPane* GetTabHost() const { return m_pTabHost; }
    /// The manager that docks this pane (directly or through its tabbed pane), or null.
    [[nodiscard]] wxAuiManager* GetManager() const;
    /// The name of the pane in its manager ("QvPane" + control id).
    [[nodiscard]] wxString PaneName() const;

    /// The editor kind of the active view of the frame this pane lives in.
    [[nodiscard]] int GetActiveEditorKind() const;
    /// Replaces the lookup of the active editor kind (null: the MDI frame's active child).
    static void SetActiveEditorKindQuery(std::function<int()> query);
    /// The online manager's online mode (0 offline, 1 monitor, 2 debug), as
    /// registered by the online subsystem; 0 until one is registered.
    [[nodiscard]] static int GetOnlineMode();
    static void SetOnlineModeQuery(std::function<int()> query);

    uint8_t m_bFillBackground = 1;
    uint8_t m_nEditorKinds = kAllEditorKinds;
    std::string m_strCaption;
    int32_t m_nDefaultWidth = 0;
    int32_t m_nDefaultHeight = 0;
    uint32_t m_nId = 0;
    /// The hosted child window; owned, deleted with the pane.
    wxWindow* m_pChild = nullptr;
    uint8_t m_nTabColour = 0;
    uint8_t m_bDefaultTab = 0;
    /// The style given at creation (side and borders).
    uint32_t m_nStyle = 0;

protected:
    /// For a hosted child that belongs to someone else: clears m_pChild and
    /// hands the window to the top-level frame, so the pane never deletes it.
    void ReleaseChild();
    /// Places the child over the whole client area.
    virtual void LayoutChild();

private:
    friend class CQvTabbedPane;
    void OnSize(wxSizeEvent& event);
    void DoShowPane(bool show);
    void DetachFromHosts();

    CQvTabbedPane* m_pTabHost = nullptr;
};

/// The top-level frame a pane, tab or floating window belongs to (the frame
/// that owns floating windows, not the floating window itself).
[[nodiscard]] wxWindow* FindMainFrameOf(const wxWindow* window);
/// The wxAuiManager of that frame while it manages it (null once it is
/// uninitialised), asked of the frame itself: a floating window or a
/// notebook on the way has a manager of its own.
[[nodiscard]] wxAuiManager* FrameManagerOf(const wxWindow* window);
