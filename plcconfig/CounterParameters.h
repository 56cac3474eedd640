#pragma once
// The parameter set of a two-channel high-speed counter IO module. It lives
// in the module's output-register block:
//
//   OR base+0 .. base+6   counter 1 set points (1 ON, 1 OFF, 2 ON, 2 OFF), 32 bits each
//   OR base+8 .. base+14  counter 2 set points, likewise
//   OR base+16 / base+18  counter 1 / counter 2 preset value, 32 bits
//   OR base+20            configuration register:
//                         b2b1b0 count mode 1, b5b4b3 count mode 2,
//                         b7b6 preset mode 1, b9b8 preset mode 2

#include <cstdint>
#include <vector>

class CLadCounterParameters {
public:
    /// Set points and presets above this are refused by the counter pages.
    static constexpr uint32_t kMaxCounterValue = 16777215;
    /// Words of the output-register block, base+0 to base+20.
    static constexpr int32_t kConfigRegisterOffset = 20;
    static constexpr int32_t kRegisterCount = 21;

    CLadCounterParameters() = default;
    CLadCounterParameters(const CLadCounterParameters&) = default;
    CLadCounterParameters& operator=(const CLadCounterParameters&) = default;
    virtual ~CLadCounterParameters() = default;
    bool operator==(const CLadCounterParameters&) const = default;

    void Reset() { *this = CLadCounterParameters(); }

    /// The configuration register value of the four modes.
    [[nodiscard]] uint32_t GetConfigRegister() const;
    /// Sets the four modes from a configuration register value.
    void SetConfigRegister(uint32_t value);

    /// Writes the ten values and the configuration register into the memory
    /// image from OR orBase on.
    void Encode(int32_t orBase) const;
    /// Resets, then reads back what Encode wrote.
    void Decode(int32_t orBase);
    /// The module configuration record of the download: 21 (16-bit), 4,
    /// orBase − 1 (16-bit), then OR orBase .. orBase+20; high byte first, 47 bytes.
    [[nodiscard]] std::vector<uint8_t> BuildConfigRecord(int32_t orBase) const;

    int32_t m_nC1Sp1On = 0;
    int32_t m_nC1Sp1Off = 0;
    int32_t m_nC1Sp2On = 0;
    int32_t m_nC1Sp2Off = 0;
    int32_t m_nC1Preset = 0;
    int32_t m_nC1CountMode = 0;  ///< 0-4
    int32_t m_nC1PresetMode = 0; ///< 0-3
    int32_t m_nC2Sp1On = 0;
    int32_t m_nC2Sp1Off = 0;
    int32_t m_nC2Sp2On = 0;
    int32_t m_nC2Sp2Off = 0;
    int32_t m_nC2Preset = 0;
    int32_t m_nC2CountMode = 0;
    int32_t m_nC2PresetMode = 0;
};
