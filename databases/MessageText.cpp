/*
 * Reads and rewrites message texts at the byte level. A small scanner finds each embedded command
 * from its start byte and stated length. The tag-ID helpers then find the ID inside a command
 * according to its kind. GetMessageEmbeddedTags and WriteEmbeddedTagIds visit the same commands of
 * kind 1 to 3 in the same order, so an ID array read by one can be written back by the other. The
 * display, marquee and plain-form converters turn a text into what editors show, asking a given
 * tag access object or the project tag list for a numeric tag's data type. The marquee walk keeps
 * a running size, colour and underline and passes each piece to an optional preview target between
 * its BeginPreview and EndPreview calls.
 */
#include "databases/MessageText.h"

#include <algorithm>
#include <cstdio>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "databases/DatabaseStrings.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// Views the text's chars as bytes without copying, so the span is valid only while the viewed text
// lives.
std::span<const uint8_t> MessageTextBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// Where a command of kind 1 to 3 keeps its tag ID, and whether high byte
/// first; false when the command has no room for it.
bool EmbeddedTagIdPlace(std::span<const uint8_t> command, size_t& at, bool& highFirst)
{
    // With fewer than three bytes there is no kind byte to switch on.
    if (command.size() < 3 || command[0] != kEmbeddedCommandByte)
        return false;
    // Clamps the view to the L + 1 bytes the command states, so the ID search stays inside the
    // command even when more bytes follow it. For example, L = 11 with 20 bytes given leaves 12.
    command = command.first(std::min<size_t>(command.size(), command[1] + 1u));
    highFirst = false;
    switch (command[2]) {
    case EMBEDDED_DISCRETE:
        // Behind the zero-ended On and Off texts.
        at = 6;
        // Skips the On text and then the Off text, each past its zero byte. For example, On "ON"
        // and Off "OFF" fill positions 6-8 and 9-12, so the ID sits at 13 and 14. A text running
        // to the end leaves at past the end, which the final size check rejects.
        for (int state = 0; state < 2; ++state) {
            while (at < command.size() && command[at] != 0)
                ++at;
            ++at;
        }
        highFirst = true;
        break;
    case EMBEDDED_NUMERIC:
        at = 10;
        break;
    case EMBEDDED_STRING:
        at = 6;
        break;
    default:
        return false;
    }
    // Both ID bytes must lie inside the clamped command. For example, a numeric command with L =
    // 11 spans 12 bytes, so positions 10 and 11 just fit.
    return at + 2 <= command.size();
}

/// Calls visit(position, length) for every command of the text, in order.
template <typename Visit>
void ForEachEmbeddedCommand(std::string_view text, Visit&& visit)
{
    // Stepping by each command's length keeps 27 bytes inside a command (in its length, address or
    // tag bytes) from starting a new command. The length is at least one byte while i is inside
    // the text, so the loop always advances.
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<uint8_t>(text[i]) != kEmbeddedCommandByte) {
            ++i;
            continue;
        }
        const size_t length = EmbeddedCommandLength(text.substr(i));
        visit(i, length);
        i += length;
    }
}

// Only kinds 1 to 3 carry a tag ID. The tag scans pass over other kinds, but the display
// conversions still show them.
bool IsEmbeddedTagCommand(std::string_view command)
{
    if (command.size() < 3)
        return false;
    const uint8_t kind = static_cast<uint8_t>(command[2]);
    return kind >= EMBEDDED_DISCRETE && kind <= EMBEDDED_STRING;
}

// Formats the value 1 in the tag's data type with the command's format, digit count, fraction and
// justification bytes 6 to 9. Digits then become '#', and spaces and points become '_'. Callers
// must pass at least 10 bytes.
std::string NumericCommandMask(std::span<const uint8_t> command, CTagDialogUtilities* tagAccess)
{
    const uint32_t tagId = EmbeddedCommandTagId(command);
    // Before a project has its tag list, the numeric kind's own type serves.
    uint8_t dataType = CTagDialogUtilities::GetDefaultDataType(kEmbeddedNumericTagKind);
    // A given access object is asked with the last flag true, and the project list with false.
    // Without either, the default type set above stays.
    if (tagAccess != nullptr)
        dataType = tagAccess->GetTagDataType(tagId, kEmbeddedNumericTagKind, true);
    else if (HasProjectTagList())
        dataType = CTagDialogUtilities().GetTagDataType(tagId, kEmbeddedNumericTagKind, false);
    const CValueTypeUtilities values(dataType);
    ValueImage one{};
    (void)values.TextToBytes("1", one);
    std::string text;
    values.FormatBytesForDisplay(text, one, NumericCommandFormatToDisplayFormat(command[6]), command[7], command[8],
                                 command[9]);
    // For example, a formatted "1.00" becomes "#_##", and an unsigned "100" becomes "###".
    for (char& c : text) {
        if (c == ' ' || c == '.')
            c = '_';
        else if (c == '1' || c == '0')
            c = '#';
    }
    return app_text::Trim(text);
}

}  // namespace

// For example, a 12-byte text starting 27, 11 gives 12. A stated L of 0 still gives 2 so scans
// advance, and a lone trailing 27 gives 1, the bytes left.
size_t EmbeddedCommandLength(std::string_view text)
{
    const size_t stated = text.size() > 1 ? static_cast<uint8_t>(text[1]) + 1u : 2u;
    return std::min(std::max<size_t>(stated, 2), text.size());
}

int EmbeddedCommandTagKind(uint8_t kind)
{
    switch (kind) {
    case EMBEDDED_DISCRETE:
        return kEmbeddedDiscreteTagKind;
    case EMBEDDED_NUMERIC:
        return kEmbeddedNumericTagKind;
    case EMBEDDED_STRING:
        return kEmbeddedStringTagKind;
    default:
        return 0;
    }
}

uint32_t EmbeddedCommandTagId(std::span<const uint8_t> command)
{
    size_t at = 0;
    bool highFirst = false;
    if (!EmbeddedTagIdPlace(command, at, highFirst))
        return 0;
    // Discrete commands hold the ID high byte first, the others low byte first. For example, bytes
    // 0x12, 0x34 read as 0x1234 for discrete and 0x3412 otherwise.
    return highFirst ? static_cast<uint32_t>(command[at] << 8 | command[at + 1])
                     : static_cast<uint32_t>(command[at] | command[at + 1] << 8);
}

bool SetEmbeddedCommandTagId(std::span<uint8_t> command, uint32_t tagId)
{
    size_t at = 0;
    bool highFirst = false;
    if (!EmbeddedTagIdPlace(command, at, highFirst))
        return false;
    // Only the low 16 bits are kept, matching the two bytes the command holds. For example,
    // 0x12345 is written as 0x2345.
    const auto low = static_cast<uint8_t>(tagId & 0xFF);
    const auto high = static_cast<uint8_t>((tagId >> 8) & 0xFF);
    command[at] = highFirst ? high : low;
    command[at + 1] = highFirst ? low : high;
    return true;
}

// Codes 3 and 4, which DisplayFormatToNumericCommandFormat writes for unsigned decimal, fall to
// the default here, as do 0 and any unknown code.
uint32_t NumericCommandFormatToDisplayFormat(uint8_t code)
{
    switch (code) {
    case 1:
    case 2:
        return DISPLAY_SIGNED_DECIMAL;
    case 5:
    case 6:
        return DISPLAY_HEX;
    case 7:
    case 8:
        return DISPLAY_OCTAL;
    case 9:
        return DISPLAY_FLOATING_POINT;
    default:
        return DISPLAY_UNSIGNED_DECIMAL;
    }
}

// Floating point maps to 9 whatever the type. Otherwise 16-bit types take the odd code and 32-bit
// types the even one; for example, hex on UNSIGNED_INT_32 gives 6. Signed types map only signed
// decimal, while unsigned types map unsigned decimal, hex and octal.
uint8_t DisplayFormatToNumericCommandFormat(uint32_t displayFormat, uint32_t dataType)
{
    if (displayFormat == DISPLAY_FLOATING_POINT)
        return 9;
    const bool wide = dataType == SIGNED_INT_32 || dataType == UNSIGNED_INT_32;
    const bool signedType = dataType == SIGNED_INT_16 || dataType == SIGNED_INT_32;
    const bool unsignedType = dataType == UNSIGNED_INT_16 || dataType == UNSIGNED_INT_32;
    if (displayFormat == DISPLAY_SIGNED_DECIMAL && signedType)
        return wide ? 2 : 1;
    if (!unsignedType)
        return 0;
    switch (displayFormat) {
    case DISPLAY_UNSIGNED_DECIMAL:
        return wide ? 4 : 3;
    case DISPLAY_HEX:
        return wide ? 6 : 5;
    case DISPLAY_OCTAL:
        return wide ? 8 : 7;
    default:
        return 0;
    }
}

int32_t GetMessageEmbeddedTags(std::string_view text, std::array<uint32_t, kMaxEmbeddedCommands>& tagIds,
                               std::array<int, kMaxEmbeddedCommands>* tagKinds, std::string* outText)
{
    // The text is copied whole first, so the only bytes that change in it are the three address
    // bytes of tag commands.
    if (outText != nullptr)
        outText->assign(text);
    int32_t found = 0;
    ForEachEmbeddedCommand(text, [&](size_t at, size_t length) {
        const std::string_view command = text.substr(at, length);
        if (!IsEmbeddedTagCommand(command))
            return;
        const uint32_t tagId = EmbeddedCommandTagId(MessageTextBytes(command));
        // Commands past the fourth are not counted, but the steps below still refresh their
        // address.
        if (found < kMaxEmbeddedCommands) {
            tagIds[static_cast<size_t>(found)] = tagId;
            if (tagKinds != nullptr)
                (*tagKinds)[static_cast<size_t>(found)] = EmbeddedCommandTagKind(static_cast<uint8_t>(command[2]));
            ++found;
        }
        // Address bytes 3 to 5 exist only from length 6 on, so shorter commands are left
        // untouched.
        if (outText == nullptr || length < 6)
            return;
        const CTagList* tag = HasProjectTagList() ? CTagDialogUtilities().GetTagById(tagId, false) : nullptr;
        if (tag == nullptr || tag->m_strAddress.empty())
            return;
        const uint8_t* address = tag->GetAddressBytes();
        // A tag whose address bytes are null gets three zero bytes written.
        for (size_t k = 0; k < 3; ++k)
            (*outText)[at + 3 + k] = static_cast<char>(address != nullptr ? address[k] : 0);
    });
    return found;
}

void WriteEmbeddedTagIds(std::string& text, const std::array<uint32_t, kMaxEmbeddedCommands>& tagIds)
{
    // next counts tag commands only, so the IDs line up with what GetMessageEmbeddedTags returned
    // for the same text. A command too short to hold an ID still uses up its slot, because next is
    // advanced before the call.
    size_t next = 0;
    ForEachEmbeddedCommand(text, [&](size_t at, size_t length) {
        if (next >= tagIds.size() || !IsEmbeddedTagCommand(std::string_view(text).substr(at, length)))
            return;
        // Writes in place through the string's own buffer without changing its length, so the scan
        // positions stay valid.
        auto* first = reinterpret_cast<uint8_t*>(text.data() + at);
        (void)SetEmbeddedCommandTagId(std::span<uint8_t>(first, length), tagIds[next++]);
    });
}

std::vector<uint8_t> DuplicateEmbeddedCommand(std::span<const uint8_t> command)
{
    if (command.empty())
        return {};
    // A one-byte block has no length byte and is copied as it is.
    const size_t length = command.size() > 1 ? std::min<size_t>(command.size(), command[1] + 1u) : command.size();
    return {command.begin(), command.begin() + static_cast<std::ptrdiff_t>(length)};
}

std::string EmbeddedCommandToDisplayText(std::span<const uint8_t> command, CTagDialogUtilities* tagAccess)
{
    if (command.empty() || command[0] != kEmbeddedCommandByte) {
        theApp().AppMessageBoxById(IDS_MSG_WRONG_EMBEDDED_FORMAT, plat::MB_OK | plat::MB_ICONINFORMATION);
        return {};
    }
    // A kind outside 1 to 3 leaves inner empty and gives "<>".
    const uint8_t kind = command.size() > 2 ? command[2] : 0;
    std::string inner;
    if (kind == EMBEDDED_DISCRETE) {
        inner = "DISCRETE";
    } else if (kind == EMBEDDED_STRING) {
        inner = "STRING";
    } else if (kind == EMBEDDED_NUMERIC) {
        // The mask reads format bytes 6 to 9, so it needs ten bytes. A total-digit byte of 0 means
        // automatic size.
        if (command.size() < 10 || command[7] == 0)
            inner = "AutoSize";
        else
            inner = NumericCommandMask(command, tagAccess);
    }
    return "<" + app_text::Trim(inner) + ">";
}

std::string MessageTextToDisplayText(std::string_view text, CTagDialogUtilities* tagAccess,
                                     MessageCommandSlots* blocks, int32_t* count)
{
    std::string display;
    int32_t found = 0;
    size_t i = 0;
    // Unlike ForEachEmbeddedCommand, this walk also copies each plain character, one per byte.
    while (i < text.size()) {
        if (static_cast<uint8_t>(text[i]) != kEmbeddedCommandByte) {
            display += text[i++];
            continue;
        }
        const size_t length = EmbeddedCommandLength(text.substr(i));
        const std::span<const uint8_t> command = MessageTextBytes(text.substr(i, length));
        display += EmbeddedCommandToDisplayText(command, tagAccess);
        // Every command is shown, but only the first four are copied and counted.
        if (found < kMaxEmbeddedCommands) {
            if (blocks != nullptr)
                (*blocks)[static_cast<size_t>(found)].assign(command.begin(), command.end());
            ++found;
        }
        i += length;
    }
    if (count != nullptr)
        *count = found;
    return display;
}

bool CheckMessageTextLength(std::string_view text, int32_t language)
{
    // The limit counts bytes, so embedded commands and marquee codes use it up as well.
    if (text.size() <= kMaxMessageTextLength)
        return true;
    theApp().AppMessageBoxFormat(IDS_MSG_TEXT_TOO_LONG, plat::MB_OK | plat::MB_ICONSTOP, language,
                                 static_cast<int>(text.size()));
    return false;
}

// ---- marquee codes ----------------------------------------------------------------

int32_t MarqueeSizeCodeToFontSize(char digit)
{
    // For example, '3' gives 4, while '0' and any character outside '1' to '4' give 1.
    return digit >= '1' && digit <= '4' ? digit - '0' + 1 : 1;
}

uint32_t MarqueeColourCodeToColour(char digit)
{
    return digit == '2' ? kMarqueeGreenColour : digit == '3' ? kMarqueeYellowColour : kMarqueeRedColour;
}

MarqueeToken NextMarqueeToken(std::string_view text, size_t pos)
{
    MarqueeToken token;
    if (pos >= text.size())
        return token;
    const std::string_view rest = text.substr(pos);
    // A text ending in "^N" stops at those two bytes, so a trailing line end never adds a line or
    // a 0x14 byte.
    if (rest == "^N")
        return token;
    // A code with a digit out of range falls to the plain-character case. For example, "^dC4"
    // shows '^' and then "dC4" as text.
    if (rest.size() >= 4 && rest.starts_with("^dC") && rest[3] >= '1' && rest[3] <= '3') {
        token.kind = MarqueeToken::Colour;
        token.length = 4;
        token.code = rest[3];
        token.colour = MarqueeColourCodeToColour(rest[3]);
    } else if (rest.size() >= 3 && rest.starts_with("^X")) {
        token.kind = MarqueeToken::Underline;
        token.length = 3;
        token.code = rest[2];
        token.on = rest[2] == '1';
    } else if (rest.size() >= 3 && rest.starts_with("^K") && rest[2] >= '0' && rest[2] <= '4') {
        token.kind = MarqueeToken::Size;
        token.length = 3;
        token.code = rest[2];
        token.size = MarqueeSizeCodeToFontSize(rest[2]);
    } else if (rest.starts_with("^N")) {
        token.kind = MarqueeToken::LineEnd;
        token.length = 2;
    } else if (static_cast<uint8_t>(rest[0]) == kEmbeddedCommandByte) {
        token.kind = MarqueeToken::Command;
        token.length = EmbeddedCommandLength(rest);
    } else {
        token.kind = MarqueeToken::Character;
        token.length = 1;
        token.code = rest[0];
    }
    return token;
}

std::string WalkMarqueeText(std::string_view text, bool withCodes, std::vector<std::string>* lines,
                            CMarqueePreviewTarget* target, CTagDialogUtilities* tagAccess,
                            MessageCommandSlots* blocks, int32_t* count)
{
    if (target != nullptr)
        target->BeginPreview();
    // Starts with the same state BeginPreview sets up, and each piece is shown with the state
    // current at that moment.
    int32_t size = 1;
    uint32_t colour = kMarqueeRedColour;
    bool underline = false;
    std::string codes;
    std::string line;
    int32_t commands = 0;
    const auto show = [&](const std::string& piece) {
        if (target != nullptr)
            target->AppendPiece(piece, size, colour, underline);
    };
    // Every token other than End is at least one byte long, so pos always advances.
    for (size_t pos = 0;;) {
        const MarqueeToken token = NextMarqueeToken(text, pos);
        if (token.kind == MarqueeToken::End)
            break;
        const std::string_view bytes = text.substr(pos, token.length);
        pos += token.length;
        switch (token.kind) {
        case MarqueeToken::Colour:
            colour = token.colour;
            if (withCodes)
                codes += std::string("^[C") + token.code;
            break;
        case MarqueeToken::Underline:
            underline = token.on;
            if (withCodes)
                codes += std::string("^[X") + (token.code >= '0' && token.code <= '9' ? token.code : '0');
            break;
        case MarqueeToken::Size:
            size = token.size;
            if (withCodes)
                codes += std::string("^[") + token.code;
            break;
        case MarqueeToken::LineEnd:
            if (withCodes)
                codes += "<EOL>";
            // The 0x14 byte is added with or without withCodes. The line collected so far is then
            // closed and a new one starts empty.
            codes += '\x14';
            show("\r\n");
            if (lines != nullptr)
                lines->push_back(line);
            line.clear();
            break;
        case MarqueeToken::Command: {
            const std::span<const uint8_t> command = MessageTextBytes(bytes);
            if (commands < kMaxEmbeddedCommands) {
                if (blocks != nullptr)
                    (*blocks)[static_cast<size_t>(commands)].assign(command.begin(), command.end());
                ++commands;
            }
            // The command's display form, not its raw bytes, stands for it in the code text, the
            // line and the preview.
            const std::string piece = EmbeddedCommandToDisplayText(command, tagAccess);
            codes += piece;
            line += piece;
            show(piece);
            break;
        }
        default:
            codes += bytes;
            line += bytes;
            show(std::string(bytes));
            break;
        }
    }
    // A last line without a line end is still listed, but an empty one is not.
    if (lines != nullptr && !line.empty())
        lines->push_back(line);
    if (count != nullptr)
        *count = commands;
    if (target != nullptr)
        target->EndPreview();
    return codes;
}

// ---- plain form -------------------------------------------------------------------

std::string NonPrintableCharToText(uint8_t byte, bool withBrackets)
{
    // A zero byte gives nothing, so zeros vanish from the plain form.
    if (byte == 0)
        return {};
    // The printable range starts at '0', so a space and the punctuation below '0' become hex
    // tokens. For example, a space gives "<0x20>" with brackets and "20" without.
    if (byte >= 0x30 && byte <= 0x7E)
        return std::string(1, static_cast<char>(byte));
    std::string token;
    switch (byte) {
    case 27:
        token = "ESC";
        break;
    case 13:
        token = "CR";
        break;
    case 12:
        token = "FF";
        break;
    case 10:
        token = "LF";
        break;
    default: {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, withBrackets ? "0x%X" : "%X", byte);
        token = buffer;
        break;
    }
    }
    return withBrackets ? "<" + app_text::Trim(token) + ">" : token;
}

std::string PlainTextToDisplayText(std::string_view text)
{
    std::string display;
    for (const char c : text)
        display += NonPrintableCharToText(static_cast<uint8_t>(c), true);
    return display;
}

uint8_t ParseNonPrintableToken(std::string_view token)
{
    std::string text;
    for (const char c : token)
        if (c != '<' && c != '>')
            text += c;
    if (text == "ESC")
        return 27;
    if (text == "CR")
        return 13;
    if (text == "FF")
        return 12;
    if (text == "LF")
        return 10;
    // Removes every "0x", so "<0x1B>" and "1B" read the same.
    for (size_t at; (at = text.find("0x")) != std::string::npos;)
        text.erase(at, 2);
    unsigned value = 0;
    bool any = false;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        // Keeps 16 bits while reading, and only the last two hex digits make the byte. For
        // example, "11B" gives 0x11B and then the byte 0x1B.
        value = (value * 16 + static_cast<unsigned>(digit)) & 0xFFFF;
        any = true;
    }
    if (!any)
        return 0;
    const auto byte = static_cast<uint8_t>(value & 0xFF);
    // Accepts only bytes that NonPrintableCharToText writes as hex tokens. For example, "41" gives
    // 'A' and so returns 0.
    return (byte >= 0x01 && byte <= 0x2F) || byte >= 0x7F ? byte : 0;
}
