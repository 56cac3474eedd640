#pragma once
// The move boxes: NOT, Absolute, Move Data and Block Fill (one source, a tag
// or a constant, into a result tag), Move Bit (bits of a register to or from
// contiguous discretes) and Move Table of Constants.
//
// NOT / Absolute / Move Data / Block Fill, stored class part: data type |
//   display format | source flag | source tag ID | constant in the type's file
//   size | result tag ID | count (length field 36 whatever the size).
//   Rung image, NOT (opcode 23) and Absolute (32), 20 bytes: 2 sub-code 1
//   3 operand type byte | 4-7 constant or 00 | 8-9 source word | 10-13 result
//   00 | 14 row | 15 column | 16-17 source tag | 18-19 result tag.
//   Move Data and Block Fill (opcode 30, sub-codes 0 and 2), 24 bytes: as
//   above to 13 | 14-15 count | 16 row | 17 column | 18-19 source tag
//   20-21 result tag | 22-23 00.
// Move Bit, stored (29): bits | start bit | source tag ID | destination tag ID.
//   Rung image (16 bytes, opcode 55 discretes to register, 56 register to
//   discretes): 2-7 00 | 8 bits | 9 start bit | 10 row | 11 column
//   12-13 source tag | 14-15 destination tag.
// Move Table of Constants, stored (length field 36): data type | display
//   format | destination tag ID | count n | n constants in the type's file
//   size. Rung image (opcode 31, 16 + s*n rounded up to 4 bytes, s = 2 or 4):
//   2 01 | 3 type byte | 4-9 00 | 10-11 n | 12.. constants, most significant
//   first | row | column | 00 padding | last two: destination tag.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ladder/elements/ValueOperand.h"
#include "ladder/elements/TagOperands.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetNotAbsMove = 56;
inline constexpr int32_t kSheetMoveBit = 79;
inline constexpr int32_t kSheetMoveConstantData = 62;
inline constexpr uint8_t kOpcodeNot = 23;
inline constexpr uint8_t kOpcodeAbsolute = 32;
inline constexpr uint8_t kOpcodeMove = 30;
inline constexpr uint8_t kOpcodeMoveConstantData = 31;
inline constexpr uint8_t kOpcodeMoveBitToRegister = 55;
inline constexpr uint8_t kOpcodeMoveBitToDiscretes = 56;
inline constexpr int32_t kMoveBitKind = 66;
inline constexpr int32_t kMoveConstantDataKind = 30;

class CLadDrawNotAbsMove : public CDrawObjLad {
public:
    /// Move Data for a kind that is not one of the four.
    explicit CLadDrawNotAbsMove(int32_t kind = 27);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 13; }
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

    /// Move Data and Block Fill send the count; NOT and Absolute only store it.
    [[nodiscard]] bool IsMove() const { return m_nKind == 27 || m_nKind == 29; }

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    CValueOperand m_source{};
    uint32_t m_nResultTagId = 0;
    int32_t m_nSourceOperandKind = 90;
    int32_t m_nResultOperandKind = 91;
    int32_t m_nCount = 1;

private:
    [[nodiscard]] std::array<CTagOperandRef, 2> TagOperands();
    void Init();
};

class CLadDrawMoveBitElement : public CDrawObjLad {
public:
    /// The kind is always Move Bit, whatever is given.
    explicit CLadDrawMoveBitElement(int32_t kind = kMoveBitKind);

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
    /// The direction is not stored: it follows from the operand tags' types.
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 6; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override { combo.items.clear(); }
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] bool IsDiscretesToRegister() const { return m_bDirection != 0; }
    [[nodiscard]] int SourceOperandKind() const { return IsDiscretesToRegister() ? 5 : 111; }
    [[nodiscard]] int DestinationOperandKind() const { return IsDiscretesToRegister() ? 110 : 114; }
    /// The direction the operand tags show: a discrete source, or failing a
    /// source tag a register destination, maps discretes to the register.
    [[nodiscard]] uint8_t DirectionFromTags() const;

    int32_t m_nNumberOfBits = 16;
    int32_t m_nStartBit = 0;
    uint32_t m_nSourceTagId = 0;
    uint32_t m_nDestinationTagId = 0;
    uint8_t m_bDirection = 0;  ///< set: discretes to register

private:
    [[nodiscard]] std::array<CTagOperandRef, 2> TagOperands();
};

class CLadDrawMoveConstantData : public CDrawObjLad {
public:
    /// The kind is always Move Table of Constants, whatever is given.
    explicit CLadDrawMoveConstantData(int32_t kind = kMoveConstantDataKind);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 13; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    /// A table beyond the limit (which Verify refuses) is sent up to the
    /// limit, so that the length byte always states the record.
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override { FillNumericTagTypeCombo(combo); }
    [[nodiscard]] int GetTagTypeForIndex(int index) const override { return NumericTagTypeForIndex(index); }
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    /// Bytes of one constant in the rung image: 4 for the 4-byte types, else 2.
    [[nodiscard]] size_t PlcValueSize() const;
    /// Most constants one table may hold: 100 of a 2-byte type, 50 of any other.
    [[nodiscard]] size_t MaxConstants() const;

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    uint32_t m_nDestinationTagId = 0;
    std::vector<ValueImage> m_constants;
    int32_t m_nDestinationOperandKind = 91;

private:
    [[nodiscard]] std::array<CTagOperandRef, 1> TagOperands();
};
