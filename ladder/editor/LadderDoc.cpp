/*
 * The editor's ladder document, with its open documents kept in one registry. It keeps m_elements,
 * a list of raw pointers in filing order, while the screen's rows own the placed elements and
 * m_unfiled owns those no row took. AddElement and InsertElementBefore list and file an element;
 * TakeOut, Refile and the removal methods reverse this, and all of them mark the document
 * modified, which advances the modification time and calls the shared change notice. Hit tests
 * work in y-up page coordinates through the rungs' rows or the element list, and CutLineAround
 * splits a line around a placed element under one undo record. Requests from the screen go to the
 * attached view, or to the base class when there is none.
 */
#include "ladder/editor/LadderDoc.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/TarvoApp.h"
#include "app/AppMessages.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/InstructionKinds.h"

namespace {

// Half of the vertical gap kept between a cut line's end and the element it stops at.
constexpr int32_t kLadDocLineReach = 20;  // a line lies in the middle of its row
// A vertical piece shorter than 2 units after a cut is thrown away.
constexpr int32_t kLadDocShortestPiece = 2;
// ElementAtLinePoint trims this much from each side of an element, so a point on a box's outer 4
// units of width misses it.
constexpr int32_t kLadDocNarrowing = 4;

std::vector<CLadderDoc*>& LadDocRegistry()
{
    // The constructor adds a document here and the destructor removes it, so the list holds
    // exactly the documents alive now.
    static std::vector<CLadderDoc*> documents;
    return documents;
}

std::function<void(CLadderDoc&)>& LadderDocChangeNotice()
{
    // One callback for all documents, called on every SetLadderModified; empty means nobody is
    // told.
    static std::function<void(CLadderDoc&)> notice;
    return notice;
}

uint32_t LadDocTickCount()
{
    using namespace std::chrono;
    // Milliseconds of the steady clock cut to 32 bits, so the count wraps about every 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The 1 x 1 rectangle at a point (y upward).
plat::Rect LadDocPointRect(plat::Point p) { return {p.x, p.y, p.x + 1, p.y - 1}; }

bool LadDocRungMeets(const CRung& rung, const plat::Rect& rect)
{
    const plat::Rect r = LadderNormalized(rect);
    // The rung's y range counts with both ends: rung 500..300 meets rect 320..280 because 280 <=
    // 500 and 320 >= 300.
    return r.bottom <= rung.m_nTop && r.top >= rung.m_nBottom;
}

template <class Visit>
void LadDocForElementsOfRungsMeeting(const CLadderScreen& screen, const plat::Rect& rect, Visit visit)
{
    // Only elements in the rows of meeting rungs are visited, never m_unfiled; a visit returning
    // false ends every loop at once.
    for (const auto& rung : screen.m_rungs)
        if (LadDocRungMeets(*rung, rect))
            for (const auto& row : rung->m_rows)
                for (const auto& e : row->Elements())
                    if (!visit(e.get()))
                        return;
}

}  // namespace

bool IsLadderLine(const CDrawObjLad& element)
{
    return element.m_nKind == LAD_KIND_LINE || element.m_nKind == LAD_KIND_VERTICAL_LINE;
}

plat::Rect LadderNormalized(const plat::Rect& rect)
{
    // Gives left <= right and top >= bottom, the y-up form the hit tests expect.
    return {std::min(rect.left, rect.right), std::max(rect.top, rect.bottom), std::max(rect.left, rect.right),
            std::min(rect.top, rect.bottom)};
}

bool LadderRectsMeet(const plat::Rect& a, const plat::Rect& b)
{
    const plat::Rect p = LadderNormalized(a);
    const plat::Rect q = LadderNormalized(b);
    // The comparisons are strict, so rectangles that only share an edge do not meet: a right of 10
    // and a left of 10 miss.
    return p.left < q.right && q.left < p.right && p.bottom < q.top && q.bottom < p.top;
}

std::unique_ptr<CDrawObjLad> DetachedCopy(const CDrawObjLad& element)
{
    // The copy keeps m_pDocument; it loses its rung, row, neighbours and selection, so it can be
    // filed anew or held apart.
    std::unique_ptr<CDrawObjLad> copy = element.CopyTo();
    if (copy != nullptr) {
        copy->m_pRung = nullptr;
        copy->m_pRowObject = nullptr;
        copy->m_pLeft = nullptr;
        copy->m_pRight = nullptr;
        copy->m_bSelected = false;
    }
    return copy;
}

std::vector<std::unique_ptr<CDrawObjLad>> DetachedCopies(const std::vector<CDrawObjLad*>& elements)
{
    std::vector<std::unique_ptr<CDrawObjLad>> copies;
    for (const CDrawObjLad* e : elements)
        if (auto copy = DetachedCopy(*e))
            copies.push_back(std::move(copy));
    return copies;
}

// ---- CLadderDoc ------------------------------------------------------------------------------

CLadderDoc::CLadderDoc()
{
    // Element numbering starts at 1 for each document.
    m_nModificationTime = LadDocTickCount();
    m_nElementCounter = 1;
    m_screen.m_nScreenNumber = SCREEN_MAIN_LOGIC;
    m_screen.m_pDocument = this;
    m_nPageWidth = kLadderPageWidth;
    // The page grows by the screen's extra height.
    m_nPageHeight = kLadderPageHeight + m_screen.m_nExtraHeight;
    LadDocRegistry().push_back(this);
}

CLadderDoc::~CLadderDoc()
{
    // Removed first, so nothing walking OpenDocuments reaches a document being torn down.
    std::erase(LadDocRegistry(), this);
    // The elements go with the rows; the tag uses stay with the stored program.
    m_elements.clear();
    m_pView = nullptr;
    m_dragShadows.clear();
    m_screen.DeleteRungs();
    m_unfiled.clear();
}

const std::vector<CLadderDoc*>& CLadderDoc::OpenDocuments() { return LadDocRegistry(); }

void CLadderDoc::SetChangeNotice(std::function<void(CLadderDoc&)> notice)
{
    LadderDocChangeNotice() = std::move(notice);
}

void CLadderDoc::SetLadderModified(bool modified)
{
    CLadderDocBase::SetLadderModified(modified);
    // Strictly rising, so that two changes within one millisecond still
    // count as newer for the panes that follow the document.
    m_nModificationTime = std::max(LadDocTickCount(), m_nModificationTime + 1);
    if (m_pView != nullptr)
        m_pView->RefreshTitle();
    if (LadderDocChangeNotice())
        LadderDocChangeNotice()(*this);
}

bool CLadderDoc::SaveModified()
{
    if (m_bModified) {
        std::string title;
        m_screen.GetTitle(title);
        const int answer = theApp().AppMessageBox(FormatString("Do you want to save %s?", title.c_str()),
                                                  plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
        // Cancel keeps the document open; Yes fails the same way when there is no view or the save
        // fails.
        if (answer == plat::IDCANCEL)
            return false;
        if (answer == plat::IDYES && (m_pView == nullptr || !m_pView->SaveScreen()))
            return false;
    }
    // This runs whenever m_bModified is still set after the prompt, as after No, so the cross
    // reference follows what stays in memory.
    if (m_bModified && m_pView != nullptr)
        m_pView->RebuildCrossReference(m_screen.GetKind());
    return true;
}

void CLadderDoc::CellOfRect(const plat::Rect& rect, int32_t& row, int32_t& column) const
{
    // Rows and columns count from 1, starting at the page's top-left: with a page height of 1000
    // and rows of 40, a top of 460 gives (500 - 460) / 40 + 1 = 2.
    row = (PageHeight() / 2 - std::max(rect.top, rect.bottom)) / m_nRowHeight + 1;
    column = (PageWidth() / 2 + std::min(rect.left, rect.right)) / m_nCellWidth + 1;
}

// ---- the element list ------------------------------------------------------------------------

CDrawObjLad* CLadderDoc::File(CDrawObjLad* listed, std::unique_ptr<CDrawObjLad> element)
{
    element->m_pDocument = this;
    element->m_pRung = nullptr;
    element->m_pRowObject = nullptr;
    std::unique_ptr<CDrawObjLad> held = std::move(element);
    // An element the screen cannot place by its position goes to m_unfiled, which owns it from
    // then on.
    if (!m_screen.AddElementAtPoint(held))
        m_unfiled.push_back(std::move(held));
    SetLadderModified(true);
    // listed is still valid here because a row or m_unfiled owns the element.
    listed->MarkRungChanged();
    return listed;
}

CDrawObjLad* CLadderDoc::AddElement(std::unique_ptr<CDrawObjLad> element)
{
    if (element == nullptr)
        return nullptr;
    CDrawObjLad* listed = element.get();
    m_elements.push_back(listed);
    return File(listed, std::move(element));
}

CDrawObjLad* CLadderDoc::InsertElementBefore(size_t position, std::unique_ptr<CDrawObjLad> element)
{
    if (element == nullptr)
        return nullptr;
    CDrawObjLad* listed = element.get();
    // The position is capped at the list's size, so 99 with 5 elements appends.
    m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_elements.size())), listed);
    return File(listed, std::move(element));
}

std::unique_ptr<CDrawObjLad> CLadderDoc::RemoveFromScreen(CDrawObjLad* element)
{
    // A row owner is tried first, then m_unfiled; an element found in neither gives null.
    std::unique_ptr<CDrawObjLad> taken = element->RemoveFromRow();
    if (taken == nullptr) {
        const auto loose = std::find_if(m_unfiled.begin(), m_unfiled.end(),
                                        [element](const auto& e) { return e.get() == element; });
        if (loose != m_unfiled.end()) {
            taken = std::move(*loose);
            m_unfiled.erase(loose);
        }
    }
    return taken;
}

std::unique_ptr<CDrawObjLad> CLadderDoc::TakeOut(CDrawObjLad* element)
{
    const auto listed = std::find(m_elements.begin(), m_elements.end(), element);
    // A null or unlisted element changes nothing and gives null.
    if (element == nullptr || listed == m_elements.end())
        return nullptr;
    m_elements.erase(listed);
    // The rung is marked while the element still sits in it.
    element->MarkRungChanged();
    std::unique_ptr<CDrawObjLad> taken = RemoveFromScreen(element);
    SetLadderModified(true);
    return taken;
}

void CLadderDoc::Refile(CDrawObjLad* element, const std::function<void(CDrawObjLad&)>& change)
{
    if (element == nullptr || std::find(m_elements.begin(), m_elements.end(), element) == m_elements.end())
        return;
    element->MarkRungChanged();
    // The element leaves the screen but keeps its place in m_elements, so after the change it is
    // filed again under the same pointer and list position.
    std::unique_ptr<CDrawObjLad> taken = RemoveFromScreen(element);
    if (taken == nullptr)
        return;
    if (change)
        change(*taken);
    File(element, std::move(taken));
}

std::unique_ptr<CDrawObjLad> CLadderDoc::RemoveElement(CDrawObjLad* element) { return TakeOut(element); }

std::unique_ptr<CDrawObjLad> CLadderDoc::DetachElement(CDrawObjLad* element)
{
    // Unlike RemoveElement, the view also forgets the element, so it keeps no reference to it.
    std::unique_ptr<CDrawObjLad> taken = TakeOut(element);
    if (taken != nullptr && m_pView != nullptr)
        m_pView->Forget(taken.get());
    return taken;
}

CDrawObjLad* CLadderDoc::FindElementById(uint32_t id) const
{
    for (CDrawObjLad* e : m_elements)
        if (e->m_nElementNumber == id)
            return e;
    return nullptr;
}

size_t CLadderDoc::PositionBeforeId(uint32_t id) const
{
    // This is the index of the first larger id, so inserting there keeps an ascending list in
    // order: ids 1, 3, 7 and id 4 give 2.
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i]->m_nElementNumber > id)
            return i;
    return m_elements.size();
}

void CLadderDoc::AddToElementList(CDrawObjLad* element) { AppendElement(element); }

void CLadderDoc::AppendElement(CDrawObjLad* element)
{
    // Null and pointers already listed are ignored, so the list never holds one element twice.
    if (element != nullptr && std::find(m_elements.begin(), m_elements.end(), element) == m_elements.end())
        m_elements.push_back(element);
}

void CLadderDoc::RemoveFromElementList(CDrawObjLad* element)
{
    // Only the pointer is dropped; ownership stays with the row or m_unfiled.
    std::erase(m_elements, element);
    if (m_pView != nullptr)
        m_pView->Forget(element);
}

// ---- hit tests -------------------------------------------------------------------------------

CDrawObjLad* CLadderDoc::HitTestElement(plat::Point point) const
{
    const plat::Rect probe = LadDocPointRect(point);
    for (const auto& rung : m_screen.m_rungs) {
        // Rungs whose y range, ends included, misses the point are skipped; in the others the
        // first element hit in row order wins.
        if (point.y > rung->m_nTop || point.y < rung->m_nBottom)
            continue;
        for (const auto& row : rung->m_rows)
            for (const auto& e : row->Elements())
                if (e->Intersects(probe))
                    return e.get();
    }
    return nullptr;
}

CDrawObjLad* CLadderDoc::ElementAtLinePoint(plat::Point point) const
{
    const plat::Rect probe = LadDocPointRect(point);
    // The list is walked from the end, so the element listed last wins; lines are never returned.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (IsLadderLine(**it))
            continue;
        plat::Rect r = LadderNormalized((*it)->m_rect);
        r.left += kLadDocNarrowing;
        r.right -= kLadDocNarrowing;
        // With a box from 0 to 80 trimmed to 4..76, x = 2 misses, since the probe 2..3 does not
        // pass 4, and x = 4 hits.
        if (LadderRectsMeet(r, probe))
            return *it;
    }
    return nullptr;
}

std::vector<CDrawObjLad*> CLadderDoc::ElementsInRect(const plat::Rect& rect) const
{
    std::vector<CDrawObjLad*> found;
    LadDocForElementsOfRungsMeeting(m_screen, rect, [&](CDrawObjLad* e) {
        // Lines are left out even when they cross the rectangle.
        if (!IsLadderLine(*e) && e->Intersects(rect))
            found.push_back(e);
        return true;
    });
    return found;
}

std::vector<CDrawObjLad*> CLadderDoc::ElementsTouching(const CDrawObjLad* element, const plat::Rect& rect) const
{
    std::vector<CDrawObjLad*> found;
    for (CDrawObjLad* other : m_elements) {
        if (other == element)
            continue;
        // A line also picks up every element its own rectangle crosses, besides those crossing
        // rect.
        const bool lineMeetsOther = element != nullptr && IsLadderLine(*element) && element->Intersects(other->m_rect);
        if (lineMeetsOther || other->Intersects(rect))
            found.push_back(other);
    }
    return found;
}

CDrawObjLad* CLadderDoc::FindOverlappingElement(const CDrawObjLad* moved, const plat::Rect& rect, int32_t kind,
                                                bool includeLines) const
{
    const bool movedIsLine = kind == LAD_KIND_LINE || kind == LAD_KIND_VERTICAL_LINE;
    plat::Rect probe = rect;
    if (movedIsLine) {
        probe = LadderNormalized(rect);
        // A horizontal line's rectangle gets one unit of height, for the same reason as the width
        // below.
        if (probe.top == probe.bottom)
            --probe.bottom;
        // A zero-wide rectangle meets nothing; the line takes one unit to its right.
        if (probe.left == probe.right)
            ++probe.right;
    }
    CDrawObjLad* found = nullptr;
    LadDocForElementsOfRungsMeeting(m_screen, probe, [&](CDrawObjLad* e) {
        if (e == moved)
            return true;
        const bool otherIsLine = IsLadderLine(*e);
        // Two lines never clash, and other lines count only when includeLines is set.
        if ((otherIsLine && movedIsLine) || (otherIsLine && !includeLines))
            return true;
        plat::Rect test = probe;
        if (movedIsLine && probe.left == probe.right) {
            // A vertical line on a box's left edge touches the box only when it
            // reaches past both its top and bottom.
            const plat::Rect box = LadderNormalized(e->m_rect);
            if (rect.left == box.left && !(probe.top >= box.top && probe.bottom <= box.bottom)) {
                // The test is shifted one unit left, from 100..101 to 99..100 for a box whose left
                // edge is at 100.
                --test.left;
                --test.right;
            }
        }
        if (e->Intersects(test)) {
            found = e;
            return false;
        }
        return true;
    });
    return found;
}

bool CLadderDoc::IsPlaceOccupied(const plat::Rect& rect, const CDrawObjLad* exclude, int32_t kind, int32_t flag) const
{
    // A nonzero flag lets lines count as occupants.
    return FindOverlappingElement(exclude, rect, kind, flag != 0) != nullptr;
}

// ---- lines cut around a placed element -------------------------------------------------------

void CLadderDoc::CutLineAround(std::unique_ptr<CDrawObjLad> line, const plat::Rect& elementRect)
{
    if (line == nullptr)
        return;
    const plat::Rect box = LadderNormalized(elementRect);
    // The undo record gets the line as it was before the cut, then each piece kept.
    LadderUndoCopies copies;
    if (auto copy = DetachedCopy(*line))
        copies.push_back(std::move(copy));
    std::vector<std::unique_ptr<CDrawObjLad>> pieces;
    plat::Rect& r = line->m_rect;

    if (r.top != r.bottom) {
        // Vertical: the upper end is top.
        if (r.bottom > r.top)
            std::swap(r.top, r.bottom);
        // Vertical pieces end 20 units away from the box, above and below it.
        const int32_t above = box.top + kLadDocLineReach;
        const int32_t below = box.bottom - kLadDocLineReach;
        const bool startsInside = r.top <= box.top && r.top >= box.bottom;
        const bool endsInside = r.bottom <= box.top && r.bottom >= box.bottom;
        // A line wholly inside the box is dropped.
        if (startsInside && endsInside) {
            line.reset();
        } else if (startsInside) {
            // The upper end lies in the box, so what is left starts just below it and is dropped
            // if no length remains.
            r.top = below;
            if (r.top <= r.bottom)
                line.reset();
        } else if (endsInside) {
            r.bottom = above;
            if (r.top <= r.bottom)
                line.reset();
        } else if (r.top > box.top && r.bottom < box.bottom) {
            std::unique_ptr<CDrawObjLad> lower = line->CopyTo();
            const int32_t oldBottom = r.bottom;
            r.bottom = above;
            // The upper piece is dropped when shorter than 2 units; the lower one is kept only
            // when 2 or more.
            if (r.top - r.bottom < kLadDocShortestPiece)
                line.reset();
            if (lower != nullptr) {
                lower->m_rect.top = below;
                lower->m_rect.bottom = oldBottom;
                if (lower->m_rect.top - lower->m_rect.bottom >= kLadDocShortestPiece)
                    pieces.push_back(std::move(lower));
            }
        }
    } else {
        if (r.left > r.right)
            std::swap(r.left, r.right);
        const bool startsInside = r.left >= box.left && r.left <= box.right;
        const bool endsInside = r.right >= box.left && r.right <= box.right;
        if (startsInside && endsInside) {
            line.reset();
        } else if (endsInside) {
            // Horizontal pieces stop right at the box edge, with no reach and no shortest length:
            // line -300..300 around box -40..40 becomes -300..-40 and 40..300.
            r.right = box.left;
        } else if (startsInside) {
            r.left = box.right;
        } else if (r.left < box.left && r.right > box.right) {
            std::unique_ptr<CDrawObjLad> right = line->CopyTo();
            const int32_t oldRight = r.right;
            r.right = box.left;
            if (right != nullptr) {
                right->m_rect.left = box.right;
                right->m_rect.right = oldRight;
                pieces.push_back(std::move(right));
            }
        }
    }
    if (line != nullptr)
        pieces.insert(pieces.begin(), std::move(line));

    std::vector<std::unique_ptr<CDrawObjLad>> kept;
    for (auto& piece : pieces) {
        // Every piece, the original included, gets a new id.
        piece->m_nElementNumber = static_cast<uint32_t>(NextElementId());
        if (auto copy = DetachedCopy(*piece))
            copies.push_back(std::move(copy));
        kept.push_back(std::move(piece));
    }
    // Without a view, no record is filed and the pieces are still added.
    if (m_pView != nullptr) {
        m_pView->ClearSelection();
        m_pView->FileRecord(std::make_unique<CLineBreakUpLad>(), std::move(copies));
    }
    for (auto& piece : kept)
        AddElement(std::move(piece));
}

// ---- what the screen and the elements ask ----------------------------------------------------

void CLadderDoc::UpdateAllViews(int32_t hint, CDrawObjLad* element)
{
    // Only the one attached view is told; with none, this does nothing.
    if (m_pView != nullptr)
        m_pView->UpdateView(hint, element);
}

void CLadderDoc::SelectOnly(const std::vector<CDrawObjLad*>& elements)
{
    if (m_pView == nullptr)
        return;
    m_pView->ClearSelection();
    for (CDrawObjLad* e : elements)
        m_pView->Select(e, true);
    m_pView->Repaint();
}

void CLadderDoc::GrowRung(CRung& rung, int32_t rows)
{
    // A rung from another screen is handled by the base class.
    if (std::find_if(m_screen.m_rungs.begin(), m_screen.m_rungs.end(),
                     [&rung](const auto& r) { return r.get() == &rung; }) == m_screen.m_rungs.end()) {
        CLadderDocBase::GrowRung(rung, rows);
        return;
    }
    // New rows go right after the rung's last row: last row 3 inserts at 4.
    const int32_t position = rung.m_nLastRow + 1;
    m_screen.InsertRows(rung, position, rows);
    // Rows added because an element reached below its rung go back with it.
    if (m_pView != nullptr && !m_pView->IsReplaying())
        m_pView->RecordRowAddition(position, rows, true, rung);
}

void CLadderDoc::UpdateScrollSizes()
{
    if (m_pView != nullptr)
        m_pView->UpdateView(0, nullptr);
}

void CLadderDoc::AddUndoRecord(std::unique_ptr<CUndoRedoLad> record)
{
    // Without a view, the record is left to the base class; otherwise it goes to the view with no
    // element copies.
    if (m_pView == nullptr) {
        CLadderDocBase::AddUndoRecord(std::move(record));
        return;
    }
    m_pView->FileRecord(std::move(record), {});
}

void CLadderDoc::ClearRedoList()
{
    if (m_pView != nullptr)
        m_pView->ClearRedo();
}

void CLadderDoc::ScrollToElement(CRung& rung, CDrawObjLad* element)
{
    if (m_pView != nullptr)
        m_pView->ScrollTo(rung, element);
}

bool CLadderDoc::RunCommentDialog(CRung& rung, CRungCommentEdit& edit)
{
    return m_pView != nullptr && m_pView->RunCommentDialog(rung, edit);
}

void CLadderDoc::DrawOverlay(plat::Canvas& dc, CLadderViewBase* view, int32_t topY, int32_t bottomY)
{
    const bool printing = view != nullptr && view->IsPrinting();
    // The clip spans the page width and the y range between topY and bottomY, in either order.
    const plat::Rect clip(-PageWidth() / 2, std::max(topY, bottomY), PageWidth() / 2, std::min(topY, bottomY));
    m_screen.Draw(dc, clip, printing, topY, bottomY, view);
    // Drag shadows are drawn over the screen, and their trackers appear only on screen when
    // selection marks are shown.
    for (const auto& shadow : m_dragShadows) {
        shadow->Draw(dc);
        if (view != nullptr && view->SelectionMarksShown() && !printing)
            shadow->DrawTracker(dc, 1);
    }
    // Rung extras are drawn last, over everything else.
    m_screen.DrawRungExtras(dc, topY, bottomY, view);
}

bool CLadderDoc::MeetsLabelBand(const plat::Rect& rect) const
{
    // Label bands exist only while labels are shown.
    if (!m_screen.m_bLabelsShown)
        return false;
    const plat::Rect r = LadderNormalized(rect);
    for (const auto& rung : m_screen.m_rungs) {
        if (rung->m_nHeaderRowsShown <= 0)
            continue;
        // A band reaches from the rung's top down to the top of its element area, only for rungs
        // showing header rows, and the overlap must be strict.
        const int32_t bandTop = rung->m_nTop;
        const int32_t bandBottom = rung->GetElementAreaTop();
        if (r.bottom < bandTop && r.top > bandBottom)
            return true;
    }
    return false;
}

int32_t CLadderDoc::LastRungBottom() const
{
    // With no rungs this is the page's top edge, PageHeight() / 2.
    return m_screen.m_rungs.empty() ? PageHeight() / 2 : m_screen.m_rungs.back()->m_nBottom;
}
