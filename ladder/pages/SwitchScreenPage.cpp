/*
 * Supplies the switch-screen page with the project's screens and keeps its two combo boxes, screen
 * number and screen name, in step. The screen list comes from a reader function held in a
 * function-local static that CSwitchScreenList::SetReader swaps; ReadAndSort calls it and sorts by
 * number. InitPage fills both combos in that sorted order, so row i of each combo names the same
 * screen. The selection and typing handlers mirror one combo into the other, guarded by
 * m_bFilling. StoreNumber validates the number text and writes it to the element, and both apply
 * and the Edit Screen button go through it.
 */
#include "ladder/pages/SwitchScreenPage.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "ladder/elements/SwitchScreen.h"
#include "platform/ui/WxString.h"

namespace {

CSwitchScreenList::Reader& ScreenIndexReader()
{
    static CSwitchScreenList::Reader reader;
    return reader;
}

void SwitchScreenSetText(wxComboBox* combo, const std::string& text)
{
    if (combo != nullptr)
        combo->ChangeValue(plat::ui::ToWx(text));
}

}  // namespace

CSwitchScreenList::Reader CSwitchScreenList::SetReader(Reader reader)
{
    // The old reader is returned so the caller can restore it later.
    Reader previous = std::move(ScreenIndexReader());
    ScreenIndexReader() = std::move(reader);
    return previous;
}

void CSwitchScreenList::ReadAndSort()
{
    // Without a reader the list is empty; stable_sort keeps the reader's order among screens that
    // share a number.
    m_entries = ScreenIndexReader() ? ScreenIndexReader()() : std::vector<CScreenFileEntry>{};
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const CScreenFileEntry& a, const CScreenFileEntry& b) { return a.number < b.number; });
}

bool IsValidScreenNumberText(const std::string& text)
{
    const std::string trimmed = app_text::Trim(text);
    // Empty text shows the message but returns true, so callers that must reject empty text check
    // for it before calling.
    if (trimmed.empty()) {
        theApp().AppMessageBox("Error M07_1:  Invalid Screen Name.", plat::MB_OK | plat::MB_ICONINFORMATION);
        return true;
    }
    bool ok = false;
    const int number = plat::ui::ParseItemInt(trimmed, true, &ok);
    // Only 1 to 999 pass, so 0, the previous-screen value, is rejected here, as is text that fails
    // to parse.
    return ok && number >= 1 && number <= 999;
}

CLadSwitchScreenPage::CLadSwitchScreenPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "General")
{
    AddText(PageSizer(), kIdLabel, "Select the Screen to Switch to:");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxComboBox(this, kIdNumber, wxString(), wxDefaultPosition, wxSize(90, -1)), 0, wxALL, 4);
    row->Add(new wxComboBox(this, kIdName, wxString(), wxDefaultPosition, wxSize(220, -1)), 0, wxALL, 4);
    PageSizer().Add(row, 0, wxALL, 6);
    PageSizer().Add(new wxButton(this, kIdEditScreen, "Edit Screen..."), 0, wxALL, 10);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnNumberSelected(); }, kIdNumber);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnNameSelected(); }, kIdName);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNumberTyped(); }, kIdNumber);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameTyped(); }, kIdName);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditScreen(); }, kIdEditScreen);
}

void CLadSwitchScreenPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawSwitchScreen*>(m_pElement);
    auto* numbers = FindCtrl<wxComboBox>(kIdNumber);
    auto* names = FindCtrl<wxComboBox>(kIdName);
    if (element == nullptr || numbers == nullptr || names == nullptr)
        return;
    // The flag is set while filling so that the text handlers ignore the combos' own changes.
    m_bFilling = true;
    // Any edit request left over from an earlier use of the sheet is dropped.
    element->m_strEditScreenRequest.clear();
    m_index.ReadAndSort();
    // Both combos get the same sorted order, which is the row correspondence the selection
    // handlers rely on.
    for (const CScreenFileEntry& entry : m_index.Entries()) {
        numbers->Append(wxString::Format("%u", entry.number));
        names->Append(plat::ui::ToWx(entry.name));
    }
    const auto& entries = m_index.Entries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const CScreenFileEntry& e) { return e.number == element->m_nScreenNumber; });
    // 0 shows the previous screen, and a listed number selects its row. Any other number, such as
    // 42 when there is no screen 42, is shown as typed text with "New Screen".
    if (element->m_nScreenNumber == 0) {
        SwitchScreenSetText(numbers, "0");
        SwitchScreenSetText(names, "Previous Screen");
    } else if (found != entries.end()) {
        numbers->SetSelection(static_cast<int>(found - entries.begin()));
        names->SetSelection(static_cast<int>(found - entries.begin()));
    } else {
        SwitchScreenSetText(numbers, std::to_string(static_cast<int32_t>(element->m_nScreenNumber)));
        SwitchScreenSetText(names, "New Screen");
    }
    m_bFilling = false;
}

void CLadSwitchScreenPage::OnNumberSelected()
{
    // This only mirrors the row into the name combo; the number is stored when the page applies.
    const int row = GetDlgItemSel(kIdNumber);
    if (auto* names = FindCtrl<wxComboBox>(kIdName); names != nullptr && row >= 0)
        names->SetSelection(row);
}

void CLadSwitchScreenPage::OnNameSelected()
{
    const int row = GetDlgItemSel(kIdName);
    if (auto* numbers = FindCtrl<wxComboBox>(kIdNumber); numbers != nullptr && row >= 0)
        numbers->SetSelection(row);
    // Picking a name stores its number in the element at once.
    StoreNumber();
}

void CLadSwitchScreenPage::OnNumberTyped()
{
    // When there are no screens, the name combo is not kept in step.
    if (m_bFilling || m_index.Entries().empty())
        return;
    const std::string text = GetDlgItemText(kIdNumber);
    // Invalid text leaves the name unchanged; empty text passes with a message and yields number
    // 0.
    if (!IsValidScreenNumberText(text))
        return;
    const std::string trimmed = app_text::Trim(text);
    const uint32_t number = trimmed.empty() ? 0 : static_cast<uint32_t>(plat::ui::ParseItemInt(trimmed, true));
    const auto& entries = m_index.Entries();
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const CScreenFileEntry& e) { return e.number == number; });
    auto* names = FindCtrl<wxComboBox>(kIdName);
    m_bFilling = true;
    // A known number shows its screen's name, and an unknown one such as 500 shows "New Screen";
    // the 0 that comes from empty text shows "Previous Screen".
    SwitchScreenSetText(names, found != entries.end() ? found->name
                               : number != 0            ? std::string("New Screen")
                                                        : std::string("Previous Screen"));
    m_bFilling = false;
}

void CLadSwitchScreenPage::OnNameTyped()
{
    if (m_bFilling || m_index.Entries().empty())
        return;
    const std::string text = GetDlgItemText(kIdName);
    // The match is exact and case-sensitive, and the first screen with that name sets the number;
    // a name with no match leaves the number text unchanged.
    for (const CScreenFileEntry& entry : m_index.Entries())
        if (entry.name == text) {
            m_bFilling = true;
            SwitchScreenSetText(FindCtrl<wxComboBox>(kIdNumber), std::to_string(entry.number));
            m_bFilling = false;
            return;
        }
}

bool CLadSwitchScreenPage::StoreNumber()
{
    auto* element = dynamic_cast<CLadDrawSwitchScreen*>(m_pElement);
    if (element == nullptr)
        return false;
    const std::string text = app_text::Trim(GetDlgItemText(kIdNumber));
    // Empty text is caught here with its own message, because IsValidScreenNumberText would accept
    // it.
    if (text.empty()) {
        LadderPageMessage("Screen id can not be empty!", plat::MB_ICONSTOP);
        return false;
    }
    // Other invalid text returns false without a message of its own.
    if (!IsValidScreenNumberText(text))
        return false;
    element->m_nScreenNumber = static_cast<uint32_t>(plat::ui::ParseItemInt(text, true));
    return true;
}

bool CLadSwitchScreenPage::OnApply()
{
    // The result of StoreNumber does not stop the apply; when the text is rejected, the element
    // keeps its earlier number.
    StoreNumber();
    return CLadInstructionPage::OnApply();
}

void CLadSwitchScreenPage::OnEditScreen()
{
    auto* element = dynamic_cast<CLadDrawSwitchScreen*>(m_pElement);
    // The number must be stored first, so the request never pairs a name with an unstored number.
    if (element == nullptr || !StoreNumber())
        return;
    const std::string name = app_text::Trim(GetDlgItemText(kIdName));
    if (name.empty()) {
        LadderPageMessage("Screen name can not be empty!", plat::MB_ICONSTOP);
        return;
    }
    // The request joins number and name, so 12 and "Alarms" give "12 - Alarms"; the sheet is then
    // ended with OK.
    element->m_strEditScreenRequest = FormatString("%u - %s", element->m_nScreenNumber, name.c_str());
    if (CCircleSheet* sheet = GetCircleSheet())
        sheet->EndDialog(plat::IDOK);
}
