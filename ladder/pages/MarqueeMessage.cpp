/*
 * Converts marquee messages between the editor's form, a list of attributed characters plus field
 * record slots, and the stored encoded string, and locates data fields ("<...>" placeholders) in
 * plain text so editing can treat each one as a unit. Encoding walks the characters and writes
 * size, colour and blink codes only where they change. It swaps each placeholder for the record in
 * the next slot and joins lines with "^N". Decoding reads tokens from NextMarqueeToken, tracks the
 * same attribute state, and expands each embedded command into display text while appending its
 * record to the slots. Slot order follows text order: the number of '>' before a position is the
 * slot index of the next field.
 */
#include "ladder/pages/MarqueeMessage.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

/// Stored colour digit of a combo index (the digit order differs from the combo's).
char MarqueeColourDigit(int32_t index)
{
    // The stored digits are yellow '3', green '2', and '1' for red or any other index.
    switch (index) {
    case kMarqueeColourYellow:
        return '3';
    case kMarqueeColourGreen:
        return '2';
    default:
        return '1';
    }
}

int32_t MarqueeIndexOfColourDigit(char digit)
{
    // Any digit other than '3' or '2' reads back as red.
    return digit == '3' ? kMarqueeColourYellow : digit == '2' ? kMarqueeColourGreen : kMarqueeColourRed;
}

// Both ends are clamped into the text and the end is never moved before the start, so a reversed
// or out-of-range span is empty and gives false.
bool MarqueeHas(std::string_view text, long from, long to, char c)
{
    from = std::clamp<long>(from, 0, static_cast<long>(text.size()));
    to = std::clamp<long>(to, from, static_cast<long>(text.size()));
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)).find(c) != std::string_view::npos;
}

// Clamped like MarqueeHas, so a reversed span counts zero.
long MarqueeCount(std::string_view text, long from, long to, char c)
{
    from = std::clamp<long>(from, 0, static_cast<long>(text.size()));
    to = std::clamp<long>(to, from, static_cast<long>(text.size()));
    return static_cast<long>(std::count(text.begin() + from, text.begin() + to, c));
}

/// Attributes in force while a message is written or read.
struct MarqueeState {
    int32_t size = 1;
    int32_t colour = kMarqueeColourRed;
    bool blink = false;
};

// The byte offset is shown 1-based: an error at offset 0 reads "byte 1". Text longer than the
// buffer is cut short by snprintf.
std::string MarqueeDecodeError(const char* format, size_t at)
{
    std::array<char, 160> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, static_cast<unsigned>(at + 1));
    return buffer.data();
}

}  // namespace

uint32_t MarqueeColourOfIndex(int32_t index)
{
    // Any index that is not yellow or green gives red.
    return index == kMarqueeColourYellow ? kMarqueeYellow : index == kMarqueeColourGreen ? kMarqueeGreen : kMarqueeRed;
}

int32_t MarqueeIndexOfColour(uint32_t colour)
{
    // Every colour that is neither red nor yellow is taken as green.
    if (colour == kMarqueeRed)
        return kMarqueeColourRed;
    return colour == kMarqueeYellow ? kMarqueeColourYellow : kMarqueeColourGreen;
}

int32_t MarqueeSizeToPoints(int32_t size)
{
    // Size is clamped before indexing, so size 0 gives 7 points and size 5 gives 42.
    static constexpr std::array<int32_t, 5> kPoints{7, 21, 35, 49, 42};
    return kPoints[static_cast<size_t>(std::clamp(size, 1, kMarqueeMaxSize) - 1)];
}

int32_t MarqueePointsToSize(int32_t points)
{
    // Any point size not in the table reads as size 1, for example 14 gives 1.
    switch (points) {
    case 42:
        return 5;
    case 49:
        return 4;
    case 35:
        return 3;
    case 21:
        return 2;
    default:
        return 1;
    }
}

bool MarqueeIsFieldText(std::string_view group)
{
    // A group is a field if any marker appears anywhere in it, so "<#12>" qualifies through "#".
    static constexpr std::array<std::string_view, 9> kMarkers{"#",    "_",     "DISCRETE", "STRING",  "TIME",
                                                              "DATE", "PRINT", "SLAVE",    "AutoSize"};
    return std::any_of(kMarkers.begin(), kMarkers.end(),
                       [group](std::string_view marker) { return group.find(marker) != std::string_view::npos; });
}

// Scans left from p for '<', giving up at a line break or at a '>' other than p itself, so p on a
// closing '>' still finds its field. It then scans right for '>' and gives up at another '<' or a
// line break. Example: "ab<#1>c" with p=5 finds '<' at 2 and '>' at 5, giving span {2, 4}, and
// "<#1>" holds '#'.
std::optional<MarqueeFieldSpan> MarqueeFieldAt(std::string_view text, long p)
{
    const long size = static_cast<long>(text.size());
    if (p < 0 || p >= size)
        return std::nullopt;
    long start = -1;
    for (long i = p; i >= 0; --i) {
        const char c = text[static_cast<size_t>(i)];
        if (c == '<') {
            start = i;
            break;
        }
        if (c == '\n' || c == '\r' || (c == '>' && i != p))
            return std::nullopt;
    }
    if (start < 0)
        return std::nullopt;
    for (long i = std::max(p, start + 1); i < size; ++i) {
        const char c = text[static_cast<size_t>(i)];
        if (c == '>') {
            const MarqueeFieldSpan span{start, i - start + 1};
            if (!MarqueeIsFieldText(text.substr(static_cast<size_t>(start), static_cast<size_t>(span.m_nLength))))
                return std::nullopt;
            return span;
        }
        if (c == '<' || c == '\n' || c == '\r')
            return std::nullopt;
    }
    return std::nullopt;
}

bool MarqueeCaretInsideField(std::string_view text, long p)
{
    const auto field = MarqueeFieldAt(text, p);
    // A caret at the field's '<' sits before the field, not inside it.
    return field && p > field->m_nStart;
}

int32_t MarqueeFieldIndexAt(std::string_view text, long p)
{
    // Counts the '>' before p, which is the slot index of a field whose '<' is at p.
    return static_cast<int32_t>(MarqueeCount(text, 0, p, '>'));
}

int32_t MarqueeFieldsIn(std::string_view text, long from, long to)
{
    return static_cast<int32_t>(MarqueeCount(text, from, to, '>'));
}

bool MarqueeSelectionIsWholeFields(std::string_view text, long from, long to)
{
    if (from > to)
        std::swap(from, to);
    if (from < 0 || to > static_cast<long>(text.size()) || from == to)
        return false;
    // Only the ends are checked: the span must start with '<' and end with '>'.
    return MarqueeHas(text, from, to, '<') && MarqueeHas(text, from, to, '>') && text[static_cast<size_t>(from)] == '<' &&
           text[static_cast<size_t>(to - 1)] == '>';
}

MarqueeEditPermissions MarqueeEditPermissionsAt(std::string_view text, long from, long to)
{
    // A selection holding any bracket, or starting inside a field, allows nothing; otherwise
    // everything is allowed.
    constexpr MarqueeEditPermissions kNone{false, false, false};
    if (from > to)
        std::swap(from, to);
    if (from != to) {
        if (MarqueeHas(text, from, to, '<') || MarqueeHas(text, from, to, '>'))
            return kNone;
        return MarqueeFieldAt(text, from) ? kNone : MarqueeEditPermissions{};
    }
    // Example "a<#>" with caret 1: not inside, so typing is allowed; Delete is blocked because
    // position 1 is in a field; Backspace is allowed because 'a' is not.
    const long p = from;
    const bool inside = MarqueeCaretInsideField(text, p);
    MarqueeEditPermissions permissions;
    permissions.m_bMayType = !inside;
    const auto next = MarqueeFieldAt(text, p + 1);
    permissions.m_bMayDelete = !MarqueeFieldAt(text, p) && !(next && next->m_nStart == p + 1);
    permissions.m_bMayBackspace = !(p > 0 && MarqueeFieldAt(text, p - 1)) && !inside;
    return permissions;
}

// Attributes may change on whole fields, or on plain text that has no brackets and does not start
// within a field.
bool MarqueeMayChangeAttributes(std::string_view text, long from, long to)
{
    if (from > to)
        std::swap(from, to);
    const bool open = MarqueeHas(text, from, to, '<');
    const bool close = MarqueeHas(text, from, to, '>');
    if (open && close)
        return MarqueeSelectionIsWholeFields(text, from, to);
    if (open || close)
        return false;
    return !MarqueeFieldAt(text, from);
}

bool MarqueeFieldSlots::Insert(int32_t i, std::vector<uint8_t> record)
{
    // Fails when every slot is in use. An out-of-range index is clamped, so Insert(5) with two
    // records appends at slot 2.
    if (m_nCount >= kMarqueeMaxFields)
        return false;
    i = std::clamp(i, 0, m_nCount);
    for (int32_t k = kMarqueeMaxFields - 1; k > i; --k)
        m_records[static_cast<size_t>(k)] = std::move(m_records[static_cast<size_t>(k - 1)]);
    m_records[static_cast<size_t>(i)] = std::move(record);
    ++m_nCount;
    return true;
}

void MarqueeFieldSlots::Remove(int32_t i, int32_t n)
{
    // Later records shift down by n and the freed tail slots are cleared. The count drops only by
    // the used slots at or after i: with 3 records, Remove(1, 5) leaves 1.
    if (i < 0 || i >= kMarqueeMaxFields || n <= 0)
        return;
    n = std::min(n, kMarqueeMaxFields - i);
    for (int32_t k = i; k < kMarqueeMaxFields; ++k) {
        if (k + n < kMarqueeMaxFields)
            m_records[static_cast<size_t>(k)] = std::move(m_records[static_cast<size_t>(k + n)]);
        else
            m_records[static_cast<size_t>(k)].clear();
    }
    m_nCount = std::max(0, m_nCount - std::min(n, std::max(0, m_nCount - i)));
}

void MarqueeFieldSlots::Clear()
{
    for (auto& record : m_records)
        record.clear();
    m_nCount = 0;
}

// Builds one line at a time so a placeholder's codes can be cut back when its '>' arrives. Each
// finished line is added to the result and, when asked, to the line properties.
std::string EncodeMarqueeMessage(std::span<const CHAR_PROP> text, const MarqueeFieldSlots& fields, bool lineStart,
                                 std::vector<LINE1_PROP>* lines)
{
    if (lines)
        lines->clear();
    std::string encoded;
    MarqueeState state;
    size_t slot = 0;
    std::string line;
    LINE1_PROP properties;
    size_t openAt = std::string::npos;
    MarqueeState stateAtOpen;
    bool firstLine = true;
    const auto endLine = [&] {
        if (!firstLine)
            encoded += "^N";
        firstLine = false;
        encoded += line;
        line.clear();
        openAt = std::string::npos;
        if (lines)
            lines->push_back(std::move(properties));
        properties = {};
    };
    for (const CHAR_PROP& character : text) {
        const char c = static_cast<char>(character.m_nChar & 0xFF);
        // A '\r' is dropped so CR LF line ends give a single line break.
        if (c == '\r')
            continue;
        if (c == '\n') {
            endLine();
            continue;
        }
        const int32_t size = std::clamp(character.m_nSize, 1, kMarqueeMaxSize);
        const int32_t colour = MarqueeIndexOfColour(character.m_nColour);
        const bool blink = character.m_nBlink != 0;
        // With lineStart, the first character of every line restates size and colour; blink is
        // only written when it changes.
        const bool opensLine = lineStart && properties.m_chars.empty();
        if (size != state.size || opensLine) {
            line += "^K";
            // The size digit is size minus one: size 3 writes "^K2".
            line += static_cast<char>('0' + size - 1);
            state.size = size;
        }
        if (colour != state.colour || opensLine) {
            line += "^dC";
            line += MarqueeColourDigit(colour);
            state.colour = colour;
        }
        if (blink != state.blink) {
            line += blink ? "^X1" : "^X0";
            state.blink = blink;
        }
        // Remembers where the placeholder starts in the line and the attributes in force there.
        if (c == '<') {
            openAt = line.size();
            stateAtOpen = state;
        }
        line += c;
        if (c == '>' && openAt != std::string::npos) {
            // The codes written inside the placeholder go with it, so the
            // reader stays at the attributes of its '<'.
            line.resize(openAt);
            // A placeholder with no slot left is dropped without a record, but the slot index
            // still advances.
            if (slot < fields.m_records.size()) {
                const auto& record = fields.m_records[slot];
                line.append(record.begin(), record.end());
            }
            ++slot;
            openAt = std::string::npos;
            state = stateAtOpen;
        }
        // The line properties keep the placeholder characters as shown in the editor, not the
        // record bytes.
        properties.m_chars.push_back(
            CHAR_PROP{size, static_cast<uint8_t>(c), MarqueeColourOfIndex(colour), blink ? 1 : 0});
    }
    // The last line is always closed, so empty input gives an empty string and one line entry.
    endLine();
    return encoded;
}

std::optional<MarqueeDecodedMessage> DecodeMarqueeMessage(std::string_view encoded, CTagDialogUtilities* tagAccess,
                                                          std::string* error)
{
    MarqueeDecodedMessage message;
    MarqueeState state;
    const auto fail = [error](std::string text) -> std::optional<MarqueeDecodedMessage> {
        if (error)
            *error = std::move(text);
        return std::nullopt;
    };
    const auto put = [&](char c) {
        message.m_text.push_back(
            CHAR_PROP{state.size, static_cast<uint8_t>(c), MarqueeColourOfIndex(state.colour), state.blink ? 1 : 0});
    };
    // Each token moves pos by its length; an End token stops decoding at once.
    for (size_t pos = 0; pos < encoded.size();) {
        const MarqueeToken token = NextMarqueeToken(encoded, pos);
        const std::string_view rest = encoded.substr(pos);
        switch (token.kind) {
        case MarqueeToken::End:
            return message;
        case MarqueeToken::Size:
            state.size = token.size;
            break;
        case MarqueeToken::Colour:
            state.colour = MarqueeIndexOfColourDigit(token.code);
            break;
        case MarqueeToken::Underline:
            // An underline token without a digit is kept as a literal '^' and decoding moves on by
            // one byte.
            if (token.code < '0' || token.code > '9') {
                // No blink code: the '^' is a character.
                put(rest[0]);
                ++pos;
                continue;
            }
            state.blink = token.on;
            break;
        case MarqueeToken::LineEnd:
            put('\n');
            break;
        case MarqueeToken::Command: {
            // A command's second byte holds its length minus one: a value of 4 makes a 5-byte
            // record starting at the command. The third byte is its kind, 1 to 3.
            if (rest.size() < 3 || static_cast<uint8_t>(rest[1]) < 2)
                return fail(MarqueeDecodeError("The data field at byte %u of the message is too short.", pos));
            const size_t length = static_cast<uint8_t>(rest[1]) + 1u;
            if (length > rest.size())
                return fail(MarqueeDecodeError("The data field at byte %u runs past the end of the message.", pos));
            if (const uint8_t kind = static_cast<uint8_t>(rest[2]); kind < 1 || kind > 3)
                return fail(MarqueeDecodeError("The data field at byte %u is of an unknown kind.", pos));
            if (message.m_fields.m_nCount >= kMarqueeMaxFields)
                return fail(MarqueeDecodeError("The data field at byte %u is more than a message may hold.", pos));
            const auto* first = reinterpret_cast<const uint8_t*>(rest.data());
            std::vector<uint8_t> record(first, first + length);
            // The field's display text takes the attributes in force at the command, and its
            // record is appended to the next slot.
            for (const char c : EmbeddedCommandToDisplayText(record, tagAccess))
                put(c);
            message.m_fields.Insert(message.m_fields.m_nCount, std::move(record));
            break;
        }
        case MarqueeToken::Character:
            // Brackets outside a field would shift the pairing of '>' counts to slots.
            if (rest[0] == '<' || rest[0] == '>')
                // In the editor they mark fields: taken as characters they
                // would pair with the wrong records.
                return fail(MarqueeDecodeError("The message holds a '<' or '>' at byte %u outside a data field.", pos));
            put(rest[0]);
            break;
        }
        pos += token.length;
    }
    return message;
}

std::string MarqueePlainText(std::span<const CHAR_PROP> text)
{
    std::string plain;
    plain.reserve(text.size());
    // Only the low byte of each character is kept, one output character per entry.
    for (const CHAR_PROP& character : text)
        plain += static_cast<char>(character.m_nChar & 0xFF);
    return plain;
}
