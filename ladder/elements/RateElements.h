#pragma once
// Flasher (kind 80, opcode 69) and Change of Value (kind 74, opcode 63): a
// rate (tag or constant, counted in ticks of a time base), one more tag (the
// flasher's base registers, the change's input) and an output tag. The two
// share their fields, stored record and most operations.
//
// Stored class part (38 bytes in all):
//   23 0 | 24 data type | 25 display format | 26 time base | 27 rate source
//   28-29 rate tag | 30-33 rate constant as held | 34-35 operand 1 | 36-37 output
// Rung-image record (28 bytes):
//   2 operand type byte | 3 time base | 4-5, 6-7, 8-9 placeholders | 10-11 00
//   12-15 constant or 00 00 rate tag | 16-19 two tag IDs | 20 row | 21 column
//   22-23 rate tag (also for a constant) | 24-27 the two tag IDs again
// The flasher writes output then base; the change of value input then output.

#include <array>
#include <string>

#include "ladder/model/DrawObjLad.h"
#include "tags/ValueTypeUtilities.h"

inline constexpr int32_t kSheetFlasher = 93;
inline constexpr int32_t kSheetChangeValue = 87;
inline constexpr uint8_t kOpcodeFlasher = 69;
inline constexpr uint8_t kOpcodeChangeValue = 63;
inline constexpr int kOperandKindRate = 97;

/// What tells the two instructions apart.
struct CRateElementTraits {
    int32_t sheetKind;
    uint8_t opcode;
    const char* title;
    const char* rateCaption;     ///< operand caption: tooltip, verification
    const char* rateBoxCaption;  ///< beside the box
    const char* operand1Caption;
    int operand1Kind;
    int outputKind;
    bool outputBeforeOperand1;   ///< order of the two tag IDs in the rung image
};

class CLadDrawRateElement : public CDrawObjLad {
public:
    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 15; }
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

    /// The rate beside the box: the operand block of a tag, or "CONST" and
    /// the constant as an unsigned 16-bit number.
    void DrawRateOperand(plat::Canvas& dc, int s1, int s2, const std::string& caption, int side, int line) const;

    [[nodiscard]] bool IsRateTag() const { return m_nRateSource != 0; }

    int32_t m_nDisplayFormat = 0;
    int32_t m_nDataType = 5;
    uint8_t m_nTimeBase = 0;
    int32_t m_nRateSource = 1;
    uint32_t m_nRateTagId = 0;
    ValueImage m_rateConstant{};
    uint32_t m_nOperand1TagId = 0;  ///< flasher: base tag; change of value: input tag
    uint32_t m_nOutputTagId = 0;

protected:
    CLadDrawRateElement(int32_t kind, const CRateElementTraits& traits);

private:
    void Init();
    [[nodiscard]] std::array<uint32_t, 3> OperandTagIds() const
    {
        return {m_nRateTagId, m_nOperand1TagId, m_nOutputTagId};
    }

    const CRateElementTraits& m_traits;
};

class CLadDrawFlasher : public CLadDrawRateElement {
public:
    /// The kind is always Flasher, whatever is given.
    explicit CLadDrawFlasher(int32_t kind = 80);
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
};

class CLadDrawChangeValue : public CLadDrawRateElement {
public:
    /// The kind is always Change of Value, whatever is given.
    explicit CLadDrawChangeValue(int32_t kind = 74);
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
};
