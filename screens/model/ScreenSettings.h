#pragma once
// Program-wide settings that every screen object reads: the size of the
// editing page, the grid of the screen views and the panel screen that the
// selected panel gives. The screen editor sets them; the objects only read
// them, so that the geometry rules need no view.
//
// Logical coordinates: origin at the centre of the W x H page, x to the
// right, y upwards. The panel screen is the 640 x 480 (small panels:
// 320 x 240) rectangle at the page's top-left corner; panel pixels are
// px = x + W/2, py = H/2 - y.

#include <cstdint>

#include "platform/gfx/Geometry.h"

/// The page of a screen document, in logical units.
struct CDocumentSize {
    int32_t width = 850;
    int32_t height = 1100;
};
/// The one page size, set by the screen document.
[[nodiscard]] CDocumentSize& DocumentSize();

/// The grid of the screen views.
struct CGridSettings {
    uint8_t snap = 1;
    int32_t spacingX = 40;
    int32_t spacingY = 40;
    /// Touch objects keep at least this size when they are resized.
    int32_t minCellWidth = 19;
    int32_t minCellHeight = 19;
    /// The snap steps the last resize used (the spacing, or 1 without snap).
    int32_t stepX = 1;
    int32_t stepY = 1;
};
/// The one grid, set by the grid settings of the screen views.
[[nodiscard]] CGridSettings& GridSettings();

/// -(W/2): the logical x of the panel screen's left edge.
[[nodiscard]] int32_t GetScreenLeft();
/// H/2: the logical y of the panel screen's top edge.
[[nodiscard]] int32_t GetScreenTop();

/// Whether the selected panel has the small (320 x 240) panel screen.
[[nodiscard]] bool IsSmallPanelScreen();
/// The panel screen's width and height in pixels: 320 x 240 or 640 x 480.
[[nodiscard]] int32_t PanelScreenWidth();
[[nodiscard]] int32_t PanelScreenHeight();

/// Logical point of a panel pixel and back.
[[nodiscard]] plat::Point PanelToLogical(plat::Point panel);
[[nodiscard]] plat::Point LogicalToPanel(plat::Point logical);
