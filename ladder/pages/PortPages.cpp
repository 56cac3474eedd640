#include "ladder/pages/PortPages.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/TarvoApp.h"
#include "ladder/elements/PortElements.h"
#include "platform/ui/WxString.h"

namespace {

constexpr int kSendRecvMaxCharsLimit = 255;

}  // namespace

// ---- the port choice ---------------------------------------------------------------------------

wxWindow* AddLadderPortChoice(wxWindow* page, int id)
{
    auto* choice = new wxChoice(page, id);
    choice->Append("Primary Port ( COM 1 )", reinterpret_cast<void*>(uintptr_t{kPortPrimary}));
    choice->Append("Secondary Port ( COM 2 )", reinterpret_cast<void*>(uintptr_t{kPortSecondary}));
    return choice;
}

void SelectLadderPortChoice(wxWindow* choice, uint8_t port)
{
    if (auto* items = dynamic_cast<wxChoice*>(choice))
        items->SetSelection(port != 0 ? 0 : 1);
}

uint8_t GetLadderPortChoice(wxWindow* choice)
{
    auto* items = dynamic_cast<wxChoice*>(choice);
    if (items == nullptr || items->GetSelection() < 0)
        return kPortPrimary;
    return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(items->GetClientData(static_cast<unsigned>(items->GetSelection()))));
}

// ---- send to port / receive from port ---------------------------------------------------------

CLadSendRecvPortPage::CLadSendRecvPortPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    PageSizer().Add(new wxStaticText(this, kIdDescription, "\n"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    AddText(*grid, kIdStringLabel, "Source Tag Name");
    AddTagCombo(*grid, kIdStringTag, 220);
    AddText(*grid, kIdControlLabel, "Control Tag Name");
    AddTagCombo(*grid, kIdControlTag, 220);
    AddText(*grid, kIdCountLabel, "Character Count Tag Name");
    AddTagCombo(*grid, kIdCountTag, 220);
    AddText(*grid, wxID_ANY, "Maximum Characters");
    auto* maxChars = new wxTextCtrl(this, kIdMaxChars, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                                    wxTextValidator(wxFILTER_DIGITS));
    maxChars->SetMaxLength(3);
    grid->Add(maxChars, 0, wxALL, 4);
    PageSizer().Add(grid, 0, wxALL, 6);
    PageSizer().Add(new wxCheckBox(this, kIdStartChar, "Send Start Character   "), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    PageSizer().Add(new wxCheckBox(this, kIdEndChar, "Send End Character    "), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* port = new wxBoxSizer(wxHORIZONTAL);
    AddText(*port, wxID_ANY, "Port");
    port->Add(AddLadderPortChoice(this, kIdPort), 0, wxALL, 4);
    PageSizer().Add(port, 0, wxALL, 6);
}

CLadDrawSendRecPort* CLadSendRecvPortPage::Element() const { return dynamic_cast<CLadDrawSendRecPort*>(m_pElement); }

void CLadSendRecvPortPage::InitPage()
{
    CLadDrawSendRecPort* element = Element();
    if (element == nullptr)
        return;
    const bool send = element->m_nKind == 51;
    const char* stringCaption = send ? "Source" : "Destination";
    SetTagNameCaption(GetDlgItem(kIdStringLabel), stringCaption);
    SetTagNameCaption(GetDlgItem(kIdControlLabel), "Control");
    SetTagNameCaption(GetDlgItem(kIdCountLabel), "Character Count");
    m_pTagControl = &AddTagControl(3);
    m_pTagControl->BindCombo(0, &element->m_nTagId[CLadDrawSendRecPort::kString], element->m_nStringOperandKind,
                             GetDlgItem(kIdStringTag), stringCaption);
    m_pTagControl->BindCombo(1, &element->m_nTagId[CLadDrawSendRecPort::kControl], element->m_nNumericOperandKind,
                             GetDlgItem(kIdControlTag), "Control");
    m_pTagControl->BindCombo(2, &element->m_nTagId[CLadDrawSendRecPort::kCount], element->m_nNumericOperandKind,
                             GetDlgItem(kIdCountTag), "Character Count");

    CheckDlgButton(kIdStartChar, element->m_bStartChar ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdEndChar, element->m_bEndChar ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    SetDlgItemInt(kIdMaxChars, element->m_nMaxChars);

    SetDlgItemText(kIdStartChar, send ? "Send Start Character   " : "Check for Start Character   ");
    SetDlgItemText(kIdEndChar, send ? "Send End Character    " : "Check for End Character    ");
    SetDlgItemText(kIdDescription,
                   send ? "Sends a string tag to the serial port.\nCommunication from serial port to other device will "
                          "be in ASCII."
                        : "Receives information from serial port, moves it into string tag.\nExpected communication "
                          "is in ASCII.");
    SelectLadderPortChoice(GetDlgItem(kIdPort), element->m_nPort);
}

bool CLadSendRecvPortPage::OnApply()
{
    CLadDrawSendRecPort* element = Element();
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    for (int index = 0; index < 3; ++index)
        if (!m_pTagControl->ValidateTag(index, true))
            return false;
    // The count is one byte: a larger one would reach the PLC cut short.
    bool ok = false;
    const int maxChars = GetDlgItemInt(kIdMaxChars, &ok, false);
    if ((!ok && !GetDlgItemText(kIdMaxChars).empty()) || maxChars < 0 || maxChars > kSendRecvMaxCharsLimit) {
        theApp().AppMessageBox("Maximum Characters Value is not valid", plat::MB_OK | plat::MB_ICONINFORMATION);
        FocusItem(kIdMaxChars);
        return false;
    }
    element->m_bEndChar = IsDlgButtonChecked(kIdEndChar) == plat::ui::BST_CHECKED;
    element->m_bStartChar = IsDlgButtonChecked(kIdStartChar) == plat::ui::BST_CHECKED;
    element->m_nMaxChars = static_cast<uint8_t>(maxChars);
    element->m_nPort = GetLadderPortChoice(GetDlgItem(kIdPort));
    return CLadInstructionPage::OnApply();
}
