/*
 * Provides the MQTT setup sheet: a broker page and a topics page that edit copies of the
 * configuration, plus import and export of both as one CSV file. RunMqttSetupSheet loads the
 * certificate container, copies the working configuration into the pages and runs the sheet. On OK
 * it saves the container and copies the pages' data back. The broker page fills its controls from
 * m_broker and writes them back only after every field passes, while certificate links go into the
 * CCertificateFileSet it points at. While online the sheet opens read-only.
 */
#include "networks/ui/MqttSetupSheet.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "comm/ui/CommSelectionDlg.h"
#include "networks/CertificateFileSet.h"
#include "networks/MqttSettingsCsv.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "platform/ui/QvProgressDlg.h"
#include "tags/ui/TagDialogs.h"
#include "networks/ui/MqttTopicsPage.h"
#include "platform/ui/WxString.h"
#include "tags/TagList.h"

namespace {

void MqttBrokerError(const std::string& text) { theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONERROR); }

// A single runner for the process; while it is empty, RunMqttSetupSheet shows the sheet modally.
CMqttSetupSheetRunner& MqttSheetRunnerSlot()
{
    static CMqttSetupSheetRunner runner;
    return runner;
}

// A save dialog asks before overwriting; an open dialog accepts only an existing file.
plat::FileDialogResult MqttCsvFileDialog(bool save, const char* title)
{
    plat::FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.defaultExtension = "csv";
    request.initialName = "*.csv";
    request.filter = "CSV Files (*.csv)|*.csv||";
    request.overwritePrompt = save;
    request.mustExist = !save;
    return plat::ShowFileDialog(request);
}

// A limit of 0 leaves the length unlimited.
wxTextCtrl* MqttEdit(wxWindow* parent, int id, int width, long style = 0, size_t limit = 0)
{
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), style);
    if (limit != 0)
        edit->SetMaxLength(static_cast<unsigned long>(limit));
    return edit;
}

}  // namespace

bool MqttSetupReadOnly() { return IsOnline(); }

bool MqttParseAddress(const std::string& text, std::array<int, 4>& fields)
{
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &fields[0], &fields[1], &fields[2], &fields[3], &tail) != 4)
        return false;
    for (int field : fields)
        if (field < 0 || field > 255)
            return false;
    return text.find_first_not_of("0123456789. ") == std::string::npos;
}

bool MqttParseBrokerAddress(const std::string& text, std::string& address)
{
    std::array<int, 4> fields{};
    if (!MqttParseAddress(app_text::Trim(text), fields) || fields == std::array<int, 4>{} ||
        fields == std::array<int, 4>{255, 255, 255, 255})
        return false;
    address = FormatString("%d.%d.%d.%d", fields[0], fields[1], fields[2], fields[3]);
    return true;
}

// Makes a random version 4 UUID: 16 bytes from std::random_device, each the low byte of one draw.
// The version nibble is set to 4 and the two variant bits to 10, and the result is written as
// lowercase hex in 8-4-4-4-12 groups.
std::string MqttNewUuid()
{
    std::random_device device;
    std::array<uint8_t, 16> bytes{};
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(device());
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += FormatString("%02x", bytes[i]);
    }
    return text;
}


// ---- the broker page ---------------------------------------------------------------------

std::function<std::string(wxWindow* parent)>& CMqttBrokerPage::DomainLookup()
{
    // The static function object is returned by reference, so callers can put another lookup in
    // its place. The default opens the domain name dialog and gives an empty string unless it ends
    // with OK.
    static std::function<std::string(wxWindow*)> lookup = [](wxWindow* parent) {
        CDomainNameLookupDlg dialog(parent);
        return dialog.DoModal() == plat::IDOK ? dialog.m_strAddress : std::string();
    };
    return lookup;
}

std::function<std::string()>& CMqttBrokerPage::UniqueIdSource()
{
    // Replaceable like DomainLookup; by default each call makes a new UUID.
    static std::function<std::string()> source = [] { return MqttNewUuid(); };
    return source;
}

// Lays out a three-column grid of label, edit and button or note, followed by the TLS box. Text
// lengths are limited to one less than the matching MqttBrokerSettings size, and the port and
// keep-alive edits accept digits only.
CMqttBrokerPage::CMqttBrokerPage(wxWindow* book)
{
    Create(book, kDialogId);
    SetPageTitle("MQTT Broker");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    const auto label = [this, grid](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    const wxTextValidator digits(wxFILTER_DIGITS);

    label("Broker IP");
    grid->Add(MqttEdit(this, kIdAddress, 180));
    grid->Add(new wxButton(this, kIdDomainLookup, "Domain Name Lookup"));
    label("Port Number");
    grid->Add(MqttEdit(this, kIdPort, 80, 0, 5));
    label("(Default: 1883)");
    label("Keep Alive Interval");
    grid->Add(MqttEdit(this, kIdKeepAlive, 80, 0, 5));
    label("Seconds");
    label("Client Id");
    grid->Add(MqttEdit(this, kIdClientId, 280, 0, MqttBrokerSettings::kClientIdSize - 1));
    grid->Add(new wxButton(this, kIdGenerateId, "Generate Unique Id"));
    label("User Name");
    grid->Add(MqttEdit(this, kIdUserName, 180, 0, MqttBrokerSettings::kUserNameSize - 1));
    // Empty cells keep the three columns aligned, so the next label starts a new row.
    grid->AddSpacer(0);
    label("Password");
    grid->Add(MqttEdit(this, kIdPassword, 180, wxTE_PASSWORD, MqttBrokerSettings::kPasswordSize - 1));
    grid->AddSpacer(0);
    FindCtrl<wxTextCtrl>(kIdPort)->SetValidator(digits);
    FindCtrl<wxTextCtrl>(kIdKeepAlive)->SetValidator(digits);
    top->Add(grid, 0, wxALL, 10);

    auto* tls = new wxStaticBoxSizer(wxVERTICAL, this, "TLS");
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    // The TLS controls are children of the static box, not of the page.
    checks->Add(new wxCheckBox(tls->GetStaticBox(), kIdUseTls, "Use TLS (Ver 1.2)"), 0, wxRIGHT, 20);
    checks->Add(new wxCheckBox(tls->GetStaticBox(), kIdCheckHostname, "Check Server Hostname"));
    tls->Add(checks, 0, wxALL, 4);
    tls->Add(new wxStaticText(tls->GetStaticBox(), wxID_ANY, "CA Certificate Local File Path"), 0, wxLEFT | wxTOP, 4);
    auto* path = new wxBoxSizer(wxHORIZONTAL);
    path->Add(MqttEdit(tls->GetStaticBox(), kIdCertificatePath, 380, wxTE_READONLY), 1, wxRIGHT, 4);
    path->Add(new wxButton(tls->GetStaticBox(), kIdChooseCertificate, "...", wxDefaultPosition, wxSize(40, -1)));
    tls->Add(path, 0, wxEXPAND | wxALL, 4);
    tls->Add(new wxButton(tls->GetStaticBox(), kIdRemoveCertificate, "Remove CA Certificate"), 0, wxALL, 4);
    top->Add(tls, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    // Buttons are bound on their own windows through member function pointers; a missing id is
    // skipped.
    const auto button = [this](int id, void (CMqttBrokerPage::*handler)()) {
        if (wxWindow* window = GetDlgItem(id))
            window->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
    };
    button(kIdDomainLookup, &CMqttBrokerPage::OnDomainNameLookup);
    button(kIdGenerateId, &CMqttBrokerPage::OnGenerateUniqueId);
    button(kIdChooseCertificate, &CMqttBrokerPage::OnChooseCertificate);
    button(kIdRemoveCertificate, &CMqttBrokerPage::OnRemoveCertificate);
}

// Read-only mode disables every direct child except static text and boxes, and the sheet's OK
// button, after the controls were filled.
bool CMqttBrokerPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    if (wxWindow* path = GetDlgItem(kIdCertificatePath))
        path->SetToolTip(wxString());
    LoadControls();
    if (MqttSetupReadOnly()) {
        for (wxWindow* child : GetChildren())
            if (dynamic_cast<wxStaticText*>(child) == nullptr && dynamic_cast<wxStaticBox*>(child) == nullptr)
                child->Enable(false);
        if (plat::ui::IdSheet* sheet = GetSheet())
            if (wxWindow* ok = sheet->FindWindow(plat::IDOK))
                ok->Enable(false);
    }
    return true;
}

void CMqttBrokerPage::LoadControls()
{
    EnableDlgItem(kIdAddress);
    EnableDlgItem(kIdDomainLookup);
    std::array<int, 4> fields{};
    SetDlgItemText(kIdAddress, MqttParseAddress(m_broker.address, fields) ? m_broker.address : "255.255.255.255");
    SetDlgItemText(kIdPort, std::to_string(m_broker.port));
    SetDlgItemText(kIdKeepAlive, std::to_string(m_broker.keepAlive));
    SetDlgItemText(kIdClientId, m_broker.clientId);
    SetDlgItemText(kIdUserName, m_broker.userName);
    SetDlgItemText(kIdPassword, m_broker.password);
    // The page takes no host name check: the choice stays off.
    CheckDlgButton(kIdCheckHostname, 0);
    ShowDlgItem(kIdCheckHostname, false);
    m_broker.verifyHostname = 0;
    CheckDlgButton(kIdUseTls, m_broker.tlsVersion != 0 ? 1 : 0);
    const std::string source =
        m_pCertificates != nullptr ? m_pCertificates->GetSourcePath(m_broker.caCertificateName) : std::string();
    SetDlgItemText(kIdCertificatePath, source);
    if (wxWindow* path = GetDlgItem(kIdCertificatePath))
        path->SetToolTip(plat::ui::ToWx(source));
    EnableDlgItem(kIdRemoveCertificate, !m_broker.caCertificateName.empty() && !MqttSetupReadOnly());
}

// Every field is checked before any is stored, so a refusal leaves m_broker unchanged and focuses
// the offending control. Port must lie in 1..65535 and keep alive in 0..65535; text fields are
// trimmed.
bool CMqttBrokerPage::ValidateAndStore()
{
    const auto refuse = [this](const char* text, int id) {
        MqttBrokerError(text);
        if (wxWindow* window = GetDlgItem(id))
            window->SetFocus();
        return false;
    };
    std::string address;
    if (!MqttParseBrokerAddress(GetDlgItemText(kIdAddress), address))
        return refuse("Enter valid Broker IP.", kIdAddress);
    const int32_t port = StringToInt(GetDlgItemText(kIdPort));
    if (port < 1 || port > 65535)
        return refuse("Port Number should be between 1 and 65535.", kIdPort);
    const int32_t keepAlive = StringToInt(app_text::Trim(GetDlgItemText(kIdKeepAlive)));
    if (keepAlive < 0 || keepAlive > 65535)
        return refuse("Keep Alive Interval should be between 0 and 65535.", kIdKeepAlive);
    m_broker.address = address;
    m_broker.port = static_cast<uint32_t>(port);
    m_broker.keepAlive = static_cast<uint32_t>(keepAlive);
    m_broker.clientId = app_text::Trim(GetDlgItemText(kIdClientId));
    m_broker.userName = app_text::Trim(GetDlgItemText(kIdUserName));
    m_broker.password = app_text::Trim(GetDlgItemText(kIdPassword));
    // A checked TLS box stores 18, an unchecked one 0, matching the nonzero test in LoadControls.
    m_broker.tlsVersion = IsDlgButtonChecked(kIdUseTls) != 0 ? 18 : 0;
    m_broker.verifyHostname = 0;
    return true;
}

void CMqttBrokerPage::OnDomainNameLookup()
{
    // An empty answer, from cancel or no lookup set, leaves the field as it is.
    const std::string address = DomainLookup() ? DomainLookup()(wxGetTopLevelParent(this)) : std::string();
    if (!address.empty())
        SetDlgItemText(kIdAddress, address);
}

// The id is used only after the user says yes; it then goes into both m_broker and the edit.
void CMqttBrokerPage::OnGenerateUniqueId()
{
    const std::string uuid = UniqueIdSource() ? UniqueIdSource()() : std::string();
    if (uuid.empty()) {
        MqttBrokerError("Unable to Generate Unique Id");
        return;
    }
    if (theApp().AppMessageBox("Generate Unique Id:\n" + uuid + "\n\nDo you want to use this as Client ID?",
                               plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    m_broker.clientId = uuid;
    SetDlgItemText(kIdClientId, uuid);
}

// Nothing happens without a certificate set. The dialog opens in the folder of the currently
// linked file. The chosen path is linked under the fixed certificate file name and marked changed
// so the container takes it at save. The edit is scrolled to its end so the file name shows.
void CMqttBrokerPage::OnChooseCertificate()
{
    if (m_pCertificates == nullptr)
        return;
    plat::FileDialogRequest request;
    request.title = "Select CA Certificate File";
    request.mustExist = true;
    const std::string linked = m_pCertificates->GetSourcePath(m_broker.caCertificateName);
    if (!linked.empty())
        request.initialFolder = std::filesystem::path(linked).parent_path().string();
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    m_broker.caCertificateName = GetCertificateFileName(0, kCertificateIndex);
    m_pCertificates->sourcePaths[m_broker.caCertificateName] = path;
    m_pCertificates->changedNames.insert(m_broker.caCertificateName);
    SetDlgItemText(kIdCertificatePath, path);
    EnableDlgItem(kIdRemoveCertificate, true);
    if (auto* box = FindCtrl<wxTextCtrl>(kIdCertificatePath)) {
        box->SetToolTip(plat::ui::ToWx(path));
        box->SetFocus();
        box->SetInsertionPointEnd();
        box->ShowPosition(box->GetLastPosition());
    }
}

void CMqttBrokerPage::ImportBrokerLines(const std::vector<std::string>& lines, std::string& errors)
{
    ImportMqttBrokerLines(m_broker, lines, errors);
}

// The certificate name is the key into the set, so the link and change mark are dropped before the
// name is cleared.
void CMqttBrokerPage::OnRemoveCertificate()
{
    if (m_pCertificates != nullptr) {
        m_pCertificates->sourcePaths.erase(m_broker.caCertificateName);
        m_pCertificates->changedNames.erase(m_broker.caCertificateName);
    }
    m_broker.caCertificateName.clear();
    SetDlgItemText(kIdCertificatePath, "");
    if (wxWindow* path = GetDlgItem(kIdCertificatePath))
        path->SetToolTip(wxString());
    EnableDlgItem(kIdRemoveCertificate, false);
}

// ---- the sheet ---------------------------------------------------------------------------

CMqttSetupSheet::CMqttSetupSheet(wxWindow* parent) : IdSheet(parent, "MQTT Setup")
{
    // Resizable; the broker page is first and shown at start, and F1 opens help while other keys
    // pass on.
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    m_pBrokerPage = new CMqttBrokerPage(GetBookCtrl());
    AddPage(m_pBrokerPage);
    m_pTopicsPage = new CMqttTopicsPage(GetBookCtrl());
    AddPage(m_pTopicsPage);
    SetStartPage(0);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1)
            OnHelp();
        else
            event.Skip();
    });
}

// The null check keeps the buttons from being added twice if the dialog is initialised again.
// Read-only mode hides Import and disables OK, but Export stays available.
bool CMqttSetupSheet::OnInitDialog()
{
    // Export stands at the left edge, Import beside it. The pages use the
    // same ids for their own buttons, so each is bound on itself.
    if (m_pImport == nullptr) {
        m_pImport = AddExtraButton(kIdImport, "Import", -1);
        m_pExport = AddExtraButton(kIdExport, "Export", -1);
        m_pImport->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); });
        m_pExport->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); });
    }
    const bool result = IdSheet::OnInitDialog();
    if (MqttSetupReadOnly()) {
        m_pImport->Hide();
        if (wxWindow* ok = FindWindow(plat::IDOK))
            ok->Enable(false);
    }
    return result;
}

// A broker page never shown still holds the working copy in m_broker, so that is exported without
// checks.
void CMqttSetupSheet::OnExport()
{
    // The broker page stores its controls first; a refusal has said why.
    if (m_pBrokerPage->IsPageInitialized() && !m_pBrokerPage->ValidateAndStore())
        return;
    const plat::FileDialogResult chosen = MqttCsvFileDialog(true, "Export MQTT Broker and Topics");
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    std::string text;
    {
        plat::ui::CQvProgressDlg progress(this, "Exporting MQTT Broker and Topics...");
        // The broker section comes first, then the topics; the text is converted to Windows-1252
        // bytes and written by atomic replacement.
        text = MqttCsvBrokerSection(m_pBrokerPage->m_broker) + m_pTopicsPage->ExportTopics(&progress);
        progress.Close();
    }
    const std::string bytes = plat::Utf8ToCp1252(text);
    if (!plat::AtomicReplace(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())))
        return;
    theApp().AppMessageBox("MQTT Broker and Topics were exported to\n" + path, plat::MB_OK | plat::MB_ICONINFORMATION);
}

// Lines up to the first "//" line that follows some broker lines form the broker section; every
// later line not starting with "//" is a topic. For lines A, B, "// topics", C, D, the broker page
// gets A and B, the topics page C and D. "//" lines before any broker line do not end the section,
// and in a file without one every line is a broker line, taken after the loop.
void CMqttSetupSheet::OnImport()
{
    const plat::FileDialogResult chosen = MqttCsvFileDialog(false, "Import MQTT Broker and Topics");
    if (!chosen.ok || chosen.paths.empty())
        return;
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(chosen.paths.front(), bytes))
        return;
    const std::vector<std::string> lines = MqttCsvLines(bytes);
    std::vector<std::string> brokerLines;
    bool brokerSection = true;
    std::string errors;
    const auto takeBroker = [&] {
        m_pBrokerPage->ImportBrokerLines(brokerLines, errors);
        // A page never shown fills its controls from m_broker when first shown, so only a shown
        // page is reloaded here.
        if (m_pBrokerPage->IsPageInitialized())
            m_pBrokerPage->LoadControls();
        brokerLines.clear();
    };
    {
        plat::ui::CQvProgressDlg progress(this, "Importing MQTT Broker and Topics...");
        progress.SetRange(0, static_cast<int>(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) {
            progress.SetPos(static_cast<int>(i));
            const std::string& line = lines[i];
            if (line.starts_with("//")) {
                if (!brokerLines.empty()) {
                    takeBroker();
                    brokerSection = false;
                }
            } else if (brokerSection) {
                brokerLines.push_back(line);
            } else {
                // Each topic line's error text is appended, and all of them show in one log at the
                // end.
                errors += m_pTopicsPage->ImportTopicLine(line);
            }
        }
        progress.SetPos(static_cast<int>(lines.size()));
        progress.Close();
    }
    if (!brokerLines.empty())
        takeBroker();
    if (m_pTopicsPage->IsPageInitialized())
        m_pTopicsPage->UpdateButtons();
    if (errors.empty()) {
        theApp().AppMessageBox("MQTT Broker and Topics Imported.", plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    CTagLogDialog log(errors, "", this);
    log.DoModal();
}

void CMqttSetupSheet::OnHelp() { theApp().ShowContextHelp(kHelpContext); }

// Returns the previous runner so a caller can put it back; an empty runner brings back the modal
// sheet.
CMqttSetupSheetRunner SetMqttSetupSheetRunner(CMqttSetupSheetRunner runner)
{
    return std::exchange(MqttSheetRunnerSlot(), std::move(runner));
}

// The broker page points at this function's certificate set. Cancel returns false with the working
// copy untouched. On OK the container is saved only when a project path is set, and a save failure
// is reported, yet the settings are still copied back and true is returned.
bool RunMqttSetupSheet(CMqttConfiguration& workingCopy)
{
    CCertificateFileSet certificates;
    // The stored certificates' source files show on the page, and the ones
    // not linked anew are carried over when the container is rewritten.
    certificates.LoadContainer(false);
    wxWindow* parent = plat::ui::TopModalDialogOr(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    CMqttSetupSheet sheet(parent);
    sheet.BrokerPage().m_broker = workingCopy.broker;
    sheet.BrokerPage().m_pCertificates = &certificates;
    sheet.TopicsPage().m_topics = workingCopy.topics;
    const int result = MqttSheetRunnerSlot() ? MqttSheetRunnerSlot()(sheet) : sheet.DoModal();
    // The sheet's windows go before the set the broker page points at.
    if (result == plat::IDCANCEL)
        return false;
    if (!g_strProjectPath.empty() && !certificates.SaveContainer(false))
        MqttBrokerError("The certificates of the project cannot be saved:\n" + CCertificateFileSet::GetContainerPath());
    workingCopy.broker = sheet.BrokerPage().m_broker;
    workingCopy.topics = sheet.TopicsPage().m_topics;
    return true;
}
