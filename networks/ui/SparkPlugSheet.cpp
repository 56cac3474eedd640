/*
 * Builds the three-page Sparkplug setup sheet. The General page holds the node IDs and the general
 * broker login, the Brokers page keeps the broker table and its CA files, and the Publish Tags
 * page edits the topic tree. The pages hold working copies: RunSparkPlugSetupSheet fills them from
 * a configuration, and SparkPlugSheetConfiguration gathers them back, taking topics from the tree
 * once it is loaded and from the sheet's stored copies otherwise. The General and Brokers pages
 * record certificate source paths in one shared CCertificateFileSet, which is saved after the
 * sheet closes without cancel. When MqttSetupReadOnly holds, the pages disable their controls and
 * the OK button.
 */
#include "networks/ui/SparkPlugSheet.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "networks/CertificateFileSet.h"
#include "networks/ui/EipTabCtrl.h"
#include "networks/ui/MqttSetupSheet.h"
#include "networks/ui/SparkPlugPubPage.h"
#include "networks/ui/TopicTreeWindow.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvListCtrls.h"
#include "platform/ui/WxString.h"

namespace {

// Filled into the address field whenever a new broker entry is started.
constexpr const char* kSparkPlugDefaultAddress = "192.168.0.1";
constexpr size_t kSparkPlugMaxBrokers = CSparkPlugConfiguration::kMaxBrokers;

void SparkPlugError(const std::string& text) { theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONERROR); }

// A function-local static, built on first use; it stays empty until SetSparkPlugSheetRunner
// installs a runner.
CSparkPlugSheetRunner& SparkPlugSheetRunnerSlot()
{
    static CSparkPlugSheetRunner runner;
    return runner;
}

// A limit of 0 leaves the length of the field unlimited.
wxTextCtrl* SparkPlugEdit(wxWindow* parent, int id, int width, long style = 0, size_t limit = 0)
{
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), style);
    if (limit != 0)
        edit->SetMaxLength(static_cast<unsigned long>(limit));
    return edit;
}

// The setup cannot be changed while the project is edited online.
void SparkPlugLockPage(plat::ui::IdSheetPage& page)
{
    if (!MqttSetupReadOnly())
        return;
    // Disables the page's controls and the sheet's OK button, so nothing can be applied from this
    // page.
    DisableNonStaticChildren(&page);
    if (plat::ui::IdSheet* sheet = page.GetSheet())
        if (wxWindow* ok = sheet->FindWindow(plat::IDOK))
            ok->Enable(false);
}

}  // namespace

// ---- the General page --------------------------------------------------------------------

CSparkPlugConfigPage::CSparkPlugConfigPage(wxWindow* book)
{
    Create(book, kDialogId);
    SetPageTitle("General");
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Three columns per row: a label, a field, and a button or a spacer.
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    const auto label = [this, grid](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("Client ID");
    // The limit holds for typing only: a generated ID is longer and kept whole.
    auto* clientId = SparkPlugEdit(this, kIdClientId, 300);
    // Blocks a printable key without modifiers when the text, minus the selection it would
    // replace, already has kClientIdTypedLimit characters. At the limit with two characters
    // selected, typing still goes through.
    clientId->Bind(wxEVT_CHAR, [clientId](wxKeyEvent& event) {
        long from = 0, to = 0;
        clientId->GetSelection(&from, &to);
        const bool typed = event.GetUnicodeKey() >= ' ' && !event.HasModifiers();
        if (typed && clientId->GetValue().length() - static_cast<size_t>(to - from) >= kClientIdTypedLimit)
            return;
        event.Skip();
    });
    grid->Add(clientId);
    grid->Add(new wxButton(this, kIdGenerateId, "Generate Unique ID"));
    label("Primary Host ID");
    grid->Add(SparkPlugEdit(this, kIdPrimaryHostId, 300, 0, SparkPlugNodeSettings::kPrimaryHostIdSize - 1));
    grid->AddSpacer(0);
    label("Group ID");
    grid->Add(SparkPlugEdit(this, kIdGroupId, 220, 0, SparkPlugNodeSettings::kIdSize - 1));
    grid->AddSpacer(0);
    label("Node ID");
    grid->Add(SparkPlugEdit(this, kIdNodeId, 220, 0, SparkPlugNodeSettings::kIdSize - 1));
    grid->AddSpacer(0);
    label("Device ID");
    grid->Add(SparkPlugEdit(this, kIdDeviceId, 220, 0, SparkPlugNodeSettings::kIdSize - 1));
    grid->AddSpacer(0);
    top->Add(grid, 0, wxALL, 10);

    top->Add(new wxCheckBox(this, kIdPublishCpuCard, "Publish CPU Card Tags"), 0, wxLEFT | wxTOP, 10);
    top->Add(new wxStaticText(this, kIdCpuCardText,
                              "CPU Card tags include:\n  -  Firmware Version (String, read only)\n  -  Analog Filter "
                              "(Boolean, read write)\n  -  Running (Boolean, read write)"),
             0, wxLEFT | wxTOP, 10);
    top->Add(new wxCheckBox(this, kIdPublishUsbHost, "Publish USB Host Tags"), 0, wxLEFT | wxTOP, 10);
    top->Add(new wxStaticText(this, kIdUsbHostText,
                              "USB Host tags include:\n  -  Drive Inserted (Boolean, Read only)\n  -  Free Space "
                              "(US16, shows bytes, read only)"),
             0, wxLEFT | wxTOP | wxBOTTOM, 10);

    // Created hidden: the login of the node and its client certificate.
    for (const auto& [id, limit, style] : {std::tuple{kIdUserName, MqttBrokerSettings::kUserNameSize - 1, 0L},
                                           std::tuple{kIdPassword, MqttBrokerSettings::kPasswordSize - 1,
                                                      long{wxTE_PASSWORD}}})
        SparkPlugEdit(this, id, 200, style, limit)->Hide();
    (new wxCheckBox(this, kIdClientCertificate, "Client Certificate"))->Hide();
    SparkPlugEdit(this, kIdCertificateFile, 200, wxTE_READONLY)->Hide();
    SparkPlugEdit(this, kIdKeyFile, 200, wxTE_READONLY)->Hide();
    (new wxButton(this, kIdChooseCertificateFile, "..."))->Hide();
    (new wxButton(this, kIdChooseKeyFile, "..."))->Hide();
    SetSizerAndFit(top);

    // ID edits update m_nodeSettings at once, and the topic tree reads those same strings through
    // the pointers LoadTopicTree gives it.
    for (const int id : {kIdGroupId, kIdNodeId, kIdDeviceId})
        GetDlgItem(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnIdTextChanged(); });
    for (const int id : {kIdPublishCpuCard, kIdPublishUsbHost})
        GetDlgItem(id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateTagGroupTexts(); });
    GetDlgItem(kIdClientCertificate)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateClientCertificateControls(); });
    GetDlgItem(kIdGenerateId)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGenerateUniqueId(); });
}

bool CSparkPlugConfigPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    for (const int id : {kIdCertificateFile, kIdKeyFile})
        GetDlgItem(id)->SetToolTip(wxString());
    // The certificate box starts disabled; the call below then sets the file controls from its
    // unchecked state.
    EnableDlgItem(kIdClientCertificate, false);
    UpdateClientCertificateControls();
    ShowSettings();
    SparkPlugLockPage(*this);
    return true;
}

bool CSparkPlugConfigPage::OnSetActive()
{
    // A root of the publish page's tree may have been renamed meanwhile.
    m_bLoading = true;
    // m_bLoading keeps OnIdTextChanged from reacting while these fields are filled by code.
    SetDlgItemText(kIdGroupId, m_nodeSettings.groupId);
    SetDlgItemText(kIdNodeId, m_nodeSettings.nodeId);
    SetDlgItemText(kIdDeviceId, m_nodeSettings.deviceId);
    m_bLoading = false;
    return IdSheetPage::OnSetActive();
}

void CSparkPlugConfigPage::ShowSettings()
{
    SetDlgItemText(kIdClientId, m_generalBroker.clientId);
    SetDlgItemText(kIdPrimaryHostId, m_nodeSettings.primaryHostId);
    SetDlgItemText(kIdUserName, m_generalBroker.userName);
    SetDlgItemText(kIdPassword, m_generalBroker.password);
    CheckDlgButton(kIdPublishUsbHost, m_nodeSettings.publishUsbHostTags != 0 ? 1 : 0);
    CheckDlgButton(kIdPublishCpuCard, m_nodeSettings.publishCpuCardTags != 0 ? 1 : 0);
    UpdateTagGroupTexts();
}

void CSparkPlugConfigPage::OnIdTextChanged()
{
    if (m_bLoading)
        return;
    // Trimmed on each change, so spaces at the ends never reach the settings even though the field
    // still shows them.
    m_nodeSettings.groupId = app_text::Trim(GetDlgItemText(kIdGroupId));
    m_nodeSettings.nodeId = app_text::Trim(GetDlgItemText(kIdNodeId));
    m_nodeSettings.deviceId = app_text::Trim(GetDlgItemText(kIdDeviceId));
}

void CSparkPlugConfigPage::UpdateTagGroupTexts()
{
    EnableDlgItem(kIdCpuCardText, IsDlgButtonChecked(kIdPublishCpuCard) != 0);
    EnableDlgItem(kIdUsbHostText, IsDlgButtonChecked(kIdPublishUsbHost) != 0);
}

void CSparkPlugConfigPage::UpdateClientCertificateControls()
{
    const bool on = IsDlgButtonChecked(kIdClientCertificate) != 0;
    for (const int id : {kIdCertificateFile, kIdKeyFile, kIdChooseCertificateFile, kIdChooseKeyFile})
        EnableDlgItem(id, on);
}

void CSparkPlugConfigPage::ActivateAndFocus(int id, const std::string& message)
{
    // Switches page only when another page is active; an empty message only moves the focus.
    if (plat::ui::IdSheet* sheet = GetSheet(); sheet != nullptr && sheet->GetPage(sheet->GetActiveIndex()) != this)
        sheet->SetActivePage(this);
    if (wxWindow* window = GetDlgItem(id))
        window->SetFocus();
    if (!message.empty())
        SparkPlugError(message);
}

bool CSparkPlugConfigPage::ValidateSettings()
{
    // The IDs are checked in m_nodeSettings, which OnIdTextChanged keeps current. They are
    // validated even when this page was never opened.
    if (m_nodeSettings.groupId.empty()) {
        ActivateAndFocus(kIdGroupId, "Enter Group ID.");
        return false;
    }
    if (m_nodeSettings.nodeId.empty()) {
        ActivateAndFocus(kIdNodeId, "Enter Node ID.");
        return false;
    }
    if (m_nodeSettings.deviceId.empty()) {
        ActivateAndFocus(kIdDeviceId, "Enter Device ID.");
        return false;
    }
    // Without an initialized page the fields were never filled, so the stored settings are kept as
    // they came in.
    if (!IsPageInitialized())
        return true;
    // Cut to kClientIdSize - 1 characters, which also bounds a generated ID that went past the
    // typing limit.
    m_generalBroker.clientId = app_text::Trim(GetDlgItemText(kIdClientId)).substr(0, MqttBrokerSettings::kClientIdSize - 1);
    m_nodeSettings.primaryHostId = app_text::Trim(GetDlgItemText(kIdPrimaryHostId));
    m_generalBroker.userName = app_text::Trim(GetDlgItemText(kIdUserName));
    m_generalBroker.password = app_text::Trim(GetDlgItemText(kIdPassword));
    m_nodeSettings.publishUsbHostTags = IsDlgButtonChecked(kIdPublishUsbHost) != 0 ? 1 : 0;
    m_nodeSettings.publishCpuCardTags = IsDlgButtonChecked(kIdPublishCpuCard) != 0 ? 1 : 0;
    // With the box checked, both file fields must be non-empty; the first empty one gets the
    // focus, with no message.
    if (IsDlgButtonChecked(kIdClientCertificate) != 0) {
        for (const int id : {kIdCertificateFile, kIdKeyFile})
            if (app_text::Trim(GetDlgItemText(id)).empty()) {
                ActivateAndFocus(id, "");
                return false;
            }
        return true;
    }
    // Unchecked, the entries under the names GetCertificateFileName gives for kinds 1 and 2 are
    // dropped from both maps.
    if (m_pCertificates != nullptr)
        for (const int kind : {1, 2}) {
            const std::string name = GetCertificateFileName(kind, 0);
            m_pCertificates->sourcePaths.erase(name);
            m_pCertificates->changedNames.erase(name);
        }
    return true;
}

void CSparkPlugConfigPage::OnGenerateUniqueId()
{
    // The source may be unset; an empty result from either case is reported as a failure.
    const std::string uuid = CMqttBrokerPage::UniqueIdSource() ? CMqttBrokerPage::UniqueIdSource()() : std::string();
    if (uuid.empty()) {
        SparkPlugError("Unable to Generate Unique ID");
        return;
    }
    if (theApp().AppMessageBox("Generate Unique ID:\n" + uuid + "\n\nDo you want to use this as Client ID?",
                               plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    m_generalBroker.clientId = uuid;
    SetDlgItemText(kIdClientId, uuid);
}

bool CSparkPlugConfigPage::OnApply()
{
    if (!ValidateSettings())
        return false;
    auto* sheet = dynamic_cast<CSparkPlugSheet*>(GetSheet());
    // The payload is checked on the whole configuration gathered from all pages, not on this page
    // alone.
    if (sheet != nullptr && !SparkPlugSheetConfiguration(*sheet).CheckPayloadSize())
        return false;
    return IdSheetPage::OnApply();
}

// ---- the Brokers page --------------------------------------------------------------------

CSparkPlugBrokerPage::CSparkPlugBrokerPage(wxWindow* book)
    : m_tlsChoices{{"None", 0}, {"1.0", 16}, {"1.1", 17}, {"1.2", 18}},
      m_bDebug(theApp().IsDebugOptionSet("Spark Plug TLS Debug"))
{
    Create(book, kDialogId);
    SetPageTitle("Brokers");
    m_working.address = kSparkPlugDefaultAddress;

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* entry = new wxStaticBoxSizer(wxVERTICAL, this, "Add Broker");
    entry->GetStaticBox()->SetId(kIdEntryGroup);
    wxWindow* box = entry->GetStaticBox();
    auto* grid = new wxFlexGridSizer(4, 6, 8);
    const auto label = [box, grid](const char* text) {
        grid->Add(new wxStaticText(box, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    // Digit-only validators are set on the port and keep-alive fields below.
    const wxTextValidator digits(wxFILTER_DIGITS);
    label("Broker IP");
    grid->Add(SparkPlugEdit(box, kIdAddress, 150));
    grid->Add(new wxButton(box, kIdDomainLookup, "Domain Name Lookup"));
    grid->AddSpacer(0);
    label("Port Number");
    grid->Add(SparkPlugEdit(box, kIdPort, 80, 0, 5));
    label("(Default: 1883)");
    grid->AddSpacer(0);
    label("Keep Alive Interval");
    grid->Add(SparkPlugEdit(box, kIdKeepAlive, 80, 0, 5));
    label("Seconds");
    grid->AddSpacer(0);
    label("User Name");
    grid->Add(SparkPlugEdit(box, kIdUserName, 150, 0, MqttBrokerSettings::kUserNameSize - 1));
    label("Password");
    grid->Add(SparkPlugEdit(box, kIdPassword, 150, wxTE_PASSWORD, MqttBrokerSettings::kPasswordSize - 1));
    entry->Add(grid, 0, wxALL, 4);
    FindCtrl<wxTextCtrl>(kIdPort)->SetValidator(digits);
    FindCtrl<wxTextCtrl>(kIdKeepAlive)->SetValidator(digits);

    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(new wxCheckBox(box, kIdUseTls, "Use TLS (Ver 1.2)"), 0, wxRIGHT, 16);
    checks->Add(new wxCheckBox(box, kIdCheckHostname, "Check Server Hostname"), 0, wxRIGHT, 16);
    checks->Add(new wxCheckBox(box, kIdAxTls, "Enable axTLS (debugging)"));
    entry->Add(checks, 0, wxALL, 4);
    auto* names = new wxBoxSizer(wxHORIZONTAL);
    names->Add(new wxStaticText(box, wxID_ANY, "Broker Name"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    names->Add(SparkPlugEdit(box, kIdBrokerName, 300, 0, MqttBrokerSettings::kBrokerNameSize - 1), 1);
    entry->Add(names, 0, wxEXPAND | wxALL, 4);
    entry->Add(new wxStaticText(box, wxID_ANY, "CA Certificate Local File Path"), 0, wxLEFT | wxTOP, 4);
    auto* path = new wxBoxSizer(wxHORIZONTAL);
    path->Add(SparkPlugEdit(box, kIdCaPath, 360, wxTE_READONLY), 1, wxRIGHT, 4);
    path->Add(new wxButton(box, kIdChooseCa, "...", wxDefaultPosition, wxSize(40, -1)), 0, wxRIGHT, 4);
    path->Add(new wxButton(box, kIdRemoveCa, "Remove CA Certificate"));
    entry->Add(path, 0, wxEXPAND | wxALL, 4);
    entry->Add(new wxButton(box, kIdAddOrUpdate, "Add Broker"), 0, wxALL, 4);
    // The version choice stays hidden; ValidateBroker derives the version from the TLS checkbox
    // instead.
    auto* tlsVersion = new wxChoice(box, kIdTlsVersion);
    tlsVersion->Hide();
    SparkPlugEdit(box, kIdCaName, 100)->Hide();
    GetDlgItem(kIdCaName)->Enable(false);
    top->Add(entry, 0, wxEXPAND | wxALL, 8);

    top->Add(new wxStaticText(this, wxID_ANY, "Brokers"), 0, wxLEFT, 8);
    m_pList = new plat::ui::CListCtrlHelper();
    m_pList->Create(this, kIdBrokerList, wxDefaultPosition, wxSize(-1, 130), wxLC_REPORT);
    top->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxButton(this, kIdDeleteBrokers, "Delete Broker(s)"), 0, wxALL, 8);
    SetSizerAndFit(top);

    const auto button = [this](int id, void (CSparkPlugBrokerPage::*handler)()) {
        GetDlgItem(id)->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
    };
    button(kIdDomainLookup, &CSparkPlugBrokerPage::OnDomainNameLookup);
    button(kIdChooseCa, &CSparkPlugBrokerPage::OnSelectCaCertificate);
    button(kIdRemoveCa, &CSparkPlugBrokerPage::OnRemoveCaCertificate);
    button(kIdAddOrUpdate, &CSparkPlugBrokerPage::OnAddOrUpdateBroker);
    button(kIdDeleteBrokers, &CSparkPlugBrokerPage::OnDeleteBrokers);
    GetDlgItem(kIdUseTls)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControlStates(); });
    tlsVersion->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateControlStates(); });
    const auto selectionChanged = [this](wxListEvent& event) {
        event.Skip();
        // After the list has finished changing its selection.
        CallAfter([this] { ShowSelectedBroker(); });
    };
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, selectionChanged);
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, selectionChanged);
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE && !SelectedRows().empty())
            OnDeleteBrokers();
        else
            event.Skip();
    });
}

bool CSparkPlugBrokerPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    GetDlgItem(kIdCaPath)->SetToolTip(wxString());
    ShowDlgItem(kIdAxTls, m_bDebug);
    if (auto* versions = FindCtrl<wxChoice>(kIdTlsVersion))
        for (const TlsVersionChoice& choice : m_tlsChoices)
            versions->Append(plat::ui::ToWx(choice.text));
    m_pList->InitListStyle(false, -1);
    int column = 0;
    for (const char* title : {"IP", "Port", "KeepAlive", "UserName", "Password", "TLS", "Check Host", "Broker Name",
                              "CA Local File Path"})
        m_pList->InsertColumn(column++, title, wxLIST_FORMAT_LEFT, 70);
    // Brokers given before initialization get their rows here.
    for (long row = 0; row < static_cast<long>(m_brokers.size()); ++row)
        SetBrokerRow(row);
    ShowSelectedBroker();
    SparkPlugLockPage(*this);
    return true;
}

std::vector<long> CSparkPlugBrokerPage::SelectedRows() const
{
    std::vector<long> rows;
    for (long row = m_pList->GetNextSelectedItem(-1); row >= 0; row = m_pList->GetNextSelectedItem(row))
        rows.push_back(row);
    return rows;
}

void CSparkPlugBrokerPage::SetBrokerRow(long row)
{
    // A row past the end is inserted first, so the same call serves both adding and updating. The
    // password shows as stars of the same length, and every column is auto-sized after each row.
    const MqttBrokerSettings& broker = m_brokers[static_cast<size_t>(row)];
    if (row >= m_pList->GetItemCount())
        m_pList->InsertItem(row, wxString());
    std::string tls = broker.tlsVersion != 0 ? "Yes" : "No";
    if (m_bDebug && broker.tlsVersion != 0 && broker.tlsMode == 1)
        tls = "Yes-D";
    const std::string caPath =
        m_pCertificates != nullptr && !broker.caCertificateName.empty() ? m_pCertificates->GetSourcePath(broker.caCertificateName)
                                                                        : std::string();
    const std::array<std::string, 9> cells = {broker.address,
                                              std::to_string(broker.port),
                                              std::to_string(broker.keepAlive),
                                              broker.userName,
                                              std::string(broker.password.size(), '*'),
                                              tls,
                                              broker.verifyHostname != 0 ? "Yes" : "No",
                                              broker.brokerName,
                                              caPath};
    for (size_t column = 0; column < cells.size(); ++column)
        m_pList->SetItem(row, static_cast<int>(column), plat::ui::ToWx(cells[column]));
    for (int column = 0; column < m_pList->GetColumnCount(); ++column)
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

void CSparkPlugBrokerPage::ShowSelectedBroker()
{
    m_bCertificateChanged = false;
    const std::vector<long> rows = SelectedRows();
    // Only the first selected row is shown.
    if (!rows.empty()) {
        m_working = m_brokers[static_cast<size_t>(rows.front())];
    } else {
        const MqttBrokerSettings previous = m_working;
        m_working = MqttBrokerSettings{};
        m_working.address = kSparkPlugDefaultAddress;
        m_working.userName = previous.userName;
        m_working.password = previous.password;
        if (previous.userName.empty() && previous.password.empty() && !m_brokers.empty()) {
            m_working.userName = m_brokers.back().userName;
            m_working.password = m_brokers.back().password;
        }
    }
    std::array<int, 4> fields{};
    // An address that MqttParseAddress rejects is shown as 0.0.0.0.
    SetDlgItemText(kIdAddress, MqttParseAddress(m_working.address, fields) ? m_working.address : "0.0.0.0");
    SetDlgItemText(kIdPort, std::to_string(m_working.port));
    SetDlgItemText(kIdKeepAlive, std::to_string(m_working.keepAlive));
    CheckDlgButton(kIdCheckHostname, m_working.verifyHostname != 0 ? 1 : 0);
    SetDlgItemText(kIdUserName, m_working.userName);
    SetDlgItemText(kIdPassword, m_working.password);
    SetDlgItemText(kIdBrokerName, m_working.brokerName);
    if (auto* versions = FindCtrl<wxChoice>(kIdTlsVersion)) {
        const auto found = std::find_if(m_tlsChoices.begin(), m_tlsChoices.end(),
                                        [this](const TlsVersionChoice& choice) { return choice.value == m_working.tlsVersion; });
        // A tlsVersion not found in m_tlsChoices leaves the choice without a selection.
        versions->SetSelection(found != m_tlsChoices.end() ? static_cast<int>(found - m_tlsChoices.begin()) : wxNOT_FOUND);
    }
    CheckDlgButton(kIdUseTls, m_working.tlsVersion != 0 ? 1 : 0);
    CheckDlgButton(kIdAxTls, m_working.tlsVersion != 0 && m_working.tlsMode == 1 ? 1 : 0);
    SetDlgItemText(kIdCaName, m_working.caCertificateName);
    const std::string caPath = m_pCertificates != nullptr && !m_working.caCertificateName.empty()
                                   ? m_pCertificates->GetSourcePath(m_working.caCertificateName)
                                   : std::string();
    SetDlgItemText(kIdCaPath, caPath);
    GetDlgItem(kIdCaPath)->SetToolTip(plat::ui::ToWx(caPath));
    SetDlgItemText(kIdAddOrUpdate, rows.empty() ? "Add New Broker" : "Update Selected Broker");
    if (wxWindow* group = GetDlgItem(kIdEntryGroup))
        group->SetLabel(rows.empty() ? "Add Broker" : "Update Selected Broker");
    UpdateControlStates();
}

void CSparkPlugBrokerPage::UpdateControlStates()
{
    const size_t selected = SelectedRows().size();
    // One selected row can be edited, several disable editing, and none allows adding only below
    // the broker limit. With kMaxBrokers brokers and nothing selected, the form is disabled.
    bool editable = selected > 0 ? selected == 1 : m_brokers.size() < kSparkPlugMaxBrokers;
    bool deletable = selected > 0;
    if (MqttSetupReadOnly())
        editable = deletable = false;
    for (const int id : {kIdAddress, kIdDomainLookup, kIdPort, kIdKeepAlive, kIdTlsVersion, kIdUseTls, kIdUserName,
                         kIdPassword, kIdAddOrUpdate, kIdChooseCa})
        EnableDlgItem(id, editable);
    EnableDlgItem(kIdRemoveCa, editable && !m_working.caCertificateName.empty());
    EnableDlgItem(kIdDeleteBrokers, deletable);
    // The axTLS, broker name and hostname controls are enabled only when the form is editable and
    // TLS is checked.
    const bool tls = editable && IsDlgButtonChecked(kIdUseTls) != 0;
    for (const int id : {kIdAxTls, kIdBrokerName, kIdCheckHostname})
        EnableDlgItem(id, tls);
}

bool CSparkPlugBrokerPage::ValidateBroker()
{
    const auto refuse = [this](const char* text, int id) {
        SparkPlugError(text);
        if (wxWindow* window = GetDlgItem(id))
            window->SetFocus();
        return false;
    };
    // On success the parsed address is written straight into m_working.
    if (!MqttParseBrokerAddress(GetDlgItemText(kIdAddress), m_working.address))
        return refuse("Enter valid Broker IP.", kIdAddress);
    const int32_t port = StringToInt(app_text::Trim(GetDlgItemText(kIdPort)));
    if (port < 1 || port > 65535)
        return refuse("Port Number should be between 1 and 65535.", kIdPort);
    m_working.port = static_cast<uint32_t>(port);
    const std::vector<long> rows = SelectedRows();
    const long selected = rows.empty() ? -1 : rows.front();
    // The selected row is skipped, so updating a broker without changing its address and port
    // passes this check.
    for (size_t i = 0; i < m_brokers.size(); ++i)
        if (static_cast<long>(i) != selected && m_brokers[i].address == m_working.address &&
            m_brokers[i].port == m_working.port)
            return refuse("Broker IP and Port is already added.\nPlease select different IP address or Port number.",
                          kIdAddress);
    const std::string keepAliveText = app_text::Trim(GetDlgItemText(kIdKeepAlive));
    const int32_t keepAlive = StringToInt(keepAliveText);
    if (keepAlive < 0 || keepAlive > 65535)
        return refuse("Keep Alive Interval should be between 0 and 65535.", kIdKeepAlive);
    m_working.keepAlive = static_cast<uint32_t>(keepAlive);
    m_working.userName = app_text::Trim(GetDlgItemText(kIdUserName));
    m_working.password = app_text::Trim(GetDlgItemText(kIdPassword));
    const bool tls = IsDlgButtonChecked(kIdUseTls) != 0;
    // 18 matches "1.2" in m_tlsChoices. The debug axTLS override below switches to 16, which
    // matches "1.0", and sets tlsMode to 1, which SetBrokerRow shows as "Yes-D".
    m_working.tlsVersion = tls ? 18 : 0;
    m_working.tlsMode = tls ? 2 : 0;
    if (m_bDebug && tls && IsDlgButtonChecked(kIdAxTls) != 0) {
        m_working.tlsMode = 1;
        m_working.tlsVersion = 16;
    }
    // The broker name and the hostname check are kept only when TLS is on.
    m_working.brokerName.clear();
    m_working.verifyHostname = 0;
    if (m_working.tlsVersion != 0) {
        m_working.brokerName = app_text::Trim(GetDlgItemText(kIdBrokerName));
        m_working.verifyHostname = IsDlgButtonChecked(kIdCheckHostname) != 0 ? 1 : 0;
    }
    return true;
}

void CSparkPlugBrokerPage::AssignCaCertificateName()
{
    // An existing name is kept. Otherwise the first index from 1 to kMaxBrokers whose name no
    // broker uses is taken; with names 1 and 3 in use, index 2 is chosen. If every name is taken,
    // the name stays empty.
    if (!m_working.caCertificateName.empty())
        return;
    for (int n = 1; n <= static_cast<int>(kSparkPlugMaxBrokers); ++n) {
        const std::string name = GetCertificateFileName(0, n);
        if (std::none_of(m_brokers.begin(), m_brokers.end(),
                         [&name](const MqttBrokerSettings& broker) { return broker.caCertificateName == name; })) {
            m_working.caCertificateName = name;
            return;
        }
    }
    SparkPlugError("Unique CA FileName Failed");
}

void CSparkPlugBrokerPage::OnAddOrUpdateBroker()
{
    if (!ValidateBroker())
        return;
    const std::vector<long> rows = SelectedRows();
    // The path field, not the stored name, decides whether the broker keeps a CA file.
    const std::string caPath = GetDlgItemText(kIdCaPath);
    if (!caPath.empty()) {
        AssignCaCertificateName();
        if (m_pCertificates != nullptr && !m_working.caCertificateName.empty()) {
            m_pCertificates->sourcePaths[m_working.caCertificateName] = caPath;
            // The name is marked as changed only when a file was chosen since the last
            // ShowSelectedBroker.
            if (m_bCertificateChanged)
                m_pCertificates->changedNames.insert(m_working.caCertificateName);
        }
    } else if (!rows.empty() && m_pCertificates != nullptr) {
        // With an empty path on an update, the entries stored under the selected broker's old name
        // are dropped.
        const std::string& name = m_brokers[static_cast<size_t>(rows.front())].caCertificateName;
        m_pCertificates->sourcePaths.erase(name);
        m_pCertificates->changedNames.erase(name);
    }
    if (!rows.empty()) {
        m_brokers[static_cast<size_t>(rows.front())] = m_working;
        SetBrokerRow(rows.front());
    } else {
        m_brokers.push_back(m_working);
        SetBrokerRow(static_cast<long>(m_brokers.size()) - 1);
    }
    // Reloads the form from the current selection, which also clears m_bCertificateChanged.
    ShowSelectedBroker();
}

void CSparkPlugBrokerPage::OnSelectCaCertificate()
{
    plat::FileDialogRequest request;
    request.title = "Select CA Certificate File";
    request.mustExist = true;
    const std::string current = GetDlgItemText(kIdCaPath);
    // Opens in the folder of the current file, if there is one.
    if (!current.empty())
        request.initialFolder = std::filesystem::path(current).parent_path().string();
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    SetDlgItemText(kIdCaPath, path);
    if (auto* box = FindCtrl<wxTextCtrl>(kIdCaPath)) {
        box->SetToolTip(plat::ui::ToWx(path));
        box->SetFocus();
        box->SetInsertionPointEnd();
        box->ShowPosition(box->GetLastPosition());
    }
    AssignCaCertificateName();
    SetDlgItemText(kIdCaName, m_working.caCertificateName);
    // Marks the choice so that the next add or update records the name in changedNames.
    m_bCertificateChanged = true;
    UpdateControlStates();
}

void CSparkPlugBrokerPage::OnRemoveCaCertificate()
{
    m_working.caCertificateName.clear();
    SetDlgItemText(kIdCaName, "");
    SetDlgItemText(kIdCaPath, "");
    GetDlgItem(kIdCaPath)->SetToolTip(wxString());
    UpdateControlStates();
}

void CSparkPlugBrokerPage::OnDeleteBrokers()
{
    std::vector<long> rows = SelectedRows();
    if (rows.empty() || theApp().AppMessageBox("Do you want to delete selected Broker(s)?",
                                               plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    // From the last row, so that the rows still to go keep their numbers.
    std::sort(rows.rbegin(), rows.rend());
    for (const long row : rows) {
        // The name is copied because the broker it belongs to is erased below.
        const std::string name = m_brokers[static_cast<size_t>(row)].caCertificateName;
        m_pList->DeleteItem(row);
        if (m_pCertificates != nullptr && !name.empty()) {
            m_pCertificates->sourcePaths.erase(name);
            m_pCertificates->changedNames.erase(name);
        }
        m_brokers.erase(m_brokers.begin() + row);
    }
    ShowSelectedBroker();
}

void CSparkPlugBrokerPage::OnDomainNameLookup()
{
    const auto& lookup = CMqttBrokerPage::DomainLookup();
    // The lookup may be unset, in which case nothing changes.
    const std::string address = lookup ? lookup(wxGetTopLevelParent(this)) : std::string();
    if (!address.empty())
        SetDlgItemText(kIdAddress, address);
}

// ---- the sheet ---------------------------------------------------------------------------

CSparkPlugSheet::CSparkPlugSheet(const std::string& caption, wxWindow* parent, int firstPage) : IdSheet(parent, caption)
{
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    m_pConfigPage = new CSparkPlugConfigPage(GetBookCtrl());
    m_pBrokerPage = new CSparkPlugBrokerPage(GetBookCtrl());
    // The publish page binds to the sheet's topic tree by reference.
    m_pPubPage = new CSparkPlugPubPage(GetBookCtrl(), *m_pTopicTree);
    AddPage(m_pConfigPage);
    AddPage(m_pBrokerPage);
    AddPage(m_pPubPage);
    SetStartPage(firstPage);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // Enter and Escape end a topic's renaming, not the sheet.
        if ((key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
            m_pPubPage->TreeWindow()->GetEditControl() != nullptr)
            event.DoAllowNextEvent();
        else if (key == WXK_F1)
            OnHelp();
        else
            event.Skip();
    });
}

// Pages are deleted while the sheet's members still exist, so the publish page's destructor can
// still unhook itself from the tree.
CSparkPlugSheet::~CSparkPlugSheet() { GetBookCtrl()->DeleteAllPages(); }

bool CSparkPlugSheet::OnInitDialog()
{
    const bool result = IdSheet::OnInitDialog();
    // Runs after the base initialization, so it acts on the OK button that the base created.
    if (MqttSetupReadOnly())
        if (wxWindow* ok = FindWindow(plat::IDOK))
            ok->Enable(false);
    return result;
}

void CSparkPlugSheet::OnHelp() { theApp().ShowContextHelp(kHelpContext); }

void CSparkPlugSheet::LoadTopicTree()
{
    // Runs once; later calls, such as the one from the publish page's OnInitDialog, return at
    // once.
    if (m_bTopicTreeLoaded)
        return;
    SparkPlugNodeSettings& ids = m_pConfigPage->m_nodeSettings;
    // The tree gets pointers to the General page's ID strings rather than copies, so both sides
    // work on the same text.
    m_pTopicTree->SetIdTexts(&ids.groupId, &ids.nodeId, &ids.deviceId);
    m_pTopicTree->ExchangeWithConfiguration(m_topics, m_publishTags, TOPIC_TREE_LOAD);
    m_bTopicTreeLoaded = true;
}

CSparkPlugConfiguration SparkPlugSheetConfiguration(const CSparkPlugSheet& sheet)
{
    CSparkPlugConfiguration configuration;
    configuration.nodeSettings = sheet.ConfigPage().m_nodeSettings;
    configuration.generalBroker = sheet.ConfigPage().m_generalBroker;
    configuration.brokers = sheet.BrokerPage().m_brokers;
    // A loaded tree is read back with TOPIC_TREE_STORE; otherwise the sheet's stored copies are
    // returned unchanged.
    if (sheet.IsTopicTreeLoaded()) {
        sheet.TopicTree().ExchangeWithConfiguration(configuration.topics, configuration.publishTags, TOPIC_TREE_STORE);
    } else {
        configuration.topics = sheet.m_topics;
        configuration.publishTags = sheet.m_publishTags;
    }
    return configuration;
}

CSparkPlugSheetRunner SetSparkPlugSheetRunner(CSparkPlugSheetRunner runner)
{
    // Returns the previous runner so that a caller can restore it.
    return std::exchange(SparkPlugSheetRunnerSlot(), std::move(runner));
}

bool RunSparkPlugSetupSheet(CSparkPlugConfiguration& workingCopy)
{
    // The set lives on the stack, and both pages point at it, so it is valid only during this
    // call.
    CCertificateFileSet certificates;
    certificates.LoadContainer(false);
    wxWindow* parent = plat::ui::TopModalDialogOr(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    CSparkPlugSheet sheet("Sparkplug Setup", parent);
    sheet.ConfigPage().m_nodeSettings = workingCopy.nodeSettings;
    sheet.ConfigPage().m_generalBroker = workingCopy.generalBroker;
    sheet.ConfigPage().m_pCertificates = &certificates;
    sheet.BrokerPage().m_brokers = workingCopy.brokers;
    sheet.BrokerPage().m_pCertificates = &certificates;
    sheet.m_topics = workingCopy.topics;
    sheet.m_publishTags = workingCopy.publishTags;
    // Loaded before running, so the tree holds the topics even if the publish page is never
    // opened.
    sheet.LoadTopicTree();
    // An installed runner replaces DoModal and receives the fully prepared sheet.
    const int result = SparkPlugSheetRunnerSlot() ? SparkPlugSheetRunnerSlot()(sheet) : sheet.DoModal();
    // On cancel, neither workingCopy nor the certificates are written.
    if (result == plat::IDCANCEL)
        return false;
    // Certificates are saved only when a project path exists; a failure is reported but does not
    // stop the result from being taken.
    if (!g_strProjectPath.empty() && !certificates.SaveContainer(false))
        SparkPlugError("The certificates of the project cannot be saved:\n" + CCertificateFileSet::GetContainerPath());
    workingCopy = SparkPlugSheetConfiguration(sheet);
    // The final exchange writes the tree's topics into workingCopy again, using
    // TOPIC_TREE_STORE_AND_FREE.
    sheet.TopicTree().ExchangeWithConfiguration(workingCopy.topics, workingCopy.publishTags, TOPIC_TREE_STORE_AND_FREE);
    return true;
}
