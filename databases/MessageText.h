#pragma once
// Message texts: byte strings of characters, embedded-data commands and
// marquee codes. A command starts with byte 27:
//   0 27 | 1 L (the command is L + 1 bytes) | 2 kind | 3-5 the tag's address
//   discrete (1): 6 On text, 0, Off text, 0, tag ID high byte first
//   numeric (2):  6 format code | 7 total digits (0 automatic) | 8 fraction
//                 digits | 9 justification | 10-11 tag ID low byte first
//   string (3):   6-7 tag ID low byte first
// At most four commands and 200 bytes per text. Marquee codes inside a
// text: "^K0".."^K4" size, "^dC1".."^dC3" colour, "^X" + a character
// underline, "^N" line end.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CTagDialogUtilities;

inline constexpr uint8_t kEmbeddedCommandByte = 27;
inline constexpr int32_t kMaxEmbeddedCommands = 4;
inline constexpr size_t kMaxMessageTextLength = 200;
inline constexpr size_t kMaxDiscreteStateText = 40;

enum EMBEDDED_COMMAND_KIND : uint8_t {
    EMBEDDED_DISCRETE = 1,
    EMBEDDED_NUMERIC = 2,
    EMBEDDED_STRING = 3,
};

/// Tag kinds by which tag lists filter and count a command's tag.
inline constexpr int kEmbeddedDiscreteTagKind = 11;
inline constexpr int kEmbeddedNumericTagKind = 78;
inline constexpr int kEmbeddedStringTagKind = 28;

/// Copies of the first four commands of a text, in text order; an empty
/// block is an empty place.
using MessageCommandSlots = std::array<std::vector<uint8_t>, kMaxEmbeddedCommands>;

/// Bytes of the command at the start of text: L + 1, at least the two bytes
/// that say so, at most what is left.
[[nodiscard]] size_t EmbeddedCommandLength(std::string_view text);
/// The tag kind (11, 78, 28) of a command kind 1 to 3, else 0.
[[nodiscard]] int EmbeddedCommandTagKind(uint8_t kind);
/// The tag ID of a whole command at the position and in the byte order of
/// its kind; 0 when the command is too short to hold one or of another kind.
[[nodiscard]] uint32_t EmbeddedCommandTagId(std::span<const uint8_t> command);
/// Writes the tag ID into a command; false when it has no place for one.
bool SetEmbeddedCommandTagId(std::span<uint8_t> command, uint32_t tagId);

/// Display format of a numeric command's format code: 1, 2 signed decimal;
/// 5, 6 hex; 7, 8 octal; 9 floating point; any other unsigned decimal.
[[nodiscard]] uint32_t NumericCommandFormatToDisplayFormat(uint8_t code);
/// The format code of a display format and tag data type; 0 when the table
/// has no such pair (the caller then keeps the byte it had).
[[nodiscard]] uint8_t DisplayFormatToNumericCommandFormat(uint32_t displayFormat, uint32_t dataType);

/// Scans the first four commands of kind 1 to 3 for their tag IDs (and tag
/// kinds when asked); returns their number. With outText, the text is copied
/// there and every such command (beyond the fourth too) whose tag has an
/// address gets the tag's current 3-byte address.
int32_t GetMessageEmbeddedTags(std::string_view text, std::array<uint32_t, kMaxEmbeddedCommands>& tagIds,
                               std::array<int, kMaxEmbeddedCommands>* tagKinds = nullptr,
                               std::string* outText = nullptr);
/// Writes the IDs back, in order, into the first four commands of kind 1 to 3.
void WriteEmbeddedTagIds(std::string& text, const std::array<uint32_t, kMaxEmbeddedCommands>& tagIds);
/// A copy of the command's L + 1 bytes (as many as it holds).
[[nodiscard]] std::vector<uint8_t> DuplicateEmbeddedCommand(std::span<const uint8_t> command);

/// "<DISCRETE>", "<STRING>", "<AutoSize>" or the numeric mask ("<##_##>");
/// a block that does not start with 27 says so (message 2339) and gives an
/// empty text. Without a tag access object the project list is asked.
[[nodiscard]] std::string EmbeddedCommandToDisplayText(std::span<const uint8_t> command,
                                                       CTagDialogUtilities* tagAccess = nullptr);
/// The display form of a whole text: characters copied, each command by its
/// display form; the first four commands go into blocks (when given) and
/// count gets their number. A command cut by the end of the text takes what
/// is left.
[[nodiscard]] std::string MessageTextToDisplayText(std::string_view text, CTagDialogUtilities* tagAccess,
                                                   MessageCommandSlots* blocks = nullptr, int32_t* count = nullptr);
/// True for at most 200 bytes; else message 2470 with the language and the length.
bool CheckMessageTextLength(std::string_view text, int32_t language);

// ---- marquee codes inside a text ----------------------------------------------

inline constexpr uint32_t kMarqueeRedColour = 0x0000FF;
inline constexpr uint32_t kMarqueeGreenColour = 0x00FF00;
inline constexpr uint32_t kMarqueeYellowColour = 0x00FFFF;

/// Font size 1 to 5 of a "^K" digit '0' to '4'.
[[nodiscard]] int32_t MarqueeSizeCodeToFontSize(char digit);
/// Colour of a "^dC" digit: '2' green, '3' yellow, else red.
[[nodiscard]] uint32_t MarqueeColourCodeToColour(char digit);

/// One step of the walk through a marquee text.
struct MarqueeToken {
    enum Kind { Character, Colour, Underline, Size, LineEnd, Command, End };
    Kind kind = End;
    size_t length = 0;    ///< bytes the token takes
    char code = 0;        ///< the digit or character behind the code letter
    uint32_t colour = 0;  ///< Colour
    int32_t size = 1;     ///< Size
    bool on = false;      ///< Underline: the character is the digit 1
};
/// The token at pos. "^N" as the last two bytes ends the walk.
[[nodiscard]] MarqueeToken NextMarqueeToken(std::string_view text, size_t pos);

/// Where a marquee preview is shown: the marquee editor control.
class CMarqueePreviewTarget {
public:
    virtual ~CMarqueePreviewTarget() = default;
    /// Empty, redraw off, selection saved, size 1, red, underline off.
    virtual void BeginPreview() = 0;
    /// Appends one piece at the end with these attributes.
    virtual void AppendPiece(const std::string& text, int32_t size, uint32_t colour, bool underline) = 0;
    /// Selection restored, redraw on.
    virtual void EndPreview() = 0;
    [[nodiscard]] virtual CTagDialogUtilities* PreviewTagAccess() { return nullptr; }
    [[nodiscard]] virtual MessageCommandSlots* PreviewBlocks() { return nullptr; }
    [[nodiscard]] virtual int32_t* PreviewCount() { return nullptr; }
};

/// Walks a marquee text; returns the code text (with withCodes the codes as
/// "^[C1", "^[X1", "^[0", "<EOL>"; a line end always adds byte 0x14), fills
/// the lines, the first four command blocks and their count, and shows the
/// pieces in the target.
std::string WalkMarqueeText(std::string_view text, bool withCodes, std::vector<std::string>* lines,
                            CMarqueePreviewTarget* target, CTagDialogUtilities* tagAccess,
                            MessageCommandSlots* blocks, int32_t* count);

// ---- plain form, for printers and slave devices ---------------------------------

/// A byte 0x30-0x7E as itself (0 as nothing); else "ESC", "CR", "FF", "LF"
/// or the byte in hex ("0x%X" with brackets, then between '<' and '>'; "%X" without).
[[nodiscard]] std::string NonPrintableCharToText(uint8_t byte, bool withBrackets);
/// Every byte through NonPrintableCharToText with brackets.
[[nodiscard]] std::string PlainTextToDisplayText(std::string_view text);
/// The byte of a token ("<ESC>", "<0x7F>"): 27, 13, 12, 10 or a hex byte
/// 0x01-0x2F or 0x7F-0xFF; 0 for anything else.
[[nodiscard]] uint8_t ParseNonPrintableToken(std::string_view token);
