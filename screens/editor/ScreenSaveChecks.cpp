/*
 * Runs the checks a changed screen passes before it is saved, and computes the two size figures
 * written with it. Program-wide state lives in function-local statics: the window services, the
 * bitmap size checks registered per object kind, and the overlap warning flag. CheckOverlaps
 * clears every object's group markers and then compares each active object with every later
 * object. MovePassiveObjectsToBack reorders the document's object list, and CheckBitmapObjectSizes
 * and IsScreenTooLarge consult the registered bitmap checks. Each refusal shows a message and
 * selects the offending object in the given view.
 */
#include "screens/editor/ScreenSaveChecks.h"

#include <algorithm>
#include <map>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/project/OverlapGrouping.h"
#include "outside/loader/ProgramLoader.h"
#include "screens/editor/ScreenDoc.h"
#include "screens/editor/ScreenViewCore.h"
#include "screens/model/DrawObj.h"

namespace {

// Created on first use and replaced only through SetScreenCheckServices; while askOverlap is
// empty, the overlap question counts as consent.
CScreenCheckServices& Services()
{
    static CScreenCheckServices services;
    return services;
}

// Keyed by object kind; a kind without an entry has no size limit and adds no image data to the
// size estimate.
std::map<int32_t, CBitmapSizeCheck>& BitmapChecks()
{
    static std::map<int32_t, CBitmapSizeCheck> checks;
    return checks;
}

constexpr int32_t kLineGraphKind = 29;

// Only kinds 9, 31, 42 and 40 have a message; any other kind yields an empty text.
const char* BitmapLimitMessage(int32_t kind)
{
    switch (kind) {
    case 9:
        return "Error BMP_27: Static Bitmap OBJECT SIZE LIMIT being exceeded; please reduce the size of object or "
               "select a smaller bitmap.";
    case 31:
        return "Error BMP_28: Dynamic Bitmap OBJECT SIZE LIMIT being exceeded; please reduce the size of object or "
               "select smaller bitmaps.";
    case 42:
        return "Error BMP_29: Bitmap Button OBJECT SIZE LIMIT being exceeded; please reduce the size of object or "
               "select smaller bitmap.";
    case 40:
        return "Error BMP_30: Adding another image to the Multi-state Bitmap object or stretching it exceeds the max "
               "object size limit.";
    default:
        return "";
    }
}

// A copy with its corners ordered, so that objects whose corners are stored in reverse still
// intersect correctly.
plat::Rect Normalised(const CDrawObj& object)
{
    plat::Rect rect = object.m_position;
    rect.Normalize();
    return rect;
}

// Replaces the selection with the object and repaints the view so the refused object is shown.
void SelectOnly(CTarvoViewCore& view, CDrawObj* object)
{
    view.SelectObj(object, false);
    view.InvalidateAll(true);
}

}  // namespace

uint8_t& OverlappingWarningFlag()
{
    static uint8_t flag = 1;
    return flag;
}

// Swaps in the new services and hands back the previous ones, so a caller can restore them
// afterwards.
CScreenCheckServices SetScreenCheckServices(CScreenCheckServices services)
{
    std::swap(Services(), services);
    return services;
}

// An entry is kept when either function is set; when both are empty, the kind's entry is removed.
void RegisterBitmapSizeCheck(int32_t kind, CBitmapSizeCheck check)
{
    if (check.checkSize || check.imagesDataSize)
        BitmapChecks()[kind] = std::move(check);
    else
        BitmapChecks().erase(kind);
}

bool CheckOverlaps(CTarvoViewCore& view, bool& passiveOverActive, bool& activeOverlap, bool ask)
{
    CTarvoDoc& document = view.GetDocument();
    if (!document.IsModified()) {
        passiveOverActive = false;
        activeOverlap = false;
        return true;
    }
    const auto& objects = document.Objects();
    for (const auto& object : objects) {
        // Group markers are reset on every object of a modified document, even with fewer than two
        // objects, so any later grouping starts from none.
        object->m_bGroupStart = 0;
        object->m_bGroupEnd = 0;
        object->m_groupRect = {};
    }
    if (objects.size() < 2)
        return true;
    bool passiveFound = false, overlapFound = false, asked = false;
    // Only active objects start a comparison, and each is compared with every object after it, so
    // each pair is seen once; a passive object is noted only when it comes after an active one it
    // touches.
    for (auto x = objects.begin(); x != objects.end(); ++x) {
        if (IsStaticObjectKind((*x)->m_nKind))
            continue;
        const plat::Rect xRect = Normalised(**x);
        for (auto y = std::next(x); y != objects.end(); ++y) {
            if (IsStaticObjectKind((*y)->m_nKind)) {
                if (!passiveFound && (*y)->Intersects(xRect))
                    passiveFound = true;
                continue;
            }
            if (plat::Rect::Intersection(xRect, Normalised(**y)).IsEmpty())
                continue;
            const std::string pair = theApp().GetObjectTypeName((*x)->m_nKind) + " and  " +
                                     theApp().GetObjectTypeName((*y)->m_nKind) + " are overlapping  on the screen named " +
                                     document.GetTitle();
            // When the product does not allow overlapping objects, the first touching pair of
            // active objects refuses the save; otherwise the question is put at most once per
            // call, and a No answer stops the save.
            if (!GetProgramLoader().IsOverlapObjs()) {
                theApp().AppMessageBox(pair + ".\nUnable to save the screen", plat::MB_OK, 0);
                SelectOnly(view, x->get());
                return false;
            }
            // asked is set even when ask is false or no question service exists, so later pairs
            // skip the question and are accepted.
            if (!asked && OverlappingWarningFlag() != 0) {
                asked = true;
                if (ask && Services().askOverlap &&
                    !Services().askOverlap(pair + ".\nDo you want objects on the screen to overlap?")) {
                    SelectOnly(view, x->get());
                    return false;
                }
            }
            // The scan goes on after the first accepted overlap, so the outputs describe the whole
            // screen.
            overlapFound = true;
        }
    }
    passiveOverActive = passiveFound;
    activeOverlap = overlapFound;
    return true;
}

bool MovePassiveObjectsToBack(CTarvoViewCore& view)
{
    CTarvoDoc& document = view.GetDocument();
    const auto& objects = document.Objects();
    if (!document.IsModified() || objects.size() < 2)
        return true;
    const auto firstPassive = std::find_if(objects.begin(), objects.end(),
                                           [](const auto& object) { return IsStaticObjectKind(object->m_nKind); });
    // firstPassive is the lowest passive object in the list, and its id marks where the upward
    // walk stops; an id of zero or less leaves the order unchanged.
    if (firstPassive == objects.end() || (*firstPassive)->m_nObjectId <= 0)
        return true;
    const int32_t lastToMove = (*firstPassive)->m_nObjectId;
    // Walking from the top, each passive object met goes to the bottom, so
    // that they keep their order below the active ones.
    std::vector<CDrawObj*> passives;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (!IsStaticObjectKind((*it)->m_nKind))
            continue;
        passives.push_back(it->get());
        if ((*it)->m_nObjectId == lastToMove)
            break;
    }
    // Taking an object out leaves the selections; a moved one stays selected.
    std::vector<std::pair<CTarvoViewCore*, CDrawObj*>> selected;
    for (CTarvoViewCore* other : document.Views())
        for (CDrawObj* passive : passives)
            if (other->IsSelected(passive))
                selected.emplace_back(other, passive);
    // Each object is reinserted at the front in turn. Example: passives P1, P2, P3 from bottom to
    // top are collected as P3, P2, P1 and end as P1, P2, P3.
    for (CDrawObj* passive : passives)
        document.InsertObjectBefore(document.Begin(), document.RemoveObject(passive));
    for (const auto& [other, object] : selected)
        other->SelectObj(object, true);
    view.InvalidateAll(true);
    return true;
}

bool CheckBitmapObjectSizes(CTarvoViewCore& view)
{
    for (const auto& object : view.GetDocument().Objects()) {
        const auto found = BitmapChecks().find(object->m_nKind);
        // Skipped when the kind has no entry or no size check; a check that returns true lets the
        // object pass.
        if (found == BitmapChecks().end() || !found->second.checkSize || found->second.checkSize(*object))
            continue;
        theApp().AppMessageBox(BitmapLimitMessage(object->m_nKind), plat::MB_OK | plat::MB_ICONINFORMATION);
        SelectOnly(view, object.get());
        return false;
    }
    return true;
}

uint32_t GetScreenStoredSize(const CTarvoViewCore& view)
{
    uint32_t total = 0;
    for (const auto& object : view.GetDocument().Objects())
        total += object->GetStoredSize();
    return total;
}

uint32_t GetObjectTableFigure(const CTarvoViewCore& view)
{
    // Example: objects of kinds 4, 9 and 12 give 3 + 2 = 5, since only kind 12 lies outside 3-7,
    // 9, 45 and 59.
    uint32_t figure = 3;
    for (const auto& object : view.GetDocument().Objects()) {
        const int32_t kind = object->m_nKind;
        if ((kind < 3 || kind > 7) && kind != 9 && kind != 45 && kind != 59)
            figure += 2;
    }
    return figure;
}

bool IsScreenTooLarge(CTarvoViewCore& view)
{
    uint32_t lineGraphs = 0, groups = 0, imageData = 0;
    for (const auto& object : view.GetDocument().Objects()) {
        if (object->m_nKind == kLineGraphKind)
            ++lineGraphs;
        // Counts objects whose group-start marker is set; CheckOverlaps resets these markers, so
        // the count depends on what has set them since.
        if (object->m_bGroupStart != 0)
            ++groups;
        const auto found = BitmapChecks().find(object->m_nKind);
        if (found != BitmapChecks().end() && found->second.imagesDataSize)
            imageData += found->second.imagesDataSize(*object);
    }
    // Unsigned, as stored: image data larger than the rest wraps and is refused.
    const uint32_t estimate = GetScreenStoredSize(view) + 3 * (lineGraphs + 2 * groups + 18) - imageData;
    // Example: a stored size of 1,000, two line graphs, one group and 200 bytes of image data give
    // 1,000 + 3 × (2 + 2 + 18) − 200 = 866, which passes.
    if (estimate <= kMaxScreenLength)
        return false;
    const CTarvoDoc& document = view.GetDocument();
    // The label reads "7 - Main" for screen 7 named Main.
    const std::string label =
        FormatString("%d - ", static_cast<int>(document.m_nScreenNumber)) + document.m_strScreenName;
    theApp().AppMessageBox(FormatString("Error S01_3:  Unable to save \" %s \" screen.  Screen length exceeds the "
                                        "maximum: %d bytes.  Please delete few objects and try to save again.",
                                        label.c_str(), static_cast<int>(kMaxScreenLength)),
                           plat::MB_OK | plat::MB_ICONSTOP);
    return true;
}
