/*
 * Keeps the undo history of a ladder window bounded and in step with its element copies. Records
 * are appended at the tail after a trim, and a trim drops records from the head together with the
 * copies each dropped record owned, which sit at the head of the copy list. Companion records are
 * not counted toward the limit and are dropped along with the main record before them. The redo
 * side is only ever emptied whole.
 */
#include "ladder/editor/LadderUndoLists.h"

#include <algorithm>

namespace {

// Removes the oldest record and, for element records, its copies from the
// head of the copy list.
void LadUndoDropOldest(CLadderUndoLists& lists)
{
    std::unique_ptr<CUndoRedoLad> oldest = std::move(lists.m_undoRecords.front());
    lists.m_undoRecords.erase(lists.m_undoRecords.begin());
    if (OwnsUndoCopies(oldest->m_nRecordKind)) {
        // A negative count is read as zero and the count is capped at the copies present, so a
        // record whose copies ran short cannot erase past the list.
        const auto count = std::min(static_cast<size_t>(std::max(oldest->m_nElementCount, 0)),
                                    lists.m_undoElements.size());
        lists.m_undoElements.erase(lists.m_undoElements.begin(),
                                   lists.m_undoElements.begin() + static_cast<std::ptrdiff_t>(count));
    }
}

}  // namespace

void CLadderUndoLists::ClearRedo()
{
    m_redoElements.clear();
    m_redoRecords.clear();
}

size_t CLadderUndoLists::MainUndoRecordCount() const
{
    return static_cast<size_t>(std::count_if(m_undoRecords.begin(), m_undoRecords.end(), [](const auto& record) {
        return !IsCompanionUndoKind(record->m_nRecordKind);
    }));
}

void CLadderUndoLists::TrimUndoList()
{
    // Both checks must fail before anything is dropped. For example, 25 records of which 20 are
    // main are kept as they are, while 22 records with 21 main lose the oldest main record and the
    // companions that follow it.
    if (m_undoRecords.size() <= kHistoryLimit || MainUndoRecordCount() <= kHistoryLimit)
        return;
    LadUndoDropOldest(*this);
    while (!m_undoRecords.empty() && IsCompanionUndoKind(m_undoRecords.front()->m_nRecordKind))
        LadUndoDropOldest(*this);
}

void CLadderUndoLists::AddUndoRecord(std::unique_ptr<CUndoRedoLad> record)
{
    if (record == nullptr)
        return;
    TrimUndoList();
    m_undoRecords.push_back(std::move(record));
}

void CLadderUndoLists::DropLastUndo()
{
    if (!m_undoRecords.empty())
        m_undoRecords.pop_back();
    if (!m_undoElements.empty())
        m_undoElements.pop_back();
}

void CLadderUndoLists::Clear()
{
    m_undoRecords.clear();
    m_redoRecords.clear();
    m_undoElements.clear();
    m_redoElements.clear();
}
