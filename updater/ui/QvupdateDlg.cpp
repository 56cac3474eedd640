/*
 * Builds the updater's main window from fixed-position wx controls, then at init checks the
 * package, reads its OEM data and fills the texts and port list from the core class's state
 * (productType, oemSlots, comPortList, m_comm). Choosing a port sets the port kind and link fields
 * that Test Connection and Update then use. Update checks the device and sends firmware before
 * project. A message pump that yields to wx keeps the dialog live during long work, which is how a
 * second Update press reaches the abort. EndProgram goes through a replaceable handler or exits at
 * once.
 */
#include "updater/ui/QvupdateDlg.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "updater/ConfigDlg.h"
#include "updater/ui/ControlCollapser.h"
#include "updater/ui/UpdaterStrings.h"

namespace framsey {

namespace {

// A function-local static, so it exists before any caller and stays empty until
// SetProgramEndHandler fills it. Empty means exit at once.
std::function<void(int)>& ProgramEndHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

// Command id of the context menu's About item; it is only compared with the popup's returned
// selection.
constexpr int kAboutCommand = 16;
// Matches the fixed layout below. The Exit button ends at 550+100=650 across and 582+34=616 down,
// leaving a 10-pixel margin on each side.
constexpr int kClientWidth = 660;
constexpr int kClientHeight = 626;

/// A static text at a fixed place that keeps its size when its text changes.
wxStaticText* PlacedText(wxWindow* parent, int id, const char* text, int x, int y, int width, int height)
{
    // wxST_NO_AUTORESIZE keeps the given box, so a longer text set later does not grow over
    // neighbouring controls; overflow is cut with an ellipsis.
    auto* label = new wxStaticText(parent, id, wxString::FromUTF8(text), wxPoint(x, y), wxSize(width, height),
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    return label;
}

/// A static text of several lines, wrapped to its width.
wxStaticText* WrappedText(wxWindow* parent, int id, const char* text, int x, int y, int width, int height)
{
    auto* label = new wxStaticText(parent, id, wxString::FromUTF8(text), wxPoint(x, y), wxSize(width, height),
                                   wxST_NO_AUTORESIZE);
    // Wrap breaks only the current label, so any text set later must be wrapped again, as
    // LayoutDialog does.
    label->Wrap(width);
    return label;
}

/// The four fields of a dotted address; all 0 when the text is not one.
std::array<int, 4> UpdaterIpFields(const std::string& text)
{
    std::array<int, 4> fields{};
    unsigned a = 0, b = 0, c = 0, d = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return fields;
    return {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)};
}

}  // namespace

void EndProgram(int exitCode)
{
    // A set handler replaces the exit entirely and control returns to the caller, which must then
    // return on its own path.
    if (ProgramEndHandler()) {
        ProgramEndHandler()(exitCode);
        return;
    }
    // _Exit skips atexit handlers and static destructors, so all C output streams are flushed by
    // hand first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void SetProgramEndHandler(std::function<void(int)> handler)
{
    ProgramEndHandler() = std::move(handler);
}

// ---------------------------------------------------------------- CQvupdateDlg

CQvupdateDlg::CQvupdateDlg(wxWindow* parent, const std::string& packagePath)
    : IdDialog(parent, kTemplateId, "Framsey")
{
    // The pump installed next lets long core operations yield to wx. Yield(true) returns without
    // nesting when wx is already yielding.
    SetPackagePath(packagePath);
    BuildControls();
    SetMessagePump([] {
        if (wxTheApp != nullptr)
            wxTheApp->Yield(true);
    });
}

CQvupdateDlg::~CQvupdateDlg()
{
    // The pump is cleared before the Nubrix library and the catalogue are released, so it no
    // longer reaches into the event loop during teardown.
    SetMessagePump({});
    FreeNubrixLibrary();
    m_catalogue.reset();
}

void CQvupdateDlg::BuildControls()
{
    // Every control sits at absolute pixel positions. LayoutDialog later hides and collapses rows
    // by these ids, so ids and positions must stay in step with it.
    WrappedText(this, kIdIntro,
                "This utility will conventiently update project and/or firmware in your Halvexa Product. Please "
                "review the information below before proceeding to update. ",
                10, 10, 640, 36);
    new wxStaticBox(this, kIdUpdateGroup, "Update Information", wxPoint(10, 52), wxSize(640, 64));
    PlacedText(this, kIdProjectLine, "", 20, 74, 620, 18);
    PlacedText(this, kIdFirmwareLine, "", 20, 94, 620, 18);

    new wxStaticBox(this, kIdOemGroup, "OEM Information", wxPoint(10, 124), wxSize(640, 154));
    PlacedText(this, kIdCompanyLabel, "Company : ", 20, 146, 80, 20);
    PlacedText(this, kIdCompany, "Company Name", 100, 146, 230, 20);
    PlacedText(this, kIdModelLabel, "Model : ", 340, 146, 70, 20);
    PlacedText(this, kIdModel, "Model Name", 410, 146, 230, 20);
    WrappedText(this, kIdMessage, "Message", 20, 170, 620, 36);
    PlacedText(this, kIdCautionLabel, "CAUTION :", 20, 210, 80, 20);
    WrappedText(this, kIdCaution, "Caution", 100, 210, 540, 36)->SetForegroundColour(wxColour(255, 0, 0));
    PlacedText(this, kIdWebsiteLabel, "Website:", 20, 250, 60, 20);
    PlacedText(this, kIdWebsite, "www", 80, 250, 170, 20);
    PlacedText(this, kIdSupportLabel, "Support :", 255, 250, 65, 20);
    PlacedText(this, kIdSupport, "Phone", 320, 250, 120, 20);
    PlacedText(this, kIdEmailLabel, "Email:", 445, 250, 45, 20);
    PlacedText(this, kIdEmail, "e-mail", 490, 250, 150, 20);

    new wxStaticBox(this, kIdPortGroup, "Select communication port", wxPoint(10, 286), wxSize(640, 140));
    PlacedText(this, kIdChoosePort, "Com/Ethernet", 20, 313, 90, 20);
    // Read-only, so the selection is always one of the appended entries, whose item data
    // m_portItemData holds in the same order.
    auto* ports = new wxComboBox(this, kIdPortList, wxString(), wxPoint(110, 306), wxSize(210, 34), 0, nullptr,
                                 wxCB_READONLY);
    ports->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnPortSelChange(); });
    PlacedText(this, kIdIpLabel, "IP Address", 340, 313, 80, 20);
    new wxTextCtrl(this, kIdIpAddress, "0.0.0.0", wxPoint(420, 306), wxSize(150, 34));
    auto* selectPanel = new wxButton(this, kIdSelectPanel, "Select Panel..", wxPoint(110, 346), wxSize(140, 34));
    selectPanel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectPanel(); });
    PlacedText(this, kIdPortLabel, "Port No", 340, 353, 80, 20);
    new wxTextCtrl(this, kIdPortNumber, wxString(), wxPoint(420, 346), wxSize(90, 34));
    auto* test = new wxButton(this, kIdTestConnection, "Test Connection", wxPoint(20, 386), wxSize(140, 34));
    test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTestConnection(); });
    PlacedText(this, kIdConnectionStatus, "", 170, 393, 470, 20);

    new wxCheckBox(this, kIdTransferProject, "Transfer Project", wxPoint(20, 434), wxSize(200, 24));
    new wxCheckBox(this, kIdUpgradeFirmware, "Upgrade Firmware", wxPoint(230, 434), wxSize(200, 24));
    PlacedText(this, kIdUpdateStatusLine, "", 10, 464, 640, 20);
    new wxGauge(this, kIdProgress, 100, wxPoint(10, 488), wxSize(640, 20));
    WrappedText(this, kIdWarning,
                "DO NOT disconnect cable or power to the unit during update process. Interrupted process may leave "
                "unit unusable.",
                10, 514, 640, 36);
    PlacedText(this, kIdContact, "", 10, 554, 640, 20);
    auto* update = new wxButton(this, kIdUpdate, "Update", wxPoint(440, 582), wxSize(100, 34));
    update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdate(); });
    auto* exit = new wxButton(this, kIdExit, "Exit", wxPoint(550, 582), wxSize(100, 34));
    exit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExit(); });
    SetClientSize(kClientWidth, kClientHeight);

    // No system menu on this desktop: the About item is on the dialog's context menu.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        // Built anew on each right-click. Only a returned kAboutCommand opens the About box; a
        // dismissed menu does nothing.
        wxMenu menu;
        menu.Append(kAboutCommand, wxString::FromUTF8(LoadUpdaterString(101)));
        if (GetPopupMenuSelectionFromUser(menu) == kAboutCommand)
            OnAbout();
    });
}

wxGauge* CQvupdateDlg::Progress() const
{
    // Null while the gauge does not exist; both progress setters check for that.
    return FindCtrl<wxGauge>(kIdProgress);
}

void CQvupdateDlg::SetStatusLine(int id, const std::string& text)
{
    SetDlgItemText(id, text);
}

void CQvupdateDlg::SetProgressRange(int low, int high)
{
    if (auto* gauge = Progress()) {
        // The range is at least 1, so a high of 0 gives range 1. Low has no effect, and the value
        // restarts at 0.
        gauge->SetRange(std::max(1, high));
        (void)low;
        gauge->SetValue(0);
    }
}

void CQvupdateDlg::SetProgressPos(int position)
{
    // Out-of-range positions are clamped: with range 100, 150 shows as 100 and -5 as 0.
    if (auto* gauge = Progress())
        gauge->SetValue(std::clamp(position, 0, gauge->GetRange()));
}

bool CQvupdateDlg::OnInitDialog()
{
    // The base init runs first, and its result is returned on every path.
    const bool result = IdDialog::OnInitDialog();
    updateIdle = true;
    m_portKind = 0;
    // Any failed check ends the program. If a test handler returns instead, init stops here
    // without layout.
    if (!CheckPackage() || !ReadOemInformation() || !ReadPackageDeviceType()) {
        EndProgram(0);
        return result;
    }
    // Product type 3 gets a 9600-baud serial link without parity check, set before anything
    // connects.
    if (productType == 3) {
        m_comm.m_serial.m_baudRate = 9600;
        m_comm.m_serial.m_parityCheck = false;
    }
    BuildModelCatalogue();
    // Must come before LayoutDialog, which branches on displayOemInformation.
    ReadDisplayOemFlag();
    LayoutDialog();
    SetTitle(wxString::Format("Framsey - %s", kFramseyVersion));
    // The two checkboxes show, pre-checked, only when the package carries firmware. Otherwise they
    // are hidden and unchecked, and RunUpdate ignores them.
    const bool firmware = PackageHasFirmware();
    for (const int id : {int(kIdTransferProject), int(kIdUpgradeFirmware)}) {
        ShowDlgItem(id, firmware);
        CheckDlgButton(id, firmware ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    }
    return result;
}

void CQvupdateDlg::LayoutDialog()
{
    // Each hidden OEM row is collapsed, and the result goes to ShrinkGroup for the OEM box.
    CControlCollapser collapser(*this);
    const auto present = [this](int slot) { return oemSlotPresent[static_cast<size_t>(slot)]; };
    if (displayOemInformation) {
        SetDlgItemText(kIdCompany, " " + oemSlots[kSlotCompany]);
        SetDlgItemText(kIdModel, " " + oemSlots[kSlotMachine]);
        SetDlgItemText(kIdMessage, oemSlots[kSlotMessage]);
        SetDlgItemText(kIdCaution, oemSlots[kSlotCaution]);
        SetDlgItemText(kIdWebsite, oemSlots[kSlotWebsite]);
        SetDlgItemText(kIdSupport, oemSlots[kSlotPhone]);
        SetDlgItemText(kIdEmail, oemSlots[kSlotEmail]);
        // Message and caution just got new text, so they are wrapped again to their fixed widths.
        for (const int id : {int(kIdMessage), int(kIdCaution)})
            if (auto* text = FindCtrl<wxStaticText>(id))
                text->Wrap(text->GetSize().GetWidth());
        if (!present(kSlotCompany)) {
            ShowDlgItem(kIdCompanyLabel, false);
            ShowDlgItem(kIdCompany, false);
        }
        if (!present(kSlotMachine)) {
            ShowDlgItem(kIdModelLabel, false);
            ShowDlgItem(kIdModel, false);
            // Company and model share the row at y=146, so it collapses only when both are absent.
            if (!present(kSlotCompany))
                collapser.ShrinkGroup(kIdOemGroup, collapser.Collapse(kIdModel));
        }
        // Message and caution each have their own row, so either one collapses alone.
        if (!present(kSlotMessage))
            collapser.ShrinkGroup(kIdOemGroup, collapser.Collapse(kIdMessage));
        if (!present(kSlotCaution)) {
            ShowDlgItem(kIdCautionLabel, false);
            collapser.ShrinkGroup(kIdOemGroup, collapser.Collapse(kIdCaution));
        }
        if (!present(kSlotWebsite)) {
            ShowDlgItem(kIdWebsiteLabel, false);
            ShowDlgItem(kIdWebsite, false);
        }
        if (!present(kSlotEmail)) {
            ShowDlgItem(kIdEmailLabel, false);
            ShowDlgItem(kIdEmail, false);
        }
        if (!present(kSlotPhone)) {
            ShowDlgItem(kIdSupportLabel, false);
            ShowDlgItem(kIdSupport, false);
            // Website, support and email share the row at y=250, so it collapses only when all
            // three are absent.
            if (!present(kSlotWebsite) && !present(kSlotEmail))
                collapser.ShrinkGroup(kIdOemGroup, collapser.Collapse(kIdSupport, false));
        }
    } else {
        // Without OEM display the whole OEM box is collapsed.
        collapser.Collapse(kIdOemGroup);
    }

    SetDlgItemText(kIdUpdateGroup, LoadUpdaterString(110));
    SetDlgItemText(kIdPortGroup, LoadUpdaterString(113));
    SetDlgItemText(kIdChoosePort, LoadUpdaterString(114));
    SetDlgItemText(kIdIpLabel, LoadUpdaterString(115));
    // OnPortSelChange at the end re-enables it for plain Ethernet entries.
    EnableDlgItem(kIdIpAddress, false);

    auto* ports = FindCtrl<wxComboBox>(kIdPortList);
    ports->Clear();
    m_portItemData.clear();
    const auto addPort = [&](const std::string& name, int data) {
        ports->Append(wxString::FromUTF8(name));
        m_portItemData.push_back(data);
    };
    // COM ports get their list index (0, 1, ...) as item data. The Ethernet entries use 100 to
    // 102, which OnPortSelChange uses to tell them apart.
    for (size_t i = 0; i < comPortList.size(); ++i)
        addPort(comPortList[i], static_cast<int>(i));
    const bool firmware = PackageHasFirmware();
    // For example, product type 1 with a project-only package lists COM ports, Ethernet, localhost
    // and Nubrix. Any firmware package lists COM ports only.
    if (productType == 1 && !firmware) {
        addPort("Ethernet", kItemEthernet);
        addPort("Ethernet (Localhost)", kItemLocalhost);
    }
    if (!firmware)
        addPort("Ethernet (Nubrix)", kItemNubrix);
    // An empty list leaves no selection, which OnPortSelChange treats as nothing to apply.
    if (!m_portItemData.empty())
        ports->SetSelection(0);

    SetDlgItemText(kIdPortLabel, LoadUpdaterString(116));
    SetDlgItemText(kIdTestConnection, LoadUpdaterString(119));
    SetDlgItemText(kIdConnectionStatus, LoadUpdaterString(61491));
    SetDlgItemText(kIdUpdateStatusLine, LoadUpdaterString(120));
    SetDlgItemText(kIdContact, LoadUpdaterString(122));
    SetDlgItemText(kIdUpdate, LoadUpdaterString(123));
    SetDlgItemText(kIdExit, LoadUpdaterString(124));
    SetDlgItemText(kIdProjectLine, FormatUpdaterString(111, oemSlots[kSlotProjectName].c_str(),
                                                       oemSlots[kSlotProductType].c_str()));
    // A firmware slot of "N/A" hides the firmware line instead of filling string 112.
    if (oemSlots[kSlotFirmware] == "N/A")
        ShowDlgItem(kIdFirmwareLine, false);
    else
        SetDlgItemText(kIdFirmwareLine, FormatUpdaterString(112, oemSlots[kSlotFirmware].c_str()));
    // Applies the initial selection so the link fields and visible controls match the list.
    OnPortSelChange();
}

void CQvupdateDlg::OnPortSelChange()
{
    // Status, progress and the connected flag are reset first, so every selection change forces a
    // new test, even an invalid one.
    SetDlgItemText(kIdConnectionStatus, LoadUpdaterString(61491));
    SetProgressPos(0);
    ShowDlgItem(kIdSelectPanel, false);
    m_comm.m_connected = false;
    const int selection = GetDlgItemSel(kIdPortList);
    if (selection < 0 || selection >= static_cast<int>(m_portItemData.size()))
        return;
    const int data = m_portItemData[static_cast<size_t>(selection)];
    // The Nubrix entry means the panel link and shows Select Panel only for product type 1. For
    // other product types it falls into the Ethernet branch (kind 2).
    if (data == kItemNubrix && productType == 1) {
        m_portKind = 1;
        m_comm.m_useNubrix = true;
        m_comm.m_linkMode = 0;
        ShowEthernetControls(false);
        ShowDlgItem(kIdSelectPanel, true);
    } else if (data == kItemNubrix || data == kItemEthernet || data == kItemLocalhost) {
        m_portKind = 2;
        m_comm.m_useNubrix = false;
        m_comm.m_linkMode = 101;
        ShowEthernetControls(true);
        if (data == kItemLocalhost) {
            SetDlgItemText(kIdIpAddress, "127.0.0.1");
            EnableDlgItem(kIdIpAddress, false);
        } else {
            EnableDlgItem(kIdIpAddress, true);
        }
    } else {
        m_portKind = 0;
        m_comm.m_useNubrix = false;
        m_comm.m_linkMode = 0;
        ShowEthernetControls(false);
        // For a COM port the combo's own text is the port name.
        m_comm.m_portName = GetDlgItemText(kIdPortList);
    }
}

void CQvupdateDlg::ShowEthernetControls(bool show)
{
    for (const int id : {int(kIdIpLabel), int(kIdIpAddress), int(kIdPortLabel), int(kIdPortNumber)}) {
        ShowDlgItem(id, show);
        EnableDlgItem(id, show);
    }
    if (show) {
        // Product type 2 gets port 49999 and others 10001. The field is then disabled so the
        // number cannot be edited.
        SetDlgItemText(kIdPortNumber, productType == 2 ? "49999" : "10001");
        EnableDlgItem(kIdPortNumber, false);
    }
}

bool CQvupdateDlg::ApplyEthernetSettings()
{
    const auto fields = UpdaterIpFields(GetDlgItemText(kIdIpAddress));
    if (fields == std::array<int, 4>{}) {
        UpdaterMessage("Please enter a valid IP address.", plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    char address[32];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", fields[0], fields[1], fields[2], fields[3]);
    m_comm.m_ipAddress = address;
    m_comm.m_tcpPort = GetDlgItemInt(kIdPortNumber);
    // The old socket is closed and the flag cleared before connecting anew. Connect's result is
    // not checked here, so the later status read or device check is what shows whether the link
    // works.
    m_comm.m_serial.CloseSocket();
    m_comm.m_connected = false;
    (void)m_comm.Connect();
    return true;
}

void CQvupdateDlg::OnTestConnection()
{
    SetDlgItemText(kIdConnectionStatus, "");
    // An invalid address is reported both in a message box and as string 127.
    if (m_portKind == 2 && !ApplyEthernetSettings()) {
        SetDlgItemText(kIdConnectionStatus, LoadUpdaterString(127));
        return;
    }
    // Product type 2 is queried with ReadPlcStatus and others with ReadPanelStatus. The answer
    // picks string 126 or 127.
    const bool connected = productType == 2 ? m_comm.ReadPlcStatus() : m_comm.ReadPanelStatus();
    SetDlgItemText(kIdConnectionStatus, LoadUpdaterString(connected ? 126 : 127));
}

void CQvupdateDlg::OnSelectPanel()
{
    // Without the Nubrix library nothing else happens.
    if (!LoadNubrixLibrary())
        return;
    // A missing configuration file is created empty, so CConfigDlg always gets an existing path.
    if (!std::filesystem::exists(m_configFilePath)) {
        std::ofstream created(m_configFilePath, std::ios::binary);
        if (!created) {
            UpdaterMessage("Unable to create configuration file");
            return;
        }
    }
    CConfigDlg config(m_configFilePath, NubrixLibrary());
    // Commit runs only after Configure succeeds, and either failure shows the same message.
    if (!config.Configure() || !config.CommitToPanel())
        UpdaterMessage("Unable to create configuration file");
}

void CQvupdateDlg::OnUpdate()
{
    {
        // Opened in its own scope only to prove it can be opened; it closes again before the
        // transfer.
        CPackageFile package;
        if (!OpenPackage(package))
            return;
    }
    // Test and port list stay disabled for the whole run, so the link settings cannot change even
    // while waits yield to the event loop.
    EnableDlgItem(kIdTestConnection, false);
    EnableDlgItem(kIdPortList, false);
    RunUpdate();
    EnableDlgItem(kIdTestConnection, true);
    EnableDlgItem(kIdPortList, true);
}

void CQvupdateDlg::RunUpdate()
{
    SetProgressPos(0);
    // Ethernet settings are reapplied on every run, reconnecting with the typed address.
    if (m_portKind == 2 && !ApplyEthernetSettings())
        return;
    const bool firmware = PackageHasFirmware();
    bool transferProject = true;
    bool upgradeFirmware = false;
    // Without firmware in the package the checkboxes are hidden, so only the project is sent.
    if (firmware) {
        transferProject = IsDlgButtonChecked(kIdTransferProject) == plat::ui::BST_CHECKED;
        upgradeFirmware = IsDlgButtonChecked(kIdUpgradeFirmware) == plat::ui::BST_CHECKED;
        if (!transferProject && !upgradeFirmware) {
            UpdaterMessage("Please choose 'Transfer Project' and/or 'Upgrade Firmware'.",
                           plat::MB_OK | plat::MB_ICONQUESTION);
            return;
        }
    }
    SetDlgItemText(kIdUpdateStatusLine, "Transfering project...");
    // updateIdle is false only while the sends run, so a press that re-enters through the yielding
    // pump lands here.
    if (!updateIdle) {
        // Pressed again while the transfer runs: the link's waits let the press through.
        updateIdle = true;
        m_comm.Abort();
        EndProgram(0);
        return;
    }
    // For product type 3 the user must confirm Setup Mode, and Cancel stops before any device
    // check.
    if (productType == 3 &&
        UpdaterMessage("To transfer the project, make sure Panel is in Setup Mode.\nTo enter Setup Mode, press the "
                       "up and down arrow keys\nsimultaneously.",
                       plat::MB_OKCANCEL | plat::MB_ICONQUESTION) == plat::IDCANCEL)
        return;
    // On failure the idle prompt (string 120) is restored.
    if (!CheckConnectedDevice()) {
        SetDlgItemText(kIdUpdateStatusLine, LoadUpdaterString(120));
        return;
    }
    // Marked busy, and the button relabelled &Abort (61490), for the duration of the sends.
    updateIdle = false;
    SetDlgItemText(kIdUpdate, LoadUpdaterString(61490));
    bool sent = true;
    // Firmware goes first, and SendFirmware is told whether the upgrade was chosen. The project
    // follows only if that step succeeded or was not needed.
    if (firmware)
        sent = SendFirmware(upgradeFirmware);
    if (sent && transferProject)
        sent = SendProject();
    SetDlgItemText(kIdUpdate, LoadUpdaterString(123));
    // Idle state and the Update label are restored whether or not the sends succeeded.
    updateIdle = true;
    if (!sent)
        return;
    // For example, a firmware package with only Upgrade Firmware checked gives "Firmware sent
    // successfully". With both boxes checked it gives string 61494, and a project-only package
    // gives 61495.
    const bool firmwareSent = firmware && upgradeFirmware;
    std::string text;
    if (firmwareSent && transferProject)
        text = LoadUpdaterString(61494);
    else if (transferProject)
        text = LoadUpdaterString(61495);
    else
        text = "Firmware sent successfully";
    UpdaterMessage(text, plat::MB_OK | plat::MB_ICONINFORMATION, "Framsey");
}

void CQvupdateDlg::OnExit()
{
    // The serial port is closed before the dialog ends with IDCANCEL.
    m_comm.m_serial.ClosePort();
    EndDialog(plat::IDCANCEL);
}

void CQvupdateDlg::OnAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

// ---------------------------------------------------------------- CAboutDlg

CAboutDlg::CAboutDlg(wxWindow* parent) : IdDialog(parent, 100, "About Framsey")
{
    // Unlike the main dialog, the About box is laid out by a sizer and sized to fit its text and
    // OK button.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Framsey Version 2.0"), 0, wxALL, 16);
    auto* ok = new wxButton(this, plat::IDOK, "OK");
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 16);
    SetSizerAndFit(sizer);
}

}  // namespace framsey
