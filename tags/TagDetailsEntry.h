#pragma once
// The tag entry rules without a window: the details window of the tag
// database dialog (one tag shown, checked and applied to the working list)
// and the address rule of the modal entry dialog of a tag combo.

#include <array>
#include <cstdint>
#include <string>

#include "tags/TagList.h"

class CTagDatabaseView;
class CTagDialogUtilities;

namespace tag_entry {

/// A refusal: a string id, or a text of its own; both empty for none.
struct Refusal {
    uint32_t nStringId = 0;
    std::string strText;
    [[nodiscard]] bool IsRefused() const { return nStringId != 0 || !strText.empty(); }
};
/// Shows a refusal with the error icon through the program's message box.
void ShowRefusal(const Refusal& refusal);

/// The name rules of the details window. name is trimmed and upper case;
/// edited is the record being edited (null for a new tag).
[[nodiscard]] Refusal CheckDetailsName(const CTagDialogUtilities& access, const std::string& name,
                                       const CTagList* edited, bool bitTagMode);
/// The character count of strings, then the initial value.
[[nodiscard]] Refusal CheckCountAndInitialValue(const CTagDialogUtilities& access, uint8_t dataType,
                                                int32_t charCount, bool initialChecked,
                                                const std::string& initialText);

/// Results of ValidateTagAddress.
enum ADDRESS_RESULT : int {
    ADDRESS_REFUSED = 0,
    ADDRESS_WRONG_TYPE = 1,
    ADDRESS_VALID = 2,
    ADDRESS_NONE = 3,
    ADDRESS_WRONG_ACCESS = 4,
    ADDRESS_NO_EXPRESSION = 5,
    ADDRESS_STRING_EXPRESSION = 6,
};

/// What the entry dialog's address rule reads (in) and gives (out).
struct AddressCheck {
    int32_t nRadio = 0;  ///< 0 PLC 1, 1 PLC 2, 2 internal, 3 expression
    int nOperandKind = 1;
    bool bPreset = false;
    int32_t nPresetMode = 0;
    uint8_t nPresetAccess = 0;
    bool bHasExpression = false;
    // out
    int32_t nIoType = TAG_IO_PLC1;
    uint8_t nAccess = 0;
    std::array<uint8_t, kAddressByteCount> parsed{};
    bool bParsed = false;
};
/// The entry dialog's address rule; sets the tag database's changed flag.
int ValidateTagAddress(CTagDialogUtilities& access, std::string& address, uint8_t dataType, AddressCheck& check,
                       bool withMessages);

}  // namespace tag_entry

/// The values of the details window's controls.
struct CTagDetailsControls {
    std::string strName;
    std::string strAddress;
    uint8_t nDataType = 0;
    int32_t nCharCount = 2;
    bool bInitialValue = false;
    std::string strInitialText;
    bool bRetentive = false;
};

/// Where the details window puts the focus after a refusal.
enum TAG_DETAILS_FOCUS : int {
    TAG_DETAILS_FOCUS_NONE = 0,
    TAG_DETAILS_FOCUS_NAME,
    TAG_DETAILS_FOCUS_ADDRESS,
    TAG_DETAILS_FOCUS_COUNT,
    TAG_DETAILS_FOCUS_INITIAL_VALUE,
};

/// The details window's state: which tag it shows and the values it edits.
class CTagDetailsEntry {
public:
    explicit CTagDetailsEntry(CTagDatabaseView& owner) : m_owner(owner) {}

    /// Fills the controls' values from the owner's row name and row.
    void LoadTagDetails();
    enum APPLY_RESULT : int { APPLY_REFUSED = 0, APPLY_ADDED = 1, APPLY_CHANGED = 2 };
    /// Checks the controls' values and writes them into the working list.
    int ApplyTagDetails();
    /// Close asks first when this is true.
    [[nodiscard]] bool HasUnappliedChanges() const;
    [[nodiscard]] bool IsBitTagMode() const;
    /// The owner switched rows: name and row of the new one.
    void SetRow(const std::string& rowName, long row) { m_strRowName = rowName; m_nRow = row; }
    /// The data type or character count changed: a new tag whose address is
    /// still the suggested one (or empty) gets the free address for the new size.
    void RefreshSuggestedAddress();
    /// A bit number chosen in the address window: the name's part after its first ".".
    void OnBitNumberChosen(uint32_t bit);

    CTagDatabaseView& m_owner;
    CTagList* m_pEditedTag = nullptr;
    CTagList m_workingTag;
    std::string m_strRowName;
    long m_nRow = -1;
    bool m_bAdding = true;
    int32_t m_nRadio = 0;
    CTagDetailsControls m_controls;
    std::string m_strTitle;
    std::string m_strApplyText;
    int m_nFocus = TAG_DETAILS_FOCUS_NONE;

private:
    void LoadBlankTag();
    std::string m_strSuggestedAddress;
    std::string m_strSuggestedName;
    void SuggestAddress();
    CTagList* ApplyToRecord(CTagList* record, const std::string& name, const std::string& address,
                            const std::array<uint8_t, kAddressByteCount>& parsed, uint8_t access);
};
