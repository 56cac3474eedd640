#pragma once
// The undo records that rung edits of a ladder screen leave in the view's
// undo list: deleted rungs, inserted or pasted rungs, and a rung's previous
// label and comment.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ladder/model/LadderHosts.h"
#include "ladder/model/Rung.h"

enum LADDER_UNDO_KIND : int32_t {
    LAD_UNDO_DELETE_RUNGS = 8,
    LAD_UNDO_PASTE_RUNGS = 9,
    LAD_UNDO_RUNG_COMMENT = 10,
};

class CDeleteURdoRungLad : public CUndoRedoLad {
public:
    CDeleteURdoRungLad() : CUndoRedoLad(LAD_UNDO_DELETE_RUNGS) {}

    /// Copies of the deleted rungs, by ascending rung number.
    std::vector<std::unique_ptr<CRung>> m_rungs;
    int32_t m_nRungCount = 0;
};

class CPasteURdoRungLad : public CUndoRedoLad {
public:
    CPasteURdoRungLad() : CUndoRedoLad(LAD_UNDO_PASTE_RUNGS) {}

    /// Copies of the inserted rungs.
    std::vector<std::unique_ptr<CRung>> m_rungs;
    /// 1 for an inserted blank rung.
    int32_t m_nRungCount = 0;
};

class CCommentURdoLad : public CUndoRedoLad {
public:
    CCommentURdoLad() : CUndoRedoLad(LAD_UNDO_RUNG_COMMENT) {}

    int32_t m_bLabelsShown = 0;
    int32_t m_nRungNumber = 0;
    std::string m_strComment;
    std::string m_strLabel;
};
