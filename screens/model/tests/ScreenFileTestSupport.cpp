/*
 * Builds screen records, blocks and whole project files as byte vectors by running the real
 * writers into an in-memory file, and gives the screen file fixture its helpers for writing and
 * reading the project file on disk and for collecting dialog texts. ScreenTestBlockBytes derives
 * the header's block length and line-graph count from the records before anything is written, so
 * the header agrees with the bytes after it. ScreenTestProjectFile only puts a head in front and
 * appends the blocks in order, so the first block starts at kScreenTestHeadBytes.
 */
#include "screens/model/tests/ScreenFileTestSupport.h"

#include <fstream>

#include "app/project/ProjectStrings.h"
#include "platform/base/File.h"
#include "screens/model/ScreenBlock.h"
#include "screens/model/ScreenFileIndex.h"

ScreenBytes ScreenTestRecord(uint8_t kind, const ScreenBytes& body)
{
    plat::MemoryFile file;
    const uint32_t length = ScreenRecordLength(static_cast<uint32_t>(body.size()));
    // A zero length fails the test through EXPECT_NE, but the frame and body are still written, so
    // callers always get bytes back.
    EXPECT_NE(length, 0u);
    EXPECT_TRUE(WriteScreenRecordFrame(file, length, kind));
    EXPECT_TRUE(file.Write(body.data(), body.size()));
    return file.TakeBytes();
}

ScreenBytes ScreenTestBlockBytes(const ScreenTestBlock& block)
{
    CScreenInfoEntry header;
    header.m_screenNumber.SetValue(block.number);
    header.m_strName = block.name;
    header.m_nBackgroundColor = block.colour;
    uint32_t recordBytes = 0;
    for (const ScreenBytes& record : block.records) {
        recordBytes += static_cast<uint32_t>(record.size());
        // Byte 2 of each record is taken as its kind byte. at() throws std::out_of_range for a
        // record shorter than three bytes.
        header.m_nLineGraphCount += record.at(2) == kScreenKindLineGraph ? 1 : 0;
    }
    // The length counts every byte the writer below emits: the header, each record as given, and
    // the tail. HeaderBytes is read only after the loop has set the line-graph count.
    header.m_nBlockLength = header.HeaderBytes() + recordBytes + kScreenBlockTailBytes;

    plat::MemoryFile file;
    CScreenFileIndex index;
    EXPECT_TRUE(index.WriteScreenHeader(file, header));
    uint32_t lineGraphs = 0;
    for (const ScreenBytes& record : block.records) {
        if (record.at(2) == kScreenKindLineGraph) {
            // Each line graph gets its slot just before its own record, numbered 1, 2 and so on in
            // file order.
            EXPECT_TRUE(index.WriteLineGraphSlot(file, 0, ++lineGraphs));
        }
        EXPECT_TRUE(file.Write(record.data(), record.size()));
    }
    // The block length passed here is the one set in the header above, so both ends of the block
    // agree.
    EXPECT_TRUE(index.WriteEndRecordAndChecksum(file, 0, header.m_nBlockLength));
    return file.TakeBytes();
}

ScreenBytes ScreenTestProjectFile(const std::vector<ScreenBytes>& blocks)
{
    // Bytes 0 and 1 hold the head's own size with a zero high byte; the rest is filler.
    ScreenBytes bytes(kScreenTestHeadBytes, 0xA5);
    bytes[0] = kScreenTestHeadBytes;
    bytes[1] = 0;
    for (const ScreenBytes& block : blocks)
        bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

void ScreenFileTest::SetUp()
{
    AppTest::SetUp();
    // The project message texts are registered so that the validators' dialogs carry real text for
    // MessageTexts to compare.
    RegisterProjectStrings();
}

void ScreenFileTest::WriteProject(const ScreenBytes& bytes) const
{
    // The file is truncated and rewritten in binary mode; no write error is checked.
    std::ofstream(ProjectPath(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
}

ScreenBytes ScreenFileTest::ReadProject() const
{
    ScreenBytes bytes;
    // A failed read fails the test but still returns whatever bytes were gathered.
    EXPECT_TRUE(plat::ReadWholeFile(ProjectPath(), bytes));
    return bytes;
}

std::vector<std::string> ScreenFileTest::MessageTexts() const
{
    std::vector<std::string> texts;
    // The texts are kept in the order the dialogs were shown, so tests can compare the whole
    // sequence.
    for (const plat::MessageBoxRequest& message : m_dialogs->Messages())
        texts.push_back(message.text);
    return texts;
}
