#pragma once
// What a screen object needs of the screen document and the screen view that
// hold it. The screen editor derives its document and view from these; the
// objects never see a window.

#include <cstdint>
#include <memory>

#include "platform/gfx/Geometry.h"

class CDrawObj;

/// The core of a screen document: the owner of the objects of one screen.
class CScreenDocBase {
public:
    virtual ~CScreenDocBase() = default;

    /// Takes the object into the document's object list, sets its document
    /// and marks the document modified; returns the object, now owned here.
    virtual CDrawObj* Add(std::unique_ptr<CDrawObj> object) = 0;
    /// Takes the object out of the list and destroys it; an object that is
    /// not in the list is left alone.
    virtual void Destroy(CDrawObj* object) = 0;
    virtual void SetModified(bool modified = true) { m_bModified = modified; }
    [[nodiscard]] bool IsModified() const { return m_bModified; }
    /// Asks every view of the document to update; hint 1 with an object
    /// repaints that object's area.
    virtual void UpdateAllViews(const void* sender, int32_t hint, CDrawObj* object) {}

protected:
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
};
