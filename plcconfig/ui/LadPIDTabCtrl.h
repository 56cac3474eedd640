#pragma once
// The tab control of the PID setup: eight loop pages, created once, of
// which the first "loops in use" have a tab ("Loop1" ...). The control
// switches pages with the tabs and runs the pages' checks before the setup
// closes.

#include <array>
#include <cstdint>
#include <functional>

#include <wx/notebook.h>

#include "plcconfig/ui/LadPIDLoopDlg.h"

class CLadPIDTabCtrl : public wxNotebook {
public:
    static constexpr int kPageCount = 8;
    /// Makes the page of a loop index, a child of the control.
    using CPageFactory = std::function<CLadPIDLoopDlg*(wxWindow* parent, int32_t loopIndex)>;

    /// Without a factory the pages are plain loop pages.
    CLadPIDTabCtrl(wxWindow* parent, wxWindowID id, CPageFactory factory = {});

    /// Creates the eight pages (once) and shows the first; while the editor
    /// is online every page is disabled.
    void CreatePages();
    /// One tab per loop in use; shows the current page when it is below n,
    /// else page 0; the control is shown only with 1 loop or more.
    void SetLoopCount(int32_t n);
    /// Shows page i (below the loops in use), selects its tab and focuses it.
    void ShowPage(int32_t i);
    /// True when every page of a loop in use passes its check; the first
    /// failing one is shown.
    bool CheckAllLoops();
    /// Switches the tag combo handling of the pages of the loops in use.
    void SetTagNotificationsEnabled(bool enable);

    [[nodiscard]] CLadPIDLoopDlg* LoopPage(int32_t i) const;
    [[nodiscard]] int32_t CurrentPageIndex() const { return m_nCurrentPage; }
    [[nodiscard]] int32_t GetLoopCount() const { return m_nLoopsInUse; }

private:
    void OnTabChanged(wxBookCtrlEvent& event);

    CPageFactory m_factory;
    std::array<CLadPIDLoopDlg*, kPageCount> m_pages{};
    int32_t m_nCurrentPage = 0;
    int32_t m_nLoopsInUse = 0;
    bool m_bRebuildingTabs = false;
};
