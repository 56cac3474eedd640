// The ladder view's commands, tools, paste, "Replace With", property
// editing and its context menu.

#include <algorithm>

#include <wx/menu.h>

#include "app/TarvoApp.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/RulerSplitter.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "platform/ui/WindowIds.h"
#include "platform/ui/WxString.h"
#include "tags/OnlineTagValues.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Sets kind to -1 first, so a false return leaves no stale kind. The Modbus master Ethernet
// command is answered directly with kind 67. Every other nonzero id goes to
// MapInstructionKindToCommand, which decides the answer and fills kind. Id 0 is refused before
// that call.
bool CommandsIsInstruction(uint32_t id, int32_t& kind)
{
    kind = -1;
    if (id == kModbusMasterEthernetCommand) {
        kind = 67;
        return true;
    }
    int32_t command = static_cast<int32_t>(id);
    return id != 0 && MapInstructionKindToCommand(command, kind);
}

CMenuItem CommandsItem(uint32_t id, const char* text) { return CMenuItem::Command(id, text); }

/// "Add Break Point" to "Remove Break Point" of the online manager's items.
constexpr uint32_t kLadderViewBreakpointFirst = 3024;
// Both bounds are inclusive, so five ids are taken as breakpoint items and sent to the online
// manager.
constexpr uint32_t kLadderViewBreakpointLast = 3028;

}  // namespace

// ---- tools -----------------------------------------------------------------------------------

void CLadderView::SelectInstructionTool(int32_t kind, int32_t command)
{
    // A restricted kind does not refuse the command; it falls back to the select tool. The Modbus
    // flag below is still set and the view repainted.
    if (IsInstructionRestricted(kind, -1)) {
        g_nCurrentLadderTool = kLadderSelectToolId;
    } else if (kind == LAD_KIND_RETURN && !GetDocument().m_screen.IsSubroutine()) {
        // Only this refusal returns early, leaving both the current tool and the Modbus flag as
        // they were.
        theApp().AppMessageBox("Return Instruction can be placed only in Subroutines.", plat::MB_OK);
        return;
    } else {
        g_nCurrentLadderTool = kind;
    }
    // Kind 67 is reached by two commands. This flag records which one chose the tool, so
    // UpdateLadderCommand can check only that one.
    g_bModbusOverEthernet = command == static_cast<int32_t>(kModbusMasterEthernetCommand) ? 1 : 0;
    Refresh(false);
}

void CLadderView::CancelTool()
{
    // Cancelling under the select tool does nothing, not even a repaint.
    if (g_nCurrentLadderTool == kLadderSelectToolId)
        return;
    CLadderDoc& doc = GetDocument();
    if (g_nCurrentLadderTool == kLadderLineToolId) {
        // Zero-length lines left by the line tool are gathered first and detached afterwards, so
        // that doc.Elements() is not changed while it is being walked.
        std::vector<CDrawObjLad*> empty;
        for (CDrawObjLad* e : doc.Elements())
            if (IsLadderLine(*e) && e->m_rect.left == e->m_rect.right && e->m_rect.top == e->m_rect.bottom)
                empty.push_back(e);
        for (CDrawObjLad* e : empty)
            doc.DetachElement(e);
    }
    if (g_nCurrentLadderTool == kLadderPasteToolId)
        m_bPasteMode = false;
    // The drag flags are reset for every tool, so the next tool starts without a refused drop or
    // label band state.
    g_bDropRefused = 0;
    g_bOverLabelBand = 0;
    g_nCurrentLadderTool = kLadderSelectToolId;
    Refresh(false);
    SetToolCursor(LadderToolCursor::Arrow);
    // A drag still holding the mouse is released, so the window stops receiving mouse events it no
    // longer uses.
    if (HasCapture())
        ReleaseCapture();
}

bool CLadderView::PasteAtTarget()
{
    CLadderWaitCursor wait;
    // Redo is cleared before the paste is tried, so a failed paste also empties the redo list.
    ClearRedo();
    CLadderDoc& doc = GetDocument();
    // m_rectTarget refers to m_highlightRect, so the paste lands on the highlighted target cell.
    // On failure the paste tool and paste mode stay on for another try.
    if (!LadderCopyList().Paste(doc, *this, m_rectTarget))
        return false;
    g_nCurrentLadderTool = kLadderSelectToolId;
    m_bPasteMode = false;
    InvalidateLogical(m_rectTarget);
    doc.UpdateAllViews(0, nullptr);
    doc.SetLadderModified(true);
    return true;
}

// ---- element edits ---------------------------------------------------------------------------

bool CLadderView::AddReplaceWithItems(const CDrawObjLad* element, std::vector<CMenuItem>& popup) const
{
    // Offline only. A true result means the kind has replacements at all, not that any item was
    // added, since every kind may be filtered out below.
    if (IsOnlineNow() || element == nullptr)
        return false;
    const std::vector<int32_t> kinds = ReplaceWithKinds(element->m_nKind);
    if (kinds.empty())
        return false;
    for (const int32_t kind : kinds) {
        // A box whose data type the other kind does not take is not offered it.
        const std::unique_ptr<CDrawObjLad> probe = DetachedCopy(*element);
        // Only a successful copy can filter a kind out; when DetachedCopy returns null the kind is
        // still offered.
        if (probe != nullptr && !ApplyReplacementKind(*probe, kind))
            continue;
        popup.push_back(CMenuItem::Command(ReplaceWithCommand(kind), GetInstructionName(kind)));
    }
    return true;
}

void CLadderView::ReplaceElementKind(int32_t kind)
{
    CLadderDoc& doc = GetDocument();
    // The element under m_ptContext is used, the logical point of the last context menu, not the
    // selection.
    CDrawObjLad* element = doc.HitTestElement(m_ptContext);
    if (element == nullptr)
        return;
    const std::vector<int32_t> offered = ReplaceWithKinds(element->m_nKind);
    // Commands arrive by id from anywhere, so a kind the element does not offer is ignored here
    // rather than applied.
    if (std::find(offered.begin(), offered.end(), kind) == offered.end())
        return;
    // The state before the change is kept for the undo record. Without a copy nothing is changed,
    // because the edit could not be undone.
    std::unique_ptr<CDrawObjLad> before = DetachedCopy(*element);
    if (before == nullptr)
        return;
    // Tried on the copy first, so that a refusal leaves no record behind.
    if (std::unique_ptr<CDrawObjLad> probe = DetachedCopy(*element); probe && !ApplyReplacementKind(*probe, kind))
        return;
    element->MarkRungChanged();
    doc.SetLadderModified(true);
    ClearRedo();
    RecordElementEdit(std::move(before));
    // The probe above passed, so this result is not checked. The undo record and modified flag are
    // already in place.
    ApplyReplacementKind(*element, kind);
    Refresh(false);
}

void CLadderView::EditSelectedElement()
{
    // Editing needs exactly one selected element and an offline view; anything else is ignored
    // without a message.
    if (Selection().size() != 1 || IsOnlineNow())
        return;
    CDrawObjLad* element = Selection().front();
    // The copy is taken before the dialog can change the element, so undo restores the state from
    // before OnOpen.
    std::unique_ptr<CDrawObjLad> before = DetachedCopy(*element);
    // The registration pass of the pages' checks watches the element being edited.
    LadderLogic().m_pEditingElement = element;
    const bool confirmed = element->OnOpen(this);
    // Cleared whether or not the dialog was confirmed, so later checks do not watch an element
    // that is no longer being edited.
    LadderLogic().m_pEditingElement = nullptr;
    if (!confirmed)
        return;
    ClearRedo();
    RecordElementEdit(std::move(before));
    element->MarkRungChanged();
    GetDocument().SetLadderModified(true);
    Refresh(false);
}

bool CLadderView::SaveLadder()
{
    if (!SaveScreen())
        return false;
    GetDocument().SetLadderModified(false);
    return true;
}

// ---- commands --------------------------------------------------------------------------------

bool CLadderView::RungCommand(uint32_t id)
{
    // Rung commands belong to the frame's rung ruler; without a frame or ruler they report
    // unhandled.
    if (m_pFrame == nullptr || m_pFrame->GetRungRuler() == nullptr)
        return false;
    return m_pFrame->GetRungRuler()->OnRungCommand(id);
}

bool CLadderView::OnLadderCommand(uint32_t id)
{
    CLadderDoc& doc = GetDocument();
    CLadderScreen& screen = doc.m_screen;
    const bool online = IsOnlineNow();
    int32_t kind = -1;
    if (IsLadderRungCommand(id)) {
        // The ruler's result is not used: a rung command counts as handled here even when the
        // ruler has none.
        RungCommand(id);
        return true;
    }
    // Seven ids, from ID_TAG_SET_ON to ID_TAG_SET_ON + 6, go to the tag online handler with an
    // empty name.
    if (id >= ID_TAG_SET_ON && id <= ID_TAG_SET_ON + 6) {
        OnTagOnlineMenuCommand(id, std::string());
        return true;
    }
    // The breakpoint items the online manager added to the context menu.
    if (id >= kLadderViewBreakpointFirst && id <= kLadderViewBreakpointLast) {
        // The breakpoint applies to the element under the last context-menu point; with no element
        // or no registered service the id is still consumed.
        const CDrawObjLad* element = doc.HitTestElement(m_ptContext);
        if (element != nullptr && LadderModelServices().onlineMenuCommand)
            LadderModelServices().onlineMenuCommand(id, screen.m_nScreenNumber, element->GetRungNumber(),
                                                    element->m_nRow, element->m_nColumn);
        return true;
    }
    switch (id) {
    case ID_LAD_SAVE: SaveLadder(); return true;
    case ID_LAD_UNDO:
        // Undo and Redo are silently skipped while online, but the view repaints either way.
        if (!online && CanUndo())
            Undo();
        Refresh(false);
        return true;
    case ID_LAD_REDO:
        if (!online && CanRedo())
            Redo();
        Refresh(false);
        return true;
    case ID_LAD_COPY:
        if (online)
            return true;
        // A rung selection takes precedence over selected elements. Copying elements empties the
        // rung clipboard, because Paste checks the rung clipboard first.
        if (!screen.m_selectedRungs.empty()) {
            CLadderWaitCursor wait;
            screen.CopySelectedRungs();
        } else if (!Selection().empty()) {
            CLadderWaitCursor wait;
            ClearRungClipboard();
            CopySelection();
        }
        return true;
    case ID_LAD_CUT:
        if (online)
            return true;
        // Cut marks the ladder modified before checking that anything is selected. An element cut
        // runs Copy and then Delete through this method, so Delete's redo clearing and wait cursor
        // apply.
        doc.SetLadderModified(true);
        if (!screen.m_selectedRungs.empty()) {
            CLadderWaitCursor wait;
            screen.CutSelectedRungs();
            doc.UpdateAllViews(0, nullptr);
        } else if (!Selection().empty()) {
            OnLadderCommand(ID_LAD_COPY);
            OnLadderCommand(ID_LAD_DELETE);
        }
        return true;
    case ID_LAD_PASTE:
        if (online)
            return true;
        // With no rungs on the clipboard, Paste arms the paste tool instead of pasting at once. An
        // empty element list leaves the command doing nothing.
        if (g_rungClipboard.empty()) {
            if (LadderCopyList().IsEmpty())
                return true;
            m_bPasteMode = true;
            g_nCurrentLadderTool = kLadderPasteToolId;
            Refresh(false);
        } else if (screen.PasteRungs()) {
            RefreshTarget();
            doc.UpdateAllViews(0, nullptr);
        }
        return true;
    case ID_LAD_DELETE:
        if (online)
            return true;
        {
            CLadderWaitCursor wait;
            ClearRedo();
            // Rung deletion comes before element deletion, as for Copy and Cut.
            if (!screen.m_selectedRungs.empty()) {
                if (screen.DeleteSelectedRungs()) {
                    RefreshTarget();
                    doc.UpdateAllViews(0, nullptr);
                }
            } else if (!Selection().empty()) {
                DeleteSelection();
                Refresh(false);
            }
        }
        return true;
    case ID_LAD_SELECT_ALL:
        if (online)
            return true;
        ClearSelection();
        for (CDrawObjLad* e : doc.Elements())
            Select(e, true);
        Refresh(false);
        return true;
    case ID_LAD_EDIT: EditSelectedElement(); return true;
    // This only repaints and cancels the current tool; the selection itself is left as it is.
    case ID_LAD_CANCEL_SELECTION:
        Refresh(false);
        CancelTool();
        return true;
    case ID_LAD_SELECTION:
        g_nCurrentLadderTool = kLadderSelectToolId;
        m_bPasteMode = false;
        Refresh(false);
        SetToolCursor(LadderToolCursor::Arrow);
        return true;
    case ID_LAD_LINE:
        if (online)
            return true;
        g_nCurrentLadderTool = kLadderLineToolId;
        InvalidateLogical(m_rectTarget);
        Refresh(false);
        SetToolCursor(LadderToolCursor::Line);
        return true;
    case ID_LAD_OVERLAP_OPTIONS:
        if (const auto& dialog = LadderViewDialogs().overlapOptions) {
            // The dialog edits a copy; the global action changes only when it returns true.
            int32_t action = g_nOverlapAction;
            if (dialog(action))
                g_nOverlapAction = action;
        }
        return true;
    case ID_LAD_GOTO_RUNG:
        if (const auto& dialog = LadderViewDialogs().enterNumber) {
            std::string text;
            if (dialog("Enter Rung No", text))
                GoToRung(static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)));
        }
        return true;
    case ID_LAD_GOTO_LABEL:
        if (const auto& dialog = LadderViewDialogs().goToLabel) {
            std::string label;
            if (dialog(screen, label) && !label.empty())
                if (const int32_t rung = screen.GetRungNumberOfLabel(label); rung > 0)
                    GoToRung(rung);
        }
        return true;
    case ID_LAD_SYNTAX_CHECK:
        // Element registrations are collected before the compile.
        LadderLogic().CollectElementRegistrations();
        screen.Compile(false, false, true);
        Refresh(false);
        return true;
    case ID_LAD_PROJECT_OPTIONS:
        // Offline only. An accepted sheet gets no extra update here.
        if (!online)
            if (const auto& dialog = LadderViewDialogs().projectOptions; dialog && !dialog()) {
                // A cancelled sheet has put back the colours it showed: the views follow.
                doc.SetLadderModified(true);
                doc.UpdateAllViews(0, nullptr);
            }
        return true;
    case ID_LAD_ZOOM_DEFAULT: ZoomDefault(); return true;
    case ID_LAD_ZOOM_IN: ZoomIn(); return true;
    case ID_LAD_ZOOM_OUT: ZoomOut(); return true;
    case ID_LAD_PARALLEL:
        // Passing true draws the connection; UpdateLadderCommand and the context menu pass false
        // only to test whether one can be drawn.
        if (!online)
            DrawParallelConnection(true);
        Refresh(false);
        return true;
    case ID_LAD_BRANCH:
        if (!online) {
            // With nothing selected the branch is anchored at the mouse position, when the view
            // has one, because m_ptContext may still hold an older click.
            if (Selection().empty())
                if (const auto cursor = CursorPosition())
                    m_ptContext = *cursor;
            DrawBranchConnection(true);
        }
        Refresh(false);
        return true;
    // Runs whether online or not, unlike the editing commands.
    case ID_LAD_MONITOR_REGISTRATION: screen.RegisterMonitoredElements(*this); return true;
    default: break;
    }
    // Replace With ids are tried before the cross-reference and operand ranges, and a negative
    // kind means the id is not a replacement command.
    if (const int32_t replacement = ReplaceWithKindOfCommand(id); replacement >= 0) {
        ReplaceElementKind(replacement);
        return true;
    }
    if ((id >= ID_LAD_CROSS_REF_FIRST && id <= ID_LAD_CROSS_REF_LAST) ||
        (id >= ID_LAD_OPERAND_FIRST && id <= ID_LAD_OPERAND_LAST)) {
        // Ids at or above ID_LAD_CROSS_REF_FIRST are passed as their offset from it, starting at
        // 0; the rest as their offset from ID_LAD_OPERAND_FIRST plus one, starting at 1.
        if (CDrawObjLad* element = doc.HitTestElement(m_ptContext))
            element->OnOperandMenuCommand(static_cast<int>(
                id >= ID_LAD_CROSS_REF_FIRST ? id - ID_LAD_CROSS_REF_FIRST : id - ID_LAD_OPERAND_FIRST + 1));
        return true;
    }
    if (CommandsIsInstruction(id, kind)) {
        // The restriction is checked against both the kind and the command id, so one kind can be
        // allowed through one command and refused through another.
        if (!online && !IsInstructionRestricted(kind, static_cast<int32_t>(id)))
            SelectInstructionTool(kind, static_cast<int32_t>(id));
        return true;
    }
    // Unhandled ids return false, so OnMenuCommand skips the event on to other handlers.
    return false;
}

bool CLadderView::UpdateLadderCommand(uint32_t id, bool& enabled, std::optional<bool>& checked, bool contextMenu)
{
    const CLadderDoc& doc = GetDocument();
    const CLadderScreen& screen = doc.m_screen;
    const bool online = IsOnlineNow();
    // Either kind of selection enables Cut, Copy and Delete, just as OnLadderCommand tries both.
    const bool anySelected = !Selection().empty() || !screen.m_selectedRungs.empty();
    int32_t kind = -1;
    if (IsLadderRungCommand(id)) {
        const CRulerView* ruler = m_pFrame != nullptr ? m_pFrame->GetRungRuler() : nullptr;
        // The contextMenu flag lets the ruler judge rung commands by the rung under the click
        // instead of the rung selection.
        enabled = ruler != nullptr && ruler->IsRungCommandEnabled(id, contextMenu);
        if (id == ID_RUNG_SHOW_LABELS)
            checked = screen.m_bLabelsShown != 0;
        return true;
    }
    switch (id) {
    case ID_LAD_SAVE: enabled = !online && doc.IsLadderModified(); return true;
    case ID_LAD_UNDO: enabled = !online && CanUndo(); return true;
    case ID_LAD_REDO: enabled = !online && CanRedo(); return true;
    case ID_LAD_CUT:
    case ID_LAD_COPY:
    case ID_LAD_DELETE: enabled = !online && anySelected; return true;
    // Paste is enabled when either clipboard holds something, matching the two paths of the
    // command.
    case ID_LAD_PASTE: enabled = !online && (!LadderCopyList().IsEmpty() || !g_rungClipboard.empty()); return true;
    case ID_LAD_SELECT_ALL: enabled = !online && !doc.Elements().empty(); return true;
    case ID_LAD_EDIT: enabled = !online && Selection().size() == 1; return true;
    // Cancel is only useful while a tool other than selection is active.
    case ID_LAD_CANCEL_SELECTION: enabled = g_nCurrentLadderTool != kLadderSelectToolId; return true;
    case ID_LAD_SELECTION:
        enabled = true;
        checked = g_nCurrentLadderTool == kLadderSelectToolId;
        return true;
    case ID_LAD_LINE:
        enabled = !online;
        checked = g_nCurrentLadderTool == kLadderLineToolId;
        return true;
    // Without its dialog the command would do nothing.
    case ID_LAD_OVERLAP_OPTIONS: enabled = static_cast<bool>(LadderViewDialogs().overlapOptions); return true;
    case ID_LAD_GOTO_RUNG:
    case ID_LAD_GOTO_LABEL:
    case ID_LAD_SYNTAX_CHECK: enabled = true; return true;
    // Exact comparisons: each zoom command is disabled only when m_fZoom equals that limit.
    case ID_LAD_ZOOM_DEFAULT: enabled = m_fZoom != 1.0f; return true;
    case ID_LAD_ZOOM_IN: enabled = m_fZoom != kLadderZoomMax; return true;
    case ID_LAD_ZOOM_OUT: enabled = m_fZoom != kLadderZoomMin; return true;
    // As the context menu offers it: only where a parallel can be drawn.
    case ID_LAD_PARALLEL: enabled = !online && DrawParallelConnection(false); return true;
    case ID_LAD_BRANCH:
    case ID_LAD_PROJECT_OPTIONS: enabled = !online; return true;
    default: break;
    }
    if (CommandsIsInstruction(id, kind)) {
        enabled = !online && !IsInstructionRestricted(kind, static_cast<int32_t>(id));
        // For kind 67 the Modbus flag decides which of its two commands is checked. For example,
        // with tool 67 and the flag set, only the Ethernet command shows checked.
        checked = g_nCurrentLadderTool == kind && (kind != 67 || (id == kModbusMasterEthernetCommand) ==
                                                                     (g_bModbusOverEthernet != 0));
        return true;
    }
    return false;
}

// ---- the context menu ------------------------------------------------------------------------

CMenuDef CLadderView::BuildContextMenu(plat::Point client)
{
    CLadderDoc& doc = GetDocument();
    CLadderScreen& screen = doc.m_screen;
    // The logical click point is kept in m_ptContext; Replace With, the operand, breakpoint and
    // branch commands act on it later.
    m_ptContext = DeviceToLogical(client);
    CDrawObjLad* element = doc.HitTestElement(m_ptContext);
    // Right-clicking an unselected element selects it first, so the menu's commands apply to what
    // was clicked.
    if (element != nullptr && !IsSelected(element)) {
        Select(element, false);
        Refresh(false);
    }
    std::vector<CMenuItem> items{
        CommandsItem(ID_LAD_CANCEL_SELECTION, "Cancel Selection\tESC"),
        CommandsItem(ID_LAD_EDIT, "Edit..."),
        CMenuItem::Separator(),
        CommandsItem(ID_LAD_CUT, "Cut"),
        CommandsItem(ID_LAD_COPY, "Copy"),
        CommandsItem(ID_LAD_PASTE, "Paste"),
        CommandsItem(ID_LAD_DELETE, "Delete"),
        CommandsItem(ID_LAD_SELECT_ALL, "Select All"),
        CMenuItem::Separator(),
        CommandsItem(ID_LAD_GOTO_RUNG, "Go to Rung..."),
        CommandsItem(ID_LAD_GOTO_LABEL, "Go to Label..."),
        CMenuItem::Separator(),
        CommandsItem(ID_LAD_PROJECT_OPTIONS, "&Ladder Options..."),
        CommandsItem(32923, "&Tag Database..."),
        CommandsItem(32783, "&Transfer to PLC...\tCtrl+T"),
    };
    if (element != nullptr && IsOnlineNow()) {
        // The Set and Force commands of a contact's or coil's point.
        const int32_t kind = element->m_nKind;
        const bool point = (kind >= 0 && kind <= 5) || kind == 47 || kind == 48 || (kind >= 54 && kind <= 57);
        const auto* disc = dynamic_cast<const CLadDrawDiscElements*>(element);
        if (point && disc != nullptr && disc->m_nTagId != 0)
            if (const CTagList* tag = GetProjectTagList().FindById(disc->m_nTagId))
                for (const CTagOnlineMenuItem& item : tag->AppendOnlineMenuItems(false))
                    items.push_back(item.commandId == 0 ? CMenuItem::Separator()
                                                        : CMenuItem::Command(item.commandId, item.label));
        if (LadderModelServices().onlineMenuItems)
            for (const auto& [command, text] :
                 LadderModelServices().onlineMenuItems(screen.m_nScreenNumber, element->GetRungNumber(),
                                                       element->m_nRow, element->m_nColumn, items.size()))
                items.push_back(command == 0 ? CMenuItem::Separator() : CMenuItem::Command(command, text));
    }
    if (element != nullptr) {
        std::vector<CMenuItem> replace;
        if (AddReplaceWithItems(element, replace))
            items.insert(items.begin() + 1, CMenuItem::Popup("Replace With", std::move(replace)));
        CLadderMenu tagItems;
        if (!IsOnlineNow() && element->AppendTagMenuItems(&tagItems) && !tagItems.empty()) {
            std::vector<CMenuItem> cross;
            for (const CLadderMenuItem& item : tagItems)
                cross.push_back(CMenuItem::Command(item.commandId, item.text));
            items.insert(items.begin() + 1, CMenuItem::Popup("Tag Cross Reference", std::move(cross)));
        }
    }
    // The rung selection is cleared, and the ruler's current y set to the click below, so the
    // appended rung commands follow the rung under the click.
    if (screen.ClearRungSelection())
        doc.UpdateAllViews(0, nullptr);
    if (m_pFrame != nullptr && m_pFrame->GetRungRuler() != nullptr) {
        CRulerView& ruler = *m_pFrame->GetRungRuler();
        ruler.m_nCurrentY = m_ptContext.y;
        ruler.AppendRungMenu(items, true);
    }
    size_t inserted = 0;
    if (DrawParallelConnection(false)) {
        // Each item is inserted at the front. With both offered the menu starts Branch, Parallel,
        // then a separator at index 2 before Cancel Selection.
        items.insert(items.begin(), CommandsItem(ID_LAD_PARALLEL, "Draw Parallel Connection\tShift+P"));
        ++inserted;
    }
    if (DrawBranchConnection(false)) {
        items.insert(items.begin(), CommandsItem(ID_LAD_BRANCH, "Draw Branch Connection\tShift+B"));
        ++inserted;
    }
    if (inserted > 0)
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(inserted), CMenuItem::Separator());
    return CMenuDef{std::move(items)};
}

// Recursive for popups; wxWidgets' AppendSubMenu gives each submenu to its parent. Every command
// item takes its state from UpdateLadderCommand in context-menu mode, stored by window id for
// OnUpdateCommandUI.
wxMenu* CLadderView::BuildWxMenu(const std::vector<CMenuItem>& items)
{
    auto* menu = new wxMenu;
    for (const CMenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->AppendSeparator();
        } else if (item.IsPopup()) {
            menu->AppendSubMenu(BuildWxMenu(item.items), plat::ui::ToWx(item.text));
        } else {
            bool enabled = true;
            std::optional<bool> checked;
            UpdateLadderCommand(item.id, enabled, checked, true);
            const int id = CommandToWindowId(item.id);
            m_contextMenuStates[id] = {enabled, checked};
            // Only items that report a checked state become check items; the rest are plain items.
            wxMenuItem* added = checked ? menu->AppendCheckItem(id, plat::ui::ToWx(item.text))
                                        : menu->Append(id, plat::ui::ToWx(item.text));
            added->Enable(enabled);
            if (checked)
                added->Check(*checked);
        }
    }
    return menu;
}

void CLadderView::OnContextMenu(wxContextMenuEvent& event)
{
    // No menu opens while the left button is held or a rung is being resized.
    if (wxGetMouseState().LeftIsDown() || g_pResizingRung != nullptr)
        return;
    wxPoint at = event.GetPosition();
    // A keyboard-invoked menu reports wxDefaultPosition and is opened at the client origin.
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    const CMenuDef menu = BuildContextMenu({at.x, at.y});
    // Cleared before building, so only this menu's items are answered, and again after the popup
    // closes, so later update events go back to the frame.
    m_contextMenuStates.clear();
    std::unique_ptr<wxMenu> popup(BuildWxMenu(menu.items));
    PopupMenu(popup.get(), at);
    m_contextMenuStates.clear();
}

void CLadderView::OnUpdateCommandUI(wxUpdateUIEvent& event)
{
    // The frame would judge the popup's items by the menu bar's rules: the rung commands by the rung
    // selection, the element's own items (Replace With, its tags) not at all.
    const auto state = m_contextMenuStates.find(event.GetId());
    // Ids not in the current popup are skipped on to the frame's own handlers.
    if (state == m_contextMenuStates.end()) {
        event.Skip();
        return;
    }
    event.Enable(state->second.enabled);
    if (state->second.checked)
        event.Check(*state->second.checked);
}

void CLadderView::OnMenuCommand(wxCommandEvent& event)
{
    // The window id is translated back to a ladder command; ids the view does not handle are
    // skipped on.
    if (!OnLadderCommand(WindowIdToCommand(event.GetId())))
        event.Skip();
}
