/*
 * A notebook that owns eight loop pages and gives tabs only to the first loops in use. CreatePages
 * must run first, because SetLoopCount asks LoopPage for each page and adds tabs only for pages
 * that exist. While the control removes, adds or selects pages itself, m_bRebuildingTabs is set,
 * so OnTabChanged reacts only to the user's clicks.
 */
#include "plcconfig/ui/LadPIDTabCtrl.h"

#include <algorithm>
#include <utility>

#include "app/AppMessages.h"
#include "platform/ui/WxString.h"
#include "tags/TagList.h"

// ---- the tab control ---------------------------------------------------------------------

CLadPIDTabCtrl::CLadPIDTabCtrl(wxWindow* parent, wxWindowID id, CPageFactory factory)
    : wxNotebook(parent, id), m_factory(std::move(factory))
{
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CLadPIDTabCtrl::OnTabChanged, this);
}

void CLadPIDTabCtrl::CreatePages()
{
    // A second call does nothing, because a set first slot means the pages were made.
    if (m_pages[0] != nullptr)
        return;
    const bool online = IsOnline();
    for (int32_t i = 0; i < kPageCount; ++i) {
        CLadPIDLoopDlg* page = m_factory ? m_factory(this, i) : new CLadPIDLoopDlg(this, i);
        m_pages[static_cast<size_t>(i)] = page;
        // Only page 0 is visible at first, and SetLoopCount later shows each page that gets a tab.
        page->Show(i == 0);
        if (online)
            page->Enable(false);
    }
    m_nCurrentPage = 0;
}

CLadPIDLoopDlg* CLadPIDTabCtrl::LoopPage(int32_t i) const
{
    return i >= 0 && i < kPageCount ? m_pages[static_cast<size_t>(i)] : nullptr;
}

void CLadPIDTabCtrl::SetLoopCount(int32_t n)
{
    // For example, 12 becomes 8 and -1 becomes 0.
    n = std::clamp<int32_t>(n, 0, kPageCount);
    // Removing and adding pages fires page-change events, and OnTabChanged skips them while this
    // flag is set.
    m_bRebuildingTabs = true;
    // The book forgets the pages it shows; the pages themselves stay.
    while (GetPageCount() > 0)
        RemovePage(0);
    // The book switches only to pages whose windows are shown; it hides
    // all but the selected one itself.
    for (int32_t i = 0; i < n; ++i)
        if (CLadPIDLoopDlg* page = LoopPage(i)) {
            page->Show();
            AddPage(page, plat::ui::ToWx(FormatString("Loop%d", i + 1)), false);
        }
    for (int32_t i = n; i < kPageCount; ++i)
        if (CLadPIDLoopDlg* page = LoopPage(i))
            page->Hide();
    m_bRebuildingTabs = false;
    m_nLoopsInUse = n;
    // With a current page of 5 and n of 3, page 0 is shown.
    if (n > 0)
        ShowPage(m_nCurrentPage < n ? m_nCurrentPage : 0);
    else
        m_nCurrentPage = 0;
    Show(n >= 1);
}

void CLadPIDTabCtrl::ShowPage(int32_t i)
{
    // The tab count sets the limit, so a page without a tab can never be selected.
    if (i < 0 || i >= kPageCount || i >= static_cast<int32_t>(GetPageCount()))
        return;
    m_nCurrentPage = i;
    m_bRebuildingTabs = true;
    ChangeSelection(static_cast<size_t>(i));
    m_bRebuildingTabs = false;
    if (CLadPIDLoopDlg* page = LoopPage(i)) {
        page->SetFocus();
        page->OnPageActivated();
    }
}

void CLadPIDTabCtrl::OnTabChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (m_bRebuildingTabs)
        return;
    const int selection = GetSelection();
    // A click on the tab that is already current does not repeat the focus and activation.
    if (selection != wxNOT_FOUND && selection != m_nCurrentPage)
        ShowPage(selection);
}

bool CLadPIDTabCtrl::CheckAllLoops()
{
    for (int32_t i = 0; i < m_nLoopsInUse; ++i)
        if (CLadPIDLoopDlg* page = LoopPage(i); page != nullptr && !page->Validate()) {
            ShowPage(i);
            return false;
        }
    return true;
}

void CLadPIDTabCtrl::SetTagNotificationsEnabled(bool enable)
{
    for (int32_t i = 0; i < m_nLoopsInUse; ++i)
        if (CLadPIDLoopDlg* page = LoopPage(i))
            page->TagControl().SetNotificationsEnabled(enable ? 1 : 0);
}
