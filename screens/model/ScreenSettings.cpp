/*
 * Holds the program-wide page size and grid as function-local statics, and converts points between
 * logical coordinates (centred, y upward) and panel pixels measured from the page's top-left.
 */
#include "screens/model/ScreenSettings.h"

#include "app/Globals.h"

CDocumentSize& DocumentSize()
{
    static CDocumentSize size;
    return size;
}

CGridSettings& GridSettings()
{
    static CGridSettings grid;
    return grid;
}

int32_t GetScreenLeft() { return -(DocumentSize().width / 2); }

int32_t GetScreenTop() { return DocumentSize().height / 2; }

bool IsSmallPanelScreen() { return g_bSmallPanelScreenFlag != 0; }

int32_t PanelScreenWidth() { return IsSmallPanelScreen() ? 320 : 640; }

int32_t PanelScreenHeight() { return IsSmallPanelScreen() ? 240 : 480; }

// The default 850 x 1100 page puts panel (0,0) at logical (-425,550); odd sizes truncate toward
// zero.
plat::Point PanelToLogical(plat::Point panel) { return {panel.x + GetScreenLeft(), GetScreenTop() - panel.y}; }

plat::Point LogicalToPanel(plat::Point logical) { return {logical.x - GetScreenLeft(), GetScreenTop() - logical.y}; }
