#pragma once
// Command icons, drawn by our own code (18 x 18 pixels, transparent
// background), and the command-icon rules of the main frame: which command
// has a built-in icon, which borrows a toolbar button's.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/gfx/Image.h"

inline constexpr int kCommandIconSize = 18;
/// Resource ids of the two built-in icon sets.
inline constexpr uint32_t kBuiltInIconsDebug = 870;
inline constexpr uint32_t kBuiltInIconsTree = 872;
/// Bitmap resources of the pane tool bars: the Breakpoints pane and the instruction pane.
inline constexpr uint32_t kBreakpointPaneTools = 874;
inline constexpr uint32_t kInstructionPaneTools = 899;

/// The picture of a command from the command table; an empty image for a
/// command the table does not know.
[[nodiscard]] plat::Image DrawCommandIcon(uint32_t commandId);
/// The picture of a pane tool bar's button (resource, command); else the
/// command's own picture; empty when neither exists.
[[nodiscard]] plat::Image DrawPaneToolIcon(uint32_t resourceId, uint32_t commandId);
/// The application icon (size x size).
[[nodiscard]] plat::Image DrawApplicationIcon(int size);

/// Where a command's built-in icon sits: the icon set and the image index.
struct BuiltInIconRef {
    uint32_t resourceId;
    int index;
};
/// The built-in icon of a command that no toolbar carries: nothing for 0
/// and -1; the dynamic ladder-screen commands use the subroutine's icon; the
/// sets are searched in ascending resource order, first match wins.
[[nodiscard]] std::optional<BuiltInIconRef> FindBuiltInIcon(uint32_t commandId);
/// The command whose picture a built-in icon shows.
[[nodiscard]] uint32_t BuiltInIconCommand(const BuiltInIconRef& ref);

/// The icon of a command as the main frame lends it: the built-in icon; else
/// the image of the first toolbar button with that command (hasToolbarButton
/// answers); else, when asked for, the application icon; else nothing.
[[nodiscard]] std::optional<plat::Image> CommandIconFor(uint32_t commandId, bool fallBackToAppIcon,
                                                        const std::function<bool(uint32_t)>& hasToolbarButton);
