// The device commands against the simulator over TCP.

#include "CommFixture.h"

#include "comm/StatusIdRecord.h"
#include "simulator/SimulatorHost.h"
#include "simulator/tests/StoreRecords.h"
#include "platform/base/File.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Each test gets a fresh simulator on ports 0, and SetUp asserts that after Start the host reports
// a nonzero editor port, which is the one the comm object is then pointed at over TCP.
class SimCommandsTest : public CommTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the fixture's own state exists before UseTcp, MakeComm and
        // m_dialogs are used.
        CommTest::SetUp();
        sim::SimulatorOptions options;
        options.editorPort = 0;
        options.modbusPort = 0;
        m_host = std::make_unique<sim::SimulatorHost>(options, sim::FlashArea{});
        m_host->Start();
        ASSERT_GT(m_host->EditorPort(), 0);
        // UseTcp must come before MakeComm so the new comm object is built against the simulator's
        // editor port.
        UseTcp(m_host->EditorPort());
        m_comm = MakeComm(3000);
    }
    void TearDown() override
    {
        // The comm object is dropped before the host stops, so its connection is closed while the
        // simulator is still serving, and the base TearDown runs last, in the reverse order of
        // SetUp.
        m_comm.reset();
        m_host->Stop();
        CommTest::TearDown();
    }
    /// Locks (level 1) or unlocks the simulator; with no attributes the password is empty.
    bool SetLock(uint8_t level)
    {
        // Only byte 0 of the 17-byte request is set, to the lock level; the 16-byte reply and the
        // returned length are discarded, so the result is only whether command 50 succeeded.
        std::vector<uint8_t> request(17, 0);
        request[0] = level;
        std::vector<uint8_t> reply(16);
        uint32_t length = 0;
        return m_comm->SendCommand(50, false, request, reply, length);
    }
    /// The R words from index 0 on, read with code 20.
    std::vector<uint16_t> RWords(uint8_t count)
    {
        std::vector<uint8_t> reply;
        // The reply carries four leading bytes before the words; each following pair is joined
        // high byte first, so bytes 0x01,0x80 give 0x0180, and a trailing odd byte is dropped by
        // the at + 1 check.
        EXPECT_TRUE(m_comm->ReadRegisterRange(5, 0, count, reply));
        std::vector<uint16_t> words;
        for (size_t at = 4; at + 1 < reply.size(); at += 2)
            words.push_back(static_cast<uint16_t>((reply[at] << 8) | reply[at + 1]));
        return words;
    }

    std::unique_ptr<sim::SimulatorHost> m_host;
    std::unique_ptr<CCommInterface> m_comm;
};

}  // namespace

TEST_F(SimCommandsTest, StatusIdOfTheSimulator)
{
    // Filling the record with 0xEE means each checked byte can only match if ReadPlcStatusId
    // actually wrote it.
    ProgramStatusIdRecord().bytes.fill(0xEE);
    ASSERT_TRUE(m_comm->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[0], 0x6A);
    // Bit 0 of byte 27 is checked as the running flag: set here, cleared after StopPlc, and
    // StartPlc puts the simulator back so later checks see no dialog.
    EXPECT_EQ(ProgramStatusIdRecord().bytes[27] & 1, 1) << "running";
    EXPECT_EQ(ProgramStatusIdRecord().bytes[40], 0);
    ASSERT_TRUE(m_comm->StopPlc());
    ASSERT_TRUE(m_comm->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[27] & 1, 0);
    ASSERT_TRUE(m_comm->StartPlc());
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(SimCommandsTest, TagWritesAndReadsSplitIntoMessagesTheSimulatorTakes)
{
    // 120 reads would be refused in one message (the simulator takes at most 78).
    std::vector<uint8_t> records;
    std::vector<uint8_t> addresses;
    // Each write record is five bytes (type 5, address high 0 and low i, then value bytes i+1 and
    // 0x80|i), and each read address is the first three of them; 120 records cross the 78-read
    // limit in the comment above.
    for (uint8_t i = 0; i < 120; ++i) {
        records.insert(records.end(), {5, 0, i, static_cast<uint8_t>(i + 1), static_cast<uint8_t>(0x80 | i)});
        addresses.insert(addresses.end(), {5, 0, i});
    }
    ASSERT_TRUE(m_comm->WriteTagValues(records));
    std::vector<uint8_t> values;
    ASSERT_TRUE(m_comm->ReadTagValues(addresses, values));
    // 120 reads of two value bytes each give 240 bytes, checked in the same order as the
    // addresses.
    ASSERT_EQ(values.size(), 240u);
    for (uint8_t i = 0; i < 120; ++i) {
        EXPECT_EQ(values[2 * i], i + 1) << int{i};
        EXPECT_EQ(values[2 * i + 1], 0x80 | i) << int{i};
    }
    // R words 0 to 2 hold the written values high byte first, so i = 0 writes 0x01,0x80 and reads
    // back as 0x0180.
    const auto words = RWords(3);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0180, 0x0281, 0x0382}));

    const std::vector<uint16_t> image = {0, 0x1111, 0, 0x2222};
    // Words 0 and 2 of the image are zero and are not written, so R0 and R2 keep 0x0180 and 0x0382
    // from the tag writes while R1 and R3 change.
    ASSERT_TRUE(m_comm->WriteNonzeroRegisters(5, image));
    EXPECT_EQ(RWords(4), (std::vector<uint16_t>{0x0180, 0x1111, 0x0382, 0x2222})) << "zero words are not written";
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(SimCommandsTest, ForcesAreSeenAndReleased)
{
    // Force records are four bytes (type 1, address 0,2 then value 1; address 0,3 then value 0);
    // the reads expect 0x81, 0x80 and 0x00, so bit 7 marks a forced tag and address 4, never
    // forced, reads 0.
    ASSERT_TRUE(m_comm->ForceTagValues(std::vector<uint8_t>{1, 0, 2, 1, 1, 0, 3, 0}));
    std::vector<uint8_t> values;
    ASSERT_TRUE(m_comm->ReadTagValues(std::vector<uint8_t>{1, 0, 2, 1, 0, 3, 1, 0, 4}, values));
    EXPECT_EQ(values, (std::vector<uint8_t>{0x81, 0x80, 0x00}));
    // Mode 1 with one address releases only 1,0,3, so 1,0,2 still reads 0x81.
    ASSERT_TRUE(m_comm->ReleaseForcedTags(1, std::vector<uint8_t>{1, 0, 3}));
    ASSERT_TRUE(m_comm->ReadTagValues(std::vector<uint8_t>{1, 0, 2, 1, 0, 3}, values));
    EXPECT_EQ(values, (std::vector<uint8_t>{0x81, 0x00}));
    // Mode 0 with an empty list releases every force, and only bit 7 of 1,0,2 is checked because
    // its value bit is not asserted.
    ASSERT_TRUE(m_comm->ReleaseForcedTags(0, {}));
    ASSERT_TRUE(m_comm->ReadTagValues(std::vector<uint8_t>{1, 0, 2}, values));
    EXPECT_EQ(values[0] & 0x80, 0);
    // A type without forces is refused and reported.
    EXPECT_FALSE(m_comm->ForceTagValues(std::vector<uint8_t>{5, 0, 0, 1}));
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

TEST_F(SimCommandsTest, ALockedSimulatorIsMonitoredButNotReadBack)
{
    // After locking, status byte 31 reads 1, and tag writes and reads still succeed with no
    // dialog.
    ASSERT_TRUE(SetLock(1));
    ASSERT_TRUE(m_comm->ReadPlcStatusId());
    EXPECT_EQ(ProgramStatusIdRecord().bytes[31], 1);
    ASSERT_TRUE(m_comm->WriteTagValues(std::vector<uint8_t>{5, 0, 0, 0xAB, 0xCD}));
    std::vector<uint8_t> values;
    ASSERT_TRUE(m_comm->ReadTagValues(std::vector<uint8_t>{5, 0, 0}, values));
    EXPECT_EQ(values, (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_TRUE(m_dialogs->Messages().empty());

    std::vector<uint8_t> image;
    // 1 << 16 is the largest image size the caller accepts; the locked read fails with a dialog
    // containing error code 16, and the same read succeeds once SetLock(0) unlocks.
    EXPECT_FALSE(m_comm->ReadMemoryTypeImage(5, 1 << 16, image));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("Error Code: 16"), std::string::npos) << m_dialogs->Messages()[0].text;
    ASSERT_TRUE(SetLock(0));
    EXPECT_TRUE(m_comm->ReadMemoryTypeImage(5, 1 << 16, image));
}

TEST_F(SimCommandsTest, ImagesSignatureClockAndErrorLogRoundTrip)
{
    // Words go out most significant byte first and come back as stored.
    ASSERT_TRUE(m_comm->WriteMemoryTypeImage(5, std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    std::vector<uint8_t> image;
    // The image comes back low byte first per word (0x34,0x12,0x78,0x56), while RWords reads the
    // same registers high byte first as 0x1234 and 0x5678.
    ASSERT_TRUE(m_comm->ReadMemoryTypeImage(5, 1 << 16, image));
    ASSERT_GE(image.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 4), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(RWords(2), (std::vector<uint16_t>{0x1234, 0x5678}));
    // With a limit of 2 the stored image is longer, so the read fails with one dialog; rfind at
    // position 0 checks that the text starts with the given prefix.
    EXPECT_FALSE(m_comm->ReadMemoryTypeImage(5, 2, image)) << "longer than the image the caller knows";
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text.rfind("Address Type = 5, expected = 2, received = ", 0), 0u);

    const std::array<uint8_t, 7> signature = {9, 8, 7, 6, 5, 4, 3};
    ASSERT_TRUE(m_comm->WriteSignature(signature));
    std::array<uint8_t, 7> read{};
    ASSERT_TRUE(m_comm->ReadSignature(read));
    EXPECT_EQ(read, signature);

    std::array<uint8_t, 9> clock{};
    // The clock depends on the time of the run, so only the ranges of bytes 0 to 2 are checked.
    ASSERT_TRUE(m_comm->ReadPlcClock(clock));
    EXPECT_LE(clock[0], 59);
    EXPECT_LE(clock[1], 59);
    EXPECT_LE(clock[2], 23);

    // The log read after clearing must succeed; its contents are not checked.
    ASSERT_TRUE(m_comm->ClearErrorLog());
    std::vector<uint8_t> log;
    EXPECT_TRUE(m_comm->ReadErrorLog(log));
}

TEST_F(SimCommandsTest, NetworkAndRungGoInAndComeBack)
{
    const auto network = simtest::Network("N1");
    ASSERT_TRUE(m_comm->SendNetworkHeader(true, 1, network));
    // Rung 1 of 300 bytes is longer than one frame holds, so it checks a multi-frame send and
    // read-back.
    const auto first = simtest::Rung(0x11, 300);  // more than one frame holds
    const auto second = simtest::Rung(0x22);
    ASSERT_TRUE(m_comm->SendRung(true, 1, 1, first));
    ASSERT_TRUE(m_comm->SendRung(true, 1, 2, second));
    const auto replaced = simtest::Rung(0x33, 8);
    // Inserting false replaces rung 2 in place, so the counts still show two rungs and rung 2
    // reads back as the replacement.
    ASSERT_TRUE(m_comm->SendRung(false, 1, 2, replaced));

    std::vector<uint8_t> counts;
    ASSERT_TRUE(m_comm->ReadNetworkCounts(counts));
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_EQ(counts, (std::vector<uint8_t>{0, 1, 1, 0, 2})) << "one network of two rungs";
    std::vector<uint8_t> back;
    ASSERT_TRUE(m_comm->ReadNetworkHeader(1, back));
    EXPECT_EQ(back, network);
    ASSERT_TRUE(m_comm->ReadRung(1, 1, back));
    EXPECT_EQ(back, first);
    ASSERT_TRUE(m_comm->ReadRung(1, 2, back));
    EXPECT_EQ(back, replaced);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    ASSERT_TRUE(m_comm->ClearPlcProgram());
    ASSERT_TRUE(m_comm->ReadNetworkCounts(counts));
    // Bytes 0 and 1 of the counts read as a high-first number must be zero after ClearPlcProgram.
    EXPECT_EQ(counts[0] * 256 + counts[1], 0);
}

TEST_F(SimCommandsTest, MessageDatabaseAndProjectFilesRoundTrip)
{
    // The process id in the folder name keeps runs in parallel processes from sharing files.
    const auto folder = std::filesystem::temp_directory_path() / ("simcmd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder / name).string();
    };
    // A message database of 400 bytes (more than one frame), its length in bytes 0-3.
    std::vector<uint8_t> qmx = {0, 0, 0x01, 0x90};
    for (size_t k = 4; k < 400; ++k)
        qmx.push_back(static_cast<uint8_t>(k * 7));
    const std::string qmxPath = write("m.qmx", qmx);
    ASSERT_TRUE(m_comm->WriteMessageDatabase(qmxPath));
    const std::string backPath = (folder / "back.qmx").string();
    // The database is read into a new file and compared byte for byte with what was written, so
    // the length bytes come back too.
    ASSERT_TRUE(m_comm->ReadMessageDatabase(backPath));
    std::vector<uint8_t> back;
    ASSERT_TRUE(plat::ReadWholeFile(backPath, back));
    EXPECT_EQ(back, qmx);
    EXPECT_FALSE(m_comm->WriteMessageDatabase((folder / "missing.qmx").string()));

    std::vector<uint8_t> ptd, lsa, atr;
    // Before any project data is written the read fails with the no-program message.
    EXPECT_FALSE(m_comm->ReadProjectDataFiles(ptd, lsa, atr));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "There is no user program in PLC!");

    std::vector<uint8_t> tags(300, 0x5A);
    const std::vector<uint8_t> attributes = {1, 2, 3};
    // The atr path does not exist, yet the write succeeds and the atr read back is empty.
    ASSERT_TRUE(m_comm->WriteProjectDataFiles(write("p.ptd", tags), write("p.lsa", attributes),
                                              (folder / "missing.atr").string()));
    ASSERT_TRUE(m_comm->ReadProjectDataFiles(ptd, lsa, atr));
    EXPECT_EQ(ptd, tags);
    EXPECT_EQ(lsa, attributes);
    EXPECT_TRUE(atr.empty());
    std::filesystem::remove_all(folder);
}

TEST_F(SimCommandsTest, ConfigurationSettingsAndInitialValueSync)
{
    std::vector<std::vector<uint8_t>> records;
    // A new simulator returns no configuration records, and the two written records come back
    // equal and in order.
    ASSERT_TRUE(m_comm->ReadConfigurationSettings(records));
    EXPECT_TRUE(records.empty()) << "the simulator starts with none";
    const std::vector<std::vector<uint8_t>> written = {{0, 1, 5, 0, 2, 0x12, 0x34}, {0, 2, 5, 0, 8, 0, 1, 0, 2}};
    ASSERT_TRUE(m_comm->WriteConfigurationSettings(written));
    ASSERT_TRUE(m_comm->ReadConfigurationSettings(records));
    EXPECT_EQ(records, written);
    EXPECT_TRUE(m_comm->SendInitialValueSync(true, false));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}
