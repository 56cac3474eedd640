#pragma once
// The scaling boxes: Scale Linear (kind 77, opcode 66: an Input through the
// line of two reference points to an Output) and Scale Non Linear (kind 78,
// opcode 67: through a table of up to 16 points). Every input side is a tag
// or a constant of the element's one data type.
//
// Scale Linear, stored class part (40 bytes): 0 | data type | display format
//   per operand i = 0..4: source, tag ID, constant as held | output tag ID.
//   Rung image (52 bytes): 2 type byte | 3+2i descriptor pairs (FF FF tag,
//   00 FF constant) | 13-14 FF FF output | 15 00 | 16+4i constant, or 00 00
//   and the tag ID | 36 output tag | 38 row | 39 column | 40+2i tag IDs of
//   all five | 50 output tag again.
// Scale Non Linear, stored (13 + 14n): 0 | data type | display format
//   input source, tag ID, constant | output tag ID | n | per point: input and
//   output each source, tag ID, constant. Rung image (24 + 16n bytes):
//   2 type byte | 3 n | 4-5 input pair | 6-7 FF FF | 8 input value
//   12 output tag | 14-15 00 | 16+12i point pairs and values | 16+12n row
//   17+12n column | 18+12n input tag | 20+12n output tag | 22+12n+4i point
//   tags | 22+16n 00 00.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ladder/elements/TagOperands.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetScaleLinear = 90;
inline constexpr int32_t kSheetScaleNonLinear = 91;
inline constexpr uint8_t kOpcodeScaleLinear = 66;
inline constexpr uint8_t kOpcodeScaleNonLinear = 67;
inline constexpr int32_t kScaleLinearKind = 77;
inline constexpr int32_t kScaleNonLinearKind = 78;
inline constexpr size_t kScaleLinearOperands = 5;
/// Points one element holds.
inline constexpr size_t kScalePointCapacity = 16;
/// Points the one-byte record length can carry (24 + 16 * 14 = 248).
inline constexpr size_t kScalePointsEncodable = 14;

class CLadDrawScaleLinear : public CDrawObjLad {
public:
    /// The kind is always Scale Linear, whatever is given.
    explicit CLadDrawScaleLinear(int32_t kind = kScaleLinearKind);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 40; }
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
    /// Input, Point 1 Input, Point 2 Input, Point 1 Output, Point 2 Output.
    std::array<CValueOperand, kScaleLinearOperands> m_operands{};
    uint32_t m_nOutputTagId = 0;

private:
    /// The five operands (their tag IDs whatever the source), then the output.
    [[nodiscard]] std::vector<CTagOperandRef> TagOperands() const;
    [[nodiscard]] std::array<uint32_t, kScaleLinearOperands + 1> OperandTagIds() const;
};

/// One reference point: a point input and a point output, each a tag or a constant.
struct CScalePoint {
    CValueOperand input{};
    CValueOperand output{};
    bool operator==(const CScalePoint&) const = default;
};

class CLadDrawScaleNonLinear : public CDrawObjLad {
public:
    /// The kind is always Scale Non Linear, whatever is given.
    explicit CLadDrawScaleNonLinear(int32_t kind = kScaleNonLinearKind);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    /// All sixteen points, the unused ones too.
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    bool WriteRecord(plat::ByteStream& file) override;
    /// Refuses a point count above the capacity or one the record length does not state.
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return StoredSizeFor(UsedPoints()); }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    /// At most the points the length byte can carry; Verify refuses more.
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on; a count beyond the capacity or the record is refused.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    /// Items for the existing tags, as many as the view routes.
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] size_t UsedPoints() const { return std::min<size_t>(m_nPointCount, kScalePointCapacity); }
    [[nodiscard]] static uint32_t StoredSizeFor(size_t points)
    {
        return kLadderBaseRecordSize + 13 + 14 * static_cast<uint32_t>(points);
    }

    int32_t m_nDataType = 5;
    int32_t m_nDisplayFormat = 0;
    CValueOperand m_input{};
    uint32_t m_nOutputTagId = 0;
    uint8_t m_nPointCount = 0;
    std::array<CScalePoint, kScalePointCapacity> m_points{};

private:
    /// Input, output, then each used point's input and output.
    [[nodiscard]] std::vector<CTagOperandRef> TagOperands() const;
};
