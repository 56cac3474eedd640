#pragma once
// The settings of a project that describe the PLC rather than its program:
// ladder colours and options, the IO modules and base size, PID loops, device
// networks, passwords, the registers cleared at power-up and the Modbus
// mapping options. Stored as the project's ".lsa" file:
//
// Section 1 (lengths low byte first):
//   0 L1 (2) | 2 format version 7 | 3 22 colour palette indices | 25 TagNameAsAddress
//   26 N | 27 N enciphered protection password bytes | [model code, for non-normal models]
//   L1−2: 0, 0
// Section 2 (module addresses and ranges high byte first):
//   0 L2 (2) | 2 IO section format 7 | 3 base size index | 4 M | M 11-byte module records
//   P | P PID loop records | 2, 2, 3, 0 | access required | 16 access password bytes
//   1, 0, 1, 0, 0, 0, 0, 0, 0 | C | C 5-byte ranges | 12 zeros | Modbus coils | Modbus registers
// Section 3 (after section 2, length low byte first): the high-speed counter settings:
//   0 L3 (2) | 2 format 1 | count | type 1 | type 2 | start (4) | enables (4) | 8 maps (4 each);
//   32-bit values low byte first.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plcconfig/DeviceNetwork.h"
#include "plcconfig/LadPID.h"
#include "plcconfig/RemoteIOModule.h"

/// Indices of the application colours.
enum LAD_COLOR_INDEX : int {
    TagNameForeColor, TagNameBackColor, TagAddressForeColor, TagAddressBackColor, ValueForeColor, ValueBackColor,
    ForceOnBackColor, ForceOnForeColor, ForceOffBackColor, ForceOffForeColor, DiscOnBackColor, DiscOnForeColor,
    DiscOffBackColor, DiscOffForeColor, DataBoxOutlineColor, DataBoxTextForeColor, DataBoxTextBackColor, RungColor,
    RungGridColor, RungBoundaryColor, HVLineColor, DisLineColor,
    kLadApplicationColorCount
};
inline constexpr int kLadPanelColorCount = 19;

/// The high-speed counter settings.
struct CLadHighSpeedCounterSettings {
    uint8_t count = 0;         ///< 0-2
    uint8_t counter1Type = 0;  ///< 0 counter, 1 quadrature
    uint8_t counter2Type = 0;
    int32_t setpointStart = 801;
    uint32_t outputEnables = 0;
    std::array<uint32_t, 8> outputMaps{};
    bool operator==(const CLadHighSpeedCounterSettings&) const = default;
};

/// One register range cleared at power-up; registers are 1-based.
struct CLadClearRange {
    uint8_t memoryType = 0;
    uint16_t firstRegister = 1;
    uint16_t lastRegister = 1;
    bool operator==(const CLadClearRange&) const = default;
};

/// What the attributes need of higher layers; each part is optional.
struct CLadSystemAttrServices {
    /// The online manager's state is 2 (online).
    std::function<bool()> isOnline;
    /// The online manager's communication lock around a file write.
    std::function<void()> lockComm;
    std::function<void()> unlockComm;
    /// The key text of the protection password cipher (the key setting).
    std::function<std::string()> protectionKey;
    /// The project navigator's IO module entries are cleared before modules are read.
    std::function<void()> clearNavigatorIOEntries;
    /// The tag usage index rebuilds its "PID Setup" source.
    std::function<void()> updatePidTagUsage;
};
[[nodiscard]] CLadSystemAttrServices& LadSystemAttrServices();

namespace plat {
class AppProfile;
}
/// Takes the protection key from the settings (the section and value of
/// trellack::kKeySettingSection and kKeySettingName), the default key when
/// none is stored. The profile must outlive the attributes' use of it.
void UseProtectionKeySetting(const plat::AppProfile& profile);

class CLadSystemAttr {
public:
    static constexpr size_t kFileBufferSize = 2000;
    static constexpr uint8_t kFileFormatVersion = 7;
    static constexpr size_t kMaxPasswordLength = 16;
    static constexpr size_t kMaxModuleCount = 7;
    static constexpr size_t kMaxPIDLoopCount = 8;

    CLadSystemAttr();
    /// Copies what the editing sheets change (see operator=).
    CLadSystemAttr(const CLadSystemAttr& other);
    /// Copies colours, options, panel colours, IO section format, high-speed
    /// counter settings, access password and flag, the modules (deep), the
    /// clear ranges and the Modbus flags; not the rest.
    CLadSystemAttr& operator=(const CLadSystemAttr& other);
    virtual ~CLadSystemAttr() = default;

    void ResetToDefaults();
    void SetDefaultApplicationColors();
    /// Also sets the IO section format to 7 and the counter settings to their defaults.
    void SetDefaultPanelColors();
    /// Copies between the application colours 0-17 and HVLineColor and the
    /// panel colours 0-18: towards the application ("Set to PLC Colors") or
    /// towards the panel ("Set to Application Colors").
    void CopyColors(bool toApplication = true);
    [[nodiscard]] bool PanelColorsEqual(const CLadSystemAttr& other) const;
    [[nodiscard]] bool HighSpeedCountersEqual(const CLadSystemAttr& other) const;
    [[nodiscard]] bool RemoteIOModulesEqual(const CLadSystemAttr& other) const;
    /// The project version compared with 2.2.3.
    [[nodiscard]] bool IsOlderProject() const;
    [[nodiscard]] bool IsNewerProject() const;
    void AddRemoteIOModule(int32_t serialId, int32_t position, int32_t inputStart, int32_t outputStart);
    [[nodiscard]] static int32_t GetBaseModuleCount(int32_t baseSizeIndex);
    [[nodiscard]] static std::string GetBaseSizeCaption(int32_t baseSizeIndex);

    [[nodiscard]] static bool IsBuiltInIOModel();
    [[nodiscard]] static std::string GetBuiltInIOText();

    /// Sets the protection password; an empty one unprotects the project.
    void SetProtectionPassword(const std::string& password);
    [[nodiscard]] const std::string& GetProtectionPassword() const { return m_strProtectionPassword; }
    /// True while a protection password is set or kept enciphered as read.
    [[nodiscard]] bool IsProtected() const { return !m_strProtectionPassword.empty() || !m_storedProtectionCipher.empty(); }
    /// The enciphered bytes kept from a file whose password could not be deciphered.
    [[nodiscard]] const std::vector<uint8_t>& GetStoredProtectionCipher() const { return m_storedProtectionCipher; }

    /// 1 on success, 0 on failure; an empty path means the open project.
    int SaveFile(const std::string& path);
    int LoadFile(const std::string& path);
    /// Builds the file image and stores the module and PID parameters into the
    /// memory image. False, with a message, when the image cannot be built.
    bool WriteToFile(std::vector<uint8_t>& image);
    /// Reads a file image, taking the module parameter sets from the memory
    /// image file of the path. 0 (nothing changed) when it is longer than
    /// 2000 bytes, damaged, or holds more modules or PID loops than fit; 1 otherwise.
    int ReadFromFile(const std::vector<uint8_t>& image, const std::string& path);

    /// Set modified; while online write the file inside the communication lock.
    void ApplyOnlineChange();
    /// The editing commands run their sheet on the live attributes; the
    /// runner returns true for OK. Cancel restores what the sheet edits.
    bool EditOptions(const std::function<bool(CLadSystemAttr&)>& runSheet);
    bool EditHighSpeedCounters(const std::function<bool(CLadSystemAttr&)>& runSheet);
    /// Cancel also restores the base size.
    bool EditIOConfiguration(const std::function<bool(CLadSystemAttr&)>& runSheet);
    bool EditPIDLoops(const std::function<bool(std::vector<CLadPID>&)>& runDialog);

    int32_t m_bModified = 0;
    std::array<uint32_t, kLadApplicationColorCount> m_applicationColors{};
    uint8_t m_bSingleDrop = 1;
    uint8_t m_bClearIO = 1;
    uint8_t m_bCompilerWarning = 1;
    uint8_t m_nFileFormatVersion = kFileFormatVersion;
    std::array<uint32_t, kLadPanelColorCount> m_panelColors{};
    uint8_t m_nIOSectionFormat = kFileFormatVersion;
    CLadHighSpeedCounterSettings m_highSpeedCounters;
    std::array<uint8_t, 3> m_projectVersion{1, 0, 0};
    CLadRemoteIOModuleList m_remoteIOModules;
    int32_t m_nBaseSizeIndex = 0;
    std::array<CLadDeviceNetwork, 2> m_deviceNetworks;  ///< fieldbus, Ethernet
    CLadNetworkMapData m_networkMapData;
    std::vector<CLadPID> m_pidLoops;
    std::string m_strAccessPassword;
    uint8_t m_bAccessPasswordRequired = 0;
    std::vector<CLadClearRange> m_clearOnPowerUp;
    uint8_t m_bMapModbusInputCoils = 0;
    uint8_t m_bMapModbusInputRegisters = 0;

private:
    void RebuildBuiltInModules();
    [[nodiscard]] std::string ProtectionKey() const;

    std::string m_strProtectionPassword;
    std::vector<uint8_t> m_storedProtectionCipher;
};
