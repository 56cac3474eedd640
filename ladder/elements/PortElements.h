#pragma once
// The serial port boxes: Open Port (kind 50, opcode 38) and Close Port (kind
// 53, opcode 41), which set up and release a PLC port, and Send to Port /
// Receive from Port (kinds 51 and 52, opcodes 39 and 40), which move a
// string tag over an opened port.
//
// Open Port, stored class part (30 bytes): 0 baud | 1 stop bits | 2 parity
//   3 data bits | 4 mode | 5 RTS | 6 CTS | 7 protocol | 8 slave ID (Modbus
//   slave) or receive-same flag | 9, 14, 19, 24 count and four characters of
//   the start, end, receive start and receive end sequences | 29 port (not in
//   52-byte records). Rung image (40 bytes): 2-30 stored 0-28 | 31 port
//   32-34 00 | 35 row | 36 column | 37-39 00; a 36-byte entry has row and
//   column at 31 and 32 and no port.
// Close Port, stored: port (not in 23-byte records). Rung image (8 bytes):
//   2 port | 3-5 00 | 6 row | 7 column; a 4-byte entry: 2 row | 3 column.
// Send/Receive, stored (12 bytes): 0 reserved | 1 value format | 2, 4, 6 tag
//   IDs (string, control, count) | 8 maximum characters | 9 start flag
//   10 end flag | 11 port (not in 34-byte records). Rung image (28 bytes):
//   2-12 00 | 13 maximum characters | 14 start | 15 end | 16 port | 17-19 00
//   20 row | 21 column | 22, 24, 26 tag IDs; a 24-byte entry has row and
//   column at 16 and 17, tag IDs at 18, 20, 22 and no port.

#include <array>
#include <string>

#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetPort = 68;
inline constexpr int32_t kSheetSendReceivePort = 69;
inline constexpr uint8_t kOpcodeOpenPort = 38;
inline constexpr uint8_t kOpcodeSendPort = 39;
inline constexpr uint8_t kOpcodeReceivePort = 40;
inline constexpr uint8_t kOpcodeClosePort = 41;
inline constexpr uint8_t kPortPrimary = 1;
inline constexpr uint8_t kPortSecondary = 0;

/// Up to four characters sent or awaited around a message.
struct CLadCharSequence {
    int32_t count = 0;
    std::array<uint8_t, 4> chars{};
    bool operator==(const CLadCharSequence&) const = default;
};

class CLadDrawOpenPort : public CDrawObjLad {
public:
    /// The kind is always Open Port, whatever is given.
    explicit CLadDrawOpenPort(int32_t kind = 50);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    [[nodiscard]] plat::Size GetSize() const override { return {160, 80}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 30; }
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;

    /// No character sequences, and the receive sequences not tied to the send ones.
    void ClearCharSequences();

    int32_t m_nBaudRate = 3;  ///< 0 = 1200 ... 5 = 38400
    int32_t m_nStopBits = 0;  ///< 0 one, 1 two
    int32_t m_nParity = 0;    ///< 0 none, 1 odd, 2 even
    int32_t m_nDataBits = 1;  ///< 0 seven, 1 eight
    int32_t m_nMode = 1;      ///< 0 RS232, 1 RS422, 2 RS485
    int32_t m_nControlRts = 0;
    int32_t m_nRequireCts = 0;
    uint8_t m_nProtocol = 0;  ///< 0 none, 1 XOn/XOff, 2 Modbus master, 3 Modbus slave
    bool m_bReceiveSameAsStart = false;
    CLadCharSequence m_startChars, m_endChars, m_receiveStartChars, m_receiveEndChars;
    uint16_t m_nSlaveId = 1;
    uint8_t m_nPort = kPortPrimary;

private:
    /// Stored offsets 0 to 28, which the rung image carries at 2 to 30.
    [[nodiscard]] std::array<uint8_t, 29> ParameterBytes() const;
    void SetParameterBytes(std::span<const uint8_t> bytes);
};

class CLadDrawClosePort : public CDrawObjLad {
public:
    /// The kind is always Close Port, whatever is given.
    explicit CLadDrawClosePort(int32_t kind = 53);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    [[nodiscard]] plat::Size GetSize() const override { return {120, 40}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 1; }
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;

    uint8_t m_nPort = kPortPrimary;
};

class CLadDrawSendRecPort : public CDrawObjLad {
public:
    /// Send to Port (51) or Receive from Port (52); another kind makes a Send to Port.
    explicit CLadDrawSendRecPort(int32_t kind = 51);

    void Draw(plat::Canvas& dc) override;
    bool OnOpen(CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    void AddTagUsages() override;
    void RemoveTagUsages() override;
    void ResolveTagUsages() override;
    void RemapTagIds() override;
    [[nodiscard]] plat::Size GetSize() const override { return {200, 80}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;
    bool ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document) override;
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 12; }
    void ListTagReferences(CTagUsageList& usages, const std::string& screenName) override;
    bool CanChangeTagType(CTagTypeChange change, const std::string& location) override;
    [[nodiscard]] bool IsBlockInstruction() const override { return true; }
    void EncodeForPlc(LadderCode& code) override;
    /// The record from its length byte on.
    bool DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset) override;
    void AddMonitoredTags() override;
    bool Verify(int& errorCounter, CCompileErrorList& errors) override;
    void FillOperandCombo(CLadderComboContent& combo) override;
    void FillTagTypeCombo(CLadderComboContent& combo) override;
    [[nodiscard]] int GetTagTypeForIndex(int index) const override;
    bool AppendTagMenuItems(CLadderMenu* menu) override;
    void OnOperandMenuCommand(int index) override;
    [[nodiscard]] std::string GetTooltipText() const override;

    enum Operand : size_t { kString = 0, kControl = 1, kCount = 2 };

    int32_t m_nReserved = 5;
    int32_t m_nValueFormat = 0;
    std::array<uint32_t, 3> m_nTagId{};  ///< source or destination, control, character count
    int32_t m_nNumericOperandKind = 97;  ///< not stored
    int32_t m_nStringOperandKind = 27;   ///< not stored
    uint8_t m_nMaxChars = 0;
    bool m_bStartChar = false;
    bool m_bEndChar = false;
    uint8_t m_nPort = kPortPrimary;

private:
    [[nodiscard]] bool IsSend() const { return m_nKind == 51; }
    [[nodiscard]] int OperandKindOf(size_t operand) const
    {
        return operand == kString ? m_nStringOperandKind : m_nNumericOperandKind;
    }
};
