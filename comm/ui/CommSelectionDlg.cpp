/*
 * Holds the panel for choosing a connection and three dialogs that use it or feed it. The panel
 * builds one radio group from the kind table and writes each choice straight into g_nComMode and
 * g_strComPort. Every two seconds it reads the serial port list again, and a module-wide pointer
 * names the newest live panel for the device-change handling. CIPPortDlg edits the Ethernet
 * address kept on the application object, and the panel then reruns ApplyKind so the settings
 * caption shows the new address. CSelectEthCom hosts a panel, accepts only when a test connection
 * opens and puts back the saved mode and port on Cancel, while CDomainNameLookupDlg resolves a
 * host name and hands back one chosen address.
 */
#include "comm/ui/CommSelectionDlg.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "comm/CommEnvironment.h"
#include "comm/CommInterface.h"
#include "comm/SimulatorBinding.h"
#include "comm/ui/CommJobThread.h"
#include "comm/ui/CommSelection.h"
#include "online/ProjectTransfer.h"
#include "outside/comm/SerialComm.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Each panel's constructor sets this, and its destructor clears it only if it still points there.
// With two panels alive it names the newer one, and once that one goes it is null even though the
// older one remains.
CCommSelectionDlg* g_pCurrentCommSelection = nullptr;

// One selectable connection kind: its radio button id, the g_nComMode value it stores, and the
// texts it shows.
struct CommSelectionKind {
    int buttonId;
    int32_t mode;
    const char* caption;
    const char* settings;  ///< the settings button's caption; null: no button
    const char* tooltip;
};

// The table order is the order in which the radio buttons are created. A null settings caption
// hides the settings button for that kind, as for Serial and Simulator.
constexpr CommSelectionKind kCommSelectionKinds[] = {
    {CCommSelectionDlg::kIdSerial, COM_MODE_SERIAL, "Serial", nullptr,
     "Select this to communicate with PLC using serial port (including USB to serial adapters)"},
    {CCommSelectionDlg::kIdEthernet, COM_MODE_ETHERNET, "Ethernet", "Specify IP/Port...",
     "Select this to communicate with PLC over Ethernet."},
    {CCommSelectionDlg::kIdSimulator, COM_MODE_SIMULATOR, "Simulator", nullptr, "Simulator"},
    {CCommSelectionDlg::kIdWifi, COM_MODE_WIFI, "Kyx WiFi ( Adhoc )", "Check Kyx WiFi",
     "Select this to communicate with PLC over Kyx WiFi"},
    {CCommSelectionDlg::kIdModem, COM_MODE_MODEM, "Modem", "Configure Modem...",
     "Select this to communicate with PLC over modem"},
    {CCommSelectionDlg::kIdNubrix, COM_MODE_NUBRIX, "Ethernet (Nubrix)", "Select PLC...",
     "Select this to communicate with panels over Ethernet through Nubrix or Nubrix+ card"},
};

// Linear search by stored mode; null when no entry has the mode, which OnInitDialog then treats as
// Serial.
const CommSelectionKind* CommSelectionKindOfMode(int32_t mode)
{
    for (const auto& kind : kCommSelectionKinds)
        if (kind.mode == mode)
            return &kind;
    return nullptr;
}

constexpr const char* kCommSelectionNoPorts = "No Ports";

bool CommSelectionParseAddress(const std::string& text, std::array<uint8_t, 4>& address)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return false;
    address = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c), static_cast<uint8_t>(d)};
    return true;
}

// Runs the WiFi check under a busy cursor, reports it in a message box with an information or
// error icon, and writes into connected whether an access point of the family was found.
void CommSelectionShowWifiCheck(bool& connected)
{
    wxBusyCursor wait;
    CWifiCheckResult check = RunWifiCheck();
    connected = check.connected;
    // An empty result still gets a message, so the user always sees an answer.
    if (check.text.empty())
        check.text = "Kyx WiFi Access Point not available.";
    CommMessageBox(check.text, plat::MB_OK | (check.connected ? plat::MB_ICONINFORMATION : plat::MB_ICONERROR));
}

}  // namespace

CCommSelectionDlg* CurrentCommSelectionPanel() { return g_pCurrentCommSelection; }

// The frame carries frameId and holds the selection panel stretched over it. The host must add the
// frame, which is the returned panel's parent, to its own sizer, as CSelectEthCom does.
CCommSelectionDlg* CreateCommSelectionInFrame(wxWindow& host, int frameId)
{
    auto* frame = new wxPanel(&host, frameId);
    auto* panel = new CCommSelectionDlg(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizerAndFit(sizer);
    return panel;
}

CCommSelectionDlg::CCommSelectionDlg(wxWindow* host, int32_t hostMode) : m_portWatch(this), m_nHostMode(hostMode)
{
    Create(host, kTemplateId);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    bool first = true;
    for (const auto& kind : kCommSelectionKinds) {
        auto* button = new wxRadioButton(this, kind.buttonId, kind.caption, wxDefaultPosition, wxDefaultSize,
                                         first ? wxRB_GROUP : 0);
        first = false;
        button->SetToolTip(kind.tooltip);
        button->Bind(wxEVT_RADIOBUTTON, [this, id = kind.buttonId](wxCommandEvent&) { SelectKind(id); });
        grid->Add(button);
    }
    sizer->Add(grid, 0, wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_pPorts = new wxChoice(this, kIdPortCombo, wxDefaultPosition, wxSize(220, -1));
    m_pPorts->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPortChosen(); });
    row->Add(m_pPorts, 0, wxRIGHT, 6);
    // Tall enough from the start for the address line the Ethernet and WiFi captions get.
    m_pSettings = new wxButton(this, kIdSettings, "Specify IP/Port...\n[255.255.255.255/65535]", wxDefaultPosition,
                               wxSize(220, -1));
    // The height measured from the two-line caption is pinned as the minimum before the label is
    // cleared, so the row keeps that height whatever caption ApplyKind sets later.
    m_pSettings->SetMinSize(wxSize(220, m_pSettings->GetBestSize().GetHeight()));
    m_pSettings->SetLabel(wxString());
    m_pSettings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSettings(); });
    row->Add(m_pSettings);
    sizer->Add(row, 0, wxALL, 6);
    SetSizerAndFit(sizer);
    // Escape belongs to the host's own Cancel, never to this panel.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        // Escape is swallowed by not calling Skip; every other key goes on as usual.
        if (event.GetKeyCode() != WXK_ESCAPE)
            event.Skip();
    });
    // This panel becomes the current one before it initialises, replacing any earlier panel.
    g_pCurrentCommSelection = this;
    OnInitDialog();
    // The timer was constructed with this panel as its owner, so its ticks arrive here. Polling
    // starts only after the first fill.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWatchPorts(); });
    m_portWatch.Start(kPortWatchPeriodMs);
}

void CCommSelectionDlg::OnWatchPorts()
{
    // The combo is rebuilt only when RefreshCommPorts reports a changed list, so an unchanged poll
    // leaves the shown list untouched.
    if (RefreshCommPorts())
        FillPortCombo();
}

CCommSelectionDlg::~CCommSelectionDlg()
{
    // Stopped first so that no tick reaches a panel that is being destroyed.
    m_portWatch.Stop();
    // Another panel may have become current since; only this panel's own entry is cleared.
    if (g_pCurrentCommSelection == this)
        g_pCurrentCommSelection = nullptr;
}

void CCommSelectionDlg::OnInitDialog()
{
    FillPortCombo();
    const auto& deviceType = ProjectTransferServices().projectDeviceType;
    // When there is no device-type callback, the device counts as 0.
    const uint8_t device = deviceType ? deviceType() : 0;
    // No project device known: every kind is offered.
    const bool networkKinds = device == 0 || GetPanel().IsNormalPLCDevice(device);
    // For a device that is not a normal PLC the network kinds are hidden. A stored Ethernet or
    // WiFi choice therefore moves to Serial instead of staying on a hidden button.
    if (!networkKinds && (g_nComMode == COM_MODE_ETHERNET || g_nComMode == COM_MODE_WIFI))
        g_nComMode = COM_MODE_SERIAL;
    ShowDlgItem(kIdEthernet, networkKinds);
    ShowDlgItem(kIdWifi, networkKinds);
    const CommSelectionKind* stored = CommSelectionKindOfMode(g_nComMode);
    // A mode found in no table entry checks Serial. ApplyKind then stores the checked kind, so
    // g_nComMode ends on a table mode.
    CheckDlgButton(stored != nullptr ? stored->buttonId : kIdSerial, plat::ui::BST_CHECKED);
    if (IsSimulatorLibraryLoaded()) {
        if (const std::string version = GetSimulatorVersionText(); !version.empty())
            SetDlgItemText(kIdSimulator, "Simulator ( " + version + " )");
    }
    // This also runs the WiFi check at once when the stored kind is WiFi.
    ApplyKind();
}

void CCommSelectionDlg::FillPortCombo()
{
    // Rebuilt from CSerialComm::m_arrCOMPortNames each time; Enable(true) undoes a disabled state
    // left by an earlier fill.
    m_pPorts->Clear();
    const auto& ports = CSerialComm::m_arrCOMPortNames;
    for (const auto& port : ports)
        m_pPorts->Append(plat::ui::ToWx(port));
    m_pPorts->Enable(true);
    // With no ports the combo shows the placeholder and is disabled, and g_strComPort keeps its
    // value.
    if (ports.empty()) {
        m_pPorts->Append(kCommSelectionNoPorts);
        m_pPorts->SetSelection(0);
        m_pPorts->Enable(false);
    } else if (ports.size() == 1) {
        g_strComPort = ports.front();
        m_pPorts->SetSelection(0);
    } else {
        // With several ports, the stored port stays chosen if it is listed; otherwise the first
        // port is chosen and stored. For example, stored COM5 with the list COM3, COM4 selects
        // COM3.
        if (SelectDlgItemString(kIdPortCombo, g_strComPort) < 0) {
            m_pPorts->SetSelection(0);
            g_strComPort = ports.front();
        }
        // In editor view mode 2 the combo is locked, but only in this case with more than one
        // port.
        if (EditorViewMode() == 2)
            m_pPorts->Enable(false);
    }
    const std::string selected = GetDlgItemText(kIdPortCombo);
    // The tooltip is set only for a real port that the virtual-port test accepts from its USB
    // details alone (useStatus false).
    m_pPorts->SetToolTip(selected != kCommSelectionNoPorts && IsVirtualComPort(selected, false) ? "Kyx MicroUSB" : "");
}

void CCommSelectionDlg::OnPortChosen()
{
    // Empty text and the placeholder leave g_strComPort as it was.
    const std::string chosen = GetDlgItemText(kIdPortCombo);
    if (!chosen.empty() && chosen != kCommSelectionNoPorts)
        g_strComPort = chosen;
}

void CCommSelectionDlg::SelectKind(int buttonId)
{
    CheckDlgButton(buttonId, plat::ui::BST_CHECKED);
    ApplyKind();
}

void CCommSelectionDlg::ApplyKind()
{
    // The order in which the buttons are asked.
    static constexpr int kOrder[] = {kIdEthernet, kIdModem, kIdNubrix, kIdSimulator, kIdSerial};
    // WiFi is the fallback when none of the five listed buttons is checked. Every id that can end
    // up here is in the table, so kind below is never null.
    int checked = kIdWifi;
    for (int id : kOrder) {
        if (IsDlgButtonChecked(id) == plat::ui::BST_CHECKED) {
            checked = id;
            break;
        }
    }
    const CommSelectionKind* kind = nullptr;
    for (const auto& entry : kCommSelectionKinds)
        if (entry.buttonId == checked)
            kind = &entry;
    g_nComMode = kind->mode;
    m_pPorts->Show(kind->mode == COM_MODE_SERIAL);
    if (kind->mode == COM_MODE_SERIAL)
        OnPortChosen();
    m_pSettings->Show(kind->settings != nullptr);
    if (kind->settings != nullptr) {
        std::string caption = kind->settings;
        std::array<uint8_t, 4> address{};
        int32_t port = 0;
        if (GetCommTargetAddress(address, port)) {
            char text[48];
            std::snprintf(text, sizeof text, "\n[%d.%d.%d.%d/%d]", address[0], address[1], address[2], address[3],
                          port);
            caption += text;
        }
        m_pSettings->SetLabel(plat::ui::ToWx(caption));
    }
    // Lays the panel out again because the combo and the button may just have been shown or
    // hidden.
    Layout();
    if (kind->mode == COM_MODE_WIFI)
        CommSelectionShowWifiCheck(m_bConnectedToAccessPoint);
}

void CCommSelectionDlg::OnSettings()
{
    switch (g_nComMode) {
    case COM_MODE_ETHERNET: {
        CIPPortDlg dialog(wxGetTopLevelParent(this));
        // After the dialog closes, whether by OK or Cancel, ApplyKind rebuilds the caption from
        // whatever address is now stored.
        dialog.DoModal();
        ApplyKind();
        break;
    }
    case COM_MODE_NUBRIX:
        // Mode 1 in editor view mode 2, otherwise 3, each with the temporary configuration file
        // path.
        CTagDialogUtilities::LaunchEthernetObject(EditorViewMode() == 2 ? 1 : 3,
                                                  CTagDialogUtilities::GetTempConfigFilePath());
        break;
    case COM_MODE_WIFI:
        CommSelectionShowWifiCheck(m_bConnectedToAccessPoint);
        break;
    default:
        // The modem set-up belongs to the communication library, which has none here.
        break;
    }
}

// Disables the buttons rather than hiding them, so they stay visible.
void CCommSelectionDlg::DisableKindsForFirmware()
{
    EnableDlgItem(kIdModem, false);
    EnableDlgItem(kIdSimulator, false);
    EnableDlgItem(kIdNubrix, false);
}

// ---- Specify IP/Port -----------------------------------------------------------

CIPPortDlg::CIPPortDlg(wxWindow* parent) : IdDialog(parent, kTemplateId, "Specify IP/Port")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "IP Address"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdAddress, wxString(), wxDefaultPosition, wxSize(160, -1)));
    grid->Add(new wxStaticText(this, wxID_ANY, "Port"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdPort, wxString(), wxDefaultPosition, wxSize(160, -1)));
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CommDialogButtonRow(*this, {{plat::IDOK, "OK", {}}, {plat::IDCANCEL, "Cancel", {}}}), 0,
               wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CIPPortDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    const auto& ip = theApp().m_ipAddress;
    SetDlgItemText(kIdAddress, std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) +
                                   "." + std::to_string(ip[3]));
    SetDlgItemInt(kIdPort, theApp().m_nEthernetPort, false);
    return result;
}

void CIPPortDlg::OnOK()
{
    std::array<uint8_t, 4> address{};
    bool portOk = false;
    const int port = GetDlgItemInt(kIdPort, &portOk, false);
    // Text that does not parse is refused, and so is 0.0.0.0. Returning without EndDialog keeps
    // the dialog open for correction.
    if (!CommSelectionParseAddress(GetDlgItemText(kIdAddress), address) || address == std::array<uint8_t, 4>{}) {
        CommMessageBox("Please enter a valid IP address.", plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    if (!portOk || port <= 0 || port > 65535) {
        // A port the socket layer cannot take would only fail later, unexplained.
        CommMessageBox("Please enter a valid port.", plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    // A changed address or port sets CSerialComm::m_bResetLantronixServer; entering the same
    // values again leaves the flag as it is.
    if (address != theApp().m_ipAddress || port != theApp().m_nEthernetPort)
        CSerialComm::m_bResetLantronixServer = true;
    // Stored only after both checks have passed.
    theApp().m_ipAddress = address;
    theApp().m_nEthernetPort = port;
    EndDialog(plat::IDOK);
}

// ---- Select PC to PLC COM Configuration ----------------------------------------

CSelectEthCom::CSelectEthCom(wxWindow* parent, std::string description, std::string caption)
    : IdDialog(parent, kTemplateId, "Select PC to PLC COM Configuration"), m_strDescription(std::move(description)),
      m_strCaption(std::move(caption))
{
    // Taken here and again in OnInitDialog. The later copy is the one Cancel restores, and it is
    // taken after the panel's own initialisation may have changed the mode or the port.
    m_nOldComMode = g_nComMode;
    m_strOldPort = g_strComPort;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, kIdDescription, "Read Kestrin Adapter Details from Connected Kestrin PLC.");
    sizer->Add(text, 0, wxALL, 10);
    m_pPanel = CreateCommSelectionInFrame(*this, kIdFrame);
    // The frame, not the panel, goes into this sizer.
    sizer->Add(m_pPanel->GetParent(), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CommDialogButtonRow(*this, {{plat::IDOK, "OK", {}}, {plat::IDCANCEL, "Cancel", {}}}), 0,
               wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CSelectEthCom::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    m_nOldComMode = g_nComMode;
    m_strOldPort = g_strComPort;
    // Without a description the text is hidden, and the caption replaces the title only when a
    // description is also given.
    if (m_strDescription.empty()) {
        ShowDlgItem(kIdDescription, false);
    } else {
        if (!m_strCaption.empty())
            SetTitle(plat::ui::ToWx(m_strCaption));
        SetDlgItemText(kIdDescription, m_strDescription);
    }
    Layout();
    // Fit shrinks the dialog after the description may have been hidden.
    Fit();
    return result;
}

void CSelectEthCom::OnOK()
{
    wxBusyCursor wait;
    g_bNubrixDevice = 0;
    CCommInterface comm;
    // If the connection does not open, the dialog stays up and the new choice remains in the
    // globals.
    if (!comm.OpenConnection())
        return;
    // The connection only proves that the choice works, so it is closed at once.
    comm.CloseConnection();
    EndDialog(plat::IDOK);
}

void CSelectEthCom::OnCancel()
{
    // Undoes every change that the panel made to the mode and the port while the dialog was open.
    g_nComMode = m_nOldComMode;
    g_strComPort = m_strOldPort;
    EndDialog(plat::IDCANCEL);
}

// ---- Domain Name Lookup --------------------------------------------------------

CDomainNameLookupDlg::CDomainNameLookupDlg(wxWindow* parent) : IdDialog(parent, kTemplateId, "Domain Name Lookup")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxTextCtrl(this, kIdDomain, wxString(), wxDefaultPosition, wxSize(220, -1)), 0, wxRIGHT, 8);
    auto* lookup = new wxButton(this, kIdLookup, "Lookup");
    lookup->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLookup(); });
    row->Add(lookup);
    sizer->Add(row, 0, wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "IP List"), 0, wxLEFT, 10);
    auto* list = new wxListBox(this, kIdList, wxDefaultPosition, wxSize(300, 120));
    // A double-click acts like the Use Selected IP button.
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnUseSelected(); });
    sizer->Add(list, 0, wxALL, 10);
    sizer->Add(CommDialogButtonRow(*this, {{kIdUseSelected, "Use Selected IP", [this] { OnUseSelected(); }},
                                           {plat::IDCANCEL, "Close", {}}}),
               0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CDomainNameLookupDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // Nothing can be used until a lookup fills the list.
    EnableDlgItem(kIdUseSelected, false);
    return result;
}

void CDomainNameLookupDlg::OnLookup()
{
    std::string name = GetDlgItemText(kIdDomain);
    // Trims spaces and tabs at both ends. An all-blank entry becomes empty, because
    // find_first_not_of then yields npos.
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name.empty()) {
        CommMessageBox("Please Enter Domain Name.", plat::MB_OK | plat::MB_ICONERROR);
        if (wxWindow* edit = FindWindow(kIdDomain))
            edit->SetFocus();
        return;
    }
    auto* list = FindCtrl<wxListBox>(kIdList);
    // Cleared before the lookup, so an error leaves the list empty and the button disabled.
    list->Clear();
    std::string first;
    std::vector<std::string> addresses;
    wxBusyCursor wait;
    // A non-empty returned string is an error to show. On success every address found is listed
    // and the first one is preselected.
    const std::string error = CSerialComm().GetIPAddressFromDomain(name, first, addresses);
    if (!error.empty())
        CommMessageBox(error, plat::MB_OK | plat::MB_ICONERROR);
    else
        for (const auto& address : addresses)
            list->Append(plat::ui::ToWx(address));
    if (list->GetCount() > 0)
        list->SetSelection(0);
    EnableDlgItem(kIdUseSelected, list->GetCount() > 0);
}

void CDomainNameLookupDlg::OnUseSelected()
{
    const int selected = GetDlgItemSel(kIdList);
    // When nothing is selected the dialog stays open.
    if (selected < 0)
        return;
    m_strAddress = plat::ui::FromWx(FindCtrl<wxListBox>(kIdList)->GetString(selected));
    EndDialog(plat::IDOK);
}
