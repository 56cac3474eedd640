#pragma once
// The element undo records of a ladder window and the lists that hold the
// history: records (undo and redo, newest at the tail) and the element copies
// that belong to them. The copies of a record are the last element-count
// entries of its copy list while the record is the tail of its record list.

#include <cstdint>
#include <memory>
#include <vector>

#include "ladder/model/DrawObjLad.h"
#include "ladder/model/LadderUndo.h"

enum LADDER_ELEMENT_UNDO_KIND : int32_t {
    LAD_UNDO_ELEMENTS_CHANGED = 0,
    LAD_UNDO_ELEMENTS_DELETED = 1,
    LAD_UNDO_ELEMENTS_ADDED = 2,
    LAD_UNDO_LINE_BREAK_UP = 4,
    LAD_UNDO_OVERWRITE = 5,
    LAD_UNDO_ROWS_ADDED = 6,
    LAD_UNDO_ROWS_DELETED = 7,
};

class CStretchingURdoEleLad : public CUndoRedoLad {
public:
    explicit CStretchingURdoEleLad(int32_t count) : CUndoRedoLad(LAD_UNDO_ELEMENTS_CHANGED) { m_nElementCount = count; }
};

class CDeleteURdoEleLad : public CUndoRedoLad {
public:
    explicit CDeleteURdoEleLad(int32_t count) : CUndoRedoLad(LAD_UNDO_ELEMENTS_DELETED) { m_nElementCount = count; }
};

class CPasteURdoEleLad : public CUndoRedoLad {
public:
    explicit CPasteURdoEleLad(int32_t count) : CUndoRedoLad(LAD_UNDO_ELEMENTS_ADDED) { m_nElementCount = count; }
};

/// First the line as it was, then its pieces (count 1 to 3).
class CLineBreakUpLad : public CUndoRedoLad {
public:
    CLineBreakUpLad() : CUndoRedoLad(LAD_UNDO_LINE_BREAK_UP) { m_nElementCount = 1; }
};

class CObjectOverWrite : public CUndoRedoLad {
public:
    CObjectOverWrite() : CUndoRedoLad(LAD_UNDO_OVERWRITE) { m_nElementCount = 1; }
};

class CRowAddition : public CUndoRedoLad {
public:
    CRowAddition(int32_t rungNumber, int32_t rowPosition, int32_t rowCount, bool withElement)
        : CUndoRedoLad(LAD_UNDO_ROWS_ADDED), m_nRungNumber(rungNumber), m_nRowPosition(rowPosition),
          m_nRowCount(rowCount), m_bWithElement(withElement ? 1 : 0)
    {
    }
    int32_t m_nRungNumber;
    int32_t m_nRowPosition;  ///< page row
    int32_t m_nRowCount;
    uint8_t m_bWithElement;
};

class CRowDeletion : public CUndoRedoLad {
public:
    CRowDeletion(int32_t rungNumber, int32_t rowPosition, int32_t rowCount)
        : CUndoRedoLad(LAD_UNDO_ROWS_DELETED), m_nRungNumber(rungNumber), m_nRowPosition(rowPosition),
          m_nRowCount(rowCount)
    {
    }
    int32_t m_nRungNumber;
    int32_t m_nRowPosition;  ///< page row
    int32_t m_nRowCount;
};

/// Whether a record of the kind is filed beside the main record of an action.
[[nodiscard]] constexpr bool IsCompanionUndoKind(int32_t kind)
{
    return kind == LAD_UNDO_LINE_BREAK_UP || kind == LAD_UNDO_OVERWRITE;
}
/// Whether records of the kind own element copies.
[[nodiscard]] constexpr bool OwnsUndoCopies(int32_t kind)
{
    return kind == LAD_UNDO_ELEMENTS_CHANGED || kind == LAD_UNDO_ELEMENTS_DELETED || kind == LAD_UNDO_ELEMENTS_ADDED ||
           IsCompanionUndoKind(kind);
}

using LadderUndoRecords = std::vector<std::unique_ptr<CUndoRedoLad>>;
using LadderUndoCopies = std::vector<std::unique_ptr<CDrawObjLad>>;

class CLadderUndoLists {
public:
    /// More than this many records other than companions are trimmed.
    static constexpr size_t kHistoryLimit = 20;

    /// Destroys the redo history, records and copies.
    void ClearRedo();
    /// Drops the oldest record (and the companions after it) while the list
    /// holds more than the limit of main records; called before every addition.
    void TrimUndoList();
    /// Trims, then files the record at the tail of the undo list.
    void AddUndoRecord(std::unique_ptr<CUndoRedoLad> record);
    /// Removes the newest record and the newest copy.
    void DropLastUndo();
    /// Empties all four lists.
    void Clear();

    [[nodiscard]] size_t MainUndoRecordCount() const;

    LadderUndoRecords m_undoRecords;
    LadderUndoRecords m_redoRecords;
    LadderUndoCopies m_undoElements;
    LadderUndoCopies m_redoElements;
};

/// Takes the tail of one list and appends it to the other; null when the source is empty.
template <class T>
T* MoveUndoTail(std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to)
{
    if (from.empty())
        return nullptr;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return to.back().get();
}
