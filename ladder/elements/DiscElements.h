#pragma once
// CLadDrawDiscElements: contacts and coils, the relay instructions of one
// discrete tag each, one cell wide. They write their 12-byte rung-image
// record when the compiler asks for load, AND or output code.
//
// Stored class part:  23  2  tag ID, low byte first
// Rung-image record:   0 12 | 1 opcode | 2-3 FF FF (bit byte, memory type)
//                      4-5 tag ID (word address after resolution)
//                      6 row | 7 column | 8-9 tag ID | 10-11 00 00

#include "ladder/model/DrawObjLad.h"

/// Sheet kind of the contact and coil page.
inline constexpr int32_t kSheetDiscElements = 53;
/// Operand kinds of the tag: a contact reads it, a coil writes it.
inline constexpr int kOperandKindContact = 5;
inline constexpr int kOperandKindCoil = 3;

/// The opcode and mnemonic one emitter writes for a kind; opcode 0: none.
struct CDiscOpcode {
    uint8_t opcode;
    const char* mnemonic;
};
enum DISC_EMITTER : int { DISC_EMIT_LOAD = 0, DISC_EMIT_AND = 1, DISC_EMIT_OUTPUT = 2 };
[[nodiscard]] CDiscOpcode GetDiscOpcode(int32_t kind, DISC_EMITTER emitter);
/// The kind an uploaded contact or coil opcode stands for; -1 for other opcodes.
[[nodiscard]] int32_t DiscKindOfOpcode(uint8_t opcode);
[[nodiscard]] bool IsDiscKind(int32_t kind);

class CLadDrawDiscElements : public CDrawObjLad {
public:
    explicit CLadDrawDiscElements(int32_t kind);
    CLadDrawDiscElements(const plat::Rect& rect, int32_t kind);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {kLadderCellSize, kLadderCellSize}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 2; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return false; }
    void EmitLoadCode(LadderCode& code) override { Emit(code, DISC_EMIT_LOAD); }
    void EmitAndCode(LadderCode& code) override { Emit(code, DISC_EMIT_AND); }
    void EmitOutputCode(LadderCode& code) override { Emit(code, DISC_EMIT_OUTPUT); }
    /// The record from its opcode byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override;
    [[nodiscard]] int GetTagTypeForIndex(int index) const override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;
    [[nodiscard]] uint32_t GetCoilTagId() const override { return IsCoil() ? m_nTagId : 0; }
    [[nodiscard]] uint8_t* DuplicateReportMark() override { return &m_bDuplicateReport; }

    /// The edge-contact rule: the detail text when an edge contact's tag is a
    /// register above R64, else empty. The page applies it to its choice.
    [[nodiscard]] static std::string CheckEdgeContactAddress(int32_t kind, const CTagList* tag);

    int m_nOperandKind = kOperandKindCoil;
    uint32_t m_nTagId = 0;
    /// Set until the duplicate-coil check reports this coil; a copy starts set again.
    uint8_t m_bDuplicateReport = 1;

private:
    void Init();
    void Emit(LadderCode& code, DISC_EMITTER emitter);
};
