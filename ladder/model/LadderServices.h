#pragma once
// What the ladder model asks of subsystems above it (help, the tag cross
// reference window, the online manager, the panel font table). They register
// their answers at start-up; until then the neutral ones hold.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/Color.h"

/// One row of the panel font table.
struct CPanelFontInfo {
    std::string face;
    int32_t height = 0;
    int32_t width = 0;
    int32_t pitchAndFamily = 0;
    int32_t weight = 400;
};

struct CLadderModelServices {
    /// Shows the help topic of a context id.
    std::function<void(uint32_t helpId)> showContextHelp;
    /// Runs the modal tag cross reference on a tag.
    std::function<void(const std::string& tagName)> showTagCrossReference;
    /// Adds a tag to the online manager's monitored tags.
    std::function<void(uint32_t tagId)> addMonitoredTag;
    /// The panel font of a character size 1-10; false when there is none.
    std::function<bool(int32_t charSize, CPanelFontInfo& font)> getCharSizeFont;
};

/// Replaces the registered services; returns the previous ones.
CLadderModelServices SetLadderModelServices(CLadderModelServices services);
[[nodiscard]] const CLadderModelServices& LadderModelServices();

/// The panel font of a size: the registered table, else the 6 x 8 font for size 1.
bool GetCharSizeFont(int32_t charSize, CPanelFontInfo& font);

/// A ladder colour setting of "Lad System Attribute" by its value name
/// ("RungColor", "DataBoxOutlineColor", ...); black for an unknown name.
[[nodiscard]] plat::Color LadderColour(const char* settingName);
