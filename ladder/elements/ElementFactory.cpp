/*
 * Maps ladder instruction kinds to the element classes that build them, and turns each record of
 * an uploaded rung image into a decoded element. The class table indexed by kind starts from
 * kClassOfKind and is overlaid at compile time with the move/string and communication entries, so
 * a kind's class is whichever list named it last. Record decoding settles a kind in stages: plain
 * opcode, fixed record start, operation byte, then move/string record, with each later stage
 * overriding the earlier. It then creates the element and hands it the record from the byte its
 * class reads. The kind/command/menu-text rows and the per-device restriction rows serve the
 * menus, and ComputeByteSum stands apart from the tables.
 */
#include "ladder/elements/ElementFactory.h"

#include <array>
#include <utility>

#include "ladder/elements/Alarm.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/DataLogElements.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/Drum.h"
#include "ladder/elements/EipExplicitMsg.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/ForNext.h"
#include "ladder/elements/JumpLabel.h"
#include "ladder/elements/MathElements.h"
#include "ladder/elements/ModbusMaster.h"
#include "ladder/elements/MqttPublish.h"
#include "ladder/elements/PortElements.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/elements/Subroutine.h"
#include "ladder/elements/RateElements.h"
#include "ladder/elements/SwitchScreen.h"
#include "ladder/elements/TimerCounter.h"
#include "ladder/elements/UserFaults.h"
#include "ladder/elements/ConversionElements.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/StringBlock.h"
#include "ladder/elements/RampGen.h"
#include "ladder/elements/ScaleElements.h"
#include "ladder/elements/StringPack.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/MqttTopicAddress.h"
#include "ladder/model/Rung.h"
#include "networks/MqttConfiguration.h"

namespace {

using ElementCreator = std::unique_ptr<CDrawObjLad> (*)(int32_t kind);

// Every class built through this creator receives the kind as its constructor argument, so one
// class can serve several kinds (kDisc covers kinds 0-5, 47-48 and 54-57).
template <class T>
std::unique_ptr<CDrawObjLad> Make(int32_t kind)
{
    return std::make_unique<T>(kind);
}

// The line element's constructor takes no kind, so the argument is dropped.
std::unique_ptr<CDrawObjLad> MakeLine(int32_t) { return std::make_unique<CDrawLineLad>(); }

constexpr ElementCreator kDisc = Make<CLadDrawDiscElements>;
constexpr ElementCreator kMath = Make<CLadDrawMathBitwiseElements>;
constexpr ElementCreator kComp = Make<CLadDrawCompElements>;
// A null creator makes CreateLadderElement return null for that kind.
constexpr ElementCreator kNone = nullptr;

// ORDER LADDER_KIND: the class of each kind; kNone where no class exists (yet).
constexpr std::array<ElementCreator, kLadderKindCount> kClassOfKind{{
    kDisc, kDisc, kDisc, kDisc, kDisc, kDisc,      // 0-5 contacts and coils
    kMath, kMath, kMath,                           // 6-8 AND, OR, XOR
    kNone,                                         // 9 NOT
    kMath, kMath, kMath, kMath,                    // 10-13 shifts and rotates
    kComp, kComp, kComp, kComp, kComp, kComp,      // 14-19 compare
    Make<CLadDrawLimit>,                           // 20 Limit
    kMath, kMath, kMath, kMath, kMath,             // 21-25 math
    kNone, kNone,                                  // 26-27 Absolute, Move Data
    kNone,                                         // 28 Move Block
    kNone,                                         // 29 Block Fill
    kNone,                                         // 30 Move Table of Constants
    Make<CLadDrawTimerCounter>, Make<CLadDrawTimerCounter>,  // 31-32 Timer, Counter
    kNone,                                         // 33 -
    Make<CLadDrawJumpLabel>,                       // 34
    kNone,                                         // 35 -
    kNone, kNone, kNone,                           // 36-38 string block
    Make<CLadDrawSwitchScreen>,                    // 39
    kNone, kNone,                                  // 40-41 -
    MakeLine,                                      // 42 line
    kNone, kNone, kNone, kNone,                    // 43-46 -
    kDisc, kDisc,                                  // 47-48 edge contacts
    kNone,                                         // 49 Data Conversion
    kNone, kNone, kNone, kNone,                    // 50-53 ports
    kDisc, kDisc, kDisc, kDisc,                    // 54-57 immediate contacts and coils
    Make<CLadDrawSubroutineElements>,              // 58
    Make<CLadDrawReturn>,                          // 59
    Make<CLadDrawForElement>,                      // 60
    Make<CLadDrawNextElement>,                     // 61
    Make<CLadDrawDrumElement>,                     // 62 Drum
    kNone,                                         // 63 selection tool
    kNone, kNone, kNone, kNone, Make<CLadDrawAdvMathElement>,  // 64-68
    kNone, kNone, Make<CLadDrawCompareValues>, Make<CLadDrawAlarm>, kNone,  // 69-73
    Make<CLadDrawChangeValue>, Make<CLadDrawFindMinMax>, kNone, kNone, kNone,  // 74-78
    Make<CLadDrawUserDefFaults>, Make<CLadDrawFlasher>, kNone, kNone, kNone, kNone,  // 79-84
}};

// Moves, conversions, string, scaling, ramp, port, Modbus master, marquee,
// data log, MQTT publish and EtherNet/IP explicit message boxes, laid over
// the table above.
struct KindClass {
    int32_t kind;
    ElementCreator create;
};
// Several kinds share a class here: 9, 26, 27 and 29 build one class, and 28 and 36-38 build
// another. Each listed kind replaces a kNone entry of kClassOfKind.
constexpr KindClass kMoveStringClasses[] = {
    {9, Make<CLadDrawNotAbsMove>},       {26, Make<CLadDrawNotAbsMove>},        {27, Make<CLadDrawNotAbsMove>},
    {29, Make<CLadDrawNotAbsMove>},      {30, Make<CLadDrawMoveConstantData>},  {66, Make<CLadDrawMoveBitElement>},
    {49, Make<CLadDrawConversion>},      {65, Make<CLadDrawFormatConversion>},  {28, Make<CLadDrawStringBlock>},
    {36, Make<CLadDrawStringBlock>},     {37, Make<CLadDrawStringBlock>},       {38, Make<CLadDrawStringBlock>},
    {76, Make<CLadDrawRampGen>},         {77, Make<CLadDrawScaleLinear>},       {78, Make<CLadDrawScaleNonLinear>},
    {81, Make<CLadDrawStrUnPack>},       {82, Make<CLadDrawStrPack>},
};
// The rung-image records of these boxes: opcode, operation byte (-1 for
// none), the kind for each operation value from 0, and the byte its class reads from.
struct MoveStringRecord {
    int32_t opcode;
    int operationAt;
    std::array<int32_t, 3> kinds;
    uint8_t decodeFrom;
};
// Move records pick kind 27, 28 or 29 from byte 2, and string records pick 36, 37 or 38 from byte
// 3. For example, a string record whose byte 3 is 2 becomes kind 38, decoded from byte 4. Both
// move-bit opcodes lead to kind 66.
constexpr MoveStringRecord kMoveStringRecords[] = {
    {kOpcodeNot, -1, {9, -1, -1}, 3},         {kOpcodeAbsolute, -1, {26, -1, -1}, 3},
    {kOpcodeMove, 2, {27, 28, 29}, 3},        {kOpcodeString, 3, {36, 37, 38}, 4},
    {kOpcodeMoveConstantData, -1, {30, -1, -1}, 0}, {kOpcodeMoveBitToRegister, -1, {66, -1, -1}, 0},
    {kOpcodeMoveBitToDiscretes, -1, {66, -1, -1}, 0}, {kOpcodeConversion, -1, {49, -1, -1}, 2},
};

// Takes the table by value and returns the patched copy, so it can run at compile time and be
// chained. When two entries name the same kind, the later one wins.
constexpr std::array<ElementCreator, kLadderKindCount> WithClasses(std::array<ElementCreator, kLadderKindCount> table,
                                                                   std::span<const KindClass> classes)
{
    for (const KindClass& entry : classes)
        table[static_cast<size_t>(entry.kind)] = entry.create;
    return table;
}
constexpr std::array<KindClass, 10> kCommKindClasses{{
    {50, Make<CLadDrawOpenPort>},
    {51, Make<CLadDrawSendRecPort>},
    {52, Make<CLadDrawSendRecPort>},
    {53, Make<CLadDrawClosePort>},
    {64, Make<CLadDrawSendMarqueeElements>},
    {67, Make<CLadDrawModbusMasterElements>},
    {69, Make<CLadDrawDataLog>},
    {70, Make<CLadDrawDataLogToFile>},
    {83, Make<CLadDrawMqttPublish>},
    {84, Make<CEIP_ExplicitMsg>},
}};
// The move/string overlay is applied first and the communication overlay second. The two lists
// name disjoint kinds, so their order does not change the result.
constexpr std::array<ElementCreator, kLadderKindCount> kElementClasses =
    WithClasses(WithClasses(kClassOfKind, kMoveStringClasses), kCommKindClasses);

/// The kind and decode start of a move or string record; kind -1 for others.
std::pair<int32_t, size_t> MoveStringKindOfRecord(std::span<const uint8_t> record)
{
    // Returns at the first entry whose opcode matches record[1]. The caller has already checked
    // that at least two bytes exist.
    for (const MoveStringRecord& entry : kMoveStringRecords) {
        if (entry.opcode != record[1])
            continue;
        size_t operation = 0;
        if (entry.operationAt >= 0) {
            // An operation byte lying beyond the trimmed record means the record is too short to
            // choose a kind.
            if (static_cast<size_t>(entry.operationAt) >= record.size())
                return {LAD_KIND_NONE, 0};
            operation = record[static_cast<size_t>(entry.operationAt)];
        }
        // Operation values of 3 and above name no kind. Entries without an operation byte always
        // take kinds[0].
        if (operation >= entry.kinds.size())
            return {LAD_KIND_NONE, 0};
        return {entry.kinds[operation], entry.decodeFrom};
    }
    return {LAD_KIND_NONE, 0};
}

struct OpcodeKind {
    int32_t opcode;
    int32_t kind;
};
// Maps an opcode to a kind for records decoded from their length byte. CreateElementForPlcRecord
// uses it as its first guess, and CreateElementForPlcOpcode uses it as its only one. The search is
// linear and stops at the first match.
constexpr std::array<OpcodeKind, 27> kOpcodeKinds{{
    {27, 31}, {28, 32}, {38, 50}, {39, 51}, {40, 52}, {41, 53}, {48, 58}, {49, 59}, {52, 62},
    {53, 64}, {54, 65}, {57, 67}, {58, 69}, {59, 70}, {60, 71}, {61, 72}, {63, 74}, {64, 75},
    {65, 76}, {66, 77}, {67, 78}, {68, 79}, {69, 80}, {70, 81}, {71, 82}, {72, 83}, {73, 84},
}};

// Opcodes whose classes are built by their rectangle constructor and read
// from another byte than the length byte.
struct RecordStart {
    int32_t opcode;
    int32_t kind;
    uint8_t decodeFrom;
};
// Several opcodes share a kind here; for example, opcodes 1 and 7 both give kind 0. Most records
// are handed on from their opcode byte (decodeFrom 1).
constexpr std::array<RecordStart, 24> kRecordStarts{{
    {1, 0, 1},   {7, 0, 1},   {2, 1, 1},   {8, 1, 1},   {3, 2, 1},   {4, 3, 1},   {15, 4, 1},  {16, 5, 1},
    {9, 47, 1},  {12, 47, 1}, {10, 48, 1}, {14, 48, 1}, {42, 54, 1}, {44, 54, 1}, {43, 55, 1}, {45, 55, 1},
    {46, 56, 1}, {47, 57, 1}, {33, 39, 1}, {18, 34, 1}, {51, 61, 1}, {50, 60, 2}, {26, 20, 3}, {36, 68, 2},
}};

/// The kind of a record whose opcode is shared by several kinds and told
/// apart by its operation byte (read from the operand type byte on); -1 for others.
int32_t KindOfOperationRecord(std::span<const uint8_t> record)
{
    // Both helpers read the operation byte at index 2, so a record shorter than three bytes cannot
    // be classified this way.
    if (record.size() < 3)
        return LAD_KIND_NONE;
    return record[1] == kOpcodeCompare ? CompareKindOfSubOperation(record[2]) : MathKindOfOpcode(record[1], record[2]);
}

// Lookups stop at the first matching row, so kind 67 maps to its serial command 33652 while
// command 33736 still maps back to kind 67. Kind 73 has command 0 and no menu text, and kinds 33,
// 35, 40-46 and 63 have no row.
struct KindCommand {
    int32_t kind;
    int32_t command;
    const char* menuText;
};
// In kind order; Modbus Master has its serial command first, then Ethernet.
constexpr std::array<KindCommand, 76> kKindCommands{{
    {0, 33176, "Normally Open Contact"},
    {1, 33183, "Normally Closed Contact"},
    {2, 33179, "Normally Open Coil"},
    {3, 33180, "Normally Closed Coil"},
    {4, 33181, "Set Coil"},
    {5, 33182, "Reset Coil"},
    {6, 33207, "AND"},
    {7, 33208, "OR"},
    {8, 33209, "XOR"},
    {9, 33227, "NOT"},
    {10, 33210, "Shift Left"},
    {11, 33211, "Shift Right"},
    {12, 33212, "Rotate Left"},
    {13, 33213, "Rotate Right"},
    {14, 33189, "Equal To"},
    {15, 33190, "Not Equal To"},
    {16, 33191, "Greater Than"},
    {17, 33192, "Less Than"},
    {18, 33193, "Greater Than Or Equal To"},
    {19, 33194, "Less Than Or Equal To"},
    {20, 33278, "Limit"},
    {21, 33202, "Add"},
    {22, 33203, "Subtract"},
    {23, 33204, "Multiply"},
    {24, 33205, "Divide"},
    {25, 33206, "Modulo"},
    {26, 33228, "Absolute"},
    {27, 33231, "Move Data"},
    {28, 33232, "Move Block"},
    {29, 33233, "Block Fill"},
    {30, 33234, "Move Table Of Constants"},
    {31, 33274, "Timer"},
    {32, 33275, "Counter"},
    {34, 33276, "Jump Label"},
    {36, 33239, "Move"},
    {37, 33240, "Compare"},
    {38, 33241, "Length"},
    {39, 33252, "Switch Screen Coil"},
    {47, 33330, "Positive Contact"},
    {48, 33331, "Negative Contact"},
    {49, 33387, "X=Y  Conversion"},
    {50, 33412, "Open Port"},
    {51, 33413, "Send to Serial Port"},
    {52, 33414, "Receive from Serial Port"},
    {53, 33415, "Close Port"},
    {54, 33453, "Normally Open Immediate Input"},
    {55, 33454, "Normally Closed Immediate Input"},
    {56, 33455, "Normally Open Immediate Output"},
    {57, 33456, "Normally Closed Immediate Output"},
    {58, 33476, "Subroutine"},
    {59, 33477, "Return"},
    {60, 33605, "For Loop"},
    {61, 33606, "Next Statement"},
    {62, 33604, "Drum"},
    {64, 33600, "Send To Marquee"},
    {65, 33608, "Number Format Conversion"},
    {66, 33609, "Move Bit"},
    {67, 33652, "Modbus Master"},
    {67, 33736, "Modbus Master"},
    {68, 33675, "Advance Math"},
    {69, 33680, "Data Log Instruction"},
    {70, 33687, "Log Data To File"},
    {71, 33702, "Compare Values"},
    {72, 33703, "Alarm"},
    {73, 0, ""},
    {74, 33705, "Change of Value"},
    {75, 33706, "Find Min && Max Value"},
    {76, 33707, "Ramp Generator"},
    {77, 33708, "Scale (Linear)"},
    {78, 33709, "Scale (Non-Linear)"},
    {79, 33710, "User Defined Faults"},
    {80, 33711, "Flasher"},
    {81, 33712, "String Unpack"},
    {82, 33713, "String Pack"},
    {83, 33714, "IIoT (MQTT) Publish"},
    {84, 33737, "EtherNet/IP Explicit Message"},
}};

// Used in kRestricted rows that restrict a command and no kind. IsInstructionRestrictedFor never
// matches it as a kind.
constexpr int32_t kSelectionTool = 63;
struct RestrictedRow {
    char device;
    int32_t kind;  ///< kSelectionTool: the row restricts a command only
    int32_t command;
};
// Rows are grouped by device code letter, and a device with no rows restricts nothing. Every 'f'
// and 'g' row carries kSelectionTool, so for those devices only commands are restricted.
constexpr std::array<RestrictedRow, 22> kRestricted{{
    {'a', 50, 33412}, {'a', 51, 33413}, {'a', 52, 33414}, {'a', 53, 33415}, {'a', 64, 33600}, {'a', 67, 33652},
    {'a', kSelectionTool, 33603}, {'a', kSelectionTool, 33602}, {'a', kSelectionTool, 33601},
    {'f', kSelectionTool, 33603}, {'f', kSelectionTool, 33602}, {'f', kSelectionTool, 33676},
    {'f', kSelectionTool, 32857},
    {'g', kSelectionTool, 33603}, {'g', kSelectionTool, 33602}, {'g', kSelectionTool, 33676},
    {'h', 50, 33412}, {'h', 51, 33413}, {'h', 52, 33414}, {'h', 53, 33415},
    {'h', kSelectionTool, 33603}, {'h', kSelectionTool, 33602},
}};

}  // namespace

// Kinds outside the table give null before indexing. For example, kind 42 yields a line element,
// while kind 73 yields null because no list names a class for it.
std::unique_ptr<CDrawObjLad> CreateLadderElement(int32_t kind)
{
    if (kind < 0 || kind >= kLadderKindCount)
        return nullptr;
    const ElementCreator create = kElementClasses[static_cast<size_t>(kind)];
    return create != nullptr ? create(kind) : nullptr;
}

// A linear search of kOpcodeKinds; for example, opcode 27 gives kind 31 (Timer).
int32_t GetKindOfPlcOpcode(int32_t opcode)
{
    for (const OpcodeKind& pair : kOpcodeKinds)
        if (pair.opcode == opcode)
            return pair.kind;
    return LAD_KIND_NONE;
}

std::unique_ptr<CDrawObjLad> CreateElementForPlcOpcode(int32_t opcode)
{
    // Only kOpcodeKinds is consulted here. Kinds that depend on an operation byte or a record
    // start are resolved only by CreateElementForPlcRecord.
    const int32_t kind = GetKindOfPlcOpcode(opcode);
    return kind >= 0 ? CreateLadderElement(kind) : nullptr;
}

std::unique_ptr<CDrawObjLad> CreateElementForPlcRecord(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Rejects a record whose length byte is below 2 or claims more bytes than are present, so
    // every later index below record[0] stays in range.
    if (record.size() < 2 || record[0] < 2 || record[0] > record.size())
        return nullptr;
    // Trimmed to its own length so that bytes of the following record are never read or passed to
    // the class.
    record = record.first(record[0]);
    // First stage: the plain-opcode kind, handed the record from its length byte (decodeFrom 0).
    int32_t kind = GetKindOfPlcOpcode(record[1]);
    size_t decodeFrom = 0;
    // The loop does not break, but no opcode appears twice in kRecordStarts, so at most one entry
    // applies. For example, opcode 51 gives kind 61 decoded from byte 1, and opcode 50 gives kind
    // 60 decoded from byte 2.
    for (const RecordStart& start : kRecordStarts)
        if (start.opcode == record[1]) {
            kind = start.kind;
            decodeFrom = start.decodeFrom;
        }
    if (const int32_t byOperation = KindOfOperationRecord(record); byOperation != LAD_KIND_NONE) {
        kind = byOperation;
        // Operation-byte records start decoding at byte 3, just after the length, opcode and
        // operation bytes.
        decodeFrom = 3;
    }
    if (const auto [moveKind, moveFrom] = MoveStringKindOfRecord(record); moveKind != LAD_KIND_NONE) {
        kind = moveKind;
        decodeFrom = moveFrom;
    }
    // A kind without a class and a record its class refuses both come back as null, so callers
    // cannot tell the two apart.
    std::unique_ptr<CDrawObjLad> element = kind >= 0 ? CreateLadderElement(kind) : nullptr;
    if (element == nullptr || !element->DecodeFromPlc(record.subspan(decodeFrom), rowOffset))
        return nullptr;
    return element;
}

void InstallLadderElementFactory()
{
    // CreateLadderElement and IsInstructionRestricted are registered as plain functions. The MQTT
    // lookup is wrapped in a lambda that narrows the configuration's topic file offset to 16 bits.
    SetLadderElementCreator(CreateLadderElement);
    SetLadderRestrictionCheck(IsInstructionRestricted);
    SetDrumImageTagReader(&CLadDrawDrumElement::ReadDrumImageTags);
    SetMqttTopicAddressLookup([](uint32_t topicId) {
        return static_cast<uint16_t>(GetMqttConfiguration().GetTopicFileOffset(topicId));
    });
}

bool MapInstructionKindToCommand(int32_t& command, int32_t& kind, std::string* name)
{
    // With both values negative there is nothing to look up. A kind of 0 or more wins over the
    // command, which is then ignored and overwritten.
    if (kind < 0 && command < 0)
        return false;
    const KindCommand* found = nullptr;
    for (const KindCommand& pair : kKindCommands) {
        if ((kind < 0 && command >= 0 && pair.command == command) || (kind >= 0 && pair.kind == kind)) {
            found = &pair;
            break;
        }
    }
    if (found == nullptr)
        return false;
    // Only the missing side is written. For example, command 33736 with kind -1 sets kind 67 and
    // leaves the command as given.
    if (kind < 0)
        kind = found->kind;
    else
        command = found->command;
    if (name != nullptr)
        *name = GetInstructionName(found->kind);
    return true;
}

std::string GetInstructionMenuText(int32_t kind)
{
    // The first matching row wins, so kind 67 gives "Modbus Master", while kind 73 gives an empty
    // string just as an absent kind does.
    for (const KindCommand& pair : kKindCommands)
        if (pair.kind == kind)
            return pair.menuText;
    return {};
}

bool IsInstructionRestrictedFor(char deviceCode, int32_t kind, int32_t command)
{
    for (const RestrictedRow& row : kRestricted) {
        if (row.device != deviceCode)
            continue;
        // With command -1, the row's kind is compared unless the requested kind is kSelectionTool,
        // so selection-tool rows only ever match by command. For example, device 'h' with kind 50
        // and command -1 matches, while device 'f' with command -1 never matches.
        if (command == -1 ? (kind != kSelectionTool && row.kind == kind) : row.command == command)
            return true;
    }
    return false;
}

bool IsInstructionRestricted(int32_t kind, int32_t command)
{
    // When no device-code callback is installed, nothing is restricted.
    const auto& deviceCode = LadderElementServices().getPlcDeviceCode;
    return deviceCode && IsInstructionRestrictedFor(deviceCode(), kind, command);
}

uint32_t ComputeByteSum(std::span<const uint8_t> buffer)
{
    // Each lane wraps at 16 bits. Because the low 16 bits of even + odd + last equal the low 16
    // bits of the plain sum of all bytes, the split does not change what callers keep.
    uint16_t even = 0, odd = 0;
    const size_t paired = buffer.size() & ~size_t{1};
    for (size_t i = 0; i < paired; i += 2) {
        even = static_cast<uint16_t>(even + buffer[i]);
        odd = static_cast<uint16_t>(odd + buffer[i + 1]);
    }
    // An odd-length buffer adds its final byte once, outside the lanes. For {1, 2, 3}, even is 1,
    // odd is 2, last is 3 and the result is 6.
    const uint32_t last = buffer.size() % 2 != 0 ? buffer.back() : 0;
    // The total is at most 65535 + 65535 + 255, so it fits in 32 bits but can exceed 16.
    return static_cast<uint32_t>(even) + odd + last;
}
