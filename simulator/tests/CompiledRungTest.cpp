// A rung compiled and encoded by the editor, loaded as-is into the simulator
// and scanned through the real main loop on a test clock.

#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/DrumImageTags.h"
#include "ladder/model/tests/LadderTestFixture.h"
#include "ladder/model/tests/RungTestSupport.h"
#include "simulator/PlcRuntime.h"
#include "simulator/tests/LadderImages.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

#include <gtest/gtest.h>

namespace {

using simtest::Bytes;

class CompiledRungTest : public LadderTest {
protected:
    void SetUp() override
    {
        LadderTest::SetUp();
        InstallLadderElementFactory();
    }
    void TearDown() override
    {
        SetLadderElementCreator(nullptr);
        SetLadderRestrictionCheck(nullptr);
        SetDrumImageTagReader(nullptr);
        LadderTest::TearDown();
    }
    // Places a one-cell, 40-unit-high discrete element at the given row and column and binds it to
    // the tag id.
    static void Disc(CRung& rung, int32_t kind, int32_t row, int32_t column, uint32_t tagId)
    {
        auto e = std::make_unique<CLadDrawDiscElements>(
            plat::Rect(CellLeft(column), CellTop(row), CellLeft(column + 1), CellTop(row) - 40), kind);
        e->m_nTagId = tagId;
        Place(rung, std::move(e), row, column);
    }
    // Named as a configured module's point, so that the compiler accepts the IO address.
    void DiscreteTag(uint32_t id, const std::string& name, const std::string& address, uint8_t memoryType,
                     uint16_t word, uint8_t bit)
    {
        // The tag is added on TAG_IO_PLC1 as DISCRETE and mapped to the given memory type, word
        // and bit.
        SetAddress(*AddTag(id, name, address, TAG_IO_PLC1, DISCRETE), memoryType, word, bit);
    }

    uint32_t now = 0;
    sim::PlcRuntime runtime{sim::TickClock([this] { return now; })};
};

TEST_F(CompiledRungTest, InputContactDrivesOutputCoilInTheSimulator)
{
    constexpr uint16_t kWord = 0;
    constexpr uint8_t kInBit = 2, kOutBit = 3;
    DiscreteTag(1, "M1.INPUT_3", "I3", PLC_MEMORY_I, kWord, kInBit);
    DiscreteTag(2, "M2.OUTPUT_4", "O4", PLC_MEMORY_O, kWord, kOutBit);
    auto rung = MakeRung(1);
    Disc(*rung, LAD_KIND_NO_CONTACT, 1, 1, 1);
    // Joins the contact at column 1 to the coil at column 3.
    PlaceHLine(*rung, 1, 2, 3);
    Disc(*rung, LAD_KIND_NO_COIL, 1, 3, 2);
    std::string pseudo;
    CCompileErrorList errors;
    const bool compiled = rung->Compile(pseudo, errors);
    for (const auto& e : errors)
        ADD_FAILURE() << e->m_strMessage;
    ASSERT_TRUE(compiled);
    Bytes image;
    std::string failure;
    ASSERT_TRUE(rung->EncodeForPlc(image, &failure)) << failure;

    // The simulator's own record layout; the editor keeps the tag ID after the position.
    auto point = [](uint8_t opcode, int type, uint8_t bit, uint8_t tagId, uint8_t column) {
        // Bit operand bytes: 0x80 ORed with the bit, the memory type, 0 and kWord, three zeros,
        // then the tag id.
        const Bytes operands = {static_cast<uint8_t>(0x80 | bit), static_cast<uint8_t>(type), 0, kWord, 0, 0, 0, tagId};
        return simtest::Elem(opcode, operands, 1, column);
    };
    // The encoder must produce exactly a load of input bit 2 followed by a store to output bit 3,
    // on row 1 at columns 1 and 3.
    const Bytes expected = simtest::RungImage(
        {point(sim::INST_LDA, sim::mem::I, kInBit, 1, 1), point(sim::INST_STA, sim::mem::O, kOutBit, 2, 3)});
    ASSERT_EQ(image.size(), expected.size());
    // Compared byte by byte so that a mismatch reports its offset.
    for (size_t k = 0; k < image.size(); ++k)
        EXPECT_EQ(int(image[k]), int(expected[k])) << "byte " << k;

    // The encoded rung becomes the whole program region, then the block table is rebuilt and the
    // program walked before scanning.
    runtime.InitializePlc();
    auto& state = runtime.State();
    ASSERT_TRUE(state.store.SetRegion(sim::region::Program, simtest::ProgramRegion({{image}})));
    state.store.RebuildBlockTable();
    ASSERT_TRUE(state.store.WalkProgram());

    auto pass = [&](uint16_t input) {
        ASSERT_TRUE(state.memory.Write(sim::mem::I, kWord, input));
        now += 10;
        runtime.RunPass();
    };
    auto output = [&] { return state.memory.Read(sim::mem::O, kWord).value_or(0xDEAD); };
    // on is 0x0004; others is 0xFFFB, every input bit except the contact's.
    const uint16_t on = 1u << kInBit, others = static_cast<uint16_t>(~on);

    // The inputs go off, on, every other bit, on, off; the coil must follow the contact on each
    // scan, including turning off again.
    pass(0);
    EXPECT_EQ(output(), 0);
    pass(on);
    EXPECT_EQ(output(), 1u << kOutBit);
    pass(others);  // only the contact's own bit powers the coil
    EXPECT_EQ(output(), 0);
    pass(on);
    EXPECT_EQ(output(), 1u << kOutBit);
    pass(0);
    EXPECT_EQ(output(), 0);
    // The runtime must still be running, with the error code still showing the started state.
    EXPECT_TRUE(state.memory.Running());
    EXPECT_EQ(state.errors.Code(), sim::kErrorPlcStarted);
}

}  // namespace
