#pragma once
// The device network sheet: in its device network mode the fieldbus slave
// settings (network type page) and their memory map; in its Ethernet mode
// the PLC's own Ethernet port and its NTP time server, sent to the PLC at
// once from either page. The sheet edits its own copy of one record of the
// system attributes; the caller takes the copy back after OK.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "plcconfig/DeviceNetwork.h"
#include "platform/ui/IdSheet.h"

class CLadSystemAttr;
class CLadNetworkMemoryMapPage;
class CLadDeviceNetworkSheet;

/// True while the editor is online with the PLC: the pages only show their values.
[[nodiscard]] bool DeviceNetworkPagesReadOnly();

/// The page "Network Type" (dialog 750).
class CLadDeviceNetworkTypePage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 750;
    static constexpr int kIdType = 2553, kIdBaudRate = 2556, kIdNodeAddress = 12006, kIdDataTimeout = 12000,
                         kIdPollTime = 12001, kIdInputWords = 12007, kIdOutputWords = 12008;
    /// The range texts of the node address, the input and the output words.
    static constexpr int kIdNodeRange = 3780, kIdInputRange = 3781, kIdOutputRange = 3782;
    static constexpr int kIdGroup = 3790, kIdNodeLabel = 3791, kIdInputLabel = 3792, kIdOutputLabel = 3793,
                         kIdBaudLabel = 3794;

    CLadDeviceNetworkTypePage(wxWindow* book, CLadDeviceNetwork& network);

    bool OnInitDialog() override;
    /// The word counts are checked and taken into the record (asking when
    /// they cut map entries); false keeps the page.
    bool OnKillActive() override;
    bool OnApply() override;

    /// The type combo changed: asks before one network replaces another.
    void OnTypeChanged();

private:
    /// The record's type of a combo index and back.
    static int32_t TypeOfIndex(int index);
    static int IndexOfType(int32_t type);
    /// Labels, range texts and which fieldbus controls are shown, by type.
    void ShowForType(int32_t type);
    /// Checks the word counts as typed and takes them; false (with its
    /// message or question) keeps the page open.
    bool TakeWordCounts();
    void Refuse(const std::string& text, int focusId);

    CLadDeviceNetwork& m_network;
    int32_t m_nShownType = DEVICE_NETWORK_NONE;
    bool m_bReadOnly = false;
};

/// The page "PLC Ethernet Setup " (dialog 785).
class CLadEthernetSetupPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 785;
    static constexpr int kIdConfigure = 3778, kIdSend = 3779, kIdInformation = 3783;
    static constexpr int kIdIpAddress = 2573, kIdSubnetMask = 2574, kIdGateway = 2575, kIdDns1 = 4130, kIdDns2 = 4131;
    static constexpr int kIdDataTimeout = 12000, kIdPollTime = 12001;

    CLadEthernetSetupPage(wxWindow* book, CLadDeviceNetworkSheet& sheet);

    bool OnInitDialog() override;
    bool OnApply() override;
    /// The five addresses into the sheet's record.
    void StoreAddresses();
    void OnConfigureClicked();
    void OnSend();

private:
    void UpdateEnabling();

    CLadDeviceNetworkSheet& m_sheet;
    bool m_bReadOnly = false;
};

/// The page "NTP Setup" (dialog 1216).
class CLadEthNTPSetupPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 1216;
    static constexpr int kIdServer = 4130, kIdTimeZone = 1000, kIdPollTime = 1002, kIdSend = 3779;
    static constexpr int32_t kMaxTimeZoneMinutes = 1620, kMaxPollMinutes = 65535;

    CLadEthNTPSetupPage(wxWindow* book, CLadDeviceNetworkSheet& sheet);

    bool OnInitDialog() override;
    /// Stores the server, the time zone and the poll time; a value out of
    /// range refuses with its message (what was stored before stays).
    bool OnApply() override;
    void OnSend();

private:
    CLadDeviceNetworkSheet& m_sheet;
};

/// Modes of the sheet.
enum LAD_DEVICE_NETWORK_SHEET_MODE : int {
    LAD_DEVICE_NETWORK_MODE_NETWORK = 0,
    LAD_DEVICE_NETWORK_MODE_ETHERNET = 1,
};

class CLadDeviceNetworkSheet : public plat::ui::IdSheet {
public:
    static constexpr uint32_t kEthernetHelp = 16209, kNetworkHelp = 16210;

    /// Adds the pages of the mode over a copy of the record.
    CLadDeviceNetworkSheet(int mode, const std::string& caption, wxWindow* parent, const CLadDeviceNetwork& network);

    void OnHelp() override;
    /// "Set PLC Ethernet parameters": the Ethernet page's addresses are
    /// stored and the Ethernet attribute record written to the PLC.
    /// False when it was refused or failed (each with its message).
    bool SendEthernetAttributes();

    [[nodiscard]] CLadDeviceNetwork& Network() { return m_network; }
    [[nodiscard]] int Mode() const { return m_nMode; }
    [[nodiscard]] CLadDeviceNetworkTypePage* TypePage() const { return m_pTypePage; }
    [[nodiscard]] CLadNetworkMemoryMapPage* MemoryMapPage() const { return m_pMemoryMapPage; }
    [[nodiscard]] CLadEthernetSetupPage* EthernetPage() const { return m_pEthernetPage; }
    [[nodiscard]] CLadEthNTPSetupPage* NtpPage() const { return m_pNtpPage; }

private:
    CLadDeviceNetwork m_network;
    int m_nMode;
    CLadDeviceNetworkTypePage* m_pTypePage = nullptr;
    CLadNetworkMemoryMapPage* m_pMemoryMapPage = nullptr;
    CLadEthernetSetupPage* m_pEthernetPage = nullptr;
    CLadEthNTPSetupPage* m_pNtpPage = nullptr;
};

/// How the Ethernet record reaches the PLC (command 42, device type 1): a
/// CCommInterface unless a test installs its own (returns the previous one).
using CEthernetAttributeSender = std::function<bool(std::span<const uint8_t> record)>;
CEthernetAttributeSender SetEthernetAttributeSender(CEthernetAttributeSender sender);

/// How the sheet is run: modally unless a test installs its own runner
/// (returns the previous one). True for OK.
using CDeviceNetworkSheetRunner = std::function<bool(CLadDeviceNetworkSheet& sheet)>;
CDeviceNetworkSheetRunner SetDeviceNetworkSheetRunner(CDeviceNetworkSheetRunner runner);

/// "Device Network..." (mode 0, the fieldbus record, titled "Network Type")
/// and "PLC Ethernet Setup.." (mode 1, the Ethernet record, titled "PLC
/// Ethernet Setup"); while the project is edited online the sheet says it
/// only shows. OK takes the sheet's copy into the attributes: true when it
/// changed the record (the caller marks them modified).
bool EditDeviceNetworkSheet(wxWindow* parent, CLadSystemAttr& attributes, int mode);
