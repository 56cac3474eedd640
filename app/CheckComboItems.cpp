/*
 * Keeps a check combo box's items in a vector and their checks in a separate map keyed by index,
 * and builds the tag filter on top. InitTagFilterItems fills the fixed list, and
 * AddTagFilterUsedInProjectItems appends the two used-in-project items. ApplyTagFilterToggle
 * restores consistent checks after each click, and TagFilterMatches tests a tag against
 * GetCheckedData. In the filter, index 0 is "Show All Tags", which is why the checked-data and
 * remove-by-data helpers start at index 1.
 */
#include "app/CheckComboItems.h"

#include <algorithm>
#include <clocale>

#include "app/TextUtil.h"

void CCheckComboItems::Clear()
{
    m_arrItems.clear();
}

int CCheckComboItems::AddItem(const std::string& text, int32_t data)
{
    m_arrItems.push_back({text, data});
    return GetCount() - 1;
}

void CCheckComboItems::DeleteItem(int index)
{
    if (index >= 0 && index < GetCount())
        m_arrItems.erase(m_arrItems.begin() + index);
}

int32_t CCheckComboItems::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_arrItems[static_cast<size_t>(index)].data : 0;
}

void CCheckComboItems::SetCheck(int index, uint32_t check)
{
    // Any index can be set, even one past the item count. GetCheck reads such entries back, but
    // loops bounded by GetCount skip them.
    m_mapChecks[index] = check;
}

uint32_t CCheckComboItems::GetCheck(int index) const
{
    const auto found = m_mapChecks.find(index);
    return found == m_mapChecks.end() ? 0 : found->second;
}

void CCheckComboItems::SetCheckAll(uint32_t check)
{
    for (int i = 0; i < GetCount(); ++i)
        SetCheck(i, check);
}

std::vector<int32_t> CCheckComboItems::GetCheckedData() const
{
    std::vector<int32_t> data;
    for (int i = 1; i < GetCount(); ++i)
        if (GetCheck(i) != 0)
            data.push_back(GetItemData(i));
    // Example: with 17 items, checking all 16 from index 1 on gives 16 values, which equals
    // GetCount() - 1, so the list is cleared and reads like no filter.
    if (data.size() == static_cast<size_t>(std::max(GetCount() - 1, 0)))
        data.clear();
    return data;
}

bool CCheckComboItems::RemoveItemByData(int32_t data)
{
    for (int i = 1; i < GetCount(); ++i)
        if (GetItemData(i) == data) {
            DeleteItem(i);
            return true;
        }
    return false;
}

std::string CCheckComboItems::BuildText(const std::string& listSeparator) const
{
    // Example: ", " is trimmed to "," and becomes ", "; an empty separator becomes "; ".
    std::string separator = listSeparator.empty() ? ";" : listSeparator;
    while (!separator.empty() && (separator.back() == ' ' || separator.back() == '\t'))
        separator.pop_back();
    separator += ' ';
    std::string text;
    bool first = true;
    for (int i = 0; i < GetCount(); ++i)
        if (GetCheck(i) != 0) {
            if (!first)
                text += separator;
            text += GetItem(i).text;
            first = false;
        }
    return text;
}

std::string LocaleListSeparator()
{
    // localeconv reports the current C locale, so the result is "," unless setlocale has selected
    // a locale whose decimal point is a comma.
    const std::lconv* conventions = std::localeconv();
    const bool commaDecimal = conventions != nullptr && conventions->decimal_point != nullptr
                              && std::string(conventions->decimal_point) == ",";
    return commaDecimal ? ";" : ",";
}

namespace {

struct TagFilterItemDef {
    const char* text;
    int32_t data;
};

// Data below 50 are tag data-type codes. Data from 50 on are kFilterMemoryTypeBase plus a
// memory-type index, so 52 is memory type 2.
constexpr TagFilterItemDef kTagFilterItemDefs[] = {
    {"Show All Tags", kFilterShowAll},
    {"Discrete Inputs(I)", 50},
    {"Discrete Outputs(O)", 51},
    {"Analog Inputs(IR)", 53},
    {"Analog Outputs(OR)", 54},
    {"System Discretes(SD)", 56},
    {"System Registers(SR)", 57},
    {"Discretes(S)", 52},
    {"Registers(R)", 55},
    {"BIT", 0},
    {"U16", 5},
    {"U32", 6},
    {"S16", 2},
    {"S32", 3},
    {"BCD16", 8},
    {"Floats", 10},
    {"Strings", 12},
};

// Memory-type indexes of the discrete types that go with the BIT item.
constexpr int32_t kTagFilterDiscreteMemoryTypes[] = {2, 0, 1, 6};  // S, I, O, SD

}  // namespace

void InitTagFilterItems(CCheckComboItems& items)
{
    items.Clear();
    for (const TagFilterItemDef& def : kTagFilterItemDefs)
        items.AddItem(def.text, def.data);
    items.SetCheck(0, 1);
    if (items.GetCount() > 0)
        items.m_setSeparators.insert(0);
}

void AddTagFilterUsedInProjectItems(CCheckComboItems& items, bool checkOrAlone)
{
    const int orIndex = items.AddItem("[or]    Tags Used In Project", kFilterUsedOr);
    // m_setSeparators holds the index of the item a line is drawn under, so orIndex - 1 puts the
    // line above "[or]".
    items.m_setSeparators.insert(orIndex - 1);
    if (checkOrAlone) {
        // SetCheckAll clears indexes 0 to count - 1, including the new "[or]", before it is
        // checked again.
        items.SetCheckAll(0);
        items.SetCheck(orIndex, 1);
    }
    items.AddItem("[and] Tags Used In Project", kFilterUsedAnd);
}

void ApplyTagFilterToggle(CCheckComboItems& items, int toggledIndex)
{
    if (toggledIndex < 0)
        return;
    if (toggledIndex == 0 || items.GetCheckedData().empty()) {
        items.SetCheckAll(0);
        items.SetCheck(0, 1);
    } else {
        items.SetCheck(0, 0);
    }
    const int32_t data = items.GetItemData(toggledIndex);
    // Relies on "[and]" being added directly after "[or]", so the partner is one index away.
    if (data == kFilterUsedOr)
        items.SetCheck(toggledIndex + 1, 0);
    else if (data == kFilterUsedAnd)
        items.SetCheck(toggledIndex - 1, 0);
}

void RemoveTagFilterDataType(CCheckComboItems& items, int32_t dataType)
{
    items.RemoveItemByData(dataType);
    // For BIT (data 0), the memory-type items 52, 50, 51 and 56 are removed as well.
    if (dataType == 0)
        for (int32_t memoryType : kTagFilterDiscreteMemoryTypes)
            items.RemoveItemByData(kFilterMemoryTypeBase + memoryType);
}

void RemoveTagFilterDisallowedDataTypes(CCheckComboItems& items, const std::vector<uint8_t>& allowed)
{
    // Data are collected first and removed afterwards, because removing while walking by index
    // would skip the item that slides into the freed slot.
    std::vector<int32_t> remove;
    for (int i = 1; i < items.GetCount(); ++i) {
        const int32_t data = items.GetItemData(i);
        if (data < kFilterMemoryTypeBase && std::find(allowed.begin(), allowed.end(), data) == allowed.end())
            remove.push_back(data);
    }
    for (int32_t data : remove)
        RemoveTagFilterDataType(items, data);
}

bool TagFilterMatches(const CTagFilterFacts* tag, const std::vector<int32_t>& checkedData,
                      const std::string& searchText)
{
    if (tag == nullptr || !tag->hasAddress)
        return false;
    if (checkedData.empty() && searchText.empty())
        return true;
    // searchText must already be lower case. The tag name is lowered and tested as a prefix
    // through rfind at position 0.
    if (!searchText.empty() && app_text::Lower(tag->name).rfind(searchText, 0) != 0)
        return false;
    if (checkedData.empty())
        return true;
    // With "[and]" checked, a tag with no uses is rejected before any other item is tried;
    // otherwise one matching item is enough.
    if (std::find(checkedData.begin(), checkedData.end(), kFilterUsedAnd) != checkedData.end() && tag->useCount == 0)
        return false;
    for (int32_t d : checkedData) {
        if (d == kFilterUsedOr) {
            if (tag->useCount != 0)
                return true;
        } else if (d >= kFilterMemoryTypeBase) {
            // Example: data 51 matches a tag whose memoryType is 1.
            if (d - kFilterMemoryTypeBase == tag->memoryType)
                return true;
        } else if (d == tag->dataType) {
            return true;
        }
    }
    return false;
}
