#pragma once
// The frame every record of a screen's object stream shares, and the marker
// records built from the frame alone:
//
//   0-1  record length, 16 bits low byte first, the whole record counted
//   2    kind (0 end of screen, 1 group begin, 2 group end, 3-58 objects)
//
// A record of 65,536 bytes or more writes 0 in the 16-bit field, then the
// length in 3 bytes (low byte first), then the kind: the long form, which
// readers accept for every kind. Both forms count every byte of the record.

#include <cstdint>
#include <string>

namespace plat {
class ByteStream;
}

/// Kind codes of the frame-only records.
inline constexpr uint8_t kScreenKindEndOfScreen = 0;
inline constexpr uint8_t kScreenKindGroupBegin = 1;
inline constexpr uint8_t kScreenKindGroupEnd = 2;
/// The line graph, whose records the screen header locates.
inline constexpr uint8_t kScreenKindLineGraph = 29;
/// The highest kind code the readers accept.
inline constexpr uint8_t kScreenKindLast = 58;

inline constexpr uint32_t kScreenFrameShortBytes = 3;  ///< length (2), kind
inline constexpr uint32_t kScreenFrameLongBytes = 6;   ///< 0 (2), length (3), kind
inline constexpr uint32_t kScreenShortRecordLimit = 0xFFFF;
inline constexpr uint32_t kScreenLongRecordLimit = 0xFFFFFF;

/// Whether the readers build an object from records of this kind: 3 to 58
/// except 8 (kinds 6, 7 and 17 are read though never written).
[[nodiscard]] constexpr bool IsReadableScreenObjectKind(uint8_t kind)
{
    return kind >= 3 && kind <= kScreenKindLast && kind != 8;
}

/// What can be wrong with a screen block or one of its records.
enum class ScreenBlockError {
    None,
    Truncated,            ///< the file ends inside the block or a record frame
    BadBlockLength,       ///< the block length cannot hold a header and end record, or runs past the file
    BadHeader,            ///< the header (line-graph slots, name, colour) runs past the block
    BadRecordLength,      ///< a record length smaller than its frame, or running past the object records
    UnknownKind,          ///< a record kind that no reader accepts (0 inside the objects, 8, 59 and above)
    TooManyLineGraphs,    ///< more line-graph records than the header has slots for
    MissingEndRecord,     ///< the bytes after the object records are not 03 00 00
    BadChecksum,          ///< the bytes of the block do not sum to 0 modulo 256
    ReadFailed,           ///< the file refused a read or a seek
};

/// One problem and where it was found: the byte offset in the file.
struct CScreenBlockProblem {
    ScreenBlockError error = ScreenBlockError::None;
    uint64_t offset = 0;

    [[nodiscard]] explicit operator bool() const { return error != ScreenBlockError::None; }
};

/// A sentence that says what is wrong, for the user.
[[nodiscard]] std::string ScreenBlockErrorText(ScreenBlockError error);

/// The frame of one record as read.
struct CScreenRecordFrame {
    uint64_t start = 0;       ///< file offset of the record's first byte
    uint32_t length = 0;      ///< the whole record, frame included
    uint32_t frameBytes = 0;  ///< 3, or 6 for the long form
    uint8_t kind = 0;

    [[nodiscard]] uint32_t BodyBytes() const { return length - frameBytes; }
    [[nodiscard]] uint64_t End() const { return start + length; }
};

/// The length a record with this many body bytes stores: the body and a
/// 3-byte frame, or a 6-byte frame once that reaches 65,536 bytes. 0 when
/// even the long form cannot hold it.
[[nodiscard]] uint32_t ScreenRecordLength(uint32_t bodyBytes);

/// Reads the frame at the stream's position and leaves the stream at the
/// body's first byte. bytesLeft is the count of object-record bytes from the
/// frame's start to the end of the object records: a record must fit in it.
/// The kind is not judged here.
[[nodiscard]] CScreenBlockProblem ReadScreenRecordFrame(plat::ByteStream& file, uint64_t bytesLeft,
                                                        CScreenRecordFrame& frame);
/// Writes the frame of a record of length bytes (short form below 65,536,
/// else the long form, whose length must already count its 6 frame bytes).
[[nodiscard]] bool WriteScreenRecordFrame(plat::ByteStream& file, uint32_t length, uint8_t kind);

/// The end record 03 00 00 (the group markers 03 00 01 and 03 00 02 are
/// the object model's to write, beside the objects' group flags).
[[nodiscard]] bool WriteEndOfScreenRecord(plat::ByteStream& file);

/// The low 24 bits of value, least significant byte first.
[[nodiscard]] bool WriteThreeByteValue(plat::ByteStream& file, uint32_t value);
[[nodiscard]] bool ReadThreeByteValue(plat::ByteStream& file, uint32_t& value);
