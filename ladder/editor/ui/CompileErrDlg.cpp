/*
 * Shows a compiled screen's errors and warnings in a list, or its mnemonic pseudo code in a
 * read-only text box, inside one dialog. The list and the text box are built on the same
 * rectangle, and OnInitDialog shows one of them. Each list line carries an ItemData with the
 * screen number and the error item, and a double click uses it to move a ladder window to that
 * element. RunCompileErrDlg initialises the dialog and ends it unshown when there is nothing to
 * display. A test can replace that runner through a function-local slot. InstallCompileErrorDialog
 * points the model's two compile-report services at this dialog.
 */
#include "ladder/editor/ui/CompileErrDlg.h"

#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "platform/ui/IdControls.h"
#include "platform/ui/WxString.h"

namespace {

// All sizes are client pixels. The list and the text box share a 620×260 rectangle at (10,10), so
// the button's top is 10*2+260 = 280 and its left is 10+620-90 = 540. The client area comes to
// 640×320.
constexpr int kCompileErrMargin = 10;
constexpr int kCompileErrListWidth = 620;
constexpr int kCompileErrListHeight = 260;
constexpr int kCompileErrButtonWidth = 90;
constexpr int kCompileErrButtonHeight = 30;

// Empty until SetCompileErrDlgRunner is called, and while it is empty RunCompileErrDlg takes the
// modal path.
CCompileErrDlgRunner& CompileErrDlgRunnerSlot()
{
    static CCompileErrDlgRunner runner;
    return runner;
}

// Over the transfer's dialog when a transfer compiles.
wxWindow* CompileErrDlgParent()
{
    return plat::ui::TopModalDialogOr(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
}

}  // namespace

// Both controls are created here, but nothing is filled in. m_pScreenArray is public and has to be
// set before OnInitDialog, which reads it.
CCompileErrDlg::CCompileErrDlg(wxWindow* parent, CLadderScreen* screen, std::string text, bool showErrors)
    : IdDialog(parent, kDialogId, "Syntax Errors / Warnings"), m_pScreen(screen), m_bShowErrors(showErrors),
      m_strText(std::move(text))
{
    const wxPoint at(kCompileErrMargin, kCompileErrMargin);
    const wxSize size(kCompileErrListWidth, kCompileErrListHeight);
    m_pList = new wxListBox(this, kIdList, at, size, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    // The toolkit widens the list's column to its longest line by itself.
    plat::ui::ShowListBoxHorizontalScrollBar(*m_pList);
    m_pEdit = new wxTextCtrl(this, kIdText, wxEmptyString, at, size,
                             wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
    // The system's fixed-width font gives every character of the pseudo code the same width.
    m_pEdit->SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT));
    const int buttonTop = kCompileErrMargin * 2 + kCompileErrListHeight;
    new wxButton(this, plat::IDOK, "Close",
                 wxPoint(kCompileErrMargin + kCompileErrListWidth - kCompileErrButtonWidth, buttonTop),
                 wxSize(kCompileErrButtonWidth, kCompileErrButtonHeight));
    SetClientSize(kCompileErrMargin * 2 + kCompileErrListWidth,
                  buttonTop + kCompileErrButtonHeight + kCompileErrMargin);
    // The one button closes; Escape does the same.
    SetEscapeId(plat::IDOK);
    m_pList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnDblclkList(); });
}

CCompileErrDlg::~CCompileErrDlg() = default;

// The modes are tried in a fixed order: a screen array first, then one screen's errors when
// m_bShowErrors is set, then the pseudo code text. Only the single-screen mode preselects its
// first line.
bool CCompileErrDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    if (m_pScreenArray != nullptr) {
        m_pEdit->Hide();
        m_pList->Show();
        for (CLadderScreen* screen : *m_pScreenArray)
            if (screen != nullptr)
                AddScreenErrors(*screen);
    } else if (m_bShowErrors && m_pScreen != nullptr) {
        m_pEdit->Hide();
        m_pList->Show();
        AddScreenErrors(*m_pScreen);
        if (m_pList->GetCount() > 0)
            m_pList->SetSelection(0);
    } else if (!m_strText.empty()) {
        SetTitle("Pseudo Code in Mnemonic Form");
        m_pList->Hide();
        m_pEdit->Show();
        m_pEdit->ChangeValue(plat::ui::ToWx(m_strText));
    } else {
        // With nothing to show, the dialog ends here before any resizer anchor is set, and
        // RunCompileErrDlg then returns this result without showing it.
        EndDialog(plat::IDOK);
        return result;
    }
    // The list and the text box stretch with the dialog, while Close keeps its size and is moved.
    m_resizer.Attach(this);
    m_resizer.SetAnchor(m_pList, plat::ui::kAnchorStretch, plat::ui::kAnchorStretch);
    m_resizer.SetAnchor(m_pEdit, plat::ui::kAnchorStretch, plat::ui::kAnchorStretch);
    m_resizer.SetAnchorById(plat::IDOK, plat::ui::kAnchorKeepSize, plat::ui::kAnchorMove);
    return result;
}

// Each error item becomes a line that is prefixed by the screen's title. The ItemData holds a raw
// pointer into screen.m_compileErrors, so those items must outlive the dialog.
void CCompileErrDlg::AddScreenErrors(CLadderScreen& screen)
{
    std::string title;
    screen.GetTitle(title);
    for (const auto& item : screen.m_compileErrors) {
        const std::string line = FormatCompileErrorLine(title, *item);
        auto data = std::make_unique<ItemData>();
        data->screenNumber = screen.GetKind();
        data->item = item.get();
        // The list stores the ItemData's heap address. Moving the unique_ptr into m_arrItemData
        // afterwards does not change that address.
        m_pList->Append(plat::ui::ToWx(line), data.get());
        m_arrItemData.push_back(std::move(data));
        UpdateListHorizontalExtent(line, *m_pList, m_nExtent);
    }
}

void CCompileErrDlg::OnDblclkList()
{
    const int line = m_pList->GetSelection();
    if (line == wxNOT_FOUND)
        return;
    // A missing selection, missing client data, or an item without a place ends the handler
    // silently.
    const auto* data = static_cast<const ItemData*>(m_pList->GetClientData(static_cast<unsigned>(line)));
    if (data == nullptr || data->item == nullptr || !data->item->HasPlace())
        return;
    CLadderScreen* target = m_pScreen;
    // A list of several screens, or a screen loaded only to be compiled,
    // has no window: the element is shown in the logic window of its number.
    if (m_pScreenArray != nullptr || target == nullptr || target->m_pDocument == nullptr) {
        target = nullptr;
        // If the logic window for that number cannot be shown or found, the double click does
        // nothing.
        if (LadderLogic().ShowLogic(data->screenNumber))
            if (CLadderDoc* doc = LadderLogic().FindLogicWindow(data->screenNumber))
                target = &doc->m_screen;
    }
    if (target != nullptr)
        target->GoToElement(data->item->m_nRungNumber, data->item->m_nRow, data->item->m_nColumn, true);
}

std::vector<std::string> CCompileErrDlg::GetLines() const
{
    std::vector<std::string> lines;
    for (unsigned i = 0; i < m_pList->GetCount(); ++i)
        lines.push_back(plat::ui::FromWx(m_pList->GetString(i)));
    return lines;
}

// The width is the text's pixel width plus three border widths, and `extent` only grows. For
// example, a 400-pixel line with a 1-pixel border gives 403, and a later 300-pixel line leaves it
// at 403.
void UpdateListHorizontalExtent(const std::string& text, wxListBox& list, int& extent)
{
    const int width = list.GetTextExtent(plat::ui::ToWx(text)).GetWidth() +
                      3 * wxSystemSettings::GetMetric(wxSYS_BORDER_X, &list);
    if (width > extent)
        extent = width;
}

CCompileErrDlgRunner SetCompileErrDlgRunner(CCompileErrDlgRunner runner)
{
    // Installing an empty function restores the modal path, and the returned runner lets a caller
    // put back the previous one.
    return std::exchange(CompileErrDlgRunnerSlot(), std::move(runner));
}

int RunCompileErrDlg(CCompileErrDlg& dialog)
{
    // A runner replaces this whole sequence, including OnInitDialog.
    if (const auto& runner = CompileErrDlgRunnerSlot())
        return runner(dialog);
    dialog.OnInitDialog();
    if (const auto ended = dialog.GetResult())
        return *ended;
    return dialog.DoModal();
}

// Temporary screens are built from the stored records. `screens` owns them and `array` lends them
// to the dialog, and both live until the dialog returns. With no m_pScreen, a double click always
// goes through the logic window of the line's screen number.
void ShowAllCompileErrors()
{
    if (GetCompileErrorRecords().empty())
        return;
    CLadderLogic& logic = LadderLogic();
    // When the names are fewer than the subroutine numbers, the missing names stay empty.
    std::vector<std::pair<uint8_t, std::string>> numbers{{SCREEN_MAIN_LOGIC, {}}, {SCREEN_INTERRUPT_LOGIC, {}}};
    for (size_t i = 0; i < logic.m_arrSubroutineNumbers.size(); ++i)
        numbers.emplace_back(static_cast<uint8_t>(logic.m_arrSubroutineNumbers[i]),
                             i < logic.m_arrSubroutineNames.size() ? logic.m_arrSubroutineNames[i] : std::string());
    std::vector<std::unique_ptr<CLadderScreen>> screens;
    std::vector<CLadderScreen*> array;
    // The second of each pair is the subroutine's name, which its title is made of.
    for (CScreenCompileErrors& collected : CollectAllCompileErrors(numbers)) {
        auto screen = std::make_unique<CLadderScreen>();
        screen->m_nScreenNumber = collected.screenNumber;
        screen->m_strName = collected.title;
        screen->m_compileErrors = std::move(collected.items);
        array.push_back(screen.get());
        screens.push_back(std::move(screen));
    }
    CCompileErrDlg dialog(nullptr, nullptr, {}, false);
    dialog.m_pScreenArray = &array;
    RunCompileErrDlg(dialog);
}

void InstallCompileErrorDialog()
{
    // The current services are copied and only the two compile-report callbacks are replaced, so
    // every other service is kept.
    CLadderModelServices services = LadderModelServices();
    services.showCompileErrors = [](CLadderScreen& screen, const std::string& pseudoCode) {
        // showErrors is true only when the screen has errors, so a clean compile shows the pseudo
        // code instead, and nothing at all when that code is empty.
        CCompileErrDlg dialog(CompileErrDlgParent(), &screen, pseudoCode, !screen.m_compileErrors.empty());
        RunCompileErrDlg(dialog);
    };
    services.showScreensCompileErrors = [](const std::vector<CLadderScreen*>& screens) {
        CCompileErrDlg dialog(CompileErrDlgParent(), nullptr, {}, false);
        dialog.m_pScreenArray = &screens;
        RunCompileErrDlg(dialog);
    };
    SetLadderModelServices(std::move(services));
}
