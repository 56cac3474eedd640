/*
 * Records tag references as usage entries and routes visited references through a running tag
 * replace or an ID remap. SetLocation parses a location into title, source and item; GetTag
 * resolves the tag ID lazily against the project tag list. ReplaceTagReference reads the single
 * static replace state: while a map is set, each call consumes one visit number, and that number
 * is matched against the m_serial of the target entries. The remap list is a separate static that
 * is consulted only while active, and InstallTagIdCopyRemap hooks it into the copying of tag
 * records.
 */
#include "tags/usage/TagUsage.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "tags/Expression.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Pairs a location caption prefix with the source ID that SetLocation assigns to a non-ladder
// entry.
struct SourceCaption {
    const char* caption;
    int32_t sourceId;
};

// Tried in this order; the last caption that matches wins.
constexpr std::array<SourceCaption, 5> kSourceCaptions{{
    {"Message Database", TAG_USAGE_SOURCE_MESSAGE_DATABASE},
    {"PID Loop", TAG_USAGE_SOURCE_PID_LOOP},
    {"Sparkplug", TAG_USAGE_SOURCE_SPARKPLUG},
    {"EtherNet/IP Adapter", TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER},
    {"EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER},
}};

}  // namespace

void CTagUsageEntry::SetLocation(const std::string& location)
{
    m_location = location;
    if (m_kind == TAG_USAGE_KIND_LADDER) {
        // Worked example: "12 - Main" keeps "Main" as the location and sets the source to 12.
        // Without a dash the whole text stays the location and the source is unchanged. With an
        // empty number part only the title is taken.
        const auto dash = location.find('-');
        if (dash != std::string::npos) {
            m_location = app_text::Trim(std::string_view(location).substr(dash + 1));
            const std::string number = app_text::Trim(std::string_view(location).substr(0, dash));
            if (!number.empty())
                m_sourceId = StringToInt(number);
        }
    }
    // Runs after the ladder split, so an empty item takes the title rather than the "number -
    // title" text.
    if (m_item.empty())
        m_item = m_location;
    if (m_kind == TAG_USAGE_KIND_OTHER) {
        for (const SourceCaption& source : kSourceCaptions)
            if (m_location.starts_with(source.caption))
                m_sourceId = source.sourceId;
    }
}

CTagList* CTagUsageEntry::GetTag()
{
    // A failed lookup is not cached, so the search runs again on each call until the tag appears.
    // ID 0 is never looked up.
    if (m_pTag == nullptr && m_tagId != 0)
        m_pTag = GetProjectTagList().FindById(m_tagId);
    return m_pTag;
}

TagReplaceState& GetTagReplaceState()
{
    static TagReplaceState state;
    return state;
}

bool ReplaceTagReference(uint32_t* tagId, bool cannotReplace)
{
    TagReplaceState& state = GetTagReplaceState();
    if (state.activeMap == nullptr)
        return false;

    // Every call made while a map is set consumes one number, including refused and skipped ones,
    // so entry serials must follow the order in which references are visited.
    const uint32_t visit = state.visitCounter++;
    CTagUsageEntry* entry = nullptr;
    // With no targets every visit counts, but no entry is found, so nothing is skipped and no
    // entry ID is updated.
    bool isTarget = state.targets.empty();
    if (!isTarget) {
        const auto found = std::find_if(state.targets.begin(), state.targets.end(),
                                        [visit](const CTagUsageEntry* e) { return e->m_serial == visit; });
        if (found != state.targets.end()) {
            isTarget = true;
            entry = *found;
        }
    }
    // Only a listed target is recorded as skipped; a refused visit with no target list leaves no
    // record.
    if (isTarget && cannotReplace && entry != nullptr)
        state.skipped.push_back(entry);
    if (!isTarget || cannotReplace || tagId == nullptr)
        return true;

    // Only the first pair whose old tag has this ID applies; pairs with a null side are ignored.
    for (const auto& [oldTag, newTag] : *state.activeMap) {
        if (oldTag == nullptr || newTag == nullptr || oldTag->m_nTagId != *tagId)
            continue;
        *tagId = newTag->m_nTagId;
        // A count already at 0 stays there: it only marks an unused tag.
        if (oldTag->m_nUseCount > 0)
            --oldTag->m_nUseCount;
        ++newTag->m_nUseCount;
        if (entry != nullptr)
            entry->m_tagId = newTag->m_nTagId;
        break;
    }
    return true;
}

CTagIdRemapList& GetTagIdRemapList()
{
    static CTagIdRemapList list;
    return list;
}

bool RemapTagIdFromRemapList(uint32_t& tagId)
{
    const CTagIdRemapList& remap = GetTagIdRemapList();
    // While inactive, tagId is left as it is and false is returned, the same as when no pair
    // matches.
    if (!remap.active)
        return false;
    for (const auto& [oldId, newId] : remap.pairs)
        if (oldId == tagId) {
            tagId = newId;
            return true;
        }
    return false;
}

void InstallTagIdCopyRemap()
{
    SetTagIdCopyRemap([](uint32_t* tagId) {
        // ID 0 is passed over, so an unset reference never takes a new ID.
        if (tagId != nullptr && *tagId != 0)
            RemapTagIdFromRemapList(*tagId);
    });
}

void ListExpressionTagReferences(CTagUsageList& entries, const CExpressionTokenList& tokens,
                                 const std::string& location, const std::string& item)
{
    for (const COpratOprand& token : tokens) {
        // Operators and other operands add no entry; each tag token adds its own, so a tag named
        // twice is listed twice.
        if (token.m_nCode != EXPR_TAG)
            continue;
        auto entry = std::make_unique<CTagUsageEntry>();
        entry->m_tagId = token.m_nTagId;
        // The item is set before SetLocation, so an empty item is replaced by the parsed location.
        entry->m_item = item;
        entry->SetLocation(location);
        entries.push_back(std::move(entry));
    }
}
