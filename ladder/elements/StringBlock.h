#pragma once
// The block and string boxes: Move Block (kind 28), String Move (36), String
// Compare (37) and String Length (38), each two tag operands and a count.
//
// Stored class part (8 bytes, length field 31): data type | display format
//   operand 1 tag ID | operand 2 tag ID | count.
// Rung image, string kinds (20 bytes, opcode 29): 2-3 sub-code 0 move,
//   1 compare, 2 length | 4-11 00 (lengths, memory types and addresses)
//   12-13 count | 14 row | 15 column | 16-17, 18-19 operand tags.
// Move Block (24 bytes, opcode 30 sub-code 1): 3 operand type byte | 4-13 00
//   14-15 count | 16 row | 17 column | 18-19, 20-21 operand tags | 22-23 00.

#include <array>
#include <cstdint>
#include <string>

#include "ladder/elements/TagOperands.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetStringBlock = 57;
inline constexpr uint8_t kOpcodeString = 29;
inline constexpr int32_t kMoveBlockKind = 28;

class CLadDrawStringBlock : public CDrawObjLad {
public:
    /// Move Block for a kind that is not one of the four.
    explicit CLadDrawStringBlock(int32_t kind = kMoveBlockKind);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 8; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    [[nodiscard]] bool IsOutputInstruction() const override { return false; }
    void EncodeForPlc(LadderCode& code) override;
    /// Move Block: the record from its operand type byte on; the string
    /// kinds: from the first byte after the sub-code.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override;
    [[nodiscard]] int GetTagTypeForIndex(int index) const override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] bool IsMoveBlock() const { return m_nKind == kMoveBlockKind; }

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    uint32_t m_nOperand1TagId = 0;
    uint32_t m_nOperand2TagId = 0;
    int32_t m_nOperand1Kind = 90;
    int32_t m_nOperand2Kind = 91;
    int32_t m_nCount = 1;

private:
    [[nodiscard]] std::array<CTagOperandRef, 2> TagOperands();
    void Init();
};
