#pragma once
// Property sheets whose pages keep the system's page life: a page fills its
// controls in OnInitDialog the first time it is shown, hears OnSetActive and
// OnKillActive as the user moves between tabs (OnKillActive can refuse), and
// on OK every page that was shown gets OnApply (which may keep the sheet
// open) and stores its values in OnOK. Cancel, Escape and the close box end
// the sheet with IDCANCEL; OnCancelStarting runs before any of them acts, so
// that a page's controls can stop reacting to the focus leaving them.
//
// A test drives a sheet without a modal loop: construct, add pages,
// OnInitDialog, SetActivePage, set controls by id, PressOK or PressCancel,
// then read GetResult.

#include <optional>
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include "platform/base/UserDialogs.h"
#include "platform/ui/IdDialog.h"

class wxButton;

namespace plat::ui {

class IdSheet;

class IdSheetPage : public IdPage {
public:
    /// The page window is created by Create (the sheet's book as parent).
    IdSheetPage() = default;
    bool Create(wxWindow* book, int dialogId);

    /// Fills the controls; once, when the page is first shown.
    virtual bool OnInitDialog();
    /// The page became the active one.
    virtual bool OnSetActive() { return true; }
    /// The page is about to be left (another tab, or OK); false keeps it.
    virtual bool OnKillActive() { return true; }
    /// On OK, for every page that was shown; false keeps the sheet open on
    /// this page. The default stores the values through OnOK.
    virtual bool OnApply();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    [[nodiscard]] bool IsPageInitialized() const { return m_bInitialized; }
    [[nodiscard]] IdSheet* GetSheet() const;
    /// The tab text.
    [[nodiscard]] const std::string& GetPageTitle() const { return m_strTitle; }
    void SetPageTitle(std::string title) { m_strTitle = std::move(title); }

private:
    friend class IdSheet;
    void EnsureInitialized();

    bool m_bInitialized = false;
    std::string m_strTitle;
};

class IdSheet : public wxPropertySheetDialog {
public:
    /// Buttons of the sheet; OK and Cancel are always there.
    enum : unsigned { kWithHelp = 1 };

    IdSheet(wxWindow* parent, const std::string& caption, unsigned buttons = 0);

    /// Adds the page (created with GetBookCtrl() as parent) as the last tab.
    void AddPage(IdSheetPage* page);
    /// Removes the page's tab and destroys the page.
    void RemovePage(IdSheetPage* page);
    [[nodiscard]] int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] IdSheetPage* GetPage(int index) const;
    [[nodiscard]] int GetPageIndex(const IdSheetPage* page) const;
    [[nodiscard]] int GetActiveIndex() const;
    [[nodiscard]] IdSheetPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    /// Makes the page active, asking the active one first; false when it refuses.
    bool SetActivePage(int index);
    bool SetActivePage(IdSheetPage* page) { return SetActivePage(GetPageIndex(page)); }
    /// The page shown first when the sheet opens.
    void SetStartPage(int index) { m_nStartPage = index; }

    /// Lays out, shows the start page and initialises it. Runs once, before
    /// the sheet is first shown, or when a test calls it.
    virtual bool OnInitDialog();
    /// The OK path: the active page's OnKillActive, then OnApply of every
    /// page that was shown, then EndDialog(IDOK).
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnHelp() {}
    /// Before Cancel, Escape or the close box acts.
    virtual void OnCancelStarting() {}
    /// The application became active (true) or inactive (false).
    virtual void OnActivateApp(bool active) {}

    /// The Cancel path, as pressing the button does it.
    void PressCancel();
    void PressOK() { OnOK(); }

    void EndDialog(int result);
    int DoModal();
    [[nodiscard]] std::optional<int> GetResult() const { return m_result; }
    [[nodiscard]] bool IsInitialized() const { return m_bInitialized; }

    /// A button beside OK and Cancel at the bottom left (the extra command
    /// of a few sheets); the sheet owns it.
    wxButton* AddExtraButton(int id, const std::string& text, int width);

private:
    void FitAllTabs();
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseEvent(wxCloseEvent& event);

    std::vector<IdSheetPage*> m_pages;  // windows of the book
    int m_nStartPage = 0;
    bool m_bInitialized = false;
    bool m_bChangingPage = false;
    std::optional<int> m_result;
};

}  // namespace plat::ui
