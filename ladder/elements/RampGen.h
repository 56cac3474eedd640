#pragma once
// CLadDrawRampGen (kind 76, opcode 65): an output that rises or falls at a
// constant rate between a minimum and a maximum, with an optional soft start.
//
// Stored class part (45 bytes): 0 | data type | display format | soft start
//   ramp time base | soft start time base | per operand i = 0..4 (Max Output,
//   Min Output, Ramp Rate Count, Ramp Rate Time, Soft Start Time): source,
//   tag ID, constant as held | current output tag ID | overflow tag ID.
// Rung image (60 bytes): 2 type byte | 3+2i descriptor pairs of operands 0-3
//   11-12 soft start time pair (00 00 while soft start is off) | 13-14, 15-16
//   FF FF | 17 ramp time base | 18 soft start time base | 19 soft start
//   20+4i values of operands 0-3 | 36 soft start time value | 40 current
//   output tag | 42 overflow tag | 44 row | 45 column | 46+2i tag IDs of the
//   five operands | 56 current output and 58 overflow tags again.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ladder/elements/TagOperands.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetRampGen = 89;
inline constexpr uint8_t kOpcodeRampGen = 65;
inline constexpr int32_t kRampGenKind = 76;
inline constexpr size_t kRampGenOperands = 5;

class CLadDrawRampGen : public CDrawObjLad {
public:
    /// The kind is always Ramp Generator, whatever is given.
    explicit CLadDrawRampGen(int32_t kind = kRampGenKind);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    /// The current output is remapped as a tag that a running replace may not change.
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 45; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] bool IsSoftStart() const { return m_bSoftStart != 0; }

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    /// Max Output, Min Output, Ramp Rate Count, Ramp Rate Time, Soft Start Time.
    std::array<CValueOperand, kRampGenOperands> m_operands{};
    uint8_t m_bSoftStart = 0;
    uint8_t m_nRampTimeBase = 0;       ///< 0 "0.001s" .. 3 "1.0s"
    uint8_t m_nSoftStartTimeBase = 0;
    uint32_t m_nCurrentOutputTagId = 0;
    uint32_t m_nOverflowTagId = 0;

private:
    /// The five operands (their tag IDs whatever the source), the current output, the overflow.
    [[nodiscard]] std::vector<CTagOperandRef> TagOperands() const;
    [[nodiscard]] std::array<uint32_t, kRampGenOperands + 2> OperandTagIds() const;
};
