#pragma once
// CLadDrawAlarm (kind 72, opcode 61): an input compared with High High,
// High, Low and Low Low limits (each a tag or a constant of one data type),
// setting four discrete alarm tags.
//
// Stored class part (69 bytes in all):
//   23 0 | 24 data type | 25 display format
//   26+7i source, 27+7i tag ID, 29+7i constant as held (value operands i = 0..4)
//   61+2k alarm tag k (k = 0..3)
// Rung-image record (72 bytes):
//   2 operand type byte | 3+2i, 4+2i value placeholders | 13-20 alarm placeholders
//   21-23 00 | 24+4i constant or 00 00 tag | 44+2k alarm tags | 52 row | 53 column
//   54+2i value tag IDs (also for constants) | 64+2k alarm tags again

#include <array>

#include "ladder/model/DrawObjLad.h"
#include "tags/ValueTypeUtilities.h"

inline constexpr int32_t kSheetAlarm = 85;
inline constexpr uint8_t kOpcodeAlarm = 61;
inline constexpr int kOperandKindAlarmValue = 90;
inline constexpr int kOperandKindAlarmTag = 114;
inline constexpr size_t kAlarmValueCount = 5;
inline constexpr size_t kAlarmTagCount = 4;

class CLadDrawAlarm : public CDrawObjLad {
public:
    /// The kind is always Alarm, whatever is given.
    explicit CLadDrawAlarm(int32_t kind = 72);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 46; }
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

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    std::array<int32_t, kAlarmValueCount> m_nValueSource{};
    std::array<uint32_t, kAlarmValueCount> m_nValueTagId{};
    std::array<ValueImage, kAlarmValueCount> m_valueConstant{};
    std::array<uint32_t, kAlarmTagCount> m_nAlarmTagId{};

private:
    void Init();
    /// The nine tag IDs in operand order.
    [[nodiscard]] std::array<uint32_t, kAlarmValueCount + kAlarmTagCount> OperandTagIds() const;
};
