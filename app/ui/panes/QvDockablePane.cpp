/*
 * Implements the docking pane base. Create records the id, default size and style, makes the
 * panel, and registers it with the main frame's wxAuiManager at the style's side when the parent
 * is that managed window; it then builds and sizes the hosted child. Showing, caption changes and
 * docking each go to the pane's host: the CQvTabbedPane when m_pTabHost is set, otherwise the
 * manager's pane info, otherwise the plain window. Process-wide queries for the editor kind and
 * the online mode live in function-local statics set by static setters. The destructor detaches
 * from both hosts before deleting the owned child.
 */
#include "app/ui/panes/QvDockablePane.h"

#include <utility>

#include <wx/aui/floatpane.h>
#include <wx/aui/tabmdi.h>
#include <wx/settings.h>

#include "app/ui/panes/QvChildFrames.h"
#include "app/ui/panes/QvTabbedPane.h"
#include "platform/ui/WxString.h"

namespace {

// Stays empty until it is registered; ActiveEditorKindOf then asks the MDI frame instead.
std::function<int()>& EditorKindQuery()
{
    static std::function<int()> query;
    return query;
}

// While this is empty, GetOnlineMode answers 0.
std::function<int()>& OnlineModeQuery()
{
    static std::function<int()> query;
    return query;
}

}  // namespace

// Climbs out of floating frames: a pane's top-level parent is its floating frame, whose parent is
// the main frame, and the main frame's top-level parent is itself, which is returned.
wxWindow* FindMainFrameOf(const wxWindow* window)
{
    wxWindow* w = const_cast<wxWindow*>(window);
    while (w) {
        wxWindow* top = wxGetTopLevelParent(w);
        // A floating pane lives in a floating frame owned by the main frame.
        if (top && wxDynamicCast(top, wxAuiFloatingFrame)) {
            // A floating frame with no parent ends the loop and gives null.
            w = top->GetParent();
            continue;
        }
        return top;
    }
    return nullptr;
}

wxAuiManager* FrameManagerOf(const wxWindow* window)
{
    wxWindow* frame = FindMainFrameOf(window);
    return frame ? wxAuiManager::GetManager(frame) : nullptr;
}

/// The editor kind of the active child of the MDI frame that holds `window`.
int ActiveEditorKindOf(const wxWindow* window)
{
    // A registered query takes precedence over the MDI lookup.
    if (const auto& query = EditorKindQuery())
        return query();
    auto* frame = dynamic_cast<wxAuiMDIParentFrame*>(FindMainFrameOf(window));
    if (!frame || !frame->GetClientWindow())
        return EDITOR_KIND_NONE;
    auto* child = dynamic_cast<CQvMDIChildWndEx*>(frame->GetActiveChild());
    // An active child of another class, or no active child, gives EDITOR_KIND_NONE.
    return child ? child->GetViewEditorKind() : EDITOR_KIND_NONE;
}

CQvDockablePane::CQvDockablePane() = default;

CQvDockablePane::~CQvDockablePane()
{
    // Detaches first, so neither the tabbed pane's notebook nor the manager still refers to this
    // pane.
    DetachFromHosts();
    if (m_pChild) {
        wxWindow* child = std::exchange(m_pChild, nullptr);
        delete child;
    }
}

void CQvDockablePane::DetachFromHosts()
{
    // handBack false: the pane is not reparented or added back to the manager, since it is going
    // away.
    if (m_pTabHost)
        m_pTabHost->DetachTab(*this, false);
    // A pane whose window was never created cannot be in a manager.
    if (!GetHandle())
        return;
    // Without this the manager would keep (and later lay out) a dead window.
    if (wxAuiManager* manager = FrameManagerOf(this)) {
        if (manager->GetPane(this).IsOk())
            manager->DetachPane(this);
    }
}

bool CQvDockablePane::Create(wxWindow* parent, const std::string& caption, uint32_t id, uint32_t style,
                             int32_t width, int32_t height)
{
    // Stored before the checks, so these fields hold the values even when Create fails.
    m_nId = id;
    m_nDefaultWidth = width;
    m_nDefaultHeight = height;
    m_nStyle = style;
    // A second Create on a pane that already has a window fails.
    if (!parent || GetHandle())
        return false;
    if (!wxPanel::Create(parent, static_cast<wxWindowID>(id), wxDefaultPosition, wxSize(width, height),
                         wxTAB_TRAVERSAL | wxCLIP_CHILDREN, PaneName()))
        return false;
    m_strCaption = caption;
    SetLabel(plat::ui::ToWx(caption));
    // m_bFillBackground must be set before Create to take effect.
    if (m_bFillBackground)
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_SIZE, &CQvDockablePane::OnSize, this);

    wxAuiManager* manager = FrameManagerOf(parent);
    // Docks the pane only when its parent is the managed frame itself; a pane created in another
    // parent is shown and hidden as a plain window.
    if (manager && manager->GetManagedWindow() == parent) {
        // The manager name is "QvPane" plus the id, so id 3 gives "QvPane3".
        wxAuiPaneInfo info;
        info.Name(PaneName())
            .Caption(plat::ui::ToWx(caption))
            .CloseButton(false)
            .DestroyOnClose(false)
            .BestSize(width, height)
            .FloatingSize(width, height)
            .MinSize(40, 40);
        switch (PaneSideFromStyle(style)) {
        case PaneSide::Left: info.Left(); break;
        case PaneSide::Top: info.Top(); break;
        case PaneSide::Right: info.Right(); break;
        case PaneSide::Bottom: info.Bottom(); break;
        }
        manager->AddPane(this, info);
    }

    // A pane whose child cannot be made stays, with an empty client area.
    m_pChild = CreateChildWindow();
    if (m_pChild)
        m_pChild->Show();
    // Sizes the child to the current client area; OnSize keeps it that way afterwards.
    LayoutChild();
    return true;
}

bool CQvDockablePane::IsShownForActiveView() const
{
    return PaneBelongsToKind(m_nEditorKinds, GetActiveEditorKind());
}

void CQvDockablePane::ShowPaneNow(bool show)
{
    ShowPane(show);
}

void CQvDockablePane::ShowPane(bool show)
{
    if (!GetHandle())
        return;
    // Example: a pane shown for ladder views gets ShowPane(true) while a screen view is active,
    // and is hidden instead.
    if (show && !IsShownForActiveView())
        show = false;
    // Returns early so no manager Update runs for an unchanged pane.
    if (show == IsPaneVisible())
        return;
    DoShowPane(show);
}

void CQvDockablePane::DoShowPane(bool show)
{
    // The tab host takes precedence, then the manager's pane info, then the window itself.
    if (m_pTabHost) {
        m_pTabHost->ShowTab(*this, show);
        return;
    }
    if (wxAuiManager* manager = GetManager()) {
        wxAuiPaneInfo& info = manager->GetPane(this);
        if (info.IsOk()) {
            info.Show(show);
            manager->Update();
            return;
        }
    }
    Show(show);
}

bool CQvDockablePane::IsPaneVisible() const
{
    if (m_pTabHost) {
        const int tab = m_pTabHost->FindTab(this);
        // The pane counts as visible only when its tab has a page and the whole group is shown.
        return m_pTabHost->IsTabVisible(tab) && m_pTabHost->IsGroupShown();
    }
    if (wxAuiManager* manager = GetManager()) {
        const wxAuiPaneInfo& info = manager->GetPane(const_cast<CQvDockablePane*>(this));
        if (info.IsOk())
            return info.IsShown();
    }
    return IsShown();
}

void CQvDockablePane::SetCaption(const std::string& caption)
{
    // An unchanged caption triggers no relayout.
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    SetLabel(plat::ui::ToWx(caption));
    if (m_pTabHost) {
        m_pTabHost->UpdatePageCaption(*this);
        return;
    }
    if (wxAuiManager* manager = GetManager()) {
        wxAuiPaneInfo& info = manager->GetPane(this);
        if (info.IsOk()) {
            info.Caption(plat::ui::ToWx(caption));
            manager->Update();
        }
    }
}

void CQvDockablePane::DockToFrame(PaneSide side)
{
    wxAuiManager* manager = GetManager();
    if (!manager)
        return;
    // A tabbed pane is what the manager holds in this pane's place, so the group's info is moved.
    wxWindow* window = m_pTabHost ? static_cast<wxWindow*>(m_pTabHost) : this;
    wxAuiPaneInfo& info = manager->GetPane(window);
    if (!info.IsOk())
        return;
    // Dock clears any floating state before the side is set.
    info.Dock();
    switch (side) {
    case PaneSide::Left: info.Left(); break;
    case PaneSide::Top: info.Top(); break;
    case PaneSide::Right: info.Right(); break;
    case PaneSide::Bottom: info.Bottom(); break;
    }
    // The pane's own default size, not whatever the caller had in hand.
    info.BestSize(m_nDefaultWidth, m_nDefaultHeight);
}

CQvTabbedPane* CQvDockablePane::AttachToTabWnd(CQvDockablePane& target, bool activate)
{
    // Attaching to itself changes nothing and returns the current host.
    if (&target == this)
        return m_pTabHost;
    // The target is already tabbed: this pane leaves its own group or its manager entry and joins
    // the target's group.
    if (CQvTabbedPane* host = target.m_pTabHost) {
        if (m_pTabHost == host)
            return host;
        if (m_pTabHost) {
            m_pTabHost->DetachTab(*this, false);
        } else if (wxAuiManager* own = GetManager()) {
            if (own->GetPane(this).IsOk())
                own->DetachPane(this);
        }
        host->AddTab(*this, activate);
        return host;
    }

    // The target is docked alone: a new tabbed pane takes its place.
    wxAuiManager* manager = target.GetManager();
    if (!manager)
        return nullptr;
    const wxAuiPaneInfo& targetInfo = manager->GetPane(&target);
    if (!targetInfo.IsOk())
        return nullptr;

    wxAuiPaneInfo info;
    // Copies direction, layer, row, position, sizes and shown state, so the group appears exactly
    // where the target was.
    info.Caption(targetInfo.caption)
        .CloseButton(false)
        .DestroyOnClose(false)
        .Direction(targetInfo.dock_direction)
        .Layer(targetInfo.dock_layer)
        .Row(targetInfo.dock_row)
        .Position(targetInfo.dock_pos)
        .BestSize(targetInfo.best_size)
        .FloatingSize(targetInfo.floating_size)
        .MinSize(40, 40)
        .Show(targetInfo.IsShown());
    if (targetInfo.IsFloating())
        info.Float().FloatingPosition(targetInfo.floating_pos);

    // The group is parented on the managed window and named after the target's id; target id 7
    // gives "QvTabs7".
    auto* tabbed = new CQvTabbedPane(manager->GetManagedWindow(), target.m_nId);
    info.Name(tabbed->PaneName());
    // The target leaves the manager before it becomes a tab, so the manager holds it only through
    // the group.
    manager->DetachPane(&target);
    if (m_pTabHost)
        m_pTabHost->DetachTab(*this, false);
    else if (manager->GetPane(this).IsOk())
        manager->DetachPane(this);
    manager->AddPane(tabbed, info);
    // The target goes first and is selected; this pane is selected only when activate is true.
    tabbed->AddTab(target, true);
    tabbed->AddTab(*this, activate);
    return tabbed;
}

wxAuiManager* CQvDockablePane::GetManager() const
{
    // Before Create there is no window, so there is no manager.
    if (!GetHandle())
        return nullptr;
    return FrameManagerOf(this);
}

wxString CQvDockablePane::PaneName() const
{
    return wxString::Format("QvPane%u", static_cast<unsigned>(m_nId));
}

int CQvDockablePane::GetActiveEditorKind() const
{
    return ActiveEditorKindOf(this);
}

void CQvDockablePane::SetActiveEditorKindQuery(std::function<int()> query)
{
    EditorKindQuery() = std::move(query);
}

int CQvDockablePane::GetOnlineMode()
{
    const auto& query = OnlineModeQuery();
    return query ? query() : 0;
}

void CQvDockablePane::SetOnlineModeQuery(std::function<int()> query)
{
    OnlineModeQuery() = std::move(query);
}

void CQvDockablePane::ReleaseChild()
{
    wxWindow* child = std::exchange(m_pChild, nullptr);
    if (!child)
        return;
    wxWindow* frame = FindMainFrameOf(this);
    // wx destroys a window's children with it, so moving the child to the frame keeps it alive
    // after the pane is gone.
    if (frame && frame != this) {
        child->Hide();
        child->Reparent(frame);
    }
}

void CQvDockablePane::LayoutChild()
{
    // Once ReleaseChild has moved the child elsewhere, it is no longer resized.
    if (m_pChild && m_pChild->GetParent() == this)
        m_pChild->SetSize(GetClientSize());
}

void CQvDockablePane::OnSize(wxSizeEvent& event)
{
    LayoutChild();
    // Skip lets the default size handling run as well.
    event.Skip();
}
