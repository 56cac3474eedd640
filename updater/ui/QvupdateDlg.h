#pragma once
// The updater's main dialog: what the package will do, the OEM's information,
// the connection choice and its test, and the Update button that runs the
// device check and the transfers (Update doubles as the abort while they run).

#include <functional>
#include <string>

#include "platform/ui/IdDialog.h"
#include "updater/QvupdateCore.h"

class wxGauge;

namespace framsey {

/// Ends the program at once with the exit code (the package failed a start
/// check, or Update was pressed during a transfer). Tests replace it.
void EndProgram(int exitCode);
void SetProgramEndHandler(std::function<void(int)> handler);

inline constexpr const char* kFramseyVersion = "2.0.1";

class CQvupdateDlg : public plat::ui::IdDialog, public CQvupdateCore {
public:
    static constexpr int kTemplateId = 102;
    // Control ids of the dialog's layout.
    enum : int {
        kIdIntro = 1000,
        kIdCompanyLabel = 1002,
        kIdModelLabel = 1003,
        kIdMessage = 1006,
        kIdCaution = 1007,
        kIdCautionLabel = 1008,
        kIdEmailLabel = 1011,
        kIdSupportLabel = 1012,
        kIdUpdateGroup = 1014,
        kIdPortGroup = 1015,
        kIdProjectLine = 1016,
        kIdFirmwareLine = 1017,
        kIdChoosePort = 1018,
        kIdIpLabel = 1019,
        kIdPortList = 1020,
        kIdIpAddress = 1021,
        kIdPortLabel = 1022,
        kIdPortNumber = 1023,
        kIdTestConnection = 1025,
        kIdConnectionStatus = 1026,
        kIdUpdateStatusLine = 1027,
        kIdWarning = 1028,
        kIdContact = 1029,
        kIdProgress = 1030,
        kIdUpdate = 1031,
        kIdExit = 1032,
        kIdOemGroup = 1037,
        kIdWebsiteLabel = 1038,
        kIdCompany = 1039,
        kIdModel = 1040,
        kIdWebsite = 1041,
        kIdSupport = 1042,
        kIdEmail = 1043,
        kIdSelectPanel = 1044,
        kIdTransferProject = 1045,
        kIdUpgradeFirmware = 1046,
    };
    /// Item data of the Ethernet items of the port list.
    static constexpr int kItemNubrix = 100;
    static constexpr int kItemEthernet = 101;
    static constexpr int kItemLocalhost = 102;

    CQvupdateDlg(wxWindow* parent, const std::string& packagePath);
    ~CQvupdateDlg() override;

    bool OnInitDialog() override;
    void LayoutDialog();
    void OnPortSelChange();
    void ShowEthernetControls(bool show);
    bool ApplyEthernetSettings();
    void OnTestConnection();
    void OnSelectPanel();
    void OnUpdate();
    void RunUpdate();
    void OnExit();
    void OnAbout();

    /// 0 COM port, 1 Nubrix, 2 Ethernet.
    [[nodiscard]] int PortKind() const { return m_portKind; }
    [[nodiscard]] bool UpdateIdle() const { return updateIdle; }
    /// Item data of the port list's entries, in order.
    [[nodiscard]] const std::vector<int>& PortItemData() const { return m_portItemData; }
    /// The configuration file of the Nubrix link ("Temp.cfg" in the current folder).
    std::string m_configFilePath = "Temp.cfg";

    bool updateIdle = true;

protected:
    void SetStatusLine(int id, const std::string& text) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPos(int position) override;

private:
    void BuildControls();
    wxGauge* Progress() const;

    int m_portKind = 0;
    std::vector<int> m_portItemData;
};

/// Dialog 100.
class CAboutDlg : public plat::ui::IdDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};

}  // namespace framsey
