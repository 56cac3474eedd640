/*
 * Converts a project file's screen records into screen format 2. ConvertProjectScreenFile walks
 * the screen blocks that follow the attributes record, then streams each one through
 * ConvertScreenRecord into an atomic file writer. ConvertScreenRecord rewrites the header with
 * ConvertScreenHeader, copies plain object records byte for byte, and passes bitmap-kind records
 * to per-kind converters: the built-in static-bitmap one, or converters kept in a process-wide map
 * filled through SetScreenKindConverter. Each converter reports how much its record grew or
 * shrank. Those changes are summed to rewrite the screen length and recompute the trailing
 * checksum, so the target stream must be readable as well as writable.
 */
#include "app/project/ScreenRecordConversion.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectStrings.h"
#include "app/project/RecordByteReader.h"
#include "comm/CommInterface.h"
#include "outside/comm/TextProgressCtrl.h"
#include "platform/base/File.h"

namespace {

// Every converted header gets this format byte, and kind 9 uses it to choose between 3-byte and
// 2-byte image sizes in the source.
constexpr uint8_t kScreenFormatCurrent = 2;
constexpr uint32_t kScreenHeaderFixedBytes = 10;  // length, number, reserved, format, count, 0, extra byte
constexpr uint32_t kScreenRecordTailBytes = 4;    // 3 trailing bytes and the checksum
// Caps the buffer used by CopyScreenBytes and SumFileBytes, so large records are streamed rather
// than held whole.
constexpr uint32_t kScreenCopyChunk = 64000;

// A function-local static is built on first use, so converters can be registered from other static
// initializers; the map holds one converter per kind byte.
std::map<uint8_t, ScreenKindConverter>& RegisteredScreenKindConverters()
{
    static std::map<uint8_t, ScreenKindConverter> converters;
    return converters;
}

// Little-endian: bytes 10 02 00 give 0x000210 = 528.
bool ReadScreenU24(plat::ByteStream& file, uint32_t& value)
{
    uint8_t bytes[3];
    if (!file.Read(bytes, 3))
        return false;
    value = static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
    return true;
}

// Low byte first, matching ReadScreenU24.
void StoreScreenU24(std::vector<uint8_t>& out, uint32_t value)
{
    for (int k = 0; k < 3; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

bool WriteScreenU24(plat::ByteStream& file, uint32_t value)
{
    std::vector<uint8_t> bytes;
    StoreScreenU24(bytes, value);
    return file.Write(bytes.data(), bytes.size());
}

// Streams in chunks of at most 64000 bytes, so 150000 bytes go as 64000, 64000 and 22000; a count
// of 0 allocates nothing and returns true.
bool CopyScreenBytes(plat::ByteStream& source, plat::ByteStream& target, uint64_t count)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(count, kScreenCopyChunk)));
    while (count > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, buffer.size()));
        if (!source.Read(buffer.data(), chunk) || !target.Write(buffer.data(), chunk))
            return false;
        count -= chunk;
    }
    return true;
}

/// Reads the screen header from the source and writes it in the current
/// format, with the line-graph offsets as zeros. Gives the header's size and
/// line-graph count; false when the header does not fit in length bytes.
bool ConvertScreenHeader(plat::ByteStream& source, plat::ByteStream& target, uint32_t length, uint32_t& headerSize,
                         uint8_t& lineGraphCount, uint8_t& sourceFormat)
{
    // Length (3), number (2), reserved (1), format (1) and line-graph count (1).
    uint8_t head[8];
    if (!source.Read(head, sizeof head))
        return false;
    sourceFormat = head[6];
    lineGraphCount = head[7];
    // Size without the name: for c = 2 this is 10 + 6 = 16.
    uint32_t size = kScreenHeaderFixedBytes + 3u * lineGraphCount;
    // The old line-graph offsets are skipped rather than copied, because ConvertScreenRecord
    // writes fresh offsets for the converted layout.
    if (size + kScreenRecordTailBytes > length || !source.Seek(source.Tell() + 3u * lineGraphCount))
        return false;
    // Bounds the name so that a missing terminator cannot read beyond this screen's length.
    const uint32_t longestName = length - size - kScreenRecordTailBytes;
    std::vector<uint8_t> name;
    for (uint8_t byte = 0;;) {
        if (!source.ReadByte(byte))
            return false;
        if (byte == 0)
            break;
        name.push_back(byte);
        if (name.size() > longestName)
            return false;
    }
    uint8_t extra = 0;
    if (!source.ReadByte(extra))
        return false;
    size += static_cast<uint32_t>(name.size());
    std::vector<uint8_t> out(head, head + 8);
    // Only the format byte changes; the length bytes keep the old value until ConvertScreenRecord
    // rewrites them at the end.
    out[6] = kScreenFormatCurrent;
    // Zeroed slots that ConvertScreenRecord fills as it meets kind-29 records.
    out.insert(out.end(), 3u * lineGraphCount, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.push_back(extra);
    headerSize = size;
    return target.Write(out.data(), out.size());
}

// False when the kind has no entry or its function is empty.
bool ConvertWithRegisteredConverter(const CScreenObjectConversion& record, int32_t* sizeChange)
{
    const auto& converters = RegisteredScreenKindConverters();
    const auto found = converters.find(record.kind);
    return found != converters.end() && found->second && found->second(record, sizeChange);
}

// Only the four bitmap kinds are routed here; any other kind returns false.
bool ConvertBitmapKindRecord(const CScreenObjectConversion& record, int32_t* sizeChange)
{
    switch (record.kind) {
    case 9: return ConvertStaticBitmapRecord(record, sizeChange);
    case 31: return ConvertDynamicBitmapRecord(record, sizeChange);
    case 42: return ConvertBitmapButtonRecord(record, sizeChange);
    case 40: return ConvertMultiStateBitmapRecord(record, sizeChange);
    default: return false;
    }
}

// Little-endian in width bytes: 0x012345 with width 3 gives 45 23 01.
void AppendScreenNumber(std::vector<uint8_t>& out, uint32_t value, int width)
{
    for (int k = 0; k < width; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

}  // namespace

// A later registration for the same kind replaces the earlier one.
void SetScreenKindConverter(uint8_t kind, ScreenKindConverter converter)
{
    if (converter)
        RegisteredScreenKindConverters()[kind] = std::move(converter);
    else
        RegisteredScreenKindConverters().erase(kind);
}

// Seeks back count bytes, sums them, returns to the end and writes 0x100 minus the sum. For a sum
// of 0x37 it writes 0xC9, and a sum of 0 gives 0 through the byte truncation.
bool AppendRecordChecksum(plat::ByteStream& file, uint32_t count)
{
    const uint64_t end = file.Tell();
    if (count > end || !file.Seek(end - count))
        return false;
    const std::optional<uint8_t> sum = SumFileBytes(file, count);
    return sum && file.Seek(end) && file.WriteByte(static_cast<uint8_t>(0x100 - *sum));
}

// The sum wraps modulo 256 byte by byte; a count of 0 gives 0.
std::optional<uint8_t> SumFileBytes(plat::ByteStream& file, uint64_t count)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(count, kScreenCopyChunk)));
    uint8_t sum = 0;
    while (count > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, buffer.size()));
        if (!file.Read(buffer.data(), chunk))
            return std::nullopt;
        for (size_t k = 0; k < chunk; ++k)
            sum = static_cast<uint8_t>(sum + buffer[k]);
        count -= chunk;
    }
    return sum;
}

bool ConvertScreenRecord(plat::ByteStream& source, plat::ByteStream& target, const CScreenConversionOptions& options,
                         CTextProgressCtrl* progress)
{
    // The record's length field sits at targetStart; it is rewritten there once the size change is
    // known.
    const uint64_t targetStart = target.Tell();
    const uint64_t sourceStart = source.Tell();
    uint32_t length = 0;
    // Peeks at the length only, then rewinds so that ConvertScreenHeader reads the header from its
    // first byte.
    if (!ReadScreenU24(source, length) || !source.Seek(sourceStart))
        return false;
    uint32_t headerSize = 0;
    uint8_t lineGraphCount = 0;
    uint8_t sourceFormat = 0;
    if (!ConvertScreenHeader(source, target, length, headerSize, lineGraphCount, sourceFormat))
        return false;

    // Cannot underflow, because ConvertScreenHeader rejects headers that leave no room for the
    // tail bytes.
    const uint32_t objectBytes = length - headerSize - kScreenRecordTailBytes;
    uint32_t bytesLeft = objectBytes;
    int64_t sizeChange = 0;
    // Points at the count byte; it is advanced by 3 before each write, so the first offset lands
    // at byte 8, the first header slot.
    uint64_t slot = targetStart + 5;
    uint32_t lineGraphsSeen = 0;
    while (bytesLeft > 0) {
        if (progress) {
            // Percent of object bytes consumed: with 400 object bytes and 300 left this gives 25.
            // objectBytes is nonzero whenever the loop runs.
            const int position = static_cast<int>(uint64_t(objectBytes - bytesLeft) * 100 / objectBytes);
            progress->SetPos(position);
            progress->SetPercentageComplete(FormatString("%d%%", position));
        }
        const uint64_t recordStart = source.Tell();
        uint16_t shortLength = 0;
        uint32_t n = 0;
        // lengthBytes counts the length field plus the kind byte: 2 + 1 in the short form, 2 + 3 +
        // 1 when a zero short length is followed by a 24-bit length.
        uint32_t lengthBytes = 3;
        if (!CLsbMsb::ReadValue(source, shortLength))
            return false;
        n = shortLength;
        if (shortLength == 0) {
            if (!ReadScreenU24(source, n))
                return false;
            lengthBytes = 6;
        }
        uint8_t kind = 0;
        // A length that cannot hold its own framing or runs past the screen is damage.
        if (n < lengthBytes || n > bytesLeft || !source.ReadByte(kind))
            return false;
        // Deducted before conversion, because n is the source size; growth in the target is
        // tracked separately in sizeChange.
        bytesLeft -= n;
        if (kind == 9 || kind == 31 || kind == 40 || kind == 42) {
            const CScreenObjectConversion record{source, target, recordStart, n, kind, sourceFormat, options};
            int32_t change = 0;
            // The source is re-seeked to the record's end, so a converter that stops early does
            // not shift the records after it.
            if (!ConvertBitmapKindRecord(record, &change) || !source.Seek(recordStart + n))
                return false;
            sizeChange += change;
            continue;
        }
        // More kind-29 records than the header's count would write past the slots, so the screen
        // is refused.
        if (kind == 29) {
            if (lineGraphsSeen++ >= lineGraphCount)
                return false;
            slot += 3;
            // The offset is taken in the target, relative to the converted record's start, so it
            // reflects any size change in earlier bitmap records.
            const uint64_t here = target.Tell();
            if (!target.Seek(slot) || !WriteScreenU24(target, static_cast<uint32_t>(here - targetStart)) ||
                !target.Seek(here))
                return false;
        }
        // Rewinds to copy the whole record, length field and kind byte included.
        if (!source.Seek(recordStart) || !CopyScreenBytes(source, target, n))
            return false;
    }

    // The result must fit the 24-bit length field.
    const int64_t newLength = int64_t(length) + sizeChange;
    if (newLength <= 0 || newLength > 0xFFFFFF)
        return false;
    const uint64_t end = target.Tell();
    if (!target.Seek(targetStart) || !WriteScreenU24(target, static_cast<uint32_t>(newLength)) || !target.Seek(end))
        return false;
    uint8_t oldChecksum = 0;
    // Copies the 3 trailing bytes, skips the old checksum, and appends a new one over every byte
    // of the record except itself.
    return CopyScreenBytes(source, target, 3) && source.ReadByte(oldChecksum) &&
           AppendRecordChecksum(target, static_cast<uint32_t>(newLength - 1));
}

bool ConvertStaticBitmapRecord(const CScreenObjectConversion& record, int32_t* sizeChange)
{
    const auto& converters = RegisteredScreenKindConverters();
    // A registered kind-9 converter takes precedence over the code below.
    if (auto found = converters.find(9); found != converters.end())
        return ConvertWithRegisteredConverter(record, sizeChange);
    // Rendering a packed metafile needs the screen objects' image record.
    if (record.options.bConvertPackedMetafile)
        return false;
    // The body runs from just after the kind byte to the record's end, which is 3 or 6 bytes after
    // recordStart.
    const uint64_t bodyStart = record.source.Tell();
    if (bodyStart < record.recordStart || bodyStart - record.recordStart > record.n)
        return false;
    std::vector<uint8_t> body(record.n - static_cast<uint32_t>(bodyStart - record.recordStart));
    if (!record.source.Read(body.data(), body.size()))
        return false;

    CRecordByteReader in(body);
    const uint32_t x = in.Number(2);
    const uint32_t y = in.Number(2);
    // Records in an older format carry no flags, source size or source image, so they get these
    // flags and an empty source image.
    uint8_t flags[3] = {1, 0, 0};  // allow stretching, stretch to fit, maintain aspect ratio
    uint32_t sourceHeight = 0, sourceWidth = 0;
    std::span<const uint8_t> sourceImage;
    if (record.sourceFormat == kScreenFormatCurrent) {
        for (uint8_t& flag : flags)
            flag = in.Number(1) ? 1 : 0;
        sourceHeight = in.Number(2);
        sourceWidth = in.Number(2);
        sourceImage = in.Take(in.Number(3));
    }
    const uint32_t displayHeight = in.Number(2);
    const uint32_t displayWidth = in.Number(2);
    // The display-image size is 3 bytes in the current format and 2 bytes in older ones; it is
    // always written back as 3.
    const uint32_t displaySize = in.Number(record.sourceFormat == kScreenFormatCurrent ? 3 : 2);
    const std::span<const uint8_t> displayImage = in.Take(displaySize);
    if (!in.Ok())
        return false;
    // Whatever follows the display image is the text block, copied unchanged.
    const std::vector<uint8_t> textBlock(body.begin() + static_cast<std::ptrdiff_t>(in.Position()), body.end());

    std::vector<uint8_t> out;
    AppendScreenNumber(out, x, 2);
    AppendScreenNumber(out, y, 2);
    out.insert(out.end(), flags, flags + 3);
    if (!record.options.bOmitImageData) {
        AppendScreenNumber(out, sourceHeight, 2);
        AppendScreenNumber(out, sourceWidth, 2);
        AppendScreenNumber(out, static_cast<uint32_t>(sourceImage.size()), 3);
        out.insert(out.end(), sourceImage.begin(), sourceImage.end());
    }
    AppendScreenNumber(out, displayHeight, 2);
    AppendScreenNumber(out, displayWidth, 2);
    AppendScreenNumber(out, displaySize, 3);
    out.insert(out.end(), displayImage.begin(), displayImage.end());
    out.insert(out.end(), textBlock.begin(), textBlock.end());

    std::vector<uint8_t> framed;
    // The 3 extra bytes are the short length field and the kind byte. An output of 70000 bytes
    // gives 70003, which is above 0xFFFF, so the long form is used: 00 00 followed by 70006 as 24
    // bits.
    uint64_t newLength = out.size() + 3;
    if (newLength <= 0xFFFF) {
        AppendScreenNumber(framed, static_cast<uint32_t>(newLength), 2);
    } else {
        newLength += 3;
        if (newLength > 0xFFFFFF)
            return false;
        AppendScreenNumber(framed, 0, 2);
        StoreScreenU24(framed, static_cast<uint32_t>(newLength));
    }
    framed.push_back(9);
    framed.insert(framed.end(), out.begin(), out.end());
    if (!record.target.Write(framed.data(), framed.size()))
        return false;
    *sizeChange = static_cast<int32_t>(int64_t(newLength) - int64_t(record.n));
    return true;
}

bool ConvertDynamicBitmapRecord(const CScreenObjectConversion& record, int32_t* sizeChange)
{
    return ConvertWithRegisteredConverter(record, sizeChange);
}

bool ConvertBitmapButtonRecord(const CScreenObjectConversion& record, int32_t* sizeChange)
{
    return ConvertWithRegisteredConverter(record, sizeChange);
}

bool ConvertMultiStateBitmapRecord(const CScreenObjectConversion& record, int32_t* sizeChange)
{
    return ConvertWithRegisteredConverter(record, sizeChange);
}

bool ConvertProjectScreenFile(CProjectAttributes& attributes, const std::string& path,
                              const CScreenConversionOptions& options, CCommStatusWindow* statusWindow,
                              CTextProgressCtrl* progress)
{
    plat::File source;
    if (!source.Open(path, plat::File::Mode::Read))
        return false;
    // The screens follow the attributes record: walk their blocks first, so
    // that a damaged file is refused before anything is written.
    struct ScreenBlock {
        uint64_t offset;
        uint16_t number;
        std::string name;
    };
    std::vector<ScreenBlock> screens;
    // Offset of the first screen block, as given by the attributes record.
    uint32_t start = 0;
    if (!CProjectAttributes::GetScreenDataOffset(source, start))
        return false;
    for (uint64_t offset = start; offset < source.Length();) {
        uint32_t length = 0;
        uint16_t number = 0;
        // Each block must hold at least the fixed header and the tail (14 bytes) and must end
        // within the file.
        if (!source.Seek(offset) || !ReadScreenU24(source, length) || !CLsbMsb::ReadValue(source, number) ||
            length < kScreenHeaderFixedBytes + kScreenRecordTailBytes || length > source.Length() - offset)
            return false;
        uint8_t skipped[2];
        uint8_t lineGraphs = 0;
        std::string name;
        // Skips the reserved and format bytes, then the line-graph offsets, to reach the name.
        if (!source.Read(skipped, 2) || !source.ReadByte(lineGraphs) || !source.Seek(source.Tell() + 3u * lineGraphs))
            return false;
        // The name is used only for the status title; a failed read just ends it early.
        for (uint8_t byte = 0; source.ReadByte(byte) && byte != 0 && name.size() < length;)
            name += static_cast<char>(byte);
        screens.push_back({offset, number, name});
        offset += length;
    }

    std::error_code ignored;
    // Owner read/write replaces the file's permissions; an error is ignored and left for the
    // writer to report.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
    plat::AtomicFileWriter writer(path);
    if (!writer.Open())
        return false;
    plat::File& target = writer.Stream();
    if (!source.Seek(0) || !attributes.Read(source))
        return false;
    // The attributes are rewritten with conversion byte 0, and screens then start at
    // m_nRecordLength in the target, whatever Write left behind.
    attributes.m_nConversionByte = 0;
    if (!attributes.Write(target) || !target.Seek(attributes.m_nRecordLength))
        return false;
    for (const ScreenBlock& screen : screens) {
        if (statusWindow) {
            const std::string title = FormatString("%d - %s", screen.number, screen.name.c_str());
            statusWindow->SetWindowText(LoadFormattedString(IDS_CONVERTING_SCREEN, title.c_str()));
        }
        if (!source.Seek(screen.offset) || !ConvertScreenRecord(source, target, options, progress))
            return false;
    }
    // The source is closed before Commit replaces the file at the same path.
    source.Close();
    if (!writer.Commit())
        return false;
    // Runs only after the converted file has replaced the original.
    theApp().WriteBitmapChangeLog(path);
    return true;
}
