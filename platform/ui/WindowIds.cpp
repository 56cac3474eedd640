#include "platform/ui/WindowIds.h"

namespace {

// wx takes window and menu ids below 32767 only, and keeps 4999 to 5999 for
// its stock items. The command ids above that (from 0x8000 and 0xE000, as the
// resources number them) and those in the stock range move into free room.
struct WindowIdBlock {
    int first;
    int last;
    int movedTo;
};
constexpr WindowIdBlock kWindowIdMovedBlocks[] = {
    {4999, 5999, 30000},
    {0x8000, 0x8FFF, 20000},
    {0xE000, 0xEFFF, 25000},
};

}  // namespace

int CommandToWindowId(uint32_t commandId)
{
    const auto id = static_cast<int64_t>(commandId);
    for (const WindowIdBlock& block : kWindowIdMovedBlocks)
        if (id >= block.first && id <= block.last)
            return static_cast<int>(block.movedTo + (id - block.first));
    return static_cast<int>(commandId);
}

uint32_t WindowIdToCommand(int windowId)
{
    for (const WindowIdBlock& block : kWindowIdMovedBlocks)
        if (windowId >= block.movedTo && windowId <= block.movedTo + (block.last - block.first))
            return static_cast<uint32_t>(block.first + (windowId - block.movedTo));
    return static_cast<uint32_t>(windowId);
}
