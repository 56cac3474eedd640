#include "ladder/editor/ui/LadderWindow.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/RulerSplitter.h"

namespace {

std::function<wxMenuBar*()>& LadderMenuBarFactory()
{
    static std::function<wxMenuBar*()> factory;
    return factory;
}

// The accelerators beside those the menu texts carry.
void LadderWindowAccelerators(wxWindow& view)
{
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
    view.SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

}  // namespace

CLadderChildFrame::CLadderChildFrame(std::unique_ptr<CLadderDoc> document) : m_document(std::move(document))
{
    Bind(wxEVT_CLOSE_WINDOW, &CLadderChildFrame::OnCloseFrame, this);
    Bind(wxEVT_ACTIVATE, &CLadderChildFrame::OnActivateFrame, this);
}

CLadderChildFrame::~CLadderChildFrame()
{
    // The view and the rulers refer to the document: they go first.
    DestroyChildren();
}

CRulerSplitterWnd* CLadderChildFrame::GetSplitter() const { return dynamic_cast<CRulerSplitterWnd*>(GetClient()); }

CLadderView* CLadderChildFrame::GetLadderView() const
{
    CRulerSplitterWnd* splitter = GetSplitter();
    return splitter != nullptr ? splitter->GetLadderView() : nullptr;
}

CViewEditorInfo CLadderChildFrame::GetActiveViewInfo() const
{
    std::string title;
    m_document->m_screen.GetTitle(title);
    return {EDITOR_KIND_LADDER, LadderViewCommand(m_document->m_screen.GetKind()), title,
            m_document->IsLadderModified()};
}

void CLadderChildFrame::OnCloseFrame(wxCloseEvent& event)
{
    if (event.CanVeto() && !m_document->SaveModified()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void CLadderChildFrame::OnActivateFrame(wxActivateEvent& event)
{
    if (CLadderView* view = GetLadderView())
        view->OnActivateView(event.GetActive());
    event.Skip();
}

void InstallLadderWindows()
{
    CChildFrameLad::SetClientFactory([](CChildFrameLad& frame) -> wxWindow* {
        auto* owner = dynamic_cast<CLadderChildFrame*>(&frame);
        if (owner == nullptr)
            return nullptr;
        auto* splitter = new CRulerSplitterWnd(&frame, owner->GetDocument());
        LadderWindowAccelerators(*splitter->GetLadderView());
        return splitter;
    });
}

void SetLadderMenuBarFactory(std::function<wxMenuBar*()> factory) { LadderMenuBarFactory() = std::move(factory); }

CLadderChildFrame* OpenLadderWindow(wxAuiMDIParentFrame& parent, std::unique_ptr<CLadderDoc> document)
{
    if (document == nullptr)
        return nullptr;
    std::string title;
    document->m_screen.GetTitle(title);
    auto* frame = new CLadderChildFrame(std::move(document));
    if (!frame->Create(&parent, wxID_ANY, title) || frame->GetLadderView() == nullptr) {
        frame->Destroy();
        return nullptr;
    }
    if (const auto& factory = LadderMenuBarFactory())
        if (wxMenuBar* bar = factory())
            frame->SetMenuBar(bar);
    frame->Activate();
    frame->Layout();
    CLadderView* view = frame->GetLadderView();
    view->OnInitialUpdate();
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
