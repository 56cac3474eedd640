/*
 * Exercises the remote IO module class against the catalogue the fixture loads. It covers writing
 * and reading back its fixed-size record, signed-channel masks taken from project IO tags, an
 * unknown serial id, range texts, position limits, the search for free start addresses, second
 * ranges and copying. The helpers add tags to the project tag list and wrap WriteRecord and
 * ReadRecord. They check that each call moves the position by exactly kRemoteIOModuleRecordSize.
 * Dialog output is checked through the fixture's recorder.
 */
#include "PlcConfigTestFixture.h"

#include "plcconfig/RemoteIOModule.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"

namespace {

class RemoteIOModuleTest : public PlcConfigTest {
protected:
    // The word is zero-based: word 4 is IR5 in the tests below. The address bytes are memory type,
    // word high byte, word low byte and 255. The project tag list takes ownership and returns the
    // added tag.
    static CTagList* AddIOTag(uint32_t id, uint8_t memoryType, uint16_t word, uint8_t dataType)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = "IO" + std::to_string(id);
        tag->m_nDataType = dataType;
        const uint8_t address[4] = {memoryType, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF), 255};
        tag->SetAddressBytes(4, address);
        return GetProjectTagList().Add(std::move(tag));
    }
    // A null tag list writes the record without consulting any tags.
    static std::vector<uint8_t> Record(const CLadRemoteIOModule& module, const CTagListArray* tags = nullptr)
    {
        std::vector<uint8_t> bytes;
        uint32_t position = 0;
        module.WriteRecord(bytes, position, tags);
        EXPECT_EQ(position, kRemoteIOModuleRecordSize);
        return bytes;
    }
    static CLadRemoteIOModule ReadBack(const std::vector<uint8_t>& bytes)
    {
        CLadRemoteIOModule module;
        uint32_t position = 0;
        module.ReadRecord(bytes, position);
        EXPECT_EQ(position, kRemoteIOModuleRecordSize);
        return module;
    }
};

// Byte 0 is the position and byte 3 the serial id. Starts are stored one less than their value:
// input 17 puts 16 in byte 6, and output 300 puts 0x01 0x2B (299) in bytes 7–8, high byte first.
// The split module's input start of 21 is stored as 16, four lower again.
TEST_F(RemoteIOModuleTest, RecordsWriteAndReadBackFieldByField)
{
    struct Case {
        const char* what;
        int32_t serial, position, inputStart, outputStart, secondInput, secondOutput;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"discrete inputs", 37, 2, 17, 0, 0, 0, {2, 0, 1, 37, 0, 0, 16, 0, 0, 16, 0}},
        {"relay outputs", 39, 0, 0, 9, 0, 0, {0, 1, 2, 39, 0, 0, 0, 0, 8, 0, 8}},
        {"counter", 47, 1, 3, 300, 0, 0, {1, 9, 10, 47, 0, 0, 2, 0x01, 0x2B, 6, 21}},
        {"split discrete, 4 lower", 55, 3, 21, 5, 0, 0, {3, 2, 4, 55, 0, 0, 16, 0, 4, 16, 8}},
        {"second range", 53, 4, 9, 5, 17, 9, {4, 16, 17, 53, 0, 0, 8, 0, 4, 16, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLadRemoteIOModule module(c.serial, c.position, c.inputStart, c.outputStart);
        module.m_nSecondInputStart = c.secondInput;
        module.m_nSecondOutputStart = c.secondOutput;
        EXPECT_EQ(Record(module), c.bytes);
        const CLadRemoteIOModule back = ReadBack(c.bytes);
        EXPECT_EQ(back.m_nPosition, c.position);
        EXPECT_EQ(back.m_nSerialId, c.serial);
        EXPECT_EQ(back.GetTypeCode(), module.GetTypeCode());
        EXPECT_EQ(back.m_nInputStart, c.inputStart);
        EXPECT_EQ(back.m_nOutputStart, c.outputStart);
        EXPECT_EQ(back.m_nSecondInputStart, c.secondInput ? c.secondInput : 0);
        EXPECT_EQ(back.m_nSecondOutputStart, c.secondOutput ? c.secondOutput : 0);
        // The fixture starts the instance counter at 1, so reading a record always yields a
        // non-zero instance number here.
        EXPECT_NE(back.m_nInstanceNumber, 0);
    }
}

TEST_F(RemoteIOModuleTest, SignedChannelMasksComeFromTheModulesIOTags)
{
    CLadRemoteIOModule module(45, 0, 5, 3);
    // The module's inputs start at IR5, so IR5, IR8 and IR10 are its channels 0, 3 and 5. IR13
    // falls outside its range.
    AddIOTag(1, PLC_MEMORY_IR, 4, SIGNED_INT_16);    // IR5, channel 0
    AddIOTag(2, PLC_MEMORY_IR, 7, UNSIGNED_INT_16);  // IR8, channel 3
    AddIOTag(3, PLC_MEMORY_IR, 9, SIGNED_INT_16);    // IR10, channel 5
    AddIOTag(4, PLC_MEMORY_IR, 12, SIGNED_INT_16);   // IR13: another module's
    AddIOTag(5, PLC_MEMORY_OR, 3, UNSIGNED_INT_16);  // OR4, channel 1
    const std::vector<uint8_t> bytes = Record(module, &GetProjectTagList());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 8, 9, 45, 0, 0x05, 4, 0x00, 2, 8, 4}));
    // Writing with a tag list that has a signed channel sets the global signed-channel flag.
    EXPECT_EQ(SignedAnalogChannelFlag(), 1);
    // Reading takes the start from the low byte alone.
    const CLadRemoteIOModule back = ReadBack(bytes);
    EXPECT_EQ(back.m_nInputStart, 5);
    EXPECT_EQ(back.m_nOutputStart, 3);

    // The flag is cleared here so the next check shows that writing without a tag list neither
    // sets it nor writes a mask into byte 5.
    SignedAnalogChannelFlag() = 0;
    EXPECT_EQ(Record(module)[5], 0);
    EXPECT_EQ(SignedAnalogChannelFlag(), 0);
}

TEST_F(RemoteIOModuleTest, UnknownSerialIdSaysSoAndKeepsTheRecord)
{
    CLadRemoteIOModule module(37, 0, 1, 0);
    // The failed lookup still stores the new serial id. The input count from type 37 stays, and
    // one stop-icon message box is recorded.
    EXPECT_FALSE(module.SetModuleType(200));
    EXPECT_EQ(module.m_nSerialId, 200);
    EXPECT_EQ(module.m_info.m_nInputCount, 16);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "IO Module Not Found In Data File.\nSerial ID = 200.");
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONSTOP);
}

// A start of 0 shows "- - -". A type with no outputs gives an empty text. Type 53's second range
// is joined with ",  ", and its unassigned second output range also shows "- - -".
TEST_F(RemoteIOModuleTest, RangeTexts)
{
    struct Case {
        int32_t serial, inputStart, outputStart, secondInput, secondOutput;
        const char* inputs;
        const char* outputs;
    } cases[] = {
        {37, 17, 0, 0, 0, "I17 - I32", ""},
        {37, 0, 0, 0, 0, "- - -", ""},
        {39, 0, 9, 0, 0, "", "O9 - O16"},
        {45, 1, 5, 0, 0, "IR1 - IR8", "OR5 - OR8"},
        {55, 5, 1, 0, 0, "I5 - I10", "O1 - O4"},
        {53, 1, 1, 9, 0, "IR1 - IR8,  IR9 - IR12", "OR1 - OR4,  - - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        CLadRemoteIOModule module(c.serial, 0, c.inputStart, c.outputStart);
        module.m_nSecondInputStart = c.secondInput;
        module.m_nSecondOutputStart = c.secondOutput;
        EXPECT_EQ(module.GetInputRangeText(), c.inputs);
        EXPECT_EQ(module.GetOutputRangeText(), c.outputs);
    }
}

TEST_F(RemoteIOModuleTest, PositionLimits)
{
    // The limits in the comment are M numbers. Index 5 is M6, above the highest, and index 1 is
    // M2, the forbidden one. Only the call passing true recorded a message; the (1, false) call
    // stayed silent.
    CLadRemoteIOModule counter(47, 0, 1, 1);  // highest position 5, forbidden 2
    EXPECT_TRUE(counter.IsPositionAllowed(4, true));
    EXPECT_FALSE(counter.IsPositionAllowed(5, true));
    EXPECT_FALSE(counter.IsPositionAllowed(1, false));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Position M6 not allowed for selected module!");
    // With this model code, M2 is allowed for the counter.
    PlcModelCode() = 'a';
    EXPECT_TRUE(counter.IsPositionAllowed(1, true));
    counter.m_nPosition = 5;
    EXPECT_FALSE(counter.IsPositionAllowed(-1, false));
}

// Eight-input discrete modules start on block boundaries: 1, 9, 17. The second list fills I1–I120
// with one 16-input module at 1, six at 17 to 97 and an 8-input module at 113. Only 121 is left,
// and after that the search returns 0 and AssignAddresses returns the error text.
TEST_F(RemoteIOModuleTest, FreeStartsStepByBlockAndReachTheLastBlock)
{
    CLadRemoteIOModuleList list;
    CLadRemoteIOModule eight(38, 0, 0, 0);
    for (const int32_t expected : {1, 9, 17}) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(eight.FindFreeStart(IO_DIRECTION_INPUTS, list), expected);
        list.push_back(std::make_unique<CLadRemoteIOModule>(38, static_cast<int32_t>(list.size()) + 1, expected, 0));
    }
    // Only I121-I128 is left.
    DeleteAllListElements(list);
    list.push_back(std::make_unique<CLadRemoteIOModule>(37, 1, 1, 0));
    for (int32_t k = 0; k < 6; ++k)
        list.push_back(std::make_unique<CLadRemoteIOModule>(37, 2 + k, 17 + 16 * k, 0));
    list.push_back(std::make_unique<CLadRemoteIOModule>(38, 8, 113, 0));
    EXPECT_EQ(eight.FindFreeStart(IO_DIRECTION_INPUTS, list), 121);
    list.push_back(std::make_unique<CLadRemoteIOModule>(38, 9, 121, 0));
    EXPECT_EQ(eight.FindFreeStart(IO_DIRECTION_INPUTS, list), 0);
    EXPECT_EQ(eight.AssignAddresses(list), "Input Address not available.\nUnable to use 8 AC Inputs [LX-8AI]");

    // Register modules may start anywhere; discrete ones do not block them.
    CLadRemoteIOModule analog(45, 0, 0, 0);
    CLadRemoteIOModuleList registers;
    registers.push_back(std::make_unique<CLadRemoteIOModule>(48, 1, 3, 1));
    // Module 48 at IR3 and OR1 pushes the register starts to IR7 and OR5, with no rounding to a
    // block. Moving it to IR9 frees IR1–IR8, which is just enough for the 8 registers of type 45.
    EXPECT_EQ(analog.FindFreeStart(IO_DIRECTION_INPUTS, registers), 7);
    EXPECT_EQ(analog.FindFreeStart(IO_DIRECTION_OUTPUTS, registers), 5);
    registers.front()->m_nInputStart = 9;
    EXPECT_EQ(analog.FindFreeStart(IO_DIRECTION_INPUTS, registers), 1);
    EXPECT_EQ(analog.AssignAddresses(registers), "");
    EXPECT_EQ(analog.m_nInputStart, 1);
    EXPECT_EQ(analog.m_nOutputStart, 5);

    // A split module's inputs lie 4 above the free start.
    CLadRemoteIOModule split(55, 0, 0, 0);
    EXPECT_EQ(split.FindFreeStart(IO_DIRECTION_INPUTS, list), 0);
    CLadRemoteIOModuleList none;
    // With the discrete list full, the split module finds nothing. On an empty list it starts at
    // 5: a free start of 1, plus 4.
    EXPECT_EQ(split.FindFreeStart(IO_DIRECTION_INPUTS, none), 5);
}

// The existing module holds IR1–IR12 and the OR registers up to OR6. The new module's second
// ranges follow right after its own first ranges: 13 + 8 = 21 and 7 + 4 = 11.
TEST_F(RemoteIOModuleTest, SecondRangeIsAssignedAndChecked)
{
    CLadRemoteIOModuleList list;
    list.push_back(std::make_unique<CLadRemoteIOModule>(53, 1, 1, 1));
    list.front()->m_nSecondInputStart = 9;
    list.front()->m_nSecondOutputStart = 5;
    CLadRemoteIOModule other(53, 2, 0, 0);
    EXPECT_EQ(other.AssignAddresses(list), "");
    EXPECT_EQ(other.m_nInputStart, 13);
    EXPECT_EQ(other.m_nOutputStart, 7);
    EXPECT_EQ(other.m_nSecondInputStart, 21);
    EXPECT_EQ(other.m_nSecondOutputStart, 11);
}

// IsEqual compares the parameter words and the instance number. Copy construction and assignment
// carry both, and none of this opens a dialog.
TEST_F(RemoteIOModuleTest, CopiesCompareEqualAndCarryTheirParameterSet)
{
    CLadRemoteIOModule thermo(48, 3, 1, 1);
    thermo.m_thermoParams.m_words = {1, 2, 3, 4};
    thermo.AssignInstanceNumber();
    const CLadRemoteIOModule copy(thermo);
    EXPECT_TRUE(copy.IsEqual(thermo));
    EXPECT_EQ(copy.m_thermoParams.m_words, thermo.m_thermoParams.m_words);
    CLadRemoteIOModule changed(copy);
    changed.m_thermoParams.m_words[3] = 5;
    EXPECT_FALSE(changed.IsEqual(thermo));
    changed = thermo;
    changed.m_nInstanceNumber = 0;
    EXPECT_FALSE(changed.IsEqual(thermo));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

}  // namespace
