#include "ladder/pages/ModbusMasterPage.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/ModbusMaster.h"
#include "ladder/pages/IpAddressCtrl.h"
#include "ladder/pages/PortPages.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

const std::array<plat::StringEntry, 5> kModbusPageStrings{{
    {IDS_LAD_MODBUS_SLAVE_ID_INVALID, "Slave ID Value is not valid"},
    {IDS_LAD_MODBUS_COMMAND_INVALID, "Modbus Command Value is not valid"},
    {IDS_LAD_MODBUS_ADDRESS_INVALID, "Modbus Address Value is not valid"},
    {IDS_LAD_MODBUS_DATA_LENGTH_INVALID, "Data Length Value is not valid"},
    {IDS_LAD_MODBUS_TIMEOUT_INVALID, "Time Out Value is not valid"},
}};

constexpr int kModbusPageOperandKind = 110;
constexpr int kModbusPageMinSlaveId = 1;
constexpr int kModbusPageMaxSlaveId = 247;
constexpr int kModbusPageMaxTimeout = 255;
/// Tag-control indexes of the four local-tag slots.
constexpr std::array<int, 4> kModbusLocalIndexes{3, 7, 8, 9};
/// Operand kinds of the four local-tag slots.
constexpr std::array<int, 4> kModbusLocalKinds{110, 5, 1, 111};

ValueImage ModbusPageWord(uint32_t value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF), 0, 0};
}

uint32_t ModbusPageWordOf(const ValueImage& image) { return static_cast<uint32_t>(image[0] | (image[1] << 8)); }

bool IsModbusPageBitCode(uint32_t code) { return code == 1 || code == 2 || code == 5 || code == 15; }

bool IsModbusPageRegisterOrderCode(uint32_t code) { return code == 3 || code == 4 || code == 6 || code == 16; }

bool ModbusPageOnGaldoroJr()
{
    const auto& deviceCode = LadderElementServices().getPlcDeviceCode;
    return deviceCode && GetPanel().IsGaldoroJrPLCDevice(static_cast<uint8_t>(deviceCode()));
}

/// The decimal value of an edit's text (blanks around it ignored); ok false
/// when it is no number.
int64_t ModbusPageNumber(const wxWindow& page, int id, bool& ok)
{
    const int value = plat::ui::GetItemInt(page, id, &ok, false);
    return ok ? static_cast<int64_t>(static_cast<uint32_t>(value)) : 0;
}

wxTextCtrl* ModbusPageDigitsEdit(wxWindow* page, int id, int width, unsigned maxLength)
{
    auto* edit = new wxTextCtrl(page, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    edit->SetMaxLength(maxLength);
    return edit;
}

}  // namespace

void RegisterModbusMasterPageStrings()
{
    plat::StringTable::Instance().Register("ladder_pages_modbus", kModbusPageStrings);
}

CLadModbusMasterPage::CLadModbusMasterPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    auto* grid = new wxFlexGridSizer(5, 6, 8);
    const char* labels[4] = {"Slave ID", "Modbus Command", "Address", "Data Length"};
    for (size_t param = 0; param < 4; ++param) {
        grid->Add(new wxStaticText(this, wxID_ANY, labels[param]), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxRadioButton(this, ParamId(param, kOffTag), "Tag Name", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP),
                  0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new CTagComboBox(this, ParamId(param, kOffCombo), wxSize(170, -1)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxRadioButton(this, ParamId(param, kOffConstant),
                                    param == kAddress ? "Constant Offset" : "Constant"),
                  0, wxALIGN_CENTER_VERTICAL);
        // The constant's control with its range text beside it.
        auto* value = new wxBoxSizer(wxHORIZONTAL);
        const auto addText = [&](int id, const char* text, int gap) {
            value->Add(new wxStaticText(this, id, text), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        };
        switch (param) {
        case kSlaveId:
            value->Add(ModbusPageDigitsEdit(this, ParamId(param, kOffValue), 70, 3), 0, wxALIGN_CENTER_VERTICAL);
            addText(kIdSlaveRange, "( 1- 247 )", 8);
            break;
        case kCommand:
            value->Add(new wxChoice(this, ParamId(param, kOffValue)), 0, wxALIGN_CENTER_VERTICAL);
            break;
        case kAddress:
            value->Add(ModbusPageDigitsEdit(this, ParamId(param, kOffValue), 70, 5), 0, wxALIGN_CENTER_VERTICAL);
            addText(kIdOffsetRange, "( 1 - 65535 )", 8);
            addText(wxID_ANY, "[ Address", 12);
            value->Add(new wxTextCtrl(this, kIdAddressDisplay, wxString(), wxDefaultPosition, wxSize(80, -1),
                                      wxTE_READONLY),
                       0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
            addText(wxID_ANY, "]", 0);
            break;
        case kDataLength:
            value->Add(ModbusPageDigitsEdit(this, ParamId(param, kOffValue), 70, 4), 0, wxALIGN_CENTER_VERTICAL);
            addText(kIdCountRange, "( 1 - 1024 )", 8);
            break;
        }
        grid->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    }
    PageSizer().Add(grid, 0, wxALL, 8);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  "For address, enter offset only. Address type is implied by Modbus Command. E.g, "
                                  "for reading Modbus address 400123, select Read Holding Register (03) from the "
                                  "Modbus Command, and enter 123 only for address offset.");
    note->Wrap(640);
    PageSizer().Add(note, 0, wxLEFT | wxRIGHT, 10);

    auto* tags = new wxFlexGridSizer(6, 6, 8);
    AddText(*tags, wxID_ANY, "Control");
    AddTagCombo(*tags, kIdControl, 170);
    AddText(*tags, wxID_ANY, "PLC Address");
    auto* local = new wxBoxSizer(wxHORIZONTAL);
    for (int id = kIdRegisterDestination; id <= kIdRegisterSource; ++id)
        local->Add(new CTagComboBox(this, id, wxSize(170, -1)));
    tags->Add(local, 0, wxALIGN_CENTER_VERTICAL);
    AddText(*tags, wxID_ANY, "Error");
    AddTagCombo(*tags, kIdError, 170);
    PageSizer().Add(tags, 0, wxALL, 8);

    auto* timeout = new wxBoxSizer(wxHORIZONTAL);
    AddText(*timeout, wxID_ANY, "Timeout Time");
    timeout->Add(ModbusPageDigitsEdit(this, kIdTimeout, 60, 3), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    AddText(*timeout, wxID_ANY, "( 1 - 255 ) [tenths of a second]");
    PageSizer().Add(timeout, 0, wxLEFT | wxRIGHT, 8);

    auto* order = new wxBoxSizer(wxHORIZONTAL);
    AddText(*order, kIdByteOrderGroup, "Byte Order");
    order->Add(new wxRadioButton(this, kIdLowHigh, "Low Byte, High Byte", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP),
               0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    order->Add(new wxRadioButton(this, kIdHighLow, "High Byte, Low Byte"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    PageSizer().Add(order, 0, wxLEFT | wxRIGHT, 8);

    auto* comm = new wxBoxSizer(wxHORIZONTAL);
    AddText(*comm, wxID_ANY, "Communications");
    comm->Add(new wxChoice(this, kIdCommunications), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    AddText(*comm, kIdIpLabel, "IP");
    comm->Add(new CLadIpAddressCtrl(this, kIdIp), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    AddText(*comm, kIdPortLabel, "Port");
    comm->Add(AddLadderPortChoice(this, kIdPort), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    PageSizer().Add(comm, 0, wxALL, 8);

    for (size_t param = 0; param < 4; ++param) {
        Bind(wxEVT_RADIOBUTTON, [this, param](wxCommandEvent&) { OnSourceClicked(param, true); },
             ParamId(param, kOffTag));
        Bind(wxEVT_RADIOBUTTON, [this, param](wxCommandEvent&) { OnSourceClicked(param, false); },
             ParamId(param, kOffConstant));
    }
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCommandSelected(); }, ParamId(kCommand, kOffValue));
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnOffsetChanged(); }, ParamId(kAddress, kOffValue));
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCommunicationsSelected(); }, kIdCommunications);
}

CLadDrawModbusMasterElements* CLadModbusMasterPage::Element() const
{
    return dynamic_cast<CLadDrawModbusMasterElements*>(m_pElement);
}

size_t CLadModbusMasterPage::LocalSlot() const
{
    const int kind = ModbusCommands()[static_cast<size_t>(m_nCommandRow)].tagOperandKind;
    for (size_t slot = 0; slot < kModbusLocalKinds.size(); ++slot)
        if (kModbusLocalKinds[slot] == kind)
            return slot;
    return 0;
}

int CLadModbusMasterPage::LocalComboId() const { return kIdRegisterDestination + static_cast<int>(LocalSlot()); }

void CLadModbusMasterPage::InitPage()
{
    CLadDrawModbusMasterElements* element = Element();
    auto* commands = FindCtrl<wxChoice>(ParamId(kCommand, kOffValue));
    auto* communications = FindCtrl<wxChoice>(kIdCommunications);
    if (element == nullptr || commands == nullptr || communications == nullptr)
        return;
    for (const CModbusCommandInfo& info : ModbusCommands())
        commands->Append(info.displayName, reinterpret_cast<void*>(uintptr_t{info.functionCode}));
    communications->Append("Serial RS422 (Modbus RTU)", reinterpret_cast<void*>(uintptr_t{kCommSerialRs422}));
    communications->Append("Ethernet (Modbus TCP/IP)", reinterpret_cast<void*>(uintptr_t{kCommEthernet}));
    if (ModbusPageOnGaldoroJr()) {
        element->m_nCommunications = kCommEthernet;
        communications->Disable();
    }
    communications->SetSelection(element->m_nCommunications == kCommEthernet ? 1
                                 : element->m_nCommunications == kCommSerialRs422 ? 0
                                                                                  : wxNOT_FOUND);

    m_nCommandRow = 0;
    for (size_t param = 0; param < 4; ++param) {
        SetTagNameCaption(GetDlgItem(ParamId(param, kOffTag)), {});
        const CValueOperand& operand = element->m_operands[param];
        CheckRadioButton(ParamId(param, kOffTag), ParamId(param, kOffConstant),
                         ParamId(param, operand.IsTag() ? kOffTag : kOffConstant));
        EnableSourceControls(param);
        if (param == kCommand) {
            if (!operand.IsTag()) {
                const auto rows = ModbusCommands();
                for (size_t row = 0; row < rows.size(); ++row)
                    if (rows[row].functionCode == ModbusPageWordOf(operand.constant))
                        m_nCommandRow = static_cast<int>(row);
            }
            commands->SetSelection(m_nCommandRow);
        } else if (!operand.IsTag()) {
            SetDlgItemInt(ParamId(param, kOffValue), static_cast<int>(ModbusPageWordOf(operand.constant)), false);
        }
        if (param == kDataLength && !operand.IsTag())
            ApplyCountRule();
    }
    UpdateAddressDisplay();
    m_localTags[LocalSlot()] = element->m_nPlcTagId;

    m_pTagControl = &AddTagControl(10);
    m_pTagControl->BindCombo(0, &element->m_operands[kSlaveId].tagId, kModbusPageOperandKind,
                             GetDlgItem(ParamId(kSlaveId, kOffCombo)), "Slave ID Tag");
    m_pTagControl->BindCombo(1, &element->m_operands[kCommand].tagId, kModbusPageOperandKind,
                             GetDlgItem(ParamId(kCommand, kOffCombo)), "Modbus Command Tag");
    m_pTagControl->BindCombo(2, &element->m_operands[kAddress].tagId, kModbusPageOperandKind,
                             GetDlgItem(ParamId(kAddress, kOffCombo)), "Modbus Address Tag");
    m_pTagControl->BindCombo(4, &element->m_nErrorTagId, kModbusPageOperandKind, GetDlgItem(kIdError), "Error Tag");
    m_pTagControl->BindCombo(5, &element->m_operands[kDataLength].tagId, kModbusPageOperandKind,
                             GetDlgItem(ParamId(kDataLength, kOffCombo)), "Data Length Tag");
    m_pTagControl->BindCombo(6, &element->m_nControlTagId, kModbusPageOperandKind, GetDlgItem(kIdControl),
                             "Control Tag");
    for (size_t slot = 0; slot < m_localTags.size(); ++slot)
        m_pTagControl->BindCombo(kModbusLocalIndexes[slot], &m_localTags[slot], kModbusLocalKinds[slot],
                                 GetDlgItem(kIdRegisterDestination + static_cast<int>(slot)), "PLC Tag");

    ApplyByteOrderEnabling();
    CheckRadioButton(kIdLowHigh, kIdHighLow, element->m_nByteOrder == 0 ? kIdHighLow : kIdLowHigh);
    ShowCurrentRow();
    ApplyPortRule();

    if (auto* ip = FindCtrl<CLadIpAddressCtrl>(kIdIp))
        ip->SetAddress(element->m_ipAddress);
    SetDlgItemText(kIdTimeout, FormatString("%d", element->m_nTimeout));
    SelectLadderPortChoice(GetDlgItem(kIdPort), element->m_nPort);
}

void CLadModbusMasterPage::EnableSourceControls(size_t param)
{
    const CLadDrawModbusMasterElements* element = Element();
    if (element == nullptr)
        return;
    const bool tag = element->m_operands[param].IsTag();
    EnableDlgItem(ParamId(param, kOffCombo), tag);
    EnableDlgItem(ParamId(param, kOffValue), !tag);
    if (param == kAddress)
        EnableDlgItem(kIdAddressDisplay, !tag);
    if (param == kDataLength)
        EnableDlgItem(kIdCountRange, !tag);
}

void CLadModbusMasterPage::OnSourceClicked(size_t param, bool tag)
{
    CLadDrawModbusMasterElements* element = Element();
    if (element == nullptr || param >= 4)
        return;
    CValueOperand& operand = element->m_operands[param];
    if (operand.IsTag() == tag)
        return;
    operand.source = tag ? 1 : 0;
    CheckRadioButton(ParamId(param, kOffTag), ParamId(param, kOffConstant), ParamId(param, tag ? kOffTag : kOffConstant));
    EnableSourceControls(param);
    if (param == kDataLength && !tag)
        ApplyCountRule();
}

bool CLadModbusMasterPage::StoreSelectedCommand()
{
    CLadDrawModbusMasterElements* element = Element();
    auto* commands = FindCtrl<wxChoice>(ParamId(kCommand, kOffValue));
    if (element == nullptr || commands == nullptr || commands->GetSelection() < 0)
        return false;
    const int row = commands->GetSelection();
    const auto code = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(commands->GetClientData(static_cast<unsigned>(row))));
    if (code > 0xFFFF)
        return false;
    element->m_operands[kCommand].constant = ModbusPageWord(code);
    m_nCommandRow = row;
    return true;
}

void CLadModbusMasterPage::ApplyCommandRule()
{
    if (!StoreSelectedCommand())
        return;
    UpdateAddressDisplay();
    ApplyCountRule();
    ShowCurrentRow();
    ApplyByteOrderEnabling();
}

void CLadModbusMasterPage::OnCommandSelected() { ApplyCommandRule(); }

void CLadModbusMasterPage::ApplyCountRule()
{
    CLadDrawModbusMasterElements* element = Element();
    if (element == nullptr)
        return;
    const CModbusCommandInfo& row = ModbusCommands()[static_cast<size_t>(m_nCommandRow)];
    const bool constant = !element->m_operands[kDataLength].IsTag();
    const int countId = ParamId(kDataLength, kOffValue);
    if (row.maxDataLength != 1) {
        if (constant)
            EnableDlgItem(countId, true);
        EnableDlgItem(ParamId(kDataLength, kOffTag), true);
        return;
    }
    if (!constant) {
        // Switching to the constant runs this rule again, for the constant.
        OnSourceClicked(kDataLength, false);
        return;
    }
    SetDlgItemInt(countId, row.maxDataLength, false);
    EnableDlgItem(countId, false);
    EnableDlgItem(ParamId(kDataLength, kOffTag), false);
}

void CLadModbusMasterPage::ApplyPortRule()
{
    CLadDrawModbusMasterElements* element = Element();
    if (element == nullptr)
        return;
    const bool ethernet = element->m_nCommunications == kCommEthernet;
    const int tagRadio = ParamId(kSlaveId, kOffTag);
    const int constantRadio = ParamId(kSlaveId, kOffConstant);
    if (!ethernet) {
        EnableDlgItem(tagRadio, true);
        EnableDlgItem(constantRadio, true);
        EnableSourceControls(kSlaveId);
    } else {
        // A Modbus TCP unit is always slave 1.
        element->m_operands[kSlaveId].source = 0;
        CheckRadioButton(tagRadio, constantRadio, constantRadio);
        EnableDlgItem(tagRadio, false);
        EnableDlgItem(ParamId(kSlaveId, kOffCombo), false);
        EnableDlgItem(constantRadio, false);
        SetDlgItemText(ParamId(kSlaveId, kOffValue), "1");
        EnableDlgItem(ParamId(kSlaveId, kOffValue), false);
    }
    ShowDlgItem(kIdIpLabel, ethernet);
    ShowDlgItem(kIdIp, ethernet);
    ShowDlgItem(kIdPortLabel, !ethernet);
    ShowDlgItem(kIdPort, !ethernet);
    Layout();
}

void CLadModbusMasterPage::OnCommunicationsSelected()
{
    CLadDrawModbusMasterElements* element = Element();
    auto* communications = FindCtrl<wxChoice>(kIdCommunications);
    if (element == nullptr || communications == nullptr || communications->GetSelection() < 0)
        return;
    element->m_nCommunications = static_cast<uint8_t>(
        reinterpret_cast<uintptr_t>(communications->GetClientData(static_cast<unsigned>(communications->GetSelection()))));
    ApplyPortRule();
}

void CLadModbusMasterPage::ApplyByteOrderEnabling()
{
    const bool registers = IsModbusPageRegisterOrderCode(ModbusCommands()[static_cast<size_t>(m_nCommandRow)].functionCode);
    for (int id : {kIdByteOrderGroup, kIdLowHigh, kIdHighLow})
        EnableDlgItem(id, registers);
}

void CLadModbusMasterPage::UpdateAddressDisplay()
{
    bool ok = false;
    const int64_t offset = ModbusPageNumber(*this, ParamId(kAddress, kOffValue), ok);
    const int64_t address = ModbusCommands()[static_cast<size_t>(m_nCommandRow)].addressTypeDigit * int64_t{100000} + offset;
    SetDlgItemText(kIdAddressDisplay, FormatString("%06lld", static_cast<long long>(address)));
}

void CLadModbusMasterPage::OnOffsetChanged()
{
    if (m_pTagControl != nullptr)
        UpdateAddressDisplay();
}

void CLadModbusMasterPage::ShowCurrentRow()
{
    const int shown = LocalComboId();
    for (int id = kIdRegisterDestination; id <= kIdRegisterSource; ++id)
        ShowDlgItem(id, id == shown);
    SetDlgItemText(kIdCountRange, FormatString("( %d - %d )", 1, ModbusCommands()[static_cast<size_t>(m_nCommandRow)].maxDataLength));
    Layout();
}

bool CLadModbusMasterPage::OnApply()
{
    CLadDrawModbusMasterElements* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    const auto refuse = [this](uint32_t stringId, int focusId) {
        theApp().AppMessageBoxById(stringId, plat::MB_OK | plat::MB_ICONINFORMATION);
        FocusItem(focusId);
        return false;
    };
    auto& operands = element->m_operands;
    bool ok = false;

    const int slaveId = ParamId(kSlaveId, kOffValue);
    if (operands[kSlaveId].IsTag()) {
        if (!m_pTagControl->ValidateTag(0, true))
            return false;
    } else {
        const int64_t slave = ModbusPageNumber(*this, slaveId, ok);
        if (!ok || slave < kModbusPageMinSlaveId || slave > kModbusPageMaxSlaveId)
            return refuse(IDS_LAD_MODBUS_SLAVE_ID_INVALID, slaveId);
        operands[kSlaveId].constant = ModbusPageWord(static_cast<uint32_t>(slave));
    }

    if (operands[kCommand].IsTag()) {
        if (!m_pTagControl->ValidateTag(1, true))
            return false;
    } else if (!StoreSelectedCommand()) {
        return refuse(IDS_LAD_MODBUS_COMMAND_INVALID, ParamId(kCommand, kOffValue));
    }

    const int offsetId = ParamId(kAddress, kOffValue);
    if (operands[kAddress].IsTag()) {
        if (!m_pTagControl->ValidateTag(2, true))
            return false;
    } else {
        // Offsets count from 1: the file and the PLC keep the offset less one.
        const int64_t offset = ModbusPageNumber(*this, offsetId, ok);
        if (!ok || offset < 1 || offset > 0xFFFF)
            return refuse(IDS_LAD_MODBUS_ADDRESS_INVALID, offsetId);
        operands[kAddress].constant = ModbusPageWord(static_cast<uint32_t>(offset));
    }

    const CModbusCommandInfo& row = ModbusCommands()[static_cast<size_t>(m_nCommandRow)];
    const int countId = ParamId(kDataLength, kOffValue);
    if (operands[kDataLength].IsTag()) {
        if (!m_pTagControl->ValidateTag(5, true))
            return false;
    } else {
        const int64_t count = ModbusPageNumber(*this, countId, ok);
        if (!ok || count < 1 || count > row.maxDataLength)
            return refuse(IDS_LAD_MODBUS_DATA_LENGTH_INVALID, countId);
        operands[kDataLength].constant = ModbusPageWord(static_cast<uint32_t>(count));
    }

    const size_t slot = LocalSlot();
    if (!m_pTagControl->ValidateTag(kModbusLocalIndexes[slot], true))
        return false;
    element->m_nPlcTagId = m_localTags[slot];
    if (IsModbusPageBitCode(row.functionCode)) {
        const CTagList* tag = tags->GetTagById(element->m_nPlcTagId, true);
        const uint8_t* address = tag != nullptr ? tag->GetAddressBytes() : nullptr;
        if (address != nullptr && address[0] != PLC_MEMORY_S) {
            plat::ShowMessageBox(
                {FormatString("Tag \"%s\" can not be used.\nOnly S memory type is allowed.", tag->m_strName.c_str()),
                 {},
                 plat::MB_OK | plat::MB_ICONSTOP});
            FocusItem(LocalComboId());
            return false;
        }
    }

    if (!m_pTagControl->ValidateTag(6, true) || !m_pTagControl->ValidateTag(4, true))
        return false;

    const int64_t timeout = ModbusPageNumber(*this, kIdTimeout, ok);
    if (!ok || timeout < 1 || timeout > kModbusPageMaxTimeout)
        return refuse(IDS_LAD_MODBUS_TIMEOUT_INVALID, kIdTimeout);
    element->m_nTimeout = static_cast<uint8_t>(timeout);

    const auto* ip = FindCtrl<CLadIpAddressCtrl>(kIdIp);
    element->m_ipAddress = element->m_nCommunications == kCommEthernet && ip != nullptr ? ip->GetAddress() : CIpAddress{};
    element->m_nByteOrder = IsDlgButtonChecked(kIdHighLow) == plat::ui::BST_CHECKED ? 0 : 1;
    g_nModbusLastByteOrder = element->m_nByteOrder;
    element->m_nPort = GetLadderPortChoice(GetDlgItem(kIdPort));
    // A tag picked in a combo the command no longer shows was counted as a
    // use the element does not make.
    for (size_t other = 0; other < m_localTags.size(); ++other)
        if (other != slot && m_localTags[other] != 0)
            tags->ReleaseTag(m_localTags[other], true);
    return CLadInstructionPage::OnApply();
}
