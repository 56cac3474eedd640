#pragma once
// CLadderViewCore: what a ladder view does apart from its window. It keeps
// the selection, the highlighted target rectangle, the paste mode and the
// undo history of the window; it records and replays changes, and it wires
// and overwrites on the user's behalf (the connecting line to a placed
// element, dangling lines after outputs, parallel and branch connections,
// the elements a placed, pasted or moved element overwrites). The window
// view derives from it and maps mouse points and the question box.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderUndoLists.h"
#include "ladder/model/LadderHosts.h"

class CLadderDoc;

class CLadderViewCore : public CLadderViewBase {
public:
    explicit CLadderViewCore(CLadderDoc& document);
    ~CLadderViewCore() override;
    CLadderViewCore(const CLadderViewCore&) = delete;
    CLadderViewCore& operator=(const CLadderViewCore&) = delete;

    [[nodiscard]] CLadderDoc& GetDocument() const { return m_document; }

    // ---- what the window supplies (neutral here) -----------------------------------------
    [[nodiscard]] bool IsSelected(const CDrawObjLad* element) const override;
    /// Yes/No "One or more objects are overlapping. Do you want to overwrite?"; true for Yes.
    virtual bool AskOverwrite();
    virtual void SetCapture() { m_bCapture = true; }
    virtual void ReleaseCapture() { m_bCapture = false; }
    [[nodiscard]] virtual bool HasCapture() const { return m_bCapture; }
    /// The window repaints; the frame's title shows the modified mark.
    virtual void Repaint() {}
    virtual void RefreshTitle() {}
    virtual void UpdateView(int32_t hint, CDrawObjLad* element) {}
    virtual void ScrollTo(CRung& rung, CDrawObjLad* element) {}
    virtual bool RunCommentDialog(CRung& rung, CRungCommentEdit& edit) { return false; }
    /// Saves the document's screen into the project's ladder elements file; false when that fails.
    virtual bool SaveScreen();
    /// A window closed unsaved: the screen's cross-reference entries follow the stored program.
    virtual void RebuildCrossReference(uint8_t screenKind);
    /// The mouse position in logical units, for a branch by the accelerator.
    [[nodiscard]] virtual std::optional<plat::Point> CursorPosition() const { return std::nullopt; }
    /// Whether a Shift key is down right now.
    [[nodiscard]] virtual bool IsShiftDown() const { return false; }
    virtual void SetToolCursor(LadderToolCursor cursor) { m_cursor = cursor; }
    /// The cursor the tools asked for last.
    LadderToolCursor m_cursor = LadderToolCursor::Arrow;

    // ---- selection -----------------------------------------------------------------------
    [[nodiscard]] const std::vector<CDrawObjLad*>& Selection() const { return m_selection; }
    void Select(CDrawObjLad* element, bool add);
    void Deselect(CDrawObjLad* element);
    void ClearSelection();
    /// The element left the document: it leaves the selection.
    void Forget(const CDrawObjLad* element);
    /// Selects every element inside the rectangle (added to the selection).
    void SelectInRect(const plat::Rect& rect);

    /// Where the element being placed or pasted would go.
    plat::Rect m_highlightRect;
    /// Set while the view pastes the copy list at the mouse (tool id 44).
    bool m_bPasteMode = false;
    void LeavePasteMode(bool clearCopies);

    // ---- undo and redo -------------------------------------------------------------------
    void ClearRedo() { m_undo.ClearRedo(); }
    void TrimUndoList() { m_undo.TrimUndoList(); }
    /// A new element: its copy and an element-added record of count 1.
    void RecordPlacement(const CDrawObjLad& element);
    /// The selected elements as they are now, for an edit about to happen.
    void RecordSelectionEdit();
    /// One element's state taken before its property sheet opened.
    void RecordElementEdit(std::unique_ptr<CDrawObjLad> before);
    void RecordRowAddition(int32_t rowPosition, int32_t rowCount, bool withElement, const CRung& rung);
    void RecordRowDeletion(int32_t rowPosition, int32_t rowCount, const CRung& rung);
    void DropLastUndo() { m_undo.DropLastUndo(); }
    /// Files a record and its copies (appended in order) after ending the redo history.
    void FileRecord(std::unique_ptr<CUndoRedoLad> record, LadderUndoCopies copies);
    /// Appends a copy to the newest undo record, which counts it.
    void AddCopyToNewestRecord(const CDrawObjLad& element);
    void Undo();
    void Redo();
    [[nodiscard]] bool CanUndo() const;
    [[nodiscard]] bool CanRedo() const;
    [[nodiscard]] CLadderUndoLists& UndoLists() { return m_undo; }
    /// Set while an Undo or Redo runs: what it changes is not recorded again.
    [[nodiscard]] bool IsReplaying() const { return m_bReplaying; }

    // ---- edits with undo -----------------------------------------------------------------
    /// Deletes the selected elements as one element deletion.
    bool DeleteSelection();
    /// The selected elements go to the element clipboard.
    bool CopySelection();
    /// Copied, then deleted: their tag uses are given back.
    bool CutSelection();
    /// Pastes the clipboard with its paste bounds' top-left corner at the highlighted rectangle's.
    bool PasteAtHighlight();
    /// Deletes the elements with one deletion record.
    void DeleteElements(const std::vector<CDrawObjLad*>& elements);
    /// Blank rows at the page row of y (below: y lies in the row after the
    /// rung), with a row-addition record; false when refused.
    bool InsertRowsWithUndo(int32_t y, int32_t count, bool below = false);
    /// Rows at the page row of y, with a row-deletion record of the rows deleted.
    int32_t DeleteRowsWithUndo(int32_t y, int32_t count);

    // ---- wiring and overwriting ----------------------------------------------------------
    /// One line along the middle of its row (horizontal) or down a column edge.
    void CreateLineElement(int32_t left, int32_t top, int32_t right, int32_t bottom, bool horizontal);
    /// A line from the element to its left or right neighbour (or rail).
    bool ExtendLine(const CDrawObjLad& element, bool toTheLeft, plat::Rect* result = nullptr);
    void DrawConnectionLines(int32_t c1, int32_t r1, int32_t c2, int32_t r2);
    bool DrawParallelConnection(bool draw);
    bool DrawBranchConnection(bool draw);
    /// After a placement: joined to the left, dangling lines after outputs removed.
    void ConnectPlacedElement(CDrawObjLad* element);
    void DeleteDanglingLines(const CDrawObjLad& element);
    /// Removes what the element lies on: lines are cut around it, other
    /// elements are removed with an overwrite record each.
    void DeleteOverlapped(CDrawObjLad& element);
    /// The end of a move or stretch: the selection overwrites what it lies on
    /// and is filed under its new place, or goes back to where it was.
    void FinishMove();
    /// Copies of the selected elements, taken before a move.
    void MakeDragShadows();

    /// The cell (columns 0-20, rows from the page top 0 up) of a logical point.
    [[nodiscard]] plat::Point PointToCell(plat::Point point) const;
    /// The last context-menu point, in logical units.
    plat::Point m_ptContext;

private:
    enum class ReplayDirection { Undo, Redo };
    void ReplayElements(CUndoRedoLad& record, ReplayDirection direction);
    bool ReplayNewest(ReplayDirection direction);
    void ReplayRows(CUndoRedoLad& record, ReplayDirection direction);
    void ReplayRungs(CUndoRedoLad& record, bool restore, bool newRungFlag);
    void ReplayComment(CUndoRedoLad& record);
    /// A copy re-enters the document at its place in id order and is selected.
    void ReinsertFrom(const CDrawObjLad& copy);
    /// The live element of the copy's id is removed and destroyed.
    void RemoveByCopy(const CDrawObjLad& copy);
    /// The live element of the copy's id takes the copy's state; its current
    /// state goes to the other list. False when no element has the id.
    bool RestoreFrom(const CDrawObjLad& copy, LadderUndoCopies& currentStates);
    [[nodiscard]] bool IsOnline() const;

    CLadderDoc& m_document;
    std::vector<CDrawObjLad*> m_selection;
    CLadderUndoLists m_undo;
    bool m_bCapture = false;
    bool m_bReplaying = false;
};
