#pragma once
// CJointNode (kind 43): a vertical line while a rung is compiled or decoded.
// It joins the elements whose right end touches the line (its parents; a
// null parent is the left power rail) to those whose left end touches it
// (its children), and carries the temporary bit that holds the joined value.
//
// Temporary-bit record (8 bytes):
//   0 length 8, 1 code (17 store, 34 load, 35 or-store), 2-3 address high
//   byte first, 4 memory type 8, 5 row, 6 column, 7 height in rows

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ladder/model/DrawObjLad.h"

enum TEMP_INSTRUCTION : uint8_t {
    INST_STA_TEMP = 17,
    INST_LDA_TEMP = 34,
    INST_ORSTA_TEMP = 35,
};
inline constexpr uint8_t kTempMemoryType = 8;
inline constexpr uint32_t kTempRecordSize = 8;
/// A list cursor that points at no entry.
inline constexpr size_t kNoCursor = static_cast<size_t>(-1);


/// Whether an element is a junction node (the vertical-line kind).
[[nodiscard]] inline bool IsJunction(const CDrawObjLad* e) { return e != nullptr && e->m_nKind == LAD_KIND_VERTICAL_LINE; }

class CJointNode : public CDrawObjLad {
public:
    CJointNode();
    explicit CJointNode(const plat::Rect& rect);

    [[nodiscard]] bool Intersects(const plat::Rect& rect) const override;
    [[nodiscard]] std::string GetDebugText() const override;
    void EmitLoadCode(LadderCode& code) override;
    void EmitOutputCode(LadderCode& code) override;
    void EmitOrCode(LadderCode& code) override;
    /// Places the node on the left edge of the column from the middle of the row down.
    void SetPosition(int32_t row, int32_t column, int32_t height) override;
    /// The record from its instruction code byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void EmitLoadPowerRail(LadderCode& code) const;

    [[nodiscard]] int32_t HeightInRows() const;
    [[nodiscard]] CDrawObjLad* ParentAtCursor() const
    {
        return m_parentCursor == kNoCursor ? nullptr : m_parents[m_parentCursor];
    }
    void AdvanceParentCursor() { m_parentCursor = Advance(m_parentCursor, m_parents.size()); }
    /// The child at the cursor, advancing it; null when every child has been started.
    CDrawObjLad* TakeNextChild();

    int32_t m_nTempAddress = 0;
    uint8_t m_bHoldsTemp = 0;
    size_t m_parentCursor = kNoCursor;
    size_t m_childCursor = kNoCursor;
    std::vector<CDrawObjLad*> m_parents;
    std::vector<CDrawObjLad*> m_children;
    uint16_t m_nDecodedType = 0;
    uint16_t m_nDecodedAddress = 0;

private:
    static size_t Advance(size_t cursor, size_t size) { return cursor + 1 < size ? cursor + 1 : kNoCursor; }
    void Emit(LadderCode& code, uint8_t instruction, int32_t address) const;
};
