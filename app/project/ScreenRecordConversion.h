#pragma once
// Conversion of screen records into the current screen format (2). A screen
// record is:
//   0  length L (3 bytes), every byte of the record counted
//   3  screen number (2), reserved (1), 6 format (2 current, else 1),
//   7  line-graph count c, then c three-byte offsets of the line-graph
//      records from the record start, the name, a 0 byte and one more byte
//      (header size 10 + name length + 3c)
//      object records: a 16-bit length n and the kind byte, or 0, a 24-bit
//      length n and the kind byte; n counts the whole object record
//      3 trailing bytes, 1 checksum byte making the record sum to 0 mod 256
// Only the image records of the bitmap kinds (9, 31, 40, 42) differ between
// the formats; every other object record is copied as it stands, and every
// length, offset and the checksum are rewritten for the new sizes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plat {
class ByteStream;
}
class CTextProgressCtrl;
class CCommStatusWindow;
class CProjectAttributes;

/// The three option bytes handed to every image record.
struct CScreenConversionOptions {
    uint8_t bOmitImageData = 0;         ///< leave out the source image (records for the panel)
    uint8_t bConvertPackedMetafile = 0;  ///< the display image holds a packed metafile to render
    uint8_t bRunLengthUnpacking = 0;     ///< that metafile is run-length coded
};

/// What a kind converter is given: the source stands just after the kind
/// byte of an object record of n bytes, whose record started at recordStart.
struct CScreenObjectConversion {
    plat::ByteStream& source;
    plat::ByteStream& target;
    uint64_t recordStart;
    uint32_t n;
    uint8_t kind;
    uint8_t sourceFormat;  ///< the screen format the source record was written in
    const CScreenConversionOptions& options;
};

/// Writes the converted object record (length field and kind byte first) into
/// the target, stores its new length minus n in sizeChange, and returns false
/// on a read or write failure. It must not read past the record's n bytes.
using ScreenKindConverter = std::function<bool(const CScreenObjectConversion&, int32_t* sizeChange)>;
/// The screen objects register the converters of the kinds 31, 40 and 42,
/// whose records they alone can read; without one such a record cannot be
/// converted. Kind 9 has its own converter here (ConvertStaticBitmapRecord);
/// registering another replaces it. Null removes the registration.
void SetScreenKindConverter(uint8_t kind, ScreenKindConverter converter);

/// Appends the byte that makes the last count bytes written before it, and
/// itself, sum to 0 modulo 256 (the target must be readable).
[[nodiscard]] bool AppendRecordChecksum(plat::ByteStream& file, uint32_t count);
/// The sum modulo 256 of the next count bytes of the file, which it reads
/// (leaving the file after them); none when they cannot all be read.
[[nodiscard]] std::optional<uint8_t> SumFileBytes(plat::ByteStream& file, uint64_t count);

/// Converts the screen record at the source's position into the target at
/// the target's position. False when an object record cannot be converted
/// or the record is damaged (a length that runs past the record, more
/// line-graph records than the header has slots for).
bool ConvertScreenRecord(plat::ByteStream& source, plat::ByteStream& target, const CScreenConversionOptions& options,
                         CTextProgressCtrl* progress);

/// Kind 9: x, y, the image record, and an optional image text block after it,
/// which is carried over as it stands. The image record is rewritten in the
/// current format, without its source image when that is to be omitted.
/// A packed metafile to render is left to the screen objects' converter.
bool ConvertStaticBitmapRecord(const CScreenObjectConversion& record, int32_t* sizeChange);
/// Kinds 31, 42 and 40: through the screen objects' registered converter.
bool ConvertDynamicBitmapRecord(const CScreenObjectConversion& record, int32_t* sizeChange);
bool ConvertBitmapButtonRecord(const CScreenObjectConversion& record, int32_t* sizeChange);
bool ConvertMultiStateBitmapRecord(const CScreenObjectConversion& record, int32_t* sizeChange);

/// Converts every screen of a project file in place: the attributes record
/// is read into attributes, written back with conversion byte 0, and each
/// screen block after it converted in file order. The file is only replaced
/// once every screen converted; on failure it is left as it was.
bool ConvertProjectScreenFile(CProjectAttributes& attributes, const std::string& path,
                              const CScreenConversionOptions& options, CCommStatusWindow* statusWindow,
                              CTextProgressCtrl* progress);
