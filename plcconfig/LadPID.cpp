/*
 * Holds one PID loop's configuration and moves it between three forms: a byte record in the system
 * attribute file, the PLC memory image, and download blocks. Tag references and options live in
 * the record. The numeric parameters and the mode bits live only in the memory image, at word
 * offsets from the base register and base discrete tags, so Encode and Decode each end by writing
 * or reading that image. ForEachParameterWord and ForEachModeBit give both directions the same
 * word and bit list, which depends on the math type and on whether the control output is enabled.
 * Decode must therefore set those two fields before it walks the parameter words.
 */
#include "plcconfig/LadPID.h"

#include <algorithm>

#include "app/AppMessages.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Operand kinds under which the loop's tags are counted when a project is read.
constexpr int kPidRegisterOperandKind = 94;
constexpr int kPidDiscreteOperandKind = 3;

// One five-byte tag reference as the record stores it. Only the low 16 bits of tagId and the low 8
// bits of memoryType survive a round trip.
struct PidTagBlock {
    uint32_t tagId;
    int32_t memoryType;
    uint16_t offset;
};

// Writes high byte first and advances at by 5 without checking bounds, so the caller must have
// sized the buffer. Example: tagId 0x00012345 with offset 300 gives 0x23 0x45, the type byte, then
// 0x01 0x2C.
void PutPidBlock(std::vector<uint8_t>& buffer, uint32_t& at, const PidTagBlock& block)
{
    buffer[at++] = static_cast<uint8_t>((block.tagId >> 8) & 0xFF);
    buffer[at++] = static_cast<uint8_t>(block.tagId & 0xFF);
    buffer[at++] = static_cast<uint8_t>(block.memoryType & 0xFF);
    buffer[at++] = static_cast<uint8_t>(block.offset >> 8);
    buffer[at++] = static_cast<uint8_t>(block.offset & 0xFF);
}

// The inverse of PutPidBlock. The caller must have checked that five bytes remain at at. The tag
// ID comes back with its upper 16 bits zero.
PidTagBlock GetPidBlock(const std::vector<uint8_t>& buffer, uint32_t& at)
{
    PidTagBlock block{};
    block.tagId = static_cast<uint32_t>((buffer[at] << 8) | buffer[at + 1]);
    block.memoryType = buffer[at + 2];
    block.offset = static_cast<uint16_t>((buffer[at + 3] << 8) | buffer[at + 4]);
    at += 5;
    return block;
}

}  // namespace

// The member initialisers already hold these values; SetDefaults assigns them again, including
// zero offsets.
CLadPID::CLadPID() { SetDefaults(); }

// Members are default-initialised first and then overwritten by operator=.
CLadPID::CLadPID(const CLadPID& other) { *this = other; }

// Copies field by field. The offsets copy only their values through GetValue and SetValue.
CLadPID& CLadPID::operator=(const CLadPID& other)
{
    if (this == &other)
        return *this;
    m_bDoNotProcessWhenStopped = other.m_bDoNotProcessWhenStopped;
    m_bReverseActing = other.m_bReverseActing;
    m_bVelocity = other.m_bVelocity;
    m_bAutoMode = other.m_bAutoMode;
    m_bAntiWindup = other.m_bAntiWindup;
    m_bPVSquareRoot = other.m_bPVSquareRoot;
    m_bControlOutputEnabled = other.m_bControlOutputEnabled;
    m_bPITuning = other.m_bPITuning;
    m_nSampleRate = other.m_nSampleRate;
    m_nSetpoint = other.m_nSetpoint;
    m_nGain = other.m_nGain;
    m_nIntegralTime = other.m_nIntegralTime;
    m_nDerivativeTime = other.m_nDerivativeTime;
    m_nDeadband = other.m_nDeadband;
    m_nSetpointLow = other.m_nSetpointLow;
    m_nSetpointHigh = other.m_nSetpointHigh;
    m_nCVLow = other.m_nCVLow;
    m_nCVHigh = other.m_nCVHigh;
    m_nCVOffset = other.m_nCVOffset;
    m_nCycleTime = other.m_nCycleTime;
    m_nAutotuneTimeout = other.m_nAutotuneTimeout;
    m_nPVTagId = other.m_nPVTagId;
    m_nCVTagId = other.m_nCVTagId;
    m_nBaseRegisterTagId = other.m_nBaseRegisterTagId;
    m_nBaseDiscreteTagId = other.m_nBaseDiscreteTagId;
    m_nControlOutputTagId = other.m_nControlOutputTagId;
    m_nPVMemoryType = other.m_nPVMemoryType;
    m_nCVMemoryType = other.m_nCVMemoryType;
    m_nBaseRegisterMemoryType = other.m_nBaseRegisterMemoryType;
    m_nBaseDiscreteMemoryType = other.m_nBaseDiscreteMemoryType;
    m_nControlOutputMemoryType = other.m_nControlOutputMemoryType;
    m_PVOffset.SetValue(other.m_PVOffset.GetValue());
    m_CVOffset.SetValue(other.m_CVOffset.GetValue());
    m_BaseRegisterOffset.SetValue(other.m_BaseRegisterOffset.GetValue());
    m_BaseDiscreteOffset.SetValue(other.m_BaseDiscreteOffset.GetValue());
    m_ControlOutputOffset.SetValue(other.m_ControlOutputOffset.GetValue());
    m_nPIDMathType = other.m_nPIDMathType;
    m_nMinOnTime = other.m_nMinOnTime;
    m_nMinOffTime = other.m_nMinOffTime;
    m_nPercentStepChange = other.m_nPercentStepChange;
    return *this;
}

// Restores a fresh loop: auto mode and anti-windup on, control output off, math Type2, and every
// tag ID zero, so no tag is referenced.
void CLadPID::SetDefaults()
{
    // One zero-valued offset, assigned to all five offset fields below.
    const CLsbMsb zero(CLsbMsb::LowByteFirst);
    m_bDoNotProcessWhenStopped = 0;
    m_bReverseActing = 0;
    m_bVelocity = 0;
    m_bAutoMode = 1;
    m_bAntiWindup = 1;
    m_bPVSquareRoot = 0;
    m_bControlOutputEnabled = 0;
    m_bPITuning = 0;
    m_nSampleRate = 0;
    m_nSetpoint = 0;
    m_nGain = 100;
    m_nIntegralTime = 3;
    m_nDerivativeTime = 3;
    m_nDeadband = 0;
    m_nSetpointLow = 0;
    m_nSetpointHigh = 0;
    m_nCVLow = 0;
    m_nCVHigh = 4095;
    m_nCVOffset = 0;
    m_nCycleTime = 100;
    m_nAutotuneTimeout = 600;
    m_nPVTagId = m_nCVTagId = m_nBaseRegisterTagId = m_nBaseDiscreteTagId = m_nControlOutputTagId = 0;
    m_nPVMemoryType = PLC_MEMORY_IR;
    m_nCVMemoryType = PLC_MEMORY_OR;
    m_nBaseRegisterMemoryType = PLC_MEMORY_R;
    m_nBaseDiscreteMemoryType = PLC_MEMORY_S;
    m_nControlOutputMemoryType = PLC_MEMORY_S;
    m_PVOffset = zero;
    m_CVOffset = zero;
    m_BaseRegisterOffset = zero;
    m_BaseDiscreteOffset = zero;
    m_ControlOutputOffset = zero;
    // Type2 makes GetEncodedSize return 29 and adds words 15 to 17 to the parameter list.
    m_nPIDMathType = kMathType2;
    m_nMinOnTime = 0;
    m_nMinOffTime = 0;
    m_nPercentStepChange = 10;
}

// Fixes the register word index of each parameter. Self is const for Encode and non-const for
// Decode, so one list serves both directions. Indices 11 and 12 are never visited. Example: Type2
// with the control output enabled visits 16 words (0 to 10, then 13 to 17); Type1 without the
// output visits 12.
template <typename Self, typename F>
void CLadPID::ForEachParameterWord(Self& self, F&& f)
{
    f(0, self.m_nSampleRate);
    f(1, self.m_nSetpoint);
    f(2, self.m_nGain);
    f(3, self.m_nIntegralTime);
    f(4, self.m_nDerivativeTime);
    f(5, self.m_nDeadband);
    f(6, self.m_nSetpointLow);
    f(7, self.m_nSetpointHigh);
    f(8, self.m_nCVLow);
    f(9, self.m_nCVHigh);
    f(10, self.m_nCVOffset);
    f(13, self.m_nAutotuneTimeout);
    // The cycle time needs the control output. The minimum on and off times need both the output
    // and Type2. The step change needs only Type2.
    const bool type2 = self.m_nPIDMathType == kMathType2;
    if (self.m_bControlOutputEnabled) {
        f(14, self.m_nCycleTime);
        if (type2) {
            f(15, self.m_nMinOnTime);
            f(16, self.m_nMinOffTime);
        }
    }
    if (type2)
        f(17, self.m_nPercentStepChange);
}

// Mode bits sit at discrete indices 0, 1, 2 and 5; this list never visits bits 3 and 4.
template <typename Self, typename F>
void CLadPID::ForEachModeBit(Self& self, F&& f)
{
    f(0, self.m_bAutoMode);
    f(1, self.m_bAntiWindup);
    f(2, self.m_bPVSquareRoot);
    f(5, self.m_bPITuning);
}

// Grows the buffer only when the record would run past its end, so encoding over existing bytes
// overwrites them in place.
void CLadPID::Encode(std::vector<uint8_t>& buffer, uint32_t& position) const
{
    const uint32_t size = GetEncodedSize();
    if (buffer.size() < position + size)
        buffer.resize(position + size, 0);
    uint32_t at = position;
    // The version byte follows the math type, 3 for Type2 and 2 for Type1. Decode therefore
    // expects the trailing byte only for Type2.
    buffer[at++] = m_nPIDMathType == kMathType2 ? 3 : 2;
    buffer[at++] = static_cast<uint8_t>((m_bDoNotProcessWhenStopped ? 1 : 0) | (m_bReverseActing ? 2 : 0) |
                                        (m_bVelocity ? 4 : 0));
    PutPidBlock(buffer, at, {m_nPVTagId, m_nPVMemoryType, m_PVOffset.GetValue()});
    PutPidBlock(buffer, at, {m_nCVTagId, m_nCVMemoryType, m_CVOffset.GetValue()});
    PutPidBlock(buffer, at, {m_nBaseDiscreteTagId, m_nBaseDiscreteMemoryType, m_BaseDiscreteOffset.GetValue()});
    PutPidBlock(buffer, at, {m_nBaseRegisterTagId, m_nBaseRegisterMemoryType, m_BaseRegisterOffset.GetValue()});
    // From version 2 the control output block is always present, so a disabled output writes a
    // zero block to keep the length fixed.
    buffer[at++] = m_bControlOutputEnabled ? 1 : 0;
    if (m_bControlOutputEnabled)
        PutPidBlock(buffer, at, {m_nControlOutputTagId, m_nControlOutputMemoryType, m_ControlOutputOffset.GetValue()});
    else
        PutPidBlock(buffer, at, {0, 0, 0});
    // This byte makes the Type2 record 29 bytes long; Decode maps 1 back to Type2.
    if (m_nPIDMathType == kMathType2)
        buffer[at++] = 1;
    // Position moves past the record before the memory image is written. The image writes do not
    // touch the buffer.
    position = at;

    const auto registerCode = static_cast<uint8_t>(m_nBaseRegisterMemoryType);
    // Each word is two bytes wide. Example: offset 100 and word 13 write at byte 200 + 26 = 226.
    const uint32_t registerBase = m_BaseRegisterOffset.GetValue() * 2u;
    ForEachParameterWord(*this, [&](int word, const int32_t& value) {
        // Only the low 16 bits of each parameter are stored.
        SetPlcMemoryValue(value & 0xFFFF, registerBase + static_cast<uint32_t>(word) * 2u, UNSIGNED_INT_16, registerCode);
    });
    const auto discreteCode = static_cast<uint8_t>(m_nBaseDiscreteMemoryType);
    // Discrete points are also two bytes apart. Example: bit 5 at offset 10 lands at byte 20 + 10
    // = 30.
    const uint32_t discreteBase = m_BaseDiscreteOffset.GetValue() * 2u;
    ForEachModeBit(*this, [&](int bit, const uint8_t& flag) {
        SetPlcMemoryValue(flag ? 1 : 0, discreteBase + static_cast<uint32_t>(bit) * 2u, DISCRETE, discreteCode);
    });
}

// Works out the full record length from the version and the enabled byte before changing any
// member. A short record therefore returns false with the object and position untouched.
bool CLadPID::Decode(const std::vector<uint8_t>& buffer, uint32_t& position, uint32_t end)
{
    // Clamping end to the buffer keeps fits from allowing any read past the buffer.
    end = std::min<uint32_t>(end, static_cast<uint32_t>(buffer.size()));
    // Written as count <= end - at so that at + count cannot overflow.
    auto fits = [&](uint32_t at, uint32_t count) { return at <= end && count <= end - at; };
    uint32_t at = position;
    if (!fits(at, 22))
        return false;
    const uint8_t version = buffer[at];
    const uint8_t flags = buffer[at + 1];
    // Work out the record's length before anything changes.
    uint32_t size = 22;
    bool enabled = false;
    // From version 1 the enabled byte sits at offset 22. It is needed now because it decides
    // whether a version 1 record has the output block. Example: version 0 is 22 bytes; version 1
    // is 23 when disabled and 28 when enabled; version 2 is 28; version 3 is 29.
    if (version >= 1) {
        if (!fits(at, size + 1))
            return false;
        enabled = (buffer[at + size] & 1) != 0;
        size += 1;
    }
    if (enabled || version >= 2)
        size += 5;
    if (version >= 3)
        size += 1;
    if (!fits(at, size))
        return false;

    // Skips the version and flags bytes already read.
    at += 2;
    m_bDoNotProcessWhenStopped = flags & 1;
    m_bReverseActing = (flags >> 1) & 1;
    m_bVelocity = (flags >> 2) & 1;
    const PidTagBlock pv = GetPidBlock(buffer, at);
    const PidTagBlock cv = GetPidBlock(buffer, at);
    const PidTagBlock discrete = GetPidBlock(buffer, at);
    const PidTagBlock base = GetPidBlock(buffer, at);
    m_nPVTagId = pv.tagId;
    m_nPVMemoryType = pv.memoryType;
    m_PVOffset.SetValue(pv.offset);
    m_nCVTagId = cv.tagId;
    m_nCVMemoryType = cv.memoryType;
    m_CVOffset.SetValue(cv.offset);
    m_nBaseDiscreteTagId = discrete.tagId;
    m_nBaseDiscreteMemoryType = discrete.memoryType;
    m_BaseDiscreteOffset.SetValue(discrete.offset);
    m_nBaseRegisterTagId = base.tagId;
    m_nBaseRegisterMemoryType = base.memoryType;
    m_BaseRegisterOffset.SetValue(base.offset);

    // Fields that older versions lack are reset here, so a reused object keeps nothing from an
    // earlier record. A record without the version 3 byte is Type1.
    m_bControlOutputEnabled = 0;
    m_nControlOutputTagId = 0;
    m_nControlOutputMemoryType = PLC_MEMORY_S;
    m_ControlOutputOffset.SetValue(0);
    m_nPIDMathType = kMathType1;
    if (version >= 1)
        m_bControlOutputEnabled = buffer[at++] & 1;
    if (m_bControlOutputEnabled || version >= 2) {
        const PidTagBlock output = GetPidBlock(buffer, at);
        m_nControlOutputTagId = output.tagId;
        m_nControlOutputMemoryType = output.memoryType;
        m_ControlOutputOffset.SetValue(output.offset);
    }
    if (version >= 3)
        m_nPIDMathType = buffer[at++] == 1 ? kMathType2 : kMathType1;
    // Position advances only after every bounds check has passed.
    position = at;

    const auto registerCode = static_cast<uint8_t>(m_nBaseRegisterMemoryType);
    const uint32_t registerBase = m_BaseRegisterOffset.GetValue() * 2u;
    // Runs after the math type and the enabled flag are set, so it visits the same word list that
    // Encode wrote for this record.
    ForEachParameterWord(*this, [&](int word, int32_t& value) {
        const uint32_t offset = registerBase + static_cast<uint32_t>(word) * 2u;
        // A word outside the memory type keeps the record's value.
        if (offset + 2 <= GetPlcMemoryTypeByteSize(registerCode) && IsPlcMemoryTypeCode(registerCode))
            GetPlcMemoryValue(&value, offset, UNSIGNED_INT_16, registerCode);
    });
    const auto discreteCode = static_cast<uint8_t>(m_nBaseDiscreteMemoryType);
    const uint32_t discreteBase = m_BaseDiscreteOffset.GetValue() * 2u;
    // A mode bit is set only when the image holds exactly 1.
    ForEachModeBit(*this, [&](int bit, uint8_t& flag) {
        int32_t value = 0;
        GetPlcMemoryValue(&value, discreteBase + static_cast<uint32_t>(bit) * 2u, DISCRETE, discreteCode);
        flag = value == 1 ? 1 : 0;
    });
    return true;
}

// Builds two blocks. Each has a five-byte header (count, memory type code, offset, high byte
// first) followed by two bytes per point read from the memory image. The register block carries 15
// words for Type1 or 18 for Type2, including words the record skips such as 11 and 12. The
// discrete block always carries 6 bits.
void CLadPID::AppendRegisterBlocks(std::vector<std::vector<uint8_t>>& blocks) const
{
    auto header = [](std::vector<uint8_t>& bytes, int32_t count, int32_t code, uint16_t offset) {
        bytes.push_back(static_cast<uint8_t>(count >> 8));
        bytes.push_back(static_cast<uint8_t>(count & 0xFF));
        bytes.push_back(static_cast<uint8_t>(code & 0xFF));
        bytes.push_back(static_cast<uint8_t>(offset >> 8));
        bytes.push_back(static_cast<uint8_t>(offset & 0xFF));
    };
    auto value = [](std::vector<uint8_t>& bytes, uint32_t byteOffset, uint32_t dataType, int32_t code) {
        int32_t v = 0;
        GetPlcMemoryValue(&v, byteOffset, dataType, static_cast<uint8_t>(code));
        // Each value is sent as its low 16 bits, high byte first.
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    };
    const int32_t wordCount = m_nPIDMathType == kMathType2 ? kType2WordCount : kType1WordCount;
    std::vector<uint8_t> registers;
    header(registers, wordCount, m_nBaseRegisterMemoryType, m_BaseRegisterOffset.GetValue());
    // Uses the same byte address as Encode, (offset + w) * 2. Example: offset 100 and word 3 read
    // byte 206.
    for (int32_t w = 0; w < wordCount; ++w)
        value(registers, (m_BaseRegisterOffset.GetValue() + static_cast<uint32_t>(w)) * 2u, UNSIGNED_INT_16,
              m_nBaseRegisterMemoryType);
    std::vector<uint8_t> discretes;
    header(discretes, kDiscreteBitCount, m_nBaseDiscreteMemoryType, m_BaseDiscreteOffset.GetValue());
    for (int32_t b = 0; b < kDiscreteBitCount; ++b)
        value(discretes, (m_BaseDiscreteOffset.GetValue() + static_cast<uint32_t>(b)) * 2u, DISCRETE,
              m_nBaseDiscreteMemoryType);
    // The register block goes first, then the discrete block.
    blocks.push_back(std::move(registers));
    blocks.push_back(std::move(discretes));
}

// Roles with tag ID 0 are skipped, and the control output counts only while enabled, so at most
// five entries are added. loopIndex is zero-based and the location shows it one-based: index 0
// gives "PID Loop #1 ".
void CLadPID::AddTagUsageEntries(CTagUsageList& usages, int32_t loopIndex) const
{
    const std::string location = FormatString("PID Loop #%d ", loopIndex + 1);
    const struct {
        uint32_t tagId;
        const char* role;
    } roles[] = {
        {m_nPVTagId, "Process Variable"},
        {m_nCVTagId, "Control Variable"},
        {m_nBaseRegisterTagId, "Base Register"},
        {m_nBaseDiscreteTagId, "Base Discrete"},
        {m_bControlOutputEnabled ? m_nControlOutputTagId : 0u, "Control Output"},
    };
    for (const auto& role : roles) {
        if (role.tagId == 0)
            continue;
        auto entry = std::make_unique<CTagUsageEntry>();
        entry->m_tagId = role.tagId;
        entry->m_item = role.role;
        entry->m_kind = TAG_USAGE_KIND_OTHER;
        entry->SetLocation(location);
        usages.push_back(std::move(entry));
    }
}

// The base register and base discrete IDs pass true, the other three pass false. The control
// output is remapped only while enabled.
void CLadPID::RemapTagIds()
{
    RemapTagId(m_nPVTagId, false);
    RemapTagId(m_nCVTagId, false);
    RemapTagId(m_nBaseRegisterTagId, true);
    RemapTagId(m_nBaseDiscreteTagId, true);
    if (m_bControlOutputEnabled)
        RemapTagId(m_nControlOutputTagId, false);
}

// Passes the address of each ID field. PV, CV and base register use the register operand kind;
// base discrete and the control output use the discrete kind. A disabled control output is not
// registered.
void CLadPID::AddTagReferencesOnLoad()
{
    CTagDialogUtilities access;
    access.AddTagReferenceOnLoad(&m_nPVTagId, kPidRegisterOperandKind, false, false);
    access.AddTagReferenceOnLoad(&m_nCVTagId, kPidRegisterOperandKind, false, false);
    access.AddTagReferenceOnLoad(&m_nBaseRegisterTagId, kPidRegisterOperandKind, false, false);
    access.AddTagReferenceOnLoad(&m_nBaseDiscreteTagId, kPidDiscreteOperandKind, false, false);
    if (m_bControlOutputEnabled)
        access.AddTagReferenceOnLoad(&m_nControlOutputTagId, kPidDiscreteOperandKind, false, false);
}
