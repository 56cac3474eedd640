/*
 * Checks the PID loop record both ways. Encode appends the record to a byte buffer, advances a
 * position and writes the loop's parameters into the PLC memory image. Decode reads a record from
 * a position up to a given end and reports success, leaving the loop and the position unchanged
 * when it refuses. The version byte sets the record length, register blocks pack the parameter
 * words, and tag usage lists the loop's tags.
 */
#include "PlcConfigTestFixture.h"

#include "plcconfig/LadPID.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

class LadPIDTest : public PlcConfigTest {
protected:
    static std::vector<uint8_t> Encoded(const CLadPID& loop)
    {
        std::vector<uint8_t> bytes;
        uint32_t position = 0;
        loop.Encode(bytes, position);
        // Encode must advance position by exactly what it appended, so records can follow one
        // another in one buffer.
        EXPECT_EQ(position, bytes.size());
        return bytes;
    }
    static int32_t Word(uint8_t code, uint32_t word)
    {
        int32_t value = 0;
        GetPlcMemoryValue(&value, word * 2, UNSIGNED_INT_16, code);
        return value;
    }
};

TEST_F(LadPIDTest, DefaultRecordBytes)
{
    // A default loop is Type2 and gives 29 bytes led by 3. A Type1 loop gives 28 bytes led by 2,
    // which are the lengths Decode demands for versions 3 and 2.
    EXPECT_EQ(Encoded(CLadPID()), (std::vector<uint8_t>{3, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 2, 0, 0, 0, 0, 5, 0,
                                                         0, 0, 0, 0, 0, 0, 0, 1}));
    CLadPID type1;
    type1.m_nPIDMathType = CLadPID::kMathType1;
    const auto bytes = Encoded(type1);
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes[0], 2);
}

TEST_F(LadPIDTest, RecordWritesAndReadsBackFieldByField)
{
    CLadPID loop;
    loop.m_bDoNotProcessWhenStopped = 1;
    loop.m_bVelocity = 1;
    loop.m_nPVTagId = 0x12345;  // kept as its low 16 bits
    loop.m_nPVMemoryType = PLC_MEMORY_IR;
    loop.m_PVOffset.SetValue(0x0102);
    loop.m_nCVTagId = 7;
    loop.m_CVOffset.SetValue(3);
    loop.m_nBaseDiscreteTagId = 8;
    loop.m_BaseDiscreteOffset.SetValue(0x0210);
    loop.m_nBaseRegisterTagId = 9;
    loop.m_BaseRegisterOffset.SetValue(0x0020);
    loop.m_bControlOutputEnabled = 1;
    loop.m_nControlOutputTagId = 10;
    loop.m_nControlOutputMemoryType = PLC_MEMORY_O;
    loop.m_ControlOutputOffset.SetValue(4);
    const auto bytes = Encoded(loop);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 5, 0x23, 0x45, 3, 1, 2, 0, 7, 4, 0, 3, 0, 8, 2, 2, 0x10, 0, 9, 5, 0,
                                            0x20, 1, 0, 10, 1, 0, 4, 1}));
    CLadPID back;
    uint32_t position = 0;
    // Re-encoding what was decoded must give the same 29 bytes, so every encoded field survives
    // the trip.
    ASSERT_TRUE(back.Decode(bytes, position, static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(position, 29u);
    EXPECT_EQ(Encoded(back), bytes);
    EXPECT_EQ(back.m_nPVTagId, 0x2345u);
    EXPECT_EQ(back.m_bVelocity, 1);
    EXPECT_EQ(back.m_bReverseActing, 0);
    EXPECT_EQ(back.m_ControlOutputOffset.GetValue(), 4);
    EXPECT_EQ(back.m_nPIDMathType, CLadPID::kMathType2);
}

TEST_F(LadPIDTest, OlderVersionsAndCutRecords)
{
    // Versions 0 and 1 take 22 and 23 bytes. In version 1, byte 22 is the control output flag, and
    // when it is 1 the record runs to 28 bytes. Version 2 needs 28 bytes and version 3 needs 29.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        uint32_t consumed;
        uint8_t enabled;
    } cases[] = {
        {"version 0", std::vector<uint8_t>(22, 0), true, 22, 0},
        {"version 1, no output", [] { std::vector<uint8_t> b(23, 0); b[0] = 1; return b; }(), true, 23, 0},
        {"version 1, output", [] { std::vector<uint8_t> b(28, 0); b[0] = 1; b[22] = 1; return b; }(), true, 28, 1},
        {"version 1, output cut", [] { std::vector<uint8_t> b(27, 0); b[0] = 1; b[22] = 1; return b; }(), false, 0, 0},
        {"version 2 cut", [] { std::vector<uint8_t> b(27, 0); b[0] = 2; return b; }(), false, 0, 0},
        {"version 3 cut", [] { std::vector<uint8_t> b(28, 0); b[0] = 3; return b; }(), false, 0, 0},
        {"too short", std::vector<uint8_t>(21, 0), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLadPID loop;
        loop.m_nPVTagId = 55;
        uint32_t position = 0;
        EXPECT_EQ(loop.Decode(c.bytes, position, static_cast<uint32_t>(c.bytes.size())), c.ok);
        EXPECT_EQ(position, c.consumed);
        // A refused record leaves the preset 55 in place. An accepted record of zeros reads 0, and
        // these older versions load as Type1.
        EXPECT_EQ(loop.m_nPVTagId, c.ok ? 0u : 55u);
        EXPECT_EQ(loop.m_bControlOutputEnabled, c.enabled);
        if (c.ok) {
            EXPECT_EQ(loop.m_nPIDMathType, CLadPID::kMathType1);
        }
    }
    // The end given bounds the record even when the buffer goes on.
    std::vector<uint8_t> longer(40, 0);
    longer[0] = 3;
    CLadPID loop;
    uint32_t position = 0;
    EXPECT_FALSE(loop.Decode(longer, position, 28));
}

TEST_F(LadPIDTest, ParametersTravelThroughTheMemoryImage)
{
    CLadPID loop;
    loop.m_BaseRegisterOffset.SetValue(100);
    loop.m_BaseDiscreteOffset.SetValue(20);
    loop.m_nSampleRate = 50;
    loop.m_nSetpoint = 0x12345;  // low 16 bits
    loop.m_nCVHigh = 4000;
    loop.m_nAutotuneTimeout = 300;
    loop.m_nCycleTime = 77;       // control output disabled: not written
    loop.m_nPercentStepChange = 12;
    loop.m_bAutoMode = 0;
    loop.m_bPITuning = 1;
    // Word 14 is the cycle time, which is not written while the control output is disabled, so
    // this preset must survive the encode.
    SetPlcMemoryValue(999, (100 + 14) * 2, UNSIGNED_INT_16, PLC_MEMORY_R);
    (void)Encoded(loop);
    EXPECT_EQ(Word(PLC_MEMORY_R, 100), 50);
    EXPECT_EQ(Word(PLC_MEMORY_R, 101), 0x2345);
    EXPECT_EQ(Word(PLC_MEMORY_R, 109), 4000);
    EXPECT_EQ(Word(PLC_MEMORY_R, 113), 300);
    EXPECT_EQ(Word(PLC_MEMORY_R, 114), 999);
    EXPECT_EQ(Word(PLC_MEMORY_R, 117), 12);
    int32_t bit = -1;
    // Discrete points are also addressed two bytes apart, so point 1 past base 20 is read at byte
    // 42.
    GetPlcMemoryValue(&bit, (20 + 1) * 2, DISCRETE, PLC_MEMORY_S);
    EXPECT_EQ(bit, 1);
    GetPlcMemoryValue(&bit, (20 + 5) * 2, DISCRETE, PLC_MEMORY_S);
    EXPECT_EQ(bit, 1);

    std::vector<std::vector<uint8_t>> blocks;
    // Registers come first, then discretes. Each block is a 5-byte header followed by 16-bit
    // values, high byte first. The 18 words from base 100 give 5 + 36 bytes with 18 and 100 in the
    // header, and index 5 + 2*14 + 1 is the low byte of word 14.
    loop.AppendRegisterBlocks(blocks);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].size(), 5u + 36u);
    EXPECT_EQ(std::vector<uint8_t>(blocks[0].begin(), blocks[0].begin() + 7), (std::vector<uint8_t>{0, 18, 5, 0, 100, 0, 50}));
    EXPECT_EQ(blocks[0][5 + 2 * 14 + 1], 999 & 0xFF);
    ASSERT_EQ(blocks[1].size(), 5u + 12u);
    // The six discrete values from base 20 travel as 16-bit words, so points 1 and 5 show up as
    // words 1 and 5.
    EXPECT_EQ(blocks[1], (std::vector<uint8_t>{0, 6, 2, 0, 20, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));

    const auto bytes = Encoded(loop);
    CLadPID back;
    // Decode also skips the cycle time while the control output is disabled, so this 5 must stay.
    back.m_nCycleTime = 5;
    uint32_t position = 0;
    ASSERT_TRUE(back.Decode(bytes, position, static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(back.m_nSetpoint, 0x2345);
    EXPECT_EQ(back.m_nCVHigh, 4000);
    EXPECT_EQ(back.m_nCycleTime, 5);
    EXPECT_EQ(back.m_nPercentStepChange, 12);
    EXPECT_EQ(back.m_bAutoMode, 0);
    EXPECT_EQ(back.m_bAntiWindup, 1);
    EXPECT_EQ(back.m_bPITuning, 1);
}

TEST_F(LadPIDTest, WordsBeyondTheMemoryTypeAreNeitherWrittenNorRead)
{
    CLadPID loop;
    // Word indices count from 0, so base 16380 puts words 0 to 3 on R16381 to R16384.
    loop.m_BaseRegisterOffset.SetValue(16380);  // R16381 .. R16384 exist
    loop.m_nDeadband = 5;
    loop.m_nSetpointHigh = 6;
    (void)Encoded(loop);
    EXPECT_EQ(Word(PLC_MEMORY_R, 16383), 3);  // integral time, word 3
    CLadPID back = loop;
    back.m_nIntegralTime = 0;
    back.m_nDerivativeTime = 0;  // word 4 lies beyond R16384
    back.m_nDeadband = 40;
    // Decode reads words only up to R16384. Word 3 comes back, and later words keep the values
    // back already had.
    const auto bytes = Encoded(loop);
    uint32_t position = 0;
    ASSERT_TRUE(back.Decode(bytes, position, static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(back.m_nIntegralTime, 3);
    EXPECT_EQ(back.m_nDerivativeTime, 0);
    EXPECT_EQ(back.m_nDeadband, 40);
}

TEST_F(LadPIDTest, TagUsageEntries)
{
    CLadPID loop;
    loop.m_nPVTagId = 1;
    loop.m_nCVTagId = 2;
    loop.m_nBaseDiscreteTagId = 4;
    loop.m_nControlOutputTagId = 5;  // disabled: no entry
    CTagUsageList usages;
    loop.AddTagUsageEntries(usages, 2);
    ASSERT_EQ(usages.size(), 3u);
    EXPECT_EQ(usages[0]->m_tagId, 1u);
    EXPECT_EQ(usages[0]->m_item, "Process Variable");
    EXPECT_EQ(usages[2]->m_item, "Base Discrete");
    // The location is the one-based loop number plus a trailing space. The unset base register tag
    // gives no entry.
    EXPECT_EQ(usages[0]->m_location, "PID Loop #3 ");
    loop.m_bControlOutputEnabled = 1;
    usages.clear();
    loop.AddTagUsageEntries(usages, 0);
    ASSERT_EQ(usages.size(), 4u);
    EXPECT_EQ(usages[3]->m_item, "Control Output");
}

}  // namespace
