/*
 * Asks which of two titles a stored screen keeps. The caller fills the number and both titles,
 * OnInitDialog writes them into the three static texts, and each button stores its choice in
 * m_nResult before closing. Change To Entered ends with IDOK and Keep Current ends through the
 * cancel path, so the caller reads m_nResult rather than only the return code.
 */
#include "screens/editor/ui/ConfirmChangeScreenNameDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CConfirmChangeScreenName::CConfirmChangeScreenName(wxWindow* parent) : IdDialog(parent, kDialogId, "Screen Title")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (const int id : {kIdNumber, kIdCurrentTitle, kIdEnteredTitle})
        sizer->Add(new wxStaticText(this, id, wxEmptyString, wxDefaultPosition, wxSize(300, -1)), 0,
                   wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdChangeToEntered, "Change To Entered One "), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdKeepCurrent, "Keep Current Title"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeToEntered(); }, kIdChangeToEntered);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnKeepCurrent(); }, kIdKeepCurrent);
}

bool CConfirmChangeScreenName::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    SetDlgItemText(kIdCurrentTitle, "Current Title : " + m_strCurrentTitle);
    SetDlgItemText(kIdEnteredTitle, "Entered Title : " + m_strEnteredTitle);
    SetDlgItemText(kIdNumber, "Screen No. :" + m_strScreenNumber);
    // Reset on every showing, so closing without either button reports kNoChoice.
    m_nResult = kNoChoice;
    // Refitted after the texts are set, since the constructor fitted empty labels.
    GetSizer()->SetSizeHints(this);
    return result;
}

void CConfirmChangeScreenName::OnChangeToEntered()
{
    m_nResult = kChangeToEntered;
    EndDialog(plat::IDOK);
}

void CConfirmChangeScreenName::OnKeepCurrent()
{
    m_nResult = kKeepCurrent;
    IdDialog::OnCancel();
}

