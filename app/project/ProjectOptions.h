#pragma once
// Another project's options file (".ppo"), as far as the Copy Screen dialog
// reads it: a 16-byte head, then the 316-byte options record whose first
// 32-bit value (low byte first) is the project's panel type.

#include <array>
#include <cstdint>
#include <string>

class CProjectOptions {
public:
    static constexpr size_t kHeadSize = 16;
    static constexpr size_t kRecordSize = 316;

    virtual ~CProjectOptions() = default;

    /// Reads the options of the project at the path. False without a message
    /// when the project has no options file; false after message 2424 when
    /// it cannot be opened or holds no whole record.
    bool ReadFromProject(const std::string& projectPath, uint32_t& panelType, uint8_t* byte4 = nullptr,
                         uint8_t* byte5 = nullptr);

    std::array<uint8_t, kRecordSize> m_record{};
};
