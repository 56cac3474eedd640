#pragma once
// The picture of a command id drawn into any canvas: the breakpoint marks of
// the rung ruler, the error mark of the printed rung margin. The pictures
// belong to the main frame's icon service, which registers itself at
// start-up; until then nothing is drawn.

#include <cstdint>
#include <functional>

namespace plat {
class Canvas;
}

/// Draws the picture of a command with its top left corner at (x, y).
using CommandImageDrawer = std::function<void(plat::Canvas& canvas, int32_t x, int32_t y, uint32_t commandId)>;

/// Replaces the registered drawer; returns the previous one.
CommandImageDrawer SetCommandImageDrawer(CommandImageDrawer drawer);

/// Draws the registered picture of a command at a point; false when no
/// drawer is registered.
bool DrawCommandImage(plat::Canvas& canvas, int32_t x, int32_t y, uint32_t commandId);
