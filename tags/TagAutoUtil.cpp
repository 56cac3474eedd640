// Member tags of base tags: suffix tables, member layout, base tag checks,
// member creation, keeping members in step and the deletion rules.

#include "tags/TagAutoUtil.h"

#include <strings.h>

#include <algorithm>
#include <array>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Each table lists the suffixes in slot order; PrepareMemberTags places a member by its index in
// the table.
const std::array<const char*, 5> kMemberTimerSuffixes = {".ACC", ".RST", ".EN", ".DN", ".PRE"};
const std::array<const char*, 4> kMemberReservedSuffixes = {".RES1", ".RES2", ".RES3", ".RES4"};
const std::array<const char*, 18> kMemberPidRegisterSuffixes = {
    ".Rate",  ".SP",     ".KV",    ".KC",    ".KP",         ".Deadband",       ".SPLow",       ".SPHigh",      ".CVLow",
    ".CVHigh", ".CVOffset", ".Error", ".AutotuneStatus", ".TimeoutTime", ".CycleTime", ".MinOnTime", ".MinOffTime",
    ".PercentStepChange"};
const std::array<const char*, 6> kMemberPidDiscreteSuffixes = {".LoopMode",  ".AntiWindup",     ".UsePVSqrt",
                                                               ".Saturation", ".StartAutotune", ".TuningType"};
// Index of ".Error" in the PID register table; PrepareMemberTags makes that member SIGNED_INT_16.
constexpr size_t kMemberPidErrorIndex = 11;

/// Words a value of the type takes in a member block: 1 or 2; 0 for types no base may have.
int MemberWordWidth(uint8_t dataType)
{
    switch (dataType) {
    case SIGNED_INT_16:
    case UNSIGNED_INT_16: return 1;
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case FLOATING_PT_32: return 2;
    default: return 0;
    }
}

// 0xFF stands in for a tag without address bytes, and it equals none of the memory type codes.
uint8_t MemberMemoryType(const CTagList& tag)
{
    const uint8_t* address = tag.GetAddressBytes();
    return address == nullptr ? uint8_t{0xFF} : address[0];
}

// GetPlcMemoryTypeIndex gives row 0 for an unknown code, so an unknown code gets row 0's name.
std::string MemberMemoryTypeName(uint8_t code)
{
    return g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(code))].name;
}

// An unknown code likewise gets row 0's size.
uint16_t MemberMemorySize(uint8_t code)
{
    return g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(code))].sizeInWords;
}

// Case-insensitive, so "Pump.acc" matches "Pump.ACC".
bool MemberNameIs(const std::string& name, const std::string& wanted)
{
    return strcasecmp(name.c_str(), wanted.c_str()) == 0;
}

/// The bit number 0-15 a "<base>.<n>" name ends in, -1 otherwise.
int MemberBitOfName(const std::string& afterDot)
{
    // Trims the text, then compares it with the decimal forms of 0-15, so " 3 " gives 3 while "03"
    // and "16" give -1.
    const std::string text = app_text::Trim(afterDot);
    for (int bit = 0; bit < 16; ++bit)
        if (text == std::to_string(bit))
            return bit;
    return -1;
}

}  // namespace

CTagAutoUtil::CTagAutoUtil(CTagDialogUtilities* owner) : m_pOwner(owner) {}

CTagAutoUtil::~CTagAutoUtil() = default;

// Every lookup goes through m_pOwner, which most methods use without a null check.
CTagListArray& CTagAutoUtil::TagList(bool bLocal) const { return m_pOwner->List(bLocal); }

// Looks in the local list first and then in the global one, so a local tag hides a global tag of
// the same name.
CTagList* CTagAutoUtil::FindBaseByName(const std::string& name) const
{
    if (CTagList* tag = m_pOwner->FindTagByName(name, true))
        return tag;
    return m_pOwner->FindTagByName(name, false);
}

// ---- entries and tables --------------------------------------------------------------

CMemberTagListView* CTagAutoUtil::Setup(int comboIndex, int kind, uint8_t parameter, CTagComboSet* tagControl,
                                        CMemberTagListView* listControl)
{
    // Replaces all earlier entries with this single one; further combos are added with
    // AddBaseTagEntry.
    m_baseTagEntries.clear();
    AddBaseTagEntry(comboIndex, kind, parameter);
    m_pTagControl = tagControl;
    m_pListControl = listControl;
    return m_pListControl;
}

void CTagAutoUtil::AddBaseTagEntry(int comboIndex, int kind, uint8_t parameter)
{
    m_baseTagEntries.push_back({comboIndex, parameter, kind});
}

// The number of member slots that follow slot 0. A timer/counter has 2 word slots after the base
// word, giving three in all. Reserved uses the parameter cast to uint8_t, or 4 when that is 0, so
// 300 becomes 44. PID counts its suffixes minus one: 32 - 1 = 31 for registers and 8 - 1 = 7 for
// discretes.
uint8_t CTagAutoUtil::GetMemberOffsetCount(int kind, int parameter)
{
    switch (kind) {
    case TAG_MEMBER_TIMER_COUNTER: return 2;
    case TAG_MEMBER_RESERVED: return static_cast<uint8_t>(parameter) >= 1 ? static_cast<uint8_t>(parameter) : 4;
    case TAG_MEMBER_PID_REGISTER:
    case TAG_MEMBER_PID_DISCRETE: return static_cast<uint8_t>(GetMemberSuffixes(kind).size() - 1);
    default: return 0;
    }
}

uint8_t CTagAutoUtil::GetEntryMemberOffsetCount(size_t entryIndex) const
{
    if (entryIndex >= m_baseTagEntries.size())
        return 0;
    return GetMemberOffsetCount(m_baseTagEntries[entryIndex].nKind, m_baseTagEntries[entryIndex].nParameter);
}

std::string CTagAutoUtil::GetMemberKindName(int kind)
{
    switch (kind) {
    case TAG_MEMBER_TIMER_COUNTER: return "Timer/Counter Tag.";
    case TAG_MEMBER_RESERVED: return "Reserved Base Tag.";
    case TAG_MEMBER_PID_REGISTER: return "PID Base Register Tag.";
    case TAG_MEMBER_PID_DISCRETE: return "PID Base Discrete Tag.";
    default: return {};
    }
}

// The PID tables are padded with reserve names whose number is the slot index + 1: .RES19 to
// .RES32 in slots 18-31 for registers, and .RES7 and .RES8 in slots 6-7 for discretes. Any other
// kind gets no suffixes.
std::vector<std::string> CTagAutoUtil::GetMemberSuffixes(int kind)
{
    std::vector<std::string> suffixes;
    switch (kind) {
    case TAG_MEMBER_TIMER_COUNTER: suffixes.assign(kMemberTimerSuffixes.begin(), kMemberTimerSuffixes.end()); break;
    case TAG_MEMBER_RESERVED: suffixes.assign(kMemberReservedSuffixes.begin(), kMemberReservedSuffixes.end()); break;
    case TAG_MEMBER_PID_REGISTER:
        suffixes.assign(kMemberPidRegisterSuffixes.begin(), kMemberPidRegisterSuffixes.end());
        for (int n = 19; n <= 32; ++n)
            suffixes.push_back(FormatString(".RES%d", n));
        break;
    case TAG_MEMBER_PID_DISCRETE:
        suffixes.assign(kMemberPidDiscreteSuffixes.begin(), kMemberPidDiscreteSuffixes.end());
        for (int n = 7; n <= 8; ++n)
            suffixes.push_back(FormatString(".RES%d", n));
        break;
    default: break;
    }
    return suffixes;
}

std::vector<std::string> CTagAutoUtil::GetMemberNames(const CTagList& base, int kind)
{
    std::vector<std::string> names;
    for (const std::string& suffix : GetMemberSuffixes(kind))
        names.push_back(base.m_strName + suffix);
    return names;
}

// Splits the name at the first dot and keeps the dot in the suffix. The kinds are tried from
// TAG_MEMBER_TIMER_COUNTER to TAG_MEMBER_PID_DISCRETE in enum order. baseName is filled even when
// the result is TAG_MEMBER_NONE.
int CTagAutoUtil::GetMemberKindOfTag(const CTagList& tag, std::string* baseName) const
{
    const size_t dot = tag.m_strName.find('.');
    if (dot == std::string::npos)
        return TAG_MEMBER_NONE;
    const std::string base = tag.m_strName.substr(0, dot);
    if (baseName != nullptr)
        *baseName = base;
    const std::string suffix = tag.m_strName.substr(dot);
    for (int kind = TAG_MEMBER_TIMER_COUNTER; kind <= TAG_MEMBER_PID_DISCRETE; ++kind) {
        const std::vector<std::string> suffixes = GetMemberSuffixes(kind);
        const bool named = std::any_of(suffixes.begin(), suffixes.end(),
                                       [&](const std::string& s) { return MemberNameIs(suffix, s); });
        // A suffix makes a member only of a base that exists.
        if (named && FindBaseByName(base) != nullptr)
            return kind;
    }
    // Any dotted name on an R bit address counts as a bit member, whether or not its base exists.
    // A name without a dot is never a member.
    const uint8_t* address = tag.GetAddressBytes();
    if (address != nullptr && address[0] == PLC_MEMORY_R && address[3] < kWholeWordBit)
        return TAG_MEMBER_BIT;
    return TAG_MEMBER_NONE;
}

bool CTagAutoUtil::IsPlainTag(const CTagList& tag) const
{
    return GetMemberKindOfTag(tag) == TAG_MEMBER_NONE && GetSystemTagIndex(tag) == 0 && !IsIoTag(tag);
}

// ---- base tag checks ---------------------------------------------------------------------

std::string CTagAutoUtil::CheckBaseTagName(int kind, const std::string& name)
{
    // At these limits the longest member names come to 40 characters: 22 + 18 for
    // ".PercentStepChange", and 35 + 5 for ".RES4".
    if (name.find('.') != std::string::npos)
        return "Invalid Base Tag Name.\nBase Tag Name can not contain '.'.";
    const size_t limit = kind == TAG_MEMBER_PID_REGISTER || kind == TAG_MEMBER_PID_DISCRETE ? 22 : 35;
    if (name.size() > limit)
        return FormatString("Invalid Base Tag Name.\nBase Tag Name exceeds maximum %d character limit.",
                            static_cast<int>(limit));
    return {};
}

// The checks run in order and the first failure's message is returned. Kinds from TAG_MEMBER_BIT
// to TAG_MEMBER_PID_REGISTER in enum order require R. TAG_MEMBER_BIT stops after its discrete
// test, so it gets no data type or range check.
std::string CTagAutoUtil::CheckBaseTag(int kind, const CTagList* tag)
{
    if (tag == nullptr)
        return "Invalid Tag.";
    if (tag->m_nIoType != TAG_IO_PLC1)
        return "Invalid Base Tag.";
    if (std::string message = CheckBaseTagName(kind, tag->m_strName); !message.empty())
        return message;
    const uint8_t memory = MemberMemoryType(*tag);
    if (kind >= TAG_MEMBER_BIT && kind <= TAG_MEMBER_PID_REGISTER) {
        if (memory != PLC_MEMORY_R)
            return FormatString("Base Tag Memory Type has to be '%s' type.", MemberMemoryTypeName(PLC_MEMORY_R).c_str());
        if (kind == TAG_MEMBER_BIT)
            return tag->m_nDataType == DISCRETE ? "Base Tag can not be Discrete" : "";
    } else if (kind == TAG_MEMBER_PID_DISCRETE) {
        if (memory != PLC_MEMORY_S)
            return FormatString("Base Tag Memory Type has to be '%s' type.", MemberMemoryTypeName(PLC_MEMORY_S).c_str());
    } else if (memory != PLC_MEMORY_S && memory != PLC_MEMORY_R) {
        return "Base Tag Memory Type has to be either 'R' or 'S' type.";
    }
    const uint8_t type = tag->m_nDataType;
    if (type != DISCRETE && MemberWordWidth(type) == 0)
        return "Invalid Base Tag Data Type.";
    if (kind == TAG_MEMBER_NONE)
        return {};
    if ((kind == TAG_MEMBER_PID_DISCRETE) != (type == DISCRETE))
        return "Invalid Base Tag Data Type.";
    if (kind == TAG_MEMBER_TIMER_COUNTER && type != UNSIGNED_INT_16 && type != UNSIGNED_INT_32)
        return "Base Tag Data Type has to be Unsigned_16 or Unsigned_32.";
    const int width = kind == TAG_MEMBER_PID_REGISTER || kind == TAG_MEMBER_PID_DISCRETE ? 1 : MemberWordWidth(type);
    // Reserved is measured with the default count, because the parameter given here is 0. Example:
    // a UNSIGNED_INT_32 timer base needs 3 × 2 = 6 words, so it fails when its word address + 6
    // exceeds the memory size.
    const int last = GetMemberOffsetCount(kind, 0);
    if ((last + 1) * width + tag->GetWordAddress() > MemberMemorySize(memory))
        return "Address extended beyond the permitted value.";
    return {};
}

bool CTagAutoUtil::CheckBaseTagForKind(int kind, const CTagList* tag, std::string* message)
{
    std::string text = CheckBaseTag(kind, tag);
    const bool ok = text.empty();
    if (message != nullptr)
        *message = std::move(text);
    return ok;
}

// The first entry for the combo decides; a combo with no entry accepts any tag.
bool CTagAutoUtil::IsTagAllowedForCombo(const CTagList* tag, int comboIndex) const
{
    for (const CBaseTagEntry& entry : m_baseTagEntries)
        if (entry.nComboIndex == comboIndex)
            return CheckBaseTagForKind(entry.nKind, tag);
    return true;
}

// ---- finding members -----------------------------------------------------------------------

int CTagAutoUtil::FindExistingMembers(const CTagList& base, std::vector<CTagSlot>& members, bool bLocal) const
{
    const CTagListArray& list = TagList(bLocal);
    std::array<std::vector<std::string>, TAG_MEMBER_PID_DISCRETE + 1> names;
    for (int kind = 0; kind <= TAG_MEMBER_PID_DISCRETE; ++kind)
        names[static_cast<size_t>(kind)] = GetMemberNames(base, kind);
    // Every member name is the base's name and a suffix from "."; the rest
    // of the list is passed over at one comparison a tag.
    const std::string prefix = base.m_strName + ".";
    // The cheap prefix test comes first, and the full case-insensitive name comparison runs only
    // when it passes.
    const auto slotOf = [&prefix](const std::vector<std::string>& kindNames, const CTagList& tag) -> int {
        if (tag.m_strName.size() <= prefix.size() ||
            strncasecmp(tag.m_strName.c_str(), prefix.c_str(), prefix.size()) != 0)
            return -1;
        for (size_t i = 0; i < kindNames.size(); ++i)
            if (MemberNameIs(tag.m_strName, kindNames[i]))
                return static_cast<int>(i);
        return -1;
    };
    for (size_t position = 0; position < list.size(); ++position) {
        for (int kind = 0; kind <= TAG_MEMBER_PID_DISCRETE; ++kind) {
            const std::vector<std::string>& kindNames = names[static_cast<size_t>(kind)];
            const int first = slotOf(kindNames, *list[position]);
            if (first < 0)
                continue;
            members.assign(kindNames.size(), CTagSlot{});
            // nPosition is the tag's index in the list at the time of the search.
            members[static_cast<size_t>(first)] = {list[position], static_cast<int64_t>(position)};
            size_t filled = 1;
            for (size_t next = position + 1; next < list.size() && filled < members.size(); ++next) {
                const int slot = slotOf(kindNames, *list[next]);
                if (slot >= 0 && members[static_cast<size_t>(slot)].pTag == nullptr) {
                    members[static_cast<size_t>(slot)] = {list[next], static_cast<int64_t>(next)};
                    ++filled;
                }
            }
            return kind;
        }
    }
    return TAG_MEMBER_NONE;
}

// The base only has to pass the TAG_MEMBER_NONE check, so S and discrete bases also qualify here.
// Members are picked by name: the base name matched case-insensitively, then "." and an exact
// number 0-15. For each number, the first tag in the list wins.
std::vector<CTagSlot> CTagAutoUtil::CollectBitMemberTags(const CTagList& base, bool bLocal) const
{
    std::vector<CTagSlot> bits;
    if (!CheckBaseTagForKind(TAG_MEMBER_NONE, &base))
        return bits;
    std::array<bool, 16> taken{};
    const CTagListArray& list = TagList(bLocal);
    for (size_t position = 0; position < list.size(); ++position) {
        const std::string& name = list[position]->m_strName;
        if (name.size() <= base.m_strName.size() + 1 || name[base.m_strName.size()] != '.' ||
            strncasecmp(name.c_str(), base.m_strName.c_str(), base.m_strName.size()) != 0)
            continue;
        // The whole name, not a prefix of it: "A.1" is no bit member of "A.10".
        const int bit = MemberBitOfName(name.substr(base.m_strName.size() + 1));
        // The second comparison rejects what the trimming in MemberBitOfName would accept, such as
        // "A. 3".
        if (bit < 0 || taken[static_cast<size_t>(bit)] || name.substr(base.m_strName.size() + 1) != std::to_string(bit))
            continue;
        taken[static_cast<size_t>(bit)] = true;
        bits.push_back({list[position], static_cast<int64_t>(position)});
    }
    return bits;
}

// Used bits are read from address byte 3, not from the names, so a tag named A.3 on bit 5 takes
// bit 5. The free bits are returned in ascending order.
std::vector<uint8_t> CTagAutoUtil::GetFreeBits(const CTagList& base, bool bLocal) const
{
    std::vector<uint8_t> free;
    if (!CheckBaseTagForKind(TAG_MEMBER_BIT, &base))
        return free;
    std::array<bool, 16> used{};
    for (const CTagSlot& slot : CollectBitMemberTags(base, bLocal)) {
        const uint8_t* address = slot.pTag->GetAddressBytes();
        if (address != nullptr && address[3] < 16)
            used[address[3]] = true;
    }
    for (uint8_t bit = 0; bit < 16; ++bit)
        if (!used[bit])
            free.push_back(bit);
    return free;
}

// Requires a discrete tag with exactly one dot, a number 0-15 after it, and a base in the same
// list that passes the bit check. A bit already taken by another tag is not checked for.
bool CTagAutoUtil::MakeBitOfBaseTag(CTagList& tag, bool bLocal)
{
    if (tag.m_nDataType != DISCRETE || std::count(tag.m_strName.begin(), tag.m_strName.end(), '.') != 1)
        return false;
    const size_t dot = tag.m_strName.find('.');
    const int bit = MemberBitOfName(tag.m_strName.substr(dot + 1));
    if (bit < 0)
        return false;
    const CTagList* base = m_pOwner->FindTagByName(tag.m_strName.substr(0, dot), bLocal);
    if (base == nullptr || !CheckBaseTagForKind(TAG_MEMBER_BIT, base))
        return false;
    const std::string name = tag.m_strName;
    const uint32_t tagId = tag.m_nTagId;
    const uint32_t useCount = tag.m_nUseCount;
    // Every base field is copied, and then the name, id and use count are restored. Example:
    // "Speed" at "R10" turns "Speed.3" into "R10/3", with base's address bytes and byte 3 set to
    // 3.
    tag.CopyFrom(*base);
    tag.m_strName = name;
    tag.m_nTagId = tagId;
    tag.m_nUseCount = useCount;
    tag.m_strAddress = FormatString("%s/%d", base->m_strAddress.c_str(), bit);
    tag.m_nDataType = DISCRETE;
    uint8_t bytes[kAddressByteCount];
    std::copy_n(tag.GetAddressBytes(), kAddressByteCount, bytes);
    bytes[3] = static_cast<uint8_t>(bit);
    tag.SetAddressBytes(kAddressByteCount, bytes);
    return true;
}

// ---- creating and preparing members --------------------------------------------------------

std::string CTagAutoUtil::CreateMemberTags(CTagList* base, int kind, uint8_t parameter, std::vector<CTagSlot>& members,
                                           bool& created, bool bLocal)
{
    created = false;
    const std::string unable = FormatString("Unable to Create %s", GetMemberKindName(kind).c_str());
    if (base == nullptr || m_pOwner == nullptr)
        return unable;
    if (std::string message; !CheckBaseTagForKind(kind, base, &message))
        return message;
    const int found = FindExistingMembers(*base, members, bLocal);
    if (found != TAG_MEMBER_NONE && found != kind)
        return FormatString("Can not use %s", GetMemberKindName(found).c_str());
    // When no members exist yet, or for reserved (which may grow), the block must fit at the
    // base's own address. The maps are built around the base, the count is replaced by the
    // requested one, and the assigned address must equal the base's own bytes.
    if (found == TAG_MEMBER_NONE || kind == TAG_MEMBER_RESERVED) {
        BuildAddressUsageMaps(base, bLocal);
        m_nMemberCount = GetMemberOffsetCount(kind, parameter);
        uint8_t address[kAddressByteCount] = {};
        std::string text;
        if (!AssignFreeAddress(address, text, base->m_nDataType, base->m_nCharCount, false) ||
            !std::equal(address, address + kAddressByteCount, base->GetAddressBytes()))
            return unable;
    }
    CTagListArray& list = TagList(bLocal);
    const std::vector<std::string> names = GetMemberNames(*base, kind);
    // FindExistingMembers left members untouched when it found nothing, so empty slots for every
    // name are made here.
    if (found == TAG_MEMBER_NONE)
        members.assign(names.size(), CTagSlot{});
    // Empty trailing slots from index parameter upward are dropped: parameter 2 with no reserved
    // members leaves only .RES1 and .RES2.
    if (kind == TAG_MEMBER_RESERVED && parameter >= 1) {
        for (size_t i = members.size(); i-- > parameter;)
            if (members[i].pTag == nullptr)
                members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].pTag != nullptr)
            continue;
        const uint32_t highest = m_pOwner->GetMaxTagId(bLocal);
        // Same limit as the system tags. Tags added before it is reached stay in the list, and
        // created stays true.
        if (highest > kMaxTagId - 1)
            return "Tag Limit reached.";
        // Each new member starts as a copy of the base with a use count of 0; PrepareMemberTags
        // then gives it its name, type and address.
        auto member = std::make_unique<CTagList>(*base);
        member->m_nUseCount = 0;
        member->m_strName = names[i];
        member->m_nTagId = highest + 1;
        members[i] = {list.Add(std::move(member)), static_cast<int64_t>(list.size() - 1)};
        created = true;
    }
    return PrepareMemberTags(*base, members, kind);
}

std::string CTagAutoUtil::PrepareMemberTags(const CTagList& base, std::vector<CTagSlot>& members, int kind) const
{
    if (std::string message; !CheckBaseTagForKind(kind, &base, &message))
        return message;
    const auto inUseMismatch = [&](size_t index) {
        const CTagList* member = index < members.size() ? members[index].pTag : nullptr;
        return member != nullptr && member->m_nUseCount > 0 && member->m_nDataType != base.m_nDataType;
    };
    // Slots 0 and 4 of a timer/counter (.ACC and .PRE), and every reserved slot, take the base's
    // type. A member of one of these slots that is in use with another type stops the whole
    // preparation before anything changes.
    if (kind == TAG_MEMBER_RESERVED || kind == TAG_MEMBER_TIMER_COUNTER) {
        for (size_t i = 0; i < members.size(); ++i) {
            if (kind == TAG_MEMBER_TIMER_COUNTER && i != 0 && i != 4)
                continue;
            if (inUseMismatch(i))
                return "Data Type mismatch with " + members[i].pTag->m_strName;
        }
    }
    int width = MemberWordWidth(base.m_nDataType);
    if (base.m_nDataType == DISCRETE && kind == TAG_MEMBER_PID_DISCRETE)
        width = 1;
    if (width == 0)
        return FormatString("Invalid Base Data Type for %s", GetMemberKindName(kind).c_str());

    const std::vector<std::string> names = GetMemberNames(base, kind);
    const uint8_t* baseAddress = base.GetAddressBytes();
    // CheckBaseTagForKind has already rejected a base without address bytes, since its memory type
    // 0xFF is neither R nor S.
    const std::string memoryName = MemberMemoryTypeName(baseAddress[0]);
    for (size_t i = 0; i < members.size() && i < names.size(); ++i) {
        CTagList* member = members[i].pTag;
        if (member == nullptr)
            continue;
        member->m_strName = names[i];
        member->m_nDataType = base.m_nDataType;
        int offset = 0;
        uint8_t bit = kWholeWordBit;
        switch (kind) {
        case TAG_MEMBER_TIMER_COUNTER:
            // Example: with a 32-bit base at word 9, .ACC is at word 9 and .RST, .EN and .DN are
            // bits 13, 14 and 15 of word 11. .PRE is at word 13, so .EN's address text is the
            // memory name followed by "12/14".
            offset = i == 0 ? 0 : i == 4 ? 2 * width : width;
            if (i >= 1 && i <= 3) {
                bit = static_cast<uint8_t>(12 + i);
                member->m_nDataType = DISCRETE;
            }
            break;
        // .RESn sits n widths past the base, so with 16-bit words .RES1 is at the base word + 1.
        case TAG_MEMBER_RESERVED: offset = static_cast<int>(i + 1) * width; break;
        case TAG_MEMBER_PID_REGISTER:
            // Each PID register member takes one word at the base word + index, so .Rate shares
            // the base's own word.
            offset = static_cast<int>(i);
            member->m_nDataType = i == kMemberPidErrorIndex ? SIGNED_INT_16 : UNSIGNED_INT_16;
            break;
        case TAG_MEMBER_PID_DISCRETE: offset = static_cast<int>(i); break;
        default: break;
        }
        const uint16_t word = static_cast<uint16_t>(base.GetWordAddress() + offset);
        const uint8_t bytes[kAddressByteCount] = {baseAddress[0], static_cast<uint8_t>(word >> 8),
                                                  static_cast<uint8_t>(word & 0xFF), bit};
        member->SetAddressBytes(kAddressByteCount, bytes);
        member->m_strAddress = FormatString("%s%d", memoryName.c_str(), word + 1);
        if (bit != kWholeWordBit)
            member->m_strAddress += FormatString("/%d", bit);
    }
    return {};
}

// Uses the entry for comboIndex, or the first entry when none matches. The base is the selected
// item or, failing that, the first item whose text starts with the typed text case-insensitively.
// Empty typed text, or an item without a tag, returns nothing with error left false. Members are
// always made in the local list.
std::vector<CTagList*> CTagAutoUtil::CreateMemberTagsFromCombo(bool& error, int comboIndex)
{
    error = false;
    if (m_pTagControl == nullptr || m_baseTagEntries.empty())
        return {};
    const CBaseTagEntry* entry = &m_baseTagEntries.front();
    for (const CBaseTagEntry& candidate : m_baseTagEntries)
        if (candidate.nComboIndex == comboIndex) {
            entry = &candidate;
            break;
        }
    const int combo = entry->nComboIndex;
    if (!m_pTagControl->HasCombo(combo))
        return {};
    int item = m_pTagControl->GetSelection(combo);
    std::string text;
    if (item >= 0) {
        text = m_pTagControl->GetItemText(combo, item);
    } else {
        text = m_pTagControl->GetEditText(combo);
        if (text.empty())
            return {};
        for (int i = 0; i < m_pTagControl->GetItemCount(combo); ++i) {
            const std::string itemText = m_pTagControl->GetItemText(combo, i);
            if (itemText.size() >= text.size() && strncasecmp(itemText.c_str(), text.c_str(), text.size()) == 0) {
                item = i;
                break;
            }
        }
    }
    std::string message;
    std::vector<CTagSlot> members;
    bool created = false;
    if (item < 0) {
        message = "Invalid Tag!";
    } else {
        CTagList* base = m_pTagControl->GetItemTag(combo, item);
        if (base == nullptr)
            return {};
        message = CreateMemberTags(base, entry->nKind, entry->nParameter, members, created, true);
        if (!message.empty())
            message = "Unable to Create Tags.\n" + message;
    }
    if (!message.empty()) {
        m_pTagControl->SetFocus(combo);
        theApp().AppMessageBox(message + FormatString("\n%s can not be used for %s.", text.c_str(),
                                                      m_pTagControl->GetCaption(combo).c_str()),
                               plat::MB_ICONERROR);
        error = true;
        return {};
    }
    // The combos are refilled only after new timer/counter or PID members, not after reserved
    // ones.
    if (created && (entry->nKind == TAG_MEMBER_TIMER_COUNTER || entry->nKind == TAG_MEMBER_PID_REGISTER ||
                    entry->nKind == TAG_MEMBER_PID_DISCRETE))
        m_pTagControl->RefillAll();
    std::vector<CTagList*> result;
    for (const CTagSlot& slot : members)
        if (slot.pTag != nullptr)
            result.push_back(slot.pTag);
    return result;
}

std::vector<CTagList*> CTagAutoUtil::CreateMemberTagsAndList(bool& error, int comboIndex)
{
    std::vector<CTagList*> members = CreateMemberTagsFromCombo(error, comboIndex);
    if (m_pListControl == nullptr)
        return members;
    // The list is cleared even on error, in which case it stays empty; the columns are added only
    // the first time.
    m_pListControl->DeleteAllItems();
    if (m_pListControl->GetColumnCount() == 0) {
        m_pListControl->SetGridLines();
        m_pListControl->AddColumn("Tag Name", 150);
        m_pListControl->AddColumn("Address", 70);
    }
    for (const CTagList* member : members)
        m_pListControl->AddRow(member->m_strName, member->m_strAddress);
    m_pListControl->AutoSizeColumns();
    return members;
}

// Members are found under the stored base's name and laid out again from the edited base, so a
// rename or move carries them along. Bit members are renamed to the edited name followed by the
// bit in their address byte, and are moved to the edited word. A failed layout returns before any
// bit member is changed.
std::string CTagAutoUtil::UpdateMembersOfBase(const CTagList& storedBase, const CTagList* editedBase,
                                              std::vector<CTagSlot>* members, bool bLocal)
{
    std::vector<CTagSlot> existing;
    const int kind = FindExistingMembers(storedBase, existing, bLocal);
    const CTagList& base = editedBase != nullptr ? *editedBase : storedBase;
    // A tag without members has nothing to keep in step, whatever its address.
    if (kind != TAG_MEMBER_NONE) {
        if (std::string message = PrepareMemberTags(base, existing, kind); !message.empty())
            return message;
    }
    std::vector<CTagSlot> bits = CollectBitMemberTags(storedBase, bLocal);
    if (editedBase != nullptr && editedBase->GetAddressBytes() != nullptr) {
        const uint8_t* address = editedBase->GetAddressBytes();
        for (const CTagSlot& slot : bits) {
            const uint8_t* own = slot.pTag->GetAddressBytes();
            const uint8_t bit = own != nullptr ? own[3] : kWholeWordBit;
            slot.pTag->m_strName = FormatString("%s.%d", editedBase->m_strName.c_str(), bit);
            const uint8_t bytes[kAddressByteCount] = {address[0], address[1], address[2], bit};
            slot.pTag->SetAddressBytes(kAddressByteCount, bytes);
        }
    }
    // Slots whose nPosition is negative are left out; bit members are appended after the other
    // members.
    if (members != nullptr) {
        for (const CTagSlot& slot : existing)
            if (slot.nPosition >= 0)
                members->push_back(slot);
        members->insert(members->end(), bits.begin(), bits.end());
    }
    return {};
}

// A tag in use is never deletable. A bit member may always go alone. Other members, system tags
// and I/O tags that IsIoTagDeletable refuses are kept. Any other tag may go only if none of its
// members or bit members is in use; these are then appended to deletedWith, which is never cleared
// here.
bool CTagAutoUtil::CanDeleteTag(const CTagList& tag, std::vector<CTagSlot>& deletedWith, bool bLocal) const
{
    if (tag.m_nUseCount > 0)
        return false;
    const int kind = GetMemberKindOfTag(tag);
    if (kind == TAG_MEMBER_BIT)
        return true;
    if (kind != TAG_MEMBER_NONE || GetSystemTagIndex(tag) != 0 || !IsIoTagDeletable(tag))
        return false;
    std::vector<CTagSlot> members;
    FindExistingMembers(tag, members, bLocal);
    std::vector<CTagSlot> withIt;
    for (const CTagSlot& slot : members)
        if (slot.pTag != nullptr)
            withIt.push_back(slot);
    const std::vector<CTagSlot> bits = CollectBitMemberTags(tag, bLocal);
    withIt.insert(withIt.end(), bits.begin(), bits.end());
    if (std::any_of(withIt.begin(), withIt.end(), [](const CTagSlot& slot) { return slot.pTag->m_nUseCount > 0; }))
        return false;
    deletedWith.insert(deletedWith.end(), withIt.begin(), withIt.end());
    return true;
}
