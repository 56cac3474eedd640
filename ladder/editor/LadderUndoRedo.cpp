// Undo and redo of a ladder window: each record kind replayed in either
// direction, companions (line break-ups and overwrites) together with the
// action that caused them.

#include <algorithm>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderViewCore.h"
#include "ladder/model/LadderServices.h"

namespace {

bool LadUndoIsElementKind(int32_t kind)
{
    return kind == LAD_UNDO_ELEMENTS_CHANGED || kind == LAD_UNDO_ELEMENTS_DELETED || kind == LAD_UNDO_ELEMENTS_ADDED;
}

std::unique_ptr<CUndoRedoLad> LadUndoTakeTail(LadderUndoRecords& records)
{
    std::unique_ptr<CUndoRedoLad> record = std::move(records.back());
    records.pop_back();
    return record;
}

}  // namespace

// Puts a fresh copy of a saved element into the document at the position PositionBeforeId gives
// for its element number, or at the end when that position is past the list. It then registers the
// element's tag usages and selects it. The saved copy stays in its copy list for the opposite
// replay.
void CLadderViewCore::ReinsertFrom(const CDrawObjLad& copy)
{
    std::unique_ptr<CDrawObjLad> element = DetachedCopy(copy);
    if (element == nullptr)
        return;
    element->AddTagUsages();
    const size_t position = m_document.PositionBeforeId(element->m_nElementNumber);
    CDrawObjLad* placed = position < m_document.Elements().size()
                              ? m_document.InsertElementBefore(position, std::move(element))
                              : m_document.AddElement(std::move(element));
    Select(placed, true);
}

// Finds the live element by the copy's element number and removes it from the document, dropping
// its tag usages. An element that is already gone is skipped without effect. The element is
// invalidated while it still belongs to the document.
void CLadderViewCore::RemoveByCopy(const CDrawObjLad& copy)
{
    CDrawObjLad* live = m_document.FindElementById(copy.m_nElementNumber);
    if (live == nullptr)
        return;
    live->Invalidate();
    if (std::unique_ptr<CDrawObjLad> taken = m_document.DetachElement(live))
        taken->RemoveTagUsages();
}

// Returns a live element to a saved state in place. Its current state is first pushed onto
// currentStates so that the opposite replay can go back to it. The document pointer is kept across
// CopyInto, and tag usages are removed and re-added around the copy. Returns false when the
// element is missing or cannot be copied, and then nothing is pushed.
bool CLadderViewCore::RestoreFrom(const CDrawObjLad& copy, LadderUndoCopies& currentStates)
{
    CDrawObjLad* live = m_document.FindElementById(copy.m_nElementNumber);
    if (live == nullptr)
        return false;
    std::unique_ptr<CDrawObjLad> current = DetachedCopy(*live);
    if (current == nullptr)
        return false;
    currentStates.push_back(std::move(current));
    m_document.Refile(live, [&copy](CDrawObjLad& element) {
        element.RemoveTagUsages();
        CLadderDocBase* document = element.m_pDocument;
        copy.CopyInto(element);
        element.m_pDocument = document;
        element.AddTagUsages();
    });
    live->Invalidate();
    Select(live, true);
    return true;
}

void CLadderViewCore::ReplayElements(CUndoRedoLad& record, ReplayDirection direction)
{
    const bool undo = direction == ReplayDirection::Undo;
    // Copies move from one list to the other in the direction of the replay, so an undo followed
    // by a redo walks the same entries back.
    LadderUndoCopies& from = undo ? m_undo.m_undoElements : m_undo.m_redoElements;
    LadderUndoCopies& to = undo ? m_undo.m_redoElements : m_undo.m_undoElements;
    const int32_t count = record.m_nElementCount;
    switch (record.m_nRecordKind) {
    case LAD_UNDO_ELEMENTS_CHANGED: {
        ClearSelection();
        // Only the states that really moved are counted, so that the record
        // and the copies stay in step when an element is missing.
        int32_t moved = 0;
        // Saved states are taken from the tail. For example, a count of 3 with one element missing
        // restores two states, pushes two current states and sets the count to 2.
        for (int32_t n = 0; n < count && !from.empty(); ++n) {
            std::unique_ptr<CDrawObjLad> saved = std::move(from.back());
            from.pop_back();
            if (RestoreFrom(*saved, to))
                ++moved;
        }
        record.m_nElementCount = moved;
        break;
    }
    case LAD_UNDO_ELEMENTS_DELETED:
    case LAD_UNDO_ELEMENTS_ADDED: {
        ClearSelection();
        // Undoing a deletion or redoing an addition brings elements back.
        const bool bringBack = (record.m_nRecordKind == LAD_UNDO_ELEMENTS_DELETED) == undo;
        // Each copy is moved to the other list before it is used, so it survives the reinsertion
        // or removal. The loop stops early when the copies run out.
        for (int32_t n = 0; n < count; ++n) {
            CDrawObjLad* copy = MoveUndoTail(from, to);
            if (copy == nullptr)
                break;
            if (bringBack)
                ReinsertFrom(*copy);
            else
                RemoveByCopy(*copy);
        }
        break;
    }
    case LAD_UNDO_LINE_BREAK_UP:
        ClearSelection();
        // The line's copy sits below its pieces, so undo first removes the count-1 pieces and then
        // brings the line back. This leaves the line at the tail of the redo copies, so redo
        // removes the line first and then restores the pieces. For example, with a count of 3, two
        // pieces are removed and one line is reinserted.
        if (undo) {
            for (int32_t n = 1; n < count; ++n)
                if (CDrawObjLad* piece = MoveUndoTail(from, to))
                    RemoveByCopy(*piece);
            if (CDrawObjLad* line = MoveUndoTail(from, to))
                ReinsertFrom(*line);
        } else {
            if (CDrawObjLad* line = MoveUndoTail(from, to))
                RemoveByCopy(*line);
            for (int32_t n = 1; n < count; ++n)
                if (CDrawObjLad* piece = MoveUndoTail(from, to))
                    ReinsertFrom(*piece);
        }
        break;
    // The record holds the one element that a placement replaced: undo puts it back and redo
    // removes it again. Unlike the other kinds, this case leaves the selection as it is.
    case LAD_UNDO_OVERWRITE:
        if (CDrawObjLad* copy = MoveUndoTail(from, to)) {
            if (undo)
                ReinsertFrom(*copy);
            else
                RemoveByCopy(*copy);
        }
        break;
    default:
        break;
    }
}

// Adds or removes whole rows of a rung at the recorded page row and count. Undoing a deletion and
// redoing an addition insert rows, and the other two cases delete them. Nothing happens when no
// rung has the recorded number.
void CLadderViewCore::ReplayRows(CUndoRedoLad& record, ReplayDirection direction)
{
    CLadderScreen& screen = m_document.m_screen;
    int32_t rungNumber = 0;
    int32_t position = 0;
    int32_t count = 0;
    bool insert = false;
    if (record.m_nRecordKind == LAD_UNDO_ROWS_ADDED) {
        const auto& rows = static_cast<const CRowAddition&>(record);
        rungNumber = rows.m_nRungNumber;
        position = rows.m_nRowPosition;
        count = rows.m_nRowCount;
        insert = direction == ReplayDirection::Redo;
    } else {
        const auto& rows = static_cast<const CRowDeletion&>(record);
        rungNumber = rows.m_nRungNumber;
        position = rows.m_nRowPosition;
        count = rows.m_nRowCount;
        insert = direction == ReplayDirection::Undo;
    }
    CRung* rung = m_document.FindRung(rungNumber);
    if (rung == nullptr)
        return;
    if (insert)
        screen.InsertRows(*rung, position, count);
    else
        screen.DeleteRows(position, count, rung);
}

// Deletes or restores whole rungs using the first min(copies, count) copies a rung record holds.
// When deleting, the live rungs with the saved numbers are gathered first and deleted in one call.
// When restoring, each copy is cloned in before the first rung whose number is not below its own,
// the rungs from there on are shifted down, and the inserted rungs are left selected.
void CLadderViewCore::ReplayRungs(CUndoRedoLad& record, bool restore, bool newRungFlag)
{
    CLadderScreen& screen = m_document.m_screen;
    std::vector<std::unique_ptr<CRung>>& copies = record.m_nRecordKind == LAD_UNDO_DELETE_RUNGS
                                                      ? static_cast<CDeleteURdoRungLad&>(record).m_rungs
                                                      : static_cast<CPasteURdoRungLad&>(record).m_rungs;
    const int32_t count = record.m_nRecordKind == LAD_UNDO_DELETE_RUNGS
                              ? static_cast<CDeleteURdoRungLad&>(record).m_nRungCount
                              : static_cast<CPasteURdoRungLad&>(record).m_nRungCount;
    ClearSelection();
    screen.ClearRungSelection();
    const size_t used = std::min(copies.size(), static_cast<size_t>(std::max(count, 0)));
    if (!restore) {
        std::vector<CRung*> victims;
        for (size_t i = 0; i < used; ++i)
            if (CRung* rung = screen.GetRung(copies[i]->m_nRungNumber))
                victims.push_back(rung);
        screen.DeleteRungs(victims);
        return;
    }
    for (size_t i = 0; i < used; ++i) {
        const CRung& saved = *copies[i];
        auto found = std::find_if(screen.m_rungs.begin(), screen.m_rungs.end(),
                                  [&saved](const auto& r) { return r->m_nRungNumber >= saved.m_nRungNumber; });
        // For example, a saved rung spanning rows 4 to 6 needs 3 rows. It takes the first row of
        // the rung it goes before, or the row after the last rung, or row 1 on an empty screen.
        const int32_t rows = saved.m_nLastRow - saved.m_nFirstRow + 1;
        const int32_t firstRow = found != screen.m_rungs.end() ? (*found)->m_nFirstRow
                                 : screen.m_rungs.empty()      ? 1
                                                               : screen.m_rungs.back()->m_nLastRow + 1;
        std::unique_ptr<CRung> rung = saved.Clone(screen.m_nScreenNumber);
        rung->MoveToRow(firstRow, saved.m_nRungNumber, newRungFlag, &screen);
        rung->AttachElements(&m_document, false);
        screen.GrowForRows(rows);
        // Every rung from the insertion point on is moved down by the inserted height before the
        // clone goes in, so their rows do not overlap it.
        for (auto it = found; it != screen.m_rungs.end(); ++it)
            (*it)->MoveByRows(rows, 3, false, false);
        rung->m_bSelected = true;
        CRung* placed = rung.get();
        screen.m_rungs.insert(found, std::move(rung));
        screen.m_selectedRungs.push_back(placed);
    }
    screen.UpdateExtraHeight();
}

// Swaps the rung's label, comment and labels-shown flag with the record's values. The record keeps
// the rung's current values, so the same call serves both undo and redo.
void CLadderViewCore::ReplayComment(CUndoRedoLad& record)
{
    auto& comment = static_cast<CCommentURdoLad&>(record);
    CLadderScreen& screen = m_document.m_screen;
    CRung* rung = m_document.FindRung(comment.m_nRungNumber);
    if (rung == nullptr)
        return;
    // The saved values are copied out before the record's fields are overwritten with the current
    // ones.
    const std::string label = comment.m_strLabel;
    const std::string text = comment.m_strComment;
    const int32_t shown = comment.m_bLabelsShown;
    comment.m_strLabel = rung->m_strLabel;
    comment.m_strComment = rung->m_strComment;
    comment.m_bLabelsShown = screen.m_bLabelsShown;
    screen.SetRungLabelComment(label, text, shown, *rung);
}

// Replays the newest record of the list the direction takes from; true when
// there was one.
bool CLadderViewCore::ReplayNewest(ReplayDirection direction)
{
    const bool undo = direction == ReplayDirection::Undo;
    LadderUndoRecords& from = undo ? m_undo.m_undoRecords : m_undo.m_redoRecords;
    if (from.empty())
        return false;
    std::unique_ptr<CUndoRedoLad> record = LadUndoTakeTail(from);
    // Undone records go straight onto the redo list. Redone records go back through AddUndoRecord,
    // which trims the undo history.
    auto file = [this, undo](std::unique_ptr<CUndoRedoLad> done) {
        if (undo)
            m_undo.m_redoRecords.push_back(std::move(done));
        else
            m_undo.AddUndoRecord(std::move(done));
    };
    const int32_t kind = record->m_nRecordKind;
    // Element and companion records change only elements and end with a repaint. The other kinds
    // go through the switch and end with a full view update.
    if (LadUndoIsElementKind(kind) || IsCompanionUndoKind(kind)) {
        ReplayElements(*record, direction);
        file(std::move(record));
        Repaint();
        return true;
    }
    switch (kind) {
    case LAD_UNDO_ROWS_ADDED: {
        const bool withElement = static_cast<CRowAddition&>(*record).m_bWithElement != 0;
        auto newestIs = [&from](auto test) { return !from.empty() && test(from.back()->m_nRecordKind); };
        auto isElementChange = [](int32_t k) { return k == LAD_UNDO_ELEMENTS_CHANGED || k == LAD_UNDO_ELEMENTS_ADDED; };
        if (undo) {
            // The rows came with an element that reached below its rung: the
            // element goes first (with what it overwrote), then the rows.
            if (withElement) {
                // Only when the nearest non-companion record is an element change or addition is
                // it taken as the element of these rows. Its companions are newer than it, so they
                // are replayed first.
                auto firstNonCompanion = std::find_if(from.rbegin(), from.rend(), [](const auto& r) {
                    return !IsCompanionUndoKind(r->m_nRecordKind);
                });
                if (firstNonCompanion != from.rend() && isElementChange((*firstNonCompanion)->m_nRecordKind)) {
                    while (newestIs(IsCompanionUndoKind))
                        ReplayNewest(direction);
                    ReplayNewest(direction);
                }
            }
            ReplayRows(*record, direction);
        } else {
            ReplayRows(*record, direction);
            // Redo runs in the reverse of the undo order: the rows first, then the element record,
            // then the companions that follow it.
            if (withElement && newestIs(isElementChange)) {
                ReplayNewest(direction);
                while (newestIs(IsCompanionUndoKind))
                    ReplayNewest(direction);
            }
        }
        // The rows record is filed after the records replayed with it, so the opposite direction
        // meets it first and pulls those records along.
        file(std::move(record));
        break;
    }
    case LAD_UNDO_ROWS_DELETED:
        ReplayRows(*record, direction);
        file(std::move(record));
        break;
    case LAD_UNDO_DELETE_RUNGS:
        // A deletion is undone by restoring the rungs and a paste by removing them. The new-rung
        // flag is true only for deleted rungs.
        ReplayRungs(*record, undo, true);
        file(std::move(record));
        break;
    case LAD_UNDO_PASTE_RUNGS:
        ReplayRungs(*record, !undo, false);
        file(std::move(record));
        break;
    case LAD_UNDO_RUNG_COMMENT:
        ReplayComment(*record);
        file(std::move(record));
        break;
    default:
        // A record of no known kind is dropped rather than left to block the list.
        break;
    }
    UpdateView(0, nullptr);
    return true;
}

void CLadderViewCore::Undo()
{
    if (m_undo.m_undoRecords.empty())
        return;
    CLadderWaitCursor wait;
    // The document is marked modified and m_bReplaying stays set for the whole group of records.
    m_bReplaying = true;
    m_document.SetLadderModified(true);
    // Companions first, newest first, then the action they belong to.
    while (!m_undo.m_undoRecords.empty()) {
        // The kind is read before the replay moves the record away. The loop ends after the first
        // non-companion record. For example, [add, overwrite, breakup] is undone as breakup,
        // overwrite, then add.
        const bool companion = IsCompanionUndoKind(m_undo.m_undoRecords.back()->m_nRecordKind);
        ReplayNewest(ReplayDirection::Undo);
        if (!companion)
            break;
    }
    m_bReplaying = false;
}

void CLadderViewCore::Redo()
{
    if (m_undo.m_redoRecords.empty())
        return;
    CLadderWaitCursor wait;
    m_bReplaying = true;
    m_document.SetLadderModified(true);
    // The main record is replayed first, then each companion it left on the redo list. After the
    // example undo, the redo tail is add, so add runs first, then overwrite, then breakup.
    ReplayNewest(ReplayDirection::Redo);
    while (!m_undo.m_redoRecords.empty() && IsCompanionUndoKind(m_undo.m_redoRecords.back()->m_nRecordKind))
        ReplayNewest(ReplayDirection::Redo);
    m_bReplaying = false;
}
