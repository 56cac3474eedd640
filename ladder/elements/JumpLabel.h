#pragma once
// CLadDrawJumpLabel (kind 34): when its rung is true the PLC goes on at the
// later rung of the same screen that carries the label named here.
//
// Stored class part: the label's bytes and a terminating 0.
// Rung-image record: 0 length (L + 5 rounded up to a multiple of 4) | 1 18
//                    2.. label | 0 | row | column | zero padding

#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetJumpLabel = 60;
inline constexpr uint8_t kOpcodeJump = 18;
/// Longest label whose padded record still fits the one-byte length.
inline constexpr size_t kMaxJumpLabelLength = 247;

class CLadDrawJumpLabel : public CDrawObjLad {
public:
    /// The kind is always Jump Label, whatever is given.
    explicit CLadDrawJumpLabel(int32_t kind = LAD_KIND_JUMP_LABEL);
    CLadDrawJumpLabel(const plat::Rect& rect, int32_t kind = LAD_KIND_JUMP_LABEL);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    [[nodiscard]] plat::Size GetSize() const override { return {120, 40}; }
    bool WriteRecord(plat::ByteStream& file) override;
    /// The label ends at a 0 byte inside the length the record's length field
    /// gives; a record without one is refused.
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override
    {
        return kLadderBaseRecordSize + static_cast<uint32_t>(m_strLabel.size()) + 1;
    }
    /// Writes nothing for a label too long for the record (Verify reports it).
    void EmitOutputCode(LadderCode& code) override;
    /// The record from its opcode byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;

    /// Single-byte text.
    std::string m_strLabel;
};
