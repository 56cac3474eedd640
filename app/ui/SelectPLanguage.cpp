/*
 * Shows a two-entry program-language choice. OnInitDialog loads the caption and label from string
 * resources and preselects g_nProgramLanguage, and OnOK stores a new choice and has the main frame
 * apply it.
 */
#include "app/ui/SelectPLanguage.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ui/FrameStrings.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramLanguage.h"
#include "platform/ui/WxString.h"

CSelectPLanguage::CSelectPLanguage(wxWindow* parent) : IdDialog(parent, kDialogId, wxString())
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, kIdLabel, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(new wxChoice(this, kIdCombo), 1);
    sizer->Add(row, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
}

bool CSelectPLanguage::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    SetTitle(plat::ui::ToWx(LoadResString(IDS_SELECT_LANGUAGE_CAPTION)));
    SetDlgItemText(kIdLabel, LoadResString(IDS_SELECT_LANGUAGE_LABEL));
    if (auto* combo = FindCtrl<wxChoice>(kIdCombo)) {
        combo->Clear();
        combo->Append("English");
        combo->Append("Spanish");
        // The combo index is the language value itself, so the entries must keep this order: 0 is
        // English and 1 is Spanish.
        combo->SetSelection(g_nProgramLanguage);
    }
    // Fit runs again once the label text is set, since only now is its size known.
    Fit();
    return result;
}

void CSelectPLanguage::OnOK()
{
    const int chosen = GetDlgItemSel(kIdCombo);
    // No selection (-1) or the current language changes nothing, and the dialog closes with OK
    // either way.
    if (chosen >= 0 && chosen != g_nProgramLanguage) {
        g_nProgramLanguage = chosen;
        if (CMainFrame* frame = GetMainFrame())
            frame->ApplyProgramLanguage();
    }
    EndDialog(plat::IDOK);
}
