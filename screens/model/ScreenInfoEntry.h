#pragma once
// The screen header record at the head of every screen block, and the
// program-wide screen file format it sets. On file (16- and 24-bit values
// least significant byte first):
//
//   0-2        block length: every byte of the block, header to check byte
//   3-4        screen number, 1 to 999
//   5          reserved, 0
//   6          format, 2
//   7          line-graph count n
//   8..8+3n-1  n slots: offset of each line-graph record from the block start
//   next       the name, single-byte characters, then a 0 byte
//   next       background colour, a panel palette index
//
// The header is 10 + 3n + (name length) bytes; the object records follow,
// then the end record 03 00 00 and the check byte.

#include <cstdint>
#include <string>

#include "screens/model/ScreenRecordFrame.h"
#include "tags/LsbMsb.h"

namespace plat {
class ByteStream;
}

/// The format byte of the header read last (2 until a header is read); the
/// image records of bitmap objects choose their layout by it.
[[nodiscard]] uint8_t ScreenFileFormat();
void SetScreenFileFormat(uint8_t format);

inline constexpr uint8_t kScreenFormatCurrent = 2;
/// Header bytes apart from the slots and the name's characters.
inline constexpr uint32_t kScreenHeaderFixedBytes = 10;
/// The end record and the check byte.
inline constexpr uint32_t kScreenBlockTailBytes = 4;
/// The smallest block: a header with an empty name, no slots and no objects.
inline constexpr uint32_t kScreenBlockMinimumBytes = kScreenHeaderFixedBytes + kScreenBlockTailBytes;

class CScreenInfoEntry {
public:
    CScreenInfoEntry() = default;

    /// Writes the header record at the file's position, the line-graph slots
    /// as zeros (the object writer fills them). The name is stored in
    /// Windows-1252.
    [[nodiscard]] bool WriteHeader(plat::ByteStream& file) const;
    /// Reads the header record at the file's position (the block's first
    /// byte) and leaves the file at the first object record. False, with the
    /// problem when asked for, when the block length cannot hold the header
    /// or runs past the file, or the header runs past its block; nothing past
    /// the block is read. Sets ScreenFileFormat.
    [[nodiscard]] bool ReadHeader(plat::ByteStream& file, CScreenBlockProblem* problem = nullptr);

    /// The name's bytes on file (its Windows-1252 form, without the 0 byte).
    [[nodiscard]] uint32_t StoredNameBytes() const;
    /// The header record's length: 10 + 3n + the name's bytes.
    [[nodiscard]] uint32_t HeaderBytes() const;
    /// The bytes of object and group marker records the block holds:
    /// block length - header - end record - check byte.
    [[nodiscard]] uint32_t ObjectBytes() const;

    uint32_t m_nBlockLength = 0;  ///< only the low 24 bits are stored
    CLsbMsb m_screenNumber{CLsbMsb::LowByteFirst, 0};
    uint8_t m_nReserved = 0;
    uint8_t m_nFormat = kScreenFormatCurrent;  ///< the writer always stores 2
    uint8_t m_nLineGraphCount = 0;
    std::string m_strName;  ///< UTF-8 in memory, at most 32 characters as typed
    uint8_t m_nBackgroundColor = 0;
};
