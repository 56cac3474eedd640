/*
 * Lists the screens of the caller's CScreenFileIndex for multiple selection and hands back the
 * chosen screen numbers; m_pScreenIndex must be set before the dialog is shown. Each list line
 * carries its screen number as client data, so OnOK reads the numbers from the selected lines
 * without parsing their text.
 */
#include "screens/editor/ui/DeleteScreenDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "screens/model/ScreenFileIndex.h"

CDeleteScreen::CDeleteScreen(wxWindow* parent) : IdDialog(parent, kDialogId, "Delete Screen")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxListBox(this, kIdScreenList, wxDefaultPosition, wxSize(300, 220), 0, nullptr,
                             wxLB_EXTENDED | wxLB_HSCROLL),
               1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "&Delete"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "&Cancel"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kDialogId); }, wxID_HELP);
}

bool CDeleteScreen::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // A missing index or a failed sort returns false before the list is filled.
    if (m_pScreenIndex == nullptr || !m_pScreenIndex->SortScreens(g_strProjectPath))
        return false;
    auto* list = FindCtrl<wxListBox>(kIdScreenList);
    for (const CScreenNameIDOffSet& screen : m_pScreenIndex->Screens())
        list->Append(plat::ui::ToWx(screen.DisplayText()),
                     wxUIntToPtr(static_cast<unsigned>(screen.m_screenNumber.GetValue())));
    return result;
}

void CDeleteScreen::OnOK()
{
    m_screenNumbers.clear();
    const auto* list = FindCtrl<wxListBox>(kIdScreenList);
    wxArrayInt selected;
    if (list != nullptr)
        list->GetSelections(selected);
    // Selections come back in list order; with nothing selected the dialog still closes with IDOK
    // and a count of 0.
    for (const int line : selected)
        m_screenNumbers.push_back(static_cast<uint32_t>(wxPtrToUInt(list->GetClientData(unsigned(line)))));
    m_nCount = m_screenNumbers.size();
    EndDialog(plat::IDOK);
}
