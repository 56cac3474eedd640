/*
 * Runs the scanner-setup dialog over a configuration copy that the caller owns, with one list row
 * per scanned device, and each row holds a raw pointer to its device in that copy. Add and Edit
 * give the device dialog a configuration of one device and copy the result back. Delete removes
 * devices unless an explicit instruction uses one of their connections. Button states follow
 * totals that include the caller's counts for the rest of the configuration. OK checks limits and
 * saves project tags, and the caller commits the copy.
 */
#include "networks/ui/EipScannersDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "networks/ui/EipDeviceDlg.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Function-local static, so the runner exists on first use whatever the order of static
// initialisation.
CEipScannersDlgRunner& ScannersRunner()
{
    static CEipScannersDlgRunner runner;
    return runner;
}

int RunDeviceDialog(CEIP_DeviceDlg& dialog)
{
    // The device dialog's runner hook serves its tests from here too.
    CEipDeviceDlgRunner runner = SetEipDeviceDlgRunner({});
    // Setting an empty runner took the installed one out; this puts it straight back, so the hook
    // is left unchanged. An empty runner means a modal run.
    SetEipDeviceDlgRunner(runner);
    return runner ? runner(dialog) : dialog.DoModal();
}

}  // namespace

CEipScannersDlgRunner SetEipScannersDlgRunner(CEipScannersDlgRunner runner)
{
    // The swap stores the new runner and leaves the previous one in the argument, which is then
    // returned.
    std::swap(ScannersRunner(), runner);
    return runner;
}

CEIP_ScannersDlg::CEIP_ScannersDlg(wxWindow* parent, CEIP_Configuration& workingCopy, CTagDialogUtilities& tags)
    : IdDialog(parent, kDialogId, "EtherNet/IP Scanner Setup", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_copy(workingCopy), m_tags(tags)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Adapter Devices to Scan"), 0, wxLEFT | wxTOP, 8);
    m_pList = new CEIP_ScannersListCtrl;
    m_pList->Create(this, kIdList, wxDefaultPosition, wxSize(460, 220), wxLC_REPORT);
    top->Add(m_pList, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdAddDevice, "Add New Device"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdEditDevice, "Edit Selected Device"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdDeleteDevices, "Delete Selected Device(s)"));
    top->Add(buttons, 0, wxLEFT | wxRIGHT, 8);
    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    closing->AddStretchSpacer();
    closing->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 6);
    closing->Add(new wxButton(this, plat::IDCANCEL, "Cancel"), 0, wxRIGHT, 6);
    closing->Add(new wxButton(this, kIdHelp, "Help"));
    top->Add(closing, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddDevice(); }, kIdAddDevice);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditDevice(); }, kIdEditDevice);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteDevices(); }, kIdDeleteDevices);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kHelpContext); }, kIdHelp);
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnEditDevice(); });
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        UpdateButtons();
        event.Skip();
    });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        UpdateButtons();
        event.Skip();
    });
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            OnDeleteDevices();
        else
            event.Skip();
    });
}

// Each device of the copy is appended as a row before the columns are autosized to fit both header
// and content. In read-only mode OK is disabled, so the copy cannot be accepted.
bool CEIP_ScannersDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    m_pList->InitListStyle(false, -1);
    m_pList->InsertColumn(0, "#");
    m_pList->InsertColumn(1, "Device Name");
    m_pList->InsertColumn(2, "IP Address");
    for (const auto& device : m_copy.devices)
        SetDeviceRow(-1, device.get());
    for (int column = 0; column < 3; ++column)
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    UpdateButtons();
    if (EipSetupReadOnly())
        EnableDlgItem(plat::IDOK, false);
    return true;
}

// Out-of-range rows, including the -1 that GetNextSelectedItem gives when nothing is selected,
// return null instead of reading item data.
CEIP_Device* CEIP_ScannersDlg::RowDevice(long row) const
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return nullptr;
    return reinterpret_cast<CEIP_Device*>(m_pList->GetItemData(row));
}

// Rows are numbered from one. A device with an empty name gets one written into the device itself,
// for example "Device 3" on the third row. A tag path whose tag is not found leaves the address
// cell blank.
void CEIP_ScannersDlg::SetDeviceRow(long row, CEIP_Device* device)
{
    if (row < 0 || row >= m_pList->GetItemCount())
        row = m_pList->InsertItem(m_pList->GetItemCount(), wxString());
    m_pList->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(device));
    m_pList->SetItem(row, 0, plat::ui::ToWx(FormatString("%d", static_cast<int>(row + 1))));
    if (device->name.empty())
        device->name = FormatString("Device %d", static_cast<int>(row + 1));
    m_pList->SetItem(row, 1, plat::ui::ToWx(device->name));
    const CEIP_ValueOrTag& path = device->items[CEIP_Device::SLOT_NETWORK_PATH];
    std::string address;
    if (path.kind == CEIP_ValueOrTag::kTag) {
        if (const CTagList* tag = m_tags.GetTagById(path.tagId, true))
            address = FormatString("TAG: %s", tag->m_strName.c_str());
    } else {
        address = FormatString("IP: %s", device->ipAddress.c_str());
    }
    m_pList->SetItem(row, 2, plat::ui::ToWx(address));
}

// The device total is the list plus one for this PLC. With 7 rows it is 8, which equals
// kMaxDevices and so disables Add.
CEIP_Totals CEIP_ScannersDlg::CountTotals() const
{
    CEIP_Totals totals = m_copy.CountTotals();
    totals.devices = static_cast<int32_t>(m_copy.devices.size()) + 1;
    totals.connections += m_rest.connections;
    totals.assemblies += m_rest.assemblies;
    totals.fields += m_rest.fields;
    return totals;
}

void CEIP_ScannersDlg::UpdateButtons()
{
    const bool readOnly = EipSetupReadOnly();
    const CEIP_Totals totals = CountTotals();
    const int selected = m_pList->GetSelectedItemCount();
    // Add stays enabled only while every total is below its limit, so one more device still fits.
    EnableDlgItem(kIdAddDevice, !readOnly && totals.devices < kMaxDevices &&
                                    totals.connections < CEIP_Configuration::kMaxConnections &&
                                    totals.assemblies < CEIP_Configuration::kMaxAssemblies &&
                                    totals.fields < CEIP_Configuration::kMaxFields);
    EnableDlgItem(kIdEditDevice, !readOnly && selected == 1);
    EnableDlgItem(kIdDeleteDevices, !readOnly && selected > 0);
}

// Editing a one-device copy means a cancel leaves the working copy untouched. On OK the old device
// is deleted, and the edited one is copied in at the position DeleteDevice returned, or at -1 for
// a new device.
CEIP_Device* CEIP_ScannersDlg::EditDevice(const CEIP_Device* device)
{
    // The device dialog edits the first device of a configuration of its own.
    CEIP_Configuration single;
    if (device != nullptr)
        single.CopyDevice(m_copy, device, -1);
    else
        single.devices.push_back(std::make_unique<CEIP_Device>(
            CEIP_Device::kScannedSide, static_cast<int>(m_copy.devices.size()) + 1));
    CEIP_DeviceDlg dialog(false, this, single);
    // The device dialog gets this dialog's totals as its rest of the configuration.
    dialog.m_rest = CountTotals();
    dialog.m_pTags = &m_tags;
    if (RunDeviceDialog(dialog) != plat::IDOK)
        return nullptr;
    // Once set, the flag stays set, so an explicit connection deleted in any earlier edit is still
    // reported.
    if (dialog.m_bExplicitDeleted)
        m_bExplicitDeleted = true;
    const int position = device != nullptr ? m_copy.DeleteDevice(device) : -1;
    return m_copy.CopyDevice(single, single.devices.front().get(), position);
}

void CEIP_ScannersDlg::OnAddDevice()
{
    CEIP_Device* device = EditDevice(nullptr);
    if (device == nullptr)
        return;
    SetDeviceRow(-1, device);
    for (int column = 0; column < 3; ++column)
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    // Only the new last row ends up selected and focused, which also makes Edit available for it.
    m_pList->SelectAll(false);
    const long last = m_pList->GetItemCount() - 1;
    m_pList->SetItemSelected(last, true, true);
    m_pList->SetItemState(last, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    UpdateButtons();
}

void CEIP_ScannersDlg::OnEditDevice()
{
    const long row = m_pList->GetNextSelectedItem(-1);
    const CEIP_Device* old = RowDevice(row);
    // A double click reaches this even when the Edit button is disabled, so the read-only check is
    // repeated here.
    if (old == nullptr || EipSetupReadOnly())
        return;
    if (CEIP_Device* device = EditDevice(old)) {
        SetDeviceRow(row, device);
        for (int column = 0; column < 3; ++column)
            m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    }
    UpdateButtons();
}

void CEIP_ScannersDlg::OnDeleteDevices()
{
    if (EipSetupReadOnly() || m_pList->GetSelectedItemCount() == 0)
        return;
    if (theApp().AppMessageBox("Do you want to delete selected Device(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return;
    // Deletion stops at the first device that has an undeletable connection. Devices deleted
    // before it stay deleted.
    for (long row = m_pList->GetNextSelectedItem(-1); row >= 0;) {
        CEIP_Device* device = RowDevice(row);
        bool deletable = true;
        for (const auto& connection : m_copy.ConnectionsOf(device))
            if (!m_copy.IsConnectionDeletable(connection.get())) {
                theApp().AppMessageBox(
                    FormatString("Cannot delete device \"%s\".\nDevice connection \"%s\" is used in explicit instruction.",
                                 device->name.c_str(), m_copy.GetConnectionLabel(device, connection.get()).c_str()),
                    plat::MB_OK | plat::MB_ICONERROR);
                deletable = false;
                break;
            }
        if (!deletable)
            break;
        m_copy.DeleteDevice(device);
        m_pList->DeleteItem(row);
        // The next selected row now stands where this one stood.
        row = m_pList->GetNextSelectedItem(row - 1);
    }
    // Deletions shift the rows that follow, so every number cell is rewritten.
    for (long row = 0; row < m_pList->GetItemCount(); ++row)
        m_pList->SetItem(row, 0, plat::ui::ToWx(FormatString("%d", static_cast<int>(row + 1))));
    UpdateButtons();
}

// When a limit is exceeded, the message is shown and the dialog stays open, and the tags are not
// saved.
void CEIP_ScannersDlg::OnOK()
{
    const CEIP_Totals totals = CountTotals();
    const std::string limit = CEIP_Configuration::CheckLimits(totals.connections, totals.assemblies, totals.fields);
    if (!limit.empty()) {
        theApp().AppMessageBox(limit, plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    m_tags.SaveProjectTags();
    EndDialog(plat::IDOK);
}

bool RunEipScannerSetup(CEipSetupRequest& request)
{
    // The parent is the topmost modal dialog, or else the application's top window when there is
    // one.
    wxWindow* parent = plat::ui::TopModalDialogOr(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    CEIP_ScannersDlg dialog(parent, request.workingCopy, request.tags);
    dialog.m_rest = request.totals;
    const auto& runner = ScannersRunner();
    const int result = runner ? runner(dialog) : dialog.DoModal();
    // The deletion flag is copied whatever the result, so a cancelled run still reports it.
    request.explicitConnectionDeleted = dialog.m_bExplicitDeleted;
    return result == plat::IDOK;
}
