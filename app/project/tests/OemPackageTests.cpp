/*
 * Checks the OEM package builder from end to end. SetUp opens a project through a startup-dialog
 * hook, then CreatePackage writes a zip archive holding the package. The tests walk the package's
 * sections by byte offset, checking every length field, CRC and separator, and then hand the bytes
 * to the updater core to confirm it accepts, reads and replays them. TestPackager replaces the
 * save, the firmware focus and the clock so that runs repeat exactly and calls can be counted.
 * SetUp must run the startup dialog before any packaging. The refusal test resets the global PLC
 * kind and program folder before every case and restores the folder at the end.
 */
#include "app/project/OemPackage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "app/project/ProjectStrings.h"
#include "app/project/UsbLoaderFiles.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/tests/AppTestFixture.h"
#include "comm/tests/TestDevice.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/project/ZipArchive.h"
#include "platform/base/File.h"
#include "tags/TagsStrings.h"
#include "updater/QvupdateCore.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Startup hook that answers the dialog with a preset choice, so SetUp can open a project without
// user input.
class NewProjectUi : public CProjectUiHooks {
public:
    void RunStartupDialog(CStartupChoice& choice) override { choice = m_choice; }
    CStartupChoice m_choice;
};

/// The core with a fixed day and a counted save.
class TestPackager : public CCreateOEMPackageCore {
public:
    // saves counts calls to SavePackagedProject, saveResult set to false makes that save fail, and
    // focused counts FocusFirmwareFile calls; the refusal test expects a focus only in the PLC
    // mismatch case.
    int saves = 0;
    bool saveResult = true;
    int focused = 0;

protected:
    bool SavePackagedProject() override
    {
        ++saves;
        // Short-circuit: with saveResult false the base save never runs, but the call has already
        // been counted.
        return saveResult && CCreateOEMPackageCore::SavePackagedProject();
    }
    void FocusFirmwareFile() override { ++focused; }
    // A fixed local moment keeps the packaged date line identical on every run. Midday means that
    // tm_isdst left at 0 by the value-initialisation cannot push the result into another day.
    std::time_t Now() const override
    {
        std::tm day{};
        day.tm_year = 2026 - 1900;
        day.tm_mon = 2;
        day.tm_mday = 7;
        day.tm_hour = 12;
        return std::mktime(&day);
    }
};

// Little-endian reads. U16 takes b[at] as the low byte and b[at + 1] as the high byte, so 0x41,
// 0x00 gives 65. U32 joins two U16 values, low half first. There is no bounds check: callers must
// keep the last byte read inside b.
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16; }
// Checksum of count bytes starting at from, using the device frame checksum with mode 1 and seed
// 0.
uint16_t Crc(const Bytes& b, size_t from, size_t count)
{
    return devframe::CalculateChecksum(1, std::span(b).subspan(from, count), 0);
}
// Slice copies count bytes from at. Text gives a string's raw bytes with no terminator, so both
// compare directly.
Bytes Slice(const Bytes& b, size_t at, size_t count) { return {b.begin() + at, b.begin() + at + count}; }
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

/// A recorded section at start: its header and trailer against the layout,
/// its frames (each whole, with its CRC); returns the offset after it.
size_t CheckRecordedSection(const Bytes& b, size_t start, size_t& frames)
{
    // Layout from start: a 4-byte length, "\r\n1\r\n", a 2-byte frame count, "\r\n", one slot
    // byte, the frames up to dataEnd, "\r\n", a CRC and "\r\n\r\n". The length counts from start -
    // 2, the "\r\n" that ends the section before.
    const uint32_t length = U32(b, start);
    EXPECT_EQ(Slice(b, start + 4, 5), Text("\r\n1\r\n"));
    const uint16_t count = U16(b, start + 9);
    EXPECT_EQ(Slice(b, start + 11, 2), Text("\r\n"));
    EXPECT_EQ(b[start + 13], count != 0 ? '1' : 0) << "a zero count keeps the placeholder";
    // Example: start 500 with a length of 100 gives dataEnd 598, so the frames occupy bytes 514 to
    // 597.
    const size_t dataEnd = start - 2 + length;
    std::vector<std::span<const uint8_t>> split;
    std::string error;
    EXPECT_TRUE(devframe::SplitRecordedFrames(std::span(b).subspan(start + 14, dataEnd - start - 14), split, &error))
        << error;
    EXPECT_EQ(split.size(), count);
    frames = split.size();
    EXPECT_EQ(Slice(b, dataEnd, 2), Text("\r\n"));
    // The CRC covers start - 2 through the last frame byte and leaves out the "\r\n" at dataEnd.
    EXPECT_EQ(U16(b, dataEnd + 2), Crc(b, start - 2, length));
    EXPECT_EQ(Slice(b, dataEnd + 4, 4), Text("\r\n\r\n"));
    // The 8 bytes skipped are "\r\n", the CRC and "\r\n\r\n"; the result is where the next
    // section's length field begins.
    return dataEnd + 8;
}

class OemPackageTest : public AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterProjectStrings();
        RegisterTagsStrings();
        m_world.Start(m_root);
        m_app->SetProjectUiHooks(&m_ui);
        // Choose fills the hook's answer, and the dialog must return 1 so that a project is open
        // before anything is packaged.
        ASSERT_TRUE(LifecycleTestWorld::Choose(m_ui.m_choice, "Tank.lmp", "101112P"));
        ASSERT_EQ(m_app->RunStartupDialog(), 1);
        // The device section of the package begins with this PLC kind byte, and the firmware file
        // has to match it.
        g_cPlcKind = 'j';
        m_out = m_root / "out";
        fs::create_directories(m_out);
        // The .pkg file is built in the package folder and then removed once it is archived.
        m_packager.m_strArchivePath = (m_out / "Tank_OEM Package.zip").string();
        m_packager.m_strPackageFolder = m_out.string();
    }
    void TearDown() override
    {
        m_world.Stop();
        AppTest::TearDown();
    }
    [[nodiscard]] fs::path Root() const { return m_root; }
    // Reads the archive from disk and parses it. Read and parse failures are reported as non-fatal
    // expectations, and whatever entries were parsed are still returned.
    [[nodiscard]] std::vector<zip_archive::Entry> Archive() const
    {
        Bytes bytes;
        EXPECT_TRUE(plat::ReadWholeFile(m_packager.m_strArchivePath, bytes));
        std::vector<zip_archive::Entry> entries;
        std::string reason;
        EXPECT_TRUE(zip_archive::Read(bytes, entries, reason)) << reason;
        return entries;
    }
    /// The package out of the archive.
    [[nodiscard]] Bytes Package() const
    {
        // Returns the first entry with the package's name; an archive without one fails the test
        // and yields no bytes.
        for (auto& entry : Archive())
            if (entry.name == "Tank.pkg")
                return entry.bytes;
        ADD_FAILURE() << "no package in the archive";
        return {};
    }
    /// A firmware file for the rack PLC, revision B.4.
    std::string FirmwareFile()
    {
        const fs::path folder = m_root / "firmware";
        WriteFile(folder / "plc.hex_plc", "S0030000FC\nS311000000000000000000000000420400" "6AFF\nS1060000AABBFF\n"
                                          "S9030000FC\n");
        return folder.string();
    }
    // Texts of all message boxes shown so far, in the order they were shown.
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }

    LifecycleTestWorld m_world;
    NewProjectUi m_ui;
    TestPackager m_packager;
    fs::path m_out;
};

}  // namespace

/// The frames' codes of a recorded section.
std::vector<int> SectionCodes(const Bytes& b, size_t start)
{
    // Frames are split as in CheckRecordedSection; each frame's code is its byte at index 4.
    std::vector<std::span<const uint8_t>> split;
    const size_t dataEnd = start - 2 + U32(b, start);
    EXPECT_TRUE(devframe::SplitRecordedFrames(std::span(b).subspan(start + 14, dataEnd - start - 14), split));
    std::vector<int> codes;
    for (const auto frame : split)
        codes.push_back(frame[4]);
    return codes;
}

std::string WritePackageFile(const fs::path& folder, const Bytes& bytes)
{
    // Every call overwrites the same replay.pkg, so the updater can be pointed at a fresh copy or
    // a damaged one in turn.
    const std::string path = (folder / "replay.pkg").string();
    EXPECT_TRUE(plat::AtomicReplace(path, bytes));
    return path;
}

TEST_F(OemPackageTest, APackageWithoutFirmwareOrOemInformationHoldsItsSectionsFieldByField)
{
    // Packaging saves the project exactly once, shows only the success message, and leaves the
    // archive in the folder.
    ASSERT_TRUE(m_packager.CreatePackage());
    EXPECT_EQ(m_packager.saves, 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Package file successfully created!"});
    EXPECT_EQ(m_dialogs->Messages().back().type, plat::MB_ICONINFORMATION);
    EXPECT_FALSE(fs::exists(m_out / "Tank.pkg")) << "only the archive remains";
    std::vector<std::string> names;
    for (const auto& entry : Archive())
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Framsey", "Tank.pkg", "libNubrix.so"}));

    const Bytes b = Package();
    ASSERT_GT(b.size(), 200u);
    // The first 4 bytes hold the size of the whole package.
    EXPECT_EQ(U32(b, 0), b.size());
    EXPECT_EQ(Slice(b, 4, 7), Text("\r\n1\r\n\r\n"));

    // The 2-byte header length at offset 11 counts from offset 11. A stored 211 gives 200 text
    // bytes at offsets 18 to 217, with the CRC at 218.
    const size_t n = U16(b, 11) - 11u;
    EXPECT_EQ(Slice(b, 13, 5), Text("\r\n1\r\n"));
    const std::string text(b.begin() + 18, b.begin() + 18 + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(text, "Product Type = Lumbrel\r\nProgram Loader Version =  V1.00\r\nMinimum Firmware Required = C.0\r\n"
                    "Project Name = Tank.lmp\r\nDate Packaged =  3-07-2026\r\nFirmware Included = N/A\r\n"
                    "Display OEM Information = N\r\n");
    // The header CRC was taken before the total length (bytes 0 to 3) and byte 6 were filled in,
    // so those bytes are zeroed in a copy to rebuild it. The next check confirms that the final
    // bytes give a different CRC.
    Bytes beforeHeader = b;
    for (const size_t at : {0, 1, 2, 3, 6})
        beforeHeader[at] = 0;
    EXPECT_EQ(U16(b, 18 + n), Crc(beforeHeader, 0, 18 + n)) << "taken while the header held zeros";
    EXPECT_NE(U16(b, 18 + n), Crc(b, 0, 18 + n));
    EXPECT_EQ(Slice(b, 20 + n, 4), Text("\r\n\r\n"));

    // The device section starts at p with a 2-byte length of 65 counted from p - 2. It holds a
    // 54-byte block that begins with the PLC kind and is otherwise zero. Its CRC span runs from p
    // - 2 up to the CRC itself, so unlike the recorded sections it includes the "\r\n" after the
    // block.
    const size_t p = 24 + n;
    EXPECT_EQ(U16(b, p), 65);
    EXPECT_EQ(Slice(b, p + 2, 5), Text("\r\n1\r\n"));
    Bytes block(54, 0);
    block[0] = 'j';
    EXPECT_EQ(Slice(b, p + 7, 54), block);
    EXPECT_EQ(Slice(b, p + 61, 2), Text("\r\n"));
    EXPECT_EQ(U16(b, p + 63), Crc(b, p - 2, 65));
    EXPECT_EQ(Slice(b, p + 65, 4), Text("\r\n\r\n"));

    size_t frames = 0;
    // With no firmware, the project section comes straight after the device section. Only a 2-byte
    // CRC over everything before it follows.
    const size_t end = CheckRecordedSection(b, p + 69, frames);
    ASSERT_EQ(end + 2, b.size());
    EXPECT_EQ(U16(b, end), Crc(b, 0, end));
    const auto codes = SectionCodes(b, p + 69);
    ASSERT_GE(codes.size(), 8u);
    // The recorded project frames open and close with fixed code sequences, and code 54 appears
    // somewhere between them.
    EXPECT_EQ((std::vector<int>(codes.begin(), codes.begin() + 5)), (std::vector<int>{18, 29, 4, 5, 3}));
    EXPECT_EQ((std::vector<int>(codes.end() - 3, codes.end())), (std::vector<int>{4, 1, 30}));
    EXPECT_NE(std::find(codes.begin(), codes.end(), 54), codes.end()) << "the configuration settings";

    // The updater takes it.
    framsey::CQvupdateCore updater;
    updater.SetPackagePath(WritePackageFile(m_out, b));
    ASSERT_TRUE(updater.CheckPackage());
    ASSERT_TRUE(updater.ReadOemInformation());
    EXPECT_EQ(updater.formatVersion, 1);
    EXPECT_EQ(updater.oemSlots[framsey::kSlotProjectName], "Tank.lmp");
    EXPECT_EQ(updater.oemSlots[framsey::kSlotFirmware], "N/A");
    EXPECT_EQ(updater.oemSlots[framsey::kSlotDisplayOem], "N");
    ASSERT_TRUE(updater.ReadPackageDeviceType());
    EXPECT_EQ(updater.productType, 2);
    EXPECT_EQ(updater.packageDeviceCode, 'j');
    EXPECT_FALSE(updater.PackageHasFirmware());
    // A package without firmware still gets through SendFirmware, and no message is added beyond
    // the success message.
    EXPECT_TRUE(updater.SendFirmware(false)) << "its packet walk reaches the end of the frames";
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);

    // Flipping one bit inside the device block must break its CRC, so CheckPackage refuses the
    // package and shows the corruption message.
    Bytes damaged = b;
    damaged[p + 20] ^= 1;
    updater.SetPackagePath(WritePackageFile(m_out, damaged));
    EXPECT_FALSE(updater.CheckPackage());
    EXPECT_EQ(Texts().back(), "Package File is corrupted.");
}

TEST_F(OemPackageTest, FirmwareAndOemInformationAddTheirLinesAndTheFirmwareSection)
{
    m_packager.m_bIncludeFirmware = true;
    m_packager.m_strFirmwareFolder = FirmwareFile();
    m_packager.m_strFirmwareFileName = "plc.hex_plc";
    m_packager.m_bDisplayOemInfo = true;
    // Seven OEM strings in slot order. The 256-character entry checks that long values are written
    // in full, and the empty one still gets its line with nothing after " = ".
    m_packager.m_strOemInfo = {"Acme", "Filler 3", "Thanks", std::string(256, 'c'), "www.example.com", "", "555"};
    ASSERT_TRUE(m_packager.CreatePackage());
    const Bytes b = Package();
    const size_t n = U16(b, 11) - 11u;
    const std::string text(b.begin() + 18, b.begin() + 18 + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(text.find("\r\nFirmware Included = B.4\r\nDisplay OEM Information = Y\r\nCompany = Acme\r\n"
                        "Machine = Filler 3\r\nMessage = Thanks\r\nCaution = " +
                        std::string(256, 'c') + "\r\nWebsite = www.example.com\r\nEmail = \r\nPhone = 555\r\n"),
              std::string::npos)
        << text;
    // The phone line ends the header text, so no line follows the last OEM slot.
    EXPECT_TRUE(text.ends_with("Phone = 555\r\n"));

    // The firmware section sits where the project section sits in a package without firmware, and
    // the project section follows it.
    const size_t firmware = 24 + n + 69;
    size_t frames = 0;
    const size_t project = CheckRecordedSection(b, firmware, frames);
    const auto firmwareCodes = SectionCodes(b, firmware);
    ASSERT_GE(firmwareCodes.size(), 4u);
    EXPECT_EQ((std::vector<int>(firmwareCodes.begin(), firmwareCodes.begin() + 2)), (std::vector<int>{18, 27}));
    EXPECT_EQ(firmwareCodes.back(), 28);
    // frames is reused here; only the returned offset matters.
    const size_t end = CheckRecordedSection(b, project, frames);
    EXPECT_EQ(end + 2, b.size());
    EXPECT_EQ(SectionCodes(b, project).back(), 30);

    framsey::CQvupdateCore updater;
    updater.SetPackagePath(WritePackageFile(m_out, b));
    ASSERT_TRUE(updater.CheckPackage());
    ASSERT_TRUE(updater.ReadOemInformation());
    ASSERT_TRUE(updater.ReadPackageDeviceType());
    updater.ReadDisplayOemFlag();
    EXPECT_TRUE(updater.displayOemInformation);
    EXPECT_EQ(updater.oemSlots[framsey::kSlotCompany], "Acme");
    EXPECT_EQ(updater.oemSlots[framsey::kSlotPhone], "555");
    EXPECT_TRUE(updater.PackageHasFirmware());
    EXPECT_TRUE(updater.SendFirmware(false));
}

TEST_F(OemPackageTest, RefusedInputsAndMissingFilesLeaveNoPackageBehind)
{
    // prepare changes the fresh packager or the globals, texts is the exact list of messages
    // expected, and saves is how often the save ran before the failure.
    struct Case {
        const char* name;
        std::function<void(TestPackager&, OemPackageTest&)> prepare;
        std::vector<std::string> texts;
        int saves;
    };
    const std::string missingUpdater =
        "QvUpdate.exe utility not found in the current directory. Unable to create OEM packager file";
    const std::string missingLibraries =
        "Supported files not found in the current directory. Unable to create OEM packager file";
    // The two input checks refuse before any save (saves 0). The other cases fail after the save
    // has run once.
    const std::vector<Case> cases = {
        {"firmware without its folder", [](TestPackager& p, OemPackageTest&) { p.m_bIncludeFirmware = true; },
         {"Please Select the Firmware File..."}, 0},
        {"no archive", [](TestPackager& p, OemPackageTest&) { p.m_strArchivePath.clear(); },
         {"Please Give OEM Packager file name..."}, 0},
        {"the save failed", [](TestPackager& p, OemPackageTest&) { p.saveResult = false; }, {}, 1},
        {"firmware of another PLC",
         [](TestPackager& p, OemPackageTest& t) {
             p.m_bIncludeFirmware = true;
             p.m_strFirmwareFolder = t.FirmwareFile();
             p.m_strFirmwareFileName = "plc.hex_plc";
             g_cPlcKind = 'f';
         },
         {"Firmware-PLC compatibility mismatch.\nPlease select different Firmware File!",
          "Error while creating packager file!"},
         1},
        {"no updater",
         [](TestPackager&, OemPackageTest& t) {
             // An empty program folder lacks both the updater and the support libraries, so the
             // updater check fails first.
             g_strProgramFolder = (t.Root() / "empty").string() + "/";
             fs::create_directories(t.Root() / "empty");
         },
         {missingUpdater}, 1},
        {"no Ethernet library",
         [](TestPackager&, OemPackageTest& t) {
             const fs::path folder = t.Root() / "updater-only";
             // Only the updater is present here, so the library check is the next one to fail.
             WriteFile(folder / kOemUpdaterProgram, "#!/bin/sh\n");
             g_strProgramFolder = folder.string() + "/";
         },
         {missingLibraries}, 1},
    };
    // Every case starts from this folder, and it is restored after the loop.
    const std::string programFolder = g_strProgramFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh packager per case starts its counters at zero, and it takes the fixture's output
        // paths.
        TestPackager packager;
        packager.m_strArchivePath = m_packager.m_strArchivePath;
        packager.m_strPackageFolder = m_packager.m_strPackageFolder;
        g_cPlcKind = 'j';
        g_strProgramFolder = programFolder;
        m_dialogs->Clear();
        c.prepare(packager, *this);
        EXPECT_FALSE(packager.CreatePackage());
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(packager.saves, c.saves);
        EXPECT_EQ(packager.focused, c.name == std::string("firmware of another PLC") ? 1 : 0);
        // A refused run leaves neither the package nor the archive behind.
        EXPECT_FALSE(fs::exists(m_out / "Tank.pkg"));
        EXPECT_FALSE(fs::exists(m_packager.m_strArchivePath));
    }
    g_strProgramFolder = programFolder;
}

TEST_F(OemPackageTest, TheUpdaterReplaysThePackagedProjectFrameForFrame)
{
    m_packager.m_bIncludeFirmware = true;
    m_packager.m_strFirmwareFolder = FirmwareFile();
    m_packager.m_strFirmwareFileName = "plc.hex_plc";
    ASSERT_TRUE(m_packager.CreatePackage());
    const Bytes b = Package();
    const size_t n = U16(b, 11) - 11u;
    size_t frames = 0;
    // With firmware the project section is the second recorded section; its frames are what the
    // updater must send.
    const size_t project = CheckRecordedSection(b, 24 + n + 69, frames);
    std::vector<std::span<const uint8_t>> recorded;
    ASSERT_TRUE(devframe::SplitRecordedFrames(std::span(b).subspan(project + 14, project - 2 + U32(b, project) - project - 14),
                                              recorded));

    // The test device sits behind a local TCP server and records every request it receives.
    testdev::TestDevice device;
    testdev::TcpDeviceServer server(device);
    framsey::CQvupdateCore updater;
    updater.SetPackagePath(WritePackageFile(m_out, b));
    ASSERT_TRUE(updater.CheckPackage());
    ASSERT_TRUE(updater.ReadOemInformation());
    ASSERT_TRUE(updater.ReadPackageDeviceType());
    // These settings point the updater's link at the local server, and the timeout override limits
    // each wait to 500 ms.
    updater.m_comm.m_linkMode = 101;
    updater.m_comm.m_ipAddress = "127.0.0.1";
    updater.m_comm.m_tcpPort = server.Port();
    updater.m_comm.m_serial.m_timeoutOverrideMs = 500;
    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDYES);  // restart the PLC with the last frame
    ASSERT_TRUE(updater.SendProject()) << ::testing::PrintToString(Texts());
    // The recorded requests are read while holding the device's mutex.
    std::lock_guard lock(device.mutex);
    // The device must receive exactly the recorded frames, in order and byte for byte.
    ASSERT_EQ(device.requests.size(), recorded.size());
    for (size_t k = 0; k < recorded.size(); ++k)
        EXPECT_EQ(device.requests[k], Bytes(recorded[k].begin(), recorded[k].end())) << "frame " << k + 1;
}

TEST(OemPackageSections, AZeroFrameCountKeepsThePlaceholderZeros)
{
    plat::MemoryFile file;
    // An open section starting at offset 2: a zero length placeholder, the separators, a 0 where
    // the '1' goes, a zero frame count, and a zero slot byte at 15.
    const Bytes before{'\r', '\n', 0, 0, 0, 0, '\r', '\n', 0, '\r', '\n', 0, 0, '\r', '\n', 0};
    ASSERT_TRUE(file.Write(before.data(), before.size()));
    // Closing sets the length to 16, which is the file length measured from start - 2 = 0. It
    // writes the '1' and leaves the zero count and the slot byte as they were.
    ASSERT_TRUE(CCreateOEMPackageCore::CloseSection(file, 2, file.Length(), 0, true));
    const Bytes& b = file.Bytes();
    const Bytes head{'\r', '\n', 16, 0, 0, 0, '\r', '\n', '1', '\r', '\n', 0, 0, '\r', '\n', 0};
    ASSERT_EQ(b.size(), 16u + 8u);
    EXPECT_EQ(Slice(b, 0, 16), head);
    EXPECT_EQ(Slice(b, 16, 2), Text("\r\n"));
    // It then appends "\r\n", a CRC over all 16 head bytes, and "\r\n\r\n", for 24 bytes in total.
    EXPECT_EQ(U16(b, 18), Crc(head, 0, 16));
    EXPECT_EQ(Slice(b, 20, 4), Text("\r\n\r\n"));
}
