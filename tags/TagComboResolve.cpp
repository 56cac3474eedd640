/*
 * Turns the text typed into a tag combo into a tag ID. The text is trimmed and upper-cased. A tag
 * of that exact name is checked against the operand kind and bound, after being edited through the
 * registered dialog if asked. An unknown name becomes a new local tag. The dialog sits in a
 * function-local static slot that SetTagEntryDialog swaps and ResolveTagFromCombo reads on each
 * call. Binding releases whatever tag the caller's ID held and raises the new tag's use count.
 * CheckSuggestionStartAddress separately checks a start address against a PLC memory type's range.
 */
#include "tags/TagComboResolve.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "tags/AddressSuggestion.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"

namespace {

CTagEntryDialog& TagEntryDialogSlot()
{
    // A function-local static, so the slot exists on first use whatever the static initialisation
    // order; it holds no dialog until SetTagEntryDialog installs one.
    static CTagEntryDialog dialog;
    return dialog;
}

std::string ResolveUpperTrimmed(const std::string& text)
{
    std::string result = app_text::Trim(text);
    // Only ASCII a to z are raised and other bytes pass unchanged, so " pump1 " becomes "PUMP1".
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return result;
}

// Shared tail of binding an existing tag: the caller's previous tag is released before its ID is
// overwritten, a tag with usage class 0 takes the operand's data types, and the use count grows by
// one; with a null currentTagId only the tag's own fields change.
void ResolveBindExisting(CTagDialogUtilities& access, CTagList& tag, uint32_t* currentTagId, int operandKind)
{
    if (currentTagId != nullptr) {
        access.ReleaseTag(*currentTagId, true);
        *currentTagId = tag.m_nTagId;
    }
    if (tag.m_nUsageClass == 0)
        tag.m_nUsageClass = CTagDialogUtilities::GetOperandDataTypes(operandKind, nullptr);
    ++tag.m_nUseCount;
}

}  // namespace

CTagEntryDialog SetTagEntryDialog(CTagEntryDialog dialog)
{
    // The old dialog is moved out before the new one moves in, so the caller gets it back whole
    // and can restore it later.
    CTagEntryDialog previous = std::move(TagEntryDialogSlot());
    TagEntryDialogSlot() = std::move(dialog);
    return previous;
}

int CTagDialogUtilities::ResolveTagFromCombo(const std::string& comboText, uint32_t* currentTagId, int operandKind,
                                             bool edit, int32_t newStringLength)
{
    const std::string name = ResolveUpperTrimmed(comboText);
    // Blank text clears the binding: the old tag is released, the ID becomes 0 and the result is
    // 4.
    if (name.empty()) {
        if (currentTagId != nullptr) {
            ReleaseTag(*currentTagId, true);
            *currentTagId = 0;
        }
        return 4;
    }
    // Length is counted after trimming, so 41 characters are refused with 2 and a message naming
    // the limit.
    if (name.size() > kMaxTagNameChars) {
        theApp().AppMessageBoxFormat(IDS_TAG_NAME_TOO_LONG, plat::MB_OK, static_cast<int>(kMaxTagNameChars));
        return 2;
    }
    const CTagEntryDialog& dialog = TagEntryDialogSlot();

    // Only a tag whose stored name equals the normalised text counts as existing; anything else
    // falls through to creating a new tag.
    if (CTagList* found = FindTagByName(name, true); found != nullptr && found->m_strName == name) {
        // The type and access checks come before any edit or binding, so a mismatching tag is left
        // untouched and 0 is returned after a message.
        if (!IsDataTypeAllowed(operandKind, found->m_nDataType)) {
            TagsMessageBoxById(IDS_TAG_CATEGORY_MISMATCH, plat::MB_ICONINFORMATION);
            return 0;
        }
        if (!IsTagAccessAllowed(found->m_nAccess, operandKind)) {
            TagsMessageBoxById(IDS_TAG_IO_TYPE_MISMATCH, plat::MB_ICONINFORMATION);
            return 0;
        }
        // Editing works on a copy, and fields are written back only after the dialog confirms; a
        // cancel, or no dialog at all, returns 2 with the tag unchanged.
        if (edit) {
            if (!dialog)
                return 2;
            CTagList values(*found);
            if (!dialog(CTagEntryRequest{name, operandKind, found}, values))
                return 2;
            // Each editable field is copied back one by one; name, ID, use count and usage class
            // stay those of the stored tag.
            found->m_nDataType = values.m_nDataType;
            found->m_nAccess = values.m_nAccess;
            found->m_nIoType = values.m_nIoType;
            found->m_nCharCount = values.m_nCharCount;
            found->m_strAddress = values.m_strAddress;
            found->SetAddressBytes(kAddressByteCount, values.GetAddressBytes());
            found->m_initialValue = values.m_initialValue;
            found->m_strInitialText = values.m_strInitialText;
            found->m_bHasInitialValue = values.m_bHasInitialValue;
            found->m_bRetentive = values.m_bRetentive;
            found->m_strBaseTagName = values.m_strBaseTagName;
            found->m_nBaseTagId = values.m_nBaseTagId;
            found->m_strExpression = values.m_strExpression;
            found->m_expressionTokens = values.m_expressionTokens;
            ResolveBindExisting(*this, *found, currentTagId, operandKind);
            // Runs after the copy-back so the memory image gets the edited initial value.
            found->ApplyInitialValueToMemoryImage();
            return 1;
        }
        ResolveBindExisting(*this, *found, currentTagId, operandKind);
        return 1;
    }

    // A new tag.
    CTagList values;
    values.m_strName = name;
    // A new tag starts from the operand's default type and keeps a character count only when that
    // type is an ASCII string.
    values.m_nDataType = GetDefaultDataType(operandKind);
    values.m_nCharCount = values.m_nDataType == ASCII_STRING ? newStringLength : 0;
    // A proposal counts only if address resolution succeeds and yields text; a dotted name is
    // refused with 2 only when there is no proposal.
    const bool hasProposal = ResolveNewTagAddress(values, true) && !values.m_strAddress.empty();
    if (!hasProposal && name.find('.') != std::string::npos) {
        theApp().AppMessageBox("Tag Name Cannot contain '.'", plat::MB_ICONSTOP);
        return 2;
    }
    const std::string proposed = hasProposal ? values.m_strAddress : std::string();
    values.m_strAddress = proposed;
    values.m_nAccess = GetAccessText(operandKind, nullptr);
    // No proposed address makes the tag internal; otherwise it is placed on PLC1.
    values.m_nIoType = proposed.empty() ? TAG_IO_INTERNAL : TAG_IO_PLC1;

    bool accepted = false;
    std::vector<uint8_t> allowedTypes;
    GetAllowedDataTypes(operandKind, &allowedTypes);
    // The dialog is skipped only when there is a proposal, no edit was asked for, the operand
    // allows exactly one data type and the address validates; the address text and access as the
    // validator left them are taken over.
    if (hasProposal && !edit && allowedTypes.size() == 1) {
        std::array<uint8_t, kAddressByteCount> parsed{};
        uint8_t access = values.m_nAccess;
        std::string address = proposed;
        if (ValidatePlcAddress(address, values.m_nDataType, parsed.data(), access, operandKind, 0, 1, false) ==
            PLC_ADDRESS_VALID) {
            values.m_strAddress = address;
            values.m_nAccess = access;
            values.SetAddressBytes(kAddressByteCount, parsed.data());
            accepted = true;
        }
    }
    if (!accepted) {
        // Without a registered dialog, a new tag that needs questions is not created and 2 is
        // returned.
        if (!dialog || !dialog(CTagEntryRequest{name, operandKind, nullptr}, values))
            return 2;
    }
    // IDs are highest plus one, so highest at kMaxTagId - 1 still yields kMaxTagId; anything
    // higher fails with 2 even after the user has confirmed.
    const uint32_t highest = GetMaxTagId(true);
    if (highest > kMaxTagId - 1)
        return 2;
    auto tag = std::make_unique<CTagList>(values);
    // The dialog may have changed the name, so it is normalised again before storing.
    tag->m_strName = ResolveUpperTrimmed(values.m_strName);
    tag->m_nTagId = highest + 1;
    tag->m_nUsageClass = GetOperandDataTypes(operandKind, nullptr);
    tag->m_nUseCount = 1;
    CTagList* added = m_localTags.Add(std::move(tag));
    if (currentTagId != nullptr) {
        ReleaseTag(*currentTagId, true);
        *currentTagId = added->m_nTagId;
    }
    added->ApplyInitialValueToMemoryImage();
    // 3 marks a newly created tag, whereas binding an existing one returns 1.
    return 3;
}

// Accepts firstAddress through sizeInWords inclusive; otherwise it fills message with that range
// and returns false, and value is written in both cases.
bool CheckSuggestionStartAddress(uint8_t memoryTypeCode, const std::string& text, uint32_t& value,
                                 std::string& message)
{
    const PLC_MEMORY_TYPE& type = g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(memoryTypeCode))];
    // atoi's reading, compared unsigned: a negative number is out of range.
    value = static_cast<uint32_t>(StringToInt(text));
    if (value >= type.firstAddress && value <= type.sizeInWords)
        return true;
    message = FormatString("Valid address range for %s Memory type is %d to %d", type.name,
                           static_cast<int>(type.firstAddress), static_cast<int>(type.sizeInWords));
    return false;
}
