/*
 * Keeps one process-wide drawer in a function-local static. Setting swaps in a new drawer and
 * returns the old one; drawing calls the drawer, or returns false while it is empty.
 */
#include "app/CommandImage.h"

#include <utility>

namespace {

CommandImageDrawer& CommandImageDrawerSlot()
{
    static CommandImageDrawer drawer;
    return drawer;
}

}  // namespace

CommandImageDrawer SetCommandImageDrawer(CommandImageDrawer drawer)
{
    return std::exchange(CommandImageDrawerSlot(), std::move(drawer));
}

bool DrawCommandImage(plat::Canvas& canvas, int32_t x, int32_t y, uint32_t commandId)
{
    const CommandImageDrawer& drawer = CommandImageDrawerSlot();
    if (!drawer)
        return false;
    drawer(canvas, x, y, commandId);
    return true;
}
