/*
 * Keeps the PLC's stored regions (program, system attributes, station, configuration, log table)
 * packed in one fixed byte buffer. A directory records each region's start and size, kept
 * contiguous, in order, and in multiples of four. The program region is a chain of records, each
 * with a big-endian 16-bit length and a type byte at offset 2: network records, each followed by
 * its rungs and a network-end record, up to a program-end record. Every edit goes through Splice,
 * which resizes the program region and rebuilds the table of network offsets. The other regions
 * carry checksums, which the Seal methods write and the Valid methods check.
 */
#include "simulator/ProgramStore.h"

#include "outside/comm/DeviceFrame.h"
#include "simulator/SimBytes.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// End records are just the 4-byte header: length 4, type, and no sum.
constexpr std::array<uint8_t, 4> kProgramEnd = {0x00, 0x04, record::ProgramEnd, 0x00};
constexpr std::array<uint8_t, 4> kNetworkEnd = {0x00, 0x04, record::NetworkEnd, 0x00};
// A big-endian length of 6 followed by two zero bytes, so the checksum goes right after them, at
// offset 6, in an 8-byte region.
constexpr std::array<uint8_t, 6> kDefaultConfiguration = {0x00, 0x00, 0x00, 0x06, 0x00, 0x00};
// The smallest record that carries its 16-bit sum.
constexpr size_t kMinSummedRecord = 8;

// Example: 5 becomes 8, and 8 stays 8.
size_t RoundUp4(size_t n) { return (n + 3) & ~size_t{3}; }

/// The length of the record at offset, when it lies whole inside the bytes.
std::optional<size_t> RecordLength(std::span<const uint8_t> program, size_t offset)
{
    if (offset + 4 > program.size())
        return std::nullopt;
    const size_t length = GetBe16(program, offset);
    // A length below 4 is rejected, so any walk that steps by the length always moves forward and
    // cannot loop.
    if (length < 4 || offset + length > program.size())
        return std::nullopt;
    return length;
}

/// A staged record must be one whole record of its kind: length within the
/// bytes, aligned, and its sum right, so an edit never leaves the walk broken.
std::optional<std::span<const uint8_t>> CheckedRecord(std::span<const uint8_t> bytes, uint8_t type)
{
    if (bytes.size() < kMinSummedRecord)
        return std::nullopt;
    const size_t length = GetBe16(bytes, 0);
    // The type is checked at byte 2, and only the first length bytes form the record; any staged
    // bytes past them are ignored.
    if (length < kMinSummedRecord || length > bytes.size() || length % 4 != 0 || bytes[2] != type)
        return std::nullopt;
    const auto rec = bytes.first(length);
    if (!ProgramStore::RecordSumValid(rec))
        return std::nullopt;
    return rec;
}

}  // namespace

// ---- StationRecord ----

std::array<uint8_t, kStationRecordBytes> StationRecord::Encode() const
{
    // Little-endian fields, with bytes 2-3 and 6-7 left zero. The checksum over the first 16
    // bytes, with the station seed, goes at offset 16.
    std::array<uint8_t, kStationRecordBytes> b{};
    PutLe16(b, 0, group);
    PutLe16(b, 4, unit);
    PutLe32(b, 8, value1);
    PutLe32(b, 12, value2);
    PutLe16(b, 16, devframe::CalculateChecksum(1, std::span<const uint8_t>(b).first(16), devframe::kSeedStationRecord));
    return b;
}

std::optional<StationRecord> StationRecord::Decode(std::span<const uint8_t> b)
{
    if (b.size() < 18)
        return std::nullopt;
    // Fewer than 18 bytes or a checksum mismatch gives nothing, and callers fall back to the
    // default record.
    if (GetLe16(b, 16) != devframe::CalculateChecksum(1, b.first(16), devframe::kSeedStationRecord))
        return std::nullopt;
    StationRecord r;
    r.group = GetLe16(b, 0);
    r.unit = GetLe16(b, 4);
    r.value1 = GetLe32(b, 8);
    r.value2 = GetLe32(b, 12);
    return r;
}

// ---- StagingBuffer ----

int StagingBuffer::StageBytes(size_t offset, std::span<const uint8_t> bytes)
{
    if (!m_bytes)
        return edit::NoBuffer;
    // Bytes may be staged at any offset below the limit and in any order. The used size is a
    // high-water mark, so rewriting earlier bytes never shortens what is staged.
    if (offset + bytes.size() > kStagingLimit)
        return edit::NoRoom;
    std::copy(bytes.begin(), bytes.end(), m_bytes->begin() + static_cast<std::ptrdiff_t>(offset));
    m_used = std::max(m_used, offset + bytes.size());
    return edit::Ok;
}

std::span<const uint8_t> StagingBuffer::Staged() const
{
    if (!m_bytes)
        return {};
    return {m_bytes->data(), m_used};
}

// ---- regions ----

ProgramStore::ProgramStore() : m_data(kRegionDataBytes, 0)
{
    // The data buffer is zeroed and then every region gets its default contents.
    ResetRegions();
}

std::span<uint8_t> ProgramStore::Region(int r)
{
    // Out-of-range regions give an empty span. A resize moves the regions that follow, so spans
    // taken before it describe the old layout.
    if (r < 0 || r >= kRegionCount)
        return {};
    const auto& e = m_dir.regions[static_cast<size_t>(r)];
    return {m_data.data() + e.start, e.size};
}

std::span<const uint8_t> ProgramStore::Region(int r) const
{
    return const_cast<ProgramStore*>(this)->Region(r);
}

uint32_t ProgramStore::RegionSize(int r) const
{
    return (r < 0 || r >= kRegionCount) ? 0 : m_dir.regions[static_cast<size_t>(r)].size;
}

bool ProgramStore::ResizeRegion(int r, size_t newSize)
{
    if (r < 0 || r >= kRegionCount)
        return false;
    newSize = RoundUp4(newSize);
    auto& e = m_dir.regions[static_cast<size_t>(r)];
    // Growing needs enough free bytes; shrinking always succeeds.
    if (newSize > e.size && newSize - e.size > m_dir.freeBytes)
        return false;
    const size_t oldEnd = e.start + e.size;
    const size_t tail = m_dir.endOfData - oldEnd;
    const size_t newEnd = e.start + newSize;
    // Moves the bytes of all later regions as one block. Then it zeroes either the newly grown
    // bytes or the vacated bytes at the old end of the data. Example: a region at 100 of size 8
    // growing to 13 rounds to 16, so 8 bytes move up and bytes 108 to 115 are zeroed.
    std::memmove(m_data.data() + newEnd, m_data.data() + oldEnd, tail);
    if (newSize > e.size)
        std::fill_n(m_data.begin() + static_cast<std::ptrdiff_t>(oldEnd), newSize - e.size, uint8_t{0});
    else
        std::fill_n(m_data.begin() + static_cast<std::ptrdiff_t>(newEnd + tail), e.size - newSize, uint8_t{0});
    // Unsigned wrap makes this right for growth as well, since growth never exceeds the free
    // bytes.
    m_dir.freeBytes = static_cast<uint32_t>(m_dir.freeBytes + e.size - newSize);
    e.size = static_cast<uint32_t>(newSize);
    // Later regions restart directly after this one, keeping the directory contiguous.
    uint32_t start = e.start + e.size;
    for (int k = r + 1; k < kRegionCount; ++k) {
        m_dir.regions[static_cast<size_t>(k)].start = start;
        start += m_dir.regions[static_cast<size_t>(k)].size;
    }
    m_dir.endOfData = start;
    return true;
}

bool ProgramStore::SetRegion(int r, std::span<const uint8_t> bytes)
{
    if (r < 0 || r >= kRegionCount)
        return false;
    const uint32_t oldSize = RegionSize(r);
    // Repeats ResizeRegion's room check so that a failing call leaves the region untouched.
    if (RoundUp4(bytes.size()) > oldSize && RoundUp4(bytes.size()) - oldSize > m_dir.freeBytes)
        return false;
    if (!ResizeRegion(r, bytes.size()))
        return false;
    auto dest = Region(r);
    // Zeroing first means the padding up to the next multiple of four is always zero.
    std::fill(dest.begin(), dest.end(), uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), dest.begin());
    return true;
}

void ProgramStore::ResetRegions()
{
    m_dir = RegionDirectory{};
    // Sets the two mark bytes that DirectoryValid requires.
    m_dir.mark = {0x41, 0x01};
    std::fill(m_data.begin(), m_data.end(), uint8_t{0});
    // Each default grows its region from the empty directory in turn.
    EmptyProgram();
    EmptySystemAttributes();
    WriteDefaultStation();
    WriteDefaultConfiguration();
    ResetLogTable();
}

bool ProgramStore::DirectoryValid() const
{
    // Requires the regions to start at 0 and follow each other in multiples of four. The end of
    // data and the free count must agree with their total.
    if (m_dir.mark[0] != 0x41 || m_dir.mark[1] != 0x01)
        return false;
    uint64_t start = 0;
    for (const auto& e : m_dir.regions) {
        if (e.start != start || e.size % 4 != 0)
            return false;
        start += e.size;
        if (start > kRegionDataBytes)
            return false;
    }
    return m_dir.endOfData == start && m_dir.freeBytes == kRegionDataBytes - start;
}

// ---- program records ----

uint16_t ProgramStore::RecordSum(std::span<const uint8_t> rec)
{
    uint32_t sum = 0;
    // Sums every byte except the last two, which hold the sum itself; the result keeps only its
    // low 16 bits.
    for (size_t k = 0; k + 2 < rec.size(); ++k)
        sum += rec[k];
    return static_cast<uint16_t>(sum);
}

bool ProgramStore::RecordSumValid(std::span<const uint8_t> rec)
{
    // The sum is stored big-endian in the record's final two bytes.
    return rec.size() >= 4 && GetBe16(rec, rec.size() - 2) == RecordSum(rec);
}

void ProgramStore::EmptyProgram()
{
    (void)SetRegion(region::Program, kProgramEnd);  // shrinking or 4 bytes always fit
    RebuildBlockTable();
}

bool ProgramStore::WalkProgram() const
{
    const auto program = Region(region::Program);
    size_t offset = 0;
    bool checked = false;
    while (true) {
        // A walk that has checked at least one record and passed the walk limit is accepted
        // without reaching the program end.
        if (checked && offset >= kProgramWalkLimit)
            return true;
        if (offset + 4 > program.size())
            return false;
        const uint8_t type = program[offset + 2];
        // A program whose first record is the program end is rejected, since nothing was checked.
        if (type == record::ProgramEnd)
            return checked;
        if (type < record::Rung || type > record::NetworkEnd)
            return false;
        const auto length = RecordLength(program, offset);
        if (!length || *length % 4 != 0)
            return false;
        const auto rec = program.subspan(offset, *length);
        // Network-end records must be exactly 4 bytes; every other type needs at least 8 bytes and
        // a valid sum.
        if (type == record::NetworkEnd ? *length != 4 : (*length < kMinSummedRecord || !RecordSumValid(rec)))
            return false;
        checked = true;
        offset += *length;
    }
}

std::span<const uint8_t> ProgramStore::RecordAt(size_t offset) const
{
    const auto program = Region(region::Program);
    const auto length = RecordLength(program, offset);
    // Gives an empty span when no whole record starts at the offset.
    if (!length)
        return {};
    return program.subspan(offset, *length);
}

ProgramPosition ProgramStore::FindNetwork(unsigned network) const
{
    const auto program = Region(region::Program);
    ProgramPosition pos;
    unsigned seen = 0;
    size_t offset = 0;
    while (offset < program.size()) {
        const auto length = RecordLength(program, offset);
        if (!length)
            break;
        const uint8_t type = program[offset + 2];
        if (type == record::ProgramEnd) {
            pos.offset = offset;
            pos.reachedEnd = true;
            return pos;
        }
        // Networks are counted from 1, so network 0 never matches and the walk runs on to the
        // program end.
        if (type == record::Network && ++seen == network) {
            pos.offset = offset;
            pos.found = true;
            return pos;
        }
        offset += *length;
    }
    // A broken record or the end of the region gives the region size, with neither found nor
    // reachedEnd set.
    pos.offset = program.size();
    return pos;
}

ProgramPosition ProgramStore::FindRung(unsigned network, unsigned rung) const
{
    ProgramPosition pos;
    const auto net = FindNetwork(network);
    if (!net.found || rung == 0)
        return pos;
    const auto program = Region(region::Program);
    // Rungs are counted from 1, starting at the record after the network record.
    size_t offset = net.offset + RecordAt(net.offset).size();
    for (unsigned k = 1;; ++k) {
        const auto length = RecordLength(program, offset);
        pos.offset = offset;
        if (!length)
            return pos;
        const bool isRung = program[offset + 2] == record::Rung;
        if (k == rung) {
            // When rung k is not a rung, the offset is left at that record, often the network end.
            // InsertRung relies on this to append a rung.
            pos.found = isRung;
            return pos;
        }
        // A non-rung before rung k ends the search with found false.
        if (!isRung)
            return pos;
        offset += *length;
    }
}

unsigned ProgramStore::CountRungs(unsigned network) const
{
    const auto net = FindNetwork(network);
    if (!net.found)
        return 0;
    const auto program = Region(region::Program);
    size_t offset = net.offset + RecordAt(net.offset).size();
    unsigned count = 0;
    while (true) {
        const auto length = RecordLength(program, offset);
        // Counts only the unbroken run of rung records after the network record.
        if (!length || program[offset + 2] != record::Rung)
            return count;
        ++count;
        offset += *length;
    }
}

unsigned ProgramStore::CountNetworks() const
{
    const auto program = Region(region::Program);
    unsigned count = 0;
    size_t offset = 0;
    while (true) {
        const auto length = RecordLength(program, offset);
        if (!length || program[offset + 2] == record::ProgramEnd)
            return count;
        if (program[offset + 2] == record::Network)
            ++count;
        offset += *length;
    }
}

bool ProgramStore::Splice(size_t offset, size_t oldBytes, std::span<const uint8_t> bytes)
{
    const size_t size = RegionSize(region::Program);
    if (offset + oldBytes > size)
        return false;
    const size_t tail = size - offset - oldBytes;
    const size_t newSize = size - oldBytes + bytes.size();
    // Growing resizes first to make room, then moves the tail up; the span is taken after the
    // resize, so it covers the new size.
    if (newSize > size) {
        if (!ResizeRegion(region::Program, newSize))
            return false;
        auto program = ProgramBytes();
        std::memmove(program.data() + offset + bytes.size(), program.data() + offset + oldBytes, tail);
    } else {
        auto program = ProgramBytes();
        // Shrinking moves the tail down first, because the resize drops the bytes at the region's
        // end. Example: replacing a 12-byte rung with 8 bytes moves the tail back by 4.
        std::memmove(program.data() + offset + bytes.size(), program.data() + offset + oldBytes, tail);
        (void)ResizeRegion(region::Program, newSize);  // shrinking cannot fail
    }
    auto program = ProgramBytes();
    std::copy(bytes.begin(), bytes.end(), program.begin() + static_cast<std::ptrdiff_t>(offset));
    // Any edit shifts the records, so the network offsets are rebuilt on every change.
    RebuildBlockTable();
    return true;
}

int ProgramStore::InsertRung(unsigned network, unsigned rung, std::span<const uint8_t> bytes)
{
    const auto rec = CheckedRecord(bytes, record::Rung);
    if (!rec)
        return edit::BadRecord;
    // Rung count plus one is allowed, which appends the rung in front of the network end; any
    // other rung goes in front of the existing rung at that position.
    if (rung == 0 || rung > CountRungs(network) + 1)
        return edit::NotFound;
    const auto pos = FindRung(network, rung);
    // A missing network counts 0 rungs, so rung 1 would pass the check above; this catches that
    // case.
    if (!FindNetwork(network).found)
        return edit::NotFound;
    return Splice(pos.offset, 0, *rec) ? edit::Ok : edit::NoRoom;
}

int ProgramStore::ReplaceRung(unsigned network, unsigned rung, std::span<const uint8_t> bytes)
{
    const auto rec = CheckedRecord(bytes, record::Rung);
    if (!rec)
        return edit::BadRecord;
    const auto pos = FindRung(network, rung);
    if (!pos.found)
        return edit::NotFound;
    return Splice(pos.offset, RecordAt(pos.offset).size(), *rec) ? edit::Ok : edit::NoRoom;
}

int ProgramStore::DeleteRung(unsigned network, unsigned rung)
{
    const auto pos = FindRung(network, rung);
    if (!pos.found)
        return edit::NotFound;
    // A failed splice is reported as NotFound.
    return Splice(pos.offset, RecordAt(pos.offset).size(), {}) ? edit::Ok : edit::NotFound;
}

int ProgramStore::InsertNetwork(unsigned network, std::span<const uint8_t> bytes)
{
    const auto rec = CheckedRecord(bytes, record::Network);
    if (!rec)
        return edit::BadRecord;
    const auto pos = FindNetwork(network);
    // Network count plus one appends at the program-end record; otherwise the new network goes in
    // front of the existing network at that position.
    const bool append = pos.reachedEnd && network == CountNetworks() + 1;
    if (!pos.found && !append)
        return edit::NotFound;
    std::vector<uint8_t> block(rec->begin(), rec->end());
    // A new network gets its own network-end record and no rungs.
    block.insert(block.end(), kNetworkEnd.begin(), kNetworkEnd.end());
    return Splice(pos.offset, 0, block) ? edit::Ok : edit::NoRoom;
}

int ProgramStore::ReplaceNetwork(unsigned network, std::span<const uint8_t> bytes)
{
    const auto rec = CheckedRecord(bytes, record::Network);
    if (!rec)
        return edit::BadRecord;
    const auto pos = FindNetwork(network);
    if (!pos.found)
        return edit::NotFound;
    // Only the network record itself is replaced; its rungs and network end stay.
    return Splice(pos.offset, RecordAt(pos.offset).size(), *rec) ? edit::Ok : edit::NoRoom;
}

int ProgramStore::DeleteNetwork(unsigned network)
{
    const auto pos = FindNetwork(network);
    if (!pos.found)
        return edit::NotFound;
    const auto program = Region(region::Program);
    size_t end = pos.offset + RecordAt(pos.offset).size();
    // Takes the network record, its run of rungs, and the network end if it follows directly. Any
    // other record stops the deletion before it.
    while (true) {
        const auto length = RecordLength(program, end);
        if (!length)
            break;
        const uint8_t type = program[end + 2];
        if (type == record::Rung) {
            end += *length;
            continue;
        }
        if (type == record::NetworkEnd)
            end += *length;
        break;
    }
    return Splice(pos.offset, end - pos.offset, {}) ? edit::Ok : edit::NotFound;
}

void ProgramStore::RebuildBlockTable()
{
    m_blocks.fill(std::nullopt);
    const auto program = Region(region::Program);
    size_t offset = 0;
    size_t slot = 0;
    // Slot k holds the offset of network k + 1. Networks beyond the last slot get no entry, and
    // unused slots stay empty.
    while (slot < m_blocks.size()) {
        const auto length = RecordLength(program, offset);
        if (!length || program[offset + 2] == record::ProgramEnd)
            break;
        if (program[offset + 2] == record::Network)
            m_blocks[slot++] = static_cast<uint32_t>(offset);
        offset += *length;
    }
}

// ---- checked regions ----

void ProgramStore::EmptySystemAttributes()
{
    (void)ResizeRegion(region::SystemAttributes, 0);
}

bool ProgramStore::SealSystemAttributes()
{
    auto r = Region(region::SystemAttributes);
    if (r.size() < 2)
        return false;
    // The region starts with a little-endian byte count n. A big-endian checksum over the first n
    // bytes, with seed 0, follows at offset n.
    const size_t n = GetLe16(r, 0);
    if (n < 4 || n + 2 > r.size())
        return false;
    PutBe16(r, n, devframe::CalculateChecksum(1, r.first(n), 0));
    return true;
}

bool ProgramStore::SystemAttributesValid() const
{
    const auto r = Region(region::SystemAttributes);
    // An empty region, as left by EmptySystemAttributes, counts as valid.
    if (r.empty())
        return true;
    if (r.size() < 2)
        return false;
    const size_t n = GetLe16(r, 0);
    return n >= 4 && n + 2 <= r.size() && GetBe16(r, n) == devframe::CalculateChecksum(1, r.first(n), 0);
}

StationRecord ProgramStore::Station() const
{
    // A region that fails to decode gives a default record.
    return StationRecord::Decode(Region(region::Station)).value_or(StationRecord{});
}

void ProgramStore::WriteDefaultStation()
{
    (void)SetRegion(region::Station, StationRecord{}.Encode());
}

bool ProgramStore::StationValid() const
{
    return StationRecord::Decode(Region(region::Station)).has_value();
}

void ProgramStore::WriteDefaultConfiguration()
{
    std::array<uint8_t, 8> bytes{};
    std::copy(kDefaultConfiguration.begin(), kDefaultConfiguration.end(), bytes.begin());
    // The checksum covers the six default bytes and goes at offset 6, matching the layout that
    // ConfigurationValid checks.
    PutBe16(bytes, 6, devframe::CalculateChecksum(1, kDefaultConfiguration, 0));
    (void)SetRegion(region::Configuration, bytes);
}

bool ProgramStore::ConfigurationValid() const
{
    const auto r = Region(region::Configuration);
    if (r.size() < 6)
        return false;
    // The length here is big-endian and 32 bits, and must be above 5. The checksum sits at that
    // offset, so the region needs n + 2 bytes.
    const uint32_t n = GetBe32(r, 0);
    return n > 5 && static_cast<uint64_t>(n) + 2 <= r.size() &&
           GetBe16(r, n) == devframe::CalculateChecksum(1, r.first(n), 0);
}

bool ProgramStore::SealConfiguration()
{
    auto r = Region(region::Configuration);
    if (r.size() < 6)
        return false;
    const uint32_t n = GetBe32(r, 0);
    // Writes a new checksum only when the length already fits the region; otherwise it fails and
    // nothing is written.
    if (n <= 5 || static_cast<uint64_t>(n) + 2 > r.size())
        return false;
    PutBe16(r, n, devframe::CalculateChecksum(1, r.first(n), 0));
    return true;
}

void ProgramStore::ResetLogTable()
{
    // The log table is reset to a zero-filled table of its full size.
    const std::array<uint8_t, kLogTableBytes> zeros{};
    (void)SetRegion(region::LogTable, zeros);
}

}  // namespace sim
