/*
 * Builds and restores the flash image of the program store, checks and resets the store, and moves
 * values between the store's records and PLC memory. RestoreFlashImage checks the image's total,
 * checksum and region sizes before taking any region over, then rebuilds the block table and
 * validates the store. Only a valid store goes on to the module table, the tag initial values and
 * the configuration words, all applied in direction 1. WalkTagRecords is the one parser of the
 * project data region's tag records; ApplyTagValues, GetTagStringLength and GetTagName all go
 * through it.
 */
#include "simulator/SimulatorState.h"

#include "outside/comm/DeviceFrame.h"
#include "simulator/SimBytes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace sim {

namespace {

// Project data region: the BE32 total, the tag database file's length, then the file.
constexpr size_t kTagFileVersionAt = 10;
// Offsets into the project data region; the two counts are low byte first.
constexpr size_t kInternalCountAt = 15;
constexpr size_t kTagCountAt = 17;
constexpr size_t kAddressSizeAt = 19;
constexpr size_t kTagRecordsAt = 25;
// A region whose version byte differs yields no records at all.
constexpr uint8_t kTagFileVersion = 2;
constexpr size_t kRecordFixedBytes = 12;  // usage 2, use count 4, IO type, tag ID 2, access, data type, value size
constexpr uint8_t kStringType = 12;
constexpr uint8_t kDiscreteType = 0;

// One parsed record; address and name point into the region, so they are only good while it is
// unchanged. valueAt is an offset into the region.
struct TagRecord {
    uint16_t tagId = 0;
    uint8_t dataType = 0;
    uint8_t valueSize = 0;
    bool plc = false;
    std::span<const uint8_t> address;
    std::string_view name;
    bool hasInitial = false;
    size_t valueAt = 0;
    size_t valueBytes = 0;
};

// The size of a record's initial value in the file. A string takes its declared size; any type not
// listed, 10 among them, takes four bytes.
size_t FileValueBytes(uint8_t dataType, uint8_t valueSize)
{
    switch (dataType) {
    case kStringType: return valueSize;
    case 0: case 1: case 4: case 7: return 1;
    case 2: case 5: case 8: return 2;
    default: return 4;
    }
}

/// Walks the tag records of region 3: the internal tags (stepped over, they
/// carry no PLC address) and then the counted PLC tags. Stops at the first
/// record that does not lie whole inside the data. visit returns false to stop.
void WalkTagRecords(std::span<const uint8_t> region, const std::function<bool(const TagRecord&)>& visit)
{
    // A region too short for the header or of another version is walked as empty.
    if (region.size() < kTagRecordsAt || region[kTagFileVersionAt] != kTagFileVersion)
        return;
    // The smaller of the real size and the stored total, so a total larger than the data cannot
    // lead reads past it.
    const size_t limit = std::min<size_t>(region.size(), GetBe32(region, 0));
    const unsigned internal = GetLe16(region, kInternalCountAt);
    const unsigned plc = GetLe16(region, kTagCountAt);
    const size_t addressSize = region[kAddressSizeAt];
    size_t at = kTagRecordsAt;
    // The first `internal` records are the internal tags, the rest the PLC tags.
    for (unsigned k = 0; k < internal + plc; ++k) {
        if (at + kRecordFixedBytes > limit)
            return;
        TagRecord r;
        r.plc = k >= internal;
        // Within the fixed part: tag ID at +7 (low byte first), data type at +10 and value size at
        // +11.
        r.tagId = GetLe16(region, at + 7);
        r.dataType = region[at + 10];
        r.valueSize = region[at + 11];
        size_t p = at + kRecordFixedBytes;
        // Only PLC tags carry an address, of the size the header gives.
        if (r.plc) {
            if (p + addressSize > limit)
                return;
            r.address = region.subspan(p, addressSize);
            p += addressSize;
        }
        // The name ends at a NUL; without one before the limit the walk stops.
        const auto nameEnd = std::find(region.begin() + static_cast<std::ptrdiff_t>(p),
                                       region.begin() + static_cast<std::ptrdiff_t>(limit), uint8_t{0});
        if (nameEnd == region.begin() + static_cast<std::ptrdiff_t>(limit))
            return;
        const size_t nul = static_cast<size_t>(nameEnd - region.begin());
        r.name = {reinterpret_cast<const char*>(region.data() + p), nul - p};
        p = nul + 1;
        // At least the has-initial flag must follow the name.
        if (p >= limit)
            return;
        r.hasInitial = region[p++] != 0;
        if (r.hasInitial) {
            r.valueBytes = FileValueBytes(r.dataType, r.valueSize);
            // The 1 is the retentive flag in front of the value: a string of size 20 needs p + 21
            // <= limit.
            if (p + 1 + r.valueBytes > limit)
                return;
            r.valueAt = p + 1;  // behind the retentive flag
            p += 1 + r.valueBytes;
        }
        if (!visit(r))
            return;
        // The next record starts right behind this one, so one bad record ends the walk.
        at = p;
    }
}

}  // namespace

// ---- flash ----

bool FlashArea::Write(std::span<const uint8_t> image)
{
    // An image larger than the area is refused with nothing written.
    if (image.size() > m_bytes.size())
        return false;
    auto page = std::make_unique<std::array<uint8_t, kFlashPageBytes>>();
    // Each page is read from the area, overlaid with the image's bytes and written back whole, so
    // a final partial page keeps the area's old bytes beyond the image. A 5000-byte image writes
    // 4096 bytes and then 904, leaving 3192 old bytes. The area is a whole number of pages, so the
    // page read never runs past it.
    for (size_t start = 0; start < image.size(); start += kFlashPageBytes) {
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(start), kFlashPageBytes, page->begin());
        const size_t n = std::min(kFlashPageBytes, image.size() - start);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), n, page->begin());
        std::copy(page->begin(), page->end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return true;
}

std::vector<uint8_t> BuildFlashImage(const ProgramStore& store)
{
    // 32 is the T field plus the seven 4-byte size fields: 4 + 7 * 4.
    uint64_t total = 32;
    for (const int r : kFlashRegions)
        total += store.RegionSize(r);
    // An image that restoring would refuse is not written at all.
    if (total >= kFlashImageLimit)
        return {};
    // Two more bytes for the checksum behind T.
    std::vector<uint8_t> image(static_cast<size_t>(total) + 2);
    PutLe32(image, 0, static_cast<uint32_t>(total));
    size_t at = 4;
    for (const int r : kFlashRegions) {
        const auto bytes = store.Region(r);
        PutLe32(image, at, static_cast<uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at + 4));
        // At the end `at` equals T: 4 plus, for each region, 4 plus its size.
        at += 4 + bytes.size();
    }
    PutLe16(image, at, devframe::CalculateChecksum(1, std::span(image).first(at), devframe::kSeedFlashImage));
    return image;
}

bool SimulatorState::WriteFlashImage()
{
    const auto image = BuildFlashImage(store);
    return !image.empty() && flash.Write(image);
}

bool SimulatorState::RestoreFlashImage()
{
    const auto f = flash.Bytes();
    const uint32_t total = GetLe32(f, 0);
    // The limit check comes first, so total + 2 cannot wrap. The checksum must also fit inside the
    // area.
    if (total >= kFlashImageLimit || total < 32 || total + 2u > f.size())
        return false;
    if (GetLe16(f, total) != devframe::CalculateChecksum(1, f.first(total), devframe::kSeedFlashImage))
        return false;
    // Every size must lie inside T before anything is taken over.
    size_t at = 4;
    // The first pass only checks the sizes, so a bad image changes nothing in the store.
    for (size_t k = 0; k < kFlashRegions.size(); ++k) {
        if (at + 4 > total)
            return false;
        const size_t size = GetLe32(f, at);
        // Written as a subtraction so a huge size cannot overflow; at + 4 <= total is already
        // known.
        if (size > total - at - 4)
            return false;
        at += 4 + size;
    }
    // The sizes must fill T exactly, with no bytes left over.
    if (at != total)
        return false;
    at = 4;
    for (const int r : kFlashRegions) {
        const size_t size = GetLe32(f, at);
        // A refused region ends the copy; the regions already set stay, and validation below
        // judges the result.
        if (!store.SetRegion(r, f.subspan(at + 4, size)))
            break;
        at += 4 + size;
    }
    // The block table must match the new regions before they are validated.
    store.RebuildBlockTable();
    // ValidateProgramStore itself resets an invalid store, so memory only takes values from a
    // valid one.
    if (ValidateProgramStore()) {
        RebuildSystemAttributes();
        ApplyTagValues(1);
        ApplyConfigurationRecords(1);
    }
    // True once the image passed its checks, whatever validation then found.
    return true;
}

// ---- store ----

void SimulatorState::ResetProgramStore()
{
    store.ResetRegions();
    store.Staging().Free();
    // The run flag is cleared in system memory before the regions are read again.
    memory.Array(mem::SD)[sys::SD_Run] = 0;
    memory.ReleaseAllForces();
    // After ResetRegions, so lock, password and PID loops come from the emptied region 1.
    RebuildSystemAttributes();
    memory.ClearMemory();
}

bool SimulatorState::ValidateProgramStore()
{
    // A bad directory resets the store at once, without the part checks.
    if (!store.DirectoryValid()) {
        ResetProgramStore();
        return false;
    }
    // Each failing part is replaced by a default before the verdict, but the verdict uses the
    // results as first found. Invalid attributes are emptied and rebuilt, then still make valid
    // false and reset the store.
    const bool program = store.WalkProgram();
    const bool attributes = store.SystemAttributesValid();
    if (!attributes) {
        store.EmptySystemAttributes();
        RebuildSystemAttributes();
    }
    const bool station = store.StationValid();
    if (!station)
        store.WriteDefaultStation();
    const bool configuration = store.ConfigurationValid();
    if (!configuration)
        store.WriteDefaultConfiguration();
    const bool valid = program && attributes && station && configuration;
    if (!valid)
        ResetProgramStore();
    return valid;
}

void SimulatorState::RebuildSystemAttributes()
{
    // The PID block is copied into the state so the PID loops parse from bytes the state owns.
    const auto info = memory.BuildModuleTable(store.Region(region::SystemAttributes));
    lockLevel = info.lockLevel;
    password = info.password;
    pidBlock.assign(info.pidBlock.begin(), info.pidBlock.end());
    (void)pid.ParsePidLoops(pidBlock);
}

// ---- tag records ----

void SimulatorState::ApplyTagValues(int direction)
{
    // A writable view: direction 0 writes memory values back into the records here.
    auto region = store.Region(region::ProjectData);
    WalkTagRecords(region, [&](const TagRecord& r) {
        // Internal tags and tags without an initial value are stepped over; returning true keeps
        // walking.
        if (!r.plc || !r.hasInitial)
            return true;
        // The address needs a type byte and a high-byte-first index; a shorter one stops the whole
        // walk, as does a bad type or index below.
        if (r.address.size() < 3)
            return false;
        const int type = r.address[0];
        const uint32_t index = GetBe16(r.address, 1);
        if (type > mem::Indirect20 || index >= MemoryTypeTable::WordCount(type))
            return false;
        auto value = region.subspan(r.valueAt, r.valueBytes);
        // Memory that cannot be read counts as 0.
        auto get = [&](uint32_t k) { return memory.Read(type, index + k).value_or(0); };
        switch (r.dataType) {
        case 0: case 1: case 4: case 7: {
            // Only the discrete type with a fourth address byte below 16 addresses one bit; other
            // types use the whole word. With bit 3 and value 1, the word becomes its old value |
            // 0x0008; value 0 clears only bit 3.
            const int bit = r.dataType == kDiscreteType && r.address.size() > 3 && r.address[3] < 16 ? r.address[3] : -1;
            if (direction == 1) {
                uint16_t word = value[0];
                if (bit >= 0) {
                    const uint16_t mask = static_cast<uint16_t>(1u << bit);
                    word = static_cast<uint16_t>(value[0] ? (get(0) | mask) : (get(0) & ~mask));
                }
                (void)memory.Write(type, index, word);
            } else {
                value[0] = bit >= 0 ? static_cast<uint8_t>((get(0) >> bit) & 1) : static_cast<uint8_t>(get(0));
            }
            break;
        }
        // 16-bit values lie low byte first in the file.
        case 2: case 5: case 8:
            if (direction == 1)
                (void)memory.Write(type, index, GetLe16(value, 0));
            else
                PutLe16(value, 0, get(0));
            break;
        // File bits 0x12345678 put 0x1234 at index and 0x5678 at index + 1.
        case 10: {
            // Floats lie high word first, 32-bit integers low word first.
            if (direction == 1) {
                const uint32_t bits = GetLe32(value, 0);
                (void)memory.Write(type, index, static_cast<uint16_t>(bits >> 16));
                (void)memory.Write(type, index + 1, static_cast<uint16_t>(bits));
            } else {
                PutLe32(value, 0, (static_cast<uint32_t>(get(0)) << 16) | get(1));
            }
            break;
        }
        // Two characters per word, the first in the high byte. Writing ends with the word that
        // holds the first NUL, so "AB" followed by a NUL writes 0x4142, then 0x0000.
        case kStringType: {
            if (direction == 1) {
                for (size_t k = 0; k < value.size(); k += 2) {
                    const uint8_t high = value[k];
                    const uint8_t low = k + 1 < value.size() ? value[k + 1] : 0;
                    // The low byte is written as 0 when the high byte already ends the text.
                    if (!memory.Write(type, index + static_cast<uint32_t>(k / 2), static_cast<uint16_t>((high << 8) | (high ? low : 0))) ||
                        high == 0 || low == 0)
                        break;
                }
            } else {
                // Once a NUL is read, every later byte of the record is written as 0.
                bool ended = false;
                for (size_t k = 0; k < value.size(); ++k) {
                    const uint16_t w = get(static_cast<uint32_t>(k / 2));
                    const uint8_t c = ended ? 0 : static_cast<uint8_t>(k % 2 == 0 ? w >> 8 : w);
                    ended = ended || c == 0;
                    value[k] = c;
                }
            }
            break;
        }
        default: {
            // 32-bit integers and wider: as many low-first words as the record holds.
            const size_t words = value.size() / 2;
            for (size_t k = 0; k < words; ++k) {
                if (direction == 1)
                    (void)memory.Write(type, index + static_cast<uint32_t>(k), GetLe16(value, 2 * k));
                else
                    PutLe16(value, 2 * k, get(static_cast<uint32_t>(k)));
            }
            break;
        }
        }
        return true;
    });
}

size_t SimulatorState::GetTagStringLength(uint16_t tagId) const
{
    // 40 when no record has the ID or it is not a string; a string's own size is capped at 40.
    size_t length = kMaxStringTagLength;
    WalkTagRecords(store.Region(region::ProjectData), [&](const TagRecord& r) {
        if (r.tagId != tagId)
            return true;
        if (r.dataType == kStringType)
            length = std::min<size_t>(r.valueSize, kMaxStringTagLength);
        // The first record with the ID ends the search, string or not.
        return false;
    });
    return length;
}

std::string SimulatorState::GetTagName(uint16_t tagId) const
{
    // "Unknown" when no record has the ID; internal tags are searched too.
    std::string name = "Unknown";
    WalkTagRecords(store.Region(region::ProjectData), [&](const TagRecord& r) {
        if (r.tagId != tagId)
            return true;
        name = std::string(r.name);
        return false;
    });
    return name;
}

// ---- configuration records ----

void SimulatorState::ApplyConfigurationRecords(int direction)
{
    // An invalid region is replaced only when writing back; direction 1 leaves memory untouched.
    if (!store.ConfigurationValid()) {
        if (direction == 0)
            store.WriteDefaultConfiguration();
        return;
    }
    auto r = store.Region(region::Configuration);
    // Big-endian layout: total at 0, block count at 4, then blocks of a 5-byte header (word count,
    // type byte, first index) followed by the words.
    const size_t n = GetBe32(r, 0);
    const unsigned blocks = GetBe16(r, 4);
    size_t at = 6;
    // A header that would pass the total ends the walk.
    for (unsigned b = 0; b < blocks && at + 5 <= n; ++b) {
        const size_t words = GetBe16(r, at);
        const int type = r[at + 2];
        const uint32_t first = GetBe16(r, at + 3);
        at += 5;
        // A block header of 3 words at offset 6 holds data at 11..16, and the next block starts at
        // 17; words passing the total end the walk.
        if (at + 2 * words > n)
            break;
        for (size_t k = 0; k < words; ++k) {
            const uint32_t index = first + static_cast<uint32_t>(k);
            // A word that cannot be read from memory keeps its stored value.
            if (direction == 1)
                (void)memory.Write(type, index, GetBe16(r, at + 2 * k));
            else if (const auto w = memory.Read(type, index))
                PutBe16(r, at + 2 * k, *w);
        }
        at += 2 * words;
    }
    // Writing back changes the region, so it is sealed again; a failed seal or a region still
    // invalid is replaced by the default.
    if (direction == 0 && (!store.SealConfiguration() || !store.ConfigurationValid()))
        store.WriteDefaultConfiguration();
}

}  // namespace sim
