/*
 * Keeps the program's subroutine list behind one replaceable object and builds the two UIs that
 * read and change it. LadSubroutineProgram returns the installed CLadSubroutineProgram, or a
 * function-local fallback when none is installed. CLadderLogicSubroutines forwards each operation
 * to the CLadderLogic it wraps. The call page lists every subroutine except the one that holds the
 * instruction, and on apply stores the chosen subroutine's number in the element, creating a new
 * subroutine for an unknown name. The add/rename/delete dialog edits the name and number lists in
 * place, then calls the program's bookkeeping, change-flag, menu and cross-reference hooks in a
 * fixed order for each mode.
 */
#include "ladder/pages/SubroutinePages.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "tags/usage/TagUsageIndex.h"
#include "ladder/elements/Subroutine.h"
#include "platform/ui/WxString.h"

namespace {

// The pointer is not owned; while it is null, LadSubroutineProgram falls back to its own list.
CLadSubroutineProgram* g_pSubroutineProgram = nullptr;

void SubroutineMessage(const std::string& text)
{
    theApp().AppMessageBox(text, plat::MB_OK);
}

}  // namespace

int32_t CLadSubroutineProgram::AddNewSubroutine(const std::string& name)
{
    // The result is one past the highest number in use, or the first subroutine number when that
    // is higher or the list is empty; gaps left by deletions are never refilled.
    int32_t number = SCREEN_FIRST_SUBROUTINE;
    for (int32_t used : Numbers())
        number = std::max(number, used + 1);
    // Both lists grow together, so index i keeps pairing a name with its number.
    Names().push_back(name);
    Numbers().push_back(number);
    return number;
}

void SetLadSubroutineProgram(CLadSubroutineProgram* program) { g_pSubroutineProgram = program; }

CLadderLogicSubroutines::CLadderLogicSubroutines(CLadderLogic& logic) : m_logic(logic) {}

std::vector<std::string>& CLadderLogicSubroutines::Names() { return m_logic.m_arrSubroutineNames; }

std::vector<int32_t>& CLadderLogicSubroutines::Numbers() { return m_logic.m_arrSubroutineNumbers; }

int32_t CLadderLogicSubroutines::AddNewSubroutine(const std::string& name) { return m_logic.AddNewSubroutine(name, false); }

void CLadderLogicSubroutines::RenameSubroutine(int32_t number, const std::string& name)
{
    m_logic.RenameSubroutine(number, name);
}

void CLadderLogicSubroutines::DeleteSubroutineLogic(int32_t number) { m_logic.DeleteSubroutineLogic(number); }

void CLadderLogicSubroutines::RebuildMenus()
{
    // The hook is optional; without one the menus are left unchanged.
    if (m_logic.Hooks().rebuildSubroutineMenus)
        m_logic.Hooks().rebuildSubroutineMenus();
}

void CLadderLogicSubroutines::MarkChanged(int change)
{
    // Of the dialog's changes, a deletion is the one that renumbers subroutines.
    constexpr size_t kReasonOfChange[] = {1, 2, 3};
    // change indexes kReasonOfChange: 0 (added) sets g_fullDownloadReasons[1], 1 (renamed) sets
    // [2], and 2 (deleted) sets [3]; any other value sets nothing.
    if (change >= 0 && change < 3)
        g_fullDownloadReasons[kReasonOfChange[change]] = 1;
}

void CLadderLogicSubroutines::UpdateCrossReference(int32_t number, const std::string* newName)
{
    // Passes 1 when a new name is given (rename) and 0 for a deletion, together with the
    // subroutine's number.
    GetTagUsageIndex().OnSubroutinesChanged(newName != nullptr ? 1 : 0, number);
}

CLadSubroutineProgram& LadSubroutineProgram()
{
    // This function-local static is built on first use and is used only while no program is
    // installed, so the pages still work without a ladder logic manager.
    static CLadSubroutineProgram own;
    return g_pSubroutineProgram != nullptr ? *g_pSubroutineProgram : own;
}

// ---- the call page --------------------------------------------------------------------------

CLadSubroutinePage::CLadSubroutinePage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Call Subroutine")
{
    AddText(PageSizer(), wxID_ANY,
            "Will call the selected subroutine to execute its logic.\nSubroutines created in subroutine menu or in "
            "the selection tree under Subroutine Logic.\n\nNote: Subroutine has to have return statement to operate.");
    PageSizer().Add(new wxComboBox(this, kIdName, wxString(), wxDefaultPosition, wxSize(220, -1)), 0, wxALL, 8);
}

int32_t CLadSubroutinePage::OwnScreenNumber() const
{
    // With no element or no ladder document, the main logic screen number is returned, so the
    // self-call check compares against main logic.
    auto* document = m_pElement != nullptr ? dynamic_cast<CLadderDoc*>(m_pElement->m_pDocument) : nullptr;
    return document != nullptr ? int32_t{document->m_screen.m_nScreenNumber} : int32_t{SCREEN_MAIN_LOGIC};
}

void CLadSubroutinePage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawSubroutineElements*>(m_pElement);
    auto* combo = FindCtrl<wxComboBox>(kIdName);
    if (element == nullptr || combo == nullptr)
        return;
    CLadSubroutineProgram& program = LadSubroutineProgram();
    const int32_t own = OwnScreenNumber();
    // The loop stops at the shorter of the two parallel lists; each combo item carries the
    // subroutine number as pointer-sized client data.
    for (size_t i = 0; i < program.Names().size() && i < program.Numbers().size(); ++i) {
        const int32_t number = program.Numbers()[i];
        // The screen that holds this call is left out of the list.
        if (number == own)
            continue;
        combo->Append(plat::ui::ToWx(program.Names()[i]), reinterpret_cast<void*>(static_cast<intptr_t>(number)));
    }
    // The first entry is selected by default, then the loop below moves the selection to the entry
    // whose number matches the element's; if none matches, the first stays selected.
    if (combo->GetCount() > 0)
        combo->SetSelection(0);
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (reinterpret_cast<intptr_t>(combo->GetClientData(i)) == static_cast<intptr_t>(element->m_nSubroutineNumber))
            combo->SetSelection(static_cast<int>(i));
}

bool CLadSubroutinePage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawSubroutineElements*>(m_pElement);
    if (element == nullptr)
        return CLadInstructionPage::OnApply();
    // The name is read from the editable text rather than the selection, so a typed name is
    // handled the same way as a picked one.
    const std::string name = app_text::Trim(GetDlgItemText(kIdName));
    if (name.empty()) {
        SubroutineMessage("Please enter subroutine name.");
        FocusItem(kIdName);
        return false;
    }
    CLadSubroutineProgram& program = LadSubroutineProgram();
    const auto& names = program.Names();
    // The match is exact and case-sensitive; if names are duplicated, the first one wins.
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        const int32_t number = program.Numbers()[static_cast<size_t>(found - names.begin())];
        // Typing the name of this subroutine is caught here, because InitPage only hides it from
        // the list.
        if (number == OwnScreenNumber()) {
            SubroutineMessage("A Subroutine cannot call itself\nPlease choose an alternative subroutine");
            FocusItem(kIdName);
            return false;
        }
        element->m_nSubroutineNumber = static_cast<uint32_t>(number);
    } else {
        // An unknown name creates the subroutine immediately, before the base apply runs.
        element->m_nSubroutineNumber = static_cast<uint32_t>(program.AddNewSubroutine(name));
    }
    return CLadInstructionPage::OnApply();
}

// ---- the add, rename and delete dialog --------------------------------------------------------

CLadSubroutineRenameDlg::CLadSubroutineRenameDlg(int mode, wxWindow* parent)
    : IdDialog(parent, kDialogId, mode == 0 ? "Add Subroutine" : mode == 1 ? "Rename Subroutine" : "Delete Subroutine"),
      m_nMode(mode)
{
    // The title, which depends on the mode, also labels the group and the OK button.
    const wxString title = GetTitle();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kIdGroup, title), 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, kIdSelectLabel, "Select Subroutine"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdSelect, wxDefaultPosition, wxSize(200, -1)));
    grid->Add(new wxStaticText(this, kIdNameLabel, "Rename subroutine to"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(200, -1)));
    sizer->Add(grid, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, title), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(sizer);
    // Each keystroke in the name box re-evaluates whether OK is enabled.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateActionButton(); }, kIdName);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
}

bool CLadSubroutineRenameDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Add mode has no selection, and the name label is retitled for a new name.
    if (m_nMode == 0) {
        ShowDlgItem(kIdSelect, false);
        ShowDlgItem(kIdSelectLabel, false);
        SetDlgItemText(kIdNameLabel, "Subroutine Name");
    } else {
        auto* select = FindCtrl<wxChoice>(kIdSelect);
        for (const std::string& name : LadSubroutineProgram().Names())
            select->Append(plat::ui::ToWx(name));
        if (select->GetCount() > 0)
            select->SetSelection(std::clamp(m_nPreselect, 0, static_cast<int>(select->GetCount()) - 1));
    }
    if (m_nMode == 2) {
        // Delete needs only the selection, so the name row is hidden.
        ShowDlgItem(kIdName, false);
        ShowDlgItem(kIdNameLabel, false);
    }
    UpdateActionButton();
    Layout();
    return true;
}

void CLadSubroutineRenameDlg::UpdateActionButton()
{
    // Delete is always allowed. Add and rename need non-empty raw text, so blanks alone enable OK,
    // and the trim in OnOK then rejects them.
    EnableDlgItem(wxID_OK, m_nMode == 2 || !GetDlgItemText(kIdName).empty());
}

void CLadSubroutineRenameDlg::OnOK()
{
    CLadSubroutineProgram& program = LadSubroutineProgram();
    auto& names = program.Names();
    auto& numbers = program.Numbers();
    const int selected = GetDlgItemSel(kIdSelect);
    // The selection indexes both parallel lists, so it must lie within each of them.
    const bool hasSelection = selected >= 0 && static_cast<size_t>(selected) < names.size() &&
                              static_cast<size_t>(selected) < numbers.size();
    if (m_nMode == 2) {
        if (!hasSelection) {
            theApp().AppMessageBox("Select a subroutine.", plat::MB_OK | plat::MB_ICONSTOP);
            return;
        }
        const int32_t number = numbers[static_cast<size_t>(selected)];
        // The logic is deleted first, and the entry is then looked up again by its number rather
        // than by the old index.
        program.DeleteSubroutineLogic(number);
        // The ladder program may have dropped the entry itself already.
        if (const auto at = std::find(numbers.begin(), numbers.end(), number); at != numbers.end()) {
            const auto index = at - numbers.begin();
            numbers.erase(at);
            if (static_cast<size_t>(index) < names.size())
                names.erase(names.begin() + index);
        }
        // Bookkeeping runs after the lists shrink, followed by change flag 2, the menus, and a
        // cross-reference update with no new name.
        program.UpdateBookkeeping();
        program.MarkChanged(2);
        program.RebuildMenus();
        program.UpdateCrossReference(number, nullptr);
        EndDialog(plat::IDOK);
        return;
    }
    const std::string name = app_text::Trim(GetDlgItemText(kIdName));
    if (name.empty()) {
        SubroutineMessage("Please enter subroutine name.");
        ActivateControlPage(GetDlgItem(kIdName));
        return;
    }
    // Duplicates are checked case-insensitively against every name, including the one being
    // renamed, so changing only the case of a name is refused.
    if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return app_text::EqualNoCase(n, name); })) {
        SubroutineMessage("Subroutine Name already exists.");
        return;
    }
    if (m_nMode == 1) {
        if (!hasSelection) {
            theApp().AppMessageBox("Select a subroutine.", plat::MB_OK | plat::MB_ICONSTOP);
            return;
        }
        const int32_t number = numbers[static_cast<size_t>(selected)];
        // The list entry is renamed here, because RenameSubroutine leaves the lists to its caller.
        names[static_cast<size_t>(selected)] = name;
        program.RenameSubroutine(number, name);
        program.MarkChanged(1);
        program.RebuildMenus();
        program.UpdateCrossReference(number, &name);
        EndDialog(plat::IDOK);
        return;
    }
    // For an add, bookkeeping runs before the new entry is appended; no menu rebuild or
    // cross-reference update follows.
    program.UpdateBookkeeping();
    program.AddNewSubroutine(name);
    program.MarkChanged(0);
    EndDialog(plat::IDOK);
}
