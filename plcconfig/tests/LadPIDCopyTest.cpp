// A PID loop record copied for the PID setup's pages is the same record:
// the same bytes in the attribute file and the same words in the memory
// image, every field carried over.

#include "PlcConfigTestFixture.h"

#include "plcconfig/LadPID.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

class LadPIDCopyTest : public PlcConfigTest {
protected:
    // Encode appends the record to an empty buffer from position 0. It also writes the loop's
    // parameter words into the memory image at the base register offset, which is where Words
    // reads them back.
    static std::vector<uint8_t> EncodedCopy(const CLadPID& loop)
    {
        std::vector<uint8_t> bytes;
        uint32_t position = 0;
        loop.Encode(bytes, position);
        return bytes;
    }
    // Reads count 16-bit words starting at word first. The memory call takes a byte address, so
    // word 100 is read at byte 200.
    static std::vector<int32_t> Words(uint8_t code, uint32_t first, uint32_t count)
    {
        std::vector<int32_t> words;
        for (uint32_t w = first; w < first + count; ++w) {
            int32_t value = 0;
            GetPlcMemoryValue(&value, w * 2, UNSIGNED_INT_16, code);
            words.push_back(value);
        }
        return words;
    }
};

TEST_F(LadPIDCopyTest, CopyKeepsEveryFieldOfTheRecord)
{
    CLadPID loop;
    loop.m_bDoNotProcessWhenStopped = 1;
    loop.m_bReverseActing = 1;
    loop.m_bAutoMode = 0;
    loop.m_bPITuning = 1;
    loop.m_bControlOutputEnabled = 1;
    int32_t value = 11;
    // The sixteen fields get 11 through 26 in order, so each holds a distinct value and any field
    // the copy dropped or swapped would show.
    for (int32_t* field : {&loop.m_nSampleRate, &loop.m_nSetpoint, &loop.m_nGain, &loop.m_nIntegralTime,
                           &loop.m_nDerivativeTime, &loop.m_nDeadband, &loop.m_nSetpointLow, &loop.m_nSetpointHigh,
                           &loop.m_nCVLow, &loop.m_nCVHigh, &loop.m_nCVOffset, &loop.m_nCycleTime,
                           &loop.m_nAutotuneTimeout, &loop.m_nMinOnTime, &loop.m_nMinOffTime,
                           &loop.m_nPercentStepChange})
        *field = value++;
    loop.m_nPVTagId = 1;
    loop.m_nCVTagId = 2;
    loop.m_nBaseRegisterTagId = 3;
    loop.m_nBaseDiscreteTagId = 4;
    loop.m_nControlOutputTagId = 5;
    loop.m_nBaseRegisterMemoryType = PLC_MEMORY_R;
    loop.m_BaseRegisterOffset.SetValue(100);
    loop.m_nBaseDiscreteMemoryType = PLC_MEMORY_S;
    loop.m_BaseDiscreteOffset.SetValue(16);
    loop.m_ControlOutputOffset.SetValue(0x0203);

    const CLadPID copy(loop);
    EXPECT_TRUE(copy.m_BaseRegisterOffset.IsLowByteFirst());
    const std::vector<uint8_t> bytes = EncodedCopy(loop);
    const std::vector<int32_t> words = Words(PLC_MEMORY_R, 100, CLadPID::kType2WordCount);
    // Guards against a vacuous check: if the encoder wrote only zeros, the cleared image below
    // would match without the copy writing anything.
    ASSERT_NE(words, std::vector<int32_t>(words.size(), 0)) << "the words the encoder writes";
    // With the image cleared first, the words compared next can only come from encoding the copy.
    ClearPlcMemoryImage(false);
    EXPECT_EQ(EncodedCopy(copy), bytes);
    EXPECT_EQ(Words(PLC_MEMORY_R, 100, CLadPID::kType2WordCount), words);
    EXPECT_EQ(copy.m_nPercentStepChange, loop.m_nPercentStepChange);
    EXPECT_EQ(copy.m_nMinOffTime, loop.m_nMinOffTime);
}

}  // namespace
