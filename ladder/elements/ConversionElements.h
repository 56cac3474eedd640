#pragma once
// The conversion boxes: Data Conversion (kind 49, opcode 37: the value of a
// source tag into a result tag of another data type, with the text options
// of an ASCII result) and Number Format Conversion (kind 65, opcode 54:
// binary, Gray code and BCD between two 16-bit tags).
//
// Data Conversion, stored class part (11 bytes, length field 27): digits |
//   decimal position | justification | round | result string length
//   source tag ID | result tag ID | source data type | result data type.
//   Rung image (24 bytes): 2 source type byte | 3 result type byte
//   4-9 source address 00 | 10 result string length | 11-13 result address 00
//   14 digits | 15 decimal position | 16 justification | 17 round | 18 row
//   19 column | 20-21 source tag | 22-23 result tag.
// Number Format Conversion, stored (30): code | source tag ID | result tag ID
//   | data type twice. Rung image (16 bytes): 2 code | 3-8 addresses 00
//   9 row | 10 column | 11-12 source tag | 13-14 result tag | 15 00.

#include <array>
#include <cstdint>
#include <string>

#include "ladder/elements/TagOperands.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetConversion = 67;
inline constexpr int32_t kSheetFormatConversion = 78;
inline constexpr uint8_t kOpcodeConversion = 37;
inline constexpr uint8_t kOpcodeFormatConversion = 54;
inline constexpr int32_t kConversionKind = 49;
inline constexpr int32_t kFormatConversionKind = 65;

/// "Numeric Entry", "Numeric Display", "Dynamic Text" and "Text Entry": the
/// objects an operand that may be a number or a text can create.
void FillValueTextTagTypeCombo(CLadderComboContent& combo);
/// Index 0 gives 16, 1 gives 20, 2 gives 24, any other 34.
[[nodiscard]] int ValueTextTagTypeForIndex(int index);

class CLadDrawConversion : public CDrawObjLad {
public:
    /// The kind is always Data Conversion, whatever is given.
    explicit CLadDrawConversion(int32_t kind = kConversionKind);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    /// Every field but the display format, which stays unsigned decimal.
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 4; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its source type byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override { FillValueTextTagTypeCombo(combo); }
    [[nodiscard]] int GetTagTypeForIndex(int index) const override { return ValueTextTagTypeForIndex(index); }
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    int32_t m_nDigits = 5;
    int32_t m_nDecimalPosition = 0;
    int32_t m_nJustification = 0;  ///< 0 leading zeros, 1 leading spaces, 2 trailing spaces
    uint8_t m_bRound = 1;          ///< clear: truncate a float source
    uint8_t m_nResultStringLength = 0;
    int32_t m_nDisplayFormat = 0;
    int32_t m_nSourceDataType = 5;
    uint32_t m_nSourceTagId = 0;
    int32_t m_nResultDataType = 6;
    uint32_t m_nResultTagId = 0;
    int32_t m_nSourceOperandKind = 101;
    int32_t m_nResultOperandKind = 102;

private:
    [[nodiscard]] std::array<CTagOperandRef, 2> TagOperands();
};

class CLadDrawFormatConversion : public CDrawObjLad {
public:
    /// The kind is always Number Format Conversion, whatever is given.
    explicit CLadDrawFormatConversion(int32_t kind = kFormatConversionKind);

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
    /// The record from its length byte on; the data type is not sent.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override { FillValueTextTagTypeCombo(combo); }
    [[nodiscard]] int GetTagTypeForIndex(int index) const override { return ValueTextTagTypeForIndex(index); }
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    /// "BIN", "GRY" or "BCD": the format converted from; codes above 3 as code 2.
    [[nodiscard]] const char* FromText() const;
    [[nodiscard]] const char* ToText() const;

    int32_t m_nDataType = 5;
    uint32_t m_nSourceTagId = 0;
    uint8_t m_nConversionCode = 0;  ///< 0 binary to Gray, 1 Gray to binary, 2 binary to BCD, 3 BCD to binary
    uint32_t m_nResultTagId = 0;

private:
    [[nodiscard]] std::array<CTagOperandRef, 2> TagOperands();
};
