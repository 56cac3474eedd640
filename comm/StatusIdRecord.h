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
