// Automatic addresses for new tags: usage maps of the R words and S bits that
// a list's tags occupy, and the search for a free range in them.

#include <algorithm>
#include <cstring>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"

// The single shared start setting, created on first call. AssignFreeAddress reads nFirstBit and
// nFirstRegister from it as 1-based addresses.
CAutoAddressStart& AutoAddressStart()
{
    static CAutoAddressStart start;
    return start;
}

// Zeroes the maps but keeps them allocated. It also clears m_bUsageMapsBuilt, so AssignFreeAddress
// refuses to run until BuildAddressUsageMaps succeeds again.
void CTagAutoUtil::ClearUsageMaps()
{
    m_bUsageMapsBuilt = false;
    m_pCurrentBase = nullptr;
    m_nMemberCount = 0;
    if (m_pRegisterMap)
        std::memset(m_pRegisterMap.get(), 0, kRegisterMapSize);
    if (m_pBitMap)
        std::memset(m_pBitMap.get(), 0, kBitMapSize);
}

// Allocates each map only once; make_unique of an array value-initialises it, so a new map starts
// out all free.
void CTagAutoUtil::AllocateUsageMaps()
{
    if (!m_pRegisterMap)
        m_pRegisterMap = std::make_unique<uint8_t[]>(kRegisterMapSize);
    if (!m_pBitMap)
        m_pBitMap = std::make_unique<uint8_t[]>(kBitMapSize);
}

// Counts only PLC1 tags that have address bytes, and does nothing until both maps exist. An S tag
// marks one entry at its word address. An R tag marks ceil(bytes / 2) words, at least one: a
// 4-byte tag at word 9 marks words 9 and 10.
void CTagAutoUtil::MarkAddressUsage(const CTagList& tag, bool used, bool bLocal)
{
    const uint8_t* address = tag.GetAddressBytes();
    if (tag.m_nIoType != TAG_IO_PLC1 || address == nullptr || !m_pRegisterMap || !m_pBitMap)
        return;
    const uint16_t word = tag.GetWordAddress();
    if (address[0] == PLC_MEMORY_S) {
        if (word < kBitMapSize)
            m_pBitMap[word] = used ? 1 : 0;
        return;
    }
    if (address[0] != PLC_MEMORY_R)
        return;
    uint32_t size = tag.GetByteSize();
    if (tag.m_nDataType == DISCRETE) {
        size = 1;
        // A timer or counter bit sits in a word of its base's width.
        std::string baseName;
        // A discrete member on R normally takes one word. A timer/counter bit member such as .DN
        // instead takes its base's byte size, so with a 32-bit base it marks two words starting at
        // its own word.
        if (GetMemberKindOfTag(tag, &baseName) == TAG_MEMBER_TIMER_COUNTER)
            if (const CTagList* base = m_pOwner->FindTagByName(baseName, bLocal))
                size = base->GetByteSize();
    }
    const size_t words = std::max<size_t>(1, (size + 1) / 2);
    // The loop stops at the map's end, so a wide tag near the top of R memory only marks the words
    // that exist.
    for (size_t i = word; i < word + words && i < kRegisterMapSize; ++i)
        m_pRegisterMap[i] = used ? 1 : 0;
}

// Finds the base tag entry whose combo is the one being edited, by matching nComboIndex against
// m_nEditedCombo. Gives -1 when no combo is being edited or no entry matches.
int CTagAutoUtil::FindEntryOfEditedCombo() const
{
    if (m_nEditedCombo < 0)
        return -1;
    for (size_t i = 0; i < m_baseTagEntries.size(); ++i)
        if (m_baseTagEntries[i].nComboIndex == m_nEditedCombo)
            return static_cast<int>(i);
    return -1;
}

// The maps are cleared and allocated before any early return, so they always exist afterwards. The
// return taken for a missing owner, or for a base that is not on S or R, leaves m_bUsageMapsBuilt
// false.
void CTagAutoUtil::BuildAddressUsageMaps(const CTagList* currentBase, bool bLocal)
{
    ClearUsageMaps();
    AllocateUsageMaps();
    if (m_pOwner == nullptr)
        return;
    if (currentBase != nullptr) {
        const uint8_t* address = currentBase->GetAddressBytes();
        if (address == nullptr || (address[0] != PLC_MEMORY_S && address[0] != PLC_MEMORY_R))
            return;
    }
    m_pCurrentBase = currentBase;
    m_bUsageMapsBuilt = true;
    const CTagListArray& list = TagList(bLocal);
    m_nMemberCount = 0;
    const int entry = FindEntryOfEditedCombo();

    std::vector<CTagSlot> members;
    std::vector<CTagSlot> bits;
    if (currentBase != nullptr) {
        const int kind = FindExistingMembers(*currentBase, members, bLocal);
        // FindExistingMembers leaves empty slots for missing suffixes; they are dropped here
        // because MarkAddressUsage dereferences pTag.
        members.erase(std::remove_if(members.begin(), members.end(), [](const CTagSlot& s) { return !s.pTag; }),
                      members.end());
        bits = CollectBitMemberTags(*currentBase, bLocal);
        const int count = static_cast<int>(members.size());
        // The edited entry's own parameter is used only when its kind is the kind found. Otherwise
        // the number of members found is passed as the parameter: for example, a reserved base
        // with .RES1 and .RES2 present gives 2.
        if (entry >= 0)
            m_nMemberCount = kind == m_baseTagEntries[static_cast<size_t>(entry)].nKind
                                 ? GetEntryMemberOffsetCount(static_cast<size_t>(entry))
                                 : GetMemberOffsetCount(kind, count);
        else if (kind != TAG_MEMBER_NONE)
            m_nMemberCount = GetMemberOffsetCount(kind, count);
    } else if (entry >= 0) {
        m_nMemberCount = GetEntryMemberOffsetCount(static_cast<size_t>(entry));
    }

    // Every tag is marked as used first. Afterwards the base, its members and its bit members are
    // marked free again, so their own words count as free. This lets AssignFreeAddress test
    // whether the base's current address can hold the whole block; marking in the reverse order
    // would leave those words in use.
    for (const CTagList* tag : list)
        MarkAddressUsage(*tag, true, bLocal);
    if (currentBase != nullptr) {
        MarkAddressUsage(*currentBase, false, bLocal);
        for (const CTagSlot& slot : members)
            MarkAddressUsage(*slot.pTag, false, bLocal);
        for (const CTagSlot& slot : bits)
            MarkAddressUsage(*slot.pTag, false, bLocal);
    }
}

// Scans from start, skipping used entries and then measuring the next run of free ones, and
// returns the start of the first run at least size long. Example: start 0, size 3, used 0-4, free
// 5-6, used 7, free from 8 on: the run 5-6 is too short, so the result is 8. A zero or negative
// size or start gives -1.
int32_t CTagAutoUtil::FindFreeRange(uint8_t memoryType, int32_t start, int32_t size) const
{
    const uint8_t* map = nullptr;
    int32_t end = 0;
    if (memoryType == PLC_MEMORY_R) {
        map = m_pRegisterMap.get();
        end = static_cast<int32_t>(kRegisterMapSize) - 1;
    } else if (memoryType == PLC_MEMORY_S) {
        map = m_pBitMap.get();
        end = static_cast<int32_t>(kBitMapSize) - 1;
    }
    if (map == nullptr || size <= 0 || start < 0)
        return -1;
    int32_t index = start;
    while (index < end) {
        while (index < end && map[index] != 0)
            ++index;
        const int32_t free = index;
        while (index < end && map[index] == 0)
            ++index;
        if (index > free && index - free >= size)
            return free;
    }
    return -1;
}

// The words (on R) or bits (on S) a tag needs together with its m_nMemberCount members. Example: a
// 4-byte timer base with count 2 needs 4 × 3 = 12 bytes, which is 6 words. A tag with no address,
// or on another memory type, needs 0, and FindFreeRange turns that into -1.
uint32_t CTagAutoUtil::GetNeededRangeSize(const CTagList& tag) const
{
    const uint8_t* address = tag.GetAddressBytes();
    const uint8_t memory = address != nullptr ? address[0] : uint8_t{0xFF};
    if (memory == PLC_MEMORY_R) {
        const uint32_t bytes = tag.GetByteSize() * (m_nMemberCount + 1);
        return (bytes + 1) / 2;
    }
    if (memory == PLC_MEMORY_S)
        return m_nMemberCount + 1;
    return 0;
}

bool CTagAutoUtil::AssignFreeAddress(uint8_t* address, std::string& text, uint8_t dataType, int32_t charCount,
                                     bool showMessage)
{
    if (!m_bUsageMapsBuilt)
        return false;
    CTagList probe;
    probe.m_nDataType = dataType;
    // A string with no character count is sized as 2 characters.
    if (dataType == ASCII_STRING)
        probe.m_nCharCount = charCount == 0 ? 2 : charCount;
    // Converts the 1-based start setting to a map index: 1 gives 0, and 0 also gives 0.
    const auto startOf = [](uint32_t oneBased) { return static_cast<int32_t>(oneBased > 0 ? oneBased - 1 : 0); };
    uint8_t memory = dataType == DISCRETE ? PLC_MEMORY_S : PLC_MEMORY_R;
    int32_t start = startOf(dataType == DISCRETE ? AutoAddressStart().nFirstBit : AutoAddressStart().nFirstRegister);

    const uint8_t* baseAddress = m_pCurrentBase != nullptr ? m_pCurrentBase->GetAddressBytes() : nullptr;
    if (baseAddress != nullptr) {
        const int32_t word = m_pCurrentBase->GetWordAddress();
        if (m_pCurrentBase->GetByteSize() == probe.GetByteSize()) {
            CTagList sized(probe);
            // The sized probe is given word 0 of the base's memory type only so that
            // GetNeededRangeSize measures it on the right map.
            const uint8_t bytes[kAddressByteCount] = {baseAddress[0], 0, 0, kWholeWordBit};
            sized.SetAddressBytes(kAddressByteCount, bytes);
            const int32_t needed = static_cast<int32_t>(GetNeededRangeSize(sized));
            // FindFreeRange returns word only when the free run starting exactly at the base's
            // word is long enough. BuildAddressUsageMaps freed the base's own words, so this tests
            // whether the block fits where the base already is. On success the base's own address
            // is returned.
            if (m_nMemberCount != 0 && FindFreeRange(baseAddress[0], word, needed) != word)
                return false;
            text = m_pCurrentBase->m_strAddress;
            if (address != nullptr)
                std::copy_n(baseAddress, kAddressByteCount, address);
            return true;
        }
        // A discrete tag whose base is on S is searched for from the base's word rather than from
        // the start setting.
        if (dataType == DISCRETE && baseAddress[0] == PLC_MEMORY_S)
            start = word;
    } else if (dataType == DISCRETE && address != nullptr && address[0] == PLC_MEMORY_R &&
               address[3] < kWholeWordBit) {
        // With no base, a discrete tag whose given address is already a bit of an R word keeps
        // that address; text is left untouched.
        return true;
    }

    const uint8_t bytes[kAddressByteCount] = {memory, 0, 0, kWholeWordBit};
    probe.SetAddressBytes(kAddressByteCount, bytes);
    const int32_t index = FindFreeRange(memory, start, static_cast<int32_t>(GetNeededRangeSize(probe)));
    const std::string memoryName = g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(memory))].name;
    if (index < 0) {
        if (showMessage)
            theApp().AppMessageBox(FormatString("Unable to assign empty address for '%s' type", memoryName.c_str()),
                                   plat::MB_ICONERROR);
        // On failure address byte 0 still receives the memory type, though no word is assigned.
        if (address != nullptr)
            address[0] = memory;
        return false;
    }
    // The text is the memory type's name followed by the 1-based word, so index 99 gives the name
    // followed by 100. The address bytes hold the word high byte first, then the low byte, then
    // kWholeWordBit.
    text = FormatString("%s%d", memoryName.c_str(), index + 1);
    if (address != nullptr) {
        address[0] = memory;
        address[1] = static_cast<uint8_t>(index >> 8);
        address[2] = static_cast<uint8_t>(index & 0xFF);
        address[3] = kWholeWordBit;
    }
    return true;
}

// A discrete "<base>.<n>" name becomes a bit of its base. Any other dotted name is rejected. Every
// other tag gets a fresh free address from maps built without a base; these still use the edited
// combo's member count when there is one.
bool CTagAutoUtil::ResolveNewTagAddress(CTagList& tag, bool bLocal)
{
    if (MakeBitOfBaseTag(tag, bLocal))
        return true;
    if (tag.m_strName.find('.') != std::string::npos)
        return false;
    BuildAddressUsageMaps(nullptr, bLocal);
    std::string text;
    if (!AssignFreeAddress(nullptr, text, tag.m_nDataType, tag.m_nCharCount, bLocal) || text.empty())
        return false;
    tag.m_strAddress = text;
    return true;
}
