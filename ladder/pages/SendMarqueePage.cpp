/*
 * Builds and runs the send-marquee instruction page. The constructor lays out the source,
 * unmatched-action, status-tag, port and database controls and binds their events. InitPage fills
 * them from the CLadDrawSendMarqueeElements being edited, and OnApply checks and stores what the
 * user entered. The source and port handlers write the choice into the element at once, so
 * OnApply, SourceDataType and ApplyPortRule read those fields and not the controls. The tag
 * control made in InitPage has two slots, 0 for the source tag and 1 for the status tag, and
 * OnApply validates them by those indexes; until InitPage has made it, OnApply falls straight
 * through to the base class.
 */
#include "ladder/pages/SendMarqueePage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/bookctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/pages/IpAddressCtrl.h"
#include "ladder/pages/MarqueeMsgListDlg.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// These are passed as the kind argument of BindCombo for the source slot and the status slot.
constexpr int kSendMarqueeSourceKind = 94;
constexpr int kSendMarqueeStatusKind = 110;
// This format code is passed by reference to FormatLadderConstant and ParseLadderConstant, so the
// mask is written and read as hex to match the "(Hex)" label.
constexpr int32_t kSendMarqueeHexFormat = 3;
// This is the largest offset OnApply accepts: 65536 or more is refused, and so is anything below
// 0.
constexpr int64_t kSendMarqueeMaxOffset = 65535;

// True only when the element services supply a device-code getter and the panel accepts that code,
// narrowed to 8 bits. With no getter it is false, and the port choice stays free.
bool SendMarqueeOnGaldoroJr()
{
    const auto& deviceCode = LadderElementServices().getPlcDeviceCode;
    return deviceCode && GetPanel().IsGaldoroJrPLCDevice(static_cast<uint8_t>(deviceCode()));
}

/// The type in which a mask of the source type is read: U32 for 32-bit sources, else U16.
int SendMarqueeMaskType(int sourceType)
{
    // S32, U32 and BCD32 sources give U32, so four mask bytes count. Any other type, for example
    // U16 or a float, gives U16 and two bytes.
    return sourceType == SIGNED_INT_32 || sourceType == UNSIGNED_INT_32 || sourceType == BCD_INT_32 ? UNSIGNED_INT_32
                                                                                                    : UNSIGNED_INT_16;
}

}  // namespace

// Each wxRB_GROUP starts a new radio group, so the two source radios and the three action radios
// switch independently of each other.
CLadSendMarqueeGeneralPage::CLadSendMarqueeGeneralPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, " Instruction Details")
{
    PageSizer().Add(new wxStaticText(this, wxID_ANY, "Sends messages from message database to Brevon."), 0, wxALL, 8);

    auto* source = new wxStaticBoxSizer(wxVERTICAL, this, "Source");
    wxWindow* box = source->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->Add(new wxRadioButton(box, kIdSourceTagRadio, "Tag Name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new CTagComboBox(box, kIdSourceTag, wxSize(220, -1)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxRadioButton(box, kIdConstantRadio, "Constant"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(box, kIdConstant, wxString(), wxDefaultPosition, wxSize(100, -1)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxCheckBox(box, kIdUseMask, "Use Mask"), 0, wxALIGN_CENTER_VERTICAL);
    auto* mask = new wxBoxSizer(wxHORIZONTAL);
    mask->Add(new wxTextCtrl(box, kIdMask, wxString(), wxDefaultPosition, wxSize(100, -1)), 0, wxALIGN_CENTER_VERTICAL);
    mask->Add(new wxStaticText(box, wxID_ANY, "(Hex)"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    grid->Add(mask);
    grid->Add(new wxStaticText(box, wxID_ANY, "Add Offset to Source"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(box, kIdOffset, wxString(), wxDefaultPosition, wxSize(100, -1)), 0,
              wxALIGN_CENTER_VERTICAL);
    source->Add(grid, 0, wxALL, 6);

    auto* actions = new wxStaticBoxSizer(wxHORIZONTAL, this, "Actions for unmatched messages");
    box = actions->GetStaticBox();
    actions->Add(new wxRadioButton(box, kIdSendDefault, "Send Default Message", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP),
                 0, wxALL, 4);
    actions->Add(new wxRadioButton(box, kIdSendBlank, "Send Blank Message"), 0, wxALL, 4);
    actions->Add(new wxRadioButton(box, kIdDoNothing, "Do Nothing"), 0, wxALL, 4);

    PageSizer().Add(source, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    PageSizer().Add(actions, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* status = new wxStaticBoxSizer(wxHORIZONTAL, this, "Message Status Tag");
    box = status->GetStaticBox();
    status->Add(new wxStaticText(box, kIdStatusTagName, "Tag Name"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    status->Add(new CTagComboBox(box, kIdStatusTag, wxSize(220, -1)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    status->Add(new wxStaticText(box, wxID_ANY, "bit 0 (lsb) 1 = enabled, bit 1 1 = done"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 4);
    PageSizer().Add(status, 0, wxEXPAND | wxALL, 8);

    auto* port = new wxBoxSizer(wxHORIZONTAL);
    AddText(*port, wxID_ANY, "Communication Port");
    port->Add(new wxChoice(this, kIdPort), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    AddText(*port, kIdIpLabel, "IP");
    port->Add(new CLadIpAddressCtrl(this, kIdIp), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    PageSizer().Add(port, 0, wxLEFT | wxRIGHT, 8);
    auto* note = new wxStaticText(this, kIdSerialNote,
                                  "OPEN PORT Instruction MUST be enabled before Send Marquee instruction.\nEnsure that "
                                  "Com parameters of Marquee (9600 or 38.4K, 8N1) and Open Port match.");
    PageSizer().Add(note, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    PageSizer().Add(new wxButton(this, kIdDatabase, "View/Edit Message DataBase"), 0, wxALL, 10);

    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSourceClicked(true); }, kIdSourceTagRadio);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSourceClicked(false); }, kIdConstantRadio);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPortSelected(); }, kIdPort);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseMaskClicked(); }, kIdUseMask);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditDatabase(); }, kIdDatabase);
}

// Null when no element is attached or it is another element type; every method here returns early
// or falls back in that case.
CLadDrawSendMarqueeElements* CLadSendMarqueeGeneralPage::Element() const
{
    return dynamic_cast<CLadDrawSendMarqueeElements*>(m_pElement);
}

// For a tag source the looked-up tag's own type wins. If the tag utilities are missing or the id
// names no tag, the stored m_nSourceDataType is used instead. With no element the result is U16.
int CLadSendMarqueeGeneralPage::SourceDataType() const
{
    const CLadDrawSendMarqueeElements* element = Element();
    if (element == nullptr)
        return UNSIGNED_INT_16;
    if (element->m_source.IsTag()) {
        const CTagDialogUtilities* tags = GetTagUtil();
        if (const CTagList* tag = tags != nullptr ? tags->GetTagById(element->m_source.tagId, true) : nullptr)
            return tag->m_nDataType;
    }
    return element->m_nSourceDataType;
}

void CLadSendMarqueeGeneralPage::InitPage()
{
    CLadDrawSendMarqueeElements* element = Element();
    auto* port = FindCtrl<wxChoice>(kIdPort);
    if (element == nullptr || port == nullptr)
        return;
    // Each item stores its comm constant as client data, so OnPortSelected reads back the constant
    // and does not depend on the row order.
    port->Append("Serial RS422 port", reinterpret_cast<void*>(uintptr_t{kCommSerialRs422}));
    port->Append("Ethernet (Modbus TCP/IP)", reinterpret_cast<void*>(uintptr_t{kCommEthernet}));
    port->Enable();
    // When the device check holds, Ethernet is forced into the element and the choice is disabled,
    // before the selection is set from the element.
    if (SendMarqueeOnGaldoroJr()) {
        element->m_nCommunications = kCommEthernet;
        port->Disable();
    }
    // Any value other than Ethernet shows row 0, the serial port.
    port->SetSelection(element->m_nCommunications == kCommEthernet ? 1 : 0);

    SetTagNameCaption(GetDlgItem(kIdSourceTagRadio), {});
    SetTagNameCaption(GetDlgItem(kIdStatusTagName), {});
    // Renames the sheet's second page, but only when the sheet has more than one page.
    if (CCircleSheet* sheet = GetCircleSheet(); sheet != nullptr && sheet->GetBookCtrl() != nullptr &&
                                               sheet->GetBookCtrl()->GetPageCount() > 1)
        sheet->GetBookCtrl()->SetPageText(1, "How message number is computed?");

    // Slot 0 is bound to m_source.tagId and slot 1 to m_nStatusTagId; OnApply's ValidateTag(0) and
    // ValidateTag(1) depend on this order.
    m_pTagControl = &AddTagControl(2);
    m_pTagControl->BindCombo(0, &element->m_source.tagId, kSendMarqueeSourceKind, GetDlgItem(kIdSourceTag),
                             "Message Tag");
    m_pTagControl->BindCombo(1, &element->m_nStatusTagId, kSendMarqueeStatusKind, GetDlgItem(kIdStatusTag),
                             "Control Tag");

    // Use Mask starts checked only if one of the first width bytes is nonzero. For example, an S32
    // source gives U32 and four bytes, so a mask with only byte 2 set still checks the box.
    const int maskType = SendMarqueeMaskType(SourceDataType());
    const size_t width = maskType == UNSIGNED_INT_32 ? 4 : 2;
    bool useMask = false;
    for (size_t i = 0; i < width; ++i)
        useMask = useMask || element->m_mask[i] != 0;
    CheckDlgButton(kIdUseMask, useMask ? 1 : 0);
    EnableDlgItem(kIdMask, useMask);
    int32_t format = kSendMarqueeHexFormat;
    SetDlgItemText(kIdMask, FormatLadderConstant(element->m_mask, maskType, format));

    // Out-of-range stored actions are clamped: 5 becomes 2 and selects kIdSendDefault + 2, Do
    // Nothing. This needs the three action ids to stay consecutive.
    const int action = std::clamp(element->m_nUnmatchedAction, 0, 2);
    CheckRadioButton(kIdSendDefault, kIdDoNothing, kIdSendDefault + action);
    CheckRadioButton(kIdSourceTagRadio, kIdConstantRadio,
                     element->m_source.IsTag() ? kIdSourceTagRadio : kIdConstantRadio);
    EnableSourceControls();
    // The constant text is filled only for a constant source, in the stored source type with
    // decimal format.
    if (!element->m_source.IsTag()) {
        int32_t decimal = 0;
        SetDlgItemText(kIdConstant, FormatLadderConstant(element->m_source.constant, element->m_nSourceDataType, decimal));
    }
    ApplyPortRule();
    if (auto* ip = FindCtrl<CLadIpAddressCtrl>(kIdIp))
        ip->SetAddress(element->m_ipAddress);
    SetDlgItemText(kIdOffset, std::to_string(element->m_nOffset));
}

// Follows the element's source, not the radios, so the source must be stored first, as
// OnSourceClicked does.
void CLadSendMarqueeGeneralPage::EnableSourceControls()
{
    const CLadDrawSendMarqueeElements* element = Element();
    if (element == nullptr)
        return;
    EnableDlgItem(kIdSourceTag, element->m_source.IsTag());
    EnableDlgItem(kIdConstant, !element->m_source.IsTag());
}

void CLadSendMarqueeGeneralPage::OnSourceClicked(bool tag)
{
    CLadDrawSendMarqueeElements* element = Element();
    if (element == nullptr || element->m_source.IsTag() == tag)
        return;
    // Switching to a constant resets the type to U16, so OnApply parses the constant as U16
    // whatever the previous tag's type was.
    element->m_source.source = tag ? 1 : 0;
    if (!tag)
        element->m_nSourceDataType = UNSIGNED_INT_16;
    CheckRadioButton(kIdSourceTagRadio, kIdConstantRadio, tag ? kIdSourceTagRadio : kIdConstantRadio);
    EnableSourceControls();
}

// Ethernet shows the IP label and control and hides the serial note; serial does the reverse.
// Layout() re-flows the page because the shown items change.
void CLadSendMarqueeGeneralPage::ApplyPortRule()
{
    const CLadDrawSendMarqueeElements* element = Element();
    if (element == nullptr)
        return;
    const bool ethernet = element->m_nCommunications == kCommEthernet;
    ShowDlgItem(kIdIpLabel, ethernet);
    ShowDlgItem(kIdIp, ethernet);
    ShowDlgItem(kIdSerialNote, !ethernet);
    Layout();
}

void CLadSendMarqueeGeneralPage::OnPortSelected()
{
    CLadDrawSendMarqueeElements* element = Element();
    auto* port = FindCtrl<wxChoice>(kIdPort);
    // A negative selection, meaning nothing is chosen, leaves the element unchanged.
    if (element == nullptr || port == nullptr || port->GetSelection() < 0)
        return;
    element->m_nCommunications =
        static_cast<uint8_t>(reinterpret_cast<uintptr_t>(port->GetClientData(static_cast<unsigned>(port->GetSelection()))));
    ApplyPortRule();
}

// Only enables the edit; StoreMask reads or clears the mask value at OK.
void CLadSendMarqueeGeneralPage::OnUseMaskClicked()
{
    EnableDlgItem(kIdMask, IsDlgButtonChecked(kIdUseMask) != 0);
}

// Returns true when there is no element. When Use Mask is unchecked, the whole mask image is
// zeroed, so InitPage later shows the box off. When it is checked, the text is parsed as hex in
// the mask type derived from SourceDataType; on failure the message is shown, the edit is focused
// and the old mask is kept.
bool CLadSendMarqueeGeneralPage::StoreMask()
{
    CLadDrawSendMarqueeElements* element = Element();
    if (element == nullptr)
        return true;
    if (IsDlgButtonChecked(kIdUseMask) == 0) {
        element->m_mask = ValueImage{};
        return true;
    }
    int32_t format = kSendMarqueeHexFormat;
    ValueImage mask{};
    if (!ParseLadderConstant(GetDlgItemText(kIdMask), SendMarqueeMaskType(SourceDataType()), format, mask)) {
        LadderPageMessage("Mask value is not valid.  Enter a valid hexadecimal value.", plat::MB_ICONINFORMATION);
        FocusItem(kIdMask);
        return false;
    }
    element->m_mask = mask;
    return true;
}

bool CLadSendMarqueeGeneralPage::OnApply()
{
    CLadDrawSendMarqueeElements* element = Element();
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // The action radio ids are consecutive, so subtracting kIdSendDefault gives 0, 1 or 2;
    // anything else becomes 0.
    element->m_nUnmatchedAction = GetCheckedRadioButton(kIdSendDefault, kIdDoNothing) - kIdSendDefault;
    if (element->m_nUnmatchedAction < 0 || element->m_nUnmatchedAction > 2)
        element->m_nUnmatchedAction = 0;

    // The source is checked before the status tag, the mask and the offset. Each failing step
    // returns false without reaching the base OnApply, and values stored by earlier steps stay in
    // the element.
    if (element->m_source.IsTag()) {
        if (element->m_source.tagId == 0) {
            plat::ShowMessageBox({"Message Number Source Tag not assigned!", {}, plat::MB_OK});
            FocusItem(kIdSourceTag);
            return false;
        }
        if (!m_pTagControl->ValidateTag(0, true))
            return false;
        // Records the tag's own type in the field that SourceDataType falls back to.
        element->m_nSourceDataType = SourceDataType();
    } else {
        // A constant source drops any tag id, then parses the text in the stored type with decimal
        // format.
        element->m_source.tagId = 0;
        int32_t decimal = 0;
        ValueImage constant{};
        if (!ParseLadderConstant(GetDlgItemText(kIdConstant), element->m_nSourceDataType, decimal, constant)) {
            LadderPageMessage("Invalid Fixed Value!", plat::MB_ICONINFORMATION);
            FocusItem(kIdConstant);
            return false;
        }
        element->m_source.constant = constant;
    }

    if (element->m_nStatusTagId == 0) {
        plat::ShowMessageBox({"Message Status Tag not assigned!", {}, plat::MB_OK});
        FocusItem(kIdStatusTag);
        return false;
    }
    if (!m_pTagControl->ValidateTag(1, true))
        return false;

    // The mask is stored after the source, so SourceDataType reflects the source just stored.
    if (!StoreMask())
        return false;

    // A plain decimal conversion, as the PLC side expects; a negative
    // offset is refused as well, since it cannot name a message.
    const std::string offsetText = GetDlgItemText(kIdOffset);
    // Empty text and text stoll cannot read both give 0. stoll also stops at the first non-digit,
    // so "12ab" gives 12.
    int64_t offset = 0;
    try {
        offset = offsetText.empty() ? 0 : std::stoll(offsetText);
    } catch (...) {
        offset = 0;
    }
    // For example, 70000 and -1 are refused; 0 to 65535 fit in uint32_t unchanged.
    if (offset > kSendMarqueeMaxOffset || offset < 0) {
        LadderPageMessage("Invalid offset value!", plat::MB_OK);
        FocusItem(kIdOffset);
        return false;
    }
    element->m_nOffset = static_cast<uint32_t>(offset);

    const auto* ip = FindCtrl<CLadIpAddressCtrl>(kIdIp);
    // The IP address is kept only for Ethernet; a serial port stores a default address.
    element->m_ipAddress = element->m_nCommunications == kCommEthernet && ip != nullptr ? ip->GetAddress() : CIpAddress{};
    return CLadInstructionPage::OnApply();
}

// Opens the message database editor over the topmost modal dialog, or over the sheet when there is
// none.
void CLadSendMarqueeGeneralPage::OnEditDatabase()
{
    EditLadderMessageDatabase(plat::ui::TopModalDialogOr(GetCircleSheet()), GetTagUtil());
}
