#pragma once
// For (kind 60) and Next (kind 61): a program loop over the rungs between
// them, counted by a U16 tag or constant. Loops do not nest.
//
// For stored class part (its length field says 30, 2 more than it holds):
//   23  1  is-tag flag | 24  2  tag ID | 26  2  constant as U16 (low byte first)
// For rung-image record:
//   0 12 | 1 50 | 2-3 00 00 tag / 00 FF constant | 4-5 constant | 6 row | 7 column
//   8-9 tag ID (00 00 for a constant) | 10-11 00 00
// Next: the base record only; rung image 0 4 | 1 51 | 2 row | 3 column

#include <vector>

#include "ladder/model/DrawObjLad.h"
#include "tags/ValueTypeUtilities.h"

inline constexpr int32_t kSheetFor = 75;
inline constexpr uint8_t kOpcodeFor = 50;
inline constexpr uint8_t kOpcodeNext = 51;
/// Operand kind of the loop count: U16 only.
inline constexpr int kOperandKindLoopCount = 96;

class CLadDrawForElement : public CDrawObjLad {
public:
    /// The kind is always For, whatever is given.
    explicit CLadDrawForElement(int32_t kind = LAD_KIND_FOR);
    CLadDrawForElement(const plat::Rect& rect, int32_t kind = LAD_KIND_FOR);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 7; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from byte 2 (past length and opcode) on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override;
    [[nodiscard]] int GetTagTypeForIndex(int index) const override { return index == 1 ? 20 : 16; }
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] bool IsTagLoopCount() const { return m_nIsTag != 0; }
    /// The loop count constant as the PLC takes it: its low 16 bits.
    [[nodiscard]] uint16_t GetConstantWord() const
    {
        return static_cast<uint16_t>(m_constant[0] | (m_constant[1] << 8));
    }

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    int32_t m_nIsTag = 1;
    uint32_t m_nTagId = 0;
    ValueImage m_constant{};

private:
    void Init();
};

class CLadDrawNextElement : public CDrawObjLad {
public:
    /// The kind is always Next, whatever is given.
    explicit CLadDrawNextElement(int32_t kind = LAD_KIND_NEXT);
    CLadDrawNextElement(const plat::Rect& rect, int32_t kind = LAD_KIND_NEXT);

    void Draw(plat::Canvas& dc) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    [[nodiscard]] plat::Size GetSize() const override { return {kLadderCellSize, kLadderCellSize}; }
    bool WriteRecord(plat::ByteStream& file) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return false; }
    void EmitOutputCode(LadderCode& code) override;
    /// The record from its opcode byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
};
