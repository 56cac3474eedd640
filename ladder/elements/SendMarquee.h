#pragma once
// Send Marquee (kind 64, opcode 53): sends one message of the project's
// message database to a marquee display over the serial RS422 port or
// Ethernet; the message number is a source value (tag or constant), masked
// when the mask is not 0, plus an offset.
//
// Stored class part (low byte first; the length field says 31 whatever the
//   size): 0 source data type | 1 value format | 2 reserved A | 3 reserved B
//   4 unmatched action | 5 mask, 4 bytes | 9 00 | 10 communications | 11 IP
//   (zeros on serial) | 15-16 00 | 17 source-is-a-tag | 18 source tag ID
//   20 constant in the source type's size (n = 1, 2 or 4) | 20+n status tag
//   22+n offset. A length field of 24 or less has no block 9-16.
// Rung image (32 bytes, high byte first): 2 source marker (0 tag, FF
//   constant) | 3 00 | 4 constant low 16 bits | 6-7 00 | 8 01 | 9 00
//   10 unmatched action | 11 operand type byte | 12 mask | 16 offset | 18 00
//   19 communications | 20 IP | 24-25 00 | 26 row | 27 column | 28 source tag
//   30 status tag. A 24-byte entry lacks 18-25: row and column at 18 and 19.

#include <string>

#include "ladder/elements/CommElementsCommon.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetSendMarquee = 77;
inline constexpr uint8_t kOpcodeSendMarquee = 53;

class CLadDrawSendMarqueeElements : public CDrawObjLad {
public:
    /// The kind is always Send Marquee, whatever is given.
    explicit CLadDrawSendMarqueeElements(int32_t kind = 64);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 8; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    int32_t m_nValueFormat = 0;
    int32_t m_nSourceDataType = 5;  ///< the constant's type, or the source tag's as last saved
    int32_t m_nReservedA = 1;
    int32_t m_nReservedB = 0;
    CValueOperand m_source{};        ///< the message number's source
    ValueImage m_mask{};             ///< 0 = no mask
    uint32_t m_nStatusTagId = 0;     ///< bit 0 enabled, bit 1 done
    int32_t m_nUnmatchedAction = 0;  ///< 0 default message, 1 blank message, 2 nothing
    uint32_t m_nOffset = 0;
    uint8_t m_nCommunications = kCommSerialRs422;
    CIpAddress m_ipAddress{};
};
