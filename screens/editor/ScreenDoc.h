#pragma once
// CTarvoDoc: one open screen of the project. It owns the screen's objects
// back to front (the first is drawn first and lies at the bottom), knows
// the screen's number, name, description and background colour, answers
// hit tests, draws its objects with the selection trackers, and decides
// what closing the screen window does: ask whether to save, save through
// the views, or keep the window open. It reads and writes no file itself:
// the views save a screen through the save hook.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "screens/model/ScreenHosts.h"

namespace plat {
class Canvas;
}
class CTarvoViewCore;

/// What closing and editing a screen needs of the rest of the editor. Each
/// hook may be empty; the defaults are given with it.
struct CScreenDocHooks {
    /// The checks a view runs before it saves its screen; none: they pass.
    std::function<bool(CTarvoViewCore& view)> preSaveChecks;
    /// Saves the view's screen into the project (or, edited online, saves it
    /// and writes it to the device); false when it failed. None: saving
    /// screens is not available, and "Yes" saves nothing.
    std::function<bool(CTarvoViewCore& view)> saveScreen;
    /// Packs the project's files into the single project file; none: nothing to pack.
    std::function<bool()> packProject;
    /// The project navigator is told that the screen closed.
    std::function<void(const std::string& name, uint32_t number)> screenClosed;
    /// The screen description dialog: edits the text; false on Cancel.
    std::function<bool(std::string& description)> editDescription;
    /// Whether the alarm preview area was moved since it was saved; none: it was not.
    std::function<bool()> alarmPreviewChanged;
    /// Yes saves the alarm preview area, No puts it back.
    std::function<void(bool save)> settleAlarmPreview;
};
void SetScreenDocHooks(CScreenDocHooks hooks);
[[nodiscard]] const CScreenDocHooks& ScreenDocHooks();

/// A kind's own hit test (the arc and the pie answer near their curved
/// outline): whether the logical point hits the object.
using ScreenObjectHitTest = std::function<bool(const CDrawObj& object, plat::Point point)>;
/// Registers the hit test of a kind (empty: the kind's rectangle again).
void RegisterScreenObjectHitTest(int32_t kind, ScreenObjectHitTest hitTest);

/// The screen that the next document opens (the code that opens a screen sets it).
struct CScreenToOpen {
    uint32_t number = 0;
    std::string name;
};
[[nodiscard]] CScreenToOpen& ScreenToOpen();

class CTarvoDoc : public CScreenDocBase {
public:
    using Position = ObjectList::iterator;
    static constexpr plat::Color kDefaultBackground = 0xF0F0F0;

    /// Takes its number and name from ScreenToOpen(); sets the canvas size.
    CTarvoDoc();
    ~CTarvoDoc() override;

    // ---- the object list ----------------------------------------------------------
    /// Refreshes the object's texts, appends it on top, marks the screen modified.
    CDrawObj* Add(std::unique_ptr<CDrawObj> object) override;
    /// Inserts before the position (end(): on top); no language refresh.
    CDrawObj* InsertObjectBefore(Position position, std::unique_ptr<CDrawObj> object);
    /// Puts the object in the element at the position; the previous object
    /// goes back to the caller untouched. end() is an invalid argument
    /// (std::invalid_argument).
    std::unique_ptr<CDrawObj> ReplaceObjectAt(Position position, std::unique_ptr<CDrawObj> object);
    /// Takes the object out of the list and out of every view's selection;
    /// the caller owns it (null when it was not in the list).
    std::unique_ptr<CDrawObj> RemoveObject(CDrawObj* object);
    /// Destroying an object (CDrawObj::Remove) also leaves every selection.
    void Destroy(CDrawObj* object) override;
    /// Deletes every object.
    void DeleteObjects();
    [[nodiscard]] Position Begin() { return m_objects.begin(); }
    [[nodiscard]] Position End() { return m_objects.end(); }
    [[nodiscard]] Position Find(const CDrawObj* object);
    /// The list itself, for the screen's reader, writer and regrouping.
    [[nodiscard]] ObjectList& MutableObjects() { return m_objects; }

    // ---- hit test and drawing -----------------------------------------------------
    /// The top-most object hit by the logical point, or null.
    [[nodiscard]] CDrawObj* FindObjectAtPoint(plat::Point point) const;
    /// Whether the point lies in the hit band of a line (kind 3).
    [[nodiscard]] static bool IsPointOnLine(const plat::Rect& line, plat::Point point);
    /// Every object in list order, each followed by its tracker when the
    /// active view has it selected (not when printing).
    void DrawObjects(plat::Canvas& canvas, const CTarvoViewCore* view, bool printing = false) const;

    // ---- views --------------------------------------------------------------------
    void AddView(CTarvoViewCore* view);
    void RemoveView(CTarvoViewCore* view);
    [[nodiscard]] const std::vector<CTarvoViewCore*>& Views() const { return m_views; }
    void UpdateAllViews(const void* sender, int32_t hint, CDrawObj* object) override;
    void UpdateAllViews(const void* sender, int32_t hint, const std::vector<CDrawObj*>* list);

    // ---- the screen ---------------------------------------------------------------
    void SetModified(bool modified = true) override { CScreenDocBase::SetModified(modified); }
    /// The program-wide canvas size back to 850 x 1100.
    static void ResetCanvasSize();
    /// The title closing asks about: the screen's name, or its number.
    [[nodiscard]] std::string GetTitle() const;
    [[nodiscard]] bool IsAlarmPreview() const;

    /// Screen Description: a text that differs other than in letter case is
    /// taken and marks the screen modified.
    void OnScreenDescription();
    /// Window/Close: the document's close.
    bool OnWindowClose() { return OnCloseDocument(); }
    /// The alarm preview's close or the screen's, not forced.
    bool OnCloseDocument();
    /// Asks to save a modified screen; true when the window may close (the
    /// close hook has then run). Cancel keeps it open unless forced.
    bool CloseScreen(bool forced);
    bool CloseAlarmPreview();

    uint32_t m_nScreenNumber = 0;
    std::string m_strScreenName;
    std::string m_strDescription;
    plat::Color m_crBackground = kDefaultBackground;
    /// Destroys the document's windows once closing is decided; the window sets it.
    std::function<void()> m_fnCloseWindows;

private:
    [[nodiscard]] bool SaveThroughViews();
    void RepaintFirstView();

    std::vector<CTarvoViewCore*> m_views;
};

/// The continue-closing flag: cleared when the user cancels a close or a save fails.
[[nodiscard]] bool& ContinueClosing();
