/*
 * Builds the About box and fills it in two steps. The constructor lays out the drawn application
 * icon, three empty text lines and an OK button. OnInitDialog then fills those lines by id with
 * the program's version, the company name and the IO module catalog's version text, and sizes the
 * dialog to fit them.
 */
#include "app/ui/AboutDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/ui/CommandIcons.h"
#include "app/ui/QvToolbar.h"
#include "outside/loader/ProgramLoader.h"
#include "plcconfig/ModuleInformation.h"
#include "platform/ui/WxString.h"

// The title is the loader's application name put into the "About %s..." pattern.
CAboutDlg::CAboutDlg(wxWindow* parent)
    : plat::ui::IdDialog(parent, kTemplateId,
                         plat::ui::ToWx(FormatString("About %s...", GetProgramLoader().GetAppName().c_str())))
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The icon is drawn in code at 32 pixels and turned into a bitmap.
    row->Add(new wxStaticBitmap(this, kIdIcon, ImageToBitmap(DrawApplicationIcon(32))), 0, wxALL, 10);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    // The texts start empty. OnInitDialog finds them by these ids, so the two lists of ids must
    // match.
    for (const int id : {kIdVersion, kIdCompany, kIdIoConfig})
        texts->Add(new wxStaticText(this, id, wxString()), 0, wxALL, 4);
    row->Add(texts, 1, wxALL, 6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND);
    sizer->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(sizer);
}

bool CAboutDlg::OnInitDialog()
{
    plat::ui::IdDialog::OnInitDialog();
    const CProgramLoader& loader = GetProgramLoader();
    SetDlgItemText(kIdVersion, "Version" + loader.GetAppVersionDisplayStr());
    SetDlgItemText(kIdCompany, loader.GetCompanyName());
    // Without its two version lines the IO module data has no version to show.
    const CIOModuleCatalog& catalog = IOModuleCatalog();
    SetDlgItemText(kIdIoConfig, catalog.m_headerEntries.size() >= 2 ? catalog.GetVersionText() : std::string());
    // This runs after the texts are set, so the dialog's size hints fit the real strings rather
    // than the empty labels made in the constructor.
    GetSizer()->SetSizeHints(this);
    return true;
}
