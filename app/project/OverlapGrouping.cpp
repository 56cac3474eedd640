/*
 * Groups dynamic screen objects whose rectangles overlap, directly or through a chain of others.
 * Each object starts as its own group, and groups are merged into the union of their rectangles
 * until no candidate group overlaps another. Each group with more than one member then moves, in
 * the original list order, to the list's end, and its first and last members are flagged.
 */
#include "app/project/OverlapGrouping.h"

#include <algorithm>
#include <vector>

namespace {

// A group keeps the kind of the object it started with; the kinds of absorbed members are never
// consulted.
struct OverlapGroup {
    plat::Rect rect;
    int32_t kind = 0;
    struct Member {
        std::list<COverlapObject*>::iterator position;
        // The 1-based position in the input list. Merges append members out of order, and this
        // restores the list order afterwards.
        uint32_t order;
    };
    std::vector<Member> members;
};

bool IsGroupingCandidate(const OverlapGroup& group)
{
    return !IsStaticObjectKind(group.kind) && !group.rect.IsEmpty();
}

/// One scan: the first candidate that absorbs anything takes every later
/// candidate it meets. True when something was absorbed.
bool AbsorbOverlappingGroups(std::vector<OverlapGroup>& groups)
{
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!IsGroupingCandidate(groups[g]))
            continue;
        bool absorbed = false;
        for (size_t h = g + 1; h < groups.size(); ++h) {
            if (!IsGroupingCandidate(groups[h]) || plat::Rect::Intersection(groups[g].rect, groups[h].rect).IsEmpty())
                continue;
            groups[g].rect = plat::Rect::Union(groups[g].rect, groups[h].rect);
            groups[g].members.insert(groups[g].members.end(), groups[h].members.begin(), groups[h].members.end());
            // The emptied group gets an empty rect, so it is no longer a candidate and is skipped
            // at the end.
            groups[h].members.clear();
            groups[h].rect = plat::Rect();
            absorbed = true;
        }
        // Returning after one absorbing group lets the caller rescan from the start, where the
        // grown rect may now overlap earlier groups.
        if (absorbed)
            return true;
    }
    return false;
}

}  // namespace

bool IsStaticObjectKind(int32_t kind)
{
    switch (kind) {
    case 3: case 4: case 5: case 6: case 7: case 9: case 21: case 45: case 59:
        return true;
    default:
        return false;
    }
}

void GroupOverlappingObjects(std::list<COverlapObject*>& objects)
{
    std::vector<OverlapGroup> groups;
    uint32_t order = 0;
    for (auto position = objects.begin(); position != objects.end(); ++position) {
        OverlapGroup group;
        group.rect = (*position)->GetObjectRect();
        group.rect.Normalize();
        group.kind = (*position)->GetObjectKind();
        group.members.push_back({position, ++order});
        groups.push_back(std::move(group));
    }
    if (groups.size() >= 2) {
        // Each call that returns true empties at least one group, so the loop ends after at most n
        // - 1 merging calls.
        while (AbsorbOverlappingGroups(groups)) {
        }
    }
    for (OverlapGroup& group : groups) {
        // Lone objects are left untouched, flags included.
        if (group.members.size() < 2 || group.rect.IsEmpty())
            continue;
        std::sort(group.members.begin(), group.members.end(),
                  [](const OverlapGroup::Member& a, const OverlapGroup::Member& b) { return a.order < b.order; });
        (*group.members.front().position)->SetGroupStart(1);
        (*group.members.back().position)->SetGroupEnd(1);
        // Splicing keeps every member's position valid while it moves.
        for (const OverlapGroup::Member& member : group.members)
            objects.splice(objects.end(), objects, member.position);
    }
}
