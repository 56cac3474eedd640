/*
 * Runs the dialog that picks rungs from another project to copy into the open one. Selecting a
 * project browses for a file with the loader's project extension and opens it through the copy
 * context. The context then fills two lists: the source rungs (multi-select) and the current
 * project's ladder and subroutine screens (single-select). OK reads the chosen screen number from
 * its item data, lets the context mark the selected rungs, and closes the dialog only when both
 * steps succeed. CopyRungListBox is a short-lived, non-owning wrapper built around one wxListBox
 * whenever the context fills or reads it. RegisterCopyRungsCommand installs the dialog as the
 * context's runner and wires the command.
 */
#include "app/ui/CopyRungDlg.h"

#include <strings.h>

#include <filesystem>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/AppStrings.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/project/CopyRungs.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/Commands.h"
#include "app/ui/InitialDlg.h"
#include "app/ui/MainFrame.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"
#include "tags/TagList.h"

namespace {

/// A list box of the dialog as the copy context fills and reads it; each
/// item keeps its data text as client data.
class CopyRungListBox : public CCopyListBox {
public:
    // The list box is held without ownership. A null list makes the clear, add and selection calls
    // do nothing.
    explicit CopyRungListBox(wxListBox* list) : m_list(list) {}
    void ResetContent() override
    {
        if (m_list != nullptr)
            m_list->Clear();
    }
    void AddItem(const std::string& text, const std::string& data) override
    {
        // The list box takes ownership of the wxStringClientData and frees it with the item. Its
        // text is what GetSelectedItemData and ItemData return.
        if (m_list != nullptr)
            m_list->Append(plat::ui::ToWx(text), new wxStringClientData(plat::ui::ToWx(data)));
    }
    [[nodiscard]] std::vector<std::string> GetSelectedItemData() const override
    {
        std::vector<std::string> data;
        if (m_list == nullptr)
            return data;
        wxArrayInt selections;
        // With wxLB_EXTENDED several indices may come back, and each one is mapped to its data
        // text.
        m_list->GetSelections(selections);
        for (const int index : selections)
            data.push_back(ItemData(static_cast<unsigned>(index)));
        return data;
    }
    [[nodiscard]] std::string ItemData(unsigned index) const
    {
        // An item without string client data yields an empty string.
        const auto* data = dynamic_cast<wxStringClientData*>(m_list->GetClientObject(index));
        return data != nullptr ? plat::ui::FromWx(data->GetData()) : std::string();
    }

private:
    wxListBox* m_list;
};

}  // namespace

CCopyRungDlg::CCopyRungDlg(CCopyContext& context, wxWindow* parent)
    : IdDialog(parent, kDialogId, "Select Rungs", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_context(context)
{
    // The layout is the source path row, then the two lists side by side, then the buttons;
    // SetSizerAndFit sizes the dialog to it.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select Source Project:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* source = new wxBoxSizer(wxHORIZONTAL);
    // The path box is read-only; only OnSelectProject and ClearLists write it.
    source->Add(new wxTextCtrl(this, kIdSourcePath, wxEmptyString, wxDefaultPosition, wxSize(380, -1), wxTE_READONLY),
                1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
    auto* select = new wxButton(this, kIdSelectProject, "Select Project...");
    select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectProject(); });
    source->Add(select, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(source, 0, wxEXPAND | wxALL, 10);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* rungs = new wxBoxSizer(wxVERTICAL);
    rungs->Add(new wxStaticText(this, wxID_ANY, "Rungs in selected source project :"), 0, wxBOTTOM, 4);
    // wxLB_EXTENDED allows several source rungs to be picked, while the screen list is wxLB_SINGLE
    // because there is one destination.
    rungs->Add(new wxListBox(this, kIdSourceRungs, wxDefaultPosition, wxSize(300, 240), 0, nullptr,
                             wxLB_EXTENDED | wxLB_NEEDED_SB),
               1, wxEXPAND);
    lists->Add(rungs, 1, wxEXPAND | wxRIGHT, 10);
    auto* screens = new wxBoxSizer(wxVERTICAL);
    // "&&" shows a single '&' in the label.
    screens->Add(new wxStaticText(this, wxID_ANY, "Ladder && Subroutines in current project:"), 0, wxBOTTOM, 4);
    screens->Add(new wxListBox(this, kIdCurrentScreens, wxDefaultPosition, wxSize(240, 240), 0, nullptr,
                               wxLB_SINGLE | wxLB_NEEDED_SB),
                 1, wxEXPAND);
    lists->Add(screens, 1, wxEXPAND);
    sizer->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "Copy"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

wxListBox* CCopyRungDlg::List(int id) const { return FindCtrl<wxListBox>(id); }

bool CCopyRungDlg::OnInitDialog()
{
    // The base initialisation runs first. The context's two setup calls, both passed false, then
    // run before any source project can be picked.
    const bool result = IdDialog::OnInitDialog();
    if (GetParent() != nullptr)
        CentreOnParent();
    m_context.InitProjectDriverAttributes(false);
    m_context.LoadProjectTagsForCopy(false);
    return result;
}

std::string CCopyRungDlg::BrowseProjectFile(const std::string& title)
{
    const CProgramLoader& loader = GetProgramLoader();
    // For an extension ".ext" this gives the pattern "*.ext", the default extension "ext" and the
    // filter "<app name> Projects (*.ext)|*.ext||".
    const std::string extension = loader.ExtWithDot(true);
    const std::string pattern = "*" + extension;
    plat::FileDialogRequest request;
    request.title = title;
    request.initialFolder = g_strProjectFolder;
    request.initialName = pattern;
    request.defaultExtension = extension.substr(1);
    request.filter = FormatString("%s Projects (%s)", loader.GetAppName().c_str(), pattern.c_str()) + "|" + pattern +
                     "||";
    request.mustExist = true;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return {};
    const std::filesystem::path file(chosen.paths.front());
    const std::string chosenExtension = file.extension().string();
    // The chosen extension is checked again, ignoring case, so ".EXT" passes. Any other extension
    // is reported in a message box and an empty path is returned.
    if (strcasecmp(chosenExtension.c_str(), extension.c_str()) != 0) {
        theApp().AppMessageBoxFormat(IDS_INVALID_PROJECT_FILE, plat::MB_ICONINFORMATION, chosenExtension.c_str());
        return {};
    }
    // Only an accepted file sets the chosen flag and stores the bare file name; the caller gets
    // the full path.
    m_bSourceChosen = true;
    m_strSourceFileName = file.filename().string();
    return file.string();
}

void CCopyRungDlg::ClearLists()
{
    CopyRungListBox(List(kIdSourceRungs)).ResetContent();
    CopyRungListBox(List(kIdCurrentScreens)).ResetContent();
    SetDlgItemText(kIdSourcePath, "");
}

void CCopyRungDlg::OnSelectProject()
{
    const std::string path = BrowseProjectFile(plat::StringTable::Instance().Load(IDS_SELECT_SOURCE_PROJECT));
    // An empty path means the browse was cancelled or the file was rejected, and the lists stay as
    // they were.
    if (path.empty())
        return;
    const wxBusyCursor wait;
    const CopySourceResult result = m_context.OpenSourceProject(path, CInitialDlg::AskProjectPassword);
    // An Ignored result leaves the dialog untouched; any other result that is not Loaded clears it
    // below.
    if (result == CopySourceResult::Ignored)
        return;
    if (result != CopySourceResult::Loaded) {
        // Whatever source the lists showed is gone.
        ClearLists();
        return;
    }
    SetDlgItemText(kIdSourcePath, path);
    CopyRungListBox rungs(List(kIdSourceRungs));
    CopyRungListBox screens(List(kIdCurrentScreens));
    // Both lists are refilled on each successful load, so the destination choices are rebuilt
    // along with the source rungs.
    m_context.FillCopyRungLists(rungs, screens);
    Refresh();
}

void CCopyRungDlg::OnOK()
{
    wxListBox* screens = List(kIdCurrentScreens);
    // Without a destination screen selected, OK does nothing and the dialog stays open.
    if (screens == nullptr || screens->GetSelection() == wxNOT_FOUND)
        return;
    const std::string data = CopyRungListBox(screens).ItemData(static_cast<unsigned>(screens->GetSelection()));
    // The item data holds the screen number as decimal text; strtol gives 0 for text that is not a
    // number.
    m_context.m_nDestinationScreen = static_cast<int32_t>(std::strtol(data.c_str(), nullptr, 10));
    // If the context rejects the rung selection, the dialog stays open.
    if (!m_context.MarkSelectedRungs(CopyRungListBox(List(kIdSourceRungs))))
        return;
    EndDialog(plat::IDOK);
}

void RegisterCopyRungsCommand(CCommandRouter& router)
{
    // The runner builds the dialog on demand, parented to the main frame, and returns its DoModal
    // result to the context.
    SetCopyRungDialogRunner([](CCopyContext& context) {
        CCopyRungDlg dialog(context, GetMainFrame());
        return dialog.DoModal();
    });
    // The command is enabled only while a project is open and not online; running it goes through
    // the application's OnCopyRungs.
    router.Register(
        ID_COPY_RUNGS, [](uint32_t) { theApp().OnCopyRungs(); },
        [](CCmdUI& ui) { ui.Enable(g_bProjectOpen && !IsOnline()); });
}
