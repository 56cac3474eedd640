/*
 * Keeps the project's list of tag-usage entries, rebuilt per source through the ladder callbacks
 * in CTagUsageLadderSource and the registered producer collectors, counted per tag ID into
 * CTagList use counts, and shown through the cross-reference pane. UpdateSource is the main path.
 * It filters the request through the view change tracker, removes the source's old entries,
 * collects them again, recounts and refreshes the pane. The entries, counts, pane pointer and
 * ladder callbacks are shared state of the one instance that GetTagUsageIndex returns. Subroutine
 * deletions and renames are patched into existing ladder entries instead of being collected again.
 */
#include "tags/usage/TagUsageIndex.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include "app/AppMessages.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Milliseconds of the steady clock truncated to 32 bits; the constructor uses it only as the
// tracker's first stored stamp.
uint32_t TagUsageIndexTickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsLadderScreenSource(int32_t sourceId)
{
    // Any id strictly between the all and refresh-only constants is read as a ladder screen
    // number; UpdateSource tests this before it falls back to the producers.
    return sourceId > TAG_USAGE_SOURCE_ALL && sourceId < TAG_USAGE_SOURCE_REFRESH_ONLY;
}

// The setups, in the order of the collection pass.
constexpr std::array<int32_t, 5> kTagUsageSetupOrder{
    TAG_USAGE_SOURCE_MESSAGE_DATABASE, TAG_USAGE_SOURCE_PID_LOOP, TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER,
    TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER, TAG_USAGE_SOURCE_SPARKPLUG};

// Linear search over the five setup ids; CollectProducers uses it to split producers into setups
// and the rest.
bool IsSetupSource(int32_t sourceId)
{
    return std::find(kTagUsageSetupOrder.begin(), kTagUsageSetupOrder.end(), sourceId) != kTagUsageSetupOrder.end();
}

}  // namespace

// Returns false only for a repeat of the last view that is a ladder view with a nonzero stamp not
// newer than the stored one. Example: with 7 stored, the same view with stamp 7 gives false and
// keeps 7; stamp 8 gives true and stores 8; stamp 0 always passes.
bool CViewChangeTracker::Update(const CTagUsageViewInfo* view)
{
    const void* identity = view != nullptr ? view->view : nullptr;
    if (view != nullptr && identity == m_pLastView) {
        if (view->isLadder && view->changeStamp != 0 && view->changeStamp <= m_nStamp)
            return false;
    }
    if (view != nullptr)
        m_nStamp = view->isLadder ? view->changeStamp : 0;
    m_pLastView = identity;
    return true;
}

CTagUsageIndex::CTagUsageIndex() : m_tracker(TagUsageIndexTickCount()) {}

CTagUsageIndex::~CTagUsageIndex() { RemoveEntries(TAG_USAGE_SOURCE_ALL); }

// When a known pane has lost its window the call returns at once, before a new pane argument is
// even taken, so nothing is rebuilt.
void CTagUsageIndex::UpdateSource(int32_t sourceId, const CTagUsageViewInfo* view, ITagCrossRefPane* pane)
{
    if (m_pPane != nullptr && !m_pPane->HasPaneWindow())
        return;
    if (pane != nullptr)
        m_pPane = pane;
    const CTagUsageViewInfo* scanned = nullptr;
    if (view != nullptr) {
        // An unchanged ladder view, or any view without a document, ends the call with no refresh;
        // non-ladder views always pass the tracker.
        if (!m_tracker.Update(view) || !view->hasDocument)
            return;
        // A view of another kind (a screen) has nothing of its own to rebuild.
        if (view->isLadder) {
            // The screen number replaces the source id, and the view's own listScreen is preferred
            // so the screen the view holds in memory is listed.
            sourceId = view->screenKind;
            scanned = view;
        } else {
            sourceId = TAG_USAGE_SOURCE_REFRESH_ONLY;
        }
    }
    if (sourceId == TAG_USAGE_SOURCE_REFRESH_ONLY) {
        RefreshPane();
        return;
    }
    // Old entries of the source go before collecting so they are not listed twice; for the all id
    // this empties the whole list.
    RemoveEntries(sourceId);
    if (sourceId == TAG_USAGE_SOURCE_ALL) {
        CollectAll(m_entries);
    } else if (IsLadderScreenSource(sourceId)) {
        if (scanned != nullptr && scanned->listScreen) {
            scanned->listScreen(m_entries);
        } else if (!m_ladder.listScreen || !m_ladder.listScreen(sourceId, m_entries)) {
            return;
        }
    } else {
        // An adapter request also drops and collects again the scanner entries, adapter producers
        // first; a scanner request alone rebuilds only the scanner.
        if (sourceId == TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER) {
            RemoveEntries(TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER);
            CollectProducers(m_entries, false, TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER);
            CollectProducers(m_entries, false, TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER);
        } else {
            CollectProducers(m_entries, false, sourceId);
        }
    }
    RecountUsage();
    RefreshPane();
}

// Ladder entries carry their screen number in m_sourceId, so a screen number removes that screen's
// entries.
void CTagUsageIndex::RemoveEntries(int32_t sourceId)
{
    if (sourceId == TAG_USAGE_SOURCE_ALL) {
        m_entries.clear();
        return;
    }
    std::erase_if(m_entries, [sourceId](const auto& entry) { return entry->m_sourceId == sourceId; });
}

void CTagUsageIndex::RefreshPane()
{
    if (m_pPane != nullptr && m_pPane->HasPaneWindow())
        m_pPane->RefreshFromIndex();
}

// Without a counted tag list nothing happens and m_counts keeps its old contents. Example: entries
// with tag ids 4, 4, 9 give {4: 2, 9: 1}; a counted tag with id 7 gets 0.
void CTagUsageIndex::RecountUsage()
{
    if (m_pCountedTags == nullptr)
        return;
    m_counts.clear();
    for (const auto& entry : m_entries)
        ++m_counts[entry->m_tagId];
    for (CTagList* tag : *m_pCountedTags) {
        const auto found = m_counts.find(tag->m_nTagId);
        tag->m_nUseCount = found != m_counts.end() ? found->second : 0;
    }
}

// Uses the counts of the last RecountUsage without recounting.
void CTagUsageIndex::ApplyUseCounts()
{
    for (CTagList* tag : GetProjectTagList()) {
        const auto found = m_counts.find(tag->m_nTagId);
        tag->m_nUseCount = found != m_counts.end() ? found->second : 0;
    }
}

void CTagUsageIndex::OnSubroutinesChanged(int mode, int32_t number)
{
    if (mode == 0) {
        // After the deleted subroutine's entries go, every remaining subroutine is synced by
        // title, so ladder entries of a renumbered subroutine take its new number.
        RemoveEntries(number);
        for (size_t index = 0; SyncSubroutineEntries(0, index); ++index) {
        }
    } else {
        int32_t subroutine = 0;
        std::string title;
        // Any mode other than 0 is a rename; an unknown number or a missing callback leaves the
        // entries as they are, but the recount and refresh still run.
        for (size_t index = 0; m_ladder.subroutine && m_ladder.subroutine(index, subroutine, title); ++index)
            if (subroutine == number) {
                SyncSubroutineEntries(1, index);
                break;
            }
    }
    RecountUsage();
    RefreshPane();
}

// Only ladder entries are touched; a mode other than 0 or 1 changes nothing, yet returns true for
// a valid index.
bool CTagUsageIndex::SyncSubroutineEntries(int mode, size_t index)
{
    int32_t number = 0;
    std::string title;
    if (!m_ladder.subroutine || !m_ladder.subroutine(index, number, title))
        return false;
    for (const auto& entry : m_entries) {
        if (entry->m_kind != TAG_USAGE_KIND_LADDER)
            continue;
        if (mode == 0 && entry->m_location == title)
            entry->m_sourceId = number;
        else if (mode == 1 && entry->m_sourceId == number)
            entry->m_location = title;
    }
    return true;
}

void CTagUsageIndex::CollectProducers(CTagUsageList& entries, bool setups, int32_t onlySource) const
{
    for (const Producer& producer : m_producers) {
        // A specific id takes only producers registered under exactly that id; the all id takes
        // setups or non-setups by the setups flag, so CollectAll's last call gets every producer
        // outside the setup list.
        const bool wanted = onlySource != TAG_USAGE_SOURCE_ALL ? producer.sourceId == onlySource
                                                               : IsSetupSource(producer.sourceId) == setups;
        if (wanted && producer.collect)
            producer.collect(entries);
    }
}

bool CTagUsageIndex::CollectAll(CTagUsageList& entries) const
{
    // The caller's list is not cleared, so entries already in it are counted too.
    ResetTagUsage(GetProjectTagList());
    // Setups are collected one id at a time, so their order follows kTagUsageSetupOrder, not the
    // order they were registered in.
    for (const int32_t setup : kTagUsageSetupOrder)
        CollectProducers(entries, true, setup);
    // A missing ladder callback counts as a successful read.
    const bool ladderRead = !m_ladder.listAllScreens || m_ladder.listAllScreens(entries);
    CollectProducers(entries, false, TAG_USAGE_SOURCE_ALL);
    // Every use of the project is now listed: each tag counts its entries.
    std::map<uint32_t, uint32_t> counts;
    for (const auto& entry : entries)
        ++counts[entry->m_tagId];
    for (CTagList* tag : GetProjectTagList()) {
        const auto found = counts.find(tag->m_nTagId);
        tag->m_nUseCount = found != counts.end() ? found->second : 0;
    }
    return ladderRead;
}

// The pointers belong to m_entries and dangle once a rebuild of their source removes those
// entries.
std::vector<CTagUsageEntry*> CTagUsageIndex::EntriesOfTag(uint32_t tagId) const
{
    std::vector<CTagUsageEntry*> found;
    for (const auto& entry : m_entries)
        if (entry->m_tagId == tagId)
            found.push_back(entry.get());
    return found;
}

void CTagUsageIndex::ForgetCachedTags()
{
    for (const auto& entry : m_entries)
        entry->m_pTag = nullptr;
}

void CTagUsageIndex::RegisterProducer(int32_t sourceId, std::function<void(CTagUsageList& entries)> collect)
{
    m_producers.push_back({sourceId, std::move(collect)});
}

void CTagUsageIndex::UnregisterProducers(int32_t sourceId)
{
    std::erase_if(m_producers, [sourceId](const Producer& producer) { return producer.sourceId == sourceId; });
}

// Function-local static: built on the first call and destroyed at program exit, when its
// destructor clears the entries.
CTagUsageIndex& GetTagUsageIndex()
{
    static CTagUsageIndex index;
    return index;
}

// Example: "NAME - Rung :3, Row:2, Column: B-ROLE" keeps " Rung :3, Row:2, Column: B" between the
// first and last dash, loses the words, spaces and colons to "3,2,B", and yields rung 3, row 2 and
// column 'B' - 64 = 2.
bool ParseLadderUsagePosition(const std::string& item, int32_t& rung, int32_t& row, int32_t& column)
{
    const size_t first = item.find('-');
    if (first == std::string::npos)
        return false;
    const size_t last = item.rfind('-');
    std::string text = last == first ? item.substr(first + 1) : item.substr(first + 1, last - first - 1);
    for (const std::string_view word : {"Rung", "Row", "Column"})
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word))
            text.erase(at, word.size());
    std::erase_if(text, [](char c) { return c == ' ' || c == ':'; });
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    if (parts.size() < 3)
        return false;
    rung = StringToInt(parts[0]);
    row = StringToInt(parts[1]);
    // In ASCII the letters count from 'A' as 1; an empty part gives 0.
    column = parts[2].empty() ? 0 : parts[2][0] - 64;
    return true;
}

void GoToTagUsage(const CTagUsageEntry* entry)
{
    if (entry == nullptr || entry->m_kind != TAG_USAGE_KIND_LADDER)
        return;
    const CTagUsageLadderSource& ladder = GetTagUsageIndex().LadderSource();
    if (!ladder.goToElement)
        return;
    int32_t rung = 0;
    int32_t row = 0;
    int32_t column = 0;
    // An item that cannot be parsed still opens the entry's screen, at rung, row and column 0.
    if (!ParseLadderUsagePosition(entry->m_item, rung, row, column))
        rung = row = column = 0;
    ladder.goToElement(entry->m_sourceId, rung, row, column);
}
