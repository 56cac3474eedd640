#pragma once
// CLadDrawTimerCounter: Timer (kind 31) and Counter (kind 32), a preset (tag
// or constant), the accumulator tag (the PLC keeps the status word in the
// register after it) and a reset tag (counters; timers only when retentive).
//
// Stored class part (length field 34 whatever the preset's size S):
//   23 data type | 24 time base | 25 action | 26 preset source | 27-28 preset tag
//   29 constant (S bytes) | 29+S accumulator tag | 31+S retentive | 32+S reset tag
// Rung-image record (28 bytes, opcode 27 timer / 28 counter):
//   2 time base / PLC type | 3 action | 4-5 preset, 6-7 accumulator, 14-15 reset
//   placeholders | 8-11 constant or 00 00 tag | 12-13 accumulator | 16-17 reset
//   18 row | 19 column | 20-25 preset, accumulator, reset tag IDs | 26-27 00

#include "ladder/model/DrawObjLad.h"
#include "tags/ValueTypeUtilities.h"

inline constexpr int32_t kSheetTimerCounter = 59;
inline constexpr uint8_t kOpcodeTimer = 27;
inline constexpr uint8_t kOpcodeCounter = 28;
inline constexpr int kOperandKindTimer = 97;
inline constexpr int kOperandKindCounter = 94;
inline constexpr int kOperandKindReset = 3;

class CLadDrawTimerCounter : public CDrawObjLad {
public:
    explicit CLadDrawTimerCounter(int32_t kind);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {200, 80}; }
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 11; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override;
    [[nodiscard]] int GetTagTypeForIndex(int index) const override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    /// Whether the create-object page may make the screen-object kind for
    /// the operand (0 preset, 1 accumulator, 2 reset); shows why not.
    bool CheckCreateObjectKind(int operandIndex, int objectKind) const;

    [[nodiscard]] bool IsTimer() const { return m_nKind == 31; }
    [[nodiscard]] bool IsPresetTag() const { return m_nPresetSource != 0; }
    [[nodiscard]] bool HasResetOperand() const { return !IsTimer() || m_bRetentive != 0; }

    uint8_t m_bRetentive = 0;
    int32_t m_nPresetDisplayFormat = 0;
    int32_t m_nDataType = 5;
    int32_t m_nTimeBase = 0;
    uint8_t m_bAction = 0;
    int32_t m_nPresetSource = 1;
    uint32_t m_nPresetTagId = 0;
    ValueImage m_presetConstant{};
    uint32_t m_nTimerTagId = 0;
    uint32_t m_nResetTagId = 0;
    int m_nOperandKind = kOperandKindTimer;
    int m_nResetOperandKind = kOperandKindReset;

private:
    void Init();
    [[nodiscard]] std::string AccumulatorCaption() const { return IsTimer() ? "Timer" : "Counter "; }
};
