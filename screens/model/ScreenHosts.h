#pragma once
// What a screen object needs of the screen document and the screen view that
// hold it. The screen editor derives its document and view from these; the
// objects never see a window.

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "platform/gfx/Geometry.h"

class CDrawObj;

/// The core of a screen document: the owner of the objects of one screen,
/// in drawing order (back to front).
class CScreenDocBase {
public:
    using ObjectList = std::list<std::unique_ptr<CDrawObj>>;

    CScreenDocBase();
    virtual ~CScreenDocBase();
    CScreenDocBase(const CScreenDocBase&) = delete;
    CScreenDocBase& operator=(const CScreenDocBase&) = delete;

    /// Lets the object bring its texts to the current language, appends it,
    /// sets its document and marks the document modified; returns the
    /// object, now owned here.
    virtual CDrawObj* Add(std::unique_ptr<CDrawObj> object);
    /// Takes the object out of the list and destroys it; an object that is
    /// not in the list is left alone.
    virtual void Destroy(CDrawObj* object);
    [[nodiscard]] const ObjectList& Objects() const { return m_objects; }
    virtual void SetModified(bool modified = true) { m_bModified = modified; }
    [[nodiscard]] bool IsModified() const { return m_bModified; }
    /// Asks every view of the document to update; hint 1 with an object
    /// repaints that object's area.
    virtual void UpdateAllViews(const void* sender, int32_t hint, CDrawObj* object) {}

    /// The screen's background (from the header's palette index) and its
    /// description (the annotation), as the screen reader sets them.
    uint32_t m_crBackground = 0xFFFFFF;
    std::string m_strScreenDescription;

protected:
    ObjectList m_objects;
    bool m_bModified = false;
};

/// The core of a screen view: invalidation and the logical/device mapping.
/// The defaults map as a view scrolled to its origin does: the window origin
/// at (-W/2, H/2), y upwards, GetZoom() device pixels per unit.
class CScreenViewBase {
public:
    virtual ~CScreenViewBase() = default;

    /// Invalidates the object's area (grown by the handles when selected).
    virtual void InvalObj(CDrawObj* object) {}
    /// Whole device pixels per logical unit, at least 1.
    [[nodiscard]] virtual int32_t GetZoom() const { return 1; }
    [[nodiscard]] virtual plat::Point DocToClient(plat::Point logical) const;
    [[nodiscard]] virtual plat::Point ClientToDoc(plat::Point device) const;

    /// The id of the next object created in the view; the counter grows by 1.
    int32_t TakeObjectId() { return m_nNextObjectId++; }
    int32_t m_nNextObjectId = 0;
    /// The length of the screen block the view's screen was read from.
    uint32_t m_nStoredScreenLength = 0;
};
