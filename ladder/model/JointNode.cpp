/*
 * Models the vertical line that joins ladder rows: it lays itself out from a row, a column and a
 * height in cells, and turns that position into fixed-size temp-memory records. Load, store and OR
 * records carry its temp address; the power-rail load carries address 1. Decoding reads the same
 * fields back from a PLC record.
 */
#include "ladder/model/JointNode.h"

#include <cstdlib>

#include "app/AppMessages.h"

CJointNode::CJointNode() { m_nKind = LAD_KIND_VERTICAL_LINE; }

CJointNode::CJointNode(const plat::Rect& rect) : CDrawObjLad(rect) { m_nKind = LAD_KIND_VERTICAL_LINE; }

bool CJointNode::Intersects(const plat::Rect& rect) const
{
    // The zero-width line is widened by 5 units on each side so a selection rectangle can hit it.
    plat::Rect band(m_rect.left - 5, m_rect.top, m_rect.right + 5, m_rect.bottom);
    plat::Rect other = rect;
    band.Normalize();
    other.Normalize();
    return !plat::Rect::Intersection(band, other).IsEmpty();
}

std::string CJointNode::GetDebugText() const
{
    return FormatString("VLine: row= %d, col=%c, Temp Addr=%d", m_nRow, GetColumnLetter(), m_nTempAddress);
}

int32_t CJointNode::HeightInRows() const { return std::abs(m_rect.top - m_rect.bottom) / kLadderCellSize; }

void CJointNode::Emit(LadderCode& code, uint8_t instruction, int32_t address) const
{
    // Layout: record size, instruction, address high byte then low byte, memory type, row, column,
    // height in rows; row, column and height are truncated to one byte each.
    code.insert(code.end(), {static_cast<uint8_t>(kTempRecordSize), instruction,
                             static_cast<uint8_t>((address >> 8) & 0xFF), static_cast<uint8_t>(address & 0xFF),
                             kTempMemoryType, static_cast<uint8_t>(m_nRow), static_cast<uint8_t>(m_nColumn),
                             static_cast<uint8_t>(HeightInRows())});
}

void CJointNode::EmitLoadCode(LadderCode& code) { Emit(code, INST_LDA_TEMP, m_nTempAddress); }
void CJointNode::EmitOutputCode(LadderCode& code) { Emit(code, INST_STA_TEMP, m_nTempAddress); }
void CJointNode::EmitOrCode(LadderCode& code) { Emit(code, INST_ORSTA_TEMP, m_nTempAddress); }
void CJointNode::EmitLoadPowerRail(LadderCode& code) const { Emit(code, INST_LDA_TEMP, 1); }

void CJointNode::SetPosition(int32_t row, int32_t column, int32_t height)
{
    m_nRow = row;
    m_nColumn = column;
    // Left and right are set equal, so the line has zero width; height counts whole cells from the
    // row's top.
    m_rect.left = m_rect.right = kLadderCellSize * column - PageWidth() / 2 - kLadderCellSize;
    m_rect.top = PageHeight() / 2 - kLadderCellSize * row + kLadderCellSize / 2;
    m_rect.bottom = m_rect.top - kLadderCellSize * height;
}

bool CJointNode::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // The offsets read here are one less than Emit's, so the record is taken without Emit's
    // leading size byte and needs one byte fewer.
    if (record.size() < kTempRecordSize - 1)
        return false;
    m_nDecodedAddress = static_cast<uint16_t>((record[1] << 8) | record[2]);
    m_nDecodedType = record[3];
    SetPosition(record[4] + rowOffset, record[5], record[6]);
    return true;
}

CDrawObjLad* CJointNode::TakeNextChild()
{
    // Returns null once the cursor holds kNoCursor; otherwise each call returns the current child
    // and moves the cursor on.
    if (m_childCursor == kNoCursor)
        return nullptr;
    CDrawObjLad* child = m_children[m_childCursor];
    m_childCursor = Advance(m_childCursor, m_children.size());
    return child;
}
