#pragma once
// What the port, Modbus master, marquee, data log and MQTT publish elements
// share: their caption texts by string id, the row and column bytes of their
// rung-image records, texts on their own text bands, the slave or display IP
// address, zero-terminated single-byte names, and the check by which a
// record that uses the serial RS422 port restricts the element on a PLC
// model without one.

#include <array>
#include <cstdint>
#include <string>

#include "ladder/elements/TagOperands.h"
#include "ladder/model/DrawObjLad.h"

namespace plat {
class ByteStream;
class Canvas;
}  // namespace plat

// Caption and message string ids of these elements.
inline constexpr uint32_t IDS_LAD_CAPTION_CLEAR_LOG_TAG = 104;
inline constexpr uint32_t IDS_LAD_CAPTION_LOG_STATUS_TAG = 105;
inline constexpr uint32_t IDS_LAD_CAPTION_RECORDS_LOGGED_TAG = 106;
inline constexpr uint32_t IDS_LAD_DUPLICATE_DATA_LOG_ID = 120;
inline constexpr uint32_t IDS_LAD_COUNT_ERROR = 122;
inline constexpr uint32_t IDS_LAD_CAPTION_DESTINATION = 2644;
inline constexpr uint32_t IDS_LAD_CAPTION_SOURCE = 2645;
inline constexpr uint32_t IDS_LAD_CAPTION_CONTROL = 3074;
inline constexpr uint32_t IDS_LAD_CAPTION_CHARACTER_COUNT = 3150;
inline constexpr uint32_t IDS_LAD_CAPTION_CONTROL_TAG = 61760;
inline constexpr uint32_t IDS_LAD_CAPTION_SLAVE_ID = 61768;
inline constexpr uint32_t IDS_LAD_CAPTION_MODBUS_COMMAND = 61769;
inline constexpr uint32_t IDS_LAD_CAPTION_MODBUS_ADDR = 61770;
inline constexpr uint32_t IDS_LAD_CAPTION_DATA_LENGTH = 61771;
inline constexpr uint32_t IDS_LAD_CAPTION_PLC = 61772;
inline constexpr uint32_t IDS_LAD_CAPTION_ERROR = 61773;

/// Registers the texts above (owner "ladder_comm_elements").
void RegisterCommElementStrings();

/// Communications codes of the Modbus master and marquee elements.
inline constexpr uint8_t kCommSerialRs422 = 2;
inline constexpr uint8_t kCommEthernet = 16;

using CIpAddress = std::array<uint8_t, 4>;  ///< first octet first

/// "%d.%d.%d.%d".
[[nodiscard]] std::string FormatIpAddress(const CIpAddress& address);


/// A text in a band of the element: from left to right units right of its
/// left edge, from top units below its top down to height units lower (to
/// the element's bottom when height is 0), against the band's top.
void DrawElementBandText(const CDrawObjLad& element, plat::Canvas& dc, int left, int right, int top, int height,
                         int32_t mode, const std::string& text, int hAlign);

/// A tag operand's name, address and (with a value format of 0 or more) its
/// online value on three text lines from firstLine, between left and right;
/// "???" for the name and address until the tag is found.
void DrawOperandLines(const CDrawObjLad& element, plat::Canvas& dc, uint32_t tagId, int left, int right,
                      int firstLine, int hAlign, int32_t valueFormat);

/// A single-byte name and its zero byte.
[[nodiscard]] bool WriteZeroTerminatedName(plat::ByteStream& file, const std::string& name);
/// A single-byte name up to its zero byte or the end of the file.
[[nodiscard]] bool ReadZeroTerminatedName(plat::ByteStream& file, std::string& name);

/// Sets the rung reader's restricted-instruction flag for a record that
/// uses the serial RS422 port when the project's PLC device has none.
void RestrictSerialRecordOnGaldoroJr(uint8_t communications);

/// The name of a time unit code: "MilliSecond", "10 MilliSeconds",
/// "100 MilliSeconds", "Second", "Minute", "Hour"; "Minute" for another code.
[[nodiscard]] const char* LogTimeUnitName(int code);

/// How a logged or published tag travels to the PLC: its value type code
/// (DISCRETE 0, UNSIGNED_INT_32 2, SIGNED_INT_16 3, SIGNED_INT_32 4,
/// FLOATING_PT_32 5, ASCII_STRING 6, any other 1) and its size in 16-bit
/// words; 1 and 1 for a missing tag.
struct CLoggedTagCode {
    uint8_t typeCode = 1;
    uint8_t words = 1;
};
[[nodiscard]] CLoggedTagCode LoggedTagCodeOf(uint32_t tagId);

/// One logged or published tag of the log-to-file and publish elements.
struct CLadLoggedTag {
    uint32_t tagId = 0;
    uint8_t decimalPlaces = 0;  ///< for FLOATING_PT_32 tags
    bool operator==(const CLadLoggedTag&) const = default;
};
inline constexpr size_t kMaxLoggedTags = 10;

/// A logged or published tag's ten rung-image bytes: FF FF, tag ID, type
/// code, words, decimal places (2 bytes), tag ID again.
void AppendLoggedTagEntry(LadderCode& code, const CLadLoggedTag& tag);
/// The decimal places and the second tag ID of such an entry.
[[nodiscard]] CLadLoggedTag DecodeLoggedTagEntry(std::span<const uint8_t> entry);

/// The count rule of the data log, log-to-file and publish elements: when
/// the project holds more than the limit, the count error (no error number)
/// joins the list. The column letter is quoted for the data log only.
bool CheckProjectInstructionCount(const CDrawObjLad& element, size_t count, size_t limit, bool quoteColumn,
                                  CCompileErrorList& errors);
