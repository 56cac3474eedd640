#pragma once
// CLadDrawDrumElement (kind 62, opcode 52): a drum sequencer of up to 16
// steps driving up to 16 discrete outputs, timed only or timed with an
// event tag per step (of which the PLC takes steps 1 to 10).
//
// Stored class part (162 bytes in all, length field 194):
//   23 type | 24 time base | 25 preset step | 26 reset | 28 step | 30 count
//   32 jog | 34 outputs (16 x 2) | 66 events (16 x 2) | 98 counts (16 x 2)
//   130 states, per step outputs 1-8 then 9-16, bit 0 the lowest
// Rung-image record (32 + 6n + 4m [+ 6m with events], padded to 4):
//   2 type 2/3 | 3-15 placeholders, 12 preset step | 16 time base | 17 n | 18 m
//   22 outputs (FF FF id) | steps (count, states 9-16, 1-8 [, FF FF event])
//   row, column, reset, step, count, jog, output IDs [, event IDs], zeros

#include <array>
#include <optional>

#include "ladder/model/DrawObjLad.h"
#include "ladder/model/DrumImageTags.h"
#include "tags/ValueTypeUtilities.h"

class CTagList;

inline constexpr int32_t kSheetDrum = 76;
inline constexpr uint8_t kOpcodeDrum = 52;
inline constexpr size_t kDrumOutputs = 16;
inline constexpr size_t kDrumSteps = 16;
/// Steps a timed-with-event drum encodes.
inline constexpr size_t kDrumEventSteps = 10;

class CLadDrawDrumElement : public CDrawObjLad {
public:
    /// The kind is always Drum, whatever is given.
    explicit CLadDrawDrumElement(int32_t kind = 62);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 171; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on; refuses counts beyond the tables
    /// and records shorter than their counts.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    /// The jog rule's message for a tag (a register at word 64 or above), else empty.
    [[nodiscard]] static std::string CheckJogTag(const CTagList* tag);
    /// Offset of the row byte in a drum record of the rung image (from its
    /// length byte); nothing for a record too short for its counts.
    [[nodiscard]] static std::optional<size_t> GetDrumRowOffset(std::span<const uint8_t> record);
    /// A drum record of the rung image read for the address resolution: the
    /// type byte kept as it stands, the element not placed.
    [[nodiscard]] static std::unique_ptr<CLadDrawDrumElement> ParseDrumImage(std::span<const uint8_t> record);
    /// The tags of a drum record of the rung image, for the model's resolver.
    [[nodiscard]] static std::optional<CDrumImageTags> ReadDrumImageTags(std::span<const uint8_t> record);

    [[nodiscard]] bool IsTimedWithEvent() const { return m_nDrumType == 1; }
    /// Outputs and steps the rung image carries: up to the last used one.
    [[nodiscard]] size_t EncodedOutputs() const;
    [[nodiscard]] size_t EncodedSteps() const;
    [[nodiscard]] uint16_t StepCount(size_t step) const
    {
        return static_cast<uint16_t>(m_stepCount[step][0] | (m_stepCount[step][1] << 8));
    }

    uint32_t m_nResetTagId = 0;
    uint32_t m_nJogTagId = 0;
    uint32_t m_nStepTagId = 0;
    uint32_t m_nCountTagId = 0;
    std::array<uint32_t, kDrumOutputs> m_nOutputTagId{};
    std::array<uint32_t, kDrumSteps> m_nEventTagId{};
    uint8_t m_nDrumType = 0;
    uint8_t m_nPresetStep = 0;
    uint8_t m_nTimeBase = 0;
    std::array<ValueImage, kDrumSteps> m_stepCount{};
    std::array<std::array<uint8_t, kDrumOutputs>, kDrumSteps> m_stepOutputs{};

private:
    struct Operand {
        uint32_t* tagId;
        int operandKind;
        const char* caption;
    };
    /// Reset, jog, step, count, outputs, events.
    [[nodiscard]] std::vector<Operand> Operands();
    bool Decode(std::span<const uint8_t> record, bool keepTypeByte);
};
