/*
 * Converts message texts between their stored form and the form shown in the editor. In the stored
 * form a command is a run of bytes that starts with byte 27 and gives its length in byte 1; in the
 * shown form it appears as a <...> unit. ShowCurrentText shows the current language's text and
 * keeps each command's raw bytes in the slots in order. StoreCurrentText writes the slot bytes
 * back for each unit in turn, so it depends on the slots filled by the last show. A converter set
 * through SetDisplayConverter replaces the built-in display conversion.
 */
#include "app/project/MsgRichEditText.h"

#include <algorithm>

namespace {

constexpr uint8_t kMessageCommandByte = 27;

// This single static is shared by every editor; it starts empty, so the built-in conversion is
// used until a converter is set.
CQvMsgRichEditText::DisplayConverter& MessageDisplayConverter()
{
    static CQvMsgRichEditText::DisplayConverter converter;
    return converter;
}

/// Bytes of the command at the start of text: L + 1, at least the two bytes
/// that say so, at most what is left.
size_t MessageCommandLength(std::string_view text)
{
    // Example: a length byte of 5 gives 6 bytes, and a length byte of 0 is raised to 2; a lone
    // trailing 27 gives 1.
    const size_t stated = text.size() > 1 ? static_cast<uint8_t>(text[1]) + 1u : 2u;
    return std::min(std::max<size_t>(stated, 2), text.size());
}

}  // namespace

std::string MessageCommandToDisplayText(std::span<const uint8_t> command, CTagDialogUtilities*)
{
    // Bytes that are not a command produce no unit at all.
    if (command.empty() || command[0] != kMessageCommandByte)
        return {};
    // Byte 2 selects the kind: 1 discrete, 3 string, 2 numeric; any other kind shows as "<>".
    const uint8_t kind = command.size() > 2 ? command[2] : 0;
    std::string inner;
    if (kind == 1) {
        inner = "DISCRETE";
    } else if (kind == 3) {
        inner = "STRING";
    } else if (kind == 2) {
        // Byte 7 is the total digit count and byte 8 the fraction digits; 5 and 2 give "<###_##>",
        // and a fraction of 3 with 2 digits gives "<_###>".
        const uint8_t digits = command.size() > 7 ? command[7] : 0;
        const uint8_t fraction = command.size() > 8 ? command[8] : 0;
        if (digits == 0) {
            inner = "AutoSize";
        } else {
            const uint8_t whole = digits > fraction ? static_cast<uint8_t>(digits - fraction) : 0;
            inner.assign(whole, '#');
            if (fraction)
                inner += "_" + std::string(fraction, '#');
        }
    }
    return "<" + inner + ">";
}

std::string MessageTextToDisplayText(const std::string& text, CTagDialogUtilities* tagAccess, MessageCommandSlots* slots,
                                     int32_t* count)
{
    std::string display;
    int32_t found = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<uint8_t>(text[i]) != kMessageCommandByte) {
            display += text[i++];
            continue;
        }
        const size_t length = MessageCommandLength(std::string_view(text).substr(i));
        const auto* first = reinterpret_cast<const uint8_t*>(text.data() + i);
        const std::span<const uint8_t> command(first, length);
        display += MessageCommandToDisplayText(command, tagAccess);
        // Commands beyond kMaxCommands are still shown but are neither kept nor counted.
        if (found < CQvMsgRichEditText::kMaxCommands) {
            if (slots)
                (*slots)[found].assign(command.begin(), command.end());
            ++found;
        }
        // The length is at least 1 here, so the loop always moves forward.
        i += length;
    }
    if (count)
        *count = found;
    return display;
}

void CQvMsgRichEditText::SetDisplayConverter(DisplayConverter converter)
{
    MessageDisplayConverter() = std::move(converter);
}

void CQvMsgRichEditText::ResetFields(bool plainMode)
{
    // Texts, language and slots are dropped, so Show and Store do nothing until the texts are
    // given again.
    m_bPlainMode = plainMode ? 1 : 0;
    m_pLanguageTexts = {};
    m_pCurrentLanguage = nullptr;
    for (std::vector<uint8_t>& slot : m_pCommandSlots)
        slot.clear();
    m_nCommandCount = 0;
}

std::string* CQvMsgRichEditText::CurrentText() const
{
    // Language numbers count from 1; a value of 0, a negative value or one past the last text
    // yields null.
    if (m_pCurrentLanguage == nullptr || *m_pCurrentLanguage < 1 ||
        static_cast<size_t>(*m_pCurrentLanguage) > m_pLanguageTexts.size())
        return nullptr;
    return &m_pLanguageTexts[static_cast<size_t>(*m_pCurrentLanguage - 1)];
}

void CQvMsgRichEditText::ShowCurrentText()
{
    const std::string* current = CurrentText();
    if (current == nullptr)
        return;
    const std::string text = *current;
    // Resets the count so that a converter fills it from zero.
    m_nCommandCount = 0;
    const DisplayConverter& converter = MessageDisplayConverter();
    SetWindowText(converter ? converter(text, m_pTagAccess, &m_pCommandSlots, &m_nCommandCount)
                            : MessageTextToDisplayText(text, m_pTagAccess, &m_pCommandSlots, &m_nCommandCount));
}

void CQvMsgRichEditText::StoreCurrentText()
{
    std::string* current = CurrentText();
    if (current == nullptr)
        return;
    const std::string window = GetWindowText();
    std::string result;
    size_t slot = 0;
    size_t i = 0;
    while (i < window.size()) {
        if (window[i] != '<') {
            result += window[i++];
            continue;
        }
        const size_t close = window.find('>', i);
        if (close == std::string::npos) {
            // No unit can be read from here on: keep what was typed.
            result.append(window, i, std::string::npos);
            break;
        }
        // Units are matched by position, not content: any typed "<...>" takes the next slot, and a
        // unit with no filled slot left is dropped.
        if (slot < static_cast<size_t>(kMaxCommands) && !m_pCommandSlots[slot].empty()) {
            const std::vector<uint8_t>& command = m_pCommandSlots[slot];
            result.append(reinterpret_cast<const char*>(command.data()), command.size());
            ++slot;
        }
        i = close + 1;
    }
    *current = result;
}
