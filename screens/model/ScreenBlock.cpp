/*
 * Validates a screen block in one forward pass: the header, then each record frame until the
 * header's object byte count is used up, then the three-byte end record, and finally a second pass
 * that sums the block's bytes from its start. Each failure returns a problem holding the error and
 * the file offset where it was found, and the layout (the caller's or a local one) is filled as
 * the pass goes. CloseScreenBlock is the writing side, and it closes a block only when the write
 * position matches the header's length exactly.
 */
#include "screens/model/ScreenBlock.h"

#include <optional>

#include "app/project/ScreenRecordConversion.h"
#include "platform/base/File.h"

CScreenBlockProblem CheckScreenBlock(plat::ByteStream& file, CScreenBlockLayout* layout)
{
    CScreenBlockLayout local;
    // A local layout takes the caller's place when none is passed, so the loop records frames
    // either way.
    CScreenBlockLayout& found = layout != nullptr ? *layout : local;
    found = {};
    found.start = file.Tell();
    CScreenBlockProblem problem;
    // ReadHeader is handed problem to fill in when it fails.
    if (!found.header.ReadHeader(file, &problem))
        return problem;
    const uint64_t start = found.start;
    const CScreenInfoEntry& header = found.header;
    const auto at = [](ScreenBlockError error, uint64_t offset) { return CScreenBlockProblem{error, offset}; };

    // bytesLeft is handed to the frame reader with each frame and shrinks by each frame's length
    // until it reaches 0.
    uint64_t bytesLeft = header.ObjectBytes();
    uint32_t lineGraphs = 0;
    while (bytesLeft > 0) {
        CScreenRecordFrame frame;
        if (problem = ReadScreenRecordFrame(file, bytesLeft, frame); problem)
            return problem;
        const bool marker = frame.kind == kScreenKindGroupBegin || frame.kind == kScreenKindGroupEnd;
        // A reader goes on right after a marker's kind byte, so a marker with a body would derail it.
        if (marker && frame.length != kScreenFrameShortBytes)
            return at(ScreenBlockError::BadRecordLength, frame.start);
        if (!marker && !IsReadableScreenObjectKind(frame.kind))
            return at(ScreenBlockError::UnknownKind, frame.start);
        // With m_nLineGraphCount 2, the third line-graph record fails here.
        if (frame.kind == kScreenKindLineGraph && ++lineGraphs > header.m_nLineGraphCount)
            return at(ScreenBlockError::TooManyLineGraphs, frame.start);
        found.records.push_back(frame);
        bytesLeft -= frame.length;
        // Seeking to the frame's end skips its body unread.
        if (!file.Seek(frame.End()))
            return at(ScreenBlockError::ReadFailed, frame.start);
    }

    const uint64_t endRecord = file.Tell();
    uint8_t tail[3] = {};
    if (!file.Read(tail, sizeof tail))
        return at(ScreenBlockError::Truncated, endRecord);
    // The end record is its length byte 3, a 0 byte, and the end-of-screen kind.
    if (tail[0] != 3 || tail[1] != 0 || tail[2] != kScreenKindEndOfScreen)
        return at(ScreenBlockError::MissingEndRecord, endRecord);
    // The sum rereads the whole block from its first byte, header included, over m_nBlockLength
    // bytes.
    if (!file.Seek(start))
        return at(ScreenBlockError::ReadFailed, start);
    const std::optional<uint8_t> sum = SumFileBytes(file, header.m_nBlockLength);
    if (!sum)
        return at(ScreenBlockError::Truncated, start);
    if (*sum != 0)
        return at(ScreenBlockError::BadChecksum, start + header.m_nBlockLength - 1);
    return {};
}

bool CloseScreenBlock(plat::ByteStream& file, uint64_t blockStart, uint32_t blockLength)
{
    // The check byte must land on the block's last byte, or the sum covers the wrong bytes.
    if (file.Tell() + kScreenBlockTailBytes != blockStart + blockLength)
        return false;
    // blockLength - 1 is the number of bytes before the check byte.
    return WriteEndOfScreenRecord(file) && AppendRecordChecksum(file, blockLength - 1);
}
