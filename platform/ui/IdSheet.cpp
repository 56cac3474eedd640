/*
 * Implements a tabbed property sheet that takes each page through its life: first display,
 * becoming active, being left, and the sheet's OK or Cancel. m_pages is kept parallel to the book
 * control's tabs, so an index names the same page in both. OnInitDialog must run before the sheet
 * appears, and DoModal calls it when needed. A tab change asks the leaving page's OnKillActive and
 * then initialises and activates the new page, whether the user made it or SetActivePage did.
 * m_bChangingPage keeps the book's own events quiet during programmatic switches, and every ending
 * records its result through EndDialogWithResult.
 */
#include "platform/ui/IdSheet.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "platform/ui/WxString.h"

namespace plat::ui {

namespace {
// The system's Help command id.
constexpr int kSheetHelpId = 9;
}  // namespace

// dialogId becomes the panel's window id, and the sheet's book is its parent.
bool IdSheetPage::Create(wxWindow* book, int dialogId)
{
    return wxPanel::Create(book, dialogId);
}

// Reached through EnsureInitialized, which calls it at most once per page; the base only moves
// validator data into the controls.
bool IdSheetPage::OnInitDialog()
{
    TransferDataToWindow();
    return true;
}

// The default never refuses, so the sheet's OK loop moves on to the next page after storing this
// one's values.
bool IdSheetPage::OnApply()
{
    OnOK();
    return true;
}

// Walks up the parents because the page's direct parent is the sheet's book control, not the
// sheet; the result is null when no IdSheet encloses the page.
IdSheet* IdSheetPage::GetSheet() const
{
    for (wxWindow* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        if (auto* sheet = dynamic_cast<IdSheet*>(parent))
            return sheet;
    return nullptr;
}

void IdSheetPage::EnsureInitialized()
{
    // However often a page becomes active, it is initialised at most once.
    if (m_bInitialized)
        return;
    // Set first: what the page's own initialisation triggers is already
    // the initialised page's business.
    m_bInitialized = true;
    OnInitDialog();
}

IdSheet::IdSheet(wxWindow* parent, const std::string& caption, unsigned buttons)
{
    // Created in the body so that the sizer and book control used below already exist.
    wxPropertySheetDialog::Create(parent, wxID_ANY, ToWx(caption));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    // The buttons carry the system's IDOK and IDCANCEL ids, which the Bind calls below route to
    // OnOK and PressCancel.
    auto* ok = new wxButton(this, IDOK, "OK");
    ok->SetDefault();
    row->Add(ok, 0, wxLEFT, 6);
    row->Add(new wxButton(this, IDCANCEL, "Cancel"), 0, wxLEFT, 6);
    if ((buttons & kWithHelp) != 0)
        row->Add(new wxButton(this, kSheetHelpId, "Help"), 0, wxLEFT, 6);
    // The row is the last item of the sheet's top sizer, and AddExtraButton relies on finding it
    // there.
    GetSizer()->Add(row, 0, wxEXPAND | wxALL, 6);
    // Enter presses the system's numbered OK button.
    SetAffirmativeId(IDOK);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDOK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); }, IDCANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, kSheetHelpId);
    // A press on Cancel runs OnCancelStarting before the focus leaves the page's control; Skip
    // lets the button still be clicked, and PressCancel then calls OnCancelStarting again.
    if (wxWindow* cancel = FindWindow(IDCANCEL))
        cancel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            OnCancelStarting();
            event.Skip();
        });
    Bind(wxEVT_CHAR_HOOK, &IdSheet::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &IdSheet::OnCloseEvent, this);
    // Ignored once DoModal or a test has initialised the sheet, so the start page is not selected
    // a second time.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) {
        if (!m_bInitialized)
            OnInitDialog();
    });
    Bind(wxEVT_ACTIVATE_APP, [this](wxActivateEvent& event) {
        OnActivateApp(event.GetActive());
        event.Skip();
    });
    // These fire for user tab clicks and for SetSelection alike; the handlers drop the ones raised
    // while m_bChangingPage is set.
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &IdSheet::OnPageChanging, this);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &IdSheet::OnPageChanged, this);
}

void IdSheet::AddPage(IdSheetPage* page)
{
    m_pages.push_back(page);
    // Added unselected (false), so the page hears no OnSetActive here; the vector and the tabs
    // grow together and keep their indices matched.
    GetBookCtrl()->AddPage(page, ToWx(page->GetPageTitle()), false);
}

void IdSheet::RemovePage(IdSheetPage* page)
{
    const int index = GetPageIndex(page);
    // A page that is not in the sheet is left alone.
    if (index < 0)
        return;
    const bool wasActive = GetActiveIndex() == index;
    m_pages.erase(m_pages.begin() + index);
    // The flag hides the selection change caused by the deletion from the page handlers; the
    // removed page gets no OnKillActive, and the replacement is activated explicitly below.
    m_bChangingPage = true;
    GetBookCtrl()->DeletePage(static_cast<size_t>(index));
    m_bChangingPage = false;
    // The book shows another page in its place: that one becomes active.
    if (wasActive && m_bInitialized)
        if (IdSheetPage* next = GetActivePage()) {
            next->EnsureInitialized();
            next->OnSetActive();
        }
}

IdSheetPage* IdSheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

int IdSheet::GetPageIndex(const IdSheetPage* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return static_cast<int>(i);
    return -1;
}

int IdSheet::GetActiveIndex() const
{
    return GetBookCtrl()->GetSelection();
}

bool IdSheet::SetActivePage(int index)
{
    IdSheetPage* next = GetPage(index);
    if (next == nullptr)
        return false;
    IdSheetPage* current = GetActivePage();
    // Selecting the active page again does nothing once it is initialised; before OnInitDialog, it
    // still goes through initialisation.
    if (current == next && next->IsPageInitialized())
        return true;
    // Only an initialised page is asked whether it may be left. For example, with page 0 active,
    // SetActivePage(2) asks page 0, and a false answer keeps tab 0 and returns false.
    if (current != nullptr && current != next && current->IsPageInitialized() && !current->OnKillActive())
        return false;
    m_bChangingPage = true;
    // GTK switches only to a page whose window is shown.
    next->Show();
    GetBookCtrl()->SetSelection(static_cast<size_t>(index));
    m_bChangingPage = false;
    // Initialisation follows the switch, so the page's OnInitDialog runs with it already selected,
    // and OnSetActive follows that.
    next->EnsureInitialized();
    next->OnSetActive();
    return true;
}

void IdSheet::FitAllTabs()
{
#ifdef __WXGTK__
    // The toolkit's strip scrolls the tabs that do not fit, and the sheet
    // would open as wide as its widest page: it is made wide enough for
    // every tab, as far as the screen allows.
    wxBookCtrlBase* book = GetBookCtrl();
    if (book == nullptr || !GTK_IS_NOTEBOOK(book->GetHandle()))
        return;
    auto* notebook = GTK_NOTEBOOK(book->GetHandle());
    // Scrolling is off only while measuring, so the preferred width covers every tab; it is then
    // restored so that tabs still scroll where the screen is too narrow.
    gtk_notebook_set_scrollable(notebook, FALSE);
    int tabsWidth = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(notebook), &tabsWidth, nullptr);
    gtk_notebook_set_scrollable(notebook, TRUE);
    const int display = wxDisplay::GetFromWindow(this);
    // A window on no display (-1) is measured against display 0.
    const int screenWidth = wxDisplay(display >= 0 ? static_cast<unsigned>(display) : 0u).GetClientArea().GetWidth();
    // Example: tabs 900 wide, screen 800, book at x 10: min(900, 800 - 20 - 40) = 740.
    const int width = std::min(tabsWidth, screenWidth - 2 * book->GetPosition().x - 40);
    // Only ever wider: the pages' own width stays the least.
    if (width > book->GetEffectiveMinSize().x)
        book->SetMinSize(wxSize(width, book->GetMinSize().y));
#endif
}

bool IdSheet::OnInitDialog()
{
    // Set first, so the init event raised when the sheet is later shown does not run this again.
    m_bInitialized = true;
    FitAllTabs();
    LayoutDialog();
    if (GetPageCount() > 0) {
        // An out-of-range start page falls back to the first: with three pages and
        // SetStartPage(5), page 0 opens.
        const int start = (m_nStartPage >= 0 && m_nStartPage < GetPageCount()) ? m_nStartPage : 0;
        m_bChangingPage = true;
        m_pages[static_cast<size_t>(start)]->Show();
        GetBookCtrl()->SetSelection(static_cast<size_t>(start));
        m_bChangingPage = false;
        m_pages[static_cast<size_t>(start)]->EnsureInitialized();
        m_pages[static_cast<size_t>(start)]->OnSetActive();
    }
    return true;
}

void IdSheet::OnOK()
{
    if (IdSheetPage* active = GetActivePage(); active != nullptr && active->IsPageInitialized() &&
                                               !active->OnKillActive())
        return;
    // Pages never shown are skipped because they were never filled. The first page that refuses
    // becomes active and keeps the sheet open, while the pages before it have already applied.
    for (IdSheetPage* page : m_pages) {
        if (!page->IsPageInitialized())
            continue;
        if (!page->OnApply()) {
            SetActivePage(page);
            return;
        }
    }
    EndDialog(IDOK);
}

void IdSheet::OnCancel()
{
    // Only initialised pages hear OnCancel, in tab order, before the sheet ends.
    for (IdSheetPage* page : m_pages)
        if (page->IsPageInitialized())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void IdSheet::PressCancel()
{
    OnCancelStarting();
    OnCancel();
}

void IdSheet::EndDialog(int result)
{
    EndDialogWithResult(*this, m_result, result);
}

int IdSheet::DoModal()
{
    // Cleared so that GetResult is empty while the sheet is open.
    m_result.reset();
    if (!m_bInitialized)
        OnInitDialog();
    return ShowModal();
}

wxButton* IdSheet::AddExtraButton(int id, const std::string& text, int width)
{
    auto* button = new wxButton(this, id, ToWx(text), wxDefaultPosition, wxSize(width, -1));
    // The constructor made the button row the last sizer item; inserting at index 0 puts the
    // button left of the stretch spacer, so it sits at the bottom left.
    wxSizerItemList& items = GetSizer()->GetChildren();
    if (!items.empty())
        if (wxSizer* row = items.back()->GetSizer())
            row->Insert(0, button, 0, wxRIGHT, 6);
    return button;
}

void IdSheet::OnPageChanging(wxBookCtrlEvent& event)
{
    // Only this sheet's own book counts: page-change events from a book nested inside a page
    // propagate up to here too.
    if (m_bChangingPage || event.GetEventObject() != GetBookCtrl())
        return;
    IdSheetPage* current = GetPage(event.GetOldSelection());
    // The veto keeps the user on the current tab when its OnKillActive refuses.
    if (current != nullptr && current->IsPageInitialized() && !current->OnKillActive())
        event.Veto();
}

void IdSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    if (m_bChangingPage || event.GetEventObject() != GetBookCtrl())
        return;
    // After a user's tab change, a page visited for the first time is initialised before it hears
    // OnSetActive.
    if (IdSheetPage* next = GetPage(event.GetSelection())) {
        next->EnsureInitialized();
        next->OnSetActive();
    }
}

void IdSheet::OnCharHook(wxKeyEvent& event)
{
    // Escape runs the whole Cancel path and is consumed; every other key goes on to the controls.
    if (event.GetKeyCode() == WXK_ESCAPE) {
        PressCancel();
        return;
    }
    event.Skip();
}

void IdSheet::OnCloseEvent(wxCloseEvent& event)
{
    // A sheet already ended and hidden keeps its recorded result.
    if (m_result && !IsShown())
        return;
    PressCancel();
    // When an overriding OnCancel left no result, the close is vetoed where the event allows it.
    if (!m_result && event.CanVeto())
        event.Veto();
}

}  // namespace plat::ui
