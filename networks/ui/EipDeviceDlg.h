#pragma once
// The EtherNet/IP device dialog: the PLC as an adapter ("EtherNet/IP  -
// Kestrin as Adapter") or one remote adapter that the PLC scans. It edits the
// first device of an edit copy that its caller commits on OK; a tab control
// holds the summary, the remote device's advanced details and one tab per
// connection.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <wx/textctrl.h>

#include "networks/EipConfiguration.h"
#include "networks/ui/EipTabCtrl.h"
#include "platform/ui/IdDialog.h"
#include "tags/ui/TagControls.h"

class CEIP_ConnectionDlg;
class CEIP_DeviceDlg;

/// Four address fields in one edit, as "%d.%d.%d.%d".
class CEipIpAddressCtrl : public wxTextCtrl {
public:
    CEipIpAddressCtrl(wxWindow* parent, int id);
    /// False when the text is no dotted address of four fields 0 to 255;
    /// empty fields count as 0.
    bool GetAddress(std::array<uint8_t, 4>& address) const;
    void SetAddressText(const std::string& text);
};

/// The device's summary tab; the summaries register the real one.
class CEIP_SummaryTab : public CEIP_TabDlgCommon {
public:
    using CEIP_TabDlgCommon::CEIP_TabDlgCommon;
    virtual void RefreshSummary() = 0;
};

class CEIP_DeviceDlg : public plat::ui::IdDialog {
public:
    static constexpr int kRemoteDialogId = 888, kAdapterDialogId = 889;
    static constexpr int kIdName = 1000, kIdFixed = 1012, kIdTagBased = 1013, kIdIpAddress = 4130,
                         kIdNetworkPathTag = 1029, kIdSwapWords = 1161, kIdSwapBytes = 1162, kIdPort = 1001,
                         kIdTimeout = 1002, kIdAddConnection = 1004, kIdSecondButton = 1171, kIdTabFrame = 1312,
                         kIdTimeoutUnit = 1555, kIdIpGroup = 1556, kIdHelp = 9,
                         kIdTimeoutLabel = 1557;
    static constexpr uint32_t kAdapterHelp = 18001, kRemoteHelp = 18002, kExplicitHelp = 18003;
    static constexpr int kMaxAdapterConnections = 4;

    CEIP_DeviceDlg(bool adapterVariant, wxWindow* parent, CEIP_Configuration& editCopy);

    bool OnInitDialog() override;
    void OnOK() override;

    void UpdateAddButton();
    void AddConnection(bool isExplicit);
    void AddConnectionTab(CEIP_Connection* connection, bool isNew);
    void RenumberAdapterAssemblies();
    /// WM_EIP_DELETE_TAB: stage 0 asks, stage 1 deletes the connection's data.
    long OnDeleteTab(int index, int stage);
    void OnConnectedDeviceDetails();
    void OnHelp();
    /// The summaries' assembly requests, for the connection given.
    long OnForwardAssembly(const CEIP_Connection* connection, CEIP_Assembly& record, int message);
    /// Tag combos stop checking their text on focus loss (the Cancel press).
    void DisableTagNotifications();
    void RefreshSummary();

    [[nodiscard]] CEIP_MFCTabCtrl* Tabs() const { return m_pTabs; }
    [[nodiscard]] CEIP_ConnectionDlg* ConnectionTab(int index) const;
    [[nodiscard]] int FirstConnectionTab() const { return m_bAdapter ? 1 : 2; }
    [[nodiscard]] CEIP_List<CEIP_Connection>& Connections() { return m_copy.ConnectionsOf(m_pDevice); }

    CEIP_Configuration& m_copy;
    CEIP_Totals m_rest;  ///< the whole configuration's, until initialisation takes the device's away
    CTagDialogUtilities* m_pTags = nullptr;
    bool m_bExplicitDeleted = false;
    CEIP_Device* m_pDevice = nullptr;
    bool m_bAdapter;
    CTagControl m_tagControl;

private:
    void OnMessage(CEipMessageEvent& event);
    void BuildControls();
    [[nodiscard]] int32_t EditNumber(int id) const;

    CEIP_MFCTabCtrl* m_pTabs = nullptr;
    CEIP_SummaryTab* m_pSummary = nullptr;
    int m_nDeletePosition = -1;
};

/// True while the project is edited online: the dialogs are read-only.
[[nodiscard]] bool EipSetupReadOnly();

/// How the dialog is run: modally unless a test installs its own runner
/// (returns the previous one); the result is IDOK or IDCANCEL.
using CEipDeviceDlgRunner = std::function<int(CEIP_DeviceDlg& dialog)>;
CEipDeviceDlgRunner SetEipDeviceDlgRunner(CEipDeviceDlgRunner runner);

/// "EtherNet/IP Adapter Setup...": the adapter variant on the request's copy.
bool RunEipAdapterSetup(CEipSetupRequest& request);
