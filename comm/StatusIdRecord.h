#pragma once
// The program-wide copy of the last status id reply (message code 18).

#include <array>
#include <cstdint>
#include <string>

struct StatusIdRecord {
    static constexpr size_t kSize = 96;
    std::array<uint8_t, kSize> bytes{};

    [[nodiscard]] uint8_t DeviceType() const { return bytes[0]; }
    [[nodiscard]] char RevisionLetter() const { return static_cast<char>(bytes[4]); }
    [[nodiscard]] uint8_t RevisionNumber() const { return bytes[5]; }
    /// Bytes 36 to 39, high byte first.
    [[nodiscard]] uint32_t BuildNumber() const;
};

/// The one record, refilled by every successful status id read.
[[nodiscard]] StatusIdRecord& ProgramStatusIdRecord();
/// The device type of the device last read (byte 0 of its status id).
[[nodiscard]] uint8_t& ConnectedDeviceType();

/// "%c.%d" of the revision letter and number, and ".%u" with the build number
/// when that is nonzero (for example "A.1.585").
[[nodiscard]] std::string GetFirmwareVersionText(const StatusIdRecord& record);

/// Negative when the connected device's firmware (bytes 4, 5 and the build
/// number) is older than the given letter, number and build.
[[nodiscard]] int CompareFirmwareVersion(uint8_t letter, uint8_t number, uint32_t build);
/// Firmware a.0 build 297 or later.
[[nodiscard]] bool MeetsFirmwareBaseline();

/// Panel bytes the device check reads; no command fills them yet.
struct PanelStatusBytes {
    uint8_t displayCode = 0;
    uint8_t thirdCode = 0;
    uint8_t firmwareLetter = 0;
    uint8_t firmwareNumber = 0;
    uint8_t bootLetter = 0;
    uint8_t bootNumber = 0;
};
[[nodiscard]] PanelStatusBytes& ProgramPanelStatus();

/// Panel firmware against the loader's 'G'.1 in an online state (0, 1, 2).
enum class PanelFirmwareCheck { Passes, TooOld, TooNew };
[[nodiscard]] PanelFirmwareCheck CheckPanelFirmwareRevision(uint8_t letter, uint8_t number, int onlineState);
