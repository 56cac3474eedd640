#pragma once
// The compare boxes: the six comparisons of two values (kinds 14-19, opcode
// 21 with a sub-operation), Limit (kind 20, opcode 26), Compare Values with
// its three outputs (kind 71, opcode 60) and Find Min Max (kind 75, opcode 64).
//
// Comparison, stored class part: data type | display format | per input:
//   source, tag ID, constant in the type's file size (length field 39 whatever
//   the size). Rung image (24 bytes): 2 sub-operation | 3 operand type byte
//   4-5, 6-7 source words | 8-11, 12-15 constants | 16 row | 17 column
//   18-19, 20-21 tag IDs of tag inputs | 22-23 00.
// Limit, stored: data type | display format | low, input, high as above
//   (length field 41). Rung image (32 bytes): 2 01 | 3 type byte
//   4, 8, 12 constants | 16, 18, 20 source words | 22 row | 23 column
//   24, 26, 28 tag IDs of tag operands | 30-31 00.
// Compare Values, stored (46 bytes): 0 | data type | display format | per
//   input source, tag ID, constant as held | three output tag IDs.
//   Rung image (44 bytes): 2 type byte | 3, 5 input marks | 7, 9, 11 FF FF
//   13-15 00 | 16, 20 tag (00 00 ID) or constant | 24, 26, 28 outputs
//   30 row | 31 column | 32-41 the five tag IDs | 42-43 00.
// Find Min Max, stored (34 bytes): 0 | data type | display format | four tag
//   IDs. Rung image (32 bytes): 2 type byte | 3-10 FF FF x4 | 11 00
//   12-19 tag IDs | 20 row | 21 column | 22-29 tag IDs again | 30-31 00.

#include <array>
#include <string>

#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetCompare = 54;
inline constexpr int32_t kSheetLimit = 61;
inline constexpr int32_t kSheetCompareValues = 84;
inline constexpr int32_t kSheetFindMinMax = 88;
inline constexpr uint8_t kOpcodeCompare = 21;
inline constexpr uint8_t kOpcodeLimit = 26;
inline constexpr uint8_t kOpcodeCompareValues = 60;
inline constexpr uint8_t kOpcodeFindMinMax = 64;
inline constexpr int kOperandKindCompareInput = 90;
inline constexpr int kOperandKindCompareOutput = 114;

/// The sub-operation byte of a comparison kind (14-19); 0 for another kind.
[[nodiscard]] uint8_t CompareSubOperationOfKind(int32_t kind);
/// The comparison kind of a sub-operation byte (1-6); -1 for another byte.
[[nodiscard]] int32_t CompareKindOfSubOperation(uint8_t subOperation);

class CLadDrawCompElements : public CDrawObjLad {
public:
    explicit CLadDrawCompElements(int32_t kind = 14);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 16; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its operand type byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override { FillNumericTagTypeCombo(combo); }
    [[nodiscard]] int GetTagTypeForIndex(int index) const override { return NumericTagTypeForIndex(index); }
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    std::array<CValueOperand, 2> m_inputs{};
};

class CLadDrawLimit : public CDrawObjLad {
public:
    /// The kind is always Limit, whatever is given.
    explicit CLadDrawLimit(int32_t kind = 20);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {200, 80}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 18; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its operand type byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override { FillNumericTagTypeCombo(combo); }
    [[nodiscard]] int GetTagTypeForIndex(int index) const override { return NumericTagTypeForIndex(index); }
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    enum Operand : size_t { kLow = 0, kInput = 1, kHigh = 2 };

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    std::array<CValueOperand, 3> m_operands{};  ///< low limit, input, high limit
    int32_t m_nLowInputOperandKind = 90;       ///< not stored
    int32_t m_nHighOperandKind = 90;           ///< not stored

private:
    [[nodiscard]] int OperandKindOf(size_t operand) const
    {
        return operand == kHigh ? m_nHighOperandKind : m_nLowInputOperandKind;
    }
};

class CLadDrawCompareValues : public CDrawObjLad {
public:
    /// The kind is always Compare Values, whatever is given.
    explicit CLadDrawCompareValues(int32_t kind = 71);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 23; }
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
    std::array<CValueOperand, 2> m_inputs{};
    std::array<uint32_t, 3> m_nOutputTagId{};  ///< "Greater Than", "Equal To", "Less Than"

private:
    /// The two input tag IDs (whatever their source), then the outputs.
    [[nodiscard]] std::array<uint32_t, 5> OperandTagIds() const;
};

class CLadDrawFindMinMax : public CDrawObjLad {
public:
    /// The kind is always Find Min Max, whatever is given.
    explicit CLadDrawFindMinMax(int32_t kind = 75);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 11; }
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
    std::array<uint32_t, 4> m_nTagId{};  ///< input, minimum, maximum, reset
};
