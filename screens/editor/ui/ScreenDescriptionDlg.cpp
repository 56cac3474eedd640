/*
 * Edits a screen's free-text description in a multiline box. EditScreenDescription copies the
 * caller's text in. Only when the dialog ends with IDOK does it write the edited text back and
 * return true; on Cancel the caller's string is left untouched.
 */
#include "screens/editor/ui/ScreenDescriptionDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CScreenDescription::CScreenDescription(wxWindow* parent) : IdDialog(parent, kDialogId, "Screen Description")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(this, kIdDescription, wxEmptyString, wxDefaultPosition, wxSize(360, 120),
                              wxTE_MULTILINE),
               1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
}

bool CScreenDescription::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    SetDlgItemText(kIdDescription, m_strDescription);
    return result;
}

void CScreenDescription::OnOK()
{
    // The text is read only here, so Cancel discards any typing.
    m_strDescription = GetDlgItemText(kIdDescription);
    EndDialog(plat::IDOK);
}

bool EditScreenDescription(wxWindow* parent, std::string& description)
{
    CScreenDescription dialog(plat::ui::TopModalDialogOr(parent));
    dialog.m_strDescription = description;
    if (dialog.DoModal() != plat::IDOK)
        return false;
    // The text is written back even when it did not change.
    description = dialog.m_strDescription;
    return true;
}
