#pragma once
// Groups of overlapping screen objects: the panel redraws dynamic objects
// that overlap, directly or through a chain of others, as one group. Static
// objects take no part. Each group's members move, in their order, to the
// end of the screen's object list; the first is marked as the group's start
// and the last as its end.

#include <cstdint>
#include <list>

#include "platform/gfx/Geometry.h"

/// What grouping needs of a screen object.
class COverlapObject {
public:
    virtual ~COverlapObject() = default;
    /// Left, top, right, bottom as stored; the edges may be in either order.
    [[nodiscard]] virtual plat::Rect GetObjectRect() const = 0;
    [[nodiscard]] virtual int32_t GetObjectKind() const = 0;
    virtual void SetGroupStart(uint8_t flag) = 0;
    virtual void SetGroupEnd(uint8_t flag) = 0;
};

/// Kinds 3, 4, 5, 6, 7, 9, 21, 45 and 59: the shapes, static bitmap, static
/// text and frame, which refer to no tag.
[[nodiscard]] bool IsStaticObjectKind(int32_t kind);

/// Reorders the list and sets the flags of each group's first and last
/// member. Flags of objects that no longer overlap are left as they are.
void GroupOverlappingObjects(std::list<COverlapObject*>& objects);
