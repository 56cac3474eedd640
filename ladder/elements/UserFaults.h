#pragma once
// CLadDrawUserDefFaults (kind 79, opcode 68): up to eight fault conditions,
// each comparing an input tag with a tag or a constant, reported through a
// fault code tag and a fault found tag, reset by a reset tag.
//
// Stored class part (32 + 12N bytes in all):
//   23 0 | 24 fault code | 26 fault found | 28 reset | 30 stop flag | 31 N
//   per entry (32+12i): data type, format, condition, input 1 tag (2),
//   input 2 source, input 2 tag (2), input 2 constant as held (4)
// Rung-image record (24 + 20N bytes):
//   2 N | 3-8 placeholders | 9 stop flag | 10-15 the three tags
//   16+16i entry: type byte, condition, FF FF, FF/00 FF, input 1 tag,
//   constant or 00 00 tag, fault bit (2), 00 00
//   16+16N row, column, the three tags, then per entry both input tag IDs
// A count beyond eight, from a file or a PLC, is refused.

#include <array>

#include "ladder/elements/TagOperands.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/ValueTypeUtilities.h"

inline constexpr int32_t kSheetUserFaults = 92;
inline constexpr uint8_t kOpcodeUserFaults = 68;
inline constexpr size_t kMaxUserFaults = 8;

struct CUserFaultEntry {
    int32_t dataType = 5;
    int32_t displayFormat = 0;
    uint8_t condition = 1;  ///< 1 =, 2 <>, 3 <, 4 >, 5 <=, 6 >=
    uint32_t input1TagId = 0;
    int32_t input2Source = 1;
    uint32_t input2TagId = 0;
    ValueImage input2Constant{};
    bool operator==(const CUserFaultEntry&) const = default;
};

class CLadDrawUserDefFaults : public CDrawObjLad {
public:
    /// The kind is always User Defined Faults, whatever is given.
    explicit CLadDrawUserDefFaults(int32_t kind = 79);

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
    /// Refuses a record whose fault count exceeds the table.
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override;
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on; refuses a count beyond the table.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    /// Items 4024 on for the existing tags, as many as the view routes.
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    /// The index counts the items AppendTagMenuItems made.
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    [[nodiscard]] bool IsUserFaultsElement() const { return true; }
    [[nodiscard]] int GetWidthInCells() const;
    [[nodiscard]] size_t UsedFaults() const { return std::min<size_t>(m_nFaultCount, kMaxUserFaults); }

    uint32_t m_nFaultCodeTagId = 0;
    uint32_t m_nFaultFoundTagId = 0;
    uint32_t m_nResetTagId = 0;
    uint8_t m_bStopProgram = 0;
    uint8_t m_nFaultCount = 0;
    std::array<CUserFaultEntry, kMaxUserFaults> m_faults{};

private:
    /// Fault code, fault found, reset, then both inputs of each used fault.
    [[nodiscard]] std::vector<CTagOperandRef> Operands() const;
};
