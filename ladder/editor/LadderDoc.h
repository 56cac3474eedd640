#pragma once
// CLadderDoc: the document of one ladder window. It holds one logic screen,
// the list of every element placed in it (the screen's rows own them; the
// list keeps the order they were added in), the modified state, the counter
// of element ids and the drag shadows of a move. It answers the hit tests of
// the draw tools and the view, files elements in and out of the screen and
// cuts connecting lines around a placed element.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ladder/model/LadderHosts.h"
#include "ladder/model/LadderScreen.h"

namespace plat {
class Canvas;
}
class CLadderViewCore;

class CLadderDoc : public CLadderDocBase {
public:
    CLadderDoc();
    ~CLadderDoc() override;
    CLadderDoc(const CLadderDoc&) = delete;
    CLadderDoc& operator=(const CLadderDoc&) = delete;

    // ---- modified state ------------------------------------------------------------------
    /// Stores the flag and the tick count of the change; the view refreshes its title.
    void SetLadderModified(bool modified) override;
    [[nodiscard]] bool IsLadderModified() const { return m_bModified; }
    /// Told after every change of the modified state (the panes that follow
    /// the ladder register it); one for the program.
    static void SetChangeNotice(std::function<void(CLadderDoc&)> notice);
    /// Before the window closes: a modified ladder is offered for saving
    /// ("Do you want to save %s?", Yes/No/Cancel). False keeps the window
    /// open (Cancel, or a save that failed). Closed unsaved, the screen's
    /// cross-reference entries are rebuilt from the stored program.
    bool SaveModified();

    // ---- geometry ------------------------------------------------------------------------
    /// 1-based cell of a rectangle (row from its larger y, column from its smaller x).
    void CellOfRect(const plat::Rect& rect, int32_t& row, int32_t& column) const;
    /// Rows from the page top down to y, rounded up.
    [[nodiscard]] int32_t RowFromY(int32_t y) const { return RowOfY(y); }
    /// The next element id; the counter is raised.
    int32_t NextElementId() { return static_cast<int32_t>(TakeElementNumber()); }
    /// A refused placement gives its id back.
    void ReturnElementId() { --m_nElementCounter; }

    // ---- the element list ----------------------------------------------------------------
    /// Appends the element and files it into the rung and cell under its
    /// rectangle; an element outside every rung stays in the document unfiled.
    CDrawObjLad* AddElement(std::unique_ptr<CDrawObjLad> element);
    /// As AddElement, in the list before the position.
    CDrawObjLad* InsertElementBefore(size_t position, std::unique_ptr<CDrawObjLad> element);
    /// Takes the element out of the list and its row; null when it is not in the list.
    std::unique_ptr<CDrawObjLad> RemoveElement(CDrawObjLad* element);
    /// Only into the list: the rungs file their own elements.
    void AppendElement(CDrawObjLad* element);
    /// Takes the element out of its row only; the caller gets it.
    std::unique_ptr<CDrawObjLad> RemoveFromScreen(CDrawObjLad* element);
    /// As RemoveElement; every view forgets the element as well.
    std::unique_ptr<CDrawObjLad> DetachElement(CDrawObjLad* element);
    /// Takes the element out of its row, lets the change run and files it
    /// again under its rectangle; its list position stays.
    void Refile(CDrawObjLad* element, const std::function<void(CDrawObjLad&)>& change = {});
    [[nodiscard]] const std::vector<CDrawObjLad*>& Elements() const { return m_elements; }
    [[nodiscard]] CDrawObjLad* FindElementById(uint32_t id) const;
    /// List position before the first element whose id is greater; the list end when none is.
    [[nodiscard]] size_t PositionBeforeId(uint32_t id) const;

    // ---- hit tests (lines are elements of kind 42) ---------------------------------------
    [[nodiscard]] CDrawObjLad* HitTestElement(plat::Point point) const;
    /// The last non-line element whose rectangle, narrowed by 4 at each side, holds the point.
    [[nodiscard]] CDrawObjLad* ElementAtLinePoint(plat::Point point) const;
    /// Every non-line element of the rungs the rectangle meets that it meets.
    [[nodiscard]] std::vector<CDrawObjLad*> ElementsInRect(const plat::Rect& rect) const;
    /// Every other element that meets the rectangle, lines included.
    [[nodiscard]] std::vector<CDrawObjLad*> ElementsTouching(const CDrawObjLad* element, const plat::Rect& rect) const;
    [[nodiscard]] CDrawObjLad* FindOverlappingElement(const CDrawObjLad* moved, const plat::Rect& rect, int32_t kind,
                                                      bool includeLines) const;

    /// The line was removed from the document: its parts outside the
    /// element's rectangle come back as lines, with a break-up undo record.
    void CutLineAround(std::unique_ptr<CDrawObjLad> line, const plat::Rect& elementRect);

    // ---- what the screen and the elements ask of a document ------------------------------
    [[nodiscard]] bool IsPlaceOccupied(const plat::Rect& rect, const CDrawObjLad* exclude, int32_t kind,
                                       int32_t flag) const override;
    void UpdateAllViews(int32_t hint, CDrawObjLad* element) override;
    void AddToElementList(CDrawObjLad* element) override;
    void RemoveFromElementList(CDrawObjLad* element) override;
    void SelectOnly(const std::vector<CDrawObjLad*>& elements) override;
    /// The rung grows and the rungs below it move down.
    void GrowRung(CRung& rung, int32_t rows) override;
    void UpdateScrollSizes() override;
    /// The view's undo list takes the record; a new change ends the redo history.
    void AddUndoRecord(std::unique_ptr<CUndoRedoLad> record) override;
    void ClearRedoList() override;
    void ScrollToElement(CRung& rung, CDrawObjLad* element) override;
    bool RunCommentDialog(CRung& rung, CRungCommentEdit& edit) override;

    /// The screen's rungs and elements between the two y positions, the drag
    /// shadows (with their trackers when the view shows selections), then
    /// the screen's last layer.
    void DrawOverlay(plat::Canvas& dc, CLadderViewBase* view, int32_t topY, int32_t bottomY);

    /// The rung of the screen whose number equals; null when none.
    [[nodiscard]] CRung* FindRung(int32_t number) const { return m_screen.GetRung(number); }
    /// Whether the rectangle meets a rung's label/comment rows (only while they are shown).
    [[nodiscard]] bool MeetsLabelBand(const plat::Rect& rect) const;
    /// The bottom y of the last rung; the page top when there is none.
    [[nodiscard]] int32_t LastRungBottom() const;

    /// Every ladder document alive, for the editor-wide services.
    [[nodiscard]] static const std::vector<CLadderDoc*>& OpenDocuments();

    uint32_t m_nModificationTime = 0;
    CLadderScreen m_screen;
    int32_t m_nCellWidth = kLadderCellSize;
    int32_t m_nRowHeight = kLadderCellSize;
    CLadderViewCore* m_pView = nullptr;  ///< not owned; set by the view
    /// Copies of the selected elements taken before a move.
    std::vector<std::unique_ptr<CDrawObjLad>> m_dragShadows;

private:
    CDrawObjLad* File(CDrawObjLad* listed, std::unique_ptr<CDrawObjLad> element);
    std::unique_ptr<CDrawObjLad> TakeOut(CDrawObjLad* element);

    std::vector<CDrawObjLad*> m_elements;
    /// Elements that lie in no rung; the document keeps them.
    std::vector<std::unique_ptr<CDrawObjLad>> m_unfiled;
};

/// Whether the element is a connecting line (kind 42 or 43).
[[nodiscard]] bool IsLadderLine(const CDrawObjLad& element);
/// The rectangle with left <= right and top >= bottom (y grows upward).
[[nodiscard]] plat::Rect LadderNormalized(const plat::Rect& rect);
/// Whether two rectangles of the page share more than an edge.
[[nodiscard]] bool LadderRectsMeet(const plat::Rect& a, const plat::Rect& b);
/// A copy of the element for an undo list or the clipboard, not tied to any row.
[[nodiscard]] std::unique_ptr<CDrawObjLad> DetachedCopy(const CDrawObjLad& element);
/// Detached copies of the elements, in order; elements that cannot copy themselves are left out.
[[nodiscard]] std::vector<std::unique_ptr<CDrawObjLad>> DetachedCopies(const std::vector<CDrawObjLad*>& elements);
