#pragma once
// The two-input math boxes (Add, Subtract, Multiply, Divide, Modulo: opcode
// 20; AND, OR, XOR: opcode 22; the shifts and rotates: opcode 25; each with a
// sub-code) and Advance Math (kind 68, opcode 36), one function of one input.
//
// Two-input box, stored class part: data type | display format | per input
//   source, tag ID, constant in the type's file size | result tag ID (length
//   field 41 whatever the size). Rung image (28 bytes): 2 sub-code
//   3 operand type byte | 4-5, 6-7 source words | 8-11, 12-15 constants
//   16-19 result 00 | 20 row | 21 column | 22-23, 24-25 tag IDs of tag inputs
//   26-27 result tag ID.
// Advance Math, stored (34 bytes): function | operand type byte | source
//   input tag ID | constant as held | result tag ID. Rung image (20 bytes):
//   2 function | 3 type byte | 4-7 constant or 00 | 8-9 source word
//   10-13 result 00 | 14 row | 15 column | 16-17 input tag | 18-19 result tag.

#include <array>
#include <string>

#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetMathBitwise = 55;
inline constexpr int32_t kSheetAdvMath = 81;
inline constexpr uint8_t kOpcodeMath = 20;
inline constexpr uint8_t kOpcodeLogic = 22;
inline constexpr uint8_t kOpcodeBitwise = 25;
inline constexpr uint8_t kOpcodeAdvMath = 36;
inline constexpr int kOperandKindAdvMathInput = 90;
inline constexpr int kOperandKindAdvMathResult = 113;
inline constexpr int32_t kAdvMathKind = 68;

/// The kind of a two-input box's opcode and sub-code; -1 for another pair.
[[nodiscard]] int32_t MathKindOfOpcode(uint8_t opcode, uint8_t subCode);

class CLadDrawMathBitwiseElements : public CDrawObjLad {
public:
    /// Add for a kind that is not one of the twelve.
    explicit CLadDrawMathBitwiseElements(int32_t kind = 21);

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
    [[nodiscard]] bool IsOutputInstruction() const override { return false; }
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
    uint32_t m_nResultTagId = 0;
    int32_t m_nInputOperandKind = 90;
    int32_t m_nResultOperandKind = 91;

private:
    void Init();
};

class CLadDrawAdvMathElement : public CDrawObjLad {
public:
    /// The kind is always Advance Math, whatever is given.
    explicit CLadDrawAdvMathElement(int32_t kind = kAdvMathKind);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 11; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its function code on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] bool IsInputTag() const { return m_nInputSource != 0; }
    /// "SQRT" ... "DEG"; "???" for a code above 11.
    [[nodiscard]] static const char* FunctionBoxText(uint8_t functionCode);

    uint32_t m_nInputTagId = 0;
    uint32_t m_nResultTagId = 0;
    uint8_t m_nFunctionCode = 0;
    uint8_t m_nOperandType = 0x05;  ///< set by the property page, not derived here
    int32_t m_nInputSource = 1;
    ValueImage m_inputConstant{};   ///< a FLOATING_PT_32 image, lowest byte first
};
