/*
 * Models one remote IO module slot: its catalogue record, position, input and output start
 * addresses and type-specific parameters. It also handles address allocation and the fixed-size
 * record exchanged with the PLC. A module of the two-ranges type holds a second pair of starts.
 * CreateSecondRange builds a temporary copy describing that pair, which range text, overlap checks
 * and allocation treat like one more module. FindFreeStartBeside scans the address space for the
 * first start whose block overlaps no listed module. WriteRecord and ReadRecord store the starts
 * zero-based, with signed-channel masks or second-range starts written over some bytes. Shared
 * counters and flags live in function-local statics.
 */
#include "plcconfig/RemoteIOModule.h"

#include <algorithm>
#include <utility>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"

namespace {

uint8_t ModuleLowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

void StoreModuleBigEndian16(std::vector<uint8_t>& buffer, uint32_t at, int32_t value)
{
    buffer[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
    buffer[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

int32_t LoadModuleBigEndian16(const std::vector<uint8_t>& buffer, uint32_t at)
{
    // Both bytes are promoted to int, so the result is 0..65535.
    return (buffer[at] << 8) | buffer[at + 1];
}

std::string MissingAddressMessage(bool inputMissing, bool outputMissing, const std::string& name)
{
    if (!inputMissing && !outputMissing)
        return {};
    // Names whichever directions lack an address, or both.
    const char* which = inputMissing && outputMissing ? "Input and Output" : inputMissing ? "Input" : "Output";
    return FormatString("%s Address not available.\nUnable to use %s", which, name.c_str());
}

}  // namespace

int32_t& RemoteIOModuleInstanceCounter()
{
    // Counting starts at 1 because AssignInstanceNumber reads 0 as "no number yet".
    static int32_t counter = 1;
    return counter;
}

uint8_t& SignedAnalogChannelFlag()
{
    // SignedChannelMask sets this flag. Nothing in this file clears it.
    static uint8_t flag = 0;
    return flag;
}

uint8_t& PlcModelCode()
{
    static uint8_t code = kDefaultPlcModelCode;
    return code;
}

CLadRemoteIOModule::CLadRemoteIOModule() { Reset(); }

// m_bConfigured is set whether or not the catalogue lookup in SetModuleType succeeds.
CLadRemoteIOModule::CLadRemoteIOModule(int32_t serialId, int32_t position, int32_t inputStart, int32_t outputStart)
{
    Reset();
    SetModuleType(serialId);
    m_nPosition = position;
    m_nInputStart = inputStart;
    m_nOutputStart = outputStart;
    m_bConfigured = 1;
}

CLadRemoteIOModule::CLadRemoteIOModule(const CLadRemoteIOModule& other)
{
    // Reset comes first because CopyFrom copies only the parameter set of the other module's type.
    // The other parameter sets stay at their defaults.
    Reset();
    CopyFrom(other);
}

CLadRemoteIOModule& CLadRemoteIOModule::operator=(const CLadRemoteIOModule& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CLadRemoteIOModule::Reset()
{
    m_nInputStart = 0;
    m_nOutputStart = 0;
    // Position -1 marks an unplaced module, which IsRangeFree never treats as a clash.
    m_nPosition = -1;
    m_nSerialId = kDefaultModuleSerialId;
    m_bConfigured = 0;
    m_info = CModuleInformation();
    IOModuleCatalog().FindBySerial(kDefaultModuleSerialId, m_info);
    m_counterParams.Reset();
    m_thermoParams.Reset();
    m_pwmParams.Reset();
    m_nSecondInputStart = 0;
    m_nSecondOutputStart = 0;
    m_nInstanceNumber = 0;
}

bool CLadRemoteIOModule::SetModuleType(int32_t serialId)
{
    m_nSerialId = serialId;
    if (IOModuleCatalog().FindBySerial(serialId, m_info))
        return true;
    theApp().AppMessageBox(FormatString("IO Module Not Found In Data File.\nSerial ID = %d.", serialId),
                           plat::MB_ICONSTOP);
    return false;
}

void CLadRemoteIOModule::CopyFrom(const CLadRemoteIOModule& other)
{
    m_nInputStart = other.m_nInputStart;
    m_nOutputStart = other.m_nOutputStart;
    // The other module's record is the catalogue's record of its serial id,
    // or the one it kept when the catalogue lacked it; asking again would
    // only repeat the not-found message.
    m_nSerialId = other.m_nSerialId;
    m_info = other.m_info;
    m_nPosition = other.m_nPosition;
    m_nInstanceNumber = other.m_nInstanceNumber;
    m_bConfigured = other.m_bConfigured;
    // Only the parameter set belonging to the other module's type is copied.
    switch (other.GetTypeCode()) {
    case IO_MODULE_TYPE_COUNTER:
        m_counterParams = other.m_counterParams;
        break;
    case IO_MODULE_TYPE_THERMOCOUPLE:
        m_thermoParams = other.m_thermoParams;
        break;
    case IO_MODULE_TYPE_PWM:
        m_pwmParams = other.m_pwmParams;
        break;
    default:
        break;
    }
    m_nSecondInputStart = other.m_nSecondInputStart;
    m_nSecondOutputStart = other.m_nSecondOutputStart;
    m_bIsSecondRange = other.m_bIsSecondRange;
}

bool CLadRemoteIOModule::IsEqual(const CLadRemoteIOModule& other) const
{
    // m_bConfigured and m_bIsSecondRange are not part of the comparison.
    if (m_nInputStart != other.m_nInputStart || m_nOutputStart != other.m_nOutputStart ||
        m_nSerialId != other.m_nSerialId || m_nPosition != other.m_nPosition ||
        m_nInstanceNumber != other.m_nInstanceNumber || GetTypeCode() != other.GetTypeCode() ||
        m_nSecondInputStart != other.m_nSecondInputStart || m_nSecondOutputStart != other.m_nSecondOutputStart)
        return false;
    switch (GetTypeCode()) {
    case IO_MODULE_TYPE_COUNTER:
        return m_counterParams == other.m_counterParams;
    case IO_MODULE_TYPE_THERMOCOUPLE:
        return m_thermoParams.IsEqual(other.m_thermoParams);
    case IO_MODULE_TYPE_PWM:
        return m_pwmParams.IsEqual(other.m_pwmParams);
    default:
        return true;
    }
}

void CLadRemoteIOModule::AssignInstanceNumber()
{
    // Repeated calls keep the first number. The shared counter advances once per module that gets
    // one.
    if (m_nInstanceNumber == 0)
        m_nInstanceNumber = RemoteIOModuleInstanceCounter()++;
}

bool CLadRemoteIOModule::IsDiscrete() const
{
    const int32_t type = GetTypeCode();
    // Type codes 0 and 1, plus the split and 12-point discrete types, use discrete I/O addressing.
    return type == 0 || type == 1 || type == IO_MODULE_TYPE_DISCRETE_SPLIT || type == IO_MODULE_TYPE_DISCRETE_12;
}

bool CLadRemoteIOModule::HasSignedChannels() const
{
    return GetTypeCode() == IO_MODULE_TYPE_ANALOG_SIGNED || GetTypeCode() == IO_MODULE_TYPE_TWO_RANGES;
}

bool CLadRemoteIOModule::HasSecondRange() const
{
    // Only the primary object reports a second range. The copy made by CreateSecondRange has the
    // flag set, which stops recursion in RangeText and IsAddressFree.
    return GetTypeCode() == IO_MODULE_TYPE_TWO_RANGES && !m_bIsSecondRange;
}

int32_t CLadRemoteIOModule::GetInputCount() const
{
    // The split discrete type counts its inputs from the catalogue's second counts.
    return GetTypeCode() == IO_MODULE_TYPE_DISCRETE_SPLIT ? m_info.m_nSecondInputCount : m_info.m_nInputCount;
}

int32_t CLadRemoteIOModule::GetOutputCount() const
{
    return GetTypeCode() == IO_MODULE_TYPE_DISCRETE_SPLIT ? m_info.m_nSecondOutputCount : m_info.m_nOutputCount;
}

int32_t CLadRemoteIOModule::GetCatalogueCount(int32_t direction) const
{
    return direction == IO_DIRECTION_INPUTS ? m_info.m_nInputCount : m_info.m_nOutputCount;
}

int32_t CLadRemoteIOModule::GetStart(int32_t direction) const
{
    return direction == IO_DIRECTION_INPUTS ? m_nInputStart : m_nOutputStart;
}

int32_t CLadRemoteIOModule::GetAddressSpaceSize() const
{
    const uint8_t code = IsDiscrete() ? PLC_MEMORY_I : PLC_MEMORY_IR;
    return g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(code))].sizeInWords;
}

std::string CLadRemoteIOModule::StartText(int32_t direction, int32_t address) const
{
    if (GetCatalogueCount(direction) == 0)
        return {};
    // Gives "I%d" or "O%d" for discrete modules and "IR%d" or "OR%d" otherwise; analog output
    // start 5 gives "OR5".
    const char* format = direction == IO_DIRECTION_INPUTS ? (IsDiscrete() ? "I%d" : "IR%d")
                                                           : (IsDiscrete() ? "O%d" : "OR%d");
    return FormatString(format, address);
}

std::string CLadRemoteIOModule::GetInputStartText() const { return StartText(IO_DIRECTION_INPUTS, m_nInputStart); }
std::string CLadRemoteIOModule::GetOutputStartText() const { return StartText(IO_DIRECTION_OUTPUTS, m_nOutputStart); }

std::string CLadRemoteIOModule::GetInputEndText() const
{
    // The end is start + count − 1: 8 inputs from I17 end at I24.
    return StartText(IO_DIRECTION_INPUTS, m_nInputStart + GetInputCount() - 1);
}

std::string CLadRemoteIOModule::GetOutputEndText() const
{
    return StartText(IO_DIRECTION_OUTPUTS, m_nOutputStart + GetOutputCount() - 1);
}

std::string CLadRemoteIOModule::RangeText(int32_t direction) const
{
    const bool inputs = direction == IO_DIRECTION_INPUTS;
    std::string text;
    if (GetCatalogueCount(direction) > 0) {
        // A start of 0 means unassigned and shows as "- - -".
        if (GetStart(direction) == 0)
            text = "- - -";
        else
            text = inputs ? GetInputStartText() + " - " + GetInputEndText()
                          : GetOutputStartText() + " - " + GetOutputEndText();
    }
    if (HasSecondRange()) {
        const auto second = CreateSecondRange();
        // The second range is appended after a comma, as in "IR1 - IR4,  IR5 - IR8".
        text += ",  " + second->RangeText(direction);
    }
    return text;
}

std::string CLadRemoteIOModule::GetInputRangeText() const { return RangeText(IO_DIRECTION_INPUTS); }
std::string CLadRemoteIOModule::GetOutputRangeText() const { return RangeText(IO_DIRECTION_OUTPUTS); }

std::unique_ptr<CLadRemoteIOModule> CLadRemoteIOModule::CreateSecondRange() const
{
    if (!HasSecondRange())
        return nullptr;
    auto second = std::make_unique<CLadRemoteIOModule>(*this);
    second->m_bIsSecondRange = true;
    second->m_info.m_nInputCount = m_info.m_nSecondInputCount;
    second->m_info.m_nOutputCount = m_info.m_nSecondOutputCount;
    second->m_nInputStart = m_nSecondInputStart;
    second->m_nOutputStart = m_nSecondOutputStart;
    second->m_nSecondInputStart = 0;
    second->m_nSecondOutputStart = 0;
    return second;
}

bool CLadRemoteIOModule::IsPositionAllowed(int32_t position, bool showMessage) const
{
    // A negative position means this module's own position is checked.
    const int32_t p = position < 0 ? m_nPosition : position;
    auto refuse = [&]() {
        if (showMessage)
            theApp().AppMessageBox(FormatString("Position M%d not allowed for selected module!", p + 1));
        return false;
    };
    // m_nHighestPosition is 1-based and p is 0-based. With a highest position of 4, p = 4 (M5) is
    // refused.
    if (m_info.m_nHighestPosition > 0 && p + 1 > m_info.m_nHighestPosition)
        return refuse();
    // On a PLC model that is not a normal device, p = 1 is accepted after the highest-position
    // check but before the forbidden-position check.
    if (!GetPanel().IsNormalPLCDevice(PlcModelCode()) && p == 1)
        return true;
    if (m_info.m_nForbiddenPosition > 0 && m_info.m_nForbiddenPosition == p + 1)
        return refuse();
    return true;
}

bool CLadRemoteIOModule::IsRangeFree(int32_t start, int32_t direction, const CLadRemoteIOModule& other) const
{
    const int32_t n = GetCatalogueCount(direction);
    // With no points in this direction, no start is ever free.
    if (n == 0)
        return false;
    if (other.m_nPosition == -1 || other.m_nPosition == m_nPosition)
        return true;
    // Discrete and non-discrete modules are addressed in different memory spaces, so they cannot
    // clash.
    if (other.IsDiscrete() != IsDiscrete())
        return true;
    int32_t t = other.GetStart(direction);
    // An other module without a start, or with the same start as this module's current start, is
    // passed over.
    if (t == GetStart(direction) || t == 0)
        return true;
    const int32_t m = other.GetCatalogueCount(direction);
    if (m == 0)
        return true;
    // A split module's input start is kept 4 past its block start, so the block begins at t − 4.
    if (direction == IO_DIRECTION_INPUTS && other.GetTypeCode() == IO_MODULE_TYPE_DISCRETE_SPLIT)
        t -= 4;
    if (start == t)
        return false;
    // The blocks are half-open. With start 1, n 8 and t 9, 1 + 8 ≤ 9 is free, but t 8 clashes.
    if (start < t)
        return start + n <= t;
    // The other block lies before this one. With t 1, m 8 and start 9, 9 ≤ 9 is free.
    return t + m <= start;
}

bool CLadRemoteIOModule::IsAddressFree(int32_t start, int32_t direction, const CLadRemoteIOModuleList& list) const
{
    for (const auto& other : list) {
        if (!IsRangeFree(start, direction, *other))
            return false;
        // Each listed module is checked for both its first range and its second range.
        if (const auto second = other->CreateSecondRange(); second && !IsRangeFree(start, direction, *second))
            return false;
    }
    return true;
}

int32_t CLadRemoteIOModule::FindFreeStart(int32_t direction, const CLadRemoteIOModuleList& list) const
{
    return FindFreeStartBeside(direction, list, nullptr);
}

int32_t CLadRemoteIOModule::FindFreeStartBeside(int32_t direction, const CLadRemoteIOModuleList& list,
                                                const CLadRemoteIOModule* owner) const
{
    const int32_t n = GetCatalogueCount(direction);
    if (n <= 0)
        return 0;
    // The owner's own first range, which the list check passes over (it
    // sits at the same position).
    auto clearOfOwner = [&](int32_t s) {
        if (owner == nullptr)
            return true;
        const int32_t t = owner->GetStart(direction);
        const int32_t m = owner->GetCatalogueCount(direction);
        // Applies the same half-open overlap test against the owner's first range.
        return t == 0 || m == 0 || s + n <= t || t + m <= s;
    };
    // The last block that fits ends at the last address of the space.
    const int32_t last = GetAddressSpaceSize() - n + 1;
    // Discrete modules are placed on multiples of their size: 1, 9, 17... for n 8. Other modules
    // may start at any address.
    const int32_t step = IsDiscrete() ? n : 1;
    for (int32_t s = 1; s <= last; s += step) {
        if (IsAddressFree(s, direction, list) && clearOfOwner(s))
            return (direction == IO_DIRECTION_INPUTS && GetTypeCode() == IO_MODULE_TYPE_DISCRETE_SPLIT) ? s + 4 : s;
    }
    return 0;
}

std::string CLadRemoteIOModule::AssignAddresses(const CLadRemoteIOModuleList& list)
{
    m_nInputStart = FindFreeStart(IO_DIRECTION_INPUTS, list);
    m_nOutputStart = FindFreeStart(IO_DIRECTION_OUTPUTS, list);
    // When a direction with catalogue points finds no start, the message is returned and the
    // second range is left unallocated.
    std::string message = MissingAddressMessage(m_info.m_nInputCount > 0 && m_nInputStart == 0,
                                                m_info.m_nOutputCount > 0 && m_nOutputStart == 0, m_info.m_strName);
    if (!message.empty())
        return message;
    if (HasSecondRange()) {
        // The second range must keep clear of the first one as well.
        auto second = CreateSecondRange();
        // The list check skips modules at this position, so this module's own first range is
        // passed in as the owner and checked separately.
        second->m_nInputStart = second->FindFreeStartBeside(IO_DIRECTION_INPUTS, list, this);
        second->m_nOutputStart = second->FindFreeStartBeside(IO_DIRECTION_OUTPUTS, list, this);
        // Only the starts are kept; the temporary second module is then discarded.
        m_nSecondInputStart = second->m_nInputStart;
        m_nSecondOutputStart = second->m_nOutputStart;
        return MissingAddressMessage(second->m_info.m_nInputCount > 0 && m_nSecondInputStart == 0,
                                     second->m_info.m_nOutputCount > 0 && m_nSecondOutputStart == 0, m_info.m_strName);
    }
    return {};
}

uint8_t CLadRemoteIOModule::SignedChannelMask(int32_t direction, const CTagListArray& tags) const
{
    const int32_t start = GetStart(direction);
    const int32_t count = direction == IO_DIRECTION_INPUTS ? GetInputCount() : GetOutputCount();
    // An unassigned start or an empty direction gives an empty mask.
    if (start <= 0 || count <= 0)
        return 0;
    const uint8_t code = direction == IO_DIRECTION_INPUTS ? PLC_MEMORY_IR : PLC_MEMORY_OR;
    // The module's IO tags in channel order; channels without a tag are left out.
    std::vector<std::pair<int32_t, const CTagList*>> channelTags;
    for (const CTagList* tag : tags) {
        const uint8_t* address = tag->GetAddressBytes();
        if (address == nullptr || address[0] != code)
            continue;
        // Address bytes 1 and 2 hold the zero-based address high byte first. With start IR5, a tag
        // at address 6 is channel 2.
        const int32_t channel = ((address[1] << 8) | address[2]) - (start - 1);
        if (channel >= 0 && channel < count)
            channelTags.emplace_back(channel, tag);
    }
    // The stable sort keeps the tag order among tags on the same channel. Bit i marks the i-th tag
    // in channel order, so untagged channels shift later bits down.
    std::stable_sort(channelTags.begin(), channelTags.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    uint8_t mask = 0;
    // The mask is one byte, so only the first eight tags count.
    for (size_t i = 0; i < channelTags.size() && i < 8; ++i) {
        if (channelTags[i].second->m_nDataType == SIGNED_INT_16) {
            mask = static_cast<uint8_t>(mask | (1u << i));
            SignedAnalogChannelFlag() = 1;
        }
    }
    return mask;
}

void CLadRemoteIOModule::WriteRecord(std::vector<uint8_t>& buffer, uint32_t& position, const CTagListArray* tags) const
{
    // The buffer is grown with zeros to hold the whole record.
    if (buffer.size() < position + kRemoteIOModuleRecordSize)
        buffer.resize(position + kRemoteIOModuleRecordSize, 0);
    const uint32_t at = position;
    const int32_t type = GetTypeCode();
    buffer[at + 0] = ModuleLowByte(m_nPosition);
    buffer[at + 1] = ModuleLowByte(type);
    buffer[at + 2] = ModuleLowByte(m_info.m_nModuleCode);
    buffer[at + 3] = ModuleLowByte(m_nSerialId);
    buffer[at + 4] = 0;
    // Starts are stored zero-based when the module has points in that direction: I17 is written as
    // 16.
    int32_t input = m_info.m_nInputCount > 0 ? m_nInputStart - 1 : m_nInputStart;
    // Removes the split type's extra 4, giving the block's first address.
    if (type == IO_MODULE_TYPE_DISCRETE_SPLIT)
        input -= 4;
    const int32_t output = m_info.m_nOutputCount > 0 ? m_nOutputStart - 1 : m_nOutputStart;
    StoreModuleBigEndian16(buffer, at + 5, input);
    StoreModuleBigEndian16(buffer, at + 7, output);
    if (HasSignedChannels() && tags != nullptr) {
        // For signed types the mask replaces the high byte of each start, so only the low byte
        // keeps the start.
        buffer[at + 5] = SignedChannelMask(IO_DIRECTION_INPUTS, *tags);
        buffer[at + 7] = SignedChannelMask(IO_DIRECTION_OUTPUTS, *tags);
    }
    if (type == IO_MODULE_TYPE_TWO_RANGES) {
        // For the two-ranges type these bytes hold the second starts, zero-based, in place of the
        // counts.
        buffer[at + 9] = ModuleLowByte(m_nSecondInputStart - 1);
        buffer[at + 10] = ModuleLowByte(m_nSecondOutputStart - 1);
    } else {
        buffer[at + 9] = ModuleLowByte(m_info.m_nInputCount);
        buffer[at + 10] = ModuleLowByte(m_info.m_nOutputCount);
    }
    position += kRemoteIOModuleRecordSize;
}

void CLadRemoteIOModule::ReadRecord(const std::vector<uint8_t>& buffer, uint32_t& position)
{
    const uint32_t at = position;
    Reset();
    // The type and code bytes at +1 and +2 are not read. The type comes from the serial id at +3
    // instead.
    m_nPosition = buffer[at];
    SetModuleType(buffer[at + 3]);
    const bool signedChannels = HasSignedChannels();
    // For signed types only the low byte holds the start, because the high byte is the mask.
    m_nInputStart = signedChannels ? buffer[at + 6] : LoadModuleBigEndian16(buffer, at + 5);
    if (m_info.m_nInputCount > 0)
        m_nInputStart += 1;
    m_nOutputStart = signedChannels ? buffer[at + 8] : LoadModuleBigEndian16(buffer, at + 7);
    if (m_info.m_nOutputCount > 0)
        m_nOutputStart += 1;
    // Reset cleared the instance number, so the loaded module takes the next number from the
    // counter.
    AssignInstanceNumber();
    if (GetTypeCode() == IO_MODULE_TYPE_DISCRETE_SPLIT)
        m_nInputStart += 4;
    if (GetTypeCode() == IO_MODULE_TYPE_TWO_RANGES) {
        // These second starts get +1 without any count check, unlike the first starts.
        m_nSecondInputStart = buffer[at + 9] + 1;
        m_nSecondOutputStart = buffer[at + 10] + 1;
    }
    position += kRemoteIOModuleRecordSize;
}
