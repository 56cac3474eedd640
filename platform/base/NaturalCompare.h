#pragma once
// Digit-aware text comparison and the sort orders of the list controls:
// a run of digits compares by its value, so "Tag2" sorts before "Tag10".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Negative, 0 or positive as [first, firstEnd) sorts before, with or after
/// [second, secondEnd). Other characters compare as signed 8-bit values (so
/// letter case counts); digit runs compare by value, leading zeros ignored.
[[nodiscard]] int CompareNatural(const char* first, const char* firstEnd, const char* second, const char* secondEnd);
[[nodiscard]] int CompareNaturalText(std::string_view first, std::string_view second);

/// Orders item data values by the natural comparison of their texts; equal
/// texts keep their order. Descending reverses the comparison, not the ties.
void SortItemDataByText(std::vector<uint32_t>& itemData, const std::function<std::string(uint32_t)>& textOf,
                        bool ascending);
