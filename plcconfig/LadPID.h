#pragma once
// The configuration of one PID loop the PLC runs. The record names the tags
// of the loop (PV, CV, base register, base discrete, optional control output)
// and keeps its options; the loop's parameter values travel through the PLC
// memory image, written when the record is encoded and read when decoded.
//
// Encoded form (multi-byte numbers high byte first):
//   0 version (3: math Type2, else 2) | 1 flags (b0 not when stopped, b1 reverse, b2 velocity)
//   2..6 PV block | 7..11 CV block | 12..16 base discrete block | 17..21 base register block
//        (block: tag ID low 16 bits, memory type code, word offset)
//   22 control output enabled | 23..27 control output block (zeros when disabled)
//   28 version 3 only: 1
// Older versions: 0 ends after byte 21, 1 has byte 22 and the control output
// block only when enabled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tags/LsbMsb.h"
#include "tags/usage/TagUsage.h"

class CLadPID {
public:
    static constexpr uint8_t kMathType1 = 0;
    static constexpr uint8_t kMathType2 = 1;
    static constexpr int32_t kType1WordCount = 15;
    static constexpr int32_t kType2WordCount = 18;
    static constexpr int32_t kDiscreteBitCount = 6;
    static constexpr uint32_t kType1RecordSize = 28;
    static constexpr uint32_t kType2RecordSize = 29;

    CLadPID();
    CLadPID(const CLadPID& other);
    CLadPID& operator=(const CLadPID& other);
    virtual ~CLadPID() = default;

    void SetDefaults();
    [[nodiscard]] uint32_t GetEncodedSize() const { return m_nPIDMathType == kMathType2 ? kType2RecordSize : kType1RecordSize; }

    /// Appends the record at position (the buffer grows as needed), advances
    /// it, and writes the parameter words and mode bits into the memory image.
    void Encode(std::vector<uint8_t>& buffer, uint32_t& position) const;
    /// Reads a record at position, reading nothing at or past end; false,
    /// leaving the record and position as they were, when the record is cut
    /// short. On success advances position and reads the memory image.
    bool Decode(const std::vector<uint8_t>& buffer, uint32_t& position, uint32_t end);
    /// The register block and the discrete block of the configuration download.
    void AppendRegisterBlocks(std::vector<std::vector<uint8_t>>& blocks) const;
    /// One usage entry per referenced tag; location "PID Loop #%d ".
    void AddTagUsageEntries(CTagUsageList& usages, int32_t loopIndex) const;
    void RemapTagIds();
    void AddTagReferencesOnLoad();

    uint8_t m_bDoNotProcessWhenStopped = 0;
    uint8_t m_bReverseActing = 0;
    uint8_t m_bVelocity = 0;
    uint8_t m_bAutoMode = 1;
    uint8_t m_bAntiWindup = 1;
    uint8_t m_bPVSquareRoot = 0;
    uint8_t m_bControlOutputEnabled = 0;
    uint8_t m_bPITuning = 0;
    int32_t m_nSampleRate = 0;
    int32_t m_nSetpoint = 0;
    int32_t m_nGain = 100;
    int32_t m_nIntegralTime = 3;
    int32_t m_nDerivativeTime = 3;
    int32_t m_nDeadband = 0;
    int32_t m_nSetpointLow = 0;
    int32_t m_nSetpointHigh = 0;
    int32_t m_nCVLow = 0;
    int32_t m_nCVHigh = 4095;
    int32_t m_nCVOffset = 0;
    int32_t m_nCycleTime = 100;
    int32_t m_nAutotuneTimeout = 600;
    uint32_t m_nPVTagId = 0;
    uint32_t m_nCVTagId = 0;
    uint32_t m_nBaseRegisterTagId = 0;
    uint32_t m_nBaseDiscreteTagId = 0;
    uint32_t m_nControlOutputTagId = 0;
    int32_t m_nPVMemoryType = 3;
    int32_t m_nCVMemoryType = 4;
    int32_t m_nBaseRegisterMemoryType = 5;
    int32_t m_nBaseDiscreteMemoryType = 2;
    int32_t m_nControlOutputMemoryType = 2;
    CLsbMsb m_PVOffset{CLsbMsb::LowByteFirst};
    CLsbMsb m_CVOffset{CLsbMsb::LowByteFirst};
    CLsbMsb m_BaseRegisterOffset{CLsbMsb::LowByteFirst};
    CLsbMsb m_BaseDiscreteOffset{CLsbMsb::LowByteFirst};
    CLsbMsb m_ControlOutputOffset{CLsbMsb::LowByteFirst};
    uint8_t m_nPIDMathType = kMathType2;
    int32_t m_nMinOnTime = 0;
    int32_t m_nMinOffTime = 0;
    int32_t m_nPercentStepChange = 10;

private:
    /// Calls f(word index, field) for the words the record writes and reads.
    template <typename Self, typename F>
    static void ForEachParameterWord(Self& self, F&& f);
    template <typename Self, typename F>
    static void ForEachModeBit(Self& self, F&& f);
};
