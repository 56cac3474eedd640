/*
 * Builds the MDI child frames that show ladder documents and wires them to the ladder logic
 * manager and the navigator. Each CLadderChildFrame owns its CLadderDoc; InstallLadderWindows must
 * run first so that Create builds the frame's client, a CRulerSplitterWnd holding the ladder view
 * and its rulers. OpenLadderWindow creates the frame, attaches the optional menu bar and gives the
 * view its initial update, focus and activation. InstallLadderLogicWindows then sets the manager's
 * hooks so it can open, find, activate, retitle and close frames, with LadderFrameOf finding a
 * document's frame by walking up from its view.
 */
#include "ladder/editor/ui/LadderWindow.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include "app/ui/panes/MainFramePanes.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/model/LadderServices.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/RulerSplitter.h"

namespace {

// A function-local static, so it exists before any caller reaches it; it stays empty, and no menu
// bar is set, until SetLadderMenuBarFactory stores one.
std::function<wxMenuBar*()>& LadderMenuBarFactory()
{
    static std::function<wxMenuBar*()> factory;
    return factory;
}

// The accelerators beside those the menu texts carry.
void LadderWindowAccelerators(wxWindow& view)
{
    // Undo and the clipboard commands each have two keys here: one of the Ctrl keys and one of the
    // Alt+Backspace, Shift+Delete, Ctrl+Insert and Shift+Insert keys.
    const wxAcceleratorEntry entries[] = {
        {wxACCEL_ALT, WXK_BACK, ID_LAD_UNDO},       {wxACCEL_SHIFT, WXK_DELETE, ID_LAD_CUT},
        {wxACCEL_CTRL, WXK_INSERT, ID_LAD_COPY},    {wxACCEL_SHIFT, WXK_INSERT, ID_LAD_PASTE},
        {wxACCEL_SHIFT, 'L', ID_LAD_LINE},          {wxACCEL_ALT, 'L', ID_LAD_LINE},
        {wxACCEL_SHIFT, 'P', ID_LAD_PARALLEL},      {wxACCEL_SHIFT, 'B', ID_LAD_BRANCH},
        {wxACCEL_CTRL, 'Z', ID_LAD_UNDO},           {wxACCEL_CTRL, 'Y', ID_LAD_REDO},
        {wxACCEL_CTRL, 'X', ID_LAD_CUT},            {wxACCEL_CTRL, 'C', ID_LAD_COPY},
        {wxACCEL_CTRL, 'V', ID_LAD_PASTE},          {wxACCEL_CTRL, 'A', ID_LAD_SELECT_ALL},
        {wxACCEL_CTRL, 'S', ID_LAD_SAVE},           {wxACCEL_CTRL, 'R', ID_LAD_GOTO_RUNG},
        {wxACCEL_CTRL, 'L', ID_LAD_GOTO_LABEL},
    };
    // The table goes on the ladder view, so these keys act while the view has focus.
    view.SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

}  // namespace

CLadderChildFrame::CLadderChildFrame(std::unique_ptr<CLadderDoc> document) : m_document(std::move(document))
{
    // Closing may be vetoed to keep unsaved edits; activation is passed on to the view.
    Bind(wxEVT_CLOSE_WINDOW, &CLadderChildFrame::OnCloseFrame, this);
    Bind(wxEVT_ACTIVATE, &CLadderChildFrame::OnActivateFrame, this);
}

// Children would otherwise be destroyed by the base destructor, after m_document has already been
// released.
CLadderChildFrame::~CLadderChildFrame()
{
    // The view and the rulers refer to the document: they go first.
    DestroyChildren();
}

// Null before the client factory has built the client, or when the client is not a ruler splitter.
CRulerSplitterWnd* CLadderChildFrame::GetSplitter() const { return dynamic_cast<CRulerSplitterWnd*>(GetClient()); }

CLadderView* CLadderChildFrame::GetLadderView() const
{
    CRulerSplitterWnd* splitter = GetSplitter();
    return splitter != nullptr ? splitter->GetLadderView() : nullptr;
}

// The editor info comes from the document's screen: its kind is mapped to a view command and its
// title read into a local string.
CViewEditorInfo CLadderChildFrame::GetActiveViewInfo() const
{
    std::string title;
    m_document->m_screen.GetTitle(title);
    return {EDITOR_KIND_LADDER, LadderViewCommand(m_document->m_screen.GetKind()), title,
            m_document->IsLadderModified()};
}

void CLadderChildFrame::OnCloseFrame(wxCloseEvent& event)
{
    // SaveModified returning false vetoes the close and keeps the frame; a forced close cannot be
    // vetoed and closes without asking.
    if (event.CanVeto() && !m_document->SaveModified()) {
        event.Veto();
        return;
    }
    // Skip lets the default handling go on to close the frame.
    event.Skip();
}

void CLadderChildFrame::OnActivateFrame(wxActivateEvent& event)
{
    // No view means no client yet, and activation is then passed on only to the base.
    if (CLadderView* view = GetLadderView())
        view->OnActivateView(event.GetActive());
    event.Skip();
}

void InstallLadderWindows()
{
    // Frames that are not ladder child frames get no client at all.
    CChildFrameLad::SetClientFactory([](CChildFrameLad& frame) -> wxWindow* {
        auto* owner = dynamic_cast<CLadderChildFrame*>(&frame);
        if (owner == nullptr)
            return nullptr;
        // The splitter and the view inside it keep a reference to the frame's document, which is
        // why the destructor removes them first.
        auto* splitter = new CRulerSplitterWnd(&frame, owner->GetDocument());
        LadderWindowAccelerators(*splitter->GetLadderView());
        return splitter;
    });
}

void SetLadderMenuBarFactory(std::function<wxMenuBar*()> factory) { LadderMenuBarFactory() = std::move(factory); }

// Ownership of the document passes into the frame, so on every failure path it is destroyed
// together with the frame.
CLadderChildFrame* OpenLadderWindow(wxAuiMDIParentFrame& parent, std::unique_ptr<CLadderDoc> document)
{
    if (document == nullptr)
        return nullptr;
    // The title is read before the document is moved into the frame.
    std::string title;
    document->m_screen.GetTitle(title);
    auto* frame = new CLadderChildFrame(std::move(document));
    // A frame whose client did not turn out to be a splitter with a view is useless here, so it is
    // dropped as well.
    if (!frame->Create(&parent, wxID_ANY, title) || frame->GetLadderView() == nullptr) {
        frame->Destroy();
        return nullptr;
    }
    if (const auto& factory = LadderMenuBarFactory())
        if (wxMenuBar* bar = factory())
            frame->SetMenuBar(bar);
    // Layout comes before the initial update so the view already has its real size when it sets up
    // scrolling and the rulers.
    frame->Activate();
    frame->Layout();
    CLadderView* view = frame->GetLadderView();
    view->OnInitialUpdate();
    // The target starts on the first rung's first element row, not in its label band.
    view->RefreshTarget();
    view->OnActivateView(true);
    view->SetFocus();
    frame->OnUpdateFrameTitle(true);
    return frame;
}

CLadderView* ActiveLadderView(wxAuiMDIParentFrame& parent)
{
    auto* frame = dynamic_cast<CLadderChildFrame*>(parent.GetActiveChild());
    return frame != nullptr ? frame->GetLadderView() : nullptr;
}

CLadderChildFrame* LadderFrameOf(CLadderDoc& document)
{
    auto* view = dynamic_cast<CLadderView*>(document.m_pView);
    for (wxWindow* w = view; w != nullptr; w = w->GetParent())
        if (auto* frame = dynamic_cast<CLadderChildFrame*>(w))
            return frame;
    return nullptr;
}

// The parent is captured by reference in several lambdas, so it must outlive the hooks and actions
// set here.
void InstallLadderLogicWindows(wxAuiMDIParentFrame& parent, CTestDialog* navigator,
                               std::function<void(int32_t mode, int32_t preselect)> runSubroutineDialog)
{
    // Starts from the current hooks, so members not assigned below keep their values.
    CLadderLogicHooks hooks = LadderLogic().Hooks();
    // The third argument is ignored; the given title replaces the screen title that
    // OpenLadderWindow set.
    hooks.openWindow = [&parent](std::unique_ptr<CLadderDoc> document, const std::string& title, bool) {
        CLadderChildFrame* frame = OpenLadderWindow(parent, std::move(document));
        if (frame != nullptr)
            frame->SetTitle(wxString::FromUTF8(title));
        return frame != nullptr;
    };
    hooks.activateWindow = [](CLadderDoc& document) {
        CLadderChildFrame* frame = LadderFrameOf(document);
        if (frame != nullptr)
            frame->Activate();
        return frame != nullptr;
    };
    // Close(true) forces the close, so OnCloseFrame cannot veto it and no save prompt is given.
    hooks.closeWindow = [](CLadderDoc& document) {
        if (CLadderChildFrame* frame = LadderFrameOf(document))
            frame->Close(true);
    };
    hooks.setWindowTitle = [](CLadderDoc& document, const std::string& title) {
        if (CLadderChildFrame* frame = LadderFrameOf(document))
            frame->SetTitle(wxString::FromUTF8(title));
    };
    // Without a navigator, the navigator hooks, model services and navigator actions are left as
    // they were.
    if (navigator != nullptr) {
        hooks.setSubroutineItem = [navigator](const std::string& name, int32_t number) {
            navigator->SetSubroutineItem(name, number);
        };
        hooks.removeSubroutineItem = [navigator](int32_t number, bool all) {
            navigator->RemoveSubroutineItem(number, all);
        };
        hooks.renumberSubroutineItems = [navigator](const std::vector<int32_t>& from, const std::vector<int32_t>& to) {
            navigator->RenumberSubroutineItems(from, to);
        };
        CLadderModelServices services = LadderModelServices();
        // Number 0 with all set removes every subroutine item.
        services.clearNavigatorSubroutines = [navigator] { navigator->RemoveSubroutineItem(0, true); };
        services.addNavigatorSubroutine = [navigator](uint8_t number, const std::string& name) {
            navigator->SetSubroutineItem(name, number);
        };
        // Renaming uses the same call as adding, which sets the item's name for the number.
        services.renameNavigatorSubroutine = services.addNavigatorSubroutine;
        SetLadderModelServices(std::move(services));
        CTestDialog::NavigatorActions actions;
        actions.showLogic = [](int32_t kind) { return LadderLogic().ShowLogic(kind); };
        // The command is queued as a menu event on the MDI parent rather than run at once.
        actions.postCommand = [&parent](int32_t command) {
            wxCommandEvent event(wxEVT_MENU, command);
            wxPostEvent(&parent, event);
        };
        actions.runSubroutineDialog = std::move(runSubroutineDialog);
        CTestDialog::SetNavigatorActions(std::move(actions));
    }
    // The hooks are set last, after every member has been filled in.
    LadderLogic().SetHooks(std::move(hooks));
}
