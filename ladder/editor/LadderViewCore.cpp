/*
 * Keeps one ladder window's selection, paste mode and undo history apart from the window itself,
 * and runs the selection, clipboard, undo-recording and row edits against the document it is
 * given. Each edit takes detached copies of the affected elements, files them with a record
 * through FileRecord (which also ends the redo history), then changes the document and marks it
 * modified. The selection holds raw pointers into the document's elements and mirrors each
 * element's m_bSelected flag. The window derives from this class and overrides the virtual hooks:
 * repaint, capture, question boxes, cursor.
 */
#include "ladder/editor/LadderViewCore.h"

#include <algorithm>

#include "app/TarvoApp.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderTagUsage.h"
#include "ladder/model/LadderServices.h"

// Registers itself as the document's view. A later view of the same document replaces the pointer.
CLadderViewCore::CLadderViewCore(CLadderDoc& document) : m_document(document) { m_document.m_pView = this; }

CLadderViewCore::~CLadderViewCore()
{
    // Closing any ladder window empties the element clipboard.
    LadderCopyList().Clear();
    m_undo.Clear();
    // The back pointer is cleared only while it still names this view, so closing an older view
    // leaves a newer one registered.
    if (m_document.m_pView == this)
        m_document.m_pView = nullptr;
}

bool CLadderViewCore::IsSelected(const CDrawObjLad* element) const
{
    return std::find(m_selection.begin(), m_selection.end(), element) != m_selection.end();
}

bool CLadderViewCore::AskOverwrite()
{
    return theApp().AppMessageBox("One or more objects are overlapping. Do you want to overwrite?",
                                  plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
}

bool CLadderViewCore::SaveScreen() { return m_document.m_screen.Save({}); }

void CLadderViewCore::RebuildCrossReference(uint8_t screenKind)
{
    // The guard lives for the whole UpdateSource call.
    const CLadderUsageClosingDocument closing(&m_document);
    GetTagUsageIndex().UpdateSource(screenKind);
}

bool CLadderViewCore::IsOnline() const
{
    const auto& isOnline = LadderModelServices().isOnline;
    // An unset service callback counts as offline.
    return isOnline && isOnline();
}

// ---- selection -------------------------------------------------------------------------------

void CLadderViewCore::Select(CDrawObjLad* element, bool add)
{
    // With add false the new element replaces the whole selection. A null element then only clears
    // it.
    if (!add)
        ClearSelection();
    // Elements and rungs are never selected together: the rung commands (Delete, Cut, Copy) would act on
    // rungs the user no longer looks at.
    if (m_document.m_screen.ClearRungSelection())
        m_document.UpdateAllViews(0, nullptr);
    if (element == nullptr)
        return;
    // Duplicates are not appended, so every selected element appears once in m_selection.
    if (!IsSelected(element)) {
        m_selection.push_back(element);
        element->m_bSelected = true;
    }
}

void CLadderViewCore::Deselect(CDrawObjLad* element)
{
    if (element != nullptr && IsSelected(element)) {
        element->m_bSelected = false;
        std::erase(m_selection, element);
    }
    // The rung selection is cleared even when the element is null or was not selected.
    if (m_document.m_screen.ClearRungSelection())
        m_document.UpdateAllViews(0, nullptr);
}

void CLadderViewCore::ClearSelection()
{
    for (CDrawObjLad* e : m_selection)
        e->m_bSelected = false;
    m_selection.clear();
}

void CLadderViewCore::Forget(const CDrawObjLad* element) { std::erase(m_selection, element); }

void CLadderViewCore::SelectInRect(const plat::Rect& rect)
{
    const plat::Rect r = LadderNormalized(rect);
    // A rectangle with no width or no height selects nothing.
    if (r.left == r.right || r.top == r.bottom)
        return;
    for (CDrawObjLad* e : m_document.Elements()) {
        const plat::Rect own = LadderNormalized(e->m_rect);
        if (own.left >= r.left && own.right <= r.right && own.top <= r.top && own.bottom >= r.bottom)
            Select(e, true);
    }
}

void CLadderViewCore::LeavePasteMode(bool clearCopies)
{
    m_bPasteMode = false;
    if (clearCopies)
        LadderCopyList().Clear();
}

// ---- recording -------------------------------------------------------------------------------

void CLadderViewCore::FileRecord(std::unique_ptr<CUndoRedoLad> record, LadderUndoCopies copies)
{
    if (record == nullptr)
        return;
    // Companion records belong to an earlier record, so they keep the redo history that the
    // earlier record already ended.
    if (!IsCompanionUndoKind(record->m_nRecordKind))
        m_undo.ClearRedo();
    // The count is only overwritten when copies came along; with none, the count given to the
    // record's constructor stays.
    if (OwnsUndoCopies(record->m_nRecordKind) && !copies.empty())
        record->m_nElementCount = static_cast<int32_t>(copies.size());
    m_undo.AddUndoRecord(std::move(record));
    for (auto& copy : copies)
        m_undo.m_undoElements.push_back(std::move(copy));
}

void CLadderViewCore::AddCopyToNewestRecord(const CDrawObjLad& element)
{
    // With no record there is nothing to count the copy, so it is dropped. A failed DetachedCopy
    // changes nothing either.
    if (m_undo.m_undoRecords.empty())
        return;
    if (auto copy = DetachedCopy(element)) {
        m_undo.m_undoElements.push_back(std::move(copy));
        ++m_undo.m_undoRecords.back()->m_nElementCount;
    }
}

void CLadderViewCore::RecordPlacement(const CDrawObjLad& element)
{
    LadderUndoCopies copies;
    if (auto copy = DetachedCopy(element))
        copies.push_back(std::move(copy));
    // The record counts 1 even if no copy could be made; FileRecord then keeps that count because
    // the copy list is empty.
    auto record = std::make_unique<CPasteURdoEleLad>(1);
    FileRecord(std::move(record), std::move(copies));
}

void CLadderViewCore::RecordSelectionEdit()
{
    // An empty selection, or one with no copyable elements, files nothing and leaves the redo
    // history intact.
    if (m_selection.empty())
        return;
    LadderUndoCopies copies = DetachedCopies(m_selection);
    if (copies.empty())
        return;
    FileRecord(std::make_unique<CStretchingURdoEleLad>(static_cast<int32_t>(copies.size())), std::move(copies));
}

void CLadderViewCore::RecordElementEdit(std::unique_ptr<CDrawObjLad> before)
{
    if (before == nullptr)
        return;
    // The stored state is cut loose from the live rung and row structures before it enters the
    // undo list.
    before->m_pRung = nullptr;
    before->m_pRowObject = nullptr;
    LadderUndoCopies copies;
    copies.push_back(std::move(before));
    FileRecord(std::make_unique<CStretchingURdoEleLad>(1), std::move(copies));
}

void CLadderViewCore::RecordRowAddition(int32_t rowPosition, int32_t rowCount, bool withElement, const CRung& rung)
{
    FileRecord(std::make_unique<CRowAddition>(rung.m_nRungNumber, rowPosition, rowCount, withElement), {});
}

void CLadderViewCore::RecordRowDeletion(int32_t rowPosition, int32_t rowCount, const CRung& rung)
{
    FileRecord(std::make_unique<CRowDeletion>(rung.m_nRungNumber, rowPosition, rowCount), {});
}

bool CLadderViewCore::CanUndo() const { return !m_undo.m_undoRecords.empty() && !IsOnline(); }
bool CLadderViewCore::CanRedo() const { return !m_undo.m_redoRecords.empty() && !IsOnline(); }

// ---- edits with undo -------------------------------------------------------------------------

void CLadderViewCore::DeleteElements(const std::vector<CDrawObjLad*>& elements)
{
    if (elements.empty())
        return;
    // Copies are taken and the record filed while the elements are still in the document.
    LadderUndoCopies copies = DetachedCopies(elements);
    FileRecord(std::make_unique<CDeleteURdoEleLad>(static_cast<int32_t>(copies.size())), std::move(copies));
    // Taken first: the list may be the selection, which shrinks below.
    const std::vector<CDrawObjLad*> victims = elements;
    for (CDrawObjLad* e : victims) {
        e->Invalidate();
        // The detached element is destroyed at the end of this statement, after its tag usages are
        // removed.
        if (std::unique_ptr<CDrawObjLad> taken = m_document.DetachElement(e))
            taken->RemoveTagUsages();
    }
}

bool CLadderViewCore::DeleteSelection()
{
    if (m_selection.empty())
        return false;
    DeleteElements(m_selection);
    ClearSelection();
    m_document.SetLadderModified(true);
    Repaint();
    return true;
}

bool CLadderViewCore::CopySelection()
{
    if (m_selection.empty())
        return false;
    LadderCopyList().CopyFrom(m_selection);
    return true;
}

// Short-circuits: nothing is deleted unless the copy succeeded, and both steps need a non-empty
// selection.
bool CLadderViewCore::CutSelection() { return CopySelection() && DeleteSelection(); }

bool CLadderViewCore::PasteAtHighlight()
{
    if (!LadderCopyList().Paste(m_document, *this, m_highlightRect))
        return false;
    // The clipboard is kept, so the same copies can be pasted again; the tool falls back to
    // selection.
    LeavePasteMode(false);
    g_nCurrentLadderTool = kLadderSelectToolId;
    m_document.SetLadderModified(true);
    Repaint();
    return true;
}

bool CLadderViewCore::InsertRowsWithUndo(int32_t y, int32_t count, bool below)
{
    CLadderScreen& screen = m_document.m_screen;
    const int32_t row = m_document.RowOfY(y);
    // When inserting below, y lies in the row after the rung, so the rung is looked up one row up.
    // For example, y in row 5 with below set finds the rung at row 4, and the insertion still
    // starts at row 5.
    CRung* rung = screen.RungAtRow(below ? row - 1 : row);
    if (rung == nullptr || !screen.InsertRowsChecked(row, count, below))
        return false;
    RecordRowAddition(row, count, false, *rung);
    m_document.SetLadderModified(true);
    return true;
}

int32_t CLadderViewCore::DeleteRowsWithUndo(int32_t y, int32_t count)
{
    CLadderScreen& screen = m_document.m_screen;
    const int32_t row = m_document.RowOfY(y);
    CRung* rung = screen.RungAtRow(row);
    if (rung == nullptr)
        return 0;
    const int32_t deleted = screen.DeleteRows(row, count, rung);
    // The record counts the rows actually deleted, which can be fewer than asked. Zero deletes
    // file nothing and leave the modified flag alone.
    if (deleted > 0) {
        RecordRowDeletion(row, deleted, *rung);
        m_document.SetLadderModified(true);
    }
    return deleted;
}

plat::Point CLadderViewCore::PointToCell(plat::Point point) const
{
    const int32_t w = m_document.PageWidth();
    const int32_t h = m_document.PageHeight();
    // The page origin is at its centre with y growing upward, so the page's left edge (x = -w/2)
    // is column 0 and its top (y = h/2) is row 0. Integer division truncates toward zero.
    return {(point.x + w / 2) / kLadderCellSize, (h / 2 - point.y) / kLadderCellSize};
}
