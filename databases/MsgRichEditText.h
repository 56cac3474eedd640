#pragma once
// The per-language text of the message editing control: the control shows
// the current language's stored text in its display form, in which every
// embedded-data command (byte 27, a length L, L - 1 further bytes) stands as
// one unit between '<' and '>', and after every edit writes the window text
// back as that language's stored text, the n-th unit standing for the n-th
// command kept from the text last shown. The window itself derives from this
// and gives its text through the two window-text operations.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "databases/MessageText.h"

class CTagDialogUtilities;

class CQvMsgRichEditText {
public:
    static constexpr int32_t kMaxCommands = kMaxEmbeddedCommands;
    using DisplayConverter = std::function<std::string(const std::string&, CTagDialogUtilities*,
                                                       MessageCommandSlots*, int32_t*)>;

    CQvMsgRichEditText() { ResetFields(false); }
    virtual ~CQvMsgRichEditText() = default;

    /// Stores the mode, forgets the caller's texts and language, empties the slots.
    void ResetFields(bool plainMode);
    /// Shows the current language's text in its display form (in plain mode
    /// every non-printable byte as its token).
    void ShowCurrentText();
    /// Stores the window text back as the current language's text: each
    /// unit the next command kept (in plain mode the byte of its token).
    void StoreCurrentText();

    /// The control's window text; the window overrides both.
    [[nodiscard]] virtual std::string GetWindowText() const { return m_strWindowText; }
    virtual void SetWindowText(const std::string& text) { m_strWindowText = text; }

    /// Another display form in place of MessageTextToDisplayText; empty: that one.
    static void SetDisplayConverter(DisplayConverter converter);

    uint8_t m_bPlainMode = 0;
    /// The caller's texts, one per language (index language number - 1).
    std::span<std::string> m_pLanguageTexts;
    /// The caller's 1-based editing language.
    int32_t* m_pCurrentLanguage = nullptr;
    MessageCommandSlots m_pCommandSlots;
    int32_t m_nCommandCount = 0;
    CTagDialogUtilities* m_pTagAccess = nullptr;

private:
    /// The current language's text, or null when none is bound or the
    /// language lies outside the caller's texts.
    [[nodiscard]] std::string* CurrentText() const;

    std::string m_strWindowText;
};
