// Tag merge between projects: the tags another project's parts refer to are
// shared, copied or copied under a new name into a working copy of this
// project's tags, member tags travelling with their base tags.

#include <strings.h>

#include <algorithm>

#include "app/AppMessages.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"

// Stores the context first, because every other merge step reads its source, target and items
// through m_pMergeContext. Returns with nothing merged when either side is missing. Undotted names
// are handled in the first pass and dotted ones in the second, so base tags are already placed or
// mapped in the target when their members and bits come up.
void CTagAutoUtil::MergeProjectTags(CTagMergeContext& context)
{
    m_pMergeContext = &context;
    if (context.pSource == nullptr || context.pTarget == nullptr)
        return;
    for (CTagMergeItem& item : context.items)
        MergeTagFirstPass(item);
    for (CTagMergeItem& item : context.items)
        MergeTagSecondPass(item);
}

// Two records count as the same tag only when access, data type, name and address all match, with
// name and address compared ignoring case. A null on either side gives false.
bool CTagAutoUtil::IsSameTag(const CTagList* first, const CTagList* second)
{
    return first != nullptr && second != nullptr && first->m_nAccess == second->m_nAccess &&
           first->m_nDataType == second->m_nDataType &&
           strcasecmp(first->m_strName.c_str(), second->m_strName.c_str()) == 0 &&
           strcasecmp(first->m_strAddress.c_str(), second->m_strAddress.c_str()) == 0;
}

// An item with a non-zero target ID is already mapped and is skipped. An unknown source ID gives
// false. A dotted name returns true untouched so the second pass can take it. A name missing from
// the target brings the tag in with its members. A matching tag is shared only when both member
// searches return the same value; any other clash imports the tag under a new name.
bool CTagAutoUtil::MergeTagFirstPass(CTagMergeItem& item)
{
    if (item.nTargetTagId != 0)
        return true;
    CTagDialogUtilities& source = *m_pMergeContext->pSource;
    CTagDialogUtilities& target = *m_pMergeContext->pTarget;
    CTagList* tag = source.GetTagById(item.nSourceTagId, true);
    if (tag == nullptr || tag->m_strName.find('.') != std::string::npos)
        return tag != nullptr;  // members, bits and IO tags wait for the second pass
    CTagList* found = target.FindTagByName(tag->m_strName, true);
    if (found == nullptr)
        return ImportTagWithMembers(item, tag);
    if (IsSameTag(tag, found)) {
        std::vector<CTagSlot> members;
        if (source.FindExistingMembers(*tag, members, true) == target.FindExistingMembers(*found, members, true))
            return MapImportedTag(item, tag, found);
    }
    return ImportTagRenamed(item, tag);
}

// A dotted name already in the target is shared when it is the same tag, else renamed. An IO tag
// with no match returns false and is not imported. A member whose base is missing from the target
// brings in the source base with all its members, which covers this item too. A bit of an
// identical base is copied under its own name; every other case is renamed.
bool CTagAutoUtil::MergeTagSecondPass(CTagMergeItem& item)
{
    if (item.nTargetTagId != 0)
        return true;
    CTagDialogUtilities& source = *m_pMergeContext->pSource;
    CTagDialogUtilities& target = *m_pMergeContext->pTarget;
    CTagList* tag = source.GetTagById(item.nSourceTagId, true);
    if (tag == nullptr || tag->m_strName.find('.') == std::string::npos)
        return tag != nullptr;
    if (CTagList* found = target.FindTagByName(tag->m_strName, true))
        return IsSameTag(tag, found) ? MapImportedTag(item, tag, found) : ImportTagRenamed(item, tag);
    if (IsIoTag(*tag))
        return false;
    std::string baseName;
    const int kind = source.GetMemberKindOfTag(*tag, &baseName);
    if (kind == TAG_MEMBER_NONE)
        return ImportTagRenamed(item, tag);
    const CTagList* targetBase = target.FindTagByName(baseName, true);
    const CTagList* sourceBase = source.FindTagByName(baseName, true);
    if (targetBase == nullptr)
        return ImportTagWithMembers(item, sourceBase);
    if (IsSameTag(sourceBase, targetBase) && kind == TAG_MEMBER_BIT)
        return AddImportedTag(item, tag);
    return ImportTagRenamed(item, tag);
}

// Each shared mapping counts one more use on the target tag. The source record is not needed here.
bool CTagAutoUtil::MapImportedTag(CTagMergeItem& item, const CTagList*, CTagList* target)
{
    ++target->m_nUseCount;
    item.nTargetTagId = target->m_nTagId;
    return true;
}

// The new ID is one past the target's highest. When the highest is already kMaxTagId (0xFFFF),
// nothing is added and the result is false. The mapping goes to the first item whose source ID
// equals the copied tag's ID, which need not be the item passed in. This lets members brought in
// alongside a base get their own items mapped.
bool CTagAutoUtil::AddImportedTag(CTagMergeItem& item, const CTagList* tag)
{
    if (tag == nullptr)
        return false;
    CTagDialogUtilities& target = *m_pMergeContext->pTarget;
    const uint32_t highest = target.GetMaxTagId(true);
    if (highest >= kMaxTagId)
        return false;
    auto copy = std::make_unique<CTagList>(*tag);
    copy->m_bReferenceFlag = 1;
    copy->m_nTagId = highest + 1;
    CTagList* added = target.LocalTags().Add(std::move(copy));
    for (CTagMergeItem& other : m_pMergeContext->items)
        if (other.nSourceTagId == tag->m_nTagId) {
            MapImportedTag(other, tag, added);
            break;
        }
    (void)item;
    return true;
}

// Adds the base first, then each non-null member slot, then the bit member tags. Failures of
// single adds are not reported: the result is true for any non-null tag.
bool CTagAutoUtil::ImportTagWithMembers(CTagMergeItem& item, const CTagList* tag)
{
    if (tag == nullptr)
        return false;
    CTagDialogUtilities& source = *m_pMergeContext->pSource;
    AddImportedTag(item, tag);
    std::vector<CTagSlot> members;
    source.FindExistingMembers(*tag, members, true);
    for (const CTagSlot& slot : members)
        if (slot.pTag != nullptr)
            AddImportedTag(item, slot.pTag);
    for (const CTagSlot& slot : source.CollectBitMemberTags(*tag, true))
        AddImportedTag(item, slot.pTag);
    return true;
}

// When no free name exists, or UpdateMembersOfBase returns a non-empty result for the renamed
// copy, the result is false and nothing is imported. Otherwise the source record itself takes the
// new name before it is imported, so the source list changes too.
bool CTagAutoUtil::ImportTagRenamed(CTagMergeItem& item, CTagList* tag)
{
    const std::string name = MakeImportName(tag->m_strName);
    if (name.empty())
        return false;
    CTagDialogUtilities& source = *m_pMergeContext->pSource;
    const auto renamed = std::make_unique<CTagList>(*tag);
    renamed->m_strName = name;
    if (!source.UpdateMembersOfBase(*tag, renamed.get(), nullptr, true).empty())
        return false;
    tag->m_strName = name;
    return ImportTagWithMembers(item, tag);
}

// Dots are dropped first, so "Motor.Speed" tries "MotorSpeed", then "MotorSpeed_1" up to
// "MotorSpeed_998". A name is free only if it fits kMaxTagNameLength and neither the owner's list
// nor the target has it. If none is free, the result is empty. A base already longer than 40
// characters never fits, since suffixes only lengthen it.
std::string CTagAutoUtil::MakeImportName(const std::string& name) const
{
    std::string base = name;
    base.erase(std::remove(base.begin(), base.end(), '.'), base.end());
    const CTagDialogUtilities* target = m_pMergeContext != nullptr ? m_pMergeContext->pTarget : nullptr;
    const auto isFree = [&](const std::string& candidate) {
        return candidate.size() <= kMaxTagNameLength && m_pOwner->FindTagByName(candidate, false) == nullptr &&
               (target == nullptr || target->FindTagByName(candidate, true) == nullptr);
    };
    if (isFree(base))
        return base;
    for (int n = 1; n <= 998; ++n)
        if (const std::string candidate = FormatString("%s_%d", base.c_str(), n); isFree(candidate))
            return candidate;
    return {};
}
