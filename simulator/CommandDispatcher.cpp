/*
 * Serves the editor's requests on the simulated PLC. DispatchEditorCommand refuses codes blocked
 * at a breakpoint or by the lock, then builds a Command over the state and the request context and
 * runs the handler its code selects. Each handler reads the request data d, writes the reply
 * buffer r, sets the reply length through Reply and returns a result code; status-only handlers
 * just return the code. Multi-frame transfers open with BeginFrame, keep their position in
 * c.transfer.offset between frames and read the first and last flags from d[1]. Writes fill store
 * regions sized on the first frame, and reads hand out pieces of an object from the offset until
 * the last flag is set.
 */
#include "simulator/CommandDispatcher.h"

#include "simulator/SimBytes.h"
#include "simulator/SimulatorState.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sim {

namespace {

using devframe::kFlagFirst;
using devframe::kFlagLast;

// Largest item count ReadTagValues accepts in one request.
constexpr size_t kMaxItems = 78;
// Register words that fit in a reply after its four header bytes, two bytes per word.
constexpr size_t kMaxRegisterWords = (devframe::kMaxReplyDataBytes - 4) / 2;
// ReadTexts starts no new text once this many bytes are used, so the last text taken may run past
// it, up to the reply space.
constexpr size_t kTextBudget = 235;
// 122 counts of two bytes after a five-byte header make 249 reply bytes.
constexpr size_t kMaxNetworkCounts = 122;
// 58 entries of four bytes after a three-byte header make 235 reply bytes.
constexpr size_t kMaxForcedEntries = 58;
// The walk covers 128 input points, then 128 output points.
constexpr size_t kForceWalkPoints = 256;
constexpr size_t kStatusRecordBytes = 40;
// ReadPlcStatusId reports used bytes as this total minus the store's free bytes.
constexpr uint32_t kArenaTotal = 0x80000;
// How long SerialPassThrough polls for an answer.
constexpr auto kSerialAnswerWait = std::chrono::milliseconds(1000);
// Returned by ReadConfigurationSettings when the configuration region is empty.
constexpr std::array<uint8_t, 6> kEmptyConfiguration = {0x00, 0x00, 0x00, 0x06, 0x00, 0x00};

/// Commands that must not run while the interpreter stands at a breakpoint.
bool RefusedAtBreakpoint(uint8_t code)
{
    switch (code) {
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 13: case 14:
    case 26: case 27: case 28: case 29: case 33: case 34: case 36: case 41: case 42:
        return true;
    default:
        return false;
    }
}

/// Commands a locked PLC refuses: reading the project back. Values, forces and
/// breakpoints stay reachable, so that a locked PLC can still be monitored.
bool NeedsUnlock(uint8_t code)
{
    switch (code) {
    case 2: case 10: case 11: case 15: case 16: case 34: case 37: case 38: case 40: case 43:
        return true;
    default:
        return false;
    }
}

/// Requests that would replace or clear the lock and its password while the
/// program stays: a locked PLC refuses them, so the lock cannot be dropped by
/// new attributes alone.
bool ReplacesLock(uint8_t code, std::span<const uint8_t> d)
{
    switch (code) {
    case 3: return true;
    // Code 5 clears the attributes when D1 is non-zero and keeps the program when D0 is zero; only
    // that combination counts here.
    case 5: return d.size() >= 2 && d[1] != 0 && d[0] == 0;
    case 33: return d.size() >= 3 && d[2] == region::SystemAttributes;
    default: return false;
    }
}

// Built for one request: s is the simulator state, c the request context, d its data and r its
// reply buffer, both views taken from the context.
class Command {
public:
    Command(SimulatorState& state, RequestContext& context)
        : s(state), c(context), d(context.Data()), r(context.replyData)
    {
    }

    int Run();

private:
    int Reply(size_t n)
    {
        // Every reply goes through here, so replyLength always matches what the handler filled in
        // r.
        c.replyLength = n;
        return res::Ok;
    }
    [[nodiscard]] bool Has(size_t bytes) const { return d.size() >= bytes; }

    /// The sequence check of a multi-frame command; false ends the command with result.
    bool BeginFrame(int& result);
    /// R0 and R1 of a read reply.
    void ReadHeader(bool last)
    {
        // R0 echoes the code byte; R1 keeps the request's first flag and sets the last flag only
        // on the final piece.
        r[0] = d[0];
        r[1] = static_cast<uint8_t>((d[1] & kFlagFirst) | (last ? kFlagLast : 0));
    }
    /// The next piece of an object at the transfer offset: copied to r[at...], offset advanced.
    size_t TakePiece(std::span<const uint8_t> object, size_t max, size_t at, bool& last);
    /// Bytes of a write at the transfer offset into a region; noRoom when they do not fit.
    int WriteAtOffset(int region, std::span<const uint8_t> bytes, int noRoom);
    /// Sizes a region on the first frame of its transfer.
    int SizeRegion(int region, uint64_t size, int noRoom)
    {
        // Sizes above kRegionDataBytes are refused before the narrowing cast, and a failed resize
        // returns the same noRoom code.
        return size <= kRegionDataBytes && s.store.ResizeRegion(region, static_cast<size_t>(size)) ? res::Ok : noRoom;
    }

    int ReadObject(std::span<const uint8_t> object, size_t max, bool counted);
    int WriteSystemAttributes();
    int ClearPlcMemory();
    int StageRecord(bool rung, bool replace);
    int SendRung(bool replace) { return StageRecord(true, replace); }
    int SendNetworkHeader(bool replace) { return StageRecord(false, replace); }
    int RebootPlc();
    int ReadRegionSizes();
    int ReadTotalled(int region, size_t max);
    int WriteNetworkAttributes();
    int ReadNetworkAttributes();
    int WaitForEvent();
    int ReadConfigurationSettings();
    int ReadLogBuffer();
    int DebugCommand();
    int ReadMessageDatabase() { return ReadTotalled(region::Messages, 237); }
    int ReadProjectDataFiles() { return ReadTotalled(region::ProjectData, 234); }
    int ReadLogDefinition() { return ReadLogBuffer(); }
    int ReadLogSamples() { return ReadLogBuffer(); }
    int ReadErrorLog() { return ReadObject(s.errors.Log().Bytes(), 236, true); }
    int ClearErrorLog()
    {
        s.errors.Log().Clear();
        return res::Ok;
    }
    int ReadIoConfiguration();
    int SendDownloadPhase();
    int DeleteRung();
    int DeleteNetwork();
    int StopPlc();
    int StartPlc();
    int ReadRung();
    int ReadTexts(bool rungs);
    int ReadRungTexts() { return ReadTexts(true); }
    int ReadNetworkNames() { return ReadTexts(false); }
    int ReadNetworkHeader();
    int ReadNetworkCounts();
    int ReadPlcStatusId();
    int ReadPoints(bool bits);
    int ReadBits() { return ReadPoints(true); }
    int ReadRegisterRange() { return ReadPoints(false); }
    int ReadTagValues();
    int ForceOrRelease(bool force);
    int ForceTagValues() { return ForceOrRelease(true); }
    int ReleaseForcedTags() { return ForceOrRelease(false); }
    int ReadForcedTags();
    int WriteTagValues();
    int WriteRegion();
    int ReadRegion();
    int PassThroughRequest();
    int WriteTotalled(int region, bool roundedUp, int noRoom);
    int WriteMessageDatabase() { return WriteTotalled(region::Messages, false, res::NoRoom); }
    int WriteProjectDataFiles() { return WriteTotalled(region::ProjectData, true, res::NoMemory); }
    int ReadMemoryTypeImage();
    int WriteMemoryTypeImage();
    int WriteConfigurationSettings();
    int SendInitialValueSync();
    int LockPanel();
    int Signature();
    int SerialPassThrough();

    SimulatorState& s;
    RequestContext& c;
    std::span<const uint8_t> d;
    std::span<uint8_t> r;
};

bool Command::BeginFrame(int& result)
{
    // d[1] carries the frame flags, so a frame needs at least two bytes.
    if (!Has(2)) {
        result = res::BadTotal;
        return false;
    }
    const auto check = devframe::CheckTransferSequence(c.transfer, c.Code(), d);
    if (check.result != devframe::result::kOk) {
        result = check.result;
        return false;
    }
    // A repeated frame asks for the previous reply again; returning false with Ok makes the caller
    // stop without moving the offset.
    if (check.repeat) {
        c.replyMode = ReplyMode::Repeat;
        result = res::Ok;
        return false;
    }
    return true;
}

size_t Command::TakePiece(std::span<const uint8_t> object, size_t max, size_t at, bool& last)
{
    // The offset is clamped to the object, so an offset past a shrunken object yields an empty
    // last piece. Example: a 500-byte object with max 234 goes out as 234, 234 and 32 bytes, the
    // third marked last.
    const size_t offset = std::min<size_t>(c.transfer.offset, object.size());
    const size_t count = std::min(max, object.size() - offset);
    std::copy_n(object.begin() + static_cast<std::ptrdiff_t>(offset), count, r.begin() + static_cast<std::ptrdiff_t>(at));
    c.transfer.offset = static_cast<uint32_t>(offset + count);
    last = c.transfer.offset >= object.size();
    return count;
}

int Command::WriteAtOffset(int region, std::span<const uint8_t> bytes, int noRoom)
{
    auto target = s.store.Region(region);
    const size_t offset = c.transfer.offset;
    // Written as a subtraction so offset plus size cannot overflow; a write that would run past
    // the region's end is refused whole.
    if (offset > target.size() || bytes.size() > target.size() - offset)
        return noRoom;
    std::copy(bytes.begin(), bytes.end(), target.begin() + static_cast<std::ptrdiff_t>(offset));
    c.transfer.offset += static_cast<uint32_t>(bytes.size());
    return res::Ok;
}

// Codes 2, 37, 40, 48, 55: counted pieces carry R2 = count.
int Command::ReadObject(std::span<const uint8_t> object, size_t max, bool counted)
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    bool last = false;
    // Counted replies put the piece length in R2, so their data starts one byte later.
    const size_t at = counted ? 3 : 2;
    const size_t count = TakePiece(object, max, at, last);
    ReadHeader(last);
    if (counted)
        r[2] = static_cast<uint8_t>(count);
    return Reply(count + at);
}

int Command::WriteSystemAttributes()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    // D2 is the byte count of the data that follows from D3.
    if (!Has(3) || !Has(3 + size_t{d[2]}))
        return res::BadTotal;
    const auto bytes = d.subspan(3, d[2]);
    if (d[1] & kFlagFirst) {
        if (bytes.size() < 2)
            return res::BadTotal;
        // The region size is the LE16 length at the start plus two, rounded up to a multiple of
        // four: a length of 10 gives 12, and 11 gives 16.
        if (const int sized = SizeRegion(region::SystemAttributes, (GetLe16(bytes, 0) + 5u) & ~3u, res::NoRoom))
            return sized;
    }
    if (const int written = WriteAtOffset(region::SystemAttributes, bytes, res::NoRoom))
        return written;
    if (d[1] & kFlagLast) {
        // On the last frame, attributes that fail to seal or validate are emptied; the derived
        // state is rebuilt either way.
        const bool ok = s.store.SealSystemAttributes() && s.store.SystemAttributesValid();
        if (!ok)
            s.store.EmptySystemAttributes();
        s.RebuildSystemAttributes();
        return ok ? res::Ok : res::BadTotal;
    }
    return res::Ok;
}

int Command::ClearPlcMemory()
{
    if (!Has(3))
        return res::BadTotal;
    const bool program = d[0] != 0, attributes = d[1] != 0, memory = d[2] != 0;
    // Forces, breakpoints, project data and the log table are reset whatever the three flags say.
    s.memory.ReleaseAllForces();
    if (memory)
        s.memory.ClearMemory();
    if (program) {
        s.store.EmptyProgram();
        s.store.Staging().Free();
    }
    if (attributes) {
        s.store.EmptySystemAttributes();
        s.RebuildSystemAttributes();
    }
    s.breakpoints.Clear();
    (void)s.store.ResizeRegion(region::ProjectData, 0);
    s.store.ResetLogTable();
    return res::Ok;
}

// Codes 7, 8, 12, 13: staged, and applied whole on the last frame.
int Command::StageRecord(bool rung, bool replace)
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    // Rung requests carry network in D2-D3 and rung in D4-D5 with the count at D6; network headers
    // have the count at D4.
    const size_t countAt = rung ? 6 : 4;
    if (!Has(countAt + 1) || !Has(countAt + 1 + d[countAt]))
        return res::BadTotal;
    const unsigned network = GetBe16(d, 2);
    const unsigned rungNumber = rung ? GetBe16(d, 4) : 0;
    auto& staging = s.store.Staging();
    // The first frame allocates staging; any staging failure frees it, so a failed transfer leaves
    // nothing staged.
    if (d[1] & kFlagFirst)
        staging.Allocate();
    const int staged = staging.StageBytes(c.transfer.offset, d.subspan(countAt + 1, d[countAt]));
    if (staged != edit::Ok) {
        staging.Free();
        return MapProgramEditResult(staged);
    }
    c.transfer.offset += d[countAt];
    if (!(d[1] & kFlagLast))
        return res::Ok;
    // The record is copied out before Free releases the staging it was read from.
    const std::vector<uint8_t> record(staging.Staged().begin(), staging.Staged().end());
    staging.Free();
    int status;
    if (rung)
        status = replace ? s.store.ReplaceRung(network, rungNumber, record)
                         : s.store.InsertRung(network, rungNumber, record);
    else
        status = replace ? s.store.ReplaceNetwork(network, record) : s.store.InsertNetwork(network, record);
    return MapProgramEditResult(status);
}

int Command::ReadRung()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    if (!Has(6))
        return res::BadTotal;
    const auto pos = s.store.FindRung(GetBe16(d, 2), GetBe16(d, 4));
    if (!pos.found)
        return res::NotFound;
    auto record = s.store.RecordAt(pos.offset);
    // The record is cut to the BE16 length in its first two bytes, never beyond what RecordAt
    // returned.
    record = record.first(std::min<size_t>(record.size(), GetBe16(record, 0)));
    bool last = false;
    const size_t count = TakePiece(record, 234, 5, last);
    ReadHeader(last);
    // R2-R3 echo the rung number and R4 holds the piece length, so data starts at R5.
    r[2] = d[4];
    r[3] = d[5];
    r[4] = static_cast<uint8_t>(count);
    return Reply(count + 5);
}

// Codes 11 and 16: the texts of records, continued where the previous reply
// stopped; the transfer offset counts the records sent.
int Command::ReadTexts(bool rungs)
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    unsigned network = 0, total = 0;
    size_t at;
    // Rung replies echo the network in R2-R3 and the total in R4-R5, with the text count in R6 and
    // data from R7; network replies have the total in R2-R3, count in R4 and data from R5.
    if (rungs) {
        if (!Has(4))
            return res::BadTotal;
        network = GetBe16(d, 2);
        if (!s.store.FindNetwork(network).found)
            return res::NotFound;
        total = s.store.CountRungs(network);
        r[2] = d[2];
        r[3] = d[3];
        PutBe16(r, 4, static_cast<uint16_t>(total));
        at = 7;
    } else {
        total = s.store.CountNetworks();
        PutBe16(r, 2, static_cast<uint16_t>(total));
        at = 5;
    }
    const size_t space = r.size() - at;
    size_t used = 0;
    unsigned texts = 0;
    unsigned k = c.transfer.offset;
    for (; k < total && used < kTextBudget; ++k) {
        // Records are numbered from 1, so record k + 1 is the next one not yet sent.
        const auto pos = rungs ? s.store.FindRung(network, k + 1) : s.store.FindNetwork(k + 1);
        const auto record = s.store.RecordAt(pos.offset);
        // A text is BE16 long at record byte 6 and starts at byte 8, clamped to what the record
        // holds.
        size_t length = record.size() >= 8 ? std::min<size_t>(GetBe16(record, 6), record.size() - 8) : 0;
        // A text that does not fit ends this reply and is sent first in the next frame; only a
        // text that alone overflows an empty reply is cut.
        if (used + length > space) {
            if (used != 0)
                break;
            length = space;  // a text longer than a reply is cut to fit
        }
        if (length > 0) {
            std::copy_n(record.begin() + 8, length, r.begin() + static_cast<std::ptrdiff_t>(at + used));
            // The last byte of each copied text is set to 0, even when that overwrites a character
            // of a cut text.
            r[at + used + length - 1] = 0;
        }
        used += length;
        ++texts;
    }
    // The offset now counts records sent; the reply is last once every record is out.
    c.transfer.offset = k;
    ReadHeader(k >= total);
    r[at - 1] = static_cast<uint8_t>(texts);
    return Reply(at + used);
}

int Command::ReadNetworkHeader()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    if (!Has(4))
        return res::BadTotal;
    const auto pos = s.store.FindNetwork(GetBe16(d, 2));
    if (!pos.found)
        return res::NotFound;
    bool last = false;
    const size_t count = TakePiece(s.store.RecordAt(pos.offset), 234, 5, last);
    ReadHeader(last);
    r[2] = d[2];
    r[3] = d[3];
    r[4] = static_cast<uint8_t>(count);
    return Reply(count + 5);
}

int Command::ReadNetworkCounts()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    const unsigned total = s.store.CountNetworks();
    PutBe16(r, 2, static_cast<uint16_t>(total));
    unsigned k = c.transfer.offset;
    size_t entries = 0;
    // Counts go as BE16 from R5, networks numbered from 1, at most kMaxNetworkCounts per frame;
    // R2-R3 hold the total and R4 the entries in this reply.
    for (; k < total && entries < kMaxNetworkCounts; ++k, ++entries)
        PutBe16(r, 5 + 2 * entries, static_cast<uint16_t>(s.store.CountRungs(k + 1)));
    c.transfer.offset = k;
    ReadHeader(k >= total);
    r[4] = static_cast<uint8_t>(entries);
    return Reply(5 + 2 * entries);
}

int Command::ReadPlcStatusId()
{
    // A 40-byte record, zero-filled before the fixed head is laid over its start.
    std::fill_n(r.begin(), kStatusRecordBytes, uint8_t{0});
    const std::array<uint8_t, 12> head = {0x60, 0, 0, 0, 0x41, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08};
    std::copy(head.begin(), head.end(), r.begin());
    const uint32_t free = s.store.FreeBytes();
    // Free bytes at R14, used bytes at R18, the run flag from SD_Run at R27 and the lock level at
    // R31.
    PutBe32(r, 14, free);
    PutBe32(r, 18, kArenaTotal - free);
    PutBe32(r, 22, 0x00080000);
    r[26] = 1;
    r[27] = static_cast<uint8_t>(s.memory.Array(mem::SD)[sys::SD_Run]);
    r[31] = s.lockLevel;
    PutBe32(r, 36, 0x00000249);
    return Reply(kStatusRecordBytes);
}

// Codes 19 and 20.
int Command::ReadPoints(bool bits)
{
    if (!Has(4))
        return res::BadTotal;
    const int type = d[0];
    const uint32_t index = GetBe16(d, 1);
    const uint32_t count = d[3];
    // Bits serve the I, O, S and SD types, registers the IR, OR, R and SR types.
    const bool typeOk = bits ? (type == mem::I || type == mem::O || type == mem::S || type == mem::SD)
                             : (type == mem::IR || type == mem::OR || type == mem::R || type == mem::SR);
    // Index is at most 0xFFFF and count at most 255, so the sum cannot overflow before the bounds
    // check.
    if (!typeOk || index + count > s.memory.Array(type).size())
        return res::BadRange;
    // The reply echoes the four request bytes before the data.
    std::copy_n(d.begin(), 4, r.begin());
    const auto words = s.memory.Array(type).subspan(index, count);
    if (bits) {
        // Whole words: a count that is not a multiple of 16 keeps its points in the last word's low byte.
        const size_t bytes = 2 * ((count + 15) / 16);
        std::fill_n(r.begin() + 4, bytes, uint8_t{0});
        for (uint32_t k = 0; k < count; ++k) {
            if (words[k] == 0)
                continue;
            // Sixteen points per big-endian word: bit k of the word is point k.
            const size_t byte = 4 + 2 * (k / 16) + ((k % 16) < 8 ? 1 : 0);
            r[byte] = static_cast<uint8_t>(r[byte] | (1u << (k % 8)));
        }
        return Reply(bytes + 4);
    }
    // Register reads longer than the reply can carry are refused rather than cut.
    if (count > kMaxRegisterWords)
        return res::TooMany;
    for (uint32_t k = 0; k < count; ++k)
        PutBe16(r, 4 + 2 * k, words[k]);
    return Reply(2 * count + 4);
}

int Command::ReadTagValues()
{
    if (!Has(1))
        return res::BadTotal;
    const size_t k = d[0];
    if (k > kMaxItems)
        return res::TooMany;
    // Each item is three bytes: type, then a BE16 index.
    if (!Has(1 + 3 * k))
        return res::BadTotal;
    size_t at = 1;
    r[0] = static_cast<uint8_t>(k);
    for (size_t i = 0; i < k; ++i) {
        const int type = d[1 + 3 * i];
        const uint32_t index = GetBe16(d, 2 + 3 * i);
        // A point that cannot be read reports 0.
        const uint16_t value = s.memory.Read(type, index).value_or(0);
        switch (type) {
        case mem::I:
        case mem::O:
            r[at++] = static_cast<uint8_t>((value != 0 ? 1 : 0) | (s.memory.IsForced(type, index) ? 0x80 : 0));
            break;
        case mem::S:
        case mem::SD:
            r[at++] = static_cast<uint8_t>(value);
            break;
        // These types and any at or above Scratch add nothing to the reply, so the reply is
        // shorter than the items asked for.
        case mem::TempWords:
        case 12:
            break;
        default:
            if (type >= mem::Scratch)
                break;
            // All other types take a BE16 word.
            PutBe16(r, at, value);
            at += 2;
            break;
        }
    }
    return Reply(at);
}

// Codes 22 and 23: the first bad item ends the request.
int Command::ForceOrRelease(bool force)
{
    if (!Has(1))
        return res::BadTotal;
    const size_t k = d[0];
    // Force items carry type, BE16 index and value; release items carry no value.
    const size_t itemBytes = force ? 4 : 3;
    if (!Has(1 + itemBytes * k))
        return res::BadTotal;
    // A release with no items releases every force.
    if (!force && k == 0) {
        s.memory.ReleaseAllForces();
        return res::Ok;
    }
    for (size_t i = 0; i < k; ++i) {
        const auto item = d.subspan(1 + itemBytes * i, itemBytes);
        const int status = force ? s.memory.ForcePoint(item[0], GetBe16(item, 1), item[3] != 0)
                                 : s.memory.ReleasePoint(item[0], GetBe16(item, 1));
        // Items before the bad one stay applied.
        if (status != kForceOk)
            return res::BadForce;
    }
    return res::Ok;
}

int Command::ReadForcedTags()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    size_t p = c.transfer.offset;
    size_t entries = 0;
    for (; p < kForceWalkPoints && entries < kMaxForcedEntries; ++p) {
        // Walk positions 0-127 are inputs, 128-255 are outputs with the index taken modulo 128.
        const int type = p < 128 ? mem::I : mem::O;
        const uint32_t index = static_cast<uint32_t>(p % 128);
        const uint16_t word = s.memory.ForceWord(type, index);
        if (!(word & kForced))
            continue;
        // Each entry is four bytes from R3: type, BE16 index and a 0 or 1 value byte.
        const size_t at = 3 + 4 * entries++;
        r[at] = static_cast<uint8_t>(type);
        PutBe16(r, at + 1, static_cast<uint16_t>(index));
        r[at + 3] = (word & kForcedValue) ? 1 : 0;
    }
    // A full reply ends the walk only when no forced point is left behind it.
    while (p < kForceWalkPoints && !(s.memory.ForceWord(p < 128 ? mem::I : mem::O, p % 128) & kForced))
        ++p;
    // The offset resumes the walk in the next frame.
    c.transfer.offset = static_cast<uint32_t>(p);
    ReadHeader(p >= kForceWalkPoints);
    r[2] = static_cast<uint8_t>(entries);
    return Reply(3 + 4 * entries);
}

int Command::WriteTagValues()
{
    if (!Has(1))
        return res::BadTotal;
    const size_t k = d[0];
    if (!Has(1 + 5 * k))
        return res::BadTotal;
    for (size_t i = 0; i < k; ++i) {
        // Each item is five bytes: type, BE16 index and BE16 value.
        const auto item = d.subspan(1 + 5 * i, 5);
        const int type = item[0];
        const uint32_t index = GetBe16(item, 1);
        if (type == mem::Indirect20)
            continue;
        (void)s.memory.Write(type, index, GetBe16(item, 3));
        // A write into the clock registers of SR reloads the clock after each such item.
        if (type == mem::SR && index >= sys::SR_Seconds && index <= sys::SR_ClockSet)
            s.memory.UpdateClockRegisters();
    }
    return res::Ok;
}

int Command::WriteRegion()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    // D2 names the region and D3 counts the data bytes that follow from D4.
    if (!Has(4) || !Has(4 + size_t{d[3]}))
        return res::BadTotal;
    const int region = d[2];
    if (region > region::Messages)
        return res::TooMany;
    auto bytes = d.subspan(4, d[3]);
    if (d[1] & kFlagFirst) {
        // The first frame opens with a BE32 total counted with itself; totals under 4 are refused,
        // so total minus 4 cannot wrap.
        if (bytes.size() < 4 || GetBe32(bytes, 0) < 4)
            return res::BadTotal;
        c.transferTotal = GetBe32(bytes, 0);
        if (const int sized = SizeRegion(region, c.transferTotal - 4u, res::NoRoom))
            return sized;
        bytes = bytes.subspan(4);
    }
    if (const int written = WriteAtOffset(region, bytes, res::NoRoom))
        return written;
    if (d[1] & kFlagLast) {
        // The program's block table is rebuilt even when the length check that follows fails.
        if (region == region::Program)
            s.store.RebuildBlockTable();
        // All frames together must hold exactly the total minus its own four bytes.
        if (c.transfer.offset != c.transferTotal - 4u)
            return res::BadTotal;
    }
    return res::Ok;
}

int Command::ReadRegion()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    if (!Has(3))
        return res::BadTotal;
    const int region = d[2];
    if (region > region::Station)
        return res::TooMany;
    const auto object = s.store.Region(region);
    const bool first = (d[1] & kFlagFirst) != 0;
    // The first reply carries the BE32 total at R4-R7 and data from R8, later ones data from R4.
    // Example: a 300-byte region goes out as 227 bytes with R3 = 231 and total 304, then 73 bytes
    // marked last.
    const size_t at = first ? 8 : 4;
    bool last = false;
    const size_t data = TakePiece(object, first ? 227 : 231, at, last);
    ReadHeader(last);
    r[2] = static_cast<uint8_t>(region);
    r[3] = static_cast<uint8_t>(first ? data + 4 : data);
    if (first)
        PutBe32(r, 4, static_cast<uint32_t>(object.size() + 4));
    return Reply(at + data);
}

int Command::PassThroughRequest()
{
    const auto answer = HandlePassThrough(d, s.memory);
    if (answer.result != passthru::Ok)
        return MapProgramEditResult(answer.result);
    // An answer longer than the reply buffer is refused rather than cut.
    if (answer.reply.size() > r.size())
        return res::EditRefused;
    std::copy(answer.reply.begin(), answer.reply.end(), r.begin());
    return Reply(answer.reply.size());
}

// Codes 36 and 41: the first frame's data begins with the object's total (BE32, counted with itself).
int Command::WriteTotalled(int region, bool roundedUp, int noRoom)
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    // No count byte: everything after D1 is data, and on the first frame its leading total is
    // written into the region too.
    const auto bytes = d.subspan(2);
    if (d[1] & kFlagFirst) {
        if (bytes.size() < 4)
            return res::BadTotal;
        c.transferTotal = GetBe32(bytes, 0);
        // Rounded-up regions are sized to a multiple of four (a total of 10 gives 12) and skip the
        // exact-length check on the last frame.
        const uint64_t size = roundedUp ? (uint64_t{c.transferTotal} + 3) & ~uint64_t{3} : c.transferTotal;
        if (const int sized = SizeRegion(region, size, noRoom))
            return sized;
    }
    if (const int written = WriteAtOffset(region, bytes, noRoom))
        return written;
    if ((d[1] & kFlagLast) && !roundedUp && c.transfer.offset != c.transferTotal)
        return res::BadTotal;
    return res::Ok;
}

int Command::ReadMemoryTypeImage()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    if (!Has(3))
        return res::BadTotal;
    const int type = d[2];
    if (!s.memory.HasArray(type))
        return res::TooMany;
    // ReadMemoryTypeImage serves the memory array as raw bytes from R4, with the type in R2 and
    // the count in R3.
    const auto words = s.memory.Array(type);
    // The array as stored: each word low byte first.
    const size_t total = words.size() * 2;
    const size_t offset = std::min<size_t>(c.transfer.offset, total);
    const size_t count = std::min<size_t>(234, total - offset);
    for (size_t k = 0; k < count; ++k) {
        // Byte b comes from word b / 2: low byte when b is even, high byte when odd. Example:
        // offset 3 is the high byte of word 1.
        const size_t b = offset + k;
        r[4 + k] = static_cast<uint8_t>(b % 2 == 0 ? words[b / 2] : words[b / 2] >> 8);
    }
    c.transfer.offset = static_cast<uint32_t>(offset + count);
    ReadHeader(offset + count >= total);
    r[2] = static_cast<uint8_t>(type);
    r[3] = static_cast<uint8_t>(count);
    return Reply(count + 4);
}

int Command::WriteMemoryTypeImage()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    if (!Has(4) || !Has(4 + size_t{d[3]}))
        return res::BadTotal;
    const int type = d[2];
    if (!s.memory.HasArray(type))
        return res::TooMany;
    auto words = s.memory.Array(type);
    const size_t count = d[3];
    // The offset counts bytes, so it names the word it is halfway into.
    const size_t first = c.transfer.offset / 2;
    if (first + count / 2 > words.size())
        return res::BadRange;
    // Data bytes are taken in BE16 pairs; an odd last byte is not written, though the offset still
    // moves past it.
    for (size_t k = 0; k + 1 < count; k += 2)
        words[first + k / 2] = GetBe16(d, 4 + k);
    c.transfer.offset += static_cast<uint32_t>(count);
    return res::Ok;
}

int Command::WriteConfigurationSettings()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    if (!Has(3) || !Has(3 + size_t{d[2]}))
        return res::BadTotal;
    const auto bytes = d.subspan(3, d[2]);
    if (d[1] & kFlagFirst) {
        if (bytes.size() < 4)
            return res::BadTotal;
        // Sized as the BE32 length plus two, rounded up to a multiple of four.
        if (const int sized = SizeRegion(region::Configuration, (uint64_t{GetBe32(bytes, 0)} + 5) & ~uint64_t{3},
                                         res::NoRoom))
            return sized;
    }
    if (const int written = WriteAtOffset(region::Configuration, bytes, res::NoRoom))
        return written;
    // A configuration that fails to seal or validate on the last frame is replaced by the default
    // one.
    if ((d[1] & kFlagLast) && !(s.store.SealConfiguration() && s.store.ConfigurationValid())) {
        s.store.WriteDefaultConfiguration();
        return res::BadTotal;
    }
    return res::Ok;
}

int Command::SendInitialValueSync()
{
    if (!Has(2))
        return res::BadTotal;
    // D0 applies the configuration records and D1 the tag values; the flash image is written only
    // when either was applied.
    if (d[0] != 0)
        s.ApplyConfigurationRecords(0);
    if (d[1] != 0)
        s.ApplyTagValues(0);
    if (d[0] == 0 && d[1] == 0)
        return res::Ok;
    return s.WriteFlashImage() ? res::Ok : res::FlashFailed;
}

int Command::LockPanel()
{
    if (!Has(1 + kPasswordBytes))
        return res::BadTotal;
    // D1 onwards must match the stored password byte for byte; D0 becomes the lock level, and a
    // non-zero level makes the dispatcher treat the PLC as locked.
    if (!std::equal(s.password.begin(), s.password.end(), d.begin() + 1))
        return res::WrongPassword;
    s.lockLevel = d[0];
    return res::Ok;
}

int Command::Signature()
{
    if (!Has(1))
        return res::BadTotal;
    // D0 zero stores a signature taken from D2 on; any other D0 reads it back with its length in
    // R0.
    if (d[0] == 0) {
        if (!Has(9))
            return res::BadTotal;
        std::copy_n(d.begin() + 2, s.signature.size(), s.signature.begin());
        return res::Ok;
    }
    r[0] = static_cast<uint8_t>(s.signature.size());
    std::copy(s.signature.begin(), s.signature.end(), r.begin() + 1);
    return Reply(1 + s.signature.size());
}

int Command::SerialPassThrough()
{
    if (!Has(2) || !Has(size_t{d[1]} + 1))
        return res::BadTotal;
    // Only a running PLC forwards the bytes: D0 through the length in D1.
    if (!s.memory.Running())
        return res::NotRunning;
    (void)s.serial.WriteSerial(d.first(size_t{d[1]} + 1), s.clock);
    // Without a port no answer can come; waiting the full time would only stall the scan.
    if (!s.serial.Present())
        return res::NoAnswer;
    std::vector<uint8_t> answer;
    const auto deadline = std::chrono::steady_clock::now() + kSerialAnswerWait;
    // Polled every millisecond until the deadline; the copy is bounded by the framed length plus
    // one, the received bytes and the reply buffer.
    while (std::chrono::steady_clock::now() < deadline) {
        if (const size_t length = s.serial.ReceiveFramedReply(answer)) {
            const size_t n = std::min({length + 1, answer.size(), r.size()});
            std::copy_n(answer.begin(), n, r.begin());
            return Reply(n);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return res::NoAnswer;
}

int Command::ReadRegionSizes()
{
    uint32_t sum = 0;
    for (int k = 0; k < kRegionCount; ++k)
        sum += s.store.RegionSize(k) + 4;
    r[0] = kRegionCount;
    PutBe32(r, 1, sum);
    return Reply(5);
}

int Command::ReadTotalled(int region, size_t max)
{
    const auto bytes = s.store.Region(region);
    // The region's first BE32 is its own total, clamped to the region; a region under four bytes
    // reads as empty.
    const size_t total = bytes.size() >= 4 ? std::min<size_t>(GetBe32(bytes, 0), bytes.size()) : 0;
    return ReadObject(bytes.first(total), max, false);
}

int Command::WriteNetworkAttributes()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    // The count byte sits at D3 on the first frame and D2 later; the data itself is dropped and
    // only the offset advances.
    const size_t countAt = (d[1] & kFlagFirst) ? 3 : 2;
    if (!Has(countAt + 1))
        return res::BadTotal;
    c.transfer.offset += d[countAt];
    return res::Ok;
}

int Command::ReadNetworkAttributes()
{
    int result = 0;
    if (!BeginFrame(result))
        return result;
    if (!Has(3))
        return res::BadTotal;
    r[0] = d[0];
    // Always one frame with a zero length byte in R3.
    r[1] = kFlagFirst | kFlagLast;
    r[2] = d[2];
    r[3] = 0;
    return Reply(4);
}

int Command::WaitForEvent()
{
    // Only one wait may be held; a second one gets Busy.
    if (c.waitHeld)
        return res::Busy;
    c.waitHeld = true;
    // No reply is sent for the wait request itself.
    c.replyMode = ReplyMode::None;
    return res::Ok;
}

int Command::ReadConfigurationSettings()
{
    const auto region = s.store.Region(region::Configuration);
    return ReadObject(region.empty() ? std::span<const uint8_t>(kEmptyConfiguration) : region, 236, true);
}

int Command::ReadLogBuffer()
{
    int result = 0;
    // BeginFrame still runs, so sequence errors and repeats get their usual result.
    if (!BeginFrame(result))
        return result;
    // The scan steps over the log-buffer instruction, so the log table of region 8 names no buffer.
    return res::NoLogBuffer;
}

int Command::DebugCommand()
{
    std::vector<uint8_t> reply;
    const int status = s.breakpoints.DebugCommand(d, s.debug, reply);
    // A failing sub-command's status becomes the result code with no reply data.
    if (status != dbg::Ok)
        return status;
    const size_t n = std::min(reply.size(), r.size());
    std::copy_n(reply.begin(), n, r.begin());
    return Reply(n);
}

int Command::ReadIoConfiguration()
{
    const auto region = s.store.Region(region::SystemAttributes);
    // The system attributes start with their LE16 length, clamped to the region.
    const size_t length = region.size() >= 2 ? std::min<size_t>(GetLe16(region, 0), region.size()) : 0;
    return ReadObject(region.first(length), 236, true);
}

int Command::SendDownloadPhase()
{
    if (!Has(1))
        return res::BadTotal;
    // Only phase 2 writes the flash image.
    return d[0] == 2 && !s.WriteFlashImage() ? res::FlashFailed : res::Ok;
}

int Command::DeleteRung()
{
    if (!Has(4))
        return res::BadTotal;
    // D0-D1 network and D2-D3 rung.
    return MapProgramEditResult(s.store.DeleteRung(GetBe16(d, 0), GetBe16(d, 2)));
}

int Command::DeleteNetwork()
{
    if (!Has(2))
        return res::BadTotal;
    (void)s.store.DeleteNetwork(GetBe16(d, 0));
    return res::Ok;
}

int Command::RebootPlc()
{
    // Reboot marks a first scan and clears the error code but leaves the run flag alone.
    s.memory.Array(mem::SD)[sys::SD_FirstScan] = 1;
    s.errors.SetCode(0);
    return res::Ok;
}

int Command::StopPlc()
{
    s.memory.Array(mem::SD)[sys::SD_Run] = 0;
    return res::Ok;
}

int Command::StartPlc()
{
    const auto sd = s.memory.Array(mem::SD);
    sd[sys::SD_FirstScan] = 1;
    sd[sys::SD_Run] = 1;
    s.errors.SetCode(0);
    // A start also releases an interpreter halted at a breakpoint, with resumeCode 1 to continue.
    if (s.debug.stopped)
        s.debug.resumeCode = 1;
    return res::Ok;
}

int Command::Run()
{
    switch (c.Code()) {
    case 1: return RebootPlc();
    case 2: return ReadIoConfiguration();
    case 3: return WriteSystemAttributes();
    case 4: return SendDownloadPhase();
    case 5: return ClearPlcMemory();
    case 7: return SendRung(false);
    case 8: return SendRung(true);
    case 9: return DeleteRung();
    case 10: return ReadRung();
    case 11: return ReadRungTexts();
    case 12: return SendNetworkHeader(false);
    case 13: return SendNetworkHeader(true);
    case 14: return DeleteNetwork();
    case 15: return ReadNetworkHeader();
    case 16: return ReadNetworkNames();
    case 17: return ReadNetworkCounts();
    case 18: return ReadPlcStatusId();
    case 19: return ReadBits();
    case 20: return ReadRegisterRange();
    case 21: return ReadTagValues();
    case 22: return ForceTagValues();
    case 23: return ReleaseForcedTags();
    case 24: return ReadForcedTags();
    case 25: return WriteTagValues();
    // BeginFirmwareUpdate: taken only on a context of channel kind 0, and the simulator's one has kind 1.
    case 27: return c.channelKind == 0 ? res::Ok : res::BadSubCommand;
    case 28: return res::Ok;  // EndFirmwareUpdate
    case 29: return StopPlc();
    case 30: return StartPlc();
    case 32: return ReadRegionSizes();
    case 33: return WriteRegion();
    case 34: return ReadRegion();
    case 35: return PassThroughRequest();
    case 36: return WriteMessageDatabase();
    case 37: return ReadMessageDatabase();
    case 40: return ReadProjectDataFiles();
    case 38: return ReadMemoryTypeImage();
    case 39: return WriteMemoryTypeImage();
    case 41: return WriteProjectDataFiles();
    case 42: return WriteNetworkAttributes();
    case 43: return ReadNetworkAttributes();
    case 48: return ReadErrorLog();
    case 49: return ClearErrorLog();
    case 50: return LockPanel();
    case 51:
    case 53: return WaitForEvent();
    case 54: return WriteConfigurationSettings();
    case 55: return ReadConfigurationSettings();
    case 56: return SendInitialValueSync();
    case 57: return ReadLogDefinition();
    case 58: return ReadLogSamples();
    case 63: return DebugCommand();
    case 64: return Signature();
    case 96: return SerialPassThrough();
    case 143: return res::Ok;  // FileCommand: nothing to do
    default: return res::Unknown;
    }
}

}  // namespace

int MapProgramEditResult(int status)
{
    // Store edit statuses map onto result codes; status 4 and any status above 8 fall to 15.
    switch (status) {
    case 0: return 0;
    case 1: return 6;
    case 2: return 14;
    case 3: return 16;
    case 5: return 4;
    case 6: return 6;
    case 7: return 9;
    case 8: return 10;
    default: return 15;
    }
}

int DispatchEditorCommand(SimulatorState& state, RequestContext& context, bool atBreakpoint)
{
    const uint8_t code = context.Code();
    // The breakpoint check comes before the lock check, so a locked PLC at a breakpoint reports
    // AtBreakpoint for codes both would refuse.
    if (atBreakpoint && RefusedAtBreakpoint(code))
        return res::AtBreakpoint;
    if (state.lockLevel != 0 && (NeedsUnlock(code) || ReplacesLock(code, context.Data())))
        return res::Locked;
    return Command(state, context).Run();
}

}  // namespace sim
