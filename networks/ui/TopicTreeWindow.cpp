/*
 * Shows a tree model's items in a multi-select wxTreeCtrl and turns the user's presses, drags,
 * rubber bands, keys, context menus and label edits into calls on that model. After each change it
 * rebuilds its own items with Sync. m_ids maps each model item to its tree id and is valid only
 * until the next Sync. m_bSyncing keeps the events the control raises during a rebuild or
 * re-selection away from the model. A left press either records m_pressed, which becomes a drag
 * once the pointer moves past the threshold, or starts a band; the release then drops the drag or
 * ends the band.
 */
#include "networks/ui/TopicTreeWindow.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "app/TarvoApp.h"
#include "networks/ui/MqttSetupSheet.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"

namespace {

// Pixels between the pointer and the drag image's top-left corner, on both axes.
constexpr int kTopicTreeDragOffset = 15;
// Pixels from any client edge within which a drag or band scrolls one unit per mouse move.
constexpr int kTopicTreeScrollMargin = 10;
// The pointer's travel after a press, as |dx|+|dy|, that turns the press into a drag: a move of
// (2,2) sums to 4 and starts one, (3,0) does not.
constexpr int kTopicTreeDragThreshold = 4;

// Carries the model item for a tree id so ItemOf can map back; the tree owns this object and the
// model owns the item it points to.
class TopicTreeItemData : public wxTreeItemData {
public:
    explicit TopicTreeItemData(TopicTreeItem* item) : m_item(item) {}
    TopicTreeItem* m_item;
};

// True only for hits on an item's icon, its label or the space right of it; hits on the indent or
// the expander button fall outside.
bool TopicTreeOnItem(int flags)
{
    return (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMRIGHT)) != 0;
}

// The text in a frame on white, as the pointer carries it.
wxBitmap TopicTreeDragBitmap(const wxString& text, const wxFont& font)
{
    // A separate DC measures the text first, because the bitmap's size must be known before the
    // bitmap exists.
    wxMemoryDC measure;
    measure.SetFont(font);
    wxCoord width = 0, height = 0;
    measure.GetMultiLineTextExtent(text, &width, &height);
    // The 5 extra pixels leave room for the one-pixel frame around text drawn at (2,2); max(1, …)
    // keeps the bitmap at least 1×1 for empty text.
    wxBitmap bitmap(std::max(1, width + 5), std::max(1, height + 5));
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, 2, 2);
    // Deselecting frees the bitmap from the DC before it is returned and shown by a
    // wxStaticBitmap.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CTopicTreeWindow::CTopicTreeWindow(wxWindow* parent, int id, CMqttTopicsTreeCtrl& model)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_MULTIPLE | wxBORDER_SUNKEN),
      m_model(model)
{
    Bind(wxEVT_LEFT_DOWN, &CTopicTreeWindow::OnLButtonDown, this);
    Bind(wxEVT_MOTION, &CTopicTreeWindow::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CTopicTreeWindow::OnLButtonUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CTopicTreeWindow::OnRightClick, this);
    Bind(wxEVT_LEFT_DCLICK, &CTopicTreeWindow::OnDoubleClick, this);
    Bind(wxEVT_KEY_DOWN, &CTopicTreeWindow::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CTopicTreeWindow::OnKeyUp, this);
    Bind(wxEVT_KILL_FOCUS, &CTopicTreeWindow::OnKillFocus, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &CTopicTreeWindow::OnSelChanged, this);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CTopicTreeWindow::OnBeginLabelEdit, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &CTopicTreeWindow::OnEndLabelEdit, this);
    // Generic trees start their own drags; ours start on the press (OnMouseMove).
    Bind(wxEVT_TREE_BEGIN_DRAG, [](wxTreeEvent& event) { event.Veto(); });
    // A user's expand or collapse is written back to the model item so the next AddItems restores
    // it; while syncing, the events come from Expand and DeleteAllItems and are ignored.
    Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& event) {
        if (TopicTreeItem* item = ItemOf(event.GetItem()); item != nullptr && !m_bSyncing)
            item->expanded = true;
    });
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& event) {
        if (TopicTreeItem* item = ItemOf(event.GetItem()); item != nullptr && !m_bSyncing)
            item->expanded = false;
    });
    // When another window takes the capture, both the band and the drag end without a drop, so
    // neither stays active.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_bBand = false;
        EndDragImage();
    });
}

// A drag still in progress loses its popup and releases the mouse capture.
CTopicTreeWindow::~CTopicTreeWindow() { EndDragImage(); }

bool CTopicTreeWindow::InputLocked() const { return MqttSetupReadOnly(); }

// Null for an invalid id or for an item carrying data of another type.
TopicTreeItem* CTopicTreeWindow::ItemOf(const wxTreeItemId& id) const
{
    if (!id.IsOk())
        return nullptr;
    const auto* data = dynamic_cast<TopicTreeItemData*>(GetItemData(id));
    return data != nullptr ? data->m_item : nullptr;
}

// Returns an invalid id for items that the last Sync did not add.
wxTreeItemId CTopicTreeWindow::IdOf(const TopicTreeItem* item) const
{
    const auto found = m_ids.find(item);
    return found != m_ids.end() ? found->second : wxTreeItemId();
}

// flags, when given, receives the hit-test flags so callers can tell a label from a button or
// indent.
TopicTreeItem* CTopicTreeWindow::ItemAt(const wxPoint& point, int* flags) const
{
    int hit = 0;
    const wxTreeItemId id = HitTest(point, hit);
    if (flags != nullptr)
        *flags = hit;
    return ItemOf(id);
}

// Depth first, so every child exists before Expand is called on its parent; an invalid parent
// makes the item the root.
void CTopicTreeWindow::AddItems(const wxTreeItemId& parent, const TopicTreeItem* item)
{
    const wxTreeItemId id = parent.IsOk() ? AppendItem(parent, plat::ui::ToWx(item->text), -1, -1,
                                                       new TopicTreeItemData(const_cast<TopicTreeItem*>(item)))
                                          : AddRoot(plat::ui::ToWx(item->text), -1, -1,
                                                    new TopicTreeItemData(const_cast<TopicTreeItem*>(item)));
    m_ids[item] = id;
    if (item->bold)
        SetItemBold(id, true);
    // A tag metric's name is the thing the user looks for among its details.
    if (item->node != nullptr && item->node->topicId == 0)
        SetItemTextColour(id, wxColour(0, 0, 255));
    for (const auto& child : item->children)
        AddItems(id, child.get());
    if (item->expanded && !item->children.empty())
        Expand(id);
}

// The whole rebuild runs with m_bSyncing set, so expansion and selection events from
// DeleteAllItems and Expand never reach the model; the drop highlight is reset because its id dies
// with the old items.
void CTopicTreeWindow::Sync()
{
    m_bSyncing = true;
    Freeze();
    DeleteAllItems();
    m_ids.clear();
    m_dropHighlight = wxTreeItemId();
    if (m_model.GroupRoot() != nullptr)
        AddItems(wxTreeItemId(), m_model.GroupRoot());
    Thaw();
    m_bSyncing = false;
    // Selection is reapplied after Thaw and outside the syncing block, since SetSelectionHighlight
    // sets and clears the flag itself.
    SetSelectionHighlight(true, false);
    if (const wxTreeItemId caret = IdOf(m_model.GetCaret()); caret.IsOk())
        EnsureVisible(caret);
}

// Replaces the tree's selection with the model's, or with none when on is false; emptySelection
// together with on false also clears the model's selection, after the guard is lifted.
void CTopicTreeWindow::SetSelectionHighlight(bool on, bool emptySelection)
{
    m_bSyncing = true;
    UnselectAll();
    if (on)
        for (const TopicTreeItem* item : m_model.GetSelection())
            if (const wxTreeItemId id = IdOf(item); id.IsOk())
                SelectItem(id, true);
    if (const wxTreeItemId caret = IdOf(m_model.GetCaret()); caret.IsOk())
        SetFocusedItem(caret);
    m_bSyncing = false;
    if (!on && emptySelection)
        m_model.SetSelection({});
}

void CTopicTreeWindow::OnSelChanged(wxTreeEvent& event)
{
    // Only the keyboard reaches here: clicks are handled on the press.
    if (m_bSyncing)
        return;
    TopicTreeItem* item = ItemOf(event.GetItem());
    if (item == nullptr)
        return;
    // The first flag false marks a non-click change; modifiers come from the live key state, and
    // the anchor stays null unless Shift was pressed while this window had focus.
    m_model.OnSelChanged(item, {false, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT)}, m_shiftAnchor);
    SetSelectionHighlight(true, false);
    event.Skip();
}

void CTopicTreeWindow::OnLButtonDown(wxMouseEvent& event)
{
    if (InputLocked())
        return;
    // While a label editor is open, the press is left to the control.
    if (GetEditControl() != nullptr) {
        event.Skip();
        return;
    }
    int flags = 0;
    TopicTreeItem* item = ItemAt(event.GetPosition(), &flags);
    // Presses on the expander button keep the default expand and collapse without touching the
    // selection.
    if ((flags & wxTREE_HITTEST_ONITEMBUTTON) != 0) {
        event.Skip();
        return;
    }
    SetFocus();
    if (item != nullptr && TopicTreeOnItem(flags)) {
        // Shift-click extends from the anchor held since Shift went down, otherwise from the
        // caret.
        m_model.OnSelChanged(item, {true, event.ControlDown(), event.ShiftDown()},
                             m_shiftAnchor != nullptr ? m_shiftAnchor : m_model.GetCaret());
        SetSelectionHighlight(true, false);
        // No capture here: OnMouseMove only needs the item and its point to measure the drag
        // threshold.
        m_pressed = item;
        m_pressPoint = event.GetPosition();
        return;
    }
    // A press off any label starts a band; m_bandItem is the item whose indent was hit, or null on
    // empty space.
    m_bBand = true;
    m_bandStart = event.GetPosition();
    m_bandItem = item;
    // Capture keeps motion and release coming when the pointer leaves the window; it is only taken
    // while the window is on screen.
    if (IsShownOnScreen() && !HasCapture())
        CaptureMouse();
}

// One scroll unit per call toward the edge the pointer is near: a pointer 5 pixels below the top
// with the view starting at row 3 scrolls to row 2; start positions never go below 0.
void CTopicTreeWindow::AutoScroll(const wxPoint& screenPoint)
{
    const wxRect area(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    const int startX = x, startY = y;
    if (screenPoint.y <= area.GetTop() + kTopicTreeScrollMargin)
        --y;
    else if (screenPoint.y >= area.GetBottom() - kTopicTreeScrollMargin)
        ++y;
    if (screenPoint.x <= area.GetLeft() + kTopicTreeScrollMargin)
        --x;
    else if (screenPoint.x >= area.GetRight() - kTopicTreeScrollMargin)
        ++x;
    x = std::max(0, x);
    y = std::max(0, y);
    if (x != startX || y != startY)
        Scroll(x, y);
}

// Selects the run of visible items between the band's first item and the item under point, in
// either direction. A point outside the client area is retried clamped to 0, then falls back to
// the last visible item below or the first above. When the first item is null or hidden, the band
// and the model's selection become empty. The caret goes to the band's top item.
void CTopicTreeWindow::UpdateBand(const wxPoint& point)
{
    const std::vector<TopicTreeItem*> visible = m_model.VisibleItems();
    TopicTreeItem* under = ItemAt(point);
    if (under == nullptr)
        under = ItemAt(wxPoint(std::max(0, point.x), std::max(0, point.y)));
    if (under == nullptr && !visible.empty())
        under = point.y > 0 ? visible.back() : visible.front();
    std::vector<TopicTreeItem*> band;
    auto from = std::find(visible.begin(), visible.end(), m_bandItem);
    auto to = std::find(visible.begin(), visible.end(), under);
    if (from != visible.end() && to != visible.end()) {
        if (from > to)
            std::swap(from, to);
        band.assign(from, to + 1);
    }
    if (!band.empty())
        m_model.SetCaret(band.front());
    m_model.SetSelection(std::move(band));
    SetSelectionHighlight(true, false);
}

// At most one item is drop-highlighted; a repeated target returns early, and a null item clears
// the highlight.
void CTopicTreeWindow::SetDropTarget(const TopicTreeItem* item)
{
    const wxTreeItemId id = IdOf(item);
    if (id == m_dropHighlight)
        return;
    if (m_dropHighlight.IsOk())
        SetItemDropHighlight(m_dropHighlight, false);
    m_dropHighlight = id;
    if (id.IsOk())
        SetItemDropHighlight(id, true);
}

// The dragged item itself always accepts the drop; any other item accepts it only when the model
// reports no drop error.
bool CTopicTreeWindow::DropAllowedAt(const wxPoint& point) const
{
    const TopicTreeItem* target = ItemAt(point);
    return target != nullptr && (target == m_dragged || m_model.GetDropError(m_dragged, target).empty());
}

void CTopicTreeWindow::OnMouseMove(wxMouseEvent& event)
{
    if (InputLocked())
        return;
    // The cursor shows the hand over empty space as well, because a drop there does nothing.
    if (IsDragging()) {
        AutoScroll(ClientToScreen(event.GetPosition()));
        m_pDragImage->Move(ClientToScreen(event.GetPosition()) + wxPoint(kTopicTreeDragOffset, kTopicTreeDragOffset));
        const TopicTreeItem* target = ItemAt(event.GetPosition());
        SetCursor(wxCursor(target == nullptr || DropAllowedAt(event.GetPosition()) ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
        SetDropTarget(target);
        return;
    }
    if (m_bBand) {
        AutoScroll(ClientToScreen(event.GetPosition()));
        UpdateBand(event.GetPosition());
        return;
    }
    if (m_pressed != nullptr && event.LeftIsDown()) {
        const wxPoint moved = event.GetPosition() - m_pressPoint;
        if (std::abs(moved.x) + std::abs(moved.y) >= kTopicTreeDragThreshold) {
            // exchange clears the press so one press starts at most one drag.
            TopicTreeItem* pressed = std::exchange(m_pressed, nullptr);
            BeginDrag(pressed);
        }
        return;
    }
    // Restores the default cursor once no drag or band is active.
    SetCursor(wxNullCursor);
    event.Skip();
}

void CTopicTreeWindow::OnLButtonUp(wxMouseEvent& event)
{
    // Cleared before the lock check so that a press released short of the threshold never becomes
    // a drag.
    m_pressed = nullptr;
    if (InputLocked())
        return;
    if (IsDragging()) {
        Drop(event.GetPosition());
        return;
    }
    if (m_bBand) {
        m_bBand = false;
        if (HasCapture())
            ReleaseMouse();
        return;
    }
    event.Skip();
}

void CTopicTreeWindow::BeginDrag(TopicTreeItem* item, const std::string& text)
{
    // Any earlier popup goes first; an item that is not a NodeItem then returns with no popup, so
    // IsDragging stays false.
    EndDragImage();
    m_dragged = nullptr;
    if (item != nullptr) {
        if (item->kind != TopicTreeItem::NodeItem)
            return;
        m_dragged = item;
        const auto& selection = m_model.GetSelection();
        // An unselected dragged item becomes the whole selection, so the drag carries what was
        // pressed.
        if (std::find(selection.begin(), selection.end(), item) == selection.end()) {
            m_model.OnSelChanged(item, {}, nullptr);
            SetSelectionHighlight(true, false);
        }
        SetDropTarget(item);
        std::vector<std::string> names;
        for (const TopicTreeItem* each : m_model.GetSelection()) {
            if (each->node == nullptr)
                break;
            names.push_back(each->node->name);
        }
        m_dragText = BuildDragText(names);
    } else {
        m_dragText = text;
    }
    // The popup is a child of this window and follows the pointer in screen coordinates; capture
    // delivers the release to OnLButtonUp even outside the window.
    m_pDragImage = new wxPopupWindow(this);
    auto* image = new wxStaticBitmap(m_pDragImage, wxID_ANY, TopicTreeDragBitmap(plat::ui::ToWx(m_dragText), GetFont()));
    m_pDragImage->SetClientSize(image->GetBestSize());
    m_pDragImage->Move(wxGetMousePosition() + wxPoint(kTopicTreeDragOffset, kTopicTreeDragOffset));
    m_pDragImage->Show();
    if (IsShownOnScreen() && !HasCapture())
        CaptureMouse();
}

void CTopicTreeWindow::EndDragImage()
{
    // Returns early without a drag, so callers may call it whenever.
    if (m_pDragImage == nullptr)
        return;
    m_pDragImage->Destroy();
    m_pDragImage = nullptr;
    if (HasCapture())
        ReleaseMouse();
    SetCursor(wxNullCursor);
}

// Order matters: the popup and highlight go first, and m_dragged is consumed so a later release
// cannot drop twice.
bool CTopicTreeWindow::Drop(const wxPoint& point)
{
    EndDragImage();
    SetDropTarget(nullptr);
    TopicTreeItem* target = ItemAt(point);
    TopicTreeItem* dragged = std::exchange(m_dragged, nullptr);
    // Empty space drops nothing and just redraws the selection; returns false.
    if (target == nullptr) {
        SetSelectionHighlight(true, false);
        return false;
    }
    if (dragged == nullptr) {
        const std::string error = m_model.GetDropError(nullptr, target);
        if (!error.empty()) {
            theApp().AppMessageBox(error, plat::MB_OK | plat::MB_ICONERROR);
            SetSelectionHighlight(true, false);
            return false;
        }
        m_model.OnTagsDropped(target);
        Sync();
        return true;
    }
    // Sync runs before the message box so the tree already shows the moved items behind it.
    const std::string messages = m_model.MoveSelectedItems(target);
    Sync();
    if (!messages.empty())
        theApp().AppMessageBox(messages, plat::MB_OK | plat::MB_ICONERROR);
    return true;
}

void CTopicTreeWindow::OnRightClick(wxMouseEvent& event)
{
    if (InputLocked())
        return;
    int flags = 0;
    TopicTreeItem* item = ItemAt(event.GetPosition(), &flags);
    if (item == nullptr)
        return;
    const auto& selection = m_model.GetSelection();
    // A right press on a selected label keeps the multi-selection so the menu acts on all of it;
    // anywhere else the selection becomes that item alone.
    if (!TopicTreeOnItem(flags) || std::find(selection.begin(), selection.end(), item) == selection.end()) {
        m_model.OnSelChanged(item, {}, nullptr);
        SetSelectionHighlight(true, false);
    }
    wxMenu menu;
    for (const TopicTreeMenuEntry& entry : m_model.BuildContextMenu(item)) {
        // Entries with id 0 are separators.
        if (entry.id == 0)
            menu.AppendSeparator();
        else
            menu.Append(entry.id, plat::ui::ToWx(entry.text));
    }
    // wxID_NONE means the menu was dismissed without a choice.
    const int chosen = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    if (chosen != wxID_NONE)
        OnMenuCommand(chosen);
}

void CTopicTreeWindow::OnMenuCommand(int id)
{
    m_model.OnMenuCommand(id);
    Sync();
    // The edit starts only after Sync, because StartLabelEdit needs the item's id in the rebuilt
    // map.
    if (TopicTreeItem* edit = m_model.TakeLabelEditRequest())
        StartLabelEdit(edit);
}

void CTopicTreeWindow::OnDoubleClick(wxMouseEvent& event)
{
    if (InputLocked())
        return;
    int flags = 0;
    TopicTreeItem* item = ItemAt(event.GetPosition(), &flags);
    // Double-clicks on the button or indent are ignored, so expanding never opens an editor.
    if (item == nullptr || !TopicTreeOnItem(flags))
        return;
    if (m_model.GetCaret() != item) {
        m_model.OnSelChanged(item, {}, nullptr);
        SetSelectionHighlight(true, false);
    }
    StartLabelEdit(item);
}

void CTopicTreeWindow::OnKeyDown(wxKeyEvent& event)
{
    if (InputLocked())
        return;
    switch (event.GetKeyCode()) {
    case WXK_DELETE:
        m_model.RemoveSelected();
        Sync();
        return;
    case WXK_F2:
        StartLabelEdit(m_model.GetCaret());
        return;
    case WXK_SHIFT:
        // The null check keeps the anchor from moving while Shift auto-repeats.
        if (m_shiftAnchor == nullptr)
            m_shiftAnchor = m_model.GetCaret();
        break;
    default: break;
    }
    event.Skip();
}

void CTopicTreeWindow::OnKeyUp(wxKeyEvent& event)
{
    // Not gated by InputLocked, so the anchor always clears on release.
    if (event.GetKeyCode() == WXK_SHIFT)
        m_shiftAnchor = nullptr;
    event.Skip();
}

void CTopicTreeWindow::OnKillFocus(wxFocusEvent& event)
{
    // Repaints so the selection is drawn without focus.
    Refresh();
    event.Skip();
}

bool CTopicTreeWindow::StartLabelEdit(TopicTreeItem* item, const std::string* text)
{
    // The model decides whether item may be renamed and supplies the bare text and the length
    // limit; the item must also exist in the tree.
    const std::optional<TopicTreeLabelEdit> edit = m_model.OnBeginLabelEdit(item);
    const wxTreeItemId id = IdOf(item);
    if (!edit || !id.IsOk())
        return false;
    // Set before EditLabel, because OnBeginLabelEdit vetoes any edit of another item.
    m_editing = item;
    // The edit box shows the bare name, not a tag metric's details.
    SetItemText(id, plat::ui::ToWx(edit->text));
    wxTextCtrl* box = EditLabel(id);
    // If the control refuses to edit, the item's full label is put back.
    if (box == nullptr) {
        m_editing = nullptr;
        SetItemText(id, plat::ui::ToWx(item->text));
        return false;
    }
    box->SetMaxLength(static_cast<unsigned long>(edit->limit));
    // A refused name is shown again fully selected so the user can retype it.
    if (text != nullptr) {
        box->ChangeValue(plat::ui::ToWx(*text));
        box->SelectAll();
    }
    // Printable characters other than Delete are dropped unless Ctrl is held or IsValidNameChar
    // accepts them; codes above 127 are always dropped. Control codes below space pass, so
    // Backspace, Enter and Escape work.
    box->Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        const int code = event.GetUnicodeKey();
        const bool typed = code >= ' ' && code != WXK_DELETE;
        if (typed && !event.ControlDown() && (code > 127 || !IsValidNameChar(static_cast<char>(code))))
            return;
        event.Skip();
    });
    return true;
}

void CTopicTreeWindow::OnBeginLabelEdit(wxTreeEvent& event)
{
    // Only the editing this window starts, with its checks.
    if (InputLocked() || ItemOf(event.GetItem()) != m_editing || m_editing == nullptr)
        event.Veto();
}

void CTopicTreeWindow::OnEndLabelEdit(wxTreeEvent& event)
{
    TopicTreeItem* item = std::exchange(m_editing, nullptr);
    // Always vetoed so the control never writes the typed text into the item; labels come from the
    // model on the next Sync.
    event.Veto();
    if (item == nullptr)
        return;
    const std::string label = plat::ui::FromWx(event.GetLabel());
    // A cancelled edit passes no label to the model.
    const TopicTreeLabelResult result = m_model.OnEndLabelEdit(item, event.IsEditCancelled() ? nullptr : &label);
    // The edit box is still being torn down: the items are rebuilt after it.
    CallAfter([this, item, result] {
        Sync();
        if (result.reopen)
            StartLabelEdit(item, &result.reopenText);
    });
}
