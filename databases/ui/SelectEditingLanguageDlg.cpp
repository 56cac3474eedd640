/*
 * Builds and runs the dialog that chooses the editing language. The constructor lays out a label,
 * a choice control and OK, Cancel and Help buttons. OnInitDialog fills the choice from
 * EditingLanguageChoices and selects selectedIndex, and OnOK copies the selection back into that
 * field. RunSelectEditingLanguage converts between the 1-based CurrentEditingLanguage and the
 * 0-based selectedIndex, so it sets the field before DoModal and reads it afterwards.
 */
#include "databases/ui/SelectEditingLanguageDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/TarvoApp.h"
#include "databases/EditingLanguage.h"
#include "platform/ui/WxString.h"

CSelectCurrentlyActiveEditingLanguage::CSelectCurrentlyActiveEditingLanguage(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Select Language")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kIdLabel, "Select Currently Active Language :"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxChoice(this, kIdLanguageCombo, wxDefaultPosition, wxSize(260, -1)), 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"), 0, wxRIGHT, 8);
    auto* help = new wxButton(this, kIdHelp, "&Help");
    buttons->Add(help);
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kDialogId); });
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
}

bool CSelectCurrentlyActiveEditingLanguage::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    if (auto* combo = FindCtrl<wxChoice>(kIdLanguageCombo)) {
        combo->Clear();
        for (const std::string& choice : EditingLanguageChoices())
            combo->Append(plat::ui::ToWx(choice));
        combo->SetSelection(selectedIndex);
    }
    return result;
}

void CSelectCurrentlyActiveEditingLanguage::OnOK()
{
    // With nothing selected the index is negative, so the index set before the dialog opened is
    // kept and OK still ends the dialog.
    if (const int chosen = GetDlgItemSel(kIdLanguageCombo); chosen >= 0)
        selectedIndex = chosen;
    EndDialog(plat::IDOK);
}

bool RunSelectEditingLanguage(wxWindow* parent, const std::function<void()>& refreshViews,
                              const std::function<void()>& refreshNavigator)
{
    CSelectCurrentlyActiveEditingLanguage dialog(parent);
    // CurrentEditingLanguage counts from 1 and the combo counts from 0, so language 3 opens with
    // entry 2 selected.
    dialog.selectedIndex = CurrentEditingLanguage() - 1;
    if (dialog.DoModal() != plat::IDOK)
        return false;
    // refreshViews runs only when the chosen language differs from the current one, so choosing
    // the current language again skips it.
    if (dialog.selectedIndex + 1 != CurrentEditingLanguage()) {
        CurrentEditingLanguage() = dialog.selectedIndex + 1;
        if (refreshViews)
            refreshViews();
    }
    if (refreshNavigator)
        refreshNavigator();
    return true;
}
