#pragma once
// The items and checks of a check combo box and the tag filter built on it,
// free of any window: the combo boxes keep one of these and draw from it.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

/// Items (text and data) with check states kept by item index: removing an
/// item does not move the checks of the items after it.
class CCheckComboItems {
public:
    struct Item {
        std::string text;
        int32_t data = 0;
    };

    void Clear();
    int AddItem(const std::string& text, int32_t data);
    void DeleteItem(int index);
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_arrItems.size()); }
    [[nodiscard]] const Item& GetItem(int index) const { return m_arrItems[static_cast<size_t>(index)]; }
    [[nodiscard]] int32_t GetItemData(int index) const;

    void SetCheck(int index, uint32_t check);
    [[nodiscard]] uint32_t GetCheck(int index) const;
    void SetCheckAll(uint32_t check);
    /// The data of the checked items from index 1 on, in index order; empty
    /// when every one of them is checked (all and none read alike).
    [[nodiscard]] std::vector<int32_t> GetCheckedData() const;
    /// Deletes the first item from index 1 on with that data; false when none.
    bool RemoveItemByData(int32_t data);
    /// The texts of the checked items from index 0 on, joined by the separator
    /// (trailing blanks trimmed, then one blank; ";" when it is empty).
    [[nodiscard]] std::string BuildText(const std::string& listSeparator) const;

    std::map<int32_t, uint32_t> m_mapChecks;
    std::set<int32_t> m_setSeparators;

private:
    std::vector<Item> m_arrItems;
};

/// The user's list separator: ";" where the decimal point is a comma, else ",".
[[nodiscard]] std::string LocaleListSeparator();

/// Item data of the tag filter: 50 + memory-type index, tag data type codes,
/// and the two "used in project" items.
inline constexpr int32_t kFilterShowAll = -1;
inline constexpr int32_t kFilterMemoryTypeBase = 50;
inline constexpr int32_t kFilterUsedOr = 49;
inline constexpr int32_t kFilterUsedAnd = 48;

/// What the filter looks at in a tag record.
struct CTagFilterFacts {
    bool hasAddress = false;
    uint8_t memoryType = 0;  ///< first byte of the parsed address
    uint8_t dataType = 0;
    uint32_t useCount = 0;
    std::string name;
};

/// The 17 filter items, "Show All Tags" checked with a line under it.
void InitTagFilterItems(CCheckComboItems& items);
/// Adds "[or]    Tags Used In Project" (with a line above it) and "[and] Tags
/// Used In Project"; with checkOrAlone every other check is cleared and
/// "[or]" checked.
void AddTagFilterUsedInProjectItems(CCheckComboItems& items, bool checkOrAlone);
/// The filter's answer to the toggle of one item (the check has flipped):
/// "Show All Tags", or no kind left (or every kind), checks "Show All Tags"
/// alone, any other item unchecks it; "[or]" and "[and]" exclude each other.
void ApplyTagFilterToggle(CCheckComboItems& items, int toggledIndex);
/// Removes a data type's item; BIT also takes the discrete memory types
/// S, I, O and SD with it.
void RemoveTagFilterDataType(CCheckComboItems& items, int32_t dataType);
/// Removes every data type item (index 1 on, data below 50) not in allowed.
void RemoveTagFilterDisallowedDataTypes(CCheckComboItems& items, const std::vector<uint8_t>& allowed);
/// Whether a tag passes the checked data and the lower-case search text.
[[nodiscard]] bool TagFilterMatches(const CTagFilterFacts* tag, const std::vector<int32_t>& checkedData,
                                    const std::string& searchText);
