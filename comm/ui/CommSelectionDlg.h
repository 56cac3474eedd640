#pragma once
// The panel in which the user picks the connection (it sits inside the
// Write Program dialog and the COM configuration dialog), the Ethernet
// address dialog and the COM configuration dialog itself. Every click
// changes the program-wide communication values at once.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "platform/ui/IdDialog.h"

class wxButton;
class wxChoice;

class CCommSelectionDlg : public plat::ui::IdControls<wxPanel> {
public:
    static constexpr int kTemplateId = 601;
    static constexpr int kIdSerial = 2133;
    static constexpr int kIdEthernet = 2134;
    static constexpr int kIdModem = 2135;
    static constexpr int kIdNubrix = 2136;
    static constexpr int kIdWifi = 4116;
    static constexpr int kIdSimulator = 4117;
    static constexpr int kIdSettings = 1759;
    static constexpr int kIdPortCombo = 1509;
    static constexpr int kPortWatchPeriodMs = 2000;

    /// Creates the child panel on the host (host mode 2) and initialises it.
    CCommSelectionDlg(wxWindow* host, int32_t hostMode = 2);
    ~CCommSelectionDlg() override;

    /// Fills the port combo and checks the stored kind.
    void OnInitDialog();
    /// Clicks on a kind: checks it and applies it.
    void SelectKind(int buttonId);
    /// Stores the kind of the checked button and shows its settings.
    void ApplyKind();
    void OnSettings();
    void FillPortCombo();
    /// The firmware dialogs take no modem, simulator or Nubrix.
    void DisableKindsForFirmware();
    [[nodiscard]] bool IsConnectedToAccessPoint() const { return m_bConnectedToAccessPoint; }

private:
    void OnPortChosen();
    void OnWatchPorts();

    bool m_bConnectedToAccessPoint = false;
    /// Serial ports come and go (USB adapters): the list is looked at again now and then.
    wxTimer m_portWatch;
    int32_t m_nHostMode = 2;
    wxButton* m_pSettings = nullptr;
    wxChoice* m_pPorts = nullptr;
};

/// The panel inside a frame window of the given id on the host (the host's sizer places the frame).
CCommSelectionDlg* CreateCommSelectionInFrame(wxWindow& host, int frameId);

/// The current panel while one exists, for the device-change handling.
[[nodiscard]] CCommSelectionDlg* CurrentCommSelectionPanel();

/// "Specify IP/Port".
class CIPPortDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 691;
    static constexpr int kIdAddress = 2230;
    static constexpr int kIdPort = 1000;

    explicit CIPPortDlg(wxWindow* parent);
    bool OnInitDialog() override;
    void OnOK() override;
};

/// "Select PC to PLC COM Configuration": the panel, and OK only when the
/// chosen connection opens; Cancel puts the old choice back.
class CSelectEthCom : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 420;
    static constexpr int kIdDescription = 1312;
    static constexpr int kIdFrame = 4063;

    CSelectEthCom(wxWindow* parent, std::string description = {}, std::string caption = {});
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    [[nodiscard]] CCommSelectionDlg* Panel() const { return m_pPanel; }

private:
    std::string m_strDescription;
    std::string m_strCaption;
    int32_t m_nOldComMode = 0;
    std::string m_strOldPort;
    CCommSelectionDlg* m_pPanel = nullptr;
};

/// "Domain Name Lookup": a host name resolved into its addresses, one chosen.
class CDomainNameLookupDlg : public plat::ui::IdDialog {
public:
    static constexpr int kTemplateId = 1204;
    static constexpr int kIdDomain = 2402;
    static constexpr int kIdList = 2403;
    static constexpr int kIdUseSelected = 2404;
    static constexpr int kIdLookup = 2405;

    explicit CDomainNameLookupDlg(wxWindow* parent);
    bool OnInitDialog() override;
    void OnLookup();
    void OnUseSelected();

    /// The chosen address after IDOK.
    std::string m_strAddress;
};
