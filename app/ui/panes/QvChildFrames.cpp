/*
 * Keeps three process-wide hooks (the command icon provider, the destroyed handler and the ladder
 * client factory) in function-local statics; static setters fill them, and frames read them when
 * they are built, retitled or destroyed. A frame's view info is set in its constructor and later
 * by its views, and it drives the tab. OnUpdateFrameTitle calls UpdateTabTextAndIcon, which stores
 * new tab text and an icon only when the command is positive, something changed and the provider
 * returns a valid bitmap. ApplyTabText then writes the text into the parent notebook's page.
 * SetTitle also reapplies the tab text, so the tab follows whichever of the title or the tab text
 * is current.
 */
#include "app/ui/panes/QvChildFrames.h"

#include <utility>

#include <wx/icon.h>
#include <wx/sizer.h>

#include "app/Globals.h"
#include "app/TextUtil.h"
#include "platform/ui/WxString.h"

namespace {

// Built on its first call, so a setter can run before any frame exists; stays empty until
// SetCommandIconProvider runs.
CQvMDIChildWndEx::CommandIconProvider& IconProvider()
{
    static CQvMDIChildWndEx::CommandIconProvider provider;
    return provider;
}

// Stays an empty function object until it is registered; the destructor tests it before calling.
std::function<void()>& DestroyedHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Stays empty until SetClientFactory runs; CChildFrameLad::Create then falls back to a plain
// panel.
CChildFrameLad::ClientFactory& LadderClientFactory()
{
    static CChildFrameLad::ClientFactory factory;
    return factory;
}

}  // namespace

// ---- CQvMDIChildWndEx -------------------------------------------------------------

void CQvMDIChildWndEx::SetCommandIconProvider(CommandIconProvider provider)
{
    IconProvider() = std::move(provider);
}

void CQvMDIChildWndEx::SetChildDestroyedHandler(std::function<void()> handler)
{
    DestroyedHandler() = std::move(handler);
}

// Runs once for each destroyed frame of this class or a derived one, after the derived parts are
// already destroyed.
CQvMDIChildWndEx::~CQvMDIChildWndEx()
{
    // The screen-object list may show objects of this frame's view.
    if (const auto& handler = DestroyedHandler())
        handler();
}

bool CQvMDIChildWndEx::Create(wxAuiMDIParentFrame* parent, wxWindowID id, const std::string& title)
{
    // A null parent fails without creating a window, so callers must check the result.
    if (!parent)
        return false;
    return wxAuiMDIChildFrame::Create(parent, id, plat::ui::ToWx(title));
}

void CQvMDIChildWndEx::OnUpdateFrameTitle(bool /*addToTitle*/)
{
    // Without a native window there is no tab or title to update yet.
    if (!GetHandle())
        return;
    UpdateTabTextAndIcon();
    SetTitle(plat::ui::ToWx(GetActiveViewInfo().strDocTitle));
}

bool CQvMDIChildWndEx::UpdateTabTextAndIcon()
{
    const CViewEditorInfo view = GetActiveViewInfo();
    // A zero or negative command means no icon, and the tab is left as it is.
    if (view.nCommand <= 0)
        return false;
    const std::string text = ChildTabText(view, g_strLastProjectName);
    // Compares without case: with the same command, stored "MAIN" and new text "Main" count as
    // unchanged, so nothing is redone.
    if (view.nCommand == m_nIconCommand && app_text::EqualNoCase(text, m_strTabText))
        return false;
    const auto& provider = IconProvider();
    const wxBitmap bitmap = provider ? provider(view.nCommand) : wxBitmap();
    // Nothing is stored when there is no icon, so a later call tries the same text again.
    if (!bitmap.IsOk())
        return false;
    m_strTabText = text;
    m_nIconCommand = view.nCommand;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    SetIcon(icon);
    ApplyTabText();
    // Repaints the parent so the tab strip shows the new icon.
    if (wxAuiMDIParentFrame* frame = GetMDIParentFrame())
        frame->Refresh();
    return true;
}

wxString CQvMDIChildWndEx::GetMDITabText() const
{
    // A frame whose view never had a positive command stores no tab text, so its tab shows the
    // title.
    return m_strTabText.empty() ? GetTitle() : plat::ui::ToWx(m_strTabText);
}

void CQvMDIChildWndEx::SetTitle(const wxString& title)
{
    // The base title is set first, so GetMDITabText already sees the new title when the tab text
    // is empty.
    wxAuiMDIChildFrame::SetTitle(title);
    ApplyTabText();
}

void CQvMDIChildWndEx::ApplyTabText()
{
    wxAuiMDIParentFrame* frame = GetMDIParentFrame();
    wxAuiMDIClientWindow* client = frame ? frame->GetClientWindow() : nullptr;
    if (!client)
        return;
    // During Create the frame may not be a notebook page yet; wxNOT_FOUND skips the update.
    const int page = client->GetPageIndex(this);
    if (page != wxNOT_FOUND)
        client->SetPageText(static_cast<size_t>(page), GetMDITabText());
}

// ---- CChildFrame, CChildFrameLad --------------------------------------------------

CChildFrame::CChildFrame()
{
    // Command 0 makes UpdateTabTextAndIcon return false, so a screen frame's tab shows its title.
    SetActiveViewInfo({EDITOR_KIND_SCREEN, 0, {}, false});
}

void CChildFrameLad::SetClientFactory(ClientFactory factory)
{
    LadderClientFactory() = std::move(factory);
}

CChildFrameLad::CChildFrameLad()
{
    // A ladder document without a screen yet stands for the main logic.
    SetActiveViewInfo({EDITOR_KIND_LADDER, kCmdLadderMainLogic, {}, false});
}

bool CChildFrameLad::Create(wxAuiMDIParentFrame* parent, wxWindowID id, const std::string& title)
{
    if (!CQvMDIChildWndEx::Create(parent, id, title))
        return false;
    // The factory receives the frame so it can parent the client on it; a null result falls back
    // to the default panel.
    if (const auto& factory = LadderClientFactory())
        m_pClient = factory(*this);
    if (!m_pClient)
        m_pClient = new wxPanel(this);
    // Proportion 1 with wxEXPAND stretches the client over the whole frame.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pClient, 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}
