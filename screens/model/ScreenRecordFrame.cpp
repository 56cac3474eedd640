/*
 * Reads and writes the 3- or 6-byte frame that opens each object record, picks the frame form from
 * a body size, writes the end marker and 24-bit values, and turns error codes into user sentences.
 * ReadScreenRecordFrame checks each length against the object bytes left before it reads any
 * further.
 */
#include "screens/model/ScreenRecordFrame.h"

#include "platform/base/File.h"

std::string ScreenBlockErrorText(ScreenBlockError error)
{
    switch (error) {
    case ScreenBlockError::None: return "The screen is whole.";
    case ScreenBlockError::Truncated: return "The file ends inside the screen.";
    case ScreenBlockError::BadBlockLength: return "The screen's length does not fit the file.";
    case ScreenBlockError::BadHeader: return "The screen's header runs past the screen.";
    case ScreenBlockError::BadRecordLength: return "An object record's length does not fit the screen.";
    case ScreenBlockError::UnknownKind: return "Unknown object found!";
    case ScreenBlockError::TooManyLineGraphs: return "The screen holds more line graphs than its header lists.";
    case ScreenBlockError::MissingEndRecord: return "The screen's end record is missing.";
    case ScreenBlockError::BadChecksum: return "The screen's checksum does not match its bytes.";
    case ScreenBlockError::ReadFailed: return "The screen cannot be read.";
    }
    // Reached only for a value outside the enumerators; it gives an empty text.
    return {};
}

uint32_t ScreenRecordLength(uint32_t bodyBytes)
{
    // 64-bit sums keep a huge body from wrapping. A 65,532-byte body gives 65,535 in the short
    // form; 65,533 gives 65,539 in the long form.
    const uint64_t shortLength = uint64_t(bodyBytes) + kScreenFrameShortBytes;
    if (shortLength <= kScreenShortRecordLimit)
        return static_cast<uint32_t>(shortLength);
    const uint64_t longLength = uint64_t(bodyBytes) + kScreenFrameLongBytes;
    // Beyond 24 bits, 0 means the record cannot be stored.
    return longLength <= kScreenLongRecordLimit ? static_cast<uint32_t>(longLength) : 0;
}

CScreenBlockProblem ReadScreenRecordFrame(plat::ByteStream& file, uint64_t bytesLeft, CScreenRecordFrame& frame)
{
    // Cleared, so a failed read leaves only start set.
    frame = {};
    frame.start = file.Tell();
    const auto problem = [&](ScreenBlockError error) { return CScreenBlockProblem{error, frame.start}; };
    // Never read a frame byte that lies past the object records.
    if (bytesLeft < kScreenFrameShortBytes)
        return problem(ScreenBlockError::BadRecordLength);
    uint8_t head[kScreenFrameLongBytes] = {};
    if (!file.Read(head, 2))
        return problem(ScreenBlockError::Truncated);
    frame.length = static_cast<uint32_t>(head[0] | (head[1] << 8));
    frame.frameBytes = kScreenFrameShortBytes;
    // A zero 16-bit length marks the long form; the real length follows in 3 bytes.
    if (frame.length == 0) {
        // The long form needs room for all 6 frame bytes before any more is read.
        if (bytesLeft < kScreenFrameLongBytes)
            return problem(ScreenBlockError::BadRecordLength);
        if (!file.Read(head + 2, 3))
            return problem(ScreenBlockError::Truncated);
        frame.length = static_cast<uint32_t>(head[2] | (head[3] << 8) | (head[4] << 16));
        frame.frameBytes = kScreenFrameLongBytes;
    }
    // A length must cover its own frame and fit in the bytes left; for example, a short-form
    // length of 2 is rejected.
    if (frame.length < frame.frameBytes || frame.length > bytesLeft)
        return problem(ScreenBlockError::BadRecordLength);
    // The kind is read last, leaving the stream at the body.
    if (!file.ReadByte(frame.kind))
        return problem(ScreenBlockError::Truncated);
    return {};
}

bool WriteScreenRecordFrame(plat::ByteStream& file, uint32_t length, uint8_t kind)
{
    // A length of 65,535 takes the short form; 65,536 takes the long form.
    if (length <= kScreenShortRecordLimit) {
        const uint8_t frame[] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), kind};
        return file.Write(frame, sizeof frame);
    }
    const uint8_t frame[] = {0, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16), kind};
    // Above 24 bits nothing is written and false is returned.
    return length <= kScreenLongRecordLimit && file.Write(frame, sizeof frame);
}

bool WriteEndOfScreenRecord(plat::ByteStream& file)
{
    // Length 3 and kind 0 give the bytes 03 00 00.
    return WriteScreenRecordFrame(file, kScreenFrameShortBytes, kScreenKindEndOfScreen);
}

bool WriteThreeByteValue(plat::ByteStream& file, uint32_t value)
{
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16)};
    return file.Write(bytes, sizeof bytes);
}

bool ReadThreeByteValue(plat::ByteStream& file, uint32_t& value)
{
    uint8_t bytes[3] = {};
    const bool ok = file.Read(bytes, sizeof bytes);
    // value is assigned even when the read fails, so callers must check the result.
    value = static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
    return ok;
}
