#pragma once
// The ladder editor's own clipboard of elements: Copy and Cut fill it with
// copies of the selected elements; Paste shows them at the mouse and drops
// them into a document with one undo record. The copies never leave the
// process and survive pastes, so one copy can be pasted many times.

#include <cstdint>
#include <memory>
#include <vector>

#include "ladder/model/DrawObjLad.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class Canvas;
}
class CLadderDoc;
class CLadderViewCore;

class CLadCopyObjList {
public:
    CLadCopyObjList() = default;
    virtual ~CLadCopyObjList() = default;
    CLadCopyObjList(const CLadCopyObjList&) = delete;
    CLadCopyObjList& operator=(const CLadCopyObjList&) = delete;

    void Clear();
    void CopyFrom(const std::vector<CDrawObjLad*>& selection);
    [[nodiscard]] bool IsEmpty() const { return m_copies.empty(); }

    /// What would be pasted into the document: Returns are left out of a screen that is not a subroutine.
    [[nodiscard]] plat::Rect GetPasteBounds(const CLadderDoc& target) const;
    [[nodiscard]] plat::Size GetPasteSize(const CLadderDoc& target) const;
    /// The copy's rectangle moved so that the paste bounds' top-left corner lies at (left, top).
    [[nodiscard]] plat::Rect TargetRect(const plat::Rect& copyRect, int32_t left, int32_t top,
                                        const CLadderDoc& target) const;
    /// Whether every copy that would be pasted can go to the target; the
    /// view shows the cross or the prohibited cursor by it.
    bool UpdatePasteCursor(const CLadderDoc& document, CLadderViewCore& view, const plat::Rect& target) const;
    void DrawPastePreview(plat::Canvas& dc, const CLadderDoc& document, const plat::Rect& target) const;
    /// Pastes at the target rectangle; true when something was pasted.
    bool Paste(CLadderDoc& document, CLadderViewCore& view, const plat::Rect& target);

    [[nodiscard]] const std::vector<std::unique_ptr<CDrawObjLad>>& Copies() const { return m_copies; }

    plat::Rect m_bounds;
    plat::Rect m_boundsWithoutReturns;

private:
    [[nodiscard]] bool IsPasted(const CDrawObjLad& copy, const CLadderDoc& target) const;
    [[nodiscard]] bool CanDrop(const CLadderDoc& document, const plat::Rect& rect, int32_t kind,
                               bool withOverlap) const;

    std::vector<std::unique_ptr<CDrawObjLad>> m_copies;
    uint8_t m_bHasReturn = 0;
};

/// The one element clipboard of the program.
[[nodiscard]] CLadCopyObjList& LadderCopyList();

/// Registers the editor's answers to the ladder model: emptying the element
/// clipboard, the rung of another open window, updating every ladder view.
/// The other registered services stay.
void InstallLadderEditorServices();
