#pragma once
// String Pack (kind 82, opcode 71): up to 16 inputs, tags or constants, each
// formatted to its characters, into one string tag; and String Unpack (kind
// 81, opcode 70), its mirror: one string tag cut into up to 16 output tags.
//
// Pack, stored class part (4 + 12n bytes, length field one less): 0 | output
//   tag ID | n | per input: data type, input type, tag ID, constant as held,
//   length, digits, decimal position, fill.
//   Rung image (12 + 14n rounded up to 4): 2 07 | 3-4 FF FF | 5 n | 6 output
//   tag | 8+12i inputs (type code, FF tag / 00 constant, FF, length, digits,
//   decimal position, fill, 00, value) | 8+12n row | 9+12n column
//   10+12n output tag | 12+12n+2i input tags (0 for constants).
// Unpack, stored (4 + 4n, length field one less): 0 | input tag ID | n | per
//   output: data type, tag ID, length.
//   Rung image (12 + 10n rounded up to 4): 2 07 | 3-4 FF FF | 5 n | 6 input
//   tag | 8+8i outputs (type code, length, FF FF, tag ID, 00 00) | 8+8n row
//   9+8n column | 10+8n input tag | 12+8n+2i output tags.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ladder/elements/TagOperands.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetStrPack = 95;
inline constexpr int32_t kSheetStrUnPack = 94;
inline constexpr uint8_t kOpcodeStrPack = 71;
inline constexpr uint8_t kOpcodeStrUnPack = 70;
inline constexpr int32_t kStrPackKind = 82;
inline constexpr int32_t kStrUnPackKind = 81;
/// Inputs or outputs one element holds.
inline constexpr size_t kStrPackCapacity = 16;

/// One input of String Pack: a tag, or a constant of its data type, and how it is formatted.
struct CStrPackInput {
    CValueOperand value{};  ///< source: 1 = tag, otherwise a constant
    int32_t dataType = 5;
    uint8_t length = 1;
    uint8_t digits = 1;
    uint8_t decimalPosition = 0;
    uint8_t fill = 0;  ///< 0 leading zeros, 1 leading spaces, 2 trailing spaces
    bool operator==(const CStrPackInput&) const = default;
};

/// One output of String Unpack: the tag and the characters it takes.
struct CStrUnPackOutput {
    uint32_t tagId = 0;
    uint8_t length = 1;
    int32_t dataType = 5;
    bool operator==(const CStrUnPackOutput&) const = default;
};

class CLadDrawStrPack : public CDrawObjLad {
public:
    /// The kind is always String Pack, whatever is given.
    explicit CLadDrawStrPack(int32_t kind = kStrPackKind);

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
    /// Refuses an input count above the capacity or one the record length does not state.
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return StoredSizeFor(UsedInputs()); }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on; a count beyond the capacity or the record is refused.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    /// Items for the existing tags, as many as the view routes.
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] size_t UsedInputs() const { return std::min<size_t>(m_nInputCount, kStrPackCapacity); }
    /// The length field's value: one less than the bytes written.
    [[nodiscard]] static uint32_t StoredSizeFor(size_t inputs) { return 26 + 12 * static_cast<uint32_t>(inputs); }

    uint32_t m_nOutputTagId = 0;
    uint8_t m_nInputCount = 0;
    std::array<CStrPackInput, kStrPackCapacity> m_inputs{};

private:
    /// The output, then each used input's tag.
    [[nodiscard]] std::vector<CTagOperandRef> TagOperands() const;
};

class CLadDrawStrUnPack : public CDrawObjLad {
public:
    /// The kind is always String Unpack, whatever is given.
    explicit CLadDrawStrUnPack(int32_t kind = kStrUnPackKind);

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
    /// Refuses an output count above the capacity or one the record length does not state.
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return StoredSizeFor(UsedOutputs()); }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on; a count beyond the capacity or the record is refused.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    /// Items for the existing tags, as many as the view routes.
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] size_t UsedOutputs() const { return std::min<size_t>(m_nOutputCount, kStrPackCapacity); }
    /// The length field's value: one less than the bytes written.
    [[nodiscard]] static uint32_t StoredSizeFor(size_t outputs) { return 26 + 4 * static_cast<uint32_t>(outputs); }

    uint32_t m_nInputTagId = 0;
    uint8_t m_nOutputCount = 0;
    std::array<CStrUnPackOutput, kStrPackCapacity> m_outputs{};

private:
    /// The input, then each used output's tag.
    [[nodiscard]] std::vector<CTagOperandRef> TagOperands() const;
};
