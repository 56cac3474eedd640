/*
 * Tests the ladder element factory from several sides: which kind numbers build which class, the
 * PLC opcode-to-kind table, the two-way mapping between kinds and commands with their names, and
 * per-device instruction restrictions. It also checks round trips through PLC code and through the
 * model's row records. kRegistered is the one list of kinds that have classes, and the first test
 * holds the factory to it in both directions. Tests that install the factory into the ladder model
 * reset the creator and restriction check to null at the end, since TearDown only restores the
 * element services.
 */
#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "ElementsTestFixture.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/EipExplicitMsg.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/ForNext.h"
#include "ladder/elements/JumpLabel.h"
#include "ladder/elements/Subroutine.h"
#include "ladder/elements/SwitchScreen.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/Rung.h"
#include "ladder/elements/Alarm.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/MathElements.h"
#include "ladder/elements/Drum.h"
#include "ladder/elements/RateElements.h"
#include "ladder/elements/TimerCounter.h"
#include "ladder/elements/UserFaults.h"
#include "platform/base/File.h"
#include "ladder/elements/ConversionElements.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/StringBlock.h"
#include "ladder/elements/RampGen.h"
#include "ladder/elements/ScaleElements.h"
#include "ladder/elements/StringPack.h"
#include "ladder/elements/DataLogElements.h"
#include "ladder/elements/ModbusMaster.h"
#include "ladder/elements/MqttPublish.h"
#include "ladder/elements/PortElements.h"
#include "ladder/elements/SendMarquee.h"

namespace {

class FactoryTest : public ElementsTest {};

// The kinds whose classes exist, with their class.
struct Registered {
    int32_t kind;
    const std::type_info& type;
};
// Several kinds share one class and are told apart by m_nKind; kind 42 builds the model's line
// class rather than an element class.
const Registered kRegistered[] = {
    {0, typeid(CLadDrawDiscElements)},        {1, typeid(CLadDrawDiscElements)},  {2, typeid(CLadDrawDiscElements)},
    {3, typeid(CLadDrawDiscElements)},        {4, typeid(CLadDrawDiscElements)},  {5, typeid(CLadDrawDiscElements)},
    {47, typeid(CLadDrawDiscElements)},       {48, typeid(CLadDrawDiscElements)}, {54, typeid(CLadDrawDiscElements)},
    {55, typeid(CLadDrawDiscElements)},       {56, typeid(CLadDrawDiscElements)}, {57, typeid(CLadDrawDiscElements)},
    {34, typeid(CLadDrawJumpLabel)},          {39, typeid(CLadDrawSwitchScreen)}, {42, typeid(CDrawLineLad)},
    {58, typeid(CLadDrawSubroutineElements)}, {59, typeid(CLadDrawReturn)},       {60, typeid(CLadDrawForElement)},
    {61, typeid(CLadDrawNextElement)},        {31, typeid(CLadDrawTimerCounter)}, {32, typeid(CLadDrawTimerCounter)},
    {74, typeid(CLadDrawChangeValue)},        {80, typeid(CLadDrawFlasher)},
    {72, typeid(CLadDrawAlarm)},              {79, typeid(CLadDrawUserDefFaults)},
    {62, typeid(CLadDrawDrumElement)},
    {6, typeid(CLadDrawMathBitwiseElements)},  {7, typeid(CLadDrawMathBitwiseElements)},
    {8, typeid(CLadDrawMathBitwiseElements)},  {10, typeid(CLadDrawMathBitwiseElements)},
    {11, typeid(CLadDrawMathBitwiseElements)}, {12, typeid(CLadDrawMathBitwiseElements)},
    {13, typeid(CLadDrawMathBitwiseElements)}, {21, typeid(CLadDrawMathBitwiseElements)},
    {22, typeid(CLadDrawMathBitwiseElements)}, {23, typeid(CLadDrawMathBitwiseElements)},
    {24, typeid(CLadDrawMathBitwiseElements)}, {25, typeid(CLadDrawMathBitwiseElements)},
    {14, typeid(CLadDrawCompElements)},        {15, typeid(CLadDrawCompElements)},
    {16, typeid(CLadDrawCompElements)},        {17, typeid(CLadDrawCompElements)},
    {18, typeid(CLadDrawCompElements)},        {19, typeid(CLadDrawCompElements)},
    {20, typeid(CLadDrawLimit)},               {68, typeid(CLadDrawAdvMathElement)},
    {71, typeid(CLadDrawCompareValues)},       {75, typeid(CLadDrawFindMinMax)},
    {9, typeid(CLadDrawNotAbsMove)},           {26, typeid(CLadDrawNotAbsMove)},
    {27, typeid(CLadDrawNotAbsMove)},          {29, typeid(CLadDrawNotAbsMove)},
    {30, typeid(CLadDrawMoveConstantData)},    {66, typeid(CLadDrawMoveBitElement)},
    {49, typeid(CLadDrawConversion)},          {65, typeid(CLadDrawFormatConversion)},
    {28, typeid(CLadDrawStringBlock)},         {36, typeid(CLadDrawStringBlock)},
    {37, typeid(CLadDrawStringBlock)},         {38, typeid(CLadDrawStringBlock)},
    {76, typeid(CLadDrawRampGen)},             {77, typeid(CLadDrawScaleLinear)},
    {78, typeid(CLadDrawScaleNonLinear)},      {81, typeid(CLadDrawStrUnPack)},
    {82, typeid(CLadDrawStrPack)},
    {50, typeid(CLadDrawOpenPort)},            {51, typeid(CLadDrawSendRecPort)},
    {52, typeid(CLadDrawSendRecPort)},         {53, typeid(CLadDrawClosePort)},
    {64, typeid(CLadDrawSendMarqueeElements)}, {67, typeid(CLadDrawModbusMasterElements)},
    {69, typeid(CLadDrawDataLog)},             {70, typeid(CLadDrawDataLogToFile)},
    {83, typeid(CLadDrawMqttPublish)},         {84, typeid(CEIP_ExplicitMsg)},
};

TEST_F(FactoryTest, CreatesEveryRegisteredKindAndNothingElse)
{
    std::set<int32_t> registered;
    for (const Registered& r : kRegistered) {
        SCOPED_TRACE(r.kind);
        registered.insert(r.kind);
        const std::unique_ptr<CDrawObjLad> element = CreateLadderElement(r.kind);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->m_nKind, r.kind);
        EXPECT_EQ(typeid(*element), r.type);
    }
    // Only unregistered kinds inside 0-84 are checked here. Kinds outside that range are covered
    // by the explicit list below, which includes -1, 85 and 255.
    for (int32_t kind = -2; kind <= 90; ++kind)
        if (!registered.contains(kind) && kind >= 0 && kind < 85) {
            EXPECT_EQ(CreateLadderElement(kind), nullptr) << kind;
        }
    for (const int32_t kind : {-1, 33, 35, 40, 41, 43, 44, 45, 46, 63, 73, 85, 255})
        EXPECT_EQ(CreateLadderElement(kind), nullptr) << kind;
}

TEST_F(FactoryTest, OpcodeTable)
{
    // Each pair is (opcode, kind). Creating by opcode must succeed exactly when creating by that
    // kind succeeds, and must give that kind.
    const std::pair<int32_t, int32_t> pairs[] = {
        {27, 31}, {28, 32}, {38, 50}, {39, 51}, {40, 52}, {41, 53}, {48, 58}, {49, 59}, {52, 62},
        {53, 64}, {54, 65}, {57, 67}, {58, 69}, {59, 70}, {60, 71}, {61, 72}, {63, 74}, {64, 75},
        {65, 76}, {66, 77}, {67, 78}, {68, 79}, {69, 80}, {70, 81}, {71, 82}, {72, 83}, {73, 84},
    };
    std::set<int32_t> opcodes;
    for (const auto& [opcode, kind] : pairs) {
        opcodes.insert(opcode);
        EXPECT_EQ(GetKindOfPlcOpcode(opcode), kind) << opcode;
        const std::unique_ptr<CDrawObjLad> element = CreateElementForPlcOpcode(opcode);
        const std::unique_ptr<CDrawObjLad> byKind = CreateLadderElement(kind);
        ASSERT_EQ(element == nullptr, byKind == nullptr) << opcode;
        if (element) {
            EXPECT_EQ(element->m_nKind, kind);
        }
    }
    // Any opcode from -1 to 255 that is not in the table creates nothing.
    for (int32_t opcode = -1; opcode < 256; ++opcode)
        if (!opcodes.contains(opcode)) {
            EXPECT_EQ(CreateElementForPlcOpcode(opcode), nullptr) << opcode;
        }
    // Both pointers are used without a check, because kinds 58 and 59 are registered and the loop
    // above already required the opcode route to match.
    EXPECT_EQ(CreateElementForPlcOpcode(48)->m_nKind, 58);
    EXPECT_EQ(CreateElementForPlcOpcode(49)->m_nKind, 59);
}

TEST_F(FactoryTest, KindsAndCommands)
{
    // Given command 33736 and kind -1, the kind is filled in. Given command -1 and kind 67, the
    // command comes back as 33652, not 33736, so the mapping is not one-to-one.
    int32_t command = 33736, kind = -1;
    std::string name;
    ASSERT_TRUE(MapInstructionKindToCommand(command, kind, &name));
    EXPECT_EQ(kind, 67);
    EXPECT_EQ(name, "Modbus Master");
    command = -1;
    ASSERT_TRUE(MapInstructionKindToCommand(command, kind));
    EXPECT_EQ(command, 33652);

    const std::tuple<int32_t, int32_t, const char*> cases[] = {
        {0, 33176, "Normally Open Contact"},
        {1, 33183, "Normally Closed Contact"},
        {14, 33189, "Equal To"},
        {39, 33252, "Switch Screen"},
        {60, 33605, "For"},
        {73, 0, "Unknown Element !"},
        {84, 33737, "EtherNet/IP Explicit Message"},
    };
    // Each row is checked in both directions: a command of -5 is filled from the kind, and a kind
    // of -1 is filled from the command. Kind 73 maps to command 0 with the name "Unknown Element
    // !", and command 0 maps back to 73.
    for (const auto& [k, c, n] : cases) {
        int32_t outCommand = -5, inKind = k;
        ASSERT_TRUE(MapInstructionKindToCommand(outCommand, inKind, &name)) << k;
        EXPECT_EQ(outCommand, c);
        EXPECT_EQ(name, n);
        int32_t outKind = -1, inCommand = c;
        ASSERT_TRUE(MapInstructionKindToCommand(inCommand, outKind)) << c;
        EXPECT_EQ(outKind, k);
    }
    // Every kind of 0-84 maps except those without a command.
    int found = 0;
    // Of the 85 kinds 0-84, the ten in the failing list below (all except 85) have no command,
    // which leaves 75.
    for (int32_t k = 0; k < 85; ++k) {
        int32_t c = -1, in = k;
        if (MapInstructionKindToCommand(c, in)) ++found;
    }
    EXPECT_EQ(found, 75);
    for (const int32_t k : {33, 35, 40, 41, 42, 43, 44, 45, 46, 63, 85}) {
        int32_t c = -1, in = k;
        EXPECT_FALSE(MapInstructionKindToCommand(c, in)) << k;
    }
    int32_t none = -1, noKind = -1;
    // With both values -1, or with an unknown command, nothing maps and false is returned.
    EXPECT_FALSE(MapInstructionKindToCommand(none, noKind));
    int32_t unknownCommand = 12345;
    EXPECT_FALSE(MapInstructionKindToCommand(unknownCommand, noKind));
    EXPECT_EQ(GetInstructionMenuText(75), "Find Min && Max Value");
    EXPECT_EQ(GetInstructionMenuText(49), "X=Y  Conversion");
}

TEST_F(FactoryTest, RestrictedInstructions)
{
    // A case names a one-letter device and either a kind with command -1, or kind 0 with a
    // command. The same kind can differ by device: kind 50 is restricted on 'a' but not on 'f' or
    // 'j'.
    struct Case {
        char device;
        int32_t kind, command;
        bool restricted;
    };
    const Case cases[] = {
        {'a', 50, -1, true},    {'a', 64, -1, true},    {'a', 67, -1, true},   {'a', 58, -1, false},
        {'a', 0, 33652, true},  {'a', 0, 33736, false}, {'a', 0, 33601, true}, {'h', 53, -1, true},
        {'h', 64, -1, false},   {'h', 0, 33601, false}, {'f', 50, -1, false},  {'f', 0, 32857, true},
        {'g', 0, 32857, false}, {'g', 0, 33676, true},  {'j', 50, -1, false},  {'j', 0, 33603, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInstructionRestrictedFor(c.device, c.kind, c.command), c.restricted)
            << c.device << " " << c.kind << " " << c.command;
    // Kind 63 has no class yet is never restricted on these devices. Commands 33603 and 33602 are
    // restricted on all four, while the table shows 33603 allowed on 'j'.
    for (const char device : {'a', 'f', 'g', 'h'}) {
        EXPECT_FALSE(IsInstructionRestrictedFor(device, 63, -1)) << device;
        EXPECT_TRUE(IsInstructionRestrictedFor(device, 0, 33603)) << device;
        EXPECT_TRUE(IsInstructionRestrictedFor(device, 0, 33602)) << device;
    }

    // The selected device comes from the services; without one nothing is restricted.
    EXPECT_FALSE(IsInstructionRestricted(50, -1));
    // Once the services report device 'a', kind 50 is restricted as the table above gives, and
    // kind 60 is not.
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        s.getPlcDeviceCode = [] {
            return 'a';
        };
    }));
    EXPECT_TRUE(IsInstructionRestricted(50, -1));
    EXPECT_FALSE(IsInstructionRestricted(60, -1));

    // The ladder model reaches both through what is installed.
    InstallLadderElementFactory();
    // The model's checks go through the same services, which still report 'a'.
    EXPECT_TRUE(IsLadderKindRestricted(50));
    EXPECT_FALSE(IsLadderKindRestricted(63));
    const std::unique_ptr<CDrawObjLad> loop = CreateLadderElementOfKind(60);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(typeid(*loop), typeid(CLadDrawForElement));
    // The creator and restriction check are reset so that later tests do not see the installed
    // factory.
    SetLadderElementCreator(nullptr);
    SetLadderRestrictionCheck(nullptr);
}

}  // namespace

namespace {

// Every kind of this family written to a rung image and read back from it.
TEST_F(FactoryTest, RungImageRecordsReadBackByOpcode)
{
    // The emitter is stored so the copy read back can re-emit with the same call, letting its
    // bytes be compared with the original's.
    struct Case {
        int32_t kind;
        int emitter;  // 0 load, 1 and, 2 output, 3 box
    };
    const Case cases[] = {
        {0, 0}, {0, 1}, {1, 0}, {1, 1}, {47, 0}, {47, 1}, {48, 0}, {48, 1}, {54, 0}, {54, 1}, {55, 0}, {55, 1},
        {2, 2}, {3, 2}, {4, 2}, {5, 2}, {56, 2}, {57, 2}, {39, 2}, {34, 2}, {61, 2}, {59, 2}, {60, 3}, {58, 3},
        {6, 3}, {7, 3}, {8, 3}, {10, 3}, {11, 3}, {12, 3}, {13, 3}, {14, 3}, {15, 3}, {16, 3}, {17, 3}, {18, 3},
        {19, 3}, {20, 3}, {21, 3}, {22, 3}, {23, 3}, {24, 3}, {25, 3}, {68, 3}, {75, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " emitter " << c.emitter);
        std::unique_ptr<CDrawObjLad> element = CreateLadderElement(c.kind);
        // Fields are set on the classes that have them, so the code carries nonzero values that
        // the round trip must preserve.
        element->m_nRow = 3;
        element->m_nColumn = 4;
        if (auto* disc = dynamic_cast<CLadDrawDiscElements*>(element.get())) disc->m_nTagId = 0x0105;
        if (auto* jump = dynamic_cast<CLadDrawJumpLabel*>(element.get())) jump->m_strLabel = "DONE";
        if (auto* screen = dynamic_cast<CLadDrawSwitchScreen*>(element.get())) screen->m_nScreenNumber = 12;
        if (auto* loop = dynamic_cast<CLadDrawForElement*>(element.get())) loop->m_nTagId = 0x0105;
        if (auto* call = dynamic_cast<CLadDrawSubroutineElements*>(element.get())) call->m_nSubroutineNumber = 5;
        LadderCode code;
        switch (c.emitter) {
            case 0:
                element->EmitLoadCode(code);
                break;
            case 1:
                element->EmitAndCode(code);
                break;
            case 2:
                element->EmitOutputCode(code);
                break;
            default:
                element->EncodeForPlc(code);
                break;
        }
        ASSERT_FALSE(code.empty());
        // The first byte is the record's length, so a record of 9 bytes starts with 9.
        ASSERT_EQ(code[0], code.size());
        code.push_back(0xEE);  // the next record's first byte is not read

        // The second argument is added to the row, so row 3 reads back as 23.
        const std::unique_ptr<CDrawObjLad> back = CreateElementForPlcRecord(code, 20);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_nKind, c.kind);
        EXPECT_EQ(typeid(*back), typeid(*element));
        EXPECT_EQ(back->m_nRow, 23);
        EXPECT_EQ(back->m_nColumn, 4);
        Bytes again = {};
        std::unique_ptr<CDrawObjLad> replay = back->CopyTo();
        // The copy is moved back to row 3, so that it emits its code from the original row.
        replay->m_nRow = 3;
        switch (c.emitter) {
            case 0:
                replay->EmitLoadCode(again);
                break;
            case 1:
                replay->EmitAndCode(again);
                break;
            case 2:
                replay->EmitOutputCode(again);
                break;
            default:
                replay->EncodeForPlc(again);
                break;
        }
        // The trailing 0xEE is left out of the comparison.
        EXPECT_EQ(again, Bytes(code.begin(), code.end() - 1));

        // A length byte beyond the bytes present, or a cut record, is refused.
        Bytes cut(code.begin(), code.begin() + code[0] - 1);
        EXPECT_EQ(CreateElementForPlcRecord(cut, 0), nullptr);
    }
    // This length byte matches the bytes present, but opcode 99 has no class. A lone length byte
    // and an empty buffer are refused as well.
    EXPECT_EQ(CreateElementForPlcRecord(Bytes{4, 99, 1, 1}, 0), nullptr);  // no class for the opcode
    EXPECT_EQ(CreateElementForPlcRecord(Bytes{1}, 0), nullptr);
    EXPECT_EQ(CreateElementForPlcRecord(Bytes{}, 0), nullptr);
}

}  // namespace

namespace {

// The ladder model's row writes these elements and reads them back through the factory.
TEST_F(FactoryTest, ModelRowReadsTheseElements)
{
    // The row reads its records through the installed factory, so every kind below must be
    // creatable.
    InstallLadderElementFactory();
    CRowRung row(1);
    row.m_pRung = &m_rung;
    const auto add = [&](std::unique_ptr<CDrawObjLad> element, int32_t column) {
        element->m_nRow = 1;
        element->m_nColumn = column;
        element->SetPosition(1, column);
        return row.AddElement(std::move(element));
    };
    auto contact = std::make_unique<CLadDrawDiscElements>(48);
    contact->m_nTagId = 17;
    add(std::move(contact), 1);
    auto loop = std::make_unique<CLadDrawForElement>();
    // m_nIsTag 0 makes the loop use its constant, which is checked after reading.
    loop->m_nIsTag = 0;
    loop->m_constant = {10, 0, 0, 0};
    add(std::move(loop), 2);
    auto jump = std::make_unique<CLadDrawJumpLabel>();
    jump->m_strLabel = "SKIP";
    add(std::move(jump), 6);
    auto call = std::make_unique<CLadDrawSubroutineElements>();
    call->m_nSubroutineNumber = 4;
    add(std::move(call), 9);
    auto screen = std::make_unique<CLadDrawSwitchScreen>();
    screen->m_nScreenNumber = 2;
    add(std::move(screen), 14);
    add(std::make_unique<CLadDrawNextElement>(), 15);
    add(std::make_unique<CLadDrawReturn>(), 16);

    plat::MemoryFile file;
    ASSERT_TRUE(row.WriteElements(file, false));
    CRowRung back(1);
    back.m_pRung = &m_rung;
    plat::MemoryFile in(file.Bytes());
    ASSERT_TRUE(back.ReadElements(in, &m_document));
    // Reading consumes every byte, so the records' lengths account for the whole written stream.
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(back.Elements().size(), row.Elements().size());
    for (size_t i = 0; i < row.Elements().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Elements()[i]->m_nKind, row.Elements()[i]->m_nKind);
        EXPECT_EQ(back.Elements()[i]->m_nColumn, row.Elements()[i]->m_nColumn);
        // The rectangle is compared as well, so the position set by SetPosition must survive
        // writing and reading.
        EXPECT_EQ(back.Elements()[i]->m_rect, row.Elements()[i]->m_rect);
    }
    EXPECT_EQ(dynamic_cast<const CLadDrawDiscElements&>(*back.Elements()[0]).m_nTagId, 17u);
    EXPECT_EQ(dynamic_cast<const CLadDrawForElement&>(*back.Elements()[1]).m_constant, (ValueImage{10, 0, 0, 0}));
    EXPECT_EQ(dynamic_cast<const CLadDrawJumpLabel&>(*back.Elements()[2]).m_strLabel, "SKIP");
    EXPECT_EQ(dynamic_cast<const CLadDrawSubroutineElements&>(*back.Elements()[3]).m_nSubroutineNumber, 4u);
    EXPECT_EQ(dynamic_cast<const CLadDrawSwitchScreen&>(*back.Elements()[4]).m_nScreenNumber, 2u);

    // Copying the row into the main logic leaves the Return out.
    const std::unique_ptr<CRowRung> main = back.Clone(1);
    // The row holds seven elements: Clone(1) gives six and Clone(3) keeps all seven.
    EXPECT_EQ(main->Elements().size(), back.Elements().size() - 1);
    const std::unique_ptr<CRowRung> subroutine = back.Clone(3);
    EXPECT_EQ(subroutine->Elements().size(), back.Elements().size());
    // Reset as in RestrictedInstructions, since the factory was installed into the model above.
    SetLadderElementCreator(nullptr);
    SetLadderRestrictionCheck(nullptr);
}

}  // namespace
