#pragma once
// The marquee message text: characters with a size (1..5), a colour (red,
// yellow, green) and a blink attribute, line feeds between lines and up to
// four embedded data fields shown as "<" + display text + ">". This is the
// part of the message editor that needs no window: the field and edit rules
// at a position of the plain text, and the encoded form that is stored in a
// message entry and sent to the display:
//   any other byte      a character with the current attributes
//   "^K" '0'..'4'       size index - 1
//   "^dC" '1'..'3'      colour: '1' red, '2' green, '3' yellow
//   "^X1" / "^X0"       blink on / off
//   "^N"                next line (none after the last line)
//   27, n, n-1 bytes    one field record, in place of its placeholder
// A message starts at size 1, red, blink off.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "databases/MessageText.h"

class CTagDialogUtilities;

/// Text colours, as the platform's 0x00BBGGRR colour values.
inline constexpr uint32_t kMarqueeRed = kMarqueeRedColour;
inline constexpr uint32_t kMarqueeYellow = kMarqueeYellowColour;
inline constexpr uint32_t kMarqueeGreen = kMarqueeGreenColour;
/// Combo order of the colours: 1 red, 2 yellow, 3 green.
inline constexpr int32_t kMarqueeColourRed = 1;
inline constexpr int32_t kMarqueeColourYellow = 2;
inline constexpr int32_t kMarqueeColourGreen = 3;
inline constexpr int32_t kMarqueeMaxSize = 5;
inline constexpr int32_t kMarqueeMaxFields = kMaxEmbeddedCommands;
inline constexpr uint8_t kMarqueeFieldByte = kEmbeddedCommandByte;

/// One character as the preview draws it.
struct CHAR_PROP {
    int32_t m_nSize = 1;                ///< size index 1..5
    int32_t m_nChar = 0;                ///< character code, one byte used
    uint32_t m_nColour = kMarqueeRed;   ///< colour value
    int32_t m_nBlink = 0;               ///< 0 or 1
    bool operator==(const CHAR_PROP&) const = default;
};

/// One line of characters in text order; placeholders appear as their
/// display characters.
struct LINE1_PROP {
    std::vector<CHAR_PROP> m_chars;
    bool operator==(const LINE1_PROP&) const = default;
};

/// Colour value of a combo index: 2 yellow, 3 green, anything else red.
[[nodiscard]] uint32_t MarqueeColourOfIndex(int32_t index);
/// Combo index of a colour value: red 1, yellow 2, any other colour 3.
[[nodiscard]] int32_t MarqueeIndexOfColour(uint32_t colour);
/// Character height in points of a size index, and back (any other height is size 1).
[[nodiscard]] int32_t MarqueeSizeToPoints(int32_t size);
[[nodiscard]] int32_t MarqueePointsToSize(int32_t points);

/// A group "<...>" counts as a field only when its text holds a field marker.
[[nodiscard]] bool MarqueeIsFieldText(std::string_view group);

struct MarqueeFieldSpan {
    long m_nStart = 0;   ///< position of the '<'
    long m_nLength = 0;  ///< through the '>'
    bool operator==(const MarqueeFieldSpan&) const = default;
};
/// The field that the character at p belongs to, if any. A field never
/// spans a line feed.
[[nodiscard]] std::optional<MarqueeFieldSpan> MarqueeFieldAt(std::string_view text, long p);
/// The caret at p is inside a field after its '<'.
[[nodiscard]] bool MarqueeCaretInsideField(std::string_view text, long p);
/// Index of the field at or after p in slot order: the number of '>' before p.
[[nodiscard]] int32_t MarqueeFieldIndexAt(std::string_view text, long p);
/// Number of fields (pairs of delimiters) in the selection [from, to).
[[nodiscard]] int32_t MarqueeFieldsIn(std::string_view text, long from, long to);
/// The selection [from, to) holds delimiters and is made of whole fields at its ends.
[[nodiscard]] bool MarqueeSelectionIsWholeFields(std::string_view text, long from, long to);

struct MarqueeEditPermissions {
    bool m_bMayType = true;
    bool m_bMayDelete = true;
    bool m_bMayBackspace = true;
    bool operator==(const MarqueeEditPermissions&) const = default;
};
/// Typing, Delete and Backspace permissions for the selection [from, to).
[[nodiscard]] MarqueeEditPermissions MarqueeEditPermissionsAt(std::string_view text, long from, long to);
/// Whether a size, colour or blink change may be made on the selection [from, to).
[[nodiscard]] bool MarqueeMayChangeAttributes(std::string_view text, long from, long to);

/// The field records of one message, in the order of the fields in the text.
struct MarqueeFieldSlots {
    MessageCommandSlots m_records;  ///< an empty record is an empty slot
    int32_t m_nCount = 0;

    /// Puts a record into slot i; the records from i on move up one slot
    /// (the last one falls off). False when four fields exist.
    bool Insert(int32_t i, std::vector<uint8_t> record);
    /// Removes n records from slot i on; the later ones move down.
    void Remove(int32_t i, int32_t n = 1);
    void Clear();
};

/// The tag a field record refers to; 0 when the record holds none.
[[nodiscard]] inline uint32_t MarqueeFieldTagId(std::span<const uint8_t> record)
{
    return EmbeddedCommandTagId(record);
}

/// Encodes characters (line feeds between lines, '\r' ignored) with the
/// field records. With the line-start option the size and colour codes
/// open every line. The lines' character properties go to lines when given.
[[nodiscard]] std::string EncodeMarqueeMessage(std::span<const CHAR_PROP> text, const MarqueeFieldSlots& fields,
                                               bool lineStart, std::vector<LINE1_PROP>* lines = nullptr);

/// A stored message turned back into characters and field records.
struct MarqueeDecodedMessage {
    std::vector<CHAR_PROP> m_text;  ///< line feeds between lines, fields as their display characters
    MarqueeFieldSlots m_fields;
};
/// Decodes a stored message. A field record cut by the end of the text, one
/// too short to hold its kind or of an unknown kind, a fifth field, or a '<'
/// or '>' outside a record refuses the message: the result is empty and
/// error says why.
[[nodiscard]] std::optional<MarqueeDecodedMessage> DecodeMarqueeMessage(std::string_view encoded,
                                                                        CTagDialogUtilities* tagAccess,
                                                                        std::string* error = nullptr);
/// The plain text of characters (their codes in order).
[[nodiscard]] std::string MarqueePlainText(std::span<const CHAR_PROP> text);
