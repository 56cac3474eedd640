/*
 * Loads a tag into the Tag Details form, checks what was entered and writes it back into the
 * working tag list of the owning CTagDatabaseView. LoadTagDetails picks the tag by the row name or
 * starts a blank one, then SuggestAddress fills in a free address. ApplyTagDetails checks the
 * name, then the address, then the character count and initial value, and only then creates or
 * changes the record through ApplyToRecord and updates the view. The form's fields (m_controls),
 * the working copy (m_workingTag) and the edited record (m_pEditedTag, null when adding) are
 * shared by these methods. Bit-tag mode follows the owner's free bit numbers.
 */
#include "tags/TagDetailsEntry.h"

#include <algorithm>
#include <strings.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/TagDatabaseStrings.h"
#include "tags/TagDatabaseView.h"
#include "tags/TagDialogRules.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"

namespace {

// Names are compared and stored trimmed and upper-cased, so " motor1 " and "MOTOR1" are the same
// name.
std::string TagDetailsUpperTrim(const std::string& text) { return UpperTagName(app_text::Trim(text)); }

// The operand kind asked for when listing the data types of a blank tag.
constexpr int kTagDetailsOperandKind = 116;

}  // namespace

namespace tag_entry {

// Text takes precedence over a string id; a default Refusal with neither shows nothing.
void ShowRefusal(const Refusal& refusal)
{
    if (!refusal.strText.empty())
        theApp().AppMessageBox(refusal.strText, plat::MB_ICONERROR);
    else if (refusal.nStringId != 0)
        TagsMessageBoxById(refusal.nStringId, plat::MB_ICONERROR);
}

// Expects the name already trimmed and upper-cased. An IO tag that is not a member and whose old
// name has a "." must keep that module prefix, with a non-empty tail and no further dot. For
// example, old "MOD1.IN3" accepts "MOD1.START" but refuses "MOD1.", "MOD1.A.B" and "MOD2.X".
// Member tags and bit-tag mode may use dots.
Refusal CheckDetailsName(const CTagDialogUtilities& access, const std::string& name, const CTagList* edited,
                         bool bitTagMode)
{
    if (name.empty())
        return {IDS_TAG_NAME_IS_EMPTY, {}};
    const bool member = edited != nullptr && access.GetMemberKindOfTag(*edited) != TAG_MEMBER_NONE;
    if (edited != nullptr && !member && CTagAutoUtil::IsIoTag(*edited)) {
        const size_t dot = edited->m_strName.find('.');
        if (dot != std::string::npos) {
            // An IO tag keeps its module prefix up to the first ".".
            const std::string prefix = UpperTagName(edited->m_strName.substr(0, dot + 1));
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
                name.find('.', prefix.size()) != std::string::npos)
                return {0, FormatString("Tag Name should be in %sXXX format for current IO Tag.", prefix.c_str())};
        } else if (name.find('.') != std::string::npos) {
            return {0, "Tag Name Cannot contain '.'"};
        }
    } else if (!member && !bitTagMode && name.find('.') != std::string::npos) {
        return {0, "Tag Name Cannot contain '.'"};
    }
    // Finding the edited tag itself is no clash, so a change in case only is accepted.
    const CTagList* other = access.FindTagByName(name, true);
    if (other != nullptr && (edited == nullptr || other->m_nTagId != edited->m_nTagId))
        return {IDS_TAG_NAME_ALREADY_EXISTS, {}};
    return {};
}

// The string count is checked even when the initial value box is off. With the box on, a string
// value longer than the count is refused: count 4 refuses "HELLO". The rest is left to
// CheckNewTagInitialValue, whose code goes into the refusal unchanged.
Refusal CheckCountAndInitialValue(const CTagDialogUtilities& access, uint8_t dataType, int32_t charCount,
                                  bool initialChecked, const std::string& initialText)
{
    if (dataType == ASCII_STRING && CheckStringCharacterCount(charCount) != 0)
        return {IDS_STRING_COUNT_RANGE, {}};
    if (!initialChecked)
        return {};
    if (dataType == ASCII_STRING && app_text::Trim(initialText).size() > static_cast<size_t>(charCount))
        return {0, FormatString("Number of characters in 'Initial Value' is greater than '%d Characters'", charCount)};
    const uint32_t refusal = CheckNewTagInitialValue(access, dataType, charCount, initialText);
    return {refusal, {}};
}

// The radio index 0 to 3 gives the default IO type (index + 1). An empty address means internal
// for radios 0 to 2 and expression for radio 3. Returns without setting the changed flag on
// refusals, on a missing expression, on a string expression and on PLC results that are invalid,
// of the wrong data type or of the wrong access.
int ValidateTagAddress(CTagDialogUtilities& access, std::string& address, uint8_t dataType, AddressCheck& check,
                       bool withMessages)
{
    check.nIoType = check.nRadio + 1;
    check.nAccess = check.bPreset ? check.nPresetAccess : CTagDialogUtilities::GetAccessText(check.nOperandKind, nullptr);
    check.bParsed = false;
    int result = ADDRESS_REFUSED;
    if (app_text::Trim(address).empty()) {
        if (check.nRadio >= 0 && check.nRadio <= 2) {
            check.nIoType = TAG_IO_INTERNAL;
            check.nAccess = TAG_ACCESS_READ_WRITE;
            result = ADDRESS_NONE;
        } else if (check.nRadio == 3) {
            if (!check.bHasExpression)
                return ADDRESS_NO_EXPRESSION;
            if (dataType == ASCII_STRING)
                return ADDRESS_STRING_EXPRESSION;
            check.nIoType = TAG_IO_EXPRESSION;
            const int kind = check.nOperandKind;
            // These operand kinds make the expression tag write-only; every other kind makes it
            // read-only.
            check.nAccess = (kind == 2 || kind == 30 || kind == 80 || kind == 82) ? TAG_ACCESS_WRITE_ONLY
                                                                                   : TAG_ACCESS_READ_ONLY;
            result = ADDRESS_NONE;
        } else {
            return ADDRESS_REFUSED;
        }
        // A whitespace-only address leaves empty.
        address.clear();
    } else {
        // Radio 1 checks against port 2; any other radio checks against port 1.
        const int checkMode = check.bPreset && check.nPresetMode >= 2 ? 1 : 0;
        const int port = check.nRadio == 1 ? 2 : 1;
        const int status = access.ValidatePlcAddress(address, dataType, check.parsed.data(), check.nAccess,
                                                     check.nOperandKind, checkMode, port, withMessages);
        if (status == PLC_ADDRESS_INVALID || status == PLC_ADDRESS_WRONG_DATA_TYPE || status == PLC_ADDRESS_WRONG_ACCESS)
            return status;
        result = status;
        // Other accepted statuses are returned without a parse, and the IO type stays at the
        // radio's default.
        if (status == PLC_ADDRESS_VALID) {
            check.nIoType = check.nRadio == 1 ? TAG_IO_PLC2 : TAG_IO_PLC1;
            check.bParsed = true;
        }
    }
    TagDatabaseChangedFlag() = true;
    return result;
}

}  // namespace tag_entry

// The owner fills m_bitNumbers with the free bits of a register row, so a non-empty list means new
// tags are bit tags of that register.
bool CTagDetailsEntry::IsBitTagMode() const { return !m_owner.m_bitNumbers.empty(); }

// The data type starts from the remembered default when the combo lists it. The working tag gets a
// character count of 2 and the IO type PLC1.
void CTagDetailsEntry::LoadBlankTag()
{
    m_bAdding = true;
    m_pEditedTag = nullptr;
    m_strTitle = plat::StringTable::Instance().Find(IDS_ADD_NEW_TAG_DETAILS_TITLE).value_or("Add New Tag Details");
    m_strApplyText = "&" + plat::StringTable::Instance().Find(IDS_ADD_NEW_TAG).value_or("Add New Tag");
    m_controls = CTagDetailsControls{};
    const CDataTypeComboItems combo = CTagDialogUtilities::GetDataTypeComboItems(kTagDetailsOperandKind);
    const int selected = CTagDialogUtilities::SelectDataTypeInCombo(combo, g_nDefaultDataType);
    // A default type missing from the combo leaves the blank controls' data type.
    if (selected >= 0 && static_cast<size_t>(selected) < combo.items.size())
        m_controls.nDataType = combo.items[static_cast<size_t>(selected)].second;
    m_workingTag.m_nDataType = m_controls.nDataType;
    m_workingTag.m_nCharCount = 2;
    m_workingTag.m_nIoType = TAG_IO_PLC1;
    if (IsBitTagMode()) {
        m_controls.nDataType = DISCRETE;
        m_workingTag.m_nDataType = DISCRETE;
        // The first free bit names the tag: row "MOTOR" with bits {3, 5} gives "MOTOR.3", and its
        // address is resolved on a probe record.
        m_controls.strName = FormatString("%s.%u", m_strRowName.c_str(), m_owner.m_bitNumbers.front());
        CTagList probe;
        probe.m_strName = m_controls.strName;
        probe.m_nDataType = DISCRETE;
        m_owner.Access().ResolveNewTagAddress(probe, true);
        m_controls.strAddress = probe.m_strAddress;
        // Filled in for the user: closing without a change asks nothing.
        m_strSuggestedName = m_controls.strName;
        m_strSuggestedAddress = m_controls.strAddress;
    }
}

// Bit-tag mode always opens a new tag, so the row is dropped. A row name not found in the working
// list also opens a blank tag.
void CTagDetailsEntry::LoadTagDetails()
{
    CTagDialogUtilities& access = m_owner.Access();
    access.ClearUsageMaps();
    m_pEditedTag = nullptr;
    m_workingTag.Reset();
    m_strSuggestedAddress.clear();
    m_strSuggestedName.clear();
    m_nFocus = TAG_DETAILS_FOCUS_NONE;
    if (IsBitTagMode())
        m_nRow = -1;
    if (m_nRow >= 0 && !m_strRowName.empty())
        m_pEditedTag = access.FindTagByName(m_strRowName, true);
    if (m_pEditedTag == nullptr) {
        // Near the tag id limit, adding is refused, and the form edits the first view row instead
        // by calling itself with that row.
        if (access.GetMaxTagId(true) > 0xFFFE && !m_owner.m_view.empty()) {
            theApp().AppMessageBoxById(IDS_MAX_TAG_LIMIT_FIRST_ROW, plat::MB_ICONERROR);
            m_owner.Grid().SelectOnly(0, true);
            m_nRow = 0;
            m_strRowName = m_owner.m_view.front()->m_strName;
            LoadTagDetails();
            return;
        }
        LoadBlankTag();
    } else {
        m_bAdding = false;
        m_strTitle = plat::StringTable::Instance().Find(IDS_EDIT_TAG_DETAILS_TITLE).value_or("Edit Tag Details");
        m_strApplyText = "&" + plat::StringTable::Instance().Find(IDS_APPLY_CHANGES).value_or("Apply Changes");
        CTagList& tag = *m_pEditedTag;
        // Clears the stored value of a tag without an initial value on the record itself, not on
        // the copy.
        if (tag.m_bHasInitialValue == 0) {
            tag.m_initialValue = {};
            tag.m_strInitialText.clear();
        }
        m_controls = CTagDetailsControls{};
        m_controls.strName = tag.m_strName;
        m_controls.strAddress = tag.m_nIoType == TAG_IO_EXPRESSION ? tag.m_strExpression : tag.m_strAddress;
        m_controls.nDataType = tag.m_nDataType;
        m_controls.nCharCount = tag.m_nDataType == ASCII_STRING ? tag.m_nCharCount : 2;
        m_controls.strInitialText = tag.m_nDataType == ASCII_STRING
                                        ? tag.m_strInitialText
                                        : CValueTypeUtilities(tag.m_nDataType).BytesToText(tag.m_initialValue);
        m_controls.bInitialValue = tag.m_bHasInitialValue != 0;
        m_controls.bRetentive = tag.m_bHasInitialValue != 0 && tag.m_bRetentive != 0;
        m_workingTag.CopyFrom(tag);
    }
    // IO types 1 to 4 map to radios 0 to 3, the inverse of nRadio + 1 in ValidateTagAddress.
    // Values outside that range are clamped, so 0 gives radio 0.
    m_nRadio = std::clamp(m_workingTag.m_nIoType - 1, 0, 3);
    SuggestAddress();
}

// Gives the working tag address bytes before the search, because AssignFreeAddress starts from
// them. The usage maps are rebuilt with the edited tag each time.
void CTagDetailsEntry::SuggestAddress()
{
    CTagDialogUtilities& access = m_owner.Access();
    if (!m_workingTag.HasAddressBytes())
        m_workingTag.SetAddressBytes(4, nullptr);
    access.BuildAddressUsageMaps(m_pEditedTag, true);
    std::array<uint8_t, kAddressByteCount> parsed{};
    std::copy_n(m_workingTag.GetAddressBytes(), kAddressByteCount, parsed.begin());
    std::string text;
    // The found bytes are always stored, but the address field only changes for a new tag whose
    // address is still empty.
    if (access.AssignFreeAddress(parsed.data(), text, m_controls.nDataType, m_controls.nCharCount, true)) {
        m_workingTag.SetAddressBytes(4, parsed.data());
        // A new tag shows the free address it would get.
        if (m_bAdding && m_controls.strAddress.empty()) {
            m_controls.strAddress = text;
            m_strSuggestedAddress = text;
        }
    }
}

// Used when the type or count changes while adding. It replaces the address only while the field
// is empty or still holds the last suggestion, with case ignored.
void CTagDetailsEntry::RefreshSuggestedAddress()
{
    if (!m_bAdding || IsBitTagMode())
        return;
    const std::string typed = app_text::Trim(m_controls.strAddress);
    if (!typed.empty() && strcasecmp(typed.c_str(), m_strSuggestedAddress.c_str()) != 0)
        return;  // the user's own address stays
    m_controls.strAddress.clear();
    m_strSuggestedAddress.clear();
    SuggestAddress();
}

void CTagDetailsEntry::OnBitNumberChosen(uint32_t bit)
{
    if (!IsBitTagMode())
        return;
    // Keeps the name up to its first dot: "MOTOR.3" with bit 5 becomes "MOTOR.5", and "MOTOR"
    // becomes "MOTOR.5".
    const size_t dot = m_controls.strName.find('.');
    const std::string base = dot == std::string::npos ? m_controls.strName + "." : m_controls.strName.substr(0, dot + 1);
    m_controls.strName = FormatString("%s%u", base.c_str(), bit);
}

bool CTagDetailsEntry::HasUnappliedChanges() const
{
    // When editing, only the working copy is compared, not the form fields.
    if (m_pEditedTag != nullptr)
        return !m_workingTag.IsEqual(*m_pEditedTag);
    // When adding, the entered fields are compared with the blank as suggested. A bit tag left
    // with its suggested name and address counts as unchanged, while a changed data type counts as
    // a change.
    CTagList entered;
    entered.CopyFrom(m_workingTag);
    entered.m_nDataType = m_controls.nDataType;
    entered.m_nCharCount = m_controls.nDataType == ASCII_STRING ? m_controls.nCharCount : 2;
    entered.m_strName = app_text::Trim(m_controls.strName);
    entered.m_strAddress = app_text::Trim(m_controls.strAddress);
    CTagList blank;
    blank.CopyFrom(m_workingTag);
    blank.m_nCharCount = m_workingTag.m_nDataType == ASCII_STRING ? m_workingTag.m_nCharCount : 2;
    blank.m_strAddress = m_strSuggestedAddress;
    blank.m_strName = m_strSuggestedName;
    return !entered.IsEqual(blank);
}

// Returns APPLY_REFUSED with m_nFocus on the field to correct, APPLY_ADDED after a new tag (the
// form reloads blank), or APPLY_CHANGED.
int CTagDetailsEntry::ApplyTagDetails()
{
    CTagDialogUtilities& access = m_owner.Access();
    m_nFocus = TAG_DETAILS_FOCUS_NONE;
    const auto refuse = [this](const tag_entry::Refusal& refusal, int focus) {
        tag_entry::ShowRefusal(refusal);
        m_nFocus = focus;
        return APPLY_REFUSED;
    };
    const std::string name = TagDetailsUpperTrim(m_controls.strName);
    const tag_entry::Refusal nameRefusal = tag_entry::CheckDetailsName(access, name, m_pEditedTag, IsBitTagMode());
    if (nameRefusal.IsRefused())
        return refuse(nameRefusal, TAG_DETAILS_FOCUS_NAME);

    const bool expression = m_nRadio == 3;
    // An expression's address text is not used; its tokens must exist instead.
    std::string address = expression ? std::string() : app_text::Trim(m_controls.strAddress);
    if (!expression) {
        if (address.empty()) {
            theApp().AppMessageBox("Address is empty!", plat::MB_ICONERROR);
            m_nFocus = TAG_DETAILS_FOCUS_ADDRESS;
            return APPLY_REFUSED;
        }
        // Set before the check because the IO type is passed to ValidatePlcAddress.
        m_workingTag.m_nIoType = m_nRadio == 1 ? TAG_IO_PLC2 : TAG_IO_PLC1;
    } else if (m_workingTag.m_expressionTokens.empty()) {
        return refuse({IDS_DEFINE_EXPRESSION, {}}, TAG_DETAILS_FOCUS_ADDRESS);
    }

    const uint8_t dataType = m_controls.nDataType;
    std::array<uint8_t, kAddressByteCount> parsed{};
    // An edited tag keeps the access it has.
    uint8_t tagAccess = m_pEditedTag != nullptr ? m_pEditedTag->m_nAccess : m_workingTag.m_nAccess;
    if (!expression) {
        const bool inUse = m_pEditedTag != nullptr && m_pEditedTag->m_nUseCount > 0;
        // Check mode 1 for a tag in use and 2 otherwise. Messages are on, so a refusal needs no
        // message here.
        const int status = access.ValidatePlcAddress(address, dataType, parsed.data(), tagAccess, 1, inUse ? 1 : 2,
                                                     m_workingTag.m_nIoType, true);
        if (status != PLC_ADDRESS_VALID && status != PLC_ADDRESS_EMPTY) {
            m_nFocus = TAG_DETAILS_FOCUS_ADDRESS;
            return APPLY_REFUSED;
        }
    } else {
        // An expression keeps its own address bytes, or zeros when it has none.
        std::copy_n(m_workingTag.GetAddressBytes() != nullptr ? m_workingTag.GetAddressBytes() : parsed.data(),
                    kAddressByteCount, parsed.begin());
    }
    const int32_t charCount = dataType == ASCII_STRING ? m_controls.nCharCount : 0;
    const tag_entry::Refusal valueRefusal = tag_entry::CheckCountAndInitialValue(
        access, dataType, charCount, m_controls.bInitialValue && !expression, m_controls.strInitialText);
    if (valueRefusal.IsRefused())
        return refuse(valueRefusal, valueRefusal.nStringId == IDS_STRING_COUNT_RANGE ? TAG_DETAILS_FOCUS_COUNT
                                                                                     : TAG_DETAILS_FOCUS_INITIAL_VALUE);

    CTagList* record = m_pEditedTag;
    // A new record takes the next id (highest 41 gives 42) and enters the working list here. No
    // refusal path follows for a new tag.
    if (record == nullptr) {
        const uint32_t highest = access.GetMaxTagId(true);
        if (highest >= kMaxTagId) {
            TagsMessageBoxById(IDS_TAG_INDEX_LIMIT, plat::MB_ICONERROR);
            return APPLY_REFUSED;
        }
        auto created = std::make_unique<CTagList>();
        created->m_nTagId = highest + 1;
        record = m_owner.Working().Add(std::move(created));
    }
    SetDefaultTagDataType(dataType);
    if (m_pEditedTag != nullptr) {
        // Members are updated from a copy before the record is written, so a refusal leaves the
        // record as it was.
        CTagList changed(*record);
        changed.SetAddressBytes(4, parsed.data());
        changed.m_strName = name;
        changed.m_nDataType = dataType;
        const std::string message = m_owner.UpdateMemberTags(*record, changed);
        if (!message.empty()) {
            theApp().AppMessageBox(message, plat::MB_ICONERROR);
            return APPLY_REFUSED;
        }
    }
    // The old name is kept to rename expression references after the record changes.
    const std::string oldName = record->m_strName;
    ApplyToRecord(record, name, address, parsed, tagAccess);

    m_owner.m_bModified = true;
    m_owner.Grid().UpdateTagCounts();
    if (m_pEditedTag == nullptr) {
        m_owner.AddTagToView(record, -1, true);
        // Only a new tag that passed the filter lands at the end of the view and is scrolled to.
        if (!m_owner.m_view.empty() && m_owner.m_view.back() == record)
            m_owner.Grid().EnsureVisible(static_cast<long>(m_owner.m_view.size() - 1));
        // Free bits are read again from the register, so the reloaded blank offers the next free
        // bit.
        if (IsBitTagMode()) {
            const CTagList* registerTag = access.FindTagByName(m_strRowName, true);
            const std::vector<uint8_t> bits =
                registerTag != nullptr ? access.GetFreeBits(*registerTag, true) : std::vector<uint8_t>{};
            m_owner.m_bitNumbers.assign(bits.begin(), bits.end());
        }
        m_nRow = -1;
        LoadTagDetails();
        return APPLY_ADDED;
    }
    m_owner.AddTagToView(record, m_nRow, true);
    m_owner.Grid().EnsureVisible(m_nRow);
    // References are renamed only when the name changed beyond case.
    if (strcasecmp(oldName.c_str(), name.c_str()) != 0)
        m_owner.UpdateExpressionsForNewName(oldName, name);
    m_workingTag.CopyFrom(*record);
    m_strRowName = record->m_strName;
    // An edited tag that no longer passes the filter has left the view, so the form turns to a new
    // tag.
    if (!m_owner.PassesFilter(*record)) {
        m_nRow = -1;
        LoadTagDetails();
    }
    return APPLY_CHANGED;
}

// Form fields give name, type and count; expression data comes from the working copy. A non-string
// tag stores a count of 0 here, while the form shows 2.
CTagList* CTagDetailsEntry::ApplyToRecord(CTagList* record, const std::string& name, const std::string& address,
                                          const std::array<uint8_t, kAddressByteCount>& parsed, uint8_t access)
{
    CTagDialogUtilities& tags = m_owner.Access();
    const bool expression = m_nRadio == 3;
    record->m_strName = name;
    record->m_strAddress = address;
    record->m_nAccess = access;
    record->SetAddressBytes(4, parsed.data());
    record->m_nDataType = m_controls.nDataType;
    record->m_nCharCount = m_controls.nDataType == ASCII_STRING ? m_controls.nCharCount : 0;
    // Leaving expression mode releases the counted uses of its tokens and its base tag before the
    // record takes the working copy's now-empty expression.
    if (!expression && !m_workingTag.m_expressionTokens.empty()) {
        // No longer an expression: its references go.
        UpdateExpressionTagUseCounts(tags, false, true, m_workingTag.m_expressionTokens);
        if (m_workingTag.m_nBaseTagId != 0)
            tags.ReleaseTag(m_workingTag.m_nBaseTagId, true);
        m_workingTag.m_expressionTokens.clear();
        m_workingTag.m_nBaseTagId = 0;
        m_workingTag.m_strExpression.clear();
        m_workingTag.m_strBaseTagName.clear();
    }
    record->m_nIoType = expression ? TAG_IO_EXPRESSION : m_workingTag.m_nIoType;
    record->m_nBaseTagId = m_workingTag.m_nBaseTagId;
    record->m_strExpression = m_workingTag.m_strExpression;
    record->m_expressionTokens = m_workingTag.m_expressionTokens;
    record->m_strBaseTagName = m_workingTag.m_strBaseTagName;
    record->m_bNoBaseTag = m_workingTag.m_nBaseTagId == 0 ? 1 : 0;

    // The initial value is always cleared first. Only a non-expression tag with the box checked
    // gets a new one: trimmed text for strings, a value image for other types. That value is then
    // written into the memory image.
    record->ClearInitialValue();
    if (!expression && m_controls.bInitialValue) {
        if (m_controls.nDataType == ASCII_STRING)
            record->m_strInitialText = app_text::Trim(m_controls.strInitialText);
        else
            record->m_initialValue = InitialValueImage(m_controls.nDataType, m_controls.strInitialText);
        record->m_bRetentive = m_controls.bRetentive ? 1 : 0;
        record->m_bHasInitialValue = 1;
        record->ApplyInitialValueToMemoryImage();
    }
    return record;
}
