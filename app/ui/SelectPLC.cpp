/*
 * Runs the PLC driver selection dialog and applies its result to the project. The constructor
 * builds two matching port groups, each with a driver combo, a map-file field, a Browse button and
 * a Com Setup button, plus a Second PLC check box, and binds every control to a handler that takes
 * the port number. LoadDrivers fills the dialog's own CPlcDetailsList before the dialog is shown.
 * OnInitDialog then fills the combos from that list, records the starting names and enables only
 * what the drivers and project mode allow. The handlers swap drivers in that private list, and
 * OnOK checks the choice and sets m_bDriversChanged. OnSelectPlc backs up the attribute files,
 * runs the dialog, and on OK swaps the chosen list into the project's list, or restores the files
 * on cancel.
 */
#include "app/ui/SelectPLC.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/project/ProjectLifecycle.h"
#include "app/project/ProjectStrings.h"
#include "app/ui/MainFrame.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Port 1 gives the first combo and any other number gives the second; the dynamic_cast yields null
// when the id is missing or names a control of another type.
wxChoice* DriverCombo(const wxWindow& dialog, int port)
{
    return dynamic_cast<wxChoice*>(
        plat::ui::FindItem(dialog, port == 1 ? CSelectPLC::kIdPlc1Driver : CSelectPLC::kIdPlc2Driver));
}

/// Selects the entry of that name (ignoring case); false when there is none.
bool SelectDriverName(wxChoice& combo, const std::string& name)
{
    // Scans in combo order, so when names repeat (case ignored) the first match is selected; an
    // empty combo returns false and leaves the selection alone.
    for (unsigned i = 0; i < combo.GetCount(); ++i)
        if (app_text::EqualNoCase(plat::ui::FromWx(combo.GetString(i)), name)) {
            combo.SetSelection(static_cast<int>(i));
            return true;
        }
    return false;
}

}  // namespace

// The dialog template depends on whether the loader allows two drivers; the driver list starts
// empty and LoadDrivers fills it before the dialog is shown.
CSelectPLC::CSelectPLC(wxWindow* parent)
    : IdDialog(parent, GetProgramLoader().IsDualDriver() ? kDualTemplateId : kSingleTemplateId, "Select PLC Driver"),
      m_pDrivers(std::make_unique<CPlcDetailsList>())
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Builds one port's group as a three-column grid in two rows: the driver choice with Com
    // Setup, then the map-file text with Browse. The ids passed in are the ones the Enable and
    // Show helpers and the handlers look up later.
    auto addPort = [this, top](const char* caption, int groupId, int typeLabel, int combo, int mapLabel, int mapFile,
                               int browse, int comSetup) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, caption);
        group->GetStaticBox()->SetId(groupId);
        auto* grid = new wxFlexGridSizer(3, 4, 6);
        grid->AddGrowableCol(1);
        grid->Add(new wxStaticText(this, typeLabel, "PLC Type\nand Protocol"));
        grid->Add(new wxChoice(this, combo, wxDefaultPosition, wxSize(280, -1)), 1, wxEXPAND);
        grid->Add(new wxButton(this, comSetup, "View/Edit PLC Com Setup..."));
        grid->Add(new wxStaticText(this, mapLabel, "Think-N-Do\n Map File"));
        grid->Add(new wxTextCtrl(this, mapFile, wxEmptyString), 1, wxEXPAND);
        grid->Add(new wxButton(this, browse, "Browse"));
        group->Add(grid, 1, wxEXPAND | wxALL, 4);
        top->Add(group, 0, wxEXPAND | wxALL, 6);
    };
    top->Add(new wxStaticText(this, kIdPlc1Label, "Select PLC name to change :"), 0, wxALL, 6);
    addPort("First PLC", kIdPlc1Group, kIdPlc1TypeLabel, kIdPlc1Driver, kIdPlc1MapLabel, kIdPlc1MapFile,
            kIdPlc1Browse, kIdPlc1ComSetup);
    top->Add(new wxCheckBox(this, kIdSecondPlc, "Second PLC"), 0, wxLEFT | wxRIGHT, 6);
    // The second group's static box gets no fixed id, so unlike the first one it cannot be looked
    // up by id.
    addPort("Second PLC", wxID_ANY, kIdPlc2TypeLabel, kIdPlc2Driver, kIdPlc2MapLabel, kIdPlc2MapFile,
            kIdPlc2Browse, kIdPlc2ComSetup);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    // Each handler is bound with its port captured, so one method serves both groups; all controls
    // exist by now because the sizer code above created them.
    for (int port : {1, 2}) {
        DriverCombo(*this, port)->Bind(wxEVT_CHOICE, [this, port](wxCommandEvent&) { OnDriverChanged(port); });
        FindWindow(port == 1 ? kIdPlc1Browse : kIdPlc2Browse)
            ->Bind(wxEVT_BUTTON, [this, port](wxCommandEvent&) { OnBrowse(port); });
        FindWindow(port == 1 ? kIdPlc1ComSetup : kIdPlc2ComSetup)
            ->Bind(wxEVT_BUTTON, [this, port](wxCommandEvent&) { OnComSetup(port); });
    }
    FindWindow(kIdSecondPlc)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSecondPlcClicked(); });
}

CSelectPLC::~CSelectPLC() = default;

bool CSelectPLC::LoadDrivers(const std::string& plc1Name, const std::string& plc2Name)
{
    // port runs 1 then 2 alongside the names, and an empty name skips loading but still advances
    // the port, so a lone plc2Name still lands on port 2.
    int port = 1;
    for (const std::string& name : {plc1Name, plc2Name}) {
        if (!name.empty()) {
            std::unique_ptr<CPlcDriverLibrary> module;
            CPlcDetailsRecord details;
            // A failed load returns at once, and drivers already added for earlier ports stay in
            // the list.
            if (!m_pDrivers->LoadDriverByName(name, module, details))
                return false;
            m_pDrivers->AddDriver(std::make_unique<CPlcDetails>(port, details, std::move(module)));
        }
        ++port;
    }
    return true;
}

bool CSelectPLC::IsSelectionChanged() const
{
    // Compares the list's current drivers with the names recorded in OnInitDialog;
    // OnSecondPlcClicked empties m_strPlc2NameAtStart when it loads a new second driver.
    return m_pDrivers->IsDriverSelectionChanged(m_strPlc1NameAtStart, m_strPlc2NameAtStart);
}

std::unique_ptr<CPlcDetailsList> CSelectPLC::TakeDrivers()
{
    // Hands the list over and leaves a fresh empty one behind, so later calls on m_pDrivers still
    // find an object.
    auto drivers = std::move(m_pDrivers);
    m_pDrivers = std::make_unique<CPlcDetailsList>();
    return drivers;
}

bool CSelectPLC::FillDriverCombo(int port)
{
    wxChoice* combo = DriverCombo(*this, port);
    std::vector<std::string> names;
    // The combo is cleared only after the names are gathered, so a failed fill keeps the old
    // entries.
    if (combo == nullptr || !CTagDialogUtilities::FillPlcDriverCombo(names, port, CSupportedDriverList{}))
        return false;
    combo->Clear();
    for (const std::string& name : names)
        combo->Append(plat::ui::ToWx(name));
    return true;
}

void CSelectPLC::EnablePlc2Group(bool enable, bool reset)
{
    // Only the driver controls of group 2 are switched here; its map-file controls belong to
    // EnablePlc2MapFile.
    for (int id : {kIdPlc2ComSetup, kIdPlc2TypeLabel, kIdPlc2Driver})
        EnableDlgItem(id, enable);
    // Resetting while disabling also empties the combo and unchecks Second PLC, so the next check
    // goes through the full reload in OnSecondPlcClicked.
    if (!enable && reset) {
        if (wxChoice* combo = DriverCombo(*this, 2))
            combo->Clear();
        CheckDlgButton(kIdSecondPlc, 0);
    }
}

void CSelectPLC::EnablePlc2MapFile(bool enable, bool reset)
{
    for (int id : {kIdPlc2MapLabel, kIdPlc2Browse, kIdPlc2MapFile})
        EnableDlgItem(id, enable);
    if (!enable && reset)
        SetDlgItemText(kIdPlc2MapFile, "");
}

// Only Browse is switched, because the map-file text box stays disabled and is filled by OnBrowse;
// disabling also empties its text.
void CSelectPLC::EnablePlc1MapFile(bool enable)
{
    EnableDlgItem(kIdPlc1Browse, enable);
    if (!enable)
        SetDlgItemText(kIdPlc1MapFile, "");
}

bool CSelectPLC::OnInitDialog()
{
    IdDialog::OnInitDialog();
    FillDriverCombo(1);
    // These start names are what IsSelectionChanged compares against when OK is pressed.
    m_strPlc1Name = m_strPlc1NameAtStart = m_pDrivers->GetPlcName(1);
    // When the project's driver is not in the combo, the message is shown and initialization stops
    // here, so the later enabling steps do not run.
    if (!SelectDriverName(*DriverCombo(*this, 1), m_strPlc1Name)) {
        theApp().AppMessageBoxById(IDS_PROJECT_DRIVER_NOT_FOUND, plat::MB_ICONINFORMATION);
        return true;
    }
    if (!m_pDrivers->IsMfgCode22(1))
        EnablePlc1MapFile(false);
    // With fewer than two drivers the second group is disabled and reset, which also unchecks
    // Second PLC.
    if (m_pDrivers->GetCount() < 2) {
        m_bTwoPlcsAtStart = false;
        EnablePlc2Group(false, true);
        EnablePlc2MapFile(false, true);
    } else {
        m_bTwoPlcsAtStart = true;
        FillDriverCombo(2);
        m_strPlc2Name = m_strPlc2NameAtStart = m_pDrivers->GetPlcName(2);
        if (!SelectDriverName(*DriverCombo(*this, 2), m_strPlc2Name)) {
            theApp().AppMessageBoxById(IDS_PROJECT_DRIVER_NOT_FOUND, plat::MB_ICONINFORMATION);
            return true;
        }
        CheckDlgButton(kIdSecondPlc, 1);
        if (!m_pDrivers->IsMfgCode22(2))
            EnablePlc2MapFile(false, true);
        // The map-file text is only filled by Browse, so it stays disabled even when Browse is
        // enabled.
        EnableDlgItem(kIdPlc2MapFile, false);
    }
    // In online edit mode the driver combos and both Browse buttons are locked, while Com Setup
    // stays usable.
    if (theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT)
        for (int id : {kIdPlc1Driver, kIdPlc2Driver, kIdPlc2Browse, kIdPlc1Browse})
            EnableDlgItem(id, false);
    EnableDlgItem(kIdPlc1MapFile, false);
    // With only the default driver, the port 1 choice is frozen and its map-file row is hidden.
    if (GetProgramLoader().IsOnlyDefaultDriver()) {
        EnableDlgItem(kIdPlc1Driver, false);
        for (int id : {kIdPlc1MapLabel, kIdPlc1Browse, kIdPlc1MapFile})
            ShowDlgItem(id, false);
    }
    return true;
}

void CSelectPLC::OnDriverChanged(int port)
{
    // current is a reference to the member for that port, so the assignment near the end updates
    // it.
    std::string& current = port == 1 ? m_strPlc1Name : m_strPlc2Name;
    const std::string chosen = GetDlgItemText(port == 1 ? kIdPlc1Driver : kIdPlc2Driver);
    // Picking the name already in use (case ignored) does nothing, so the driver is not reloaded.
    if (app_text::EqualNoCase(chosen, current))
        return;
    std::unique_ptr<CPlcDriverLibrary> module;
    CPlcDetailsRecord details;
    // If loading fails, the old driver stays in the list and current is not updated, so picking
    // the name again retries the load.
    if (!m_pDrivers->LoadDriverByName(chosen, module, details))
        return;
    // Removing before adding keeps at most one driver per port in the list.
    m_pDrivers->RemoveDriver(port);
    m_pDrivers->AddDriver(std::make_unique<CPlcDetails>(port, details, std::move(module)));
    if (port == 1)
        EnablePlc1MapFile(m_pDrivers->IsMfgCode22(1));
    else
        EnablePlc2MapFile(m_pDrivers->IsMfgCode22(2), true);
    current = chosen;
    m_pDrivers->CheckAttributeFile(g_strProjectPath, port);
}

void CSelectPLC::OnSecondPlcClicked()
{
    // Unchecking disables without reset, so the loaded second driver and the combo entries stay;
    // OnOK decides whether to drop the driver.
    if (IsDlgButtonChecked(kIdSecondPlc) == 0) {
        EnablePlc2Group(false, false);
        EnablePlc2MapFile(false, false);
        return;
    }
    wxChoice* combo = DriverCombo(*this, 2);
    // A combo that already has a selection means the second driver was set up earlier, so
    // re-enabling is enough.
    if (combo != nullptr && combo->GetCount() > 0 && combo->GetSelection() >= 0) {
        EnablePlc2Group(true, false);
        EnablePlc2MapFile(true, false);
        return;
    }
    if (!FillDriverCombo(2)) {
        EnablePlc2Group(false, false);
        return;
    }
    std::unique_ptr<CPlcDriverLibrary> module;
    CPlcDetailsRecord details;
    // Tries a fixed driver code first; if that fails, the first combo entry is selected and loaded
    // by name instead, and if both fail nothing changes.
    if (!m_pDrivers->LoadDriverByCode(3, 1, module, details)) {
        if (combo->GetCount() == 0)
            return;
        combo->SetSelection(0);
        if (!m_pDrivers->LoadDriverByName(plat::ui::FromWx(combo->GetString(0)), module, details))
            return;
    }
    m_pDrivers->RemoveDriver(2);
    m_pDrivers->AddDriver(std::make_unique<CPlcDetails>(2, details, std::move(module)));
    // If the loaded driver's name cannot be selected in the combo, the group is disabled and
    // reset.
    if (!SelectDriverName(*combo, m_pDrivers->GetPlcName(2))) {
        EnablePlc2Group(false, true);
        return;
    }
    EnablePlc2Group(true, false);
    m_strPlc2Name = m_pDrivers->GetPlcName(2);
    // An empty start name is what IsSelectionChanged compares the new second driver against.
    m_strPlc2NameAtStart.clear();
    const bool mapFile = m_pDrivers->IsMfgCode22(2);
    EnablePlc2MapFile(mapFile, true);
}

void CSelectPLC::OnBrowse(int port)
{
    // An empty path, such as from a cancelled browse, leaves both the member and the text box
    // unchanged.
    const std::string path = BrowseOldMapFile();
    if (path.empty())
        return;
    (port == 1 ? m_strPlc1MapFile : m_strPlc2MapFile) = path;
    SetDlgItemText(port == 1 ? kIdPlc1MapFile : kIdPlc2MapFile, path);
}

void CSelectPLC::OnComSetup(int port)
{
    // The attribute file is chosen per port in the project folder and passed to whichever set-up
    // window the driver type calls for.
    const std::string attributes =
        GetProjectFileName(g_strProjectPath, port == 1 ? PFK_DRIVER_ATTRIBUTES : PFK_DRIVER2_ATTRIBUTES);
    const CPlcDetails* driver = m_pDrivers->GetDriver(port);
    // A port with no loaded driver, such as an unused second PLC, opens no set-up window.
    if (driver == nullptr)
        return;
    if (driver->IsMfgCode21Model1())
        CTagDialogUtilities::LaunchEthernetObjectByDetails(g_nPanelType, driver->Details(), attributes);
    else
        m_pDrivers->LaunchDriverObject(attributes, port);
}

void CSelectPLC::OnOK()
{
    // twoLoaded guards the port 2 query, so only a loaded second driver is checked against the
    // panel type.
    const bool twoLoaded = m_pDrivers->GetCount() == 2;
    if (!GetPanel().IsEmbeddedPlcPanelType(g_nPanelType) &&
        (m_pDrivers->IsMfg20Model5Or6(1) || (twoLoaded && m_pDrivers->IsMfg20Model5Or6(2)))) {
        theApp().AppMessageBox("Embedded PLC can not be selected with non-embedded panel type.", plat::MB_ICONSTOP);
        return;
    }
    // Only a second PLC that existed at start asks for confirmation, and answering No leaves the
    // dialog open.
    const bool secondDropped = m_bTwoPlcsAtStart && IsDlgButtonChecked(kIdSecondPlc) == 0;
    if (secondDropped) {
        if (theApp().AppMessageBoxById(IDS_DESELECT_SECOND_PLC, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
            return;
        m_pDrivers->RemoveDriver(2);
    }
    // changed is computed after the removal, so a dropped second driver takes part in the
    // comparison.
    const bool changed = IsSelectionChanged();
    // Each change is judged with the new driver against the project's current one.
    if (changed && HasPlcDetailsList() &&
        !GetPlcDetailsList().ConfirmDriverChanges(m_strPlc1Name, m_pDrivers->GetCount() == 2 ? m_strPlc2Name
                                                                                             : std::string()))
        return;
    // Either a changed selection or a confirmed removal marks the drivers as changed for
    // OnSelectPlc.
    m_bDriversChanged = changed || secondDropped;
    EndDialog(plat::IDOK);
}

// Reads the previous names before the dialog runs so that tag addresses can be converted from them
// afterwards; the attribute files prepared here are either restored on cancel or have their copies
// discarded after OK.
void OnSelectPlc()
{
    CPlcDetailsList& drivers = GetPlcDetailsList();
    const std::string previous1 = drivers.GetPlcName(1);
    const std::string previous2 = drivers.GetCount() > 1 ? drivers.GetPlcName(2) : std::string();
    drivers.PrepareAttributeFiles(g_strProjectPath);
    CSelectPLC dialog(GetMainFrame());
    dialog.LoadDrivers(previous1, previous2);
    if (dialog.DoModal() != plat::IDOK) {
        drivers.RestoreAttributeFiles(g_strProjectPath);
        return;
    }
    std::unique_ptr<CPlcDetailsList> chosen = dialog.TakeDrivers();
    // The dialog's list comes in through the swap, and chosen is destroyed when this function
    // ends.
    drivers.SwapDrivers(*chosen);
    drivers.InitializeGlobalAttributeValues(g_strProjectPath);
    if (dialog.m_bDriversChanged) {
        // Tag addresses are converted from the previous names, and the project marked modified,
        // only when OnOK reported a change.
        CTagDialogUtilities::ConvertTagAddresses(g_strProjectPath, previous1, previous2);
        SetProjectModified();
    }
    drivers.DiscardAttributeCopies(g_strProjectPath);
}
