#include "simulator/MemoryTypeTable.h"

#include "simulator/PidLoops.h"

#include "outside/comm/DeviceFrame.h"
#include "simulator/SimBytes.h"

#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {

// ORDER MEMTYPE: one entry per type code 0-21.
constexpr std::array<uint32_t, mem::kTypeCount> kWordCounts = {
    128, 128, 2048, 128, 128, 16384, 64, 64, 12, 8, 8, 128, 64, 16, 128, 32, 4, 4, 4, 4, 2000, 0};
static_assert(kWordCounts.size() == mem::kTypeCount);

// Kind 8 records keep their first-word numbers in single bytes, because the byte before each one
// holds a signed-channel mask.
constexpr uint8_t kSignedChannelKind = 8;

bool InputsInI(int kind) { return kind == 0 || kind == 2; }
bool InputsInIR(int kind)
{
    switch (kind) {
    case 3: case 5: case 6: case 8: case 9: case 10: case 11: case 13: case 14: return true;
    default: return false;
    }
}
bool OutputsInO(int kind) { return kind == 1 || kind == 2 || kind == 12; }
bool OutputsInOR(int kind)
{
    switch (kind) {
    case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 13: case 14: return true;
    default: return false;
    }
}
// The kinds that a single word access may refresh, one predicate per array; RefreshModuleIf takes
// one of them.
bool RefreshedByI(int kind) { return kind == 0 || kind == 2; }
bool RefreshedByO(int kind) { return kind == 1 || kind == 2 || kind == 12; }
bool RefreshedByIR(int kind) { return kind == 6 || (kind >= 8 && kind <= 11) || kind == 13; }
bool RefreshedByOR(int kind) { return kind == 8; }

/// One analog channel: follows the reading in steps while it stays within the window.
void FilterChannel(uint16_t& word, int32_t& remainder, uint16_t value, int32_t window, int32_t divisor)
{
    // Signed, so a reading below the word gives a negative difference.
    const int32_t difference = static_cast<int32_t>(value) - static_cast<int32_t>(word);
    // A jump wider than the window is taken at once and drops whatever the earlier steps left
    // over.
    if (difference < -window || difference > window) {
        word = value;
        remainder = 0;
        return;
    }
    // With window 32 and divisor 64, word 1000 and a steady reading 1010 add 10 to the remainder
    // on each call: after six calls the remainder is 60, so the seventh gives q = 70 / 64 = 1,
    // word 1001 and remainder 6.
    const int32_t q = (difference + remainder) / divisor;
    word = static_cast<uint16_t>(word + q);
    // The remainder holds the part of the differences not yet moved into the word, so small steady
    // offsets still arrive.
    remainder += difference - q * divisor;
}

}  // namespace

// Out-of-range codes count 0 words, and so does code 21. BuildModuleTable uses this count to bound
// a module's words.
uint32_t MemoryTypeTable::WordCount(int type)
{
    if (type < 0 || type >= mem::kTypeCount)
        return 0;
    return kWordCounts[static_cast<size_t>(type)];
}

// Only codes 12, 15 and 16 report no storage; any other value, out-of-range codes included,
// reports true.
bool MemoryTypeTable::HasArrayImpl(int type) const
{
    return !(type == 12 || type == 15 || type == 16);
}

std::span<const uint16_t> MemoryTypeTable::Array(int type) const
{
    return const_cast<MemoryTypeTable*>(this)->Array(type);
}

// I, O, S, SD and Scratch are windows into m_live, so they move with it. Codes 9 and 10 both see
// the first 8 words of the array that code 11 sees whole, XR and IndirectR share m_xr, and Index19
// and Indirect20 share m_type19. Unknown codes give an empty span.
std::span<uint16_t> MemoryTypeTable::Array(int type)
{
    switch (type) {
    case mem::I: return {m_live.data() + IOffset, 128};
    case mem::O: return {m_live.data() + OOffset, 128};
    case mem::S: return {m_live.data() + SOffset, 2048};
    case mem::IR: return m_ir;
    case mem::OR: return m_or;
    case mem::R: return m_r;
    case mem::SD: return {m_live.data() + SdOffset, 64};
    case mem::SR: return m_sr;
    case mem::TempWords: return m_temp;
    case 9:
    case 10: return {m_shared9.data(), 8};
    case 11: return m_shared9;
    case 13: return m_type13;
    case 14: return m_type14;
    case mem::XR:
    case mem::IndirectR: return m_xr;
    case mem::Index19:
    case mem::Indirect20: return m_type19;
    // Zero length, so WordAt finds no scratch word at any index.
    case mem::Scratch: return {m_live.data() + ScratchOffset, 0};
    default: return {};
    }
}

// Live-block types, R, XR and type 19 read their snapshot copies, and 13 and 14 have none. Every
// other type falls through to its live array, so its image read sees the current value.
std::span<uint16_t> MemoryTypeTable::ImageArray(int type)
{
    switch (type) {
    case mem::I: return {m_liveImage.data() + IOffset, 128};
    case mem::O: return {m_liveImage.data() + OOffset, 128};
    case mem::S: return {m_liveImage.data() + SOffset, 2048};
    case mem::R: return m_rImage;
    case mem::SD: return {m_liveImage.data() + SdOffset, 64};
    case mem::XR:
    case mem::IndirectR: return m_xrImage;
    case mem::Index19:
    case mem::Indirect20: return m_type19Image;
    case mem::Scratch: return {m_liveImage.data() + ScratchOffset, 0};
    case 13:
    case 14: return {};
    default: return Array(type);
    }
}

// m_xr holds 1-based R word numbers: m_xr[3] == 5 gives R index 4. An entry of 0 or one beyond R
// gives no word.
std::optional<uint32_t> MemoryTypeTable::IndirectRIndex(uint32_t index) const
{
    if (index >= m_xr.size())
        return std::nullopt;
    const uint32_t number = m_xr[index];
    if (number < 1 || number > m_r.size())
        return std::nullopt;
    return number - 1;
}

uint16_t* MemoryTypeTable::WordAt(int type, uint32_t index)
{
    if (type == mem::IndirectR) {
        const auto target = IndirectRIndex(index);
        return target ? &m_r[*target] : nullptr;
    }
    // Unlike XR, the type-19 entry is a 0-based index into the shared array.
    if (type == mem::Indirect20) {
        if (index >= m_type19.size() || m_type19[index] >= m_shared9.size())
            return nullptr;
        return &m_shared9[m_type19[index]];
    }
    const auto words = Array(type);
    return index < words.size() ? &words[index] : nullptr;
}

const uint16_t* MemoryTypeTable::WordAt(int type, uint32_t index) const
{
    return const_cast<MemoryTypeTable*>(this)->WordAt(type, index);
}

// nullopt and false mean the type and index resolve to no word, for instance an indirect entry
// that points outside its target.
std::optional<uint16_t> MemoryTypeTable::Read(int type, uint32_t index) const
{
    const uint16_t* word = WordAt(type, index);
    return word != nullptr ? std::optional<uint16_t>(*word) : std::nullopt;
}

bool MemoryTypeTable::Write(int type, uint32_t index, uint16_t value)
{
    uint16_t* word = WordAt(type, index);
    if (word == nullptr)
        return false;
    *word = value;
    return true;
}

// Out of range and imageless types read as 0, which looks the same as a stored 0.
uint16_t MemoryTypeTable::ReadImage(int type, uint32_t index)
{
    const auto words = ImageArray(type);
    return index < words.size() ? words[index] : 0;
}

// ---- forces ----

uint16_t MemoryTypeTable::ForceWord(int type, uint32_t index) const
{
    if ((type != mem::I && type != mem::O) || index >= 128)
        return 0;
    return m_force[static_cast<size_t>(type) * 128 + index];
}

// Each force word becomes two little-endian bytes in table order; both the stored checksum and the
// check in ReleaseAllForces run over these bytes.
std::array<uint8_t, 512> MemoryTypeTable::ForceTableBytes() const
{
    std::array<uint8_t, 512> bytes{};
    for (size_t k = 0; k < m_force.size(); ++k)
        PutLe16(bytes, 2 * k, m_force[k]);
    return bytes;
}

// Called after every change to m_force; ReleaseAllForces restores the saved values only while the
// table still matches this checksum.
void MemoryTypeTable::RecomputeForceCrc()
{
    const auto bytes = ForceTableBytes();
    m_forceCrc = devframe::CalculateChecksum(1, bytes, 0);
}

// The first force of a point records whether its live word was nonzero. Later forces keep that
// record and change only the forced value. The live word changes when Apply*Forces runs, not here.
int MemoryTypeTable::ForcePoint(int type, uint32_t index, bool value)
{
    if ((type != mem::I && type != mem::O) || index >= 128)
        return kForceBadItem;
    uint16_t& word = m_force[static_cast<size_t>(type) * 128 + index];
    if ((word & kForced) == 0)
        word = static_cast<uint16_t>(kForced | (Array(type)[index] != 0 ? kValueBeforeForce : 0));
    word = static_cast<uint16_t>(value ? (word | kForcedValue) : (word & ~kForcedValue));
    RecomputeForceCrc();
    return kForceOk;
}

// Only a forced point gets its saved 1 or 0 back; the force word is cleared and kForceOk returned
// even when the point was not forced.
int MemoryTypeTable::ReleasePoint(int type, uint32_t index)
{
    if ((type != mem::I && type != mem::O) || index >= 128)
        return kForceBadItem;
    uint16_t& word = m_force[static_cast<size_t>(type) * 128 + index];
    if (word & kForced)
        Array(type)[index] = (word & kValueBeforeForce) ? 1 : 0;
    word = 0;
    RecomputeForceCrc();
    return kForceOk;
}

void MemoryTypeTable::ReleaseAllForces()
{
    const auto bytes = ForceTableBytes();
    // A damaged table is cleared without restoring: its bit 13 cannot be trusted.
    if (devframe::CalculateChecksum(1, bytes, 0) == m_forceCrc) {
        for (size_t k = 0; k < m_force.size(); ++k)
            if (m_force[k] & kForced)
                m_live[k] = (m_force[k] & kValueBeforeForce) ? 1 : 0;  // I and O lead the live block
    }
    m_force.fill(0);
    RecomputeForceCrc();
}

// Output force words are 128-255 and input force words are 0-127, each over the live word of the
// same position; a forced word becomes exactly 0 or 1.
void MemoryTypeTable::ApplyOutputForces()
{
    for (size_t k = 128; k < 256; ++k)
        if (m_force[k] & kForced)
            m_live[k] = (m_force[k] & kForcedValue) ? 1 : 0;
}

void MemoryTypeTable::ApplyInputForces()
{
    for (size_t k = 0; k < 128; ++k)
        if (m_force[k] & kForced)
            m_live[k] = (m_force[k] & kForcedValue) ? 1 : 0;
}

// ---- image step, clock, clear ----

bool MemoryTypeTable::UpdateImages(uint16_t ProgramFaultWord)
{
    // The snapshot at the copy below is taken before the forces are reapplied. A forced word that
    // the program changed since the last pass shows that value in the image, while the live word
    // goes back to its forced value.
    const bool run = Running();
    if (run && m_live[SdOffset + sys::SD_FirstScan] != 0) {
        m_liveImage.fill(0);
        RefreshAllModules();
    }
    m_sr[sys::SR_FaultWord] = ProgramFaultWord;
    // The compare runs only while bit 0 of the SD enable word is set. The return value reports
    // whether either compare flag changed.
    const bool compareChanged = (m_live[SdOffset + sys::SD_CounterEnable] & 1) ? CheckCounterCompare() : false;
    m_liveImage = m_live;
    std::copy_n(m_r.begin(), RImageWords, m_rImage.begin());
    if (run) {
        ApplyOutputForces();
        ApplyInputForces();
    }
    return compareChanged;
}

void MemoryTypeTable::UpdateClockRegisters()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    UpdateClockRegisters(local);
}

// The week day runs 1-7 from Sunday, the month 1-12, and the year is stored as its offset from
// 2000.
void MemoryTypeTable::UpdateClockRegisters(const std::tm& t)
{
    m_sr[sys::SR_Seconds] = static_cast<uint16_t>(t.tm_sec);
    m_sr[sys::SR_Minutes] = static_cast<uint16_t>(t.tm_min);
    m_sr[sys::SR_Hours] = static_cast<uint16_t>(t.tm_hour);
    m_sr[sys::SR_WeekDay] = static_cast<uint16_t>(t.tm_wday + 1);
    m_sr[sys::SR_Day] = static_cast<uint16_t>(t.tm_mday);
    m_sr[sys::SR_Month] = static_cast<uint16_t>(t.tm_mon + 1);
    m_sr[sys::SR_Year] = static_cast<uint16_t>(t.tm_year + 1900 - 2000);
}

void MemoryTypeTable::SetIdentityRegisters()
{
    m_sr[sys::SR_Identity] = 0x0041;
    m_sr[sys::SR_IdentityHigh] = 0x0001;
    m_sr[sys::SR_IdentityWord] = 111;
}

// Every XR entry ends in 1..16384 and every type-19 entry in 1..2048; a 0 or a larger value
// becomes 1.
void MemoryTypeTable::ApplyIndexRangeRule()
{
    for (auto& w : m_xr)
        if (w == 0 || w > 16384)
            w = 1;
    for (auto& w : m_type19)
        if (w == 0 || w > 2048)
            w = 1;
}

// The module refresh writes into live words that the copy from the zeroed image below clears
// again, apart from arrays outside the live block. Entries 0 and 1 of both index arrays are zeroed
// and then set to 1 by the range rule. The images are retaken last, so they match the cleared
// memory.
void MemoryTypeTable::ClearMemory()
{
    m_liveImage.fill(0);
    RefreshAllModules();
    std::fill_n(m_r.begin(), RImageWords, uint16_t{0});
    // The 32 words from the type-13 array run on into type 14; within the arrays
    // that is all of type 13 and words 0-31 of type 14, cleared below.
    m_type13.fill(0);
    std::fill_n(m_type14.begin(), 32, uint16_t{0});
    std::fill_n(m_ir.begin(), 64, uint16_t{0});
    std::fill_n(m_or.begin(), 64, uint16_t{0});
    m_xr[0] = m_xr[1] = 0;
    m_type19[0] = m_type19[1] = 0;
    m_live = m_liveImage;  // I, O, S, SD (RUN included) and the scratch area become 0
    ApplyIndexRangeRule();
    m_liveImage = m_live;
    std::copy_n(m_r.begin(), RImageWords, m_rImage.begin());
    SetIdentityRegisters();
}

// Count and presets are 32-bit values, low word first: count words 0 and 1 give 65536, which meets
// preset words 0xFFFF and 0 (65535) and sets the flag to 1.
bool MemoryTypeTable::CheckCounterCompare()
{
    auto sd = Array(mem::SD);
    if (sd[sys::SD_CounterClear] & 1) {
        m_sr[sys::SR_Count] = 0;
        m_sr[sys::SR_Count + 1] = 0;
    }
    const uint32_t count = m_sr[sys::SR_Count] | (static_cast<uint32_t>(m_sr[sys::SR_Count + 1]) << 16);
    const uint32_t preset1 = m_sr[sys::SR_Preset1] | (static_cast<uint32_t>(m_sr[sys::SR_Preset1 + 1]) << 16);
    const uint32_t preset2 = m_sr[sys::SR_Preset2] | (static_cast<uint32_t>(m_sr[sys::SR_Preset2 + 1]) << 16);
    const uint16_t config = m_sr[sys::SR_CounterConfig];
    bool changed = false;
    // Config bit 0x10 enables the first compare and 0x20 the second; a disabled flag keeps its old
    // value.
    if (config & 0x10) {
        const uint16_t state = count >= preset1 ? 1 : 0;
        changed |= sd[sys::SD_Compare1] != state;
        sd[sys::SD_Compare1] = state;
    }
    if (config & 0x20) {
        const uint16_t state = count >= preset2 ? 1 : 0;
        changed |= sd[sys::SD_Compare2] != state;
        sd[sys::SD_Compare2] = state;
    }
    return changed;
}

// ---- IO modules ----

size_t MemoryTypeTable::PidBlockLength(std::span<const uint8_t> block)
{
    if (block.empty())
        return 0;
    size_t at = 1;
    const unsigned loops = block[0];
    for (unsigned k = 0; k < loops; ++k) {
        const size_t length = PidRecordLength(block.subspan(at));
        if (length == 0)
            return 0;
        at += length;
    }
    return at;
}

SystemAttributesInfo MemoryTypeTable::BuildModuleTable(std::span<const uint8_t> attributes)
{
    m_modules.clear();
    SystemAttributesInfo info;
    if (attributes.size() < kModuleTableStart)
        return info;
    // The length word is clipped to the buffer, so a header claiming more than was received reads
    // only what is there.
    const size_t length = std::min<size_t>(GetLe16(attributes, 0), attributes.size());
    const auto data = attributes.first(length);
    if (data.size() < kModuleTableStart)
        return info;
    const unsigned count = std::min<unsigned>(data[4], kMaxModules);
    size_t at = kModuleTableStart;
    // A record of an unknown kind is skipped without a row, but the position still moves past it;
    // the count is capped at kMaxModules and at the records that fit.
    for (unsigned k = 0; k < count && at + kModuleRecordBytes <= data.size(); ++k, at += kModuleRecordBytes) {
        const auto rec = data.subspan(at, kModuleRecordBytes);
        if (rec[1] >= kModuleKindCount)
            continue;
        IoModule row;
        row.slot = rec[0];
        row.kind = rec[1];
        row.parameter = rec[2];
        row.inputCount = rec[9];
        row.outputCount = rec[10];
        // Kind 8 keeps its signed-channel masks in the high bytes; its word numbers are the low bytes.
        const bool masked = row.kind == kSignedChannelKind;
        // Record bytes: 0 slot, 1 kind, 2 parameter, 5-6 and 7-8 the first input and output word
        // (big-endian), 9 and 10 the word counts.
        const uint16_t firstIn = masked ? rec[6] : GetBe16(rec, 5);
        const uint16_t firstOut = masked ? rec[8] : GetBe16(rec, 7);
        const int inType = InputsInI(row.kind) ? mem::I : InputsInIR(row.kind) ? mem::IR : -1;
        const int outType = OutputsInO(row.kind) ? mem::O : OutputsInOR(row.kind) ? mem::OR : -1;
        // A pointer whose words would leave the array stays empty.
        if (inType >= 0 && row.inputCount > 0 && firstIn + row.inputCount <= WordCount(inType)) {
            row.inputType = inType;
            row.inputIndex = firstIn;
        }
        if (outType >= 0 && row.outputCount > 0 && firstOut + row.outputCount <= WordCount(outType)) {
            row.outputType = outType;
            row.outputIndex = firstOut;
        }
        m_modules.push_back(row);
    }
    // The PID block and the lock follow the module rows as the count byte says.
    at = kModuleTableStart + static_cast<size_t>(data[4]) * kModuleRecordBytes;
    // The offset uses the uncapped count byte, so rows dropped by the cap still count. Byte 2
    // above 0 means a PID block follows, and above 2 a lock level and password after it. A PID
    // block of length 0 leaves the lock unread.
    if (data[2] != 0 && at < data.size()) {
        const size_t pidLength = PidBlockLength(data.subspan(at));
        info.pidBlock = data.subspan(at, pidLength);
        at += pidLength;
        if (data[2] > 2 && pidLength > 0 && at + 4 + 1 + kPasswordBytes <= data.size()) {
            info.lockLevel = data[at + 4];
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at + 5), kPasswordBytes, info.password.begin());
        }
    }
    return info;
}

void MemoryTypeTable::RefreshAllModules()
{
    for (size_t row = 0; row < m_modules.size(); ++row)
        RefreshModule(row);
}

void MemoryTypeTable::RefreshModule(size_t row)
{
    if (row >= m_modules.size())
        return;
    IoModule& m = m_modules[row];
    // Output forces go first so that kind 13 reads forced outputs as its channel settings, and
    // input forces go last so that they win over the module's readings.
    ApplyOutputForces();
    std::span<uint16_t> in;
    std::span<uint16_t> out;
    if (m.inputType >= 0)
        in = Array(m.inputType).subspan(m.inputIndex, m.inputCount);
    if (m.outputType >= 0)
        out = Array(m.outputType).subspan(m.outputIndex, m.outputCount);
    const bool fast = (Array(mem::SD)[sys::SD_FastFilter] & 1) != 0;
    const size_t channels = std::min<size_t>(in.size(), kModuleChannels);
    switch (m.kind) {
    case 0:
        std::fill_n(in.begin(), std::min<size_t>(in.size(), 8), uint16_t{0});
        break;
    case 6:
        for (size_t c = 0; c < channels; ++c) {
            uint16_t v = m.frame[c];
            // Readings outside 3..4096 count as 0 before filtering.
            if (v < 3 || v > 4096)
                v = 0;
            if (fast)
                FilterChannel(in[c], m.remainder[c], v, 32, 64);
            else
                in[c] = v;
        }
        break;
    case 8:
        for (size_t c = 0; c < channels; ++c) {
            uint16_t v = m.frame[c] & 0x0FFF;
            if (v < 3 || v > 4096)
                v = 0;
            if (m.parameter == 1 || fast)
                FilterChannel(in[c], m.remainder[c], v, 64, 256);
            else
                in[c] = v & 0x0FFF;
        }
        break;
    case 10:
    case 11: {
        // The linearisation tables come with the module hardware; without it the reading passes unchanged.
        const size_t n = m.kind == 11 ? std::min<size_t>(channels, 4) : channels;
        if (m.kind == 11 && m.parameter <= 3)
            m.table = m.parameter;
        const int32_t window = m.kind == 11 ? 256 : 64;
        // Kind 11 uses window 256 and divisor 256 when fast, 64 when not. Kind 10 uses window 64
        // and divisor 1024 when fast or with parameter 2, 64 otherwise.
        const int32_t divisor = m.kind == 11 ? (fast ? 256 : 64) : ((fast || m.parameter == 2) ? 1024 : 64);
        for (size_t c = 0; c < n; ++c) {
            uint16_t v = m.frame[c];
            if (v <= 2)
                v = 0;
            FilterChannel(in[c], m.remainder[c], v, window, divisor);
        }
        break;
    }
    case 13:
        // A configured channel reads the module's table, whose values come from the absent frame.
        for (size_t c = 0; c < channels; ++c) {
            const uint16_t config = c < out.size() ? out[c] : 0;
            // Bit 0x40 enables the channel, bit 7 picks the group of eight entries and bits 0-2
            // the entry: config 0xC3 reads frame[11].
            in[c] = (config & 0x40) ? m.frame[((config >> 7) & 1) * 8 + (config & 0x07)] : 0x8000;
        }
        break;
    case 9:
        for (size_t c = 0; c < std::min<size_t>(in.size(), 5); ++c)
            in[c] = m.frame[c];
        // One counter serves every kind-9 module, so each refresh of any of them advances it.
        if (in.size() > 5)
            in[5] = ++m_refreshCounter;
        break;
    case 14: {
        // Channels pass through only while the last two frame words hold both marker values;
        // otherwise they read 0.
        const bool valid = m.frame[kModuleChannels - 2] == 0xA55A && m.frame[kModuleChannels - 1] == 0x5AA5;
        for (size_t c = 0; c < channels; ++c)
            in[c] = valid ? m.frame[c] : 0;
        break;
    }
    default:
        break;
    }
    ApplyInputForces();
}

void MemoryTypeTable::RefreshModuleIf(uint32_t index, int type, bool (*ownsKind)(int))
{
    for (size_t row = 0; row < m_modules.size(); ++row) {
        const IoModule& m = m_modules[row];
        if (!ownsKind(m.kind))
            continue;
        const bool input = type == mem::I || type == mem::IR;
        const int t = input ? m.inputType : m.outputType;
        const uint32_t first = input ? m.inputIndex : m.outputIndex;
        const uint32_t count = input ? m.inputCount : m.outputCount;
        if (t == type && index >= first && index < first + count) {
            RefreshModule(row);
            return;
        }
    }
}

void MemoryTypeTable::RefreshModuleByInput(uint32_t index) { RefreshModuleIf(index, mem::I, RefreshedByI); }
void MemoryTypeTable::RefreshModuleByOutput(uint32_t index) { RefreshModuleIf(index, mem::O, RefreshedByO); }
void MemoryTypeTable::RefreshModuleByInputRegister(uint32_t index) { RefreshModuleIf(index, mem::IR, RefreshedByIR); }
void MemoryTypeTable::RefreshModuleByOutputRegister(uint32_t index) { RefreshModuleIf(index, mem::OR, RefreshedByOR); }

}  // namespace sim
