#pragma once
// Call Subroutine (kind 58) calls a subroutine screen by its number; Return
// (kind 59) ends a subroutine early.
//
// Call stored class part:  23  2  subroutine number, low byte first
// Call rung image:         0 8 | 1 48 | 2-3 number | 4 row | 5 column | 6-7 00 00
// Return: the base record only; rung image 0 4 | 1 49 | 2 row | 3 column

#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetCallSubroutine = 74;
inline constexpr uint8_t kOpcodeCallSubroutine = 48;
inline constexpr uint8_t kOpcodeReturn = 49;

class CLadDrawSubroutineElements : public CDrawObjLad {
public:
    explicit CLadDrawSubroutineElements(int32_t kind = LAD_KIND_CALL_SUBROUTINE);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    [[nodiscard]] plat::Size GetSize() const override { return {200, 80}; }
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 2; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;

    uint32_t m_nSubroutineNumber = 0;
};

class CLadDrawReturn : public CDrawObjLad {
public:
    explicit CLadDrawReturn(int32_t kind = LAD_KIND_RETURN);

    void Draw(plat::Canvas& dc) override;
    /// Says that the element has nothing to edit.
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    [[nodiscard]] plat::Size GetSize() const override { return {kLadderCellSize, kLadderCellSize}; }
    bool WriteRecord(plat::ByteStream& file) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EmitOutputCode(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
};
