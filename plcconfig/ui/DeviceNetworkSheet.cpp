/*
 * Builds and runs the property sheet for a PLC's device network settings. In Ethernet mode the
 * sheet holds an Ethernet setup page and an NTP page; in any other mode it holds a network type
 * page (None, DeviceNet or Profibus) and a memory map page. The sheet keeps its own copy of one
 * network record, and every page edits that copy, either by reference or through the sheet's
 * Network(). EditDeviceNetworkSheet picks the record, runs the sheet through an installed runner
 * or modally, and copies the result back only when it is accepted and changed. Sending Ethernet
 * attributes goes through an installed sender or, without one, through CCommInterface.
 */
#include "plcconfig/ui/DeviceNetworkSheet.h"

#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "comm/CommEnvironment.h"
#include "comm/CommInterface.h"
#include "ladder/pages/IpAddressCtrl.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/NetworkMapDiagram.h"
#include "plcconfig/ui/NetworkMemoryMap.h"
#include "plclib/Strivel.h"
#include "platform/ui/WxString.h"
#include "tags/TagList.h"

namespace {

// A function-local static, so the slot exists on first use and starts empty; an empty sender makes
// SendEthernetAttributes write through CCommInterface.
CEthernetAttributeSender& EthernetSenderSlot()
{
    static CEthernetAttributeSender sender;
    return sender;
}

// Starts empty, and EditDeviceNetworkSheet then runs the sheet with DoModal.
CDeviceNetworkSheetRunner& NetworkSheetRunnerSlot()
{
    static CDeviceNetworkSheetRunner runner;
    return runner;
}

// The stop-icon OK box that the pages use for every refusal.
void NetworkPageError(const std::string& text) { theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONSTOP); }

// A height of -1 lets wx pick the default height for the given width.
wxTextCtrl* NetworkEdit(wxWindow* parent, int id, int width = 70)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

wxStaticText* NetworkLabel(wxWindow* parent, const char* text, int id = wxID_ANY)
{
    return new wxStaticText(parent, id, text);
}

// A label and its control on one row of a two-column grid.
void NetworkGridRow(wxFlexGridSizer& grid, wxWindow* label, wxWindow* control, wxWindow* note = nullptr)
{
    grid.Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid.Add(control, 0, wxALIGN_CENTER_VERTICAL);
    // The grids passed here have three columns, so a row without a note gets a zero spacer in the
    // third cell; without it the next row's label would land in the wrong column.
    if (note != nullptr)
        grid.Add(note, 0, wxALIGN_CENTER_VERTICAL);
    else
        grid.AddSpacer(0);
}

}  // namespace

// The pages go read-only whenever the application is online.
bool DeviceNetworkPagesReadOnly() { return IsOnline(); }

// ---- Network Type ----------------------------------------------------------------------------

CLadDeviceNetworkTypePage::CLadDeviceNetworkTypePage(wxWindow* book, CLadDeviceNetwork& network) : m_network(network)
{
    Create(book, kDialogId);
    SetPageTitle("Network Type");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(NetworkLabel(this, "Network Type"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* type = new wxChoice(this, kIdType);
    // The item order is the index that TypeOfIndex and IndexOfType translate: 0 None, 1 DeviceNet,
    // 2 Profibus.
    for (const char* item : {"None", "DeviceNet", "Profibus"})
        type->Append(item);
    type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTypeChanged(); });
    typeRow->Add(type, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(typeRow, 0, wxALL, 10);

    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, kIdGroup, "DeviceNet Properties"), wxVERTICAL);
    // Three columns (label, control, range note), with gaps of 6 and 10 pixels.
    auto* grid = new wxFlexGridSizer(3, 6, 10);
    NetworkGridRow(*grid, NetworkLabel(this, "MAC ID", kIdNodeLabel), NetworkEdit(this, kIdNodeAddress),
                   NetworkLabel(this, "(Range = 0 - 63)", kIdNodeRange));
    auto* baud = new wxChoice(this, kIdBaudRate);
    // The selection index is stored directly as m_nBaudRate, so 0 is 125 Kbps and 2 is 500 Kbps.
    for (const char* item : {"125 Kbps", "250 Kbps", "500 Kbps"})
        baud->Append(item);
    NetworkGridRow(*grid, NetworkLabel(this, "Baud Rate", kIdBaudLabel), baud);
    NetworkGridRow(*grid, NetworkLabel(this, "Consumed Words", kIdInputLabel), NetworkEdit(this, kIdInputWords),
                   NetworkLabel(this, "(Range = 1-127)", kIdInputRange));
    NetworkGridRow(*grid, NetworkLabel(this, "Produced Words", kIdOutputLabel), NetworkEdit(this, kIdOutputWords),
                   NetworkLabel(this, "(Range = 1-127)", kIdOutputRange));
    group->Add(grid, 0, wxALL, 8);
    sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    // The timeout and poll time keep their fields, never shown.
    auto* hidden = new wxBoxSizer(wxHORIZONTAL);
    hidden->Add(NetworkEdit(this, kIdDataTimeout));
    hidden->Add(NetworkEdit(this, kIdPollTime));
    sizer->Add(hidden);
    // The hidden edits still carry the timeout and poll values, which OnApply reads back, so those
    // values pass through unchanged.
    sizer->Hide(hidden, true);
    SetSizerAndFit(sizer);
}

// Any index other than 1 or 2, including -1 for no selection, maps to DEVICE_NETWORK_NONE.
int32_t CLadDeviceNetworkTypePage::TypeOfIndex(int index)
{
    return index == 1 ? DEVICE_NETWORK_DEVICENET : index == 2 ? DEVICE_NETWORK_PROFIBUS : DEVICE_NETWORK_NONE;
}

int CLadDeviceNetworkTypePage::IndexOfType(int32_t type)
{
    // Any type other than DeviceNet or Profibus shows as index 0, "None".
    return type == DEVICE_NETWORK_DEVICENET ? 1 : type == DEVICE_NETWORK_PROFIBUS ? 2 : 0;
}

bool CLadDeviceNetworkTypePage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    m_bReadOnly = DeviceNetworkPagesReadOnly();
    // The round trip through the index turns any stored type other than DeviceNet or Profibus into
    // NONE, so such a record is shown and applied as None.
    m_nShownType = TypeOfIndex(IndexOfType(m_network.m_nNetworkType));
    SetDlgItemSel(kIdType, IndexOfType(m_network.m_nNetworkType));
    SetDlgItemInt(kIdNodeAddress, m_network.m_nNodeAddress);
    SetDlgItemInt(kIdDataTimeout, m_network.m_nDataTimeout);
    SetDlgItemInt(kIdPollTime, m_network.m_nPollTime);
    SetDlgItemInt(kIdInputWords, m_network.m_nInputWords);
    SetDlgItemInt(kIdOutputWords, m_network.m_nOutputWords);
    // A stored rate at or past the item count falls back to the first item; with three items, a
    // stored 5 shows as 125 Kbps.
    SetDlgItemSel(kIdBaudRate, m_network.m_nBaudRate < GetDlgItemCount(kIdBaudRate) ? m_network.m_nBaudRate : 0);
    ShowForType(m_nShownType);
    // The hidden timeout and poll edits stay enabled, but OnApply returns early on a read-only
    // page and never reads them.
    for (const int id : {kIdType, kIdNodeAddress, kIdBaudRate, kIdInputWords, kIdOutputWords})
        EnableDlgItem(id, !m_bReadOnly);
    return true;
}

void CLadDeviceNetworkTypePage::ShowForType(int32_t type)
{
    const bool deviceNet = type == DEVICE_NETWORK_DEVICENET;
    const bool fieldbus = deviceNet || type == DEVICE_NETWORK_PROFIBUS;
    for (const int id : {kIdGroup, kIdNodeLabel, kIdNodeAddress, kIdNodeRange, kIdInputLabel, kIdInputWords,
                         kIdInputRange, kIdOutputLabel, kIdOutputWords, kIdOutputRange})
        ShowDlgItem(id, fieldbus);
    ShowDlgItem(kIdBaudLabel, deviceNet);
    ShowDlgItem(kIdBaudRate, deviceNet);
    // Only the wording differs between the two fieldbuses; the shared controls are relabelled,
    // while the actual range checks are left to CheckNetworkSettings.
    if (fieldbus) {
        SetDlgItemText(kIdGroup, deviceNet ? "DeviceNet Properties" : "Profibus Properties");
        SetDlgItemText(kIdNodeLabel, deviceNet ? "MAC ID" : "Node Address");
        SetDlgItemText(kIdNodeRange, deviceNet ? "(Range = 0 - 63)" : "(Range = 1 - 125)");
        SetDlgItemText(kIdInputLabel, deviceNet ? "Consumed Words" : "Input words");
        SetDlgItemText(kIdOutputLabel, deviceNet ? "Produced Words" : "Output words");
        for (const int id : {kIdInputRange, kIdOutputRange})
            SetDlgItemText(id, deviceNet ? "(Range = 1-127)" : "(Range = 1-122)");
    }
    // Re-lays out the page so the shown and hidden rows close up.
    Layout();
}

void CLadDeviceNetworkTypePage::OnTypeChanged()
{
    const int32_t type = TypeOfIndex(GetDlgItemSel(kIdType));
    // Reselecting the type already shown changes nothing and asks nothing.
    if (type == m_nShownType)
        return;
    // Leaving None loses nothing, so only a switch away from DeviceNet or Profibus asks; No puts
    // the choice back on the shown type, and Yes clears the map entries.
    if (m_nShownType != DEVICE_NETWORK_NONE) {
        const int answer = theApp().AppMessageBox(
            "You will loose the network's configuration data.\n Do you want to continue?",
            plat::MB_YESNO | plat::MB_ICONQUESTION);
        if (answer != plat::IDYES) {
            SetDlgItemSel(kIdType, IndexOfType(m_nShownType));
            return;
        }
        m_network.m_mapEntries.clear();
    }
    m_nShownType = type;
    // The type goes into the shared record at once, before Apply, so the memory map page works
    // with the new type.
    m_network.m_nNetworkType = type;
    ShowForType(type);
}

void CLadDeviceNetworkTypePage::Refuse(const std::string& text, int focusId)
{
    // Shows the error, then focuses the field to be corrected when the page has it.
    NetworkPageError(text);
    if (wxWindow* field = GetDlgItem(focusId))
        field->SetFocus();
}

bool CLadDeviceNetworkTypePage::TakeWordCounts()
{
    // With no network there are no word counts to check, so leaving the page is always allowed.
    if (m_nShownType == DEVICE_NETWORK_NONE)
        return true;
    bool inputRead = false;
    bool outputRead = false;
    const int32_t input = GetDlgItemInt(kIdInputWords, &inputRead);
    const int32_t output = GetDlgItemInt(kIdOutputWords, &outputRead);
    // Only the word counts are checked here; the node address on Apply.
    CLadDeviceNetwork counts;
    counts.m_nNetworkType = m_nShownType;
    // An unreadable edit is passed as -1 so that the settings check judges it rather than a stale
    // value.
    counts.m_nInputWords = inputRead ? input : -1;
    counts.m_nOutputWords = outputRead ? output : -1;
    const CNetworkSettingCheck check = CheckNetworkSettings(counts);
    if (!check.message.empty()) {
        // Focus goes to the output words only when the check names that field; every other finding
        // focuses the input words.
        Refuse(check.message, check.field == NETWORK_FIELD_OUTPUT_WORDS ? kIdOutputWords : kIdInputWords);
        return false;
    }
    // An empty result means no map area holds entries beyond the new sizes.
    const std::string cut = MapAreasCutBy(m_network, input, output);
    if (!cut.empty()) {
        const int answer = theApp().AppMessageBox(
            FormatString("Map entries defined in %s are out of currently specified range.\nClicking yes will delete "
                         "the map entries outside the range.\nClicking no will restore the original values.",
                         cut.c_str()),
            plat::MB_YESNO | plat::MB_ICONQUESTION);
        // Yes trims the map areas to the new sizes, and No puts the stored counts back in the
        // edits; both answers return false, so the page stays up.
        if (answer == plat::IDYES) {
            ApplyMapAreaSizes(m_network, input, output);
        } else {
            SetDlgItemInt(kIdInputWords, m_network.m_nInputWords);
            SetDlgItemInt(kIdOutputWords, m_network.m_nOutputWords);
        }
        return false;
    }
    // The counts reach the record only after both the range check and the map check pass.
    m_network.m_nInputWords = input;
    m_network.m_nOutputWords = output;
    return true;
}

// Leaving the page stores the word counts in the shared record first, and a refusal keeps the page
// active; a read-only page is always left.
bool CLadDeviceNetworkTypePage::OnKillActive() { return m_bReadOnly || TakeWordCounts(); }

bool CLadDeviceNetworkTypePage::OnApply()
{
    if (m_bReadOnly)
        return true;
    // Rewrites the shown type, which covers an unknown stored type that OnInitDialog turned into
    // None.
    m_network.m_nNetworkType = m_nShownType;
    if (m_nShownType == DEVICE_NETWORK_NONE) {
        m_network.m_mapEntries.clear();
        return true;
    }
    if (!TakeWordCounts())
        return false;
    bool nodeRead = false;
    const int32_t node = GetDlgItemInt(kIdNodeAddress, &nodeRead);
    // The node address is checked on a copy, so a refused address leaves the record untouched; an
    // unreadable address is checked as -1.
    CLadDeviceNetwork checked = m_network;
    checked.m_nNodeAddress = nodeRead ? node : -1;
    if (const CNetworkSettingCheck check = CheckNetworkSettings(checked); !check.message.empty()) {
        Refuse(check.message, kIdNodeAddress);
        return false;
    }
    m_network.m_nNodeAddress = node;
    bool read = false;
    // The hidden timeout and poll values replace the stored ones only when their text reads as a
    // number.
    if (const int32_t timeout = GetDlgItemInt(kIdDataTimeout, &read); read)
        m_network.m_nDataTimeout = timeout;
    if (const int32_t poll = GetDlgItemInt(kIdPollTime, &read); read)
        m_network.m_nPollTime = poll;
    if (m_nShownType == DEVICE_NETWORK_DEVICENET)
        m_network.m_nBaudRate = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdBaudRate)));
    return true;
}

// ---- PLC Ethernet Setup -----------------------------------------------------------------------

CLadEthernetSetupPage::CLadEthernetSetupPage(wxWindow* book, CLadDeviceNetworkSheet& sheet) : m_sheet(sheet)
{
    Create(book, kDialogId);
    SetPageTitle("PLC Ethernet Setup ");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Ticking the box writes the flag into the record at once and re-runs UpdateEnabling.
    auto* configure = new wxCheckBox(this, kIdConfigure, "Configure Ethernet Attributes");
    configure->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnConfigureClicked(); });
    sizer->Add(configure, 0, wxALL, 10);
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    for (const auto& [id, text] : {std::pair{kIdIpAddress, "IP Address"}, std::pair{kIdSubnetMask, "Subnet Mask"},
                                   std::pair{kIdGateway, "Gateway Address"}, std::pair{kIdDns1, "DNS Server 1"},
                                   std::pair{kIdDns2, "DNS Server 2"}}) {
        grid->Add(NetworkLabel(this, text), 0, wxALIGN_CENTER_VERTICAL);
        // One address control per id; StoreAddresses and OnInitDialog find them again by these
        // ids.
        grid->Add(new CLadIpAddressCtrl(this, id));
    }
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 24);
    // The timeout and poll time are filled for the record's sake, never shown nor read.
    auto* hidden = new wxBoxSizer(wxHORIZONTAL);
    hidden->Add(NetworkLabel(this, "Data Timeout (0-255)"));
    hidden->Add(NetworkEdit(this, kIdDataTimeout));
    hidden->Add(NetworkLabel(this, "x 10 Seconds"));
    hidden->Add(NetworkLabel(this, "Poll Time (0-255)"));
    hidden->Add(NetworkEdit(this, kIdPollTime));
    hidden->Add(NetworkLabel(this, "x 10 Seconds"));
    sizer->Add(hidden);
    sizer->Hide(hidden, true);
    auto* information = new wxStaticText(
        this, kIdInformation,
        "This dialog helps you program ethernet parameters for PLC. PLC must be programmed for ethernet over a "
        "serial port before PLC can use ethernet communication. Transferring a project to PLC does NOT set these "
        "parameters.\n\nThe Fennoq Ethernet configuration utility can set the same parameters.");
    // Wraps the notice at 420 pixels so the page keeps a fixed width.
    information->Wrap(420);
    sizer->Add(information, 0, wxALL, 10);
    auto* send = new wxButton(this, kIdSend, "Set PLC Ethernet parameters");
    send->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); });
    sizer->Add(send, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    SetSizerAndFit(sizer);
}

bool CLadEthernetSetupPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    m_bReadOnly = DeviceNetworkPagesReadOnly();
    const CLadDeviceNetwork& network = m_sheet.Network();
    SetDlgItemInt(kIdDataTimeout, network.m_nDataTimeout);
    SetDlgItemInt(kIdPollTime, network.m_nPollTime);
    // Each address control gets the matching address from the sheet's copy of the record.
    for (const auto& [id, address] : {std::pair{kIdIpAddress, network.m_ipAddress},
                                      std::pair{kIdSubnetMask, network.m_subnetMask},
                                      std::pair{kIdGateway, network.m_gateway}, std::pair{kIdDns1, network.m_dnsServer1},
                                      std::pair{kIdDns2, network.m_dnsServer2}})
        FindCtrl<CLadIpAddressCtrl>(id)->SetAddress(address);
    CheckDlgButton(kIdConfigure, network.m_bConfigureEthernet ? 1 : 0);
    UpdateEnabling();
    return true;
}

void CLadEthernetSetupPage::UpdateEnabling()
{
    // The address controls are enabled only when configuring is ticked and the page is not
    // read-only; an unticked box turns the send button into "Disable", and the send button, check
    // box and notice follow read-only alone.
    const bool configure = IsDlgButtonChecked(kIdConfigure) != 0;
    for (const int id : {kIdIpAddress, kIdSubnetMask, kIdGateway, kIdDns1, kIdDns2})
        EnableDlgItem(id, configure && !m_bReadOnly);
    SetDlgItemText(kIdSend, configure ? "Set PLC Ethernet parameters" : "Disable PLC Ethernet parameters");
    for (const int id : {kIdSend, kIdConfigure, kIdInformation})
        EnableDlgItem(id, !m_bReadOnly);
}

void CLadEthernetSetupPage::OnConfigureClicked()
{
    // The flag goes into the record immediately, not on Apply, so a send made before Apply already
    // carries it.
    m_sheet.Network().m_bConfigureEthernet = IsDlgButtonChecked(kIdConfigure) != 0 ? 1 : 0;
    UpdateEnabling();
}

void CLadEthernetSetupPage::StoreAddresses()
{
    // Also called by the sheet before sending, so address edits not yet applied are still sent.
    CLadDeviceNetwork& network = m_sheet.Network();
    network.m_ipAddress = FindCtrl<CLadIpAddressCtrl>(kIdIpAddress)->GetAddress();
    network.m_subnetMask = FindCtrl<CLadIpAddressCtrl>(kIdSubnetMask)->GetAddress();
    network.m_gateway = FindCtrl<CLadIpAddressCtrl>(kIdGateway)->GetAddress();
    network.m_dnsServer1 = FindCtrl<CLadIpAddressCtrl>(kIdDns1)->GetAddress();
    network.m_dnsServer2 = FindCtrl<CLadIpAddressCtrl>(kIdDns2)->GetAddress();
}

bool CLadEthernetSetupPage::OnApply()
{
    // A read-only page leaves the record's addresses as they were.
    if (!m_bReadOnly)
        StoreAddresses();
    return true;
}

// The result is ignored because SendEthernetAttributes shows its own success or failure message.
void CLadEthernetSetupPage::OnSend() { (void)m_sheet.SendEthernetAttributes(); }

// ---- NTP Setup ---------------------------------------------------------------------------------

CLadEthNTPSetupPage::CLadEthNTPSetupPage(wxWindow* book, CLadDeviceNetworkSheet& sheet) : m_sheet(sheet)
{
    Create(book, kDialogId);
    SetPageTitle("NTP Setup");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 10);
    grid->Add(NetworkLabel(this, "NTP Server IP"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new CLadIpAddressCtrl(this, kIdServer));
    grid->AddSpacer(0);
    // The time zone accepts a minus sign and digits, the poll time only digits, and both edits are
    // capped at 5 characters.
    wxTextValidator signedDigits(wxFILTER_INCLUDE_CHAR_LIST);
    signedDigits.SetCharIncludes("-1234567890");
    auto* timeZone = new wxTextCtrl(this, kIdTimeZone, wxString(), wxDefaultPosition, wxSize(70, -1), 0, signedDigits);
    auto* poll = new wxTextCtrl(this, kIdPollTime, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    for (wxTextCtrl* edit : {timeZone, poll})
        edit->SetMaxLength(5);
    NetworkGridRow(*grid, NetworkLabel(this, "Time Zone Difference"), timeZone, NetworkLabel(this, "Minutes"));
    NetworkGridRow(*grid, NetworkLabel(this, "Poll Time"), poll, NetworkLabel(this, "Minutes"));
    sizer->Add(grid, 0, wxALL, 16);
    auto* send = new wxButton(this, kIdSend, "Set NTP Setup");
    send->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); });
    sizer->Add(send, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    SetSizerAndFit(sizer);
}

bool CLadEthNTPSetupPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    const CLadDeviceNetwork& network = m_sheet.Network();
    FindCtrl<CLadIpAddressCtrl>(kIdServer)->SetAddress(network.m_ntpServer);
    SetDlgItemInt(kIdTimeZone, network.m_nTimeZoneDifference);
    SetDlgItemInt(kIdPollTime, network.m_nNtpPollTime);
    // Unlike the Ethernet page, this page asks for the read-only state again on each call rather
    // than keeping it.
    const bool readOnly = DeviceNetworkPagesReadOnly();
    for (const int id : {kIdServer, kIdTimeZone, kIdPollTime, kIdSend})
        EnableDlgItem(id, !readOnly);
    return true;
}

bool CLadEthNTPSetupPage::OnApply()
{
    if (DeviceNetworkPagesReadOnly())
        return true;
    CLadDeviceNetwork& network = m_sheet.Network();
    // The server address is stored before either number is checked, so it stays in the record even
    // when Apply is refused.
    network.m_ntpServer = FindCtrl<CLadIpAddressCtrl>(kIdServer)->GetAddress();
    // Shows the message, focuses the poll time edit and returns false, which refuses Apply.
    const auto refuse = [this](const char* text) {
        NetworkPageError(text);
        if (wxWindow* poll = GetDlgItem(kIdPollTime))
            poll->SetFocus();
        return false;
    };
    bool read = false;
    const int32_t timeZone = GetDlgItemInt(kIdTimeZone, &read);
    // The time zone must read as a number within plus or minus kMaxTimeZoneMinutes, inclusive.
    if (!read || timeZone < -kMaxTimeZoneMinutes || timeZone > kMaxTimeZoneMinutes)
        return refuse("Invalid Time Zone Difference");
    // Stored before the poll time is checked, so a refused poll time still keeps the new time
    // zone.
    network.m_nTimeZoneDifference = timeZone;
    const int32_t poll = GetDlgItemInt(kIdPollTime, &read);
    // The poll time must read as a number from 0 to kMaxPollMinutes, inclusive.
    if (!read || poll < 0 || poll > kMaxPollMinutes)
        return refuse("Invalid Poll Time");
    network.m_nNtpPollTime = poll;
    return true;
}

// Sends the same record as the Ethernet page, NTP values included.
void CLadEthNTPSetupPage::OnSend() { (void)m_sheet.SendEthernetAttributes(); }

// ---- the sheet ---------------------------------------------------------------------------------

CLadDeviceNetworkSheet::CLadDeviceNetworkSheet(int mode, const std::string& caption, wxWindow* parent,
                                               const CLadDeviceNetwork& network)
    : IdSheet(parent, caption, kWithHelp), m_network(network), m_nMode(mode)
{
    wxWindow* book = GetBookCtrl();
    // Ethernet mode gets only the Ethernet and NTP pages; every other mode gets the type and
    // memory map pages.
    if (mode == LAD_DEVICE_NETWORK_MODE_ETHERNET) {
        AddPage(m_pEthernetPage = new CLadEthernetSetupPage(book, *this));
        // The NTP values travel in the same record: their page stands beside it.
        AddPage(m_pNtpPage = new CLadEthNTPSetupPage(book, *this));
        return;
    }
    // Both pages are bound to the sheet's copy, so map entries cleared by a type change on one
    // page are already gone on the other.
    AddPage(m_pTypePage = new CLadDeviceNetworkTypePage(book, m_network));
    AddPage(m_pMemoryMapPage = new CLadNetworkMemoryMapPage(book, m_network));
}

void CLadDeviceNetworkSheet::OnHelp()
{
    // The help topic follows the mode: kEthernetHelp for Ethernet, kNetworkHelp for any other
    // mode.
    CStrivel().DisplayContextSensitiveHelp(this, m_nMode == LAD_DEVICE_NETWORK_MODE_ETHERNET ? kEthernetHelp
                                                                                               : kNetworkHelp);
}

bool CLadDeviceNetworkSheet::SendEthernetAttributes()
{
    // The attributes are refused while the current communication link itself runs over Ethernet.
    if (CurrentCommSettings().comMode == static_cast<int32_t>(CommModeSetting::Ethernet)) {
        theApp().AppMessageBox("Cannot set ethernet attributes while running ethernet",
                               plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return false;
    }
    // A page that was never shown has no entered addresses, so the record's own addresses are sent
    // instead.
    if (m_pEthernetPage != nullptr && m_pEthernetPage->IsPageInitialized())
        m_pEthernetPage->StoreAddresses();
    const std::vector<uint8_t> record = BuildEthernetSendRecord(m_network);
    bool sent = false;
    // The send is attempted only when the record's network type is Ethernet; otherwise sent stays
    // false and the failure message is shown.
    if (m_network.m_nNetworkType == DEVICE_NETWORK_ETHERNET) {
        wxBusyCursor busy;
        // An installed sender takes the place of the communication interface.
        if (const CEthernetAttributeSender& sender = EthernetSenderSlot()) {
            sent = sender(record);
        } else {
            CCommInterface comm;
            sent = comm.WriteNetworkAttributes(record, DEVICE_NETWORK_ETHERNET);
        }
    }
    if (!sent) {
        theApp().AppMessageBox("Unable to configure Ethernet parameters!", plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return false;
    }
    theApp().AppMessageBox("Ethernet parameters successfully configured.", plat::MB_OK | plat::MB_ICONINFORMATION);
    return true;
}

CEthernetAttributeSender SetEthernetAttributeSender(CEthernetAttributeSender sender)
{
    // Returns the previous sender so the caller can put it back.
    return std::exchange(EthernetSenderSlot(), std::move(sender));
}

CDeviceNetworkSheetRunner SetDeviceNetworkSheetRunner(CDeviceNetworkSheetRunner runner)
{
    return std::exchange(NetworkSheetRunnerSlot(), std::move(runner));
}

bool EditDeviceNetworkSheet(wxWindow* parent, CLadSystemAttr& attributes, int mode)
{
    const bool ethernet = mode == LAD_DEVICE_NETWORK_MODE_ETHERNET;
    // In online edit mode this only informs the user; the sheet still opens.
    if (theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT)
        theApp().AppMessageBox(ethernet ? "Ethernet configurations can only be viewed in the online mode.\nAll "
                                          "modificatons must be made in the offline mode."
                                        : "Device Network configurations can only be viewed in the online mode.\nAll "
                                          "modificatons must be made in the offline mode.",
                               plat::MB_OK | plat::MB_ICONINFORMATION);
    // The attributes keep the fieldbus record first and the Ethernet record second.
    CLadDeviceNetwork& record = attributes.m_deviceNetworks[ethernet ? 1 : 0];
    // The sheet edits its own copy, so the attribute record stays untouched unless the result is
    // accepted.
    CLadDeviceNetworkSheet sheet(mode, ethernet ? "PLC Ethernet Setup" : "Network Type", parent, record);
    const CDeviceNetworkSheetRunner& runner = NetworkSheetRunnerSlot();
    // An installed runner replaces the modal run; either way, true means OK.
    const bool accepted = runner ? runner(sheet) : sheet.DoModal() == plat::IDOK;
    // Cancel, or OK with nothing changed, returns false and leaves the record as it was; true
    // means the record was replaced.
    if (!accepted || record.IsEqual(sheet.Network()))
        return false;
    record = sheet.Network();
    return true;
}
