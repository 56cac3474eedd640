#pragma once
// The ladder page: W x H logical units with the origin at the page centre and
// y growing upward, cut into 40 x 40 cells, 21 columns across. Stored records
// measure the same points from the top-left corner with y downward.

#include <cstdint>

inline constexpr int32_t kLadderPageWidth = 840;
inline constexpr int32_t kLadderPageHeight = 2000;
inline constexpr int32_t kLadderCellSize = 40;
inline constexpr int32_t kLadderColumnCount = 21;
/// Most element rows a rung holds.
inline constexpr int32_t kLadderMaxRungRows = 20;
/// Deepest y a stored record may give, measured down from the page top: far
/// below any real screen, and small enough that page arithmetic on it stays
/// inside 32 bits.
inline constexpr int64_t kLadderMaxStoredDepth = int64_t{1} << 28;

/// The page row of a y position on a page of that height: ceil((H/2 - y) / 40),
/// rounding up for rows above the page top as well.
[[nodiscard]] constexpr int32_t LadderRowOfY(int32_t pageHeight, int32_t y)
{
    const int32_t distance = pageHeight / 2 - y;
    return distance > 0 ? (distance + kLadderCellSize - 1) / kLadderCellSize : -(-distance / kLadderCellSize);
}

/// The letter users see for a column: 'A' for column 1.
[[nodiscard]] constexpr char LadderColumnLetter(int32_t column) { return static_cast<char>(column + 64); }
