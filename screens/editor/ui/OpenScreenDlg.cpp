/*
 * One screen-picking dialog that serves several modes. OnInitDialog shows the caller's number and
 * title, then lists the open project's screens sorted by number. Picking a line copies its number
 * and title into the edits, and moving focus from the number edit to the list or the title checks
 * the number. OnOK checks the title and then the number before storing both and closing. The mode
 * string becomes the caption and decides the OK button's text and whether the title can be edited.
 */
#include "screens/editor/ui/OpenScreenDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/ScreenNames.h"

namespace {

// OnOK accepts screen numbers from 1 up to this value.
constexpr int kLastScreenNumber = 999;
constexpr const char* kInvalidScreenName = "Error M07_1:  Invalid Screen Name.";

/// The first characters of the text, at most count of them (UTF-8 aware).
std::string FirstChars(const std::string& text, size_t count)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count)
            return text.substr(0, i);
    return text;
}

}  // namespace

COpenScreen::COpenScreen(wxWindow* parent) : IdDialog(parent, kDialogId, kModeOpen)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 8, 8);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Number"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, kIdNumber, wxEmptyString, wxDefaultPosition, wxSize(80, -1), 0,
                               wxTextValidator(wxFILTER_DIGITS)));
    fields->Add(new wxStaticText(this, wxID_ANY, "Title"), 0, wxALIGN_CENTER_VERTICAL);
    auto* title = new wxTextCtrl(this, kIdTitle, wxEmptyString, wxDefaultPosition, wxSize(240, -1));
    fields->Add(title, 1, wxEXPAND);
    sizer->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Screen List"), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    auto* list = new wxListBox(this, kIdScreenList, wxDefaultPosition, wxSize(320, 200), 0, nullptr,
                               wxLB_SINGLE | wxLB_HSCROLL);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "Open"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_HELP, "Help"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kDialogId); }, wxID_HELP);
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectScreen(); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
    // Skip is called first so the focus change itself still completes.
    const auto leaveNumber = [this](wxFocusEvent& event) {
        event.Skip();
        OnLeaveNumber();
    };
    list->Bind(wxEVT_SET_FOCUS, leaveNumber);
    title->Bind(wxEVT_SET_FOCUS, leaveNumber);
}

bool COpenScreen::OnInitDialog()
{
    // The edits start with the fields' values as the caller left them.
    SetDlgItemInt(kIdNumber, m_nScreenNumber);
    SetDlgItemText(kIdTitle, m_strTitle);
    const bool result = IdDialog::OnInitDialog();

    const bool display = m_strMode == kModeDisplay;
    if (m_strMode == kModeRename)
        SetDlgItemText(plat::IDOK, "Rename");
    m_strTitle.clear();
    // From here on the members no longer hold the caller's values, so a cancelled dialog leaves an
    // empty title and number 1.
    m_nScreenNumber = 1;
    SetTitle(plat::ui::ToWx(m_strMode));
    // A project file that cannot be read leaves the list empty.
    std::vector<CScreenNameIDOffSet> screens;
    if (g_bProjectOpen)
        screens = ListProjectScreens(g_strProjectPath);
    // The sort is stable, so screens that share a number keep their file order.
    std::stable_sort(screens.begin(), screens.end(), [](const auto& a, const auto& b) {
        return a.m_screenNumber.GetValue() < b.m_screenNumber.GetValue();
    });
    if (auto* list = FindCtrl<wxListBox>(kIdScreenList))
        for (const CScreenNameIDOffSet& screen : screens)
            list->Append(plat::ui::ToWx(screen.DisplayText()));
    if (display) {
        SetDlgItemText(plat::IDOK, "Display");
        EnableDlgItem(kIdTitle, false);
    }
    return result;
}

void COpenScreen::OnSelectScreen()
{
    const std::string line = plat::ui::FromWx(FindCtrl<wxListBox>(kIdScreenList)->GetStringSelection());
    const size_t dash = line.find('-');
    if (dash == std::string::npos)
        return;
    // For the line "12 - Main" the dash is at index 3, which gives the number "12" (the character
    // before the dash is dropped) and the title "Main" from index 5.
    SetDlgItemText(kIdNumber, line.substr(0, dash > 0 ? dash - 1 : 0));
    SetDlgItemText(kIdTitle, dash + 2 <= line.size() ? line.substr(dash + 2) : std::string());
}

void COpenScreen::OnLeaveNumber()
{
    // Without this guard, a focus event raised while the check runs would start a second check.
    if (m_bCheckingNumber)
        return;
    m_bCheckingNumber = true;
    if (!ValidateScreenNumber(GetDlgItemText(kIdNumber)))
        if (wxWindow* number = GetDlgItem(kIdNumber))
            number->SetFocus();
    m_bCheckingNumber = false;
}

void COpenScreen::OnOK()
{
    auto* title = FindCtrl<wxTextCtrl>(kIdTitle);
    const std::string text = GetDlgItemText(kIdTitle);
    // A bad length only selects the title for retyping; a bad character also shows the error
    // message.
    if (!IsScreenNameLengthValid(text)) {
        title->SelectAll();
        title->ShowPosition(0);
        title->SetFocus();
        return;
    }
    if (!IsValidScreenNameChars(text, true)) {
        theApp().AppMessageBox(kInvalidScreenName, plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    const std::string number = GetDlgItemText(kIdNumber);
    bool ok = false;
    const int value = GetDlgItemInt(kIdNumber, &ok);
    // Text such as "0" or "1000" parses but fails the 1..999 range, so the dialog stays open.
    if (!ValidateScreenNumber(number) || !ok || value < 1 || value > kLastScreenNumber) {
        GetDlgItem(kIdNumber)->SetFocus();
        return;
    }
    // Stored titles are cut to kMaxScreenNameChars characters without splitting a multi-byte
    // character.
    m_strTitle = FirstChars(text, kMaxScreenNameChars);
    m_nScreenNumber = value;
    EndDialog(plat::IDOK);
}
