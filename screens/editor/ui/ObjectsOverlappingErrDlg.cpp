/*
 * Shows the save checks' overlap question together with a do-not-show-again box.
 * AskObjectsOverlapping builds the dialog on the stack, passes the message in and reports whether
 * it ended with IDOK. Only that path, through OnOK, stores the check box into the shared overlap
 * warning flag; "&No" leaves the flag as it was.
 */
#include "screens/editor/ui/ObjectsOverlappingErrDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "screens/editor/ScreenSaveChecks.h"

CObjectsOverlappingErrDlg::CObjectsOverlappingErrDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Objects Overlapping Error Message")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kIdMessage, wxEmptyString, wxDefaultPosition, wxDefaultSize), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(new wxCheckBox(this, kIdDoNotDisplay, "Do not display this message again"), 0,
               wxLEFT | wxRIGHT | wxTOP, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "&Yes"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "&No"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kDialogId); }, wxID_HELP);
}

bool CObjectsOverlappingErrDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    SetDlgItemText(kIdMessage, m_strMessage);
    CheckDlgButton(kIdDoNotDisplay, m_bDoNotDisplay);
    GetSizer()->SetSizeHints(this);
    return result;
}

void CObjectsOverlappingErrDlg::OnOK()
{
    m_bDoNotDisplay = IsDlgButtonChecked(kIdDoNotDisplay);
    // The flag holds the inverse of the check box: ticked stores 0 and unticked stores 1.
    OverlappingWarningFlag() = m_bDoNotDisplay != 0 ? 0 : 1;
    EndDialog(plat::IDOK);
}

bool AskObjectsOverlapping(wxWindow* parent, const std::string& message)
{
    // The dialog's parent comes from plat::ui::TopModalDialogOr, given the caller's window.
    CObjectsOverlappingErrDlg dialog(plat::ui::TopModalDialogOr(parent));
    dialog.m_strMessage = message;
    return dialog.DoModal() == plat::IDOK;
}
