#pragma once
// CLadDrawSwitchScreen (kind 39): an output drawn like a coil that makes the
// panel show a screen by number.
//
// Stored class part:  23  2  screen number, low byte first
// Rung-image record:  0 8 | 1 33 | 2-3 00 00 | 4-5 screen number | 6 row | 7 column

#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetSwitchScreen = 58;
inline constexpr uint8_t kOpcodeSwitchScreen = 33;

class CLadDrawSwitchScreen : public CDrawObjLad {
public:
    explicit CLadDrawSwitchScreen(int32_t kind = LAD_KIND_SWITCH_SCREEN);
    CLadDrawSwitchScreen(const plat::Rect& rect, int32_t kind = LAD_KIND_SWITCH_SCREEN);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    [[nodiscard]] plat::Size GetSize() const override { return {kLadderCellSize, kLadderCellSize}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 2; }
    [[nodiscard]] bool IsBlockInstruction() const override { return false; }
    void EmitOutputCode(LadderCode& code) override;
    /// The record from its opcode byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;

    uint32_t m_nScreenNumber = 0;
    /// "%d - %s" (number, name) when the user asked to edit that screen; not stored.
    std::string m_strEditScreenRequest;

private:
    void Init() { m_nScreenNumber = 0; }
};
