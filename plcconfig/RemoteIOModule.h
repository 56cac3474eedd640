#pragma once
// One IO module placed in a position (M1, M2, ...) of the PLC's IO base: its
// catalogue record, first input and output addresses and, by module type, its
// parameter set. The system attributes store each module as an 11-byte record
// (multi-byte values high byte first):
//
//   0 position | 1 type | 2 module code | 3 serial id | 4 zero
//   5-6 input start − 1 (type 2: 4 less; types 8, 16: byte 5 = signed-input mask)
//   7-8 output start − 1 (types 8, 16: byte 7 = signed-output mask)
//   9 input count (type 16: second input start − 1)
//   10 output count (type 16: second output start − 1)
// A start is stored without the − 1 when the module has no points of that direction.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plcconfig/CounterParameters.h"
#include "plcconfig/ModuleInformation.h"
#include "plcconfig/PwmModuleParams.h"
#include "plcconfig/ThermoParameters.h"

class CTagListArray;

/// The serial id a fresh module takes.
inline constexpr int32_t kDefaultModuleSerialId = 37;
inline constexpr size_t kRemoteIOModuleRecordSize = 11;

enum IO_DIRECTION : int32_t { IO_DIRECTION_INPUTS = 0, IO_DIRECTION_OUTPUTS = 1 };

class CLadRemoteIOModule;
using CLadRemoteIOModuleList = std::vector<std::unique_ptr<CLadRemoteIOModule>>;

class CLadRemoteIOModule {
public:
    CLadRemoteIOModule();
    /// A configured module of the serial id at the position.
    CLadRemoteIOModule(int32_t serialId, int32_t position, int32_t inputStart, int32_t outputStart);
    CLadRemoteIOModule(const CLadRemoteIOModule& other);
    CLadRemoteIOModule& operator=(const CLadRemoteIOModule& other);
    virtual ~CLadRemoteIOModule() = default;

    void Reset();
    /// Takes the catalogue record of the serial id; when the catalogue lacks
    /// it, says so and keeps the record. False then.
    bool SetModuleType(int32_t serialId);
    void CopyFrom(const CLadRemoteIOModule& other);
    [[nodiscard]] bool IsEqual(const CLadRemoteIOModule& other) const;
    void AssignInstanceNumber();

    [[nodiscard]] int32_t GetTypeCode() const { return m_info.m_nTypeCode; }
    [[nodiscard]] bool IsDiscrete() const;
    [[nodiscard]] bool HasSignedChannels() const;
    [[nodiscard]] bool HasParameterBlock() const { return m_info.m_nParameterBlockSize > 0; }
    /// The catalogue count, or for type 2 the second (addressing) count.
    [[nodiscard]] int32_t GetInputCount() const;
    [[nodiscard]] int32_t GetOutputCount() const;
    /// The catalogue count of a direction.
    [[nodiscard]] int32_t GetCatalogueCount(int32_t direction) const;
    [[nodiscard]] int32_t GetStart(int32_t direction) const;
    /// Addresses of memory type I (discrete) or IR (register).
    [[nodiscard]] int32_t GetAddressSpaceSize() const;

    [[nodiscard]] std::string GetInputStartText() const;
    [[nodiscard]] std::string GetOutputStartText() const;
    [[nodiscard]] std::string GetInputEndText() const;
    [[nodiscard]] std::string GetOutputEndText() const;
    [[nodiscard]] std::string GetInputRangeText() const;
    [[nodiscard]] std::string GetOutputRangeText() const;
    /// Type 16: a temporary module of the second range; null otherwise.
    [[nodiscard]] std::unique_ptr<CLadRemoteIOModule> CreateSecondRange() const;

    /// p is 0-based; negative means the module's own position.
    [[nodiscard]] bool IsPositionAllowed(int32_t position, bool showMessage) const;
    [[nodiscard]] bool IsRangeFree(int32_t start, int32_t direction, const CLadRemoteIOModule& other) const;
    [[nodiscard]] bool IsAddressFree(int32_t start, int32_t direction, const CLadRemoteIOModuleList& list) const;
    /// The first free start of the direction, the last block included; 0 when none.
    [[nodiscard]] int32_t FindFreeStart(int32_t direction, const CLadRemoteIOModuleList& list) const;
    /// Gives the module free starts; the message says what could not be given.
    std::string AssignAddresses(const CLadRemoteIOModuleList& list);

    /// Writes the 11-byte record at position in buffer and advances position.
    /// With tags, the signed-channel masks of types 8 and 16 are built from
    /// the IO tags of the module, and a signed tag sets SignedAnalogChannelFlag().
    void WriteRecord(std::vector<uint8_t>& buffer, uint32_t& position, const CTagListArray* tags) const;
    /// Reads a record at position (the caller checks that 11 bytes are there).
    void ReadRecord(const std::vector<uint8_t>& buffer, uint32_t& position);

    int32_t m_nInputStart = 0;
    int32_t m_nOutputStart = 0;
    int32_t m_nPosition = -1;
    int32_t m_nSerialId = kDefaultModuleSerialId;
    int32_t m_bConfigured = 0;
    CModuleInformation m_info;
    CLadCounterParameters m_counterParams;
    CThermoParameters m_thermoParams;
    CPWMModuleParams m_pwmParams;
    int32_t m_nSecondInputStart = 0;
    int32_t m_nSecondOutputStart = 0;
    int32_t m_nInstanceNumber = 0;

private:
    [[nodiscard]] bool HasSecondRange() const;
    /// FindFreeStart that also keeps clear of the owner's own range.
    [[nodiscard]] int32_t FindFreeStartBeside(int32_t direction, const CLadRemoteIOModuleList& list,
                                              const CLadRemoteIOModule* owner) const;
    [[nodiscard]] std::string StartText(int32_t direction, int32_t address) const;
    [[nodiscard]] std::string RangeText(int32_t direction) const;
    /// Bit i: the i-th IO tag of the direction is SIGNED_INT_16.
    [[nodiscard]] uint8_t SignedChannelMask(int32_t direction, const CTagListArray& tags) const;

    /// A temporary second-range module never has a second range itself.
    bool m_bIsSecondRange = false;
};

/// Deletes every element of an owning pointer list and empties it.
template <typename List>
void DeleteAllListElements(List& list)
{
    list.clear();
}

/// The instance counter of the modules; set back to 1 before modules are read.
[[nodiscard]] int32_t& RemoteIOModuleInstanceCounter();
/// Set while the attribute file is written when a type-8 or type-16 module has
/// a SIGNED_INT_16 IO tag.
[[nodiscard]] uint8_t& SignedAnalogChannelFlag();
/// The project's PLC model code; 106 by default.
inline constexpr uint8_t kDefaultPlcModelCode = 106;
[[nodiscard]] uint8_t& PlcModelCode();
