#pragma once
// "EtherNet/IP Scanner Setup": the remote adapter devices the PLC scans,
// each edited in the device dialog on a working copy that the setup
// command commits on OK.

#include <functional>
#include <string>

#include "networks/EipConfiguration.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvInPlaceEdit.h"

class CTagDialogUtilities;

/// The device list: it edits no cell itself, so a double click goes to the device dialog.
class CEIP_ScannersListCtrl : public plat::ui::CQvListCtrl {
public:
    uint8_t GetCellEditKind(long, int&) override { return kEditNone; }
    bool ValidateCellText(long, int, const std::string&) override { return false; }
};

class CEIP_ScannersDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 889;
    static constexpr int kIdList = 1653, kIdAddDevice = 1004, kIdEditDevice = 1171, kIdDeleteDevices = 1172,
                         kIdHelp = 9;
    static constexpr uint32_t kHelpContext = 18002;
    static constexpr int kMaxDevices = 8;  ///< this PLC included

    CEIP_ScannersDlg(wxWindow* parent, CEIP_Configuration& workingCopy, CTagDialogUtilities& tags);

    bool OnInitDialog() override;
    void OnOK() override;

    void OnAddDevice();
    void OnEditDevice();
    void OnDeleteDevices();
    void UpdateButtons();
    /// The device as the device dialog left it, now in the working copy;
    /// null when that dialog was cancelled. Null edits a new device.
    CEIP_Device* EditDevice(const CEIP_Device* device);
    /// Row -1 or past the end appends a row.
    void SetDeviceRow(long row, CEIP_Device* device);
    /// The working copy's totals with this PLC and the rest of the configuration.
    [[nodiscard]] CEIP_Totals CountTotals() const;

    [[nodiscard]] CEIP_ScannersListCtrl* List() const { return m_pList; }

    CEIP_Configuration& m_copy;
    CEIP_Totals m_rest;  ///< the adapter side's counts, filled by the caller
    CTagDialogUtilities& m_tags;
    bool m_bExplicitDeleted = false;

private:
    [[nodiscard]] CEIP_Device* RowDevice(long row) const;

    CEIP_ScannersListCtrl* m_pList = nullptr;
};

/// How the dialog is run: modally unless a test installs its own runner
/// (returns the previous one); the result is IDOK or IDCANCEL.
using CEipScannersDlgRunner = std::function<int(CEIP_ScannersDlg& dialog)>;
CEipScannersDlgRunner SetEipScannersDlgRunner(CEipScannersDlgRunner runner);

/// "EtherNet/IP Scanner Setup...": the dialog on the request's copy.
bool RunEipScannerSetup(CEipSetupRequest& request);
