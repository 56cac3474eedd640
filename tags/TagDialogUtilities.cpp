/*
 * Keeps the program's project tag list and the tag rules that the tag dialogs share.
 * CProjectTagList objects form a stack through g_pProjectTagList, and GetProjectTagList returns
 * the newest. CTagDialogUtilities holds a local list: either an owning copy that LoadProjectTags
 * and SaveProjectTags move to and from the project list, or a list of views onto project tags.
 * Most lookups take bLocal to pick the list they work on. Use counts of tags are raised and
 * lowered as dialogs and project loading refer to them, and missing tags are replaced by created
 * internal tags. Operand kind tables decide allowed data types and access, which feed the default
 * type and the combo contents. Sorting and the project file read and write go through replaceable
 * functions.
 */
#include "tags/TagDialogUtilities.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/OnlineTagValues.h"
#include "tags/OperandKinds.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagsStrings.h"

namespace {

// This is the top of a stack. Each CProjectTagList pushes itself in its constructor and restores
// m_pPrevious in its destructor, so the lists must be destroyed in the reverse order of their
// creation.
CProjectTagList* g_pProjectTagList = nullptr;

// The function-local static is built on first use, so it exists before any caller touches it,
// whatever the order of static initialisation across files.
CGlobalOperandRestriction& GlobalRestriction()
{
    static CGlobalOperandRestriction restriction;
    return restriction;
}

CTagDatabaseFileAccess& TagDatabaseFileAccess()
{
    // The default reader and writer are in place until SetTagDatabaseFileAccess replaces them.
    static CTagDatabaseFileAccess access{::ReadTagDatabaseFile, ::WriteTagDatabaseFile};
    return access;
}

bool IsRestricted(int operandKind)
{
    const CGlobalOperandRestriction& restriction = GlobalRestriction();
    // Both functions must be set. When either is empty, no operand kind counts as restricted and
    // the operand tables decide.
    return restriction.restricts && restriction.pairs && restriction.restricts(operandKind);
}

// NOTHING lies inside the DISCRETE to ASCII_STRING range but is never taken as a real type.
bool IsValidDataTypeCode(int dataType) { return dataType >= DISCRETE && dataType <= ASCII_STRING && dataType != NOTHING; }

std::string UpperTrimmed(const std::string& text) { return UpperTagName(app_text::Trim(text)); }

bool NameTaken(const CTagListArray& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const CTagList* tag) { return strcasecmp(tag->m_strName.c_str(), name.c_str()) == 0; });
}

/// The base name, then "-A" to "-Z", then "-AA" to "-ZZ"; past those a
/// numeric suffix, so that two tags never share a name.
std::string UniqueInternalName(const CTagListArray& list, const std::string& base)
{
    if (!NameTaken(list, base))
        return base;
    // 702 tries cover 26 single letters and 676 letter pairs. Attempt 27 gives (26/26 = 1) → 'A'
    // and 26 % 26 = 0 → 'A', so "-AA". Attempt 702 gives 701/26 = 26 → 'Z' and 701 % 26 = 25 →
    // 'Z', so "-ZZ".
    for (int attempt = 1; attempt <= 702; ++attempt) {
        std::string name;
        if (attempt <= 26)
            name = FormatString("%s-%c", base.c_str(), 65 + (attempt - 1) % 26);
        else
            name = FormatString("%s-%c%c", base.c_str(), 64 + (attempt - 1) / 26, 65 + (attempt - 1) % 26);
        if (!NameTaken(list, name))
            return name;
    }
    // This loop ends: a finite list can hold only so many taken names, so a free suffix turns up
    // within list size + 1 tries.
    for (int suffix = 1;; ++suffix) {
        const std::string name = FormatString("%s_%d", base.c_str(), suffix);
        if (!NameTaken(list, name))
            return name;
    }
}

}  // namespace

// ---- the project tag list ------------------------------------------------------

std::function<void()>& ProjectTagsReleasedHook()
{
    // The hook is empty until SetProjectTagsReleasedHook sets it, and it is only called when set.
    static std::function<void()> hook;
    return hook;
}

void SetProjectTagsReleasedHook(std::function<void()> hook) { ProjectTagsReleasedHook() = std::move(hook); }

CProjectTagList::CProjectTagList() : m_pPrevious(g_pProjectTagList)
{
    // Before the records are deleted, the online menu forgets its tag and the released hook, when
    // set, is told.
    m_tags.SetBeforeDeleteHook([] {
        ForgetOnlineMenuTag();
        if (ProjectTagsReleasedHook())
            ProjectTagsReleasedHook()();
    });
    g_pProjectTagList = this;
}

CProjectTagList::~CProjectTagList()
{
    m_tags.DeleteAll();
    g_pProjectTagList = m_pPrevious;
}

CTagListArray& GetProjectTagList()
{
    // Using the list before any CProjectTagList exists stops the program with a message. Callers
    // that may run earlier check HasProjectTagList first.
    if (g_pProjectTagList == nullptr) {
        std::fprintf(stderr, "internal error: the project tag list used before it was created\n");
        std::abort();
    }
    return g_pProjectTagList->Tags();
}

bool HasProjectTagList() { return g_pProjectTagList != nullptr; }

CTagProgramState& TagProgramState()
{
    static CTagProgramState state;
    return state;
}

void SetGlobalOperandRestriction(CGlobalOperandRestriction restriction) { GlobalRestriction() = std::move(restriction); }

void SetTagDatabaseFileAccess(CTagDatabaseFileAccess access)
{
    // An empty half falls back to the file's own reader or writer.
    if (!access.read)
        access.read = ::ReadTagDatabaseFile;
    if (!access.write)
        access.write = ::WriteTagDatabaseFile;
    TagDatabaseFileAccess() = std::move(access);
}

// ---- construction ----------------------------------------------------------------

CTagDialogUtilities::CTagDialogUtilities() : CTagAutoUtil(this), m_localTags(true) {}

// A true viewList makes the local list a non-owning list of views. AddMonitoredTag needs such a
// list and refuses an owning one.
CTagDialogUtilities::CTagDialogUtilities(bool viewList) : CTagAutoUtil(this), m_localTags(!viewList) {}

// The local list is emptied through DeleteAllTags when the utilities go.
CTagDialogUtilities::~CTagDialogUtilities() { DeleteAllTags(m_localTags); }

// ---- lists and lookups -------------------------------------------------------------

void CTagDialogUtilities::LoadProjectTags() { CopyTagList(GetProjectTagList(), m_localTags); }

// This copies the local list over the project list. LoadProjectTags does the reverse, so edits
// reach the project only through this call.
void CTagDialogUtilities::SaveProjectTags() { CopyTagList(m_localTags, GetProjectTagList()); }

bool CTagDialogUtilities::AddMonitoredTag(uint32_t tagId)
{
    // A tag already in the local list is refused, so a view is never added twice. An id absent
    // from the project list is refused too.
    if (m_localTags.IsOwning() || GetTagById(tagId, true) != nullptr)
        return false;
    CTagList* tag = GetTagById(tagId, false);
    if (tag == nullptr)
        return false;
    m_localTags.AddView(tag);
    return true;
}

CTagList* CTagDialogUtilities::GetTagById(uint32_t tagId, bool bLocal) const
{
    // Id 0 never names a tag, so it gives null without searching.
    return tagId == 0 ? nullptr : List(bLocal).FindById(tagId);
}

CTagList* CTagDialogUtilities::FindTagByName(const std::string& name, bool bLocal) const
{
    for (CTagList* tag : List(bLocal))
        if (strcasecmp(tag->m_strName.c_str(), name.c_str()) == 0)
            return tag;
    return nullptr;
}

bool CTagDialogUtilities::GetTagCopyByName(std::string name, CTagList& destination, bool bLocal) const
{
    // The name is trimmed and upper-cased first. The search itself ignores case.
    const CTagList* tag = FindTagByName(UpperTrimmed(name), bLocal);
    if (tag == nullptr)
        return false;
    destination.CopyFrom(*tag);
    return true;
}

uint8_t CTagDialogUtilities::GetTagDataType(uint32_t tagId, int operandKind, bool bLocal) const
{
    const CTagList* tag = GetTagById(tagId, bLocal);
    // An unknown id or id 0 falls back to the operand kind's default type. GetTagAccess falls back
    // the same way to the operand's access.
    return tag != nullptr ? tag->m_nDataType : GetDefaultDataType(operandKind);
}

uint8_t CTagDialogUtilities::GetTagAccess(uint32_t tagId, int operandKind, bool bLocal) const
{
    const CTagList* tag = GetTagById(tagId, bLocal);
    return tag != nullptr ? tag->m_nAccess : GetAccessText(operandKind, nullptr);
}

uint32_t CTagDialogUtilities::GetMaxTagId(bool bLocal) const
{
    uint32_t highest = 0;
    for (const CTagList* tag : List(bLocal))
        highest = std::max(highest, tag->m_nTagId);
    // The message is only informational: the highest id is still returned. CreateInternalTag is
    // the one that refuses to go past kMaxTagId.
    if (highest > kMaxTagId)
        theApp().AppMessageBoxFormat(IDS_TAG_INDEX_LIMIT, plat::MB_ICONINFORMATION);
    return highest;
}

void CTagDialogUtilities::CountTagsByIoType(bool bLocal, uint32_t& plc1, uint32_t& plc2, uint32_t& internal,
                                            uint32_t& expression) const
{
    plc1 = plc2 = internal = 0;
    for (const CTagList* tag : List(bLocal)) {
        // The internal count takes every io type other than PLC 1, PLC 2 and expression.
        switch (tag->m_nIoType) {
        case TAG_IO_PLC1: ++plc1; break;
        case TAG_IO_PLC2: ++plc2; break;
        case TAG_IO_EXPRESSION: ++expression; break;
        default: ++internal; break;
        }
    }
}

bool CTagDialogUtilities::CheckTagMemoryLimit(uint32_t extraSize, bool bLocal) const
{
    // The total starts at extraSize plus 2. With extraSize 10 and existing record sizes that sum
    // to 65519, the total is 65531, which is over 65530, so the result is false. The loop stops at
    // the first sum over the limit.
    uint64_t total = uint64_t{extraSize} + 2;
    for (const CTagList* tag : List(bLocal)) {
        total += tag->GetInitialValueRecordSize();
        if (total > 65530)
            return false;
    }
    return total <= 65530;
}

// ---- reference counting -------------------------------------------------------------

int CTagDialogUtilities::AddTagReference(uint32_t* tagId, int operandKind, bool bLocal)
{
    // Returns 1 when a reference was counted, and 0 for a null pointer or id 0.
    if (tagId == nullptr || *tagId == 0)
        return 0;
    if (CTagList* tag = GetTagById(*tagId, bLocal)) {
        ++tag->m_nUseCount;
        return 1;
    }
    theApp().AppMessageBoxFormat(IDS_TAG_EXPECTED_NOT_FOUND, plat::MB_ICONINFORMATION);
    // An unknown id is replaced by an internal tag with that same id. CreateInternalTag starts its
    // use count at 1, which already counts this reference.
    return CreateInternalTag(*tagId, operandKind, bLocal) != 0 ? 1 : 0;
}

void CTagDialogUtilities::AddTagReferenceOnLoad(uint32_t* tagId, int operandKind, bool createWhenZero, bool bLocal)
{
    CTagProgramState& state = TagProgramState();
    // In strict reading, the first missing tag stops all later counting for the rest of the load.
    if (tagId == nullptr || (state.bStrictProjectReading && state.bMissingTagFound))
        return;
    // Operand kind 13 without createWhenZero does not keep its tag: the id is cleared and nothing
    // is counted.
    if (!createWhenZero && operandKind == 13 && *tagId != 0) {
        *tagId = 0;
        return;
    }
    if (*tagId != 0) {
        if (CTagList* tag = GetTagById(*tagId, bLocal)) {
            tag->m_nUsageClass = GetOperandDataTypes(operandKind, nullptr);
            ++tag->m_nUseCount;
            // An expression tag also counts every tag named in its tokens and its base tag, so
            // those stay in use while it is.
            if (tag->m_nIoType == TAG_IO_EXPRESSION) {
                UpdateExpressionTagUseCounts(*this, true, bLocal, tag->m_expressionTokens);
                if (CTagList* base = GetTagById(tag->m_nBaseTagId, bLocal))
                    ++base->m_nUseCount;
            }
            return;
        }
        // The flag is set before the strict check, so in strict mode this message appears once and
        // later calls return at the top.
        state.bMissingTagFound = true;
        if (state.bStrictProjectReading) {
            theApp().AppMessageBox("Tag used in project not found.\nUnable to read project.", plat::MB_ICONSTOP);
            return;
        }
        theApp().AppMessageBoxFormat(IDS_TAG_INDEX_NOT_FOUND, plat::MB_ICONINFORMATION);
        CreateInternalTag(*tagId, operandKind, bLocal);
        return;
    }
    // Id 0 with createWhenZero gets a new internal tag, and its id is written back. A refused
    // creation writes 0.
    if (createWhenZero) {
        theApp().AppMessageBoxFormat(IDS_TAG_EXPECTED_NOT_FOUND, plat::MB_ICONINFORMATION);
        *tagId = CreateInternalTag(0, operandKind, bLocal);
    }
}

CTagList* CTagDialogUtilities::ReleaseTag(uint32_t tagId, bool bLocal)
{
    CTagList* tag = GetTagById(tagId, bLocal);
    if (tag == nullptr)
        return nullptr;
    // The use count never drops below 0. Reaching 0 also clears the usage class, so the next user
    // of the tag sets it again.
    if (tag->m_nUseCount > 0)
        --tag->m_nUseCount;
    if (tag->m_nUseCount == 0)
        tag->m_nUsageClass = 0;
    return tag;
}

uint32_t CTagDialogUtilities::SelectTagFromCombo(const std::string& comboText, int operandKind,
                                                 uint32_t previousTagId)
{
    const std::string name = UpperTrimmed(comboText);
    // Empty text returns 0 and leaves the previous tag counted. Any other text releases the
    // previous tag first, even when no tag matches.
    if (name.empty())
        return 0;
    ReleaseTag(previousTagId, true);
    for (CTagList* tag : m_localTags) {
        // The stored name is compared exactly with the upper-cased text. The first user sets the
        // usage class and later users keep it.
        if (tag->m_strName == name) {
            if (tag->m_nUsageClass == 0)
                tag->m_nUsageClass = GetOperandDataTypes(operandKind, nullptr);
            ++tag->m_nUseCount;
            return tag->m_nTagId;
        }
    }
    return 0;
}

uint32_t CTagDialogUtilities::GetTagIdFromCombo(const std::string& comboText) const
{
    // The text is trimmed but its case is kept, so only an exact name match returns an id.
    const std::string name = app_text::Trim(comboText);
    for (const CTagList* tag : m_localTags)
        if (tag->m_strName == name)
            return tag->m_nTagId;
    return 0;
}

void CTagDialogUtilities::AddExpressionTagReferences(bool bLocal)
{
    for (CTagList* tag : List(bLocal)) {
        // Expression tags already in use are skipped, since AddTagReferenceOnLoad raises their own
        // count together with their token and base references.
        if (tag->m_nIoType != TAG_IO_EXPRESSION || tag->m_nUseCount != 0)
            continue;
        UpdateExpressionTagUseCounts(*this, true, bLocal, tag->m_expressionTokens);
        if (CTagList* base = GetTagById(tag->m_nBaseTagId, bLocal))
            ++base->m_nUseCount;
    }
}

uint32_t CTagDialogUtilities::CreateInternalTag(uint32_t tagId, int operandKind, bool bLocal)
{
    CTagListArray& list = List(bLocal);
    // The new id, the maximum check and the name all come from the same list.
    const uint32_t highest = GetMaxTagId(bLocal);
    if (highest >= kMaxTagId) {
        theApp().AppMessageBoxFormat(IDS_MAX_TAG_INDEX_REACHED, plat::MB_ICONSTOP);
        return 0;
    }
    std::string base;
    if (tagId != 0) {
        base = FormatString("UNKNOWN TAG %u", tagId);
    } else {
        // For example, with a highest id of 41 the new tag gets id 42 and the name "CREATED TAG
        // 42", or "CREATED TAG 42-A" when that name is taken.
        tagId = highest + 1;
        base = FormatString("CREATED TAG %u", tagId);
    }
    auto tag = std::make_unique<CTagList>();
    tag->m_strName = UpperTrimmed(UniqueInternalName(list, base));
    tag->m_nTagId = tagId;
    tag->m_nUsageClass = GetOperandDataTypes(operandKind, nullptr);
    tag->m_nDataType = GetDefaultDataType(operandKind);
    tag->m_nUseCount = 1;
    // A string tag starts at 2 characters, the least count that CheckStringCharacterCount accepts.
    tag->m_nCharCount = tag->m_nDataType == ASCII_STRING ? 2 : 0;
    tag->m_nAccess = GetAccessText(operandKind, nullptr);
    tag->m_nIoType = TAG_IO_INTERNAL;
    list.Add(std::move(tag));
    return tagId;
}

// ---- operand kinds --------------------------------------------------------------------

uint32_t CTagDialogUtilities::GetOperandDataTypes(int operandKind, std::vector<uint8_t>* dataTypes)
{
    const OperandTypeRow& row = FindOperandTypeRow(operandKind);
    if (dataTypes != nullptr) {
        dataTypes->clear();
        // row.types is a bit mask indexed by data type code. For example, a mask of 0b101 lists
        // types 0 and 2. The class code is returned whether or not a vector is passed.
        for (uint8_t type = 0; type <= ASCII_STRING; ++type)
            if ((row.types >> type) & 1)
                dataTypes->push_back(type);
    }
    return row.classCode;
}

uint32_t CTagDialogUtilities::GetAllowedDataTypes(int operandKind, std::vector<uint8_t>* dataTypes)
{
    const uint32_t classCode = GetOperandDataTypes(operandKind, dataTypes);
    if (dataTypes != nullptr)
        std::erase_if(*dataTypes, [](uint8_t type) {
            // These four types are never offered, even when the operand's mask allows them.
            return type == SIGNED_INT_8 || type == UNSIGNED_INT_8 || type == BCD_INT_8 || type == BCD_INT_32;
        });
    return classCode;
}

bool CTagDialogUtilities::IsDataTypeAllowed(int operandKind, int dataType)
{
    // When a restriction applies, its pair function replaces the operand tables.
    if (IsRestricted(operandKind))
        return GlobalRestriction().pairs(dataType, operandKind);
    std::vector<uint8_t> types;
    GetAllowedDataTypes(operandKind, &types);
    return std::find(types.begin(), types.end(), dataType) != types.end();
}

// Tries in order: the first default, the second default, the only allowed type, a type picked by
// class code, then the first type that is not 8-bit. DISCRETE is used when nothing is allowed or
// nothing else fits.
uint8_t CTagDialogUtilities::GetDefaultDataType(int operandKind)
{
    const int first = g_nDefaultDataType;
    const int second = TagProgramState().nSecondDefaultDataType;
    if (IsValidDataTypeCode(first) && IsDataTypeAllowed(operandKind, first))
        return static_cast<uint8_t>(first);
    if (IsValidDataTypeCode(second) && IsDataTypeAllowed(operandKind, second))
        return static_cast<uint8_t>(second);
    std::vector<uint8_t> types;
    const uint32_t classCode = GetAllowedDataTypes(operandKind, &types);
    if (types.empty())
        return DISCRETE;
    if (types.size() == 1)
        return types[0];
    switch (classCode) {
    case 2: case 3: case 4: case 7: case 8: case 9: case 21: return UNSIGNED_INT_16;
    case 10: return UNSIGNED_INT_32;
    default: break;
    }
    for (uint8_t type : types)
        if (type != SIGNED_INT_8 && type != UNSIGNED_INT_8 && type != BCD_INT_8)
            return type;
    return DISCRETE;
}

void CTagDialogUtilities::GetOperandAccessRules(int operandKind, bool& readWrite, bool& readOnly, bool& writeOnly)
{
    const OperandAccessRow& row = FindOperandAccessRow(operandKind);
    readWrite = row.readWrite;
    readOnly = row.readOnly;
    writeOnly = row.writeOnly;
}

bool CTagDialogUtilities::IsTagAccessAllowed(uint32_t access, int operandKind)
{
    bool readWrite = false, readOnly = false, writeOnly = false;
    GetOperandAccessRules(operandKind, readWrite, readOnly, writeOnly);
    switch (access) {
    case TAG_ACCESS_READ_WRITE: return readWrite;
    case TAG_ACCESS_READ_ONLY: return readOnly;
    case TAG_ACCESS_WRITE_ONLY: return writeOnly;
    default: return false;
    }
}

uint8_t CTagDialogUtilities::GetAccessText(int operandKind, std::string* text)
{
    const OperandAccessRow& row = FindOperandAccessRow(operandKind);
    uint8_t access = TAG_ACCESS_READ_WRITE;
    std::string result = row.text;
    // Access is read-write unless the row allows only reading or only writing. The text is the
    // row's own text except in those two cases.
    if (!row.readWrite && row.readOnly && !row.writeOnly) {
        access = TAG_ACCESS_READ_ONLY;
        result = "ROnly";
    } else if (!row.readWrite && !row.readOnly && row.writeOnly) {
        access = TAG_ACCESS_WRITE_ONLY;
        result = "WOnly";
    }
    if (text != nullptr)
        *text = result;
    return access;
}

uint32_t CTagDialogUtilities::GetValueClass(int dataType)
{
    switch (dataType) {
    case SIGNED_INT_8: case SIGNED_INT_16: case SIGNED_INT_32: case FLOATING_PT_32: return 1;
    case DISCRETE: case UNSIGNED_INT_8: case UNSIGNED_INT_16: case UNSIGNED_INT_32:
    case BCD_INT_8: case BCD_INT_16: case BCD_INT_32: return 2;
    case ASCII_STRING: return 3;
    default:
        // An unknown type shows a message and is treated as class 1.
        theApp().AppMessageBoxFormat(IDS_UNABLE_TO_GET_DATATYPE, plat::MB_ICONINFORMATION);
        return 1;
    }
}

bool CTagDialogUtilities::IsIoTypeChoiceOpen(int operandKind)
{
    static constexpr int kClosed[] = {1, 6, 7, 8, 22, 23, 24, 33, 34, 35, 60, 72, 73, 74, 75};
    return std::find(std::begin(kClosed), std::end(kClosed), operandKind) == std::end(kClosed);
}

// ---- combos ------------------------------------------------------------------------------

CDataTypeComboItems CTagDialogUtilities::GetDataTypeComboItems(int operandKind)
{
    CDataTypeComboItems combo;
    std::vector<uint8_t> types;
    GetAllowedDataTypes(operandKind, &types);
    for (uint8_t type : types)
        combo.items.emplace_back(GetDataTypeCodeName(type), type);
    // The combo is disabled under a restriction, or when there is exactly one item to choose from.
    combo.enabled = !IsRestricted(operandKind) && combo.items.size() != 1;
    return combo;
}

int CTagDialogUtilities::SelectDataTypeInCombo(const CDataTypeComboItems& combo, int dataType)
{
    const auto indexOf = [&](int type) {
        const std::string name = GetDataTypeCodeName(type);
        for (size_t i = 0; i < combo.items.size(); ++i)
            if (combo.items[i].first == name)
                return static_cast<int>(i);
        return -1;
    };
    // A valid type gives its index, or -1 when the combo lacks it. Otherwise the first default,
    // then the second default, then the first item is chosen; -1 means the combo is empty.
    if (IsValidDataTypeCode(dataType))
        return indexOf(dataType);
    const int fallback = combo.items.empty() ? -1 : 0;
    if (!IsValidDataTypeCode(g_nDefaultDataType))
        return fallback;
    int index = indexOf(g_nDefaultDataType);
    if (index < 0 && IsValidDataTypeCode(TagProgramState().nSecondDefaultDataType))
        index = indexOf(TagProgramState().nSecondDefaultDataType);
    return index >= 0 ? index : fallback;
}

uint8_t CTagDialogUtilities::GetDataTypeFromCombo(const std::string& comboText)
{
    const int type = DataTypeFromCodeName(app_text::Trim(comboText));
    // A name that is not a known type code gives DISCRETE.
    return IsValidDataTypeCode(type) ? static_cast<uint8_t>(type) : uint8_t{DISCRETE};
}

bool CTagDialogUtilities::IsTagAcceptedForCombo(const CTagList* tag, uint32_t selectedTagId, int operandKind,
                                                const std::function<bool(const CTagList&)>& comboAllows) const
{
    if (tag == nullptr)
        return false;
    // The currently selected tag skips the combo's own filter so that it stays listed. The type
    // and access rules still apply to it.
    if (tag->m_nTagId != selectedTagId && comboAllows && !comboAllows(*tag))
        return false;
    if (!IsDataTypeAllowed(operandKind, tag->m_nDataType) || !IsTagAccessAllowed(tag->m_nAccess, operandKind))
        return false;
    return GetMemberKindOfTag(*tag) != 3;
}

std::vector<CTagList*> CTagDialogUtilities::GetTagComboEntries(
    uint32_t selectedTagId, int operandKind, int& selection, const std::function<bool(const CTagList&)>& comboAllows) const
{
    std::vector<CTagList*> entries;
    selection = -1;
    for (CTagList* tag : m_localTags) {
        if (!IsTagAcceptedForCombo(tag, selectedTagId, operandKind, comboAllows))
            continue;
        // The selection is the index of the first accepted entry with the selected id, or -1 when
        // there is none.
        if (selectedTagId != 0 && tag->m_nTagId == selectedTagId && selection < 0)
            selection = static_cast<int>(entries.size());
        entries.push_back(tag);
    }
    return entries;
}

// ---- sorting --------------------------------------------------------------------------------

void CTagDialogUtilities::SortTagList(const std::string& column, bool bLocal, bool ascending)
{
    CTagListArray& list = List(bLocal);
    std::vector<CTagList*> order(list.begin(), list.end());
    // Name order runs over the whole list. Other columns sort each io group apart and then join
    // the groups.
    if (column == "TagName") {
        SortTagArray(column, ascending, order, 1);
        list.Reorder(std::move(order));
        return;
    }
    SortTagsInIoGroups(column, ascending, order);
    list.Reorder(std::move(order));
}

int GetTagIoGroup(int32_t ioType)
{
    switch (ioType) {
    case TAG_IO_PLC1: return 1;
    case TAG_IO_PLC2: return 2;
    case TAG_IO_EXPRESSION: return 3;
    default: return 0;
    }
}

void CTagDialogUtilities::SortTagsInIoGroups(const std::string& column, bool ascending, std::vector<CTagList*>& tags)
{
    // The groups are indexed by GetTagIoGroup. Descending order also reverses the group order:
    // expression, PLC 2, PLC 1, internal.
    std::vector<CTagList*> groups[4];  // internal, PLC 1, PLC 2, expression
    for (CTagList* tag : tags)
        groups[GetTagIoGroup(tag->m_nIoType)].push_back(tag);
    for (int g = 0; g < 4; ++g)
        SortTagArray(column, ascending, groups[g], g == 2 ? 2 : 1);
    tags.clear();
    for (int i = 0; i < 4; ++i) {
        const auto& group = groups[ascending ? i : 3 - i];
        tags.insert(tags.end(), group.begin(), group.end());
    }
}

void CTagDialogUtilities::SortTagArray(const std::string& column, bool ascending, std::vector<CTagList*>& tags,
                                       int port)
{
    if (tags.size() < 2)
        return;
    const auto byName = [](const CTagList* a, const CTagList* b) { return a->m_strName < b->m_strName; };
    // Id order is always ascending, whatever the ascending flag says.
    if (column == "TagIndex") {
        std::stable_sort(tags.begin(), tags.end(),
                         [](const CTagList* a, const CTagList* b) { return a->m_nTagId < b->m_nTagId; });
        return;
    }
    if (column == "TagName") {
        std::stable_sort(tags.begin(), tags.end(), [&](const CTagList* a, const CTagList* b) {
            return ascending ? byName(a, b) : byName(b, a);
        });
        return;
    }
    // Any other column name leaves the order unchanged.
    if (column != "TagDataType" && column != "TagAddress")
        return;
    const CPlcDetails* driver = HasPlcDetailsList() ? GetPlcDetailsList().GetDriver(port) : nullptr;
    // Without a driver and its module, data type and address sorts leave the order unchanged.
    if (driver == nullptr || driver->GetModule() == nullptr)
        return;
    const auto compare = driver->GetModule()->Function<PlcCompareMapStringsFn>(PLCDRV_EXPORT_COMPARE_MAP_STRINGS);
    PlcDriverContext context{};
    // Only this model's comparison gets the library that LoadNubrixDll returns in its context.
    if (driver->IsMfgCode21Model1())
        context.nubrix = ::LoadNubrixDll();
    // Expression tags, then internal tags, each by name; then PLC tags by address.
    // The keys stand beside the records in one array, so that the many
    // comparisons of a sort do not reach into every record and its address.
    struct SortEntry {
        CTagList* tag;
        int rank;
        uint8_t dataType;
        bool hasAddress;
        std::array<uint8_t, kAddressByteCount> address;
    };
    std::vector<SortEntry> entries;
    entries.reserve(tags.size());
    for (CTagList* tag : tags) {
        SortEntry entry{tag, tag->m_nIoType == TAG_IO_EXPRESSION ? 0 : tag->m_nIoType == TAG_IO_INTERNAL ? 1 : 2,
                        tag->m_nDataType, tag->HasAddressBytes(), {}};
        if (entry.hasAddress)
            std::copy_n(tag->GetAddressBytes(), kAddressByteCount, entry.address.begin());
        entries.push_back(entry);
    }
    const auto addressLess = [&](const SortEntry& a, const SortEntry& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        // The driver compares only two PLC tags that both have addresses. Equal addresses and
        // every other pair fall back to the name.
        if (a.rank == 2 && compare != nullptr && a.hasAddress && b.hasAddress) {
            const int32_t order = compare(a.address.data(), b.address.data(), &context);
            if (order != 0)
                return order < 0;
        }
        return byName(a.tag, b.tag);
    };
    // A data type sort puts the type first, then the address order above.
    const bool byDataType = column == "TagDataType";
    const auto less = [&](const SortEntry& a, const SortEntry& b) {
        if (byDataType && a.dataType != b.dataType)
            return a.dataType < b.dataType;
        return addressLess(a, b);
    };
    const auto ordered = [&](const SortEntry& a, const SortEntry& b) { return ascending ? less(a, b) : less(b, a); };
    // A list already in order (a save sorts before it writes) stays as it is.
    if (std::is_sorted(entries.begin(), entries.end(), ordered))
        return;
    std::stable_sort(entries.begin(), entries.end(), ordered);
    // Only the tag pointers are written back, in the new order. The caller's list is reordered
    // from them.
    for (size_t i = 0; i < entries.size(); ++i)
        tags[i] = entries[i].tag;
}

// ---- project files and online values ------------------------------------------------------

bool CTagDialogUtilities::LoadProjectTagDatabase()
{
    // An empty reader gives false, without any read attempt.
    const auto& read = TagDatabaseFileAccess().read;
    return read && read(GetProjectFileName(g_strProjectPath, PFK_TAG_DATABASE), GetProjectTagList());
}

bool CTagDialogUtilities::SaveProjectTagDatabase()
{
    // The project list, not the local one, is put in ascending address order before it is written.
    SortTagList("TagAddress", false, true);  // the file's record order
    const auto& write = TagDatabaseFileAccess().write;
    return write && write(GetProjectFileName(g_strProjectPath, PFK_TAG_DATABASE), GetProjectTagList());
}

bool CTagDialogUtilities::ReadLocalTagValuesFromPlc(CTagDeviceCommands* device)
{
    // An empty local list succeeds without using the device.
    if (m_localTags.empty())
        return true;
    return ReadTagValuesInBatches(device, std::vector<CTagList*>(m_localTags.begin(), m_localTags.end()));
}
