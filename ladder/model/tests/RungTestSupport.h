#pragma once
// Rungs drawn cell by cell on the default page (rung top at the page top,
// no header rows), with small instruction elements whose records name the
// emitter that made them.

#include <memory>
#include <string>
#include <vector>

#include "ladder/model/DrawLineLad.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"

/// Record bytes: 4, code, row, column; code 1 load, 7 and, 3 output, 36 block.
class CellElement : public CDrawObjLad {
public:
    explicit CellElement(int32_t kind, int32_t columns = 1, bool block = false)
        : m_nColumns(columns), m_bBlock(block)
    {
        m_nKind = kind;
    }
    [[nodiscard]] bool IsBlockInstruction() const override { return m_bBlock; }
    void EmitLoadCode(LadderCode& code) override { Emit(code, 1); }
    void EmitAndCode(LadderCode& code) override { Emit(code, 7); }
    void EmitOutputCode(LadderCode& code) override { Emit(code, 3); }
    void EncodeForPlc(LadderCode& code) override { Emit(code, 36); }
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override
    {
        auto copy = std::make_unique<CellElement>(m_nKind, m_nColumns, m_bBlock);
        CopyInto(*copy);
        return copy;
    }
    int32_t m_nColumns;
    bool m_bBlock;

private:
    void Emit(LadderCode& code, uint8_t op) const
    {
        code.insert(code.end(), {4, op, static_cast<uint8_t>(m_nRow), static_cast<uint8_t>(m_nColumn)});
    }
};

inline int32_t CellLeft(int32_t column) { return -420 + 40 * (column - 1); }
inline int32_t CellTop(int32_t row) { return 1000 - 40 * (row - 1); }
inline int32_t RowMiddle(int32_t row) { return CellTop(row) - 20; }

/// A rung of the given element rows at the page's top.
inline std::unique_ptr<CRung> MakeRung(int32_t rows, int32_t number = 1)
{
    auto rung = std::make_unique<CRung>(1, rows, number, 1000, nullptr);
    rung->SetRowOwners();
    return rung;
}

inline CDrawObjLad* Place(CRung& rung, std::unique_ptr<CDrawObjLad> element, int32_t row, int32_t column)
{
    element->m_nRow = row;
    element->m_nColumn = column;
    return rung.AddElement(element, row, column);
}

inline CDrawObjLad* PlaceCell(CRung& rung, int32_t kind, int32_t row, int32_t column, int32_t columns = 1,
                              bool block = false)
{
    auto e = std::make_unique<CellElement>(kind, columns, block);
    e->m_rect = plat::Rect(CellLeft(column), CellTop(row), CellLeft(column + columns), CellTop(row) - 40);
    return Place(rung, std::move(e), row, column);
}

/// A horizontal line along the middle of a row from column first to the left edge of column end.
inline CDrawObjLad* PlaceHLine(CRung& rung, int32_t row, int32_t first, int32_t end)
{
    auto line = std::make_unique<CDrawLineLad>(
        plat::Rect(CellLeft(first), RowMiddle(row), CellLeft(end), RowMiddle(row)));
    return Place(rung, std::move(line), row, first);
}

/// A vertical line on the left edge of a column from the middle of one row to the middle of another.
inline CDrawObjLad* PlaceVLine(CRung& rung, int32_t column, int32_t fromRow, int32_t toRow)
{
    auto line = std::make_unique<CDrawLineLad>(
        plat::Rect(CellLeft(column), RowMiddle(fromRow), CellLeft(column), RowMiddle(toRow)));
    return Place(rung, std::move(line), fromRow, column);
}

struct CompileResult {
    bool checked = false;
    bool generated = false;
    std::vector<uint8_t> code;
    std::string pseudoCode;
    CCompileErrorList errors;
    [[nodiscard]] std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& e : errors)
            texts.push_back(e->m_strMessage);
        return texts;
    }
};

/// The compile steps in their order; generation only after clean checks.
inline CompileResult CompileRung(CRung& rung)
{
    CompileResult result;
    int errorNumber = 1;
    rung.NormalizeLines();
    rung.BuildJunctionNodes();
    const bool verified = rung.VerifyElements(errorNumber, result.errors);
    result.checked = rung.CheckRows(errorNumber, result.errors) && verified;
    if (result.checked) {
        rung.ResetTempPool();
        result.generated = rung.GeneratePseudoCode(errorNumber, result.pseudoCode, result.errors);
    }
    result.code = rung.m_code;
    return result;
}

/// Writes the rung's first row and reads it back into a row of that rung.
inline bool CopyRowThroughRecords(CRung& rung, CRowRung& row)
{
    plat::MemoryFile written;
    if (!rung.FindRow(1)->WriteElements(written, false))
        return false;
    row.m_pRung = &rung;
    plat::MemoryFile input(written.Bytes());
    return row.ReadElements(input, nullptr) && input.Tell() == input.Length();
}
