/*
 * Holds detached copies of ladder elements and pastes them into a document. CopyFrom replaces the
 * copies and keeps two y-up bounding rectangles: one over every copy and one that leaves out
 * Return elements. The paste-time methods choose between these bounds by whether the target screen
 * is a subroutine, then shift each copy so that the chosen bounds' top-left lands on the target
 * point. UpdatePasteCursor and DrawPastePreview use this placement while the mouse moves, and
 * Paste checks, asks about overwriting, adds fresh copies with new ids and files one undo record.
 * InstallLadderEditorServices plugs the clipboard and the open documents into the model's
 * callbacks.
 */
#include "ladder/editor/LadCopyObjList.h"

#include <algorithm>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"

namespace {

// A line's rectangle is widened by this much upward and downward before it counts toward the
// bounds.
constexpr int32_t kCopyListLineReach = 20;
// The system colour of scroll bars behind a preview.
constexpr plat::Color kCopyListPreviewFill = plat::RGB(200, 200, 200);

bool CopyListIsEmptyRect(const plat::Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Grows a y-up rectangle; an all-zero one counts for nothing.
void CopyListGrow(plat::Rect& bounds, const plat::Rect& r)
{
    // The first rectangle taken in replaces the all-zero start instead of being merged with the
    // origin.
    if (CopyListIsEmptyRect(bounds)) {
        bounds = r;
        return;
    }
    // In y-up coordinates top is the largest y and bottom the smallest, so growing takes the max
    // of the tops and the min of the bottoms.
    bounds = {std::min(bounds.left, r.left), std::max(bounds.top, r.top), std::max(bounds.right, r.right),
              std::min(bounds.bottom, r.bottom)};
}

}  // namespace

CLadCopyObjList& LadderCopyList()
{
    static CLadCopyObjList list;
    return list;
}

void CLadCopyObjList::Clear()
{
    m_copies.clear();
    m_bounds = {};
    m_boundsWithoutReturns = {};
    m_bHasReturn = 0;
}

void CLadCopyObjList::CopyFrom(const std::vector<CDrawObjLad*>& selection)
{
    // Clear comes first: copying replaces the clipboard and never adds to it, even when every copy
    // fails.
    Clear();
    for (const CDrawObjLad* e : selection) {
        std::unique_ptr<CDrawObjLad> copy = DetachedCopy(*e);
        if (copy == nullptr)
            continue;
        // The copy belongs to no document until Paste gives each new element its target document.
        copy->m_pDocument = nullptr;
        plat::Rect r = LadderNormalized(copy->m_rect);
        if (IsLadderLine(*copy)) {
            // With the bounds normalized, top is the upper edge, so a line at y 100 counts as
            // reaching from 120 down to 80.
            r.top += kCopyListLineReach;
            r.bottom -= kCopyListLineReach;
        }
        CopyListGrow(m_bounds, r);
        // Returns count only in m_bounds, so m_boundsWithoutReturns covers just the copies that
        // are pasted outside a subroutine.
        if (copy->m_nKind == LAD_KIND_RETURN)
            m_bHasReturn = 1;
        else
            CopyListGrow(m_boundsWithoutReturns, r);
        m_copies.push_back(std::move(copy));
    }
}

bool CLadCopyObjList::IsPasted(const CDrawObjLad& copy, const CLadderDoc& target) const
{
    return !IsMisplacedReturn(target.m_screen.GetKind(), copy);
}

plat::Rect CLadCopyObjList::GetPasteBounds(const CLadderDoc& target) const
{
    // Only when Returns were copied and the target is no subroutine do the Returns drop out and
    // the tighter bounds apply.
    return m_bHasReturn && !target.m_screen.IsSubroutine() ? m_boundsWithoutReturns : m_bounds;
}

plat::Size CLadCopyObjList::GetPasteSize(const CLadderDoc& target) const
{
    const plat::Rect bounds = GetPasteBounds(target);
    // y grows upward, so the height is top minus bottom: bounds {-100, 200, 50, 80} give 150 by
    // 120.
    return {bounds.right - bounds.left, bounds.top - bounds.bottom};
}

plat::Rect CLadCopyObjList::TargetRect(const plat::Rect& copyRect, int32_t left, int32_t top,
                                       const CLadderDoc& target) const
{
    const plat::Rect bounds = GetPasteBounds(target);
    plat::Rect moved = copyRect;
    // With bounds left -100 and top 200, target (10, 300) moves every copy by (110, 100).
    moved.Offset(left - bounds.left, top - bounds.top);
    return moved;
}

bool CLadCopyObjList::CanDrop(const CLadderDoc& document, const plat::Rect& rect, int32_t kind,
                              bool withOverlap) const
{
    const plat::Rect r = LadderNormalized(rect);
    const int32_t halfWidth = document.PageWidth() / 2;
    // The label band over a rung takes no elements.
    if (document.MeetsLabelBand(r))
        return false;
    // The rectangle must stay within the page's width around x = 0, must not rise above the page
    // top and must not reach below the last rung.
    if (r.left < -halfWidth || r.right > halfWidth || r.top > document.PageHeight() / 2 ||
        r.bottom < document.LastRungBottom())
        return false;
    // The overlap test runs only on request and ignores lines (includeLines false), so a drop
    // across a line is still allowed.
    return !withOverlap || document.FindOverlappingElement(nullptr, rect, kind, false) == nullptr;
}

bool CLadCopyObjList::UpdatePasteCursor(const CLadderDoc& document, CLadderViewCore& view,
                                        const plat::Rect& target) const
{
    // Every pasted copy is checked, including overlap, and any single failure shows the prohibited
    // cursor.
    bool ok = true;
    for (const auto& copy : m_copies)
        if (IsPasted(*copy, document) &&
            !CanDrop(document, TargetRect(copy->m_rect, target.left, target.top, document), copy->m_nKind, true))
            ok = false;
    view.SetToolCursor(ok ? LadderToolCursor::Cross : LadderToolCursor::Prohibited);
    return ok;
}

void CLadCopyObjList::DrawPastePreview(plat::Canvas& dc, const CLadderDoc& document, const plat::Rect& target) const
{
    // The pen and brush in use are kept and selected again after the loop.
    const plat::Pen oldPen = dc.SelectPen({plat::PenStyle::Solid, 1, plat::RGB(0, 0, 255)});
    const plat::Brush oldBrush = dc.SelectBrush(plat::Brush::SolidColor(kCopyListPreviewFill));
    for (const auto& copy : m_copies) {
        if (!IsPasted(*copy, document))
            continue;
        const plat::Rect place = TargetRect(copy->m_rect, target.left, target.top, document);
        dc.Rectangle(place);
        // The copy draws at the target and keeps its stored rectangle.
        const plat::Rect stored = copy->m_rect;
        // The copy's own rectangle is changed only while it draws and is put back afterwards, so
        // the stored placement stays valid for later pastes.
        copy->m_rect = place;
        copy->Draw(dc);
        copy->m_rect = stored;
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

bool CLadCopyObjList::Paste(CLadderDoc& document, CLadderViewCore& view, const plat::Rect& target)
{
    if (m_copies.empty())
        return false;
    std::vector<const CDrawObjLad*> pasted;
    for (const auto& copy : m_copies)
        if (IsPasted(*copy, document))
            pasted.push_back(copy.get());
    if (pasted.empty())
        return false;
    // Every copy is checked before anything changes, so a paste either adds all its elements or
    // none.
    for (const CDrawObjLad* copy : pasted)
        if (!CanDrop(document, TargetRect(copy->m_rect, target.left, target.top, document), copy->m_nKind, false))
            return false;
    bool overlapping = false;
    // Lines found in the way are not counted here, since ElementsInRect leaves them out.
    for (const CDrawObjLad* copy : pasted)
        if (!document.ElementsInRect(TargetRect(copy->m_rect, target.left, target.top, document)).empty())
            overlapping = true;
    // Unless the setting says to always overwrite, an overlap cancels the paste when the setting
    // says never, or when the user declines.
    if (overlapping && g_nOverlapAction != kOverlapAlwaysOverwrite) {
        if (g_nOverlapAction == kOverlapNeverOverwrite || !view.AskOverwrite())
            return false;
    }

    std::vector<std::unique_ptr<CDrawObjLad>> created;
    LadderUndoCopies undoCopies;
    for (const CDrawObjLad* copy : pasted) {
        std::unique_ptr<CDrawObjLad> element = DetachedCopy(*copy);
        if (element == nullptr)
            continue;
        element->m_pDocument = &document;
        element->m_rect = TargetRect(copy->m_rect, target.left, target.top, document);
        // Each pasted element gets a fresh id from the document, so pasting the same copy twice
        // gives two distinct elements.
        element->m_nElementNumber = static_cast<uint32_t>(document.NextElementId());
        // The pasted element uses the same tags as its copy.
        element->AddTagUsages();
        // The undo record gets its own detached copies, taken after placement and numbering, so it
        // holds the elements as they are added.
        if (auto second = DetachedCopy(*element))
            undoCopies.push_back(std::move(second));
        created.push_back(std::move(element));
    }
    // The record is filed before anything is deleted or added.
    view.FileRecord(std::make_unique<CPasteURdoEleLad>(static_cast<int32_t>(undoCopies.size())),
                    std::move(undoCopies));
    for (const auto& element : created)
        view.DeleteOverlapped(*element);
    view.ClearSelection();
    for (auto& element : created)
        view.Select(document.AddElement(std::move(element)), true);
    return true;
}

// ---- the editor's answers to the ladder model ------------------------------------------------

void InstallLadderEditorServices()
{
    // The three editor answers are written into the set returned here, and the whole set is
    // installed again below.
    CLadderModelServices services = SetLadderModelServices({});
    services.clearElementClipboard = [] { LadderCopyList().Clear(); };
    services.findRungInOtherWindow = [](uint8_t screenNumber, const CLadderDocBase* exclude,
                                        int32_t rungNumber) -> CRung* {
        // The first other open document on the same screen kind that has the rung provides it; the
        // excluded document is never searched.
        for (CLadderDoc* document : CLadderDoc::OpenDocuments())
            if (document != exclude && document->m_screen.GetKind() == screenNumber)
                if (CRung* rung = document->FindRung(rungNumber))
                    return rung;
        return nullptr;
    };
    services.updateAllLadderViews = [] {
        for (CLadderDoc* document : CLadderDoc::OpenDocuments())
            document->UpdateAllViews(0, nullptr);
    };
    SetLadderModelServices(std::move(services));

    // A Jump's label is looked up in the screen being compiled; outside a
    // compile there is none and the check is skipped.
    CLadderElementServices elements = LadderElementServices();
    elements.getRungNumberOfLabel = [](const std::string& label) -> std::optional<int32_t> {
        if (g_pScreenBeingCompiled == nullptr)
            return std::nullopt;
        return g_pScreenBeingCompiled->GetRungNumberOfLabel(label);
    };
    SetLadderElementServices(std::move(elements));
}
