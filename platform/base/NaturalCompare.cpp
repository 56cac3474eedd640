/*
 * Compares texts so that digit runs order by their numeric value and all other characters order by
 * signed byte value. SortItemDataByText builds its sort keys from this comparison and sorts row
 * data values with them.
 */
#include "platform/base/NaturalCompare.h"

#include <algorithm>
#include <utility>

namespace {

bool IsNaturalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int CompareNatural(const char* first, const char* firstEnd, const char* second, const char* secondEnd)
{
    const char* a = first;
    const char* b = second;
    while (a < firstEnd && b < secondEnd) {
        // Only a run that starts on both sides at once is compared as a number. A digit facing a
        // letter falls through to the byte comparison below.
        if (IsNaturalDigit(*a) && IsNaturalDigit(*b)) {
            // Whole runs from their first digit: comparing only from the first
            // differing digit would put 19 after 100.
            while (a < firstEnd && *a == '0')
                ++a;
            while (b < secondEnd && *b == '0')
                ++b;
            const char* runA = a;
            const char* runB = b;
            while (a < firstEnd && IsNaturalDigit(*a))
                ++a;
            while (b < secondEnd && IsNaturalDigit(*b))
                ++b;
            const auto lengthA = a - runA;
            const auto lengthB = b - runB;
            // With leading zeros gone, the longer run is the larger number, so "Tag2" against
            // "Tag10" gives lengths 1 and 2 and returns -1. "007" and "7" compare as equal here.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (; runA < a; ++runA, ++runB)
                if (*runA != *runB)
                    return *runA - *runB;
            // Equal runs continue the scan with both pointers already past their digits.
            continue;
        }
        if (*a != *b)
            return static_cast<int>(static_cast<signed char>(*a)) - static_cast<int>(static_cast<signed char>(*b));
        ++a;
        ++b;
    }
    // When all compared parts are equal, the text with characters left over sorts after the other.
    if (a < firstEnd)
        return 1;
    return b < secondEnd ? -1 : 0;
}

int CompareNaturalText(std::string_view first, std::string_view second)
{
    return CompareNatural(first.data(), first.data() + first.size(), second.data(), second.data() + second.size());
}

void SortItemDataByText(std::vector<uint32_t>& itemData, const std::function<std::string(uint32_t)>& textOf,
                        bool ascending)
{
    // Texts are asked once per row: a derived list may build them expensively.
    std::vector<std::pair<std::string, uint32_t>> keyed;
    keyed.reserve(itemData.size());
    for (uint32_t data : itemData)
        keyed.emplace_back(textOf(data), data);
    // The stable sort keeps equal texts in their input order. A descending sort flips the
    // comparison rather than the result, so ties are not reversed.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& x, const auto& y) {
        const int order = CompareNaturalText(x.first, y.first);
        return ascending ? order < 0 : order > 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        itemData[i] = keyed[i].second;
}
