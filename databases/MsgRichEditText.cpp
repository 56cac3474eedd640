/*
 * Carries one language's text through the message editing control and back. ShowCurrentText turns
 * the stored text into its display form, refilling the command slots and count as it does.
 * StoreCurrentText rebuilds the stored text from the window, putting the next kept command in
 * place of each '<...>' unit, or in plain mode the byte of its token. One shared converter, set
 * with SetDisplayConverter, replaces MessageTextToDisplayText whenever it is non-empty. Store
 * relies on the slots that Show filled from the same text.
 */
#include "databases/MsgRichEditText.h"

#include <algorithm>

namespace {

// Function-local static, so every control shares one converter, which stays empty until it is set.
CQvMsgRichEditText::DisplayConverter& MessageDisplayConverter()
{
    static CQvMsgRichEditText::DisplayConverter converter;
    return converter;
}

}  // namespace

void CQvMsgRichEditText::SetDisplayConverter(DisplayConverter converter)
{
    MessageDisplayConverter() = std::move(converter);
}

void CQvMsgRichEditText::ResetFields(bool plainMode)
{
    m_bPlainMode = plainMode ? 1 : 0;
    m_pLanguageTexts = {};
    m_pCurrentLanguage = nullptr;
    for (std::vector<uint8_t>& slot : m_pCommandSlots)
        slot.clear();
    m_nCommandCount = 0;
}

std::string* CQvMsgRichEditText::CurrentText() const
{
    // Languages are 1-based: language 2 maps to index 1. A null pointer, language 0 or a language
    // past the span's size gives null.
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
    // Reset first, so the converter counts commands from zero.
    m_nCommandCount = 0;
    const DisplayConverter& converter = MessageDisplayConverter();
    if (m_bPlainMode != 0)
        SetWindowText(PlainTextToDisplayText(text));
    else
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
        // A unit ends at the first '>' after its '<'.
        const size_t close = window.find('>', i);
        if (close == std::string::npos) {
            // No unit can be read from here on: keep what was typed.
            result.append(window, i, std::string::npos);
            break;
        }
        if (m_bPlainMode != 0) {
            // A token that parses to 0 adds nothing.
            if (const uint8_t byte = ParseNonPrintableToken(std::string_view(window).substr(i, close + 1 - i)))
                result += static_cast<char>(byte);
        } else if (slot < static_cast<size_t>(kMaxCommands) && !m_pCommandSlots[slot].empty()) {
            const std::vector<uint8_t>& command = m_pCommandSlots[slot];
            result.append(reinterpret_cast<const char*>(command.data()), command.size());
            ++slot;
        }
        // Go on right after the unit's '>'.
        i = close + 1;
    }
    *current = result;
}
