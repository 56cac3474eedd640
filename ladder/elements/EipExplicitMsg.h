#pragma once
// EtherNet/IP Explicit Message (kind 84, opcode 0x49 'I'): names an explicit
// connection of a remote adapter in the project's EtherNet/IP configuration,
// the assemblies that carry its request and response, and a status tag. The
// message itself (service, class, instance, attribute, mapped tags) lives in
// those assemblies.
//
// Stored class part (5 bytes): 0 connection | 1 input assembly
//   2 output assembly | 3 status tag, low byte first (absent in 26-byte records).
// Rung image (16 bytes): 0 16 | 1 'I' | 2 connection | 3 input assembly
//   4 output assembly | 5 00 | 6 FF FF with a status tag, else 00 00
//   8 status tag (high first) | 10 row | 11 column | 12 status tag | 14 00 00.

#include <string>

#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetEipExplicitMsg = 97;
inline constexpr uint8_t kOpcodeEipExplicitMsg = 0x49;

class CEIP_ExplicitMsg : public CDrawObjLad {
public:
    static constexpr int kStatusOperandKind = 97;
    static constexpr uint8_t kPlcRecordSize = 16;

    /// The kind is always EtherNet/IP Explicit Message, whatever is given.
    explicit CEIP_ExplicitMsg(int32_t kind = 84);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 5; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void RegisterInProject() override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    /// The first configuration error of the instruction; empty when none.
    [[nodiscard]] std::string GetConfigurationError() const;

    /// The instruction whose page searches the program for others sharing
    /// its assemblies; while one is recorded, the registration pass is a
    /// search that clears the record when it finds such an instruction.
    static void SetInstructionUnderEdit(const CEIP_ExplicitMsg* instruction);
    [[nodiscard]] static const CEIP_ExplicitMsg* GetInstructionUnderEdit();

    uint8_t connectionNumber = 0;      ///< an explicit connection's number; 0 none
    uint8_t inputAssemblyNumber = 0;   ///< the response's assembly; 0 none
    uint8_t outputAssemblyNumber = 0;  ///< the request's assembly; 0 none
    uint32_t statusTagId = 0;
};
