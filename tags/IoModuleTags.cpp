// IO module tags: the tag of every module point, the index of a list's IO
// tags by memory type, and the IO tag update that keeps the tags in line with
// the configured modules.

#include <strings.h>

#include <algorithm>
#include <array>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"

namespace {

// Builds the tag each IO module point should have (name, address text, address bytes, data type
// and access), indexes a tag list's IO tags by memory type, and reconciles that list with the
// configured modules. UpdateIoTags drives the whole path: it computes the expected tags from the
// module list, indexes the existing IO tags, renames tags whose address matches an expected point,
// renames in-use orphans with a "WAS_" prefix or removes unused ones, adds tags for points still
// missing, and shows a change log. The index m_ioTagLists is shared state: IndexIoTags fills it,
// FindAndTakeIoTag and UpdateIoTags erase from it, and the query methods only read it, so it must
// be rebuilt after the list changes. The module list comes from the function set by
// SetProjectIoModuleSource, or is empty when none is set.
constexpr int32_t kIoCounterModuleType = 9;

// One row per point index of a counter module. The input and output registers of a row share a
// word offset, counted from that direction's own start address.
struct IoCounterRow {
    int32_t wordOffset;
    const char* inputName;  ///< null: no input register
    const char* outputName;
    uint8_t inputType;
    uint8_t outputType;
};

// Row index is the point index. For example, input point 2 gives "Cntr_Output_St" at the input
// start plus 4 as UNSIGNED_INT_16, while input point 3 has no name, so MakeIoPointTag returns no
// tag for it.
const std::array<IoCounterRow, 11> kIoCounterRows = {{
    {0, "Cntr1_Counts", "Cntr1_SP1_On", UNSIGNED_INT_32, UNSIGNED_INT_32},
    {2, "Cntr2_Counts", "Cntr1_SP1_Off", UNSIGNED_INT_32, UNSIGNED_INT_32},
    {4, "Cntr_Output_St", "Cntr1_SP2_On", UNSIGNED_INT_16, UNSIGNED_INT_32},
    {6, nullptr, "Cntr1_SP2_Off", 0, UNSIGNED_INT_32},
    {8, nullptr, "Cntr2_SP1_On", 0, UNSIGNED_INT_32},
    {10, nullptr, "Cntr2_SP1_Off", 0, UNSIGNED_INT_32},
    {12, nullptr, "Cntr2_SP2_On", 0, UNSIGNED_INT_32},
    {14, nullptr, "Cntr2_SP2_Off", 0, UNSIGNED_INT_32},
    {16, nullptr, "Cntr1_Preset_Val", 0, UNSIGNED_INT_32},
    {18, nullptr, "Cntr2_Preset_Val", 0, UNSIGNED_INT_32},
    {20, nullptr, "Cntr_Config_Rgtr", 0, UNSIGNED_INT_16},
}};

// A function-local static, so the source exists on first use; it stays empty until
// SetProjectIoModuleSource assigns one.
std::function<CIoModuleList()>& IoModuleSource()
{
    static std::function<CIoModuleList()> source;
    return source;
}

std::string IoMemoryName(uint8_t code)
{
    // Looks the code up through GetPlcMemoryTypeIndex and takes that g_PlcMemoryTypes entry's
    // name.
    return g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(code))].name;
}

bool IoSameAddress(const CTagList& a, const CTagList& b)
{
    // Compares all kAddressByteCount bytes and is false when either tag has no address bytes.
    const uint8_t* x = a.GetAddressBytes();
    const uint8_t* y = b.GetAddressBytes();
    return x != nullptr && y != nullptr && std::equal(x, x + kAddressByteCount, y);
}

/// Every point tag of the module and its sub-module, in one direction.
template <typename Visit>
void ForEachIoPoint(const CIoModulePoints& module, bool input, Visit&& visit)
{
    // Depth first: the module's own points come first, then each sub-module's points, with the
    // sub-module itself passed to visit so that names and addresses come from it.
    const int32_t count = input ? module.nInputCount : module.nOutputCount;
    for (int32_t point = 0; point < count; ++point)
        visit(module, point);
    for (const CIoModulePoints& sub : module.subModules)
        ForEachIoPoint(sub, input, visit);
}

/// A unique name: the name (cut to 40 characters) when free, else with "_1",
/// "_2" ..., the name shortened so that the number still fits in 40.
template <typename Taken>
std::string IoUniqueName(const std::string& prefix, const std::string& name, Taken&& taken)
{
    // The name is cut before the prefix is added and the result is cut again, so the prefix always
    // survives. For example, "WAS_" with a 40-character name keeps "WAS_" plus the name's first 36
    // characters.
    const std::string base = app_text::CutToChars(prefix + app_text::CutToChars(name, kMaxTagNameLength),
                                                  kMaxTagNameLength);
    if (!taken(base))
        return base;
    for (int n = 1;; ++n) {
        const std::string suffix = FormatString("_%d", n);
        // The base is shortened by the suffix length: "_12" has 3 characters, so the base is cut
        // to 37. The loop has no bound and ends only when taken returns false.
        const std::string candidate = app_text::CutToChars(base, kMaxTagNameLength - suffix.size()) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

}  // namespace

bool CIoModulePoints::IsDiscrete() const
{
    // These type codes decide between I/O and IR/OR memory, and between point and register naming.
    return nTypeCode == 0 || nTypeCode == 1 || nTypeCode == 2 || nTypeCode == 12;
}

void SetProjectIoModuleSource(std::function<CIoModuleList()> source) { IoModuleSource() = std::move(source); }

// Calls the source on each call and returns what it returns, or an empty list when no source is
// set.
CIoModuleList GetProjectIoModules() { return IoModuleSource() ? IoModuleSource()() : CIoModuleList{}; }

bool CTagAutoUtil::IsIoMemoryType(uint8_t memoryType)
{
    return memoryType == PLC_MEMORY_I || memoryType == PLC_MEMORY_O || memoryType == PLC_MEMORY_IR ||
           memoryType == PLC_MEMORY_OR;
}

bool CTagAutoUtil::IsIoTag(const CTagList& tag)
{
    return tag.GetAddressBytes() != nullptr && IsIoMemoryType(tag.GetAddressBytes()[0]);
}

bool CTagAutoUtil::IsModuleIoTag(const CTagList& tag)
{
    // A module IO tag has an IO address, a dot in its name, and a name that does not begin with
    // "M?." (compared case-sensitively).
    return IsIoTag(tag) && tag.m_strName.find('.') != std::string::npos && tag.m_strName.compare(0, 3, "M?.") != 0;
}

uint8_t CTagAutoUtil::GetIoMemoryType(bool discrete, bool input)
{
    if (input)
        return discrete ? PLC_MEMORY_I : PLC_MEMORY_IR;
    return discrete ? PLC_MEMORY_O : PLC_MEMORY_OR;
}

std::unique_ptr<CTagList> CTagAutoUtil::MakeIoPointTag(const CIoModulePoints& module, bool input, int32_t point)
{
    if (point < 0)
        return nullptr;
    const bool discrete = module.IsDiscrete();
    const uint8_t memory = GetIoMemoryType(discrete, input);
    const int32_t start = input ? module.nInputStart : module.nOutputStart;
    auto tag = std::make_unique<CTagList>();
    int32_t number = start + point;
    std::string name;
    // The counter table is used only for non-discrete modules of this type; its rows set the name
    // and word offset in place of the point index.
    if (!discrete && module.nTypeCode == kIoCounterModuleType) {
        if (point >= static_cast<int32_t>(kIoCounterRows.size()))
            return nullptr;
        const IoCounterRow& row = kIoCounterRows[static_cast<size_t>(point)];
        const char* rowName = input ? row.inputName : row.outputName;
        if (rowName == nullptr)
            return nullptr;
        number = start + row.wordOffset;
        name = FormatString("M%d.", module.nPosition + 1) + rowName;
        tag->m_nDataType = input ? row.inputType : row.outputType;
    } else if (discrete) {
        name = FormatString(input ? "M%d.Input_%d" : "M%d.Output_%d", module.nPosition + 1, point + 1);
        tag->m_nDataType = DISCRETE;
    } else {
        name = FormatString(input ? "M%d.Input_Reg_%d" : "M%d.Output_Reg_%d", module.nPosition + 1, point + 1);
        // Inputs of type codes 11 and 13 are signed 16-bit; every other register is unsigned
        // 16-bit.
        tag->m_nDataType = input && (module.nTypeCode == 11 || module.nTypeCode == 13) ? SIGNED_INT_16 : UNSIGNED_INT_16;
    }
    tag->m_strName = UpperTagName(name);
    tag->m_strAddress = FormatString("%s%d", IoMemoryName(memory).c_str(), number);
    tag->m_nAccess = input ? TAG_ACCESS_READ_ONLY : TAG_ACCESS_READ_WRITE;
    // The address text is 1-based and the address bytes are 0-based, high byte first, ending with
    // kWholeWordBit. For example, number 300 gives word 299, stored as bytes 1 and 43.
    const int32_t word = number - 1;
    const uint8_t bytes[kAddressByteCount] = {memory, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF),
                                              kWholeWordBit};
    tag->SetAddressBytes(kAddressByteCount, bytes);
    return tag;
}

void CTagAutoUtil::ClearIoTagLists()
{
    for (auto& list : m_ioTagLists)
        list.clear();
}

const std::vector<CIoTagEntry>& CTagAutoUtil::GetIoTagList(uint8_t memoryType) const
{
    static const std::vector<CIoTagEntry> none;
    // Codes 5 and above get one shared empty vector.
    return memoryType < 5 ? m_ioTagLists[memoryType] : none;
}

void CTagAutoUtil::IndexIoTags(bool bLocal, bool strict)
{
    // Rebuilds the index from scratch. Each entry keeps the tag's position in the list, and the
    // tag goes to the list numbered by its first address byte.
    ClearIoTagLists();
    const CTagListArray& list = TagList(bLocal);
    for (size_t position = 0; position < list.size(); ++position) {
        CTagList* tag = list[position];
        // Only IO tags with a dot in their name are indexed; strict mode also leaves out names
        // beginning "M?.".
        if (!IsIoTag(*tag) || tag->m_strName.find('.') == std::string::npos || (strict && !IsModuleIoTag(*tag)))
            continue;
        m_ioTagLists[tag->GetAddressBytes()[0]].push_back({tag, static_cast<int64_t>(position), false});
    }
}

CTagList* CTagAutoUtil::FindAndTakeIoTag(const CIoModulePoints& module, bool input, int32_t point)
{
    // Needs the index filled. The first entry at the same address with a dot in its name is
    // removed, so repeated calls for one point return different tags or null.
    const std::unique_ptr<CTagList> expected = MakeIoPointTag(module, input, point);
    if (!expected)
        return nullptr;
    std::vector<CIoTagEntry>& entries = m_ioTagLists[expected->GetAddressBytes()[0]];
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (IoSameAddress(*it->pTag, *expected) && it->pTag->m_strName.find('.') != std::string::npos) {
            CTagList* tag = it->pTag;
            entries.erase(it);
            return tag;
        }
    }
    return nullptr;
}

std::vector<CTagList*> CTagAutoUtil::CollectModuleIoTags(const CIoModulePoints& module, bool input)
{
    std::vector<CTagList*> tags;
    // Tags found are taken out of the index, so a second call for the same module finds none until
    // IndexIoTags runs again.
    ForEachIoPoint(module, input, [&](const CIoModulePoints& m, int32_t point) {
        if (CTagList* tag = FindAndTakeIoTag(m, input, point))
            tags.push_back(tag);
    });
    return tags;
}

bool CTagAutoUtil::IsIoTagDeletable(const CTagList& tag) const
{
    // Non-IO tags and unused IO tags without a dot are deletable, while a used tag never is. An
    // unused dotted tag is kept only when its address matches a point of some project module, in
    // either direction.
    if (!IsIoTag(tag))
        return true;
    if (tag.m_nUseCount > 0)
        return false;
    if (tag.m_strName.find('.') == std::string::npos)
        return true;
    bool held = false;
    for (const CIoModulePoints& module : GetProjectIoModules())
        for (const bool input : {true, false})
            ForEachIoPoint(module, input, [&](const CIoModulePoints& m, int32_t point) {
                if (const auto expected = MakeIoPointTag(m, input, point); expected && IoSameAddress(*expected, tag))
                    held = true;
            });
    return !held;
}

std::string CTagAutoUtil::GetIoAddressUsage(uint8_t memoryType, int32_t start, int32_t count) const
{
    if (!IsIoMemoryType(memoryType))
        return {};
    std::vector<int32_t> words;
    // Reads the index, so IndexIoTags must have run; words in [start, start + count) are listed
    // 1-based and sorted, and a word held by two tags is listed twice.
    for (const CIoTagEntry& entry : m_ioTagLists[memoryType]) {
        const int32_t word = entry.pTag->GetWordAddress();
        if (word >= start && word < start + count)
            words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    std::string text;
    const std::string name = IoMemoryName(memoryType);
    for (const int32_t word : words)
        text += FormatString("%s%d, ", name.c_str(), word + 1);
    // Long text is cut to 100 characters and marked with "...".
    if (text.size() > 100)
        text = text.substr(0, 100) + "...";
    return text;
}

std::string CTagAutoUtil::ListAddressesWithoutIoTag(uint8_t memoryType, int32_t start, int32_t count) const
{
    // Empty for a non-IO memory type or a count of zero or less.
    if (!IsIoMemoryType(memoryType) || count <= 0)
        return {};
    // A register tag wider than a word covers the words after its own too.
    std::vector<bool> covered(static_cast<size_t>(count), false);
    for (const CIoTagEntry& entry : m_ioTagLists[memoryType]) {
        const int32_t word = entry.pTag->GetWordAddress();
        // A register tag covers its byte size over 2 words, at least 1. For example, a 4-byte tag
        // at word 10 covers words 10 and 11.
        const int32_t words =
            IsPlcMemoryTypeDiscrete(memoryType) ? 1 : std::max<int32_t>(1, static_cast<int32_t>(entry.pTag->GetByteSize() / 2));
        for (int32_t w = std::max(word, start); w < std::min(word + words, start + count); ++w)
            covered[static_cast<size_t>(w - start)] = true;
    }
    std::string text;
    const std::string name = IoMemoryName(memoryType);
    // Stops adding once the text passes 100 characters, and the cut below then trims it.
    for (int32_t i = 0; i < count && text.size() <= 100; ++i)
        if (!covered[static_cast<size_t>(i)])
            text += FormatString("%s%d, ", name.c_str(), start + i + 1);
    if (text.size() > 100)
        text = text.substr(0, 100) + "...";
    return text;
}

std::pair<int, int> CTagAutoUtil::FindIoTagByName(const std::string& name, const CTagList* skip) const
{
    // Searches lists 0 to 4 case-insensitively and returns the list number and entry index, or
    // {-1, -1}; skip lets a tag be left out of the search for its own name.
    for (int list = 0; list < 5; ++list) {
        const std::vector<CIoTagEntry>& entries = m_ioTagLists[list];
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].pTag != skip && strcasecmp(entries[i].pTag->m_strName.c_str(), name.c_str()) == 0)
                return {list, static_cast<int>(i)};
    }
    return {-1, -1};
}

std::string CTagAutoUtil::MakeUniqueIoTagName(const std::string& name, const CTagList* skip) const
{
    // A name counts as taken only when another indexed IO tag has it; the rest of the tag list is
    // not checked here.
    return IoUniqueName("", name, [&](const std::string& candidate) { return FindIoTagByName(candidate, skip).first >= 0; });
}

void CTagAutoUtil::RenameAsWas(const std::string& oldName, CTagList& tag, bool bLocal)
{
    // Here the uniqueness test covers the owner's whole tag list, not just the IO index.
    tag.m_strName = IoUniqueName("WAS_", oldName, [&](const std::string& candidate) {
        return m_pOwner->FindTagByName(candidate, bLocal) != nullptr;
    });
    uint8_t address[kAddressByteCount] = {};
    std::string text;
    // When AssignFreeAddress finds no address for the type and character count, the tag falls back
    // to the first word of S memory for discrete tags or R memory for all others.
    if (AssignFreeAddress(address, text, tag.m_nDataType, tag.m_nCharCount, false)) {
        tag.SetAddressBytes(kAddressByteCount, address);
        tag.m_strAddress = text;
    } else {
        const uint8_t memory = tag.m_nDataType == DISCRETE ? PLC_MEMORY_S : PLC_MEMORY_R;
        const uint8_t fallback[kAddressByteCount] = {memory, 0, 0, kWholeWordBit};
        tag.SetAddressBytes(kAddressByteCount, fallback);
        tag.m_strAddress = FormatString("%s%d", IoMemoryName(memory).c_str(), 1);
    }
    // Records the new address as used, so later renames in the same pass do not pick it again.
    MarkAddressUsage(tag, true, bLocal);
}

void CTagAutoUtil::RemoveFromList(CTagListArray& list, const CTagList* tag)
{
    // Removes only the first matching pointer; a tag not in the list leaves it unchanged.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == tag) {
            list.Remove(i);
            return;
        }
}

void CTagAutoUtil::UpdateIoTags(bool bLocal, const CIoModuleList* modules)
{
    // The project modules are fetched only when no list is passed, and the reference below points
    // at whichever list applies.
    const CIoModuleList projectModules = modules == nullptr ? GetProjectIoModules() : CIoModuleList{};
    const CIoModuleList& moduleList = modules != nullptr ? *modules : projectModules;

    // 1. The tags the modules' points should have, by memory type.
    std::array<std::vector<std::unique_ptr<CTagList>>, 5> expected;
    for (const CIoModulePoints& module : moduleList) {
        for (const bool input : {true, false}) {
            ForEachIoPoint(module, input, [&](const CIoModulePoints& m, int32_t point) {
                // A direction without a start address has no points yet.
                if ((input ? m.nInputStart : m.nOutputStart) == 0)
                    return;
                // Expected tags are grouped by their first address byte, the same key the index
                // uses.
                if (auto tag = MakeIoPointTag(m, input, point))
                    expected[tag->GetAddressBytes()[0]].push_back(std::move(tag));
            });
        }
    }

    // 2. The list's IO tags.
    CTagListArray& list = TagList(bLocal);
    // Address usage is rebuilt before step 3 gives any tag a new address.
    BuildAddressUsageMaps(nullptr, bLocal);
    m_changeMap.clear();
    // Non-strict, so tags named "M?." are reconciled too.
    IndexIoTags(bLocal, false);

    // 3. Rename the tags whose point moved to another module, keep or drop those whose point is gone.
    const auto describe = [](const CTagList& tag) { return tag.m_strName + "  [ " + tag.m_strAddress + " ]"; };
    for (size_t memory = 0; memory < 5; ++memory) {
        std::vector<CIoTagEntry>& entries = m_ioTagLists[memory];
        // The index advances only on a match; erasing leaves i on the next entry.
        for (size_t i = 0; i < entries.size();) {
            CTagList* tag = entries[i].pTag;
            // Matching is by address text, and the first expected tag with that text wins.
            const auto match = std::find_if(expected[memory].begin(), expected[memory].end(),
                                            [&](const auto& e) { return e->m_strAddress == tag->m_strAddress; });
            if (match != expected[memory].end()) {
                const std::string& point = (*match)->m_strName;
                const std::string& old = tag->m_strName;
                // Keeps the old name after its first dot and takes the module part from the
                // expected name. For example, "M2.PUMP_RUN" matched to "M3.INPUT_1" becomes
                // "M3.PUMP_RUN".
                const std::string name = app_text::CutToChars(
                    point.substr(0, point.find('.') + 1) + old.substr(old.find('.') + 1), kMaxTagNameLength);
                // A change of case only is neither applied nor logged.
                if (strcasecmp(name.c_str(), old.c_str()) != 0) {
                    m_changeMap.emplace_back(tag, describe(*tag));
                    tag->m_strName = name;
                }
                ++i;
                continue;
            }
            // An unmatched tag in use is kept under a "WAS_" name at a new address and logged,
            // while an unused one is removed from the list; either way it leaves the index.
            if (tag->m_nUseCount > 0) {
                const std::string before = describe(*tag);
                RenameAsWas(tag->m_strName, *tag, bLocal);
                m_changeMap.emplace_back(tag, before);
            } else {
                RemoveFromList(list, tag);
            }
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // 4. New points get new tags.
    uint32_t nextId = m_pOwner->GetMaxTagId(bLocal) + 1;
    bool limitReached = false;
    for (size_t memory = 0; memory < 5 && !limitReached; ++memory) {
        for (const auto& point : expected[memory]) {
            const std::vector<CIoTagEntry>& entries = m_ioTagLists[memory];
            // A point whose address text is already indexed is skipped; since added tags join the
            // index, a repeated expected address is added only once.
            if (std::any_of(entries.begin(), entries.end(),
                            [&](const CIoTagEntry& e) { return e.pTag->m_strAddress == point->m_strAddress; }))
                continue;
            // On reaching the id limit the message is shown once and no further tags of any memory
            // type are added.
            if (nextId > kMaxTagId) {
                TagsMessageBoxById(IDS_MAX_TAG_INDEX_REACHED, plat::MB_ICONERROR);
                limitReached = true;
                break;
            }
            auto tag = std::make_unique<CTagList>(*point);
            tag->m_nTagId = nextId++;
            // The name is made unique against the IO index only.
            tag->m_strName = MakeUniqueIoTagName(tag->m_strName, nullptr);
            CTagList* added = list.Add(std::move(tag));
            // The entry records the list's last position as the new tag's place.
            m_ioTagLists[memory].push_back({added, static_cast<int64_t>(list.size() - 1), false});
        }
    }

    // 6. The log of renamed and kept tags.
    std::string log;
    // One line per change: the tag's name and address before, then as they are now.
    for (const auto& [tag, before] : m_changeMap)
        log += FormatString("%s changed to %s\r\n", before.c_str(), describe(*tag).c_str());
    m_changeMap.clear();
    if (!log.empty())
        ShowTagLog("IO Tag Changes", log);
}

void CTagAutoUtil::ApplyIoTagChanges(bool bLocal, const CIoModuleList* modules)
{
    UpdateIoTags(bLocal, modules);
    // The tag list pane is refreshed only for the project list, when bLocal is false.
    if (!bLocal)
        RefreshTagListPane(TagList(false));
}
