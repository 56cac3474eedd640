/*
 * Holds one id-sorted vector of texts, guarded by a mutex, which subsystems fill through Register
 * and readers search by binary search. Register checks each entry against what is already stored,
 * collects the new ids apart, removes repeats among them and merges them into the sorted vector in
 * one pass, recording a clash whenever one id arrives with two different texts.
 */
#include "platform/base/StringTable.h"

#include <algorithm>

namespace plat {

namespace {

// Binary search by id; it needs the items sorted by id, which Register keeps.
template <typename Items>
auto LowerBound(Items& items, uint32_t id)
{
    return std::lower_bound(items.begin(), items.end(), id,
                            [](const auto& item, uint32_t key) { return item.first < key; });
}

}  // namespace

StringTable& StringTable::Instance()
{
    // A function-local static is initialised once, even when first calls come concurrently.
    static StringTable table;
    return table;
}

void StringTable::Register(std::string_view owner, std::span<const StringEntry> entries)
{
    std::lock_guard lock(m_mutex);
    // New ids are gathered and merged in once, so registering a large table
    // does not shift the vector for every entry.
    std::vector<std::pair<uint32_t, Item>> added;
    for (const StringEntry& entry : entries) {
        // A null text counts as the empty text.
        std::string text = entry.text ? entry.text : "";
        auto found = LowerBound(m_items, entry.id);
        if (found != m_items.end() && found->first == entry.id) {
            if (found->second.text != text)
                m_clashes.push_back({entry.id, found->second.owner, found->second.text, std::string(owner), text});
            continue;
        }
        added.push_back({entry.id, Item{std::move(text), std::string(owner)}});
    }
    // The stable sort keeps entries with equal ids in arrival order, so the loop below keeps the
    // first of them.
    std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // One id twice in the same registration: the first stays.
    auto kept = added.begin();
    for (auto item = added.begin(); item != added.end(); ++item) {
        if (kept != added.begin() && std::prev(kept)->first == item->first) {
            const Item& first = std::prev(kept)->second;
            if (first.text != item->second.text)
                m_clashes.push_back({item->first, first.owner, first.text, item->second.owner, item->second.text});
            continue;
        }
        if (kept != item)
            *kept = std::move(*item);
        ++kept;
    }
    added.erase(kept, added.end());
    const auto middle = static_cast<std::ptrdiff_t>(m_items.size());
    m_items.insert(m_items.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    // Example: with stored ids {1,5} and entries {3,1,3}, 1 is known and skipped, the two 3s
    // shrink to one, and {1,5,3} merges to {1,3,5}.
    std::inplace_merge(m_items.begin(), m_items.begin() + middle, m_items.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<std::string> StringTable::Find(uint32_t id) const
{
    std::lock_guard lock(m_mutex);
    auto found = LowerBound(m_items, id);
    if (found == m_items.end() || found->first != id)
        return std::nullopt;
    // The text is copied out while the lock is held.
    return found->second.text;
}

std::string StringTable::Load(uint32_t id) const
{
    return Find(id).value_or(std::string());
}

size_t StringTable::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

void StringTable::Clear()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
    m_clashes.clear();
}

}  // namespace plat
