#pragma once
// Modbus Master (kind 67, opcode 57): one Modbus command against a slave over
// the serial RS422 port (RTU) or Ethernet (TCP). Slave ID, command, address
// offset and data length are each a tag or a 16-bit constant.
//
// Stored class part (36 bytes, low byte first): per operand (slave ID,
//   command, address, data length) source flag, tag ID, constant (the address
//   constant counted from 0) at 0, 5, 10, 15 | 20 PLC tag | 22 control tag
//   24 error tag | 26 timeout | 27 communications | 28 IP address (zeros on
//   serial) | 32 byte order | 33-34 00 | 35 port. Records of 55 bytes or less
//   end before the byte order, of 58 or less before the port.
// Rung image (52 bytes, high byte first): 2, 3 slave and command markers (0
//   tag, FF constant) | 4, 6 their constants | 8, 9 address and length
//   markers | 10, 12 their constants | 14-22 00 | 23 communications | 24 IP
//   28 timeout | 29 byte order | 30-31 00 | 32 port | 33-35 00 | 36 row
//   37 column | 38-51 tag IDs: slave, command, address, length, PLC, error,
//   control. A 48-byte entry has no port: row and column at 32 and 33.

#include <array>
#include <string>

#include "ladder/elements/CommElementsCommon.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

inline constexpr int32_t kSheetModbusMaster = 80;
inline constexpr uint8_t kOpcodeModbusMaster = 57;

/// Set by the ladder view when the Ethernet menu entry chose the Modbus
/// master tool; a new element then starts on Ethernet.
extern uint8_t g_bModbusOverEthernet;
/// The byte order last chosen on the Modbus master page in this run; a new
/// element starts with it.
extern uint8_t g_nModbusLastByteOrder;

/// One row of the Modbus command table.
struct CModbusCommandInfo {
    const char* displayName;
    uint8_t functionCode;
    uint8_t addressTypeDigit;
    uint16_t maxDataLength;
    int tagOperandKind;
    const char* shortText;  ///< two lines split at '\n'
    uint32_t tagComboId;
};
/// The command of a function code; null for a code not in the table.
[[nodiscard]] const CModbusCommandInfo* FindModbusCommand(uint32_t functionCode);
/// The eight commands in the order the page lists them.
[[nodiscard]] std::span<const CModbusCommandInfo> ModbusCommands();

class CLadDrawModbusMasterElements : public CDrawObjLad {
public:
    /// The kind is always Modbus Master, whatever is given.
    explicit CLadDrawModbusMasterElements(int32_t kind = 67);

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
    [[nodiscard]] uint32_t GetStoredSize() const override { return kLadderBaseRecordSize + 36; }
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

    /// The operand kind of the PLC tag for the command; a command not in the
    /// table says "Invalid Command code" and gives the first row's kind.
    [[nodiscard]] int GetPlcTagOperandKind() const;

    enum Operand : size_t { kSlaveId = 0, kCommand = 1, kAddress = 2, kDataLength = 3 };

    /// Slave ID, command, address offset (from 1) and data length.
    std::array<CValueOperand, 4> m_operands{};
    uint32_t m_nPlcTagId = 0;
    uint32_t m_nControlTagId = 0;
    uint32_t m_nErrorTagId = 0;
    uint8_t m_nTimeout = 30;  ///< tenths of a second
    uint8_t m_nCommunications = kCommSerialRs422;
    CIpAddress m_ipAddress{};
    uint8_t m_nByteOrder = 0;  ///< 1 high byte first
    uint8_t m_nPort = 1;       ///< 1 primary, 0 secondary

private:
    [[nodiscard]] uint32_t ConstantOf(size_t operand) const;
    /// The seven operand tags, those of constant operands as 0: slave ID,
    /// command, address, data length, PLC, control, error.
    [[nodiscard]] std::array<uint32_t, 7> OperandTagIds() const;
    [[nodiscard]] int OperandKindAt(size_t index) const;
};
