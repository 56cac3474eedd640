/*
 * Edits one EtherNet/IP device in a working copy of the configuration, either as a remote scanned
 * device or as the controller acting as adapter, through a dialog whose lower part is a tab
 * control. On initialisation it makes sure the copy has a device, turns the totals handed in into
 * the rest of the configuration by subtracting this device's own, loads the device's fields, and
 * builds a summary tab, an advanced tab for remote devices, and one tab per existing connection.
 * Adding a connection fills its assembly slots by kind with free instance numbers, and deleting
 * one runs a two-stage message from the tab control. The Add button stays enabled only while
 * connections, assemblies and fields stay under the configuration limits. OK checks the device
 * fields, then every tab against one shared instance set, then the whole-configuration limits, and
 * only then applies the tabs and drops assemblies with instance 0.
 */
#include "networks/ui/EipDeviceDlg.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "comm/ui/CommProgDlg.h"
#include "comm/ui/CommSelectionDlg.h"
#include "comm/ui/DeviceStatusPages.h"
#include "networks/ui/EipConnectionDlg.h"
#include "networks/ui/EipDeviceAdvanceDlg.h"
#include "networks/ui/EipDeviceSummaryDlg.h"
#include "online/OnlineMgr.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Each failed check in OnOK reports through this modal box; the caller then moves focus itself.
void EipDeviceError(const std::string& text) { theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONERROR); }

struct EipDeviceHooks {
    CEipDeviceDlgRunner runner;
};

// The runner lives in a function-local static, so it is built on first use; SetEipDeviceDlgRunner
// replaces it and RunEipAdapterSetup reads it, where an empty runner means a plain DoModal.
EipDeviceHooks& EipDeviceHookSlots()
{
    static EipDeviceHooks hooks;
    return hooks;
}

// Reads the connected PLC's information over the connection the user picks
// and shows it.
void EipShowConnectedDeviceDetails(wxWindow* parent)
{
    CSelectEthCom select(parent, "Read Kestrin Adapter Details from Connected Kestrin PLC.",
                         "Read Kestrin Adapter Details");
    // Cancelling the connection choice returns before the communication lock is taken.
    if (select.DoModal() != plat::IDOK)
        return;
    // The lock covers only the progress dialog that runs the read, and it is released before the
    // result is checked, so a failed read still unlocks.
    OnlineManager().LockComm();
    CCommProgDlg progress(parent);
    progress.m_nJob = COMM_JOB_PLC_INFORMATION;
    progress.DoModal();
    OnlineManager().UnlockComm();
    if (!progress.m_bResult)
        return;
    // The status sheet opens only after the read succeeded.
    CDeviceStatusSheet sheet(parent, false);
    sheet.DoModal();
}

}  // namespace

// Being online makes the dialog view-only; this is asked afresh each time it is needed instead of
// being cached.
bool EipSetupReadOnly() { return IsOnline(); }

CEipDeviceDlgRunner SetEipDeviceDlgRunner(CEipDeviceDlgRunner runner)
{
    // std::exchange hands back the previous runner so the caller can put it back later.
    return std::exchange(EipDeviceHookSlots().runner, std::move(runner));
}

// ---- the IP address control ---------------------------------------------------------------

CEipIpAddressCtrl::CEipIpAddressCtrl(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(150, -1), 0,
                 wxTextValidator(wxFILTER_INCLUDE_CHAR_LIST))
{
    if (auto* validator = dynamic_cast<wxTextValidator*>(GetValidator()))
        validator->SetCharIncludes("0123456789.");
    SetMaxLength(15);
}

bool CEipIpAddressCtrl::GetAddress(std::array<uint8_t, 4>& address) const
{
    const std::string text = plat::ui::FromWx(GetValue());
    address = {};
    size_t field = 0;
    int value = -1;
    // The extra dot flushes the last field through the same branch as the others.
    for (const char c : text + ".") {
        if (c == '.') {
            if (field >= address.size())
                return false;
            address[field++] = static_cast<uint8_t>(std::max(value, 0));
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            // The value is checked after every digit, so a long run of digits can never overflow
            // the int.
            if (value > 255)
                return false;
        } else if (c != ' ') {
            return false;
        }
    }
    // Empty text counts as valid and leaves the address all zero, which OnOK then rejects.
    return field == address.size() || text.empty();
}

// ChangeValue sets the text without raising a text-change event.
void CEipIpAddressCtrl::SetAddressText(const std::string& text) { ChangeValue(plat::ui::ToWx(text)); }

// ---- the dialog ---------------------------------------------------------------------------

CEIP_DeviceDlg::CEIP_DeviceDlg(bool adapterVariant, wxWindow* parent, CEIP_Configuration& editCopy)
    : IdDialog(parent, adapterVariant ? kAdapterDialogId : kRemoteDialogId,
               "EtherNet/IP - Remote Adapter Device Details", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_copy(editCopy), m_bAdapter(adapterVariant)
{
    // The controls must exist before OnInitDialog fills them.
    BuildControls();
    Bind(EVT_EIP_MESSAGE, &CEIP_DeviceDlg::OnMessage, this);
}

void CEIP_DeviceDlg::BuildControls()
{
    const bool adapter = m_bAdapter;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, adapter ? "Adapter Name" : "Device Name", wxDefaultPosition,
                                  wxSize(100, -1)),
                 0, wxALIGN_CENTER_VERTICAL);
    auto* name = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(240, -1));
    // The limit matches the truncation applied when OnInitDialog loads the name.
    name->SetMaxLength(CEIP_Device::kNameSize - 1);
    nameRow->Add(name);
    left->Add(nameRow, 0, wxALL, 4);

    auto* ip = new wxStaticBoxSizer(wxVERTICAL, this, "IP Address");
    ip->GetStaticBox()->SetId(kIdIpGroup);
    // The radios, the address edit and the tag combo are children of the static box rather than
    // the dialog, which is why the read-only pass in OnInitDialog disables the box's children
    // separately.
    wxWindow* box = ip->GetStaticBox();
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts the group, so Fixed and Tag Based exclude each other.
    radios->Add(new wxRadioButton(box, kIdFixed, "Fixed", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                wxRIGHT, 16);
    radios->Add(new wxRadioButton(box, kIdTagBased, "Tag Based"));
    ip->Add(radios, 0, wxALL, 4);
    auto* values = new wxBoxSizer(wxHORIZONTAL);
    values->Add(new CEipIpAddressCtrl(box, kIdIpAddress), 0, wxRIGHT, 8);
    values->Add(new CTagComboBox(box, kIdNetworkPathTag, wxSize(200, -1)));
    ip->Add(values, 0, wxALL, 4);
    left->Add(ip, 0, wxEXPAND | wxALL, 4);

    auto* options = new wxFlexGridSizer(3, 6, 8);
    const wxTextValidator digits(wxFILTER_DIGITS);
    options->Add(new wxStaticText(this, wxID_ANY, "Port Number"), 0, wxALIGN_CENTER_VERTICAL);
    // The port edit is read-only, yet OnOK still range-checks its text.
    auto* port = new wxTextCtrl(this, kIdPort, wxString(), wxDefaultPosition, wxSize(80, -1), wxTE_READONLY);
    port->SetMaxLength(5);
    options->Add(port);
    options->Add(new wxCheckBox(this, kIdSwapBytes, "Swap Bytes Order"), 0, wxALIGN_CENTER_VERTICAL);
    options->Add(new wxStaticText(this, kIdTimeoutLabel, "Timeout"), 0, wxALIGN_CENTER_VERTICAL);
    auto* timeout = new wxTextCtrl(this, kIdTimeout, wxString(), wxDefaultPosition, wxSize(80, -1), 0, digits);
    timeout->SetMaxLength(5);
    auto* timeoutRow = new wxBoxSizer(wxHORIZONTAL);
    timeoutRow->Add(timeout);
    timeoutRow->Add(new wxStaticText(this, kIdTimeoutUnit, "ms"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    options->Add(timeoutRow);
    options->Add(new wxCheckBox(this, kIdSwapWords, "Swap Word Order"), 0, wxALIGN_CENTER_VERTICAL);
    left->Add(options, 0, wxALL, 6);
    upper->Add(left, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const wxSize big(150, 64);
    buttons->Add(new wxButton(this, kIdAddConnection, adapter ? "Add\nI/O Block" : "Add\nImplicit (I/O)\nMessage",
                              wxDefaultPosition, big),
                 0, wxALL, 4);
    buttons->Add(new wxButton(this, kIdSecondButton,
                              adapter ? "Connected\nKestrin\nDevice Details" : "Add\nExplicit Message\nConnection",
                              wxDefaultPosition, big),
                 0, wxALL, 4);
    upper->Add(buttons, 0, wxALL, 4);
    top->Add(upper, 0, wxEXPAND | wxALL, 4);

    // The tab control takes the frame's place at initialisation.
    auto* frame = new wxPanel(this, kIdTabFrame, wxDefaultPosition, wxSize(680, 470));
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    top->Add(frame, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxALL, 4);
    bottom->Add(new wxButton(this, plat::IDCANCEL, "Cancel"), 0, wxALL, 4);
    bottom->Add(new wxButton(this, kIdHelp, "Help"), 0, wxALL, 4);
    top->Add(bottom, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);
    SetMinSize(GetSize());

    // The adapter variant keeps only the name, port and byte-swap controls; the IP group and the
    // timeout are hidden.
    if (adapter) {
        for (int id : {kIdFixed, kIdTagBased, kIdIpAddress, kIdNetworkPathTag, kIdTimeout, kIdTimeoutUnit, kIdTimeoutLabel})
            ShowDlgItem(id, false);
        ip->GetStaticBox()->Hide();
    }

    // Binds on the control itself and skips ids that are not found.
    const auto button = [this](int id, std::function<void()> handler) {
        if (wxWindow* window = FindWindow(id))
            window->Bind(wxEVT_BUTTON, [handler = std::move(handler)](wxCommandEvent&) { handler(); });
    };
    button(kIdAddConnection, [this] { AddConnection(false); });
    button(kIdSecondButton, [this] { OnConnectedDeviceDetails(); });
    button(kIdHelp, [this] { OnHelp(); });
    // Changing the radio reruns UpdateAddButton, which also switches between the address edit and
    // the tag combo.
    for (int id : {kIdFixed, kIdTagBased})
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateAddButton(); });
    // Leaving a tag combo by pressing Cancel neither checks nor creates a tag.
    FindWindow(plat::IDCANCEL)->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // The mouse-down comes before the focus leaves the combo, so notifications are already off
        // when the combo would check its tag; Skip lets the button still handle the click.
        DisableTagNotifications();
        event.Skip();
    });
    // F1 and other help requests open the same context help as the Help button.
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OnHelp(); });
}

bool CEIP_DeviceDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // 2. The edited device.
    if (m_copy.devices.empty())
        m_copy.devices.push_back(std::make_unique<CEIP_Device>(
            m_bAdapter ? CEIP_Device::kAdapterSide : CEIP_Device::kScannedSide, 1));
    m_pDevice = m_copy.devices.front().get();
    (void)m_copy.ConnectionsOf(m_pDevice);
    // From here on the device's own side decides the variant, including for the tabs, the title
    // and the limits.
    m_bAdapter = m_pDevice->side == CEIP_Device::kAdapterSide;
    // 3. The rest of the configuration.
    const CEIP_Totals own = m_copy.CountDeviceTotals(m_pDevice);
    m_rest.connections -= own.connections;
    m_rest.assemblies -= own.assemblies;
    m_rest.fields -= own.fields;
    // 4. The device's values.
    SetDlgItemText(kIdName, m_pDevice->name.substr(0, CEIP_Device::kNameSize - 1));
    SetDlgItemText(kIdPort, std::to_string(m_pDevice->port));
    SetDlgItemText(kIdTimeout, std::to_string(m_pDevice->timeoutMs));
    CheckDlgButton(kIdSwapBytes, (m_pDevice->flags & CEIP_Device::kFlagSwapBytes) != 0 ? 1 : 0);
    CheckDlgButton(kIdSwapWords, (m_pDevice->flags & CEIP_Device::kFlagSwapWords) != 0 ? 1 : 0);
    // The word-swap box is always hidden, but its state is still loaded here and saved in OnOK.
    ShowDlgItem(kIdSwapWords, false);
    CEIP_ValueOrTag& path = m_pDevice->items[CEIP_Device::SLOT_NETWORK_PATH];
    CheckRadioButton(kIdFixed, kIdTagBased, path.kind == CEIP_ValueOrTag::kTag ? kIdTagBased : kIdFixed);
    FindCtrl<CEipIpAddressCtrl>(kIdIpAddress)->SetAddressText(m_pDevice->ipAddress);
    // 5. The network path tag.
    m_tagControl.Init(this, 1, m_pTags);
    // The combo is bound to the path slot's tagId, so a chosen tag lands directly in the device
    // record.
    m_tagControl.BindCombo(0, &path.tagId, CEIP_Device::kSlotUsages[CEIP_Device::SLOT_NETWORK_PATH],
                           FindWindow(kIdNetworkPathTag), "Network Path");
    m_tagControl.m_pNewStringLengths[0] = 16;
    m_tagControl.FillAllTagCombos();
    // 6. Online the dialog can only be looked at.
    const bool readOnly = EipSetupReadOnly();
    // Every control is disabled, the box's children included, and only Cancel is switched back on
    // as the way out.
    if (readOnly) {
        DisableNonStaticChildren(this);
        if (auto* box = dynamic_cast<wxStaticBox*>(FindWindow(kIdIpGroup)))
            DisableNonStaticChildren(box);
        EnableDlgItem(plat::IDCANCEL);
    }
    // 7. The tabs.
    wxWindow* frame = FindWindow(kIdTabFrame);
    m_pTabs = new CEIP_MFCTabCtrl;
    // The tab control is sized to the frame's client area and added to the frame's sizer so that
    // it grows with the dialog.
    m_pTabs->Create(wxRect(wxPoint(0, 0), frame->GetClientSize()), frame, CEIP_MFCTabCtrl::kDeviceVariant);
    frame->GetSizer()->Add(m_pTabs, 1, wxEXPAND);
    // The tab control's messages come to the dialog.
    frame->Bind(EVT_EIP_MESSAGE, [this](CEipMessageEvent& event) { OnMessage(event); });
    m_pSummary = new CEIP_DeviceSummaryDlg(&m_copy, m_pTags, m_pTabs);
    m_pTabs->AddTab(m_pSummary, "Summary", false);
    if (!m_bAdapter) {
        // Only remote devices get the advanced tab, so in the adapter variant the connection tabs
        // come straight after the summary.
        CEIP_TabDlgCommon* advanced = new CEIP_DeviceAdvanceDlg(m_pDevice, m_pTags, m_pTabs);
        m_pTabs->AddTab(advanced, "Advanced Details", false);
    } else {
        SetTitle("EtherNet/IP  - Kestrin as Adapter");
    }
    std::vector<CEIP_Connection*> existing;
    for (const auto& connection : Connections())
        existing.push_back(connection.get());
    for (CEIP_Connection* connection : existing)
        AddConnectionTab(connection, false);
    m_pTabs->SetActiveTab(0);
    frame->Layout();
    // 8.
    RefreshSummary();
    UpdateAddButton();
    // UpdateAddButton returns early when online, so the add buttons and OK are disabled explicitly
    // here.
    if (readOnly) {
        EnableDlgItem(kIdAddConnection, false);
        EnableDlgItem(kIdSecondButton, false);
        EnableDlgItem(plat::IDOK, false);
    }
    return true;
}

CEIP_ConnectionDlg* CEIP_DeviceDlg::ConnectionTab(int index) const
{
    // This is null before the tabs exist and for the summary and advanced tabs.
    return m_pTabs != nullptr ? dynamic_cast<CEIP_ConnectionDlg*>(m_pTabs->GetTabWnd(index)) : nullptr;
}

void CEIP_DeviceDlg::RefreshSummary()
{
    if (m_pSummary != nullptr)
        m_pSummary->RefreshSummary();
}

void CEIP_DeviceDlg::UpdateAddButton()
{
    if (EipSetupReadOnly() || m_pTabs == nullptr)
        return;
    // CountAssemblies returns a tab's assemblies and adds its fields to fieldCount, so the totals
    // reflect the tabs as currently edited.
    int assemblies = 0;
    int fieldCount = 0;
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
        if (auto* tab = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(i)))
            assemblies += tab->CountAssemblies(fieldCount);
    const auto count = static_cast<int32_t>(Connections().size());
    // Every limit is a strict less-than, so the button means one more connection still fits; the
    // adapter has its own connection cap as well. With 7 connections elsewhere and 3 here, 10 must
    // be below kMaxConnections.
    const bool enable = count + m_rest.connections < CEIP_Configuration::kMaxConnections &&
                        count < (m_bAdapter ? kMaxAdapterConnections : CEIP_Configuration::kMaxConnections) &&
                        m_rest.assemblies + assemblies < CEIP_Configuration::kMaxAssemblies &&
                        m_rest.fields + fieldCount < CEIP_Configuration::kMaxFields;
    EnableDlgItem(kIdAddConnection, enable);
    // The address edit and the tag combo follow the radio even when the limits disable the Add
    // button.
    const bool fixed = IsDlgButtonChecked(kIdFixed);
    EnableDlgItem(kIdIpAddress, fixed);
    EnableDlgItem(kIdNetworkPathTag, !fixed);
}

void CEIP_DeviceDlg::AddConnection(bool isExplicit)
{
    // An adapter has no explicit connections.
    if (m_bAdapter && isExplicit)
        return;
    auto connection = std::make_unique<CEIP_Connection>();
    connection->explicitMessage = isExplicit ? 1 : 0;
    CEIP_Connection* added = connection.get();
    // The connection is added to the copy before its tab is built, since AddConnectionTab reads
    // its assemblies from the copy.
    Connections().push_back(std::move(connection));
    AddConnectionTab(added, true);
    m_pTabs->SetActiveTab(m_pTabs->GetTabsNum() - 1);
    // Shown, the new tab counts the assemblies that are switched on.
    UpdateAddButton();
    RefreshSummary();
}

void CEIP_DeviceDlg::AddConnectionTab(CEIP_Connection* connection, bool isNew)
{
    if (!connection->IsExplicit()) {
        // 1. The assemblies by kind.
        CEIP_List<CEIP_Assembly>& list = m_copy.AssembliesOf(connection);
        std::array<std::unique_ptr<CEIP_Assembly>, 3> slots;
        CEIP_List<CEIP_Assembly> others;
        for (auto& assembly : list) {
            const CEIP_Assembly* a = assembly.get();
            // An assembly with an empty field list, or a configuration assembly with none at all,
            // is put in block mode and given one default field.
            if ((m_copy.HasFieldList(a) && m_copy.FieldsOf(a).empty()) ||
                (a->kind == CEIP_Assembly::kConfiguration && !m_copy.HasFieldList(a))) {
                assembly->dataMode = CEIP_Assembly::kBlockMode;
                m_copy.FieldsOf(a).push_back(std::make_unique<CEIP_Field>());
            }
            // The first assembly of each kind 0 to 2 takes that kind's slot; duplicates and other
            // kinds go to others and are appended after the slots in their original order.
            if (assembly->kind < slots.size() && !slots[assembly->kind])
                slots[assembly->kind] = std::move(assembly);
            else
                others.push_back(std::move(assembly));
        }
        // 2. The instances in use.
        std::vector<uint8_t> usedList;
        // The adapter leaves the used set empty because RenumberAdapterAssemblies reassigns its
        // instances afterwards.
        if (!m_bAdapter) {
            if (isNew) {
                for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
                    if (auto* tab = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(i)))
                        tab->CollectInstances(usedList, false);
            } else {
                // This connection's own are in the slots now.
                for (const auto& other : Connections())
                    if (other.get() != connection)
                        for (const auto& assembly : m_copy.AssembliesOf(other.get()))
                            usedList.push_back(static_cast<uint8_t>(assembly->instance));
                for (const auto& slot : slots)
                    if (slot)
                        usedList.push_back(static_cast<uint8_t>(slot->instance));
            }
        }
        const std::set<uint8_t> used(usedList.begin(), usedList.end());
        // 3. Refilled in kind order; an empty slot gets a new assembly.
        list.clear();
        // Empty slots are numbered from 101, and the configuration kind from at least 201. With
        // 101 and 102 used and kinds 0 and 1 empty, they get 103 and 104, and an empty
        // configuration slot then gets the first free number from 201.
        uint32_t counter = 101;
        for (uint8_t kind = 0; kind < slots.size(); ++kind) {
            if (kind == CEIP_Assembly::kConfiguration) {
                // An adapter gets no new configuration assembly; break leaves the loop, so no
                // later kind is refilled either.
                if (m_bAdapter && !slots[kind])
                    break;
                counter = std::max<uint32_t>(counter, 201);
            }
            if (!slots[kind]) {
                // Numbers already in use are skipped, compared on their low byte only.
                while (used.contains(static_cast<uint8_t>(counter)))
                    ++counter;
                slots[kind] = std::make_unique<CEIP_Assembly>(kind, counter++);
            }
            list.push_back(std::move(slots[kind]));
        }
        for (auto& other : others)
            list.push_back(std::move(other));
        RenumberAdapterAssemblies();
    }
    // 2. The tab.
    std::vector<CEIP_Assembly*> assemblies;
    for (const auto& assembly : m_copy.AssembliesOf(connection))
        assemblies.push_back(assembly.get());
    // The tab receives raw pointers to the connection's assemblies in the list's new order.
    auto* tab = new CEIP_ConnectionDlg(m_pDevice, connection, std::move(assemblies), &m_copy, m_pTags, m_pTabs);
    m_pTabs->AddTab(tab, m_copy.GetConnectionLabel(m_pDevice, connection), false);
    UpdateAddButton();
}

void CEIP_DeviceDlg::RenumberAdapterAssemblies()
{
    if (!m_bAdapter)
        return;
    const CEIP_List<CEIP_Connection>& list = Connections();
    for (size_t i = 0; i < list.size(); ++i) {
        const CEIP_List<CEIP_Assembly>& assemblies = m_copy.AssembliesOf(list[i].get());
        for (size_t j = 0; j < assemblies.size(); ++j) {
            // Adapter instances are packed by position, each connection's start number 2 higher
            // than the last: connection 0 gets 101 and 102, connection 1 gets 103 and 104.
            // Instance and path instance always match.
            const auto instance = static_cast<uint32_t>((101 + 2 * i + j) & 0xFF);
            assemblies[j]->instance = instance;
            assemblies[j]->pathInstance = instance;
        }
    }
}

long CEIP_DeviceDlg::OnDeleteTab(int index, int stage)
{
    // Stage 0 only asks. It returns 1 when the tab holds a connection of the copy that may be
    // deleted and the user did not answer No, and it remembers that connection's list position.
    if (stage == 0) {
        CEIP_ConnectionDlg* tab = ConnectionTab(index);
        if (tab == nullptr)
            return 0;
        CEIP_List<CEIP_Connection>& list = Connections();
        const auto found = std::find_if(list.begin(), list.end(),
                                        [tab](const auto& c) { return c.get() == tab->GetConnection(); });
        if (found == list.end())
            return 0;
        m_nDeletePosition = static_cast<int>(found - list.begin());
        if (!m_copy.IsConnectionDeletable(tab->GetConnection()))
            return 0;
        const int answer = theApp().AppMessageBox("Do you want to delete " + m_pTabs->GetTabLabel(index),
                                                  plat::MB_YESNO | plat::MB_ICONQUESTION);
        return answer != plat::IDNO ? 1 : 0;
    }
    CEIP_List<CEIP_Connection>& list = Connections();
    // The later stage deletes by the remembered position, not the tab index; the bounds check
    // makes it do nothing when no position was recorded.
    if (m_nDeletePosition < 0 || m_nDeletePosition >= static_cast<int>(list.size()))
        return 0;
    const CEIP_Connection* connection = list[static_cast<size_t>(m_nDeletePosition)].get();
    m_copy.DeleteConnectionChildren(connection);
    if (connection->IsExplicit())
        m_bExplicitDeleted = true;
    list.erase(list.begin() + m_nDeletePosition);
    // The reset makes a repeated delete stage without a new query do nothing.
    m_nDeletePosition = -1;
    RenumberAdapterAssemblies();
    // The remaining connection tabs are relabelled and their instances refreshed, because the list
    // and the adapter numbering have changed.
    for (int i = FirstConnectionTab(); i < m_pTabs->GetTabsNum(); ++i)
        if (CEIP_ConnectionDlg* tab = ConnectionTab(i)) {
            m_pTabs->SetTabLabel(i, m_copy.GetConnectionLabel(m_pDevice, tab->GetConnection()));
            tab->RefreshInstances();
        }
    RefreshSummary();
    UpdateAddButton();
    return 1;
}

void CEIP_DeviceDlg::OnConnectedDeviceDetails()
{
    // The second button adds an explicit connection for a remote device; for the adapter it reads
    // the connected controller's details.
    if (!m_bAdapter) {
        AddConnection(true);
        return;
    }
    EipShowConnectedDeviceDetails(this);
}

void CEIP_DeviceDlg::OnHelp()
{
    uint32_t context = m_bAdapter ? kAdapterHelp : kRemoteHelp;
    // A remote device whose active tab is an explicit connection uses the explicit-message help.
    if (!m_bAdapter && m_pTabs != nullptr)
        if (const auto* tab = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(m_pTabs->GetActiveTab()));
            tab != nullptr && tab->GetKind() == CEIP_TabDlgCommon::kExplicitConnection)
            context = kExplicitHelp;
    theApp().ShowContextHelp(context);
}

long CEIP_DeviceDlg::OnForwardAssembly(const CEIP_Connection* connection, CEIP_Assembly& record, int message)
{
    // Every connection tab that holds this connection receives the request; the result is 1 even
    // when none matched.
    for (int i = FirstConnectionTab(); i < m_pTabs->GetTabsNum(); ++i)
        if (CEIP_ConnectionDlg* tab = ConnectionTab(i); tab != nullptr && tab->GetConnection() == connection)
            tab->OnAssemblyRequest(record, message);
    return 1;
}

void CEIP_DeviceDlg::DisableTagNotifications()
{
    // The dialog's own combo and every tab's combos are muted, which the Cancel button relies on.
    m_tagControl.SetNotificationsEnabled(0);
    if (m_pTabs == nullptr)
        return;
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
        if (auto* tab = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(i)))
            tab->m_tagControl.SetNotificationsEnabled(0);
}

void CEIP_DeviceDlg::OnMessage(CEipMessageEvent& event)
{
    switch (event.m_message) {
    case WM_EIP_DELETE_TAB:
        // For a delete, wParam is the tab index and lParam the stage.
        event.m_result = OnDeleteTab(static_cast<int>(event.m_wParam), static_cast<int>(event.m_lParam));
        break;
    case WM_EIP_GET_ASSEMBLY:
    case WM_EIP_SET_ASSEMBLY:
        // For assembly requests the parameters carry the connection and the assembly record as
        // pointers.
        event.m_result = OnForwardAssembly(reinterpret_cast<const CEIP_Connection*>(event.m_wParam),
                                           *reinterpret_cast<CEIP_Assembly*>(event.m_lParam), event.m_message);
        break;
    case EIP_TAB_ACTIVE_CHANGING: {
        // wParam is the index of the tab about to become active, so the close tip names that tab.
        m_pTabs->SetCloseButtonTip("Delete " + m_pTabs->GetTabLabel(static_cast<int>(event.m_wParam)));
        auto* current = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(m_pTabs->GetActiveTab()));
        // The result is 1 only when the current tab is shown, has tag combos, and its tag
        // control's kill-active check returns 0; otherwise it is 0.
        event.m_result = current != nullptr && current->IsDisplayed() && current->m_tagControl.m_nCount > 0 &&
                                 current->m_tagControl.OnKillActive(0) == 0
                             ? 1
                             : 0;
        break;
    }
    case EIP_TAB_ACTIVE_CHANGED:
        if (!EipSetupReadOnly()) {
            const CEIP_ConnectionDlg* tab = ConnectionTab(m_pTabs->GetActiveTab());
            // The close button is live only on connection tabs that may be deleted; online it is
            // left as it is.
            m_pTabs->EnableActiveTabCloseButton(tab != nullptr && m_copy.IsConnectionDeletable(tab->GetConnection()));
        }
        break;
    case WM_EIP_TAB_CHECKED:
        UpdateAddButton();
        break;
    default:
        event.Skip();
    }
}

int32_t CEIP_DeviceDlg::EditNumber(int id) const
{
    const std::string text = GetDlgItemText(id);
    if (text.empty())
        return 0;
    long long value = 0;
    if (std::sscanf(text.c_str(), "%lld", &value) != 1)
        return 0;
    // Empty or non-numeric text reads as 0, and text such as "12abc" reads as 12. The clamp keeps
    // negatives and huge values out of range for the callers: "-5" becomes -1 and "99999999999"
    // becomes 2147483647, so both fail the 0 to 65535 check.
    return static_cast<int32_t>(std::clamp<long long>(value, -1, 0x7FFFFFFF));
}

void CEIP_DeviceDlg::OnOK()
{
    if (EipSetupReadOnly())
        return;
    // 1. to 4. The device's own values.
    m_pDevice->name = GetDlgItemText(kIdName);
    const auto focusOn = [this](int id) {
        if (wxWindow* window = FindWindow(id))
            window->SetFocus();
    };
    // Both edits hold 0 to 65535.
    const auto readWord = [this, &focusOn](int id, const char* message, uint32_t& value) {
        const int32_t number = EditNumber(id);
        if (number < 0 || number > 65535) {
            EipDeviceError(message);
            focusOn(id);
            return false;
        }
        value = static_cast<uint32_t>(number);
        return true;
    };
    if (!readWord(kIdPort, "Port Number should be between 0 and 65535.", m_pDevice->port) ||
        !readWord(kIdTimeout, "Timeout should be between 0 and 65535.", m_pDevice->timeoutMs))
        return;
    // Afterwards flags holds only these two bits; any other bit is cleared.
    m_pDevice->flags = static_cast<uint8_t>((IsDlgButtonChecked(kIdSwapBytes) ? CEIP_Device::kFlagSwapBytes : 0) |
                                            (IsDlgButtonChecked(kIdSwapWords) ? CEIP_Device::kFlagSwapWords : 0));
    // 5. The network path.
    CEIP_ValueOrTag& path = m_pDevice->items[CEIP_Device::SLOT_NETWORK_PATH];
    const bool tagBased = IsDlgButtonChecked(kIdTagBased);
    path.kind = tagBased ? CEIP_ValueOrTag::kTag : CEIP_ValueOrTag::kFixed;
    // Cleared first, so a tag-based path leaves the address empty.
    m_pDevice->ipAddress.clear();
    if (tagBased) {
        // On failure this returns without showing a message of its own here.
        if (!m_tagControl.ValidateTag(0, true))
            return;
    } else {
        std::array<uint8_t, 4> address{};
        const bool valid = FindCtrl<CEipIpAddressCtrl>(kIdIpAddress)->GetAddress(address);
        if (!valid || address == std::array<uint8_t, 4>{} || address == std::array<uint8_t, 4>{255, 255, 255, 255}) {
            EipDeviceError("Enter valid Remote Device IP address.");
            focusOn(kIdIpAddress);
            return;
        }
        m_pDevice->ipAddress = FormatString("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    }
    // 6. The tabs' checks, one set of instances for the whole device.
    std::set<uint8_t> used;
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i) {
        auto* tab = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(i));
        if (tab == nullptr)
            continue;
        wxWindow* focus = nullptr;
        // Each tab adds its instances to used, so a later tab can reject a number an earlier tab
        // already claimed.
        const std::string error = tab->ValidateTab(focus, used);
        if (error.empty())
            continue;
        // The first failing tab is brought to the front, and its label heads the error.
        m_pTabs->SetActiveTab(i);
        if (focus != nullptr)
            focus->SetFocus();
        EipDeviceError(m_pTabs->GetTabLabel(i) + "\n" + error);
        return;
    }
    // 7. The limits of the whole configuration.
    int assemblies = 0;
    int fieldCount = 0;
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
        if (auto* tab = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(i)))
            assemblies += tab->CountAssemblies(fieldCount);
    // These are the full totals: this device's live counts plus the rest of the configuration. An
    // empty result means they are within the limits.
    const std::string limit =
        CEIP_Configuration::CheckLimits(static_cast<int32_t>(Connections().size()) + m_rest.connections,
                                        m_rest.assemblies + assemblies, m_rest.fields + fieldCount);
    if (!limit.empty()) {
        EipDeviceError(limit);
        return;
    }
    // 8. and 9. The tabs into the copy; assemblies switched off go.
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
        if (auto* tab = dynamic_cast<CEIP_TabDlgCommon*>(m_pTabs->GetTabWnd(i)))
            tab->ApplyTab();
    for (const auto& connection : Connections()) {
        if (connection->IsExplicit())
            continue;
        CEIP_List<CEIP_Assembly>& list = m_copy.AssembliesOf(connection.get());
        for (const auto& assembly : list)
            if (assembly->instance == 0)
                m_copy.DeleteAssemblyFields(assembly.get());
        std::erase_if(list, [](const auto& assembly) { return assembly->instance == 0; });
    }
    EndDialog(plat::IDOK);
}

bool RunEipAdapterSetup(CEipSetupRequest& request)
{
    // The dialog is parented to the topmost modal dialog, otherwise to the application's top
    // window.
    wxWindow* parent = plat::ui::TopModalDialogOr(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    CEIP_DeviceDlg dialog(true, parent, request.workingCopy);
    // Both values must be set before the dialog runs, because OnInitDialog subtracts from m_rest
    // and hands m_pTags to the tag controls.
    dialog.m_rest = request.totals;
    dialog.m_pTags = &request.tags;
    const auto& runner = EipDeviceHookSlots().runner;
    const int result = runner ? runner(dialog) : dialog.DoModal();
    // The explicit-deleted flag is reported back whatever button closed the dialog.
    request.explicitConnectionDeleted = dialog.m_bExplicitDeleted;
    return result == plat::IDOK;
}
