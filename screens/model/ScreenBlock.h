#pragma once
// A screen block as a whole: the header record, the object and group marker
// records, the end record 03 00 00 and one check byte that makes the sum of
// every byte of the block 0 modulo 256. The check walks the record frames
// without decoding an object's body, so a damaged block is refused before
// any object reader or copier trusts its lengths.

#include <cstdint>
#include <vector>

#include "screens/model/ScreenInfoEntry.h"
#include "screens/model/ScreenRecordFrame.h"

namespace plat {
class ByteStream;
}

/// What the check found in a whole block.
struct CScreenBlockLayout {
    uint64_t start = 0;  ///< file offset of the block's first byte
    CScreenInfoEntry header;
    /// The object and group marker records in file order (not the end record).
    std::vector<CScreenRecordFrame> records;
};

/// Checks the block at the file's position: its length against the file,
/// the header, every record frame (lengths that fit, kinds the readers
/// accept, group markers of frame length, no more line graphs than header
/// slots), the end record and the check byte. On success the file stands
/// after the block; the layout, when given, is filled either way as far as
/// the check got. Reads nothing past the block.
[[nodiscard]] CScreenBlockProblem CheckScreenBlock(plat::ByteStream& file, CScreenBlockLayout* layout = nullptr);

/// Writes the end record and the check byte of a block whose header and
/// records were written from blockStart on, the header's length counting
/// them already: the two closing steps of every block writer. False when the
/// bytes written do not make up that length or the file fails.
[[nodiscard]] bool CloseScreenBlock(plat::ByteStream& file, uint64_t blockStart, uint32_t blockLength);
