/*
 * Implements the editor's document for one screen: it owns the drawing objects in back-to-front
 * list order, tracks the views attached to it, and runs the close flow. Insert, replace, remove
 * and destroy keep each view's selection in step with the list. Hit tests walk the list from the
 * top-most object down, and drawing walks it from the bottom up. OnCloseDocument picks the
 * alarm-preview path or the screen path. Both paths ask about unsaved changes, call the hooks
 * stored by SetScreenDocHooks, and clear the shared ContinueClosing flag when the window must stay
 * open.
 */
#include "screens/editor/ScreenDoc.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "app/TextUtil.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"
#include "screens/editor/ScreenViewCore.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ScreenSettings.h"
#include "screens/model/ShapeDrawing.h"

namespace {

CScreenDocHooks& Hooks()
{
    // A function-local static, so one set of hooks is shared by every document and built on first
    // use.
    static CScreenDocHooks hooks;
    return hooks;
}

/// The question closing asks, with the screen's title.
int AskSaveChanges(const std::string& title)
{
    plat::MessageBoxRequest request;
    request.text = "Do you want to save changes to " + title + "?";
    request.caption = "Save Changes";
    request.type = plat::MB_YESNOCANCEL;
    // Callers compare the result with IDYES and IDNO only, so any other answer counts as Cancel.
    return plat::ShowMessageBox(request);
}

std::map<int32_t, ScreenObjectHitTest>& HitTests()
{
    static std::map<int32_t, ScreenObjectHitTest> tests;
    return tests;
}

}  // namespace

void RegisterScreenObjectHitTest(int32_t kind, ScreenObjectHitTest hitTest)
{
    // Registering a kind again replaces its earlier test; an empty test stored here makes
    // FindObjectAtPoint fall through to the rectangle check.
    HitTests().insert_or_assign(kind, std::move(hitTest));
}

void SetScreenDocHooks(CScreenDocHooks hooks) { Hooks() = std::move(hooks); }

const CScreenDocHooks& ScreenDocHooks() { return Hooks(); }

CScreenToOpen& ScreenToOpen()
{
    static CScreenToOpen screen;
    return screen;
}

bool& ContinueClosing()
{
    // Starts true; the close paths in this file only ever set it false.
    static bool flag = true;
    return flag;
}

// Reads ScreenToOpen() during construction, so the opener must fill it before the document is
// created.
CTarvoDoc::CTarvoDoc() : m_nScreenNumber(ScreenToOpen().number), m_strScreenName(ScreenToOpen().name)
{
    ResetCanvasSize();
}

CTarvoDoc::~CTarvoDoc() { DeleteObjects(); }

// ---- the object list --------------------------------------------------------------

CDrawObj* CTarvoDoc::Add(std::unique_ptr<CDrawObj> object) { return CScreenDocBase::Add(std::move(object)); }

CDrawObj* CTarvoDoc::InsertObjectBefore(Position position, std::unique_ptr<CDrawObj> object)
{
    object->m_pDocument = this;
    CDrawObj* held = m_objects.insert(position, std::move(object))->get();
    SetModified();
    return held;
}

std::unique_ptr<CDrawObj> CTarvoDoc::ReplaceObjectAt(Position position, std::unique_ptr<CDrawObj> object)
{
    // Rejected before anything is moved, so on the exception the caller still owns the object.
    if (position == m_objects.end())
        throw std::invalid_argument("no list position to replace at");
    object->m_pDocument = this;
    std::unique_ptr<CDrawObj> previous = std::move(*position);
    *position = std::move(object);
    SetModified();
    return previous;
}

std::unique_ptr<CDrawObj> CTarvoDoc::RemoveObject(CDrawObj* object)
{
    std::unique_ptr<CDrawObj> removed;
    // Views drop the pointer from their selections and the document is marked modified even when
    // the object was not in the list.
    const Position held = Find(object);
    if (held != m_objects.end()) {
        removed = std::move(*held);
        m_objects.erase(held);
    }
    for (CTarvoViewCore* view : m_views)
        view->RemoveFromSelection(object);
    SetModified();
    return removed;
}

void CTarvoDoc::Destroy(CDrawObj* object)
{
    for (CTarvoViewCore* view : m_views)
        view->RemoveFromSelection(object);
    // Selections are cleared first, so no view still lists the object as selected when the base
    // destroys it.
    CScreenDocBase::Destroy(object);
}

void CTarvoDoc::DeleteObjects()
{
    // Views are cleared before clear() frees the objects, so no selection is left pointing at a
    // freed object.
    for (CTarvoViewCore* view : m_views)
        for (const std::unique_ptr<CDrawObj>& object : m_objects)
            view->RemoveFromSelection(object.get());
    m_objects.clear();
}

CTarvoDoc::Position CTarvoDoc::Find(const CDrawObj* object)
{
    return std::find_if(m_objects.begin(), m_objects.end(),
                        [object](const std::unique_ptr<CDrawObj>& item) { return item.get() == object; });
}

// ---- hit test and drawing ---------------------------------------------------------

bool CTarvoDoc::IsPointOnLine(const plat::Rect& line, plat::Point p)
{
    // The line's own band: 5 units either side, along x for a steep line, along y for a flat one.
    const std::vector<plat::Point> band = CDrawLine(line).HitBand();
    // The point is tested as a zero-size rectangle against the band polygon.
    return PolygonTouchesRect(band, plat::Rect(p.x, p.y, p.x, p.y));
}

CDrawObj* CTarvoDoc::FindObjectAtPoint(plat::Point point) const
{
    // Walks in reverse because later objects are drawn over earlier ones, so the first hit found
    // is the visible one.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        CDrawObj& object = **it;
        // A line is decided by its band alone; a miss moves on to the next object without trying
        // the rectangle.
        if (object.m_nKind == SCREEN_KIND_LINE) {
            if (IsPointOnLine(object.m_position, point))
                return &object;
            continue;
        }
        // A non-empty registered test decides alone for its kind.
        if (const auto own = HitTests().find(object.m_nKind); own != HitTests().end() && own->second) {
            if (own->second(object, point))
                return &object;
            continue;
        }
        // Point (10,20) is tested as the rectangle (10,20)-(11,21).
        if (object.Intersects(plat::Rect(point.x, point.y, point.x + 1, point.y + 1)))
            return &object;
    }
    return nullptr;
}

void CTarvoDoc::DrawObjects(plat::Canvas& canvas, const CTarvoViewCore* view, bool printing) const
{
    // With a null view, an inactive view or printing, only the objects are drawn and no trackers.
    const bool trackers = view != nullptr && view->m_bActive && !printing;
    for (const std::unique_ptr<CDrawObj>& object : m_objects) {
        object->Draw(canvas);
        if (trackers && view->IsSelected(object.get()))
            object->DrawTracker(canvas, SCREEN_TRACKER_SELECTED);
    }
}

// ---- views --------------------------------------------------------------------------

void CTarvoDoc::AddView(CTarvoViewCore* view)
{
    // A duplicate add is ignored, so each view gets every update once.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CTarvoDoc::RemoveView(CTarvoViewCore* view) { std::erase(m_views, view); }

void CTarvoDoc::UpdateAllViews(const void* sender, int32_t hint, CDrawObj* object)
{
    // The sender is skipped, so the view that made the change is not told again.
    for (CTarvoViewCore* view : m_views)
        if (view != sender)
            view->OnUpdate(hint, object);
}

void CTarvoDoc::UpdateAllViews(const void* sender, int32_t hint, const std::vector<CDrawObj*>* list)
{
    for (CTarvoViewCore* view : m_views)
        if (view != sender)
            view->OnUpdate(hint, nullptr, list);
}

// ---- the screen ---------------------------------------------------------------------

void CTarvoDoc::ResetCanvasSize()
{
    CDocumentSize& size = DocumentSize();
    // The size is shared program-wide and is written only when it differs from 850 x 1100.
    if (size.width != 850 || size.height != 1100)
        size = {850, 1100};
}

std::string CTarvoDoc::GetTitle() const
{
    // For example, screen 7 with no name gives "Screen 7".
    return m_strScreenName.empty() ? "Screen " + std::to_string(m_nScreenNumber) : m_strScreenName;
}

bool CTarvoDoc::IsAlarmPreview() const { return m_nScreenNumber == kAlarmPreviewScreenNumber; }

void CTarvoDoc::RepaintFirstView()
{
    if (!m_views.empty())
        m_views.front()->InvalidateAll(true);
}

void CTarvoDoc::OnScreenDescription()
{
    RepaintFirstView();
    std::string text = m_strDescription;
    // With no dialog hook or on Cancel, the description stays as it was.
    if (!Hooks().editDescription || !Hooks().editDescription(text))
        return;
    // A change of case alone, such as "Pump" to "PUMP", is dropped and does not mark the screen
    // modified.
    if (app_text::EqualNoCase(text, m_strDescription))
        return;
    m_strDescription = text;
    SetModified();
}

bool CTarvoDoc::OnCloseDocument() { return IsAlarmPreview() ? CloseAlarmPreview() : CloseScreen(false); }

bool CTarvoDoc::SaveThroughViews()
{
    const CScreenDocHooks& hooks = Hooks();
    // Without a way to save screens, "Yes" saves nothing and packs nothing:
    // the project on disk stays as it was.
    if (!hooks.saveScreen)
        return true;
    // Loops over a copy of m_views, so a hook that adds or removes views cannot break the loop.
    // The first failing check or save stops the loop, so later views go unsaved and nothing is
    // packed.
    for (CTarvoViewCore* view : std::vector<CTarvoViewCore*>(m_views)) {
        if (hooks.preSaveChecks && !hooks.preSaveChecks(*view))
            return false;
        if (!hooks.saveScreen(*view))
            return false;
    }
    // Packs only after every view has saved; a missing pack hook counts as success.
    return !hooks.packProject || hooks.packProject();
}

bool CTarvoDoc::CloseScreen(bool forced)
{
    RepaintFirstView();
    // An unmodified screen closes without asking.
    if (IsModified()) {
        const int answer = AskSaveChanges(GetTitle());
        if (answer == plat::IDYES) {
            // A failed save keeps the window open even when the close is forced.
            if (!SaveThroughViews()) {
                ContinueClosing() = false;
                return false;
            }
        } else if (answer != plat::IDNO) {
            ContinueClosing() = false;
            if (!forced)
                return false;
        }
    }
    if (Hooks().screenClosed)
        Hooks().screenClosed(m_strScreenName, m_nScreenNumber);
    if (m_fnCloseWindows)
        m_fnCloseWindows();
    return true;
}

bool CTarvoDoc::CloseAlarmPreview()
{
    RepaintFirstView();
    const CScreenDocHooks& hooks = Hooks();
    // Without the hook, the area counts as unchanged and no question is asked.
    if (hooks.alarmPreviewChanged && hooks.alarmPreviewChanged()) {
        const int answer = AskSaveChanges(GetTitle());
        // Cancel keeps the preview open; this path has no forced close.
        if (answer != plat::IDYES && answer != plat::IDNO) {
            ContinueClosing() = false;
            return false;
        }
        // Yes saves the area and No puts it back; both then close the preview.
        if (hooks.settleAlarmPreview)
            hooks.settleAlarmPreview(answer == plat::IDYES);
    }
    if (hooks.screenClosed)
        hooks.screenClosed(m_strScreenName, m_nScreenNumber);
    if (m_fnCloseWindows)
        m_fnCloseWindows();
    return true;
}
