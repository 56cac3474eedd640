// Compare, limit and math boxes compiled and encoded by the editor, loaded
// as-is into the simulator and scanned through the real main loop.

#include "ladder/elements/CompareElements.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/MathElements.h"
#include "ladder/model/DrumImageTags.h"
#include "ladder/model/tests/LadderTestFixture.h"
#include "ladder/model/tests/RungTestSupport.h"
#include "simulator/PlcRuntime.h"
#include "simulator/tests/LadderImages.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace {

using simtest::Bytes;

// R word indexes and I/O bits that the tags in SetUp map to; tests read and write memory through
// these, while box operands refer to the tags by id.
constexpr uint16_t kBoxInputWord = 1, kBoxInput2Word = 2, kBoxResultWord = 3, kBoxFloatWord = 10;
constexpr uint8_t kBoxOutputBit = 4, kBoxEnableBit = 0;

class CompiledBoxRungTest : public LadderTest {
protected:
    void SetUp() override
    {
        LadderTest::SetUp();
        InstallLadderElementFactory();
        // Cleared so each test starts with an empty pseudo-code listing.
        g_strPseudoCodeListing.clear();
        // Tag ids 1 to 3 map to R1 to R3; BoxTag and m_nResultTagId refer to these ids.
        SetAddress(*AddTag(1, "IN_A", "R1"), PLC_MEMORY_R, kBoxInputWord);
        SetAddress(*AddTag(2, "IN_B", "R2"), PLC_MEMORY_R, kBoxInput2Word);
        SetAddress(*AddTag(3, "RESULT", "R3"), PLC_MEMORY_R, kBoxResultWord);
        // A 32-bit float tag at R10, so its value spans R10 and R11.
        SetAddress(*AddTag(4, "ANGLE_F", "R10", TAG_IO_PLC1, FLOATING_PT_32), PLC_MEMORY_R, kBoxFloatWord);
        // A module's point, so that the compiler accepts the IO address.
        SetAddress(*AddTag(5, "M2.OUTPUT_5", "O5", TAG_IO_PLC1, DISCRETE), PLC_MEMORY_O, 0, kBoxOutputBit);
        SetAddress(*AddTag(6, "M1.INPUT_1", "I1", TAG_IO_PLC1, DISCRETE), PLC_MEMORY_I, 0, kBoxEnableBit);
    }
    void TearDown() override
    {
        // Resets the global hooks to null so that later tests in the process do not run with them.
        SetLadderElementCreator(nullptr);
        SetLadderRestrictionCheck(nullptr);
        SetDrumImageTagReader(nullptr);
        LadderTest::TearDown();
    }

    /// A rung of an ENABLE contact, the box after it, and a coil on LAMP
    /// after the box when the box passes power.
    std::unique_ptr<CRung> BoxRung(std::unique_ptr<CDrawObjLad> box, bool withCoil)
    {
        auto rung = MakeRung(2);
        auto contact = std::make_unique<CLadDrawDiscElements>(
            plat::Rect(CellLeft(1), CellTop(1), CellLeft(2), CellTop(1) - 40), LAD_KIND_NO_CONTACT);
        contact->m_nTagId = 6;
        Place(*rung, std::move(contact), 1, 1);
        // The box spans as many cells as its drawn width covers, starting at column 2, so the coil
        // line starts right after it.
        const int32_t cells = box->GetSize().cx / kLadderCellSize;
        box->m_rect = plat::Rect(CellLeft(2), CellTop(1), CellLeft(2 + cells), CellTop(1) - box->GetSize().cy);
        Place(*rung, std::move(box), 1, 2);
        if (withCoil) {
            // A horizontal line joins the box's right edge to the coil at column 8.
            PlaceHLine(*rung, 1, 2 + cells, 8);
            auto coil = std::make_unique<CLadDrawDiscElements>(
                plat::Rect(CellLeft(8), CellTop(1), CellLeft(9), CellTop(1) - 40), LAD_KIND_NO_COIL);
            coil->m_nTagId = 5;
            Place(*rung, std::move(coil), 1, 8);
        }
        return rung;
    }

    /// Compiles and encodes the rung and loads it as the simulator's program.
    void Load(CRung& rung)
    {
        std::string pseudo;
        CCompileErrorList errors;
        // Each compile error is reported on its own before the assertion, so a failure names its
        // cause.
        const bool compiled = rung.Compile(pseudo, errors);
        for (const auto& e : errors)
            ADD_FAILURE() << e->m_strMessage;
        ASSERT_TRUE(compiled);
        Bytes image;
        std::string failure;
        ASSERT_TRUE(rung.EncodeForPlc(image, &failure)) << failure;
        // Resets the simulated PLC before the program region is replaced, so one fixture can load
        // a new rung for each case.
        runtime.InitializePlc();
        auto& state = runtime.State();
        // The encoded rung is the single block of the program region; the block table rebuild and
        // program walk must follow before any scan.
        ASSERT_TRUE(state.store.SetRegion(sim::region::Program, simtest::ProgramRegion({{image}})));
        state.store.RebuildBlockTable();
        ASSERT_TRUE(state.store.WalkProgram());
    }

    /// One scan with the ENABLE contact on or off.
    void Pass(bool enabled = true)
    {
        ASSERT_TRUE(runtime.State().memory.Write(sim::mem::I, 0, enabled ? 1u << kBoxEnableBit : 0));
        // Advances the test clock 10 ticks per scan.
        now += 10;
        runtime.RunPass();
    }
    void SetWord(uint16_t word, uint16_t value) { ASSERT_TRUE(runtime.State().memory.Write(sim::mem::R, word, value)); }
    // 0xDEAD marks a failed read so it cannot pass as a result.
    uint16_t Word(uint16_t word) { return runtime.State().memory.Read(sim::mem::R, word).value_or(0xDEAD); }
    bool Lamp() { return (runtime.State().memory.Read(sim::mem::O, 0).value_or(0) & (1u << kBoxOutputBit)) != 0; }

    // Declared before runtime, so it is already initialized when the clock lambda reads it.
    uint32_t now = 0;
    sim::PlcRuntime runtime{sim::TickClock([this] { return now; })};
};

// BoxTag passes 1 and the tag id; BoxConstant passes 0 and the value in four bytes, low byte
// first, so BoxConstant(100) gives 100, 0, 0, 0.
CValueOperand BoxTag(uint32_t id) { return {1, id, {}}; }
CValueOperand BoxConstant(uint16_t value)
{
    return {0, 0, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8), 0, 0}};
}

TEST_F(CompiledBoxRungTest, ComparisonsDriveTheCoil)
{
    struct Case {
        int32_t kind;
        uint16_t a;
        bool lamp;  ///< a compared with the constant 100
    };
    // By these cases kind 14 passes for a equal to 100, 15 for unequal, 16 for greater, 17 for
    // less, 18 for at least and 19 for at most.
    const Case cases[] = {
        {16, 150, true}, {16, 100, false}, {17, 99, true},  {17, 100, false}, {14, 100, true}, {14, 7, false},
        {15, 7, true},   {18, 100, true},  {18, 99, false}, {19, 100, true},  {19, 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " a " << c.a);
        // Each case builds, compiles and loads a fresh rung.
        auto box = std::make_unique<CLadDrawCompElements>(c.kind);
        box->m_inputs = {BoxTag(1), BoxConstant(100)};
        auto rung = BoxRung(std::move(box), true);
        Load(*rung);
        SetWord(kBoxInputWord, c.a);
        Pass();
        EXPECT_EQ(Lamp(), c.lamp);
    }
}

TEST_F(CompiledBoxRungTest, LimitPassesPowerInsideItsRange)
{
    auto box = std::make_unique<CLadDrawLimit>();
    // Low limit constant 10, tested value tag 1, high limit tag 2, which is set to 20 below; both
    // 10 and 20 pass, so the range is inclusive.
    box->m_operands = {BoxConstant(10), BoxTag(1), BoxTag(2)};
    auto rung = BoxRung(std::move(box), true);
    Load(*rung);
    SetWord(kBoxInput2Word, 20);
    for (const auto& [value, lamp] : {std::pair<uint16_t, bool>{5, false}, {10, true}, {20, true}, {21, false}}) {
        SCOPED_TRACE(value);
        SetWord(kBoxInputWord, value);
        Pass();
        EXPECT_EQ(Lamp(), lamp);
    }
    SetWord(kBoxInputWord, 15);
    Pass(false);  // no power into the box: none out of it
    EXPECT_FALSE(Lamp());
}

TEST_F(CompiledBoxRungTest, MathBoxesWriteTheirResult)
{
    struct Case {
        int32_t kind;
        uint16_t a, b;
        uint16_t result;
    };
    // Kinds 21 to 25 add, subtract, multiply, divide and take the remainder (40/3 gives 13, 40%3
    // gives 1); 6, 7 and 8 are and, or and xor; 10 and 11 shift left and right by b; 12 and 13
    // rotate, so 0x8001 rotated left by one is 0x0003.
    const Case cases[] = {
        {21, 40, 2, 42},      {22, 40, 2, 38},      {23, 40, 3, 120},    {24, 40, 3, 13},
        {25, 40, 3, 1},       {6, 0x0F0F, 0x00FF, 0x000F}, {7, 0x0F00, 0x00F0, 0x0FF0}, {8, 0x0FF0, 0x00FF, 0x0F0F},
        {10, 0x0001, 4, 0x0010}, {11, 0x0100, 4, 0x0010}, {12, 0x8001, 1, 0x0003}, {13, 0x0003, 1, 0x8001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto box = std::make_unique<CLadDrawMathBitwiseElements>(c.kind);
        box->m_inputs = {BoxTag(1), BoxConstant(c.b)};
        box->m_nResultTagId = 3;
        // No coil: only the result word is checked, not power flow.
        auto rung = BoxRung(std::move(box), false);
        Load(*rung);
        SetWord(kBoxInputWord, c.a);
        Pass();
        EXPECT_EQ(Word(kBoxResultWord), c.result);
    }
}

TEST_F(CompiledBoxRungTest, NegativeSignedConstantReachesThePlcSignExtended)
{
    auto box = std::make_unique<CLadDrawMathBitwiseElements>(21);
    box->m_nDataType = SIGNED_INT_16;
    box->m_nDisplayFormat = 1;
    // -5 is 0xFFFB and BoxConstant zeros the upper two bytes; the PLC must still add -5, so 12
    // gives 7 and 2 gives -3, that is 0xFFFD.
    box->m_inputs = {BoxTag(1), BoxConstant(static_cast<uint16_t>(-5))};
    box->m_nResultTagId = 3;
    auto rung = BoxRung(std::move(box), false);
    Load(*rung);
    SetWord(kBoxInputWord, 12);
    Pass();
    EXPECT_EQ(Word(kBoxResultWord), 7);
    SetWord(kBoxInputWord, 2);
    Pass();
    EXPECT_EQ(Word(kBoxResultWord), static_cast<uint16_t>(-3));
}

TEST_F(CompiledBoxRungTest, FindMinMaxRunsTheEditorsRecord)
{
    auto box = std::make_unique<CLadDrawFindMinMax>();
    box->m_nTagId = {1, 2, 3, 6};  // input, minimum, maximum, and the enable input as reset
    auto rung = BoxRung(std::move(box), false);
    Load(*rung);
    SetWord(kBoxInputWord, 40);
    Pass();  // reset held: both follow the input
    EXPECT_EQ(Word(kBoxInput2Word), 40);
    EXPECT_EQ(Word(kBoxResultWord), 40);
    EXPECT_EQ(runtime.State().ProgramFaultWord, 0) << "the record is a valid program";
}

TEST_F(CompiledBoxRungTest, AdvanceMathWritesAFloat)
{
    auto box = std::make_unique<CLadDrawAdvMathElement>();
    box->m_nFunctionCode = 0;  // square root
    box->m_nInputSource = 0;
    // The float's bits are passed low byte first, like BoxConstant.
    const uint32_t bits = std::bit_cast<uint32_t>(16.0f);
    box->m_inputConstant = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    box->m_nResultTagId = 4;
    auto rung = BoxRung(std::move(box), false);
    Load(*rung);
    Pass();
    // The high half is read from R10 and the low half from R11; the square root of 16 is exactly
    // 4.
    const uint32_t result = (uint32_t{Word(kBoxFloatWord)} << 16) | Word(kBoxFloatWord + 1);
    EXPECT_EQ(std::bit_cast<float>(result), 4.0f);
}

}  // namespace
