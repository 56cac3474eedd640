#pragma once
// What the ladder model asks of subsystems above it (help, the tag cross
// reference window, the online manager, the panel font table). They register
// their answers at start-up; until then the neutral ones hold.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ladder/model/CompileErrors.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class Canvas;
}

class CLadderDocBase;
class CLadderScreen;
class CLadderViewBase;
class CRung;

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

    // ---- the ladder editor's windows ---------------------------------------------------
    /// The rung of that number in another open ladder window of the screen
    /// number (not the document given); null when no other window shows it.
    std::function<CRung*(uint8_t screenNumber, const CLadderDocBase* exclude, int32_t rungNumber)>
        findRungInOtherWindow;
    /// Updates every open ladder view.
    std::function<void()> updateAllLadderViews;
    /// The compile error dialog for a screen with the pseudo-code listing.
    std::function<void(CLadderScreen& screen, const std::string& pseudoCode)> showCompileErrors;
    /// The compile error dialog over several compiled screens, in order.
    std::function<void(const std::vector<CLadderScreen*>& screens)> showScreensCompileErrors;
    /// Checks the network setups after the screens on the verify command; its
    /// items join the list shown. True without errors.
    std::function<bool(CCompileErrorList& errors)> verifyNetworkSetups;
    /// The editor's element clipboard is emptied when rungs are copied.
    std::function<void()> clearElementClipboard;
    /// The instruction list pane shows the rungs of a screen.
    std::function<void(const CLadderScreen& screen)> refreshInstructionList;
    /// A wait cursor while long file work runs.
    std::function<void(bool busy)> showWaitCursor;

    // ---- the project navigator's subroutine list (absent: no pane) ---------------------
    std::function<void()> clearNavigatorSubroutines;
    std::function<void(uint8_t number, const std::string& name)> addNavigatorSubroutine;
    std::function<void(uint8_t number, const std::string& name)> renameNavigatorSubroutine;
    std::function<void(bool redraw)> setNavigatorRedraw;

    // ---- the online manager --------------------------------------------------------------
    /// Whether the editor is connected to a device.
    std::function<bool()> isOnline;
    /// Takes a view's visible area for monitoring; false when it refuses.
    std::function<bool(CLadderViewBase& view, const plat::Rect& area)> beginMonitorRegistration;
    /// Releases the online manager's lock after a registration.
    std::function<void()> endMonitorRegistration;
    /// The breakpoint items of a view's context menu for an element (screen
    /// number, rung, row, column), with the menu's item count so far; a
    /// command 0 is a separator.
    std::function<std::vector<std::pair<uint32_t, std::string>>(uint8_t screen, int32_t rung, int32_t row,
                                                                  int32_t column, size_t itemsAlready)>
        onlineMenuItems;
    /// Runs one of those items' commands at the element's place.
    std::function<void(uint32_t command, uint8_t screen, int32_t rung, int32_t row, int32_t column)>
        onlineMenuCommand;
    /// Draws the breakpoint mark of an element row (screen number, rung,
    /// row) into the rung ruler, the row's top at y `top`.
    std::function<void(plat::Canvas& canvas, int32_t top, uint8_t screen, int32_t rung, int32_t row)>
        drawBreakpointMarker;
    /// The rulers' tooltip text of the breakpoint at an element row ("BreakPoint
    /// Hit", "BreakPoint" or "BreakPoint Disabled"); empty when none is kept there.
    std::function<std::string(uint8_t screen, int32_t rung, int32_t row)> breakpointTipText;
};

/// Replaces the registered services; returns the previous ones.
CLadderModelServices SetLadderModelServices(CLadderModelServices services);
[[nodiscard]] const CLadderModelServices& LadderModelServices();

/// Shows or ends the wait cursor through the registered service.
void ShowLadderWaitCursor(bool busy);

/// The wait cursor for the length of a scope.
class CLadderWaitCursor {
public:
    CLadderWaitCursor() { ShowLadderWaitCursor(true); }
    ~CLadderWaitCursor() { ShowLadderWaitCursor(false); }
    CLadderWaitCursor(const CLadderWaitCursor&) = delete;
    CLadderWaitCursor& operator=(const CLadderWaitCursor&) = delete;
};

/// The panel font of a size: the registered table, else the 6 x 8 font for size 1.
bool GetCharSizeFont(int32_t charSize, CPanelFontInfo& font);

/// A ladder colour setting of "Lad System Attribute" by its value name
/// ("RungColor", "DataBoxOutlineColor", ...); black for an unknown name.
[[nodiscard]] plat::Color LadderColour(const char* settingName);
