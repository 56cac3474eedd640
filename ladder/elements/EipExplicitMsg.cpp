/*
 * Implements the EtherNet/IP explicit-message instruction, which holds a connection number, an
 * input and an output assembly number and one status tag. GetConfigurationError checks these
 * numbers against the project's EtherNet/IP configuration and feeds Verify, and Draw reads the
 * same configuration to show the device, the data word counts and the connection label. The stored
 * record and the rung image carry the same three numbers and the tag. A file-local pointer names
 * an instruction under edit. While it is set, RegisterInProject stops filling the shared
 * assembly-use table and instead clears the pointer when another instruction shares one of its
 * assemblies.
 */
#include "ladder/elements/EipExplicitMsg.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/TagOperands.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "networks/EipConfiguration.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"

namespace {

constexpr const char* kStatusCaption = "Status Tag";
/// Base record, the three numbers: a shorter record has no status tag.
constexpr uint32_t kRecordWithoutStatus = kLadderBaseRecordSize + 3;

// A function-local static, so the record starts null and is shared by every instruction. It
// returns a reference so callers can both read it and clear it.
const CEIP_ExplicitMsg*& InstructionUnderEdit()
{
    static const CEIP_ExplicitMsg* instruction = nullptr;
    return instruction;
}

}  // namespace

CEIP_ExplicitMsg::CEIP_ExplicitMsg(int32_t) { m_nKind = 84; }

void CEIP_ExplicitMsg::SetInstructionUnderEdit(const CEIP_ExplicitMsg* instruction)
{
    InstructionUnderEdit() = instruction;
}

const CEIP_ExplicitMsg* CEIP_ExplicitMsg::GetInstructionUnderEdit() { return InstructionUnderEdit(); }

// The rules are checked in order, and the message of the first one that fails is returned. An
// empty string means the instruction passed them all.
std::string CEIP_ExplicitMsg::GetConfigurationError() const
{
    if (connectionNumber == 0)
        return "Connection not assigned";
    if (inputAssemblyNumber == 0 && outputAssemblyNumber == 0)
        return "Input / Output not defined";
    CEIP_Configuration& configuration = theEipConfiguration;
    const CEIP_Connection* inputConnection = nullptr;
    // The input is visited before the output, so inputConnection is already set when the output is
    // compared and both assemblies must lie on one connection. For example, input 3 on connection
    // 2 with output 5 on connection 4 gives "Invalid Connection". A zero number is skipped, so
    // with no input the output is never compared.
    for (const uint8_t number : {inputAssemblyNumber, outputAssemblyNumber}) {
        if (number == 0)
            continue;
        const auto [connection, assembly] = configuration.FindAssemblyByNumber(number);
        if (connection == nullptr || assembly == nullptr)
            return "Invalid Connection";
        if (!connection->IsExplicit())
            return "Invalid Connection (not explicit)";
        if (number == inputAssemblyNumber)
            inputConnection = connection;
        else if (inputConnection != nullptr && inputConnection != connection)
            return "Invalid Connection";
        // Both the assembly's own connection number and the instruction's must equal the
        // connection that was found. A connection number that no longer matches the configuration
        // is caught here.
        if (connection->number != assembly->connectionNumber || connection->number != connectionNumber)
            return "Invalid Connection (key mismatch)";
        // The data error is suffixed with the assembly's direction name, for example "<error> for
        // <direction>".
        const std::string dataError = configuration.ValidateAssemblyData(assembly, connection, nullptr);
        if (!dataError.empty())
            return FormatString("%s for %s", dataError.c_str(),
                                CEIP_Configuration::GetDirectionName(0, assembly->kind).c_str());
    }
    return {};
}

void CEIP_ExplicitMsg::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, 60, 120, "EIP", "Explicit");
    CEIP_Configuration& configuration = theEipConfiguration;
    // The device is null when no connection has this number. The device name, address and
    // connection label then stay blank, while the boxes still draw.
    const auto [device, connection] = configuration.FindConnectionByNumber(connectionNumber);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Device", 1, 0, 3);
    if (device != nullptr) {
        DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, device->name, 0, 2, 3);
        // The IP address is shown only when the device's network path is a fixed value, not a tag.
        if (device->items[CEIP_Device::SLOT_NETWORK_PATH].kind == CEIP_ValueOrTag::kFixed)
            DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, device->ipAddress, 0, 2, 4);
    }
    // Gives "0" for an unset or unknown assembly; otherwise it gives the assembly's data size in
    // words.
    const auto words = [&](uint8_t number) {
        const CEIP_Assembly* assembly = number != 0 ? configuration.FindAssemblyByNumber(number).second : nullptr;
        return FormatString("%d", assembly != nullptr ? configuration.GetAssemblyDataWords(assembly) : 0);
    };
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "Input-", 1, 0, 5);
    DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, words(inputAssemblyNumber), 0, 2, 5);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "Output-", 1, 0, 6);
    DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, words(outputAssemblyNumber), 0, 2, 6);
    DrawElementText(dc, 60, 120, LAD_TEXT_BOX, "-Connect", 1, 0, 8);
    if (device != nullptr && connection != nullptr)
        DrawElementText(dc, 60, 120, LAD_TEXT_VALUE, configuration.GetConnectionLabel(device, connection), 0, 2, 8);
    if (statusTagId != 0)
        DrawOperandText(dc, 60, 120, statusTagId, "Status", 0, 0, 9);
}

bool CEIP_ExplicitMsg::OnOpen(CLadderViewBase* view)
{
    // The sheet is opened with a backup, so if it ends without OK the element is restored from the
    // copy.
    return OpenElementSheet(*this, kSheetEipExplicitMsg, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CEIP_ExplicitMsg::CopyTo() const
{
    auto copy = std::make_unique<CEIP_ExplicitMsg>();
    CopyInto(*copy);
    return copy;
}

void CEIP_ExplicitMsg::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another class receives only the base fields.
    if (auto* d = dynamic_cast<CEIP_ExplicitMsg*>(&destination)) {
        d->connectionNumber = connectionNumber;
        d->inputAssemblyNumber = inputAssemblyNumber;
        d->outputAssemblyNumber = outputAssemblyNumber;
        d->statusTagId = statusTagId;
    }
}

void CEIP_ExplicitMsg::AddTagUsages() { AddOperandTagUsage(statusTagId, kStatusOperandKind); }

void CEIP_ExplicitMsg::RemoveTagUsages() { ReleaseOperandTagUsage(statusTagId); }

void CEIP_ExplicitMsg::ResolveTagUsages()
{
    if (statusTagId != 0)
        ResolveOperandTagUsage(statusTagId, kStatusOperandKind);
}

void CEIP_ExplicitMsg::RemapTagIds() { RemapTagId(statusTagId, false); }

bool CEIP_ExplicitMsg::WriteRecord(plat::ByteStream& file)
{
    // The length is set before the base record is written, so that record carries this class's
    // full length.
    m_nRecordLength = GetStoredSize();
    const uint8_t numbers[3] = {connectionNumber, inputAssemblyNumber, outputAssemblyNumber};
    return CDrawObjLad::WriteRecord(file) && file.Write(numbers, sizeof numbers) && WriteStoredWord(file, statusTagId);
}

bool CEIP_ExplicitMsg::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    const uint32_t storedLength = m_nRecordLength;
    uint8_t numbers[3] = {};
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document) || !file.Read(numbers, sizeof numbers))
        return false;
    connectionNumber = numbers[0];
    inputAssemblyNumber = numbers[1];
    outputAssemblyNumber = numbers[2];
    statusTagId = 0;
    // The stored length is taken before the base read. Records of at most 26 bytes (the 23-byte
    // base plus the three numbers) have no status tag, so the tag stays 0 and the read succeeds.
    return storedLength <= kRecordWithoutStatus || ReadStoredWord(file, statusTagId);
}

void CEIP_ExplicitMsg::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    AddTagCrossRefEntry(usages, statusTagId, screenName, GetName());
}

bool CEIP_ExplicitMsg::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return statusTagId == 0 || CheckTagTypeChange(statusTagId, kStatusOperandKind, kStatusCaption, change, location);
}

void CEIP_ExplicitMsg::EncodeForPlc(LadderCode& code)
{
    // Builds a 16-byte record: length, opcode, the three numbers and a zero (bytes 0 to 5). Then
    // come FF FF or 00 00 flagging the status tag (6 to 7), the tag (8 to 9), row and column (10
    // to 11), the tag again (12 to 13) and two zeros.
    code.push_back(kPlcRecordSize);
    code.push_back(kOpcodeEipExplicitMsg);
    code.push_back(connectionNumber);
    code.push_back(inputAssemblyNumber);
    code.push_back(outputAssemblyNumber);
    code.push_back(0);
    code.insert(code.end(), 2, statusTagId != 0 ? 0xFF : 0x00);
    AppendWordHighFirst(code, statusTagId);
    AppendRowColumnBytes(code, *this);
    AppendWordHighFirst(code, statusTagId);
    code.insert(code.end(), 2, 0);
}

bool CEIP_ExplicitMsg::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // 14 bytes reach the status tag at bytes 12 to 13, so the trailing zeros may be missing. The
    // tag is read from the copy after row and column.
    if (record.size() < kPlcRecordSize - 2)
        return false;
    connectionNumber = record[2];
    inputAssemblyNumber = record[3];
    outputAssemblyNumber = record[4];
    PlaceDecodedElement(*this, record[10], record[11], rowOffset);
    statusTagId = WordHighFirst(record, 12);
    return true;
}

void CEIP_ExplicitMsg::AddMonitoredTags() { AddMonitoredTag(statusTagId); }

bool CEIP_ExplicitMsg::Verify(int& errorCounter, CCompileErrorList& errors)
{
    const std::string error = GetConfigurationError();
    if (error.empty())
        return true;
    const std::string name = GetName();
    return AddElementRuleError(*this, errorCounter, errors, [&](int number) {
        return FormatString("Rung %d: Error %d : %s in element %s present at row: %d and column: %c!", GetRungNumber(),
                            number, error.c_str(), name.c_str(), m_nRow, GetColumnLetter());
    });
}

void CEIP_ExplicitMsg::RegisterInProject()
{
    // With no instruction under edit, each nonzero assembly is recorded under its connection. With
    // one recorded, the instruction itself is skipped, and any other instruction sharing one of
    // its assemblies clears the record. A record still set after the pass means no other
    // instruction shared its assemblies.
    const CEIP_ExplicitMsg* underEdit = InstructionUnderEdit();
    if (underEdit == nullptr) {
        for (const uint8_t number : {inputAssemblyNumber, outputAssemblyNumber})
            if (number != 0)
                theExplicitAssemblyUse[connectionNumber].insert(number);
        return;
    }
    if (underEdit == this)
        return;
    for (const uint8_t number : {inputAssemblyNumber, outputAssemblyNumber})
        if (number != 0 && (number == underEdit->inputAssemblyNumber || number == underEdit->outputAssemblyNumber)) {
            InstructionUnderEdit() = nullptr;
            return;
        }
}

bool CEIP_ExplicitMsg::AppendTagMenuItems(CLadderMenu* menu) { return ::AppendTagMenuItems(menu, &statusTagId, 1); }

void CEIP_ExplicitMsg::OnOperandMenuCommand(int index) { ShowOperandCrossReference(index, &statusTagId, 1); }

std::string CEIP_ExplicitMsg::GetTooltipText() const
{
    // One operand, the status tag, under its caption.
    const std::string caption = kStatusCaption;
    std::string text;
    return BuildTooltipText(text, &statusTagId, &caption, 1, {});
}
