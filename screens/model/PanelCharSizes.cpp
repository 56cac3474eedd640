/*
 * Turns a panel character size from 1 to 10 into a cell height and width from one table. The
 * height, width and line-height getters all share one lookup, so an invalid size is reported and
 * falls back the same way in each.
 */
#include "screens/model/PanelCharSizes.h"

#include <array>

#include "app/TarvoApp.h"
#include "platform/base/UserDialogs.h"
#include "screens/model/ScreenModelStrings.h"

namespace {

struct PanelCharCell {
    int32_t height;
    int32_t width;
};

// Sizes 1 to 10: "6x8", "8x16", "8x32", "8x64", "16x16", "16x32", "16x64",
// "32x16", "32x32", "32x64" (width x height).
constexpr std::array<PanelCharCell, kPanelCharSizeCount> kPanelCharCells{{
    {8, 6}, {16, 8}, {32, 8}, {64, 8}, {16, 16}, {32, 16}, {64, 16}, {16, 32}, {32, 32}, {64, 32},
}};

const PanelCharCell& PanelCharCellOf(int32_t size)
{
    if (size >= 1 && size <= kPanelCharSizeCount)
        return kPanelCharCells[static_cast<size_t>(size - 1)];
    theApp().AppMessageBoxById(IDS_SCREEN_INVALID_CHAR_SIZE, plat::MB_ICONSTOP);
    // Index 1 is size 2, so a size of 0 or 11 answers 16 high and 8 wide.
    return kPanelCharCells[1];
}

}  // namespace

int32_t GetCharSizeHeight(int32_t size) { return PanelCharCellOf(size).height; }

int32_t GetCharSizeWidth(int32_t size) { return PanelCharCellOf(size).width; }

int32_t GetCharSizeLineHeight(int32_t size) { return GetCharSizeHeight(size) + 4; }
