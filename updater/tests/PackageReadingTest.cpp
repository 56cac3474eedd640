// The package as the updater reads it: every field at the position the
// packager's layout gives, and a damaged package refused with its message.

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include "platform/base/UserDialogs.h"
#include "updater/QvupdateCore.h"

namespace {

using updatertest::BuildPackage;
using updatertest::PackageSpec;

// Load writes the bytes into the test's own folder and swaps in a fresh core each time, so reads
// from an earlier load in the same test carry no state over. m_dialogs records every message
// shown, and Texts reads them back.
class PackageReadingTest : public ::testing::Test {
protected:
    /// Writes the package under the name and points a fresh core at it.
    framsey::CQvupdateCore& Load(const std::vector<uint8_t>& bytes, const std::string& name = "PROJECT.PKG")
    {
        const std::string path = m_folder.Path(name);
        updatertest::WriteBytes(path, bytes);
        m_core = std::make_unique<framsey::CQvupdateCore>();
        m_core->SetPackagePath(path);
        return *m_core;
    }
    [[nodiscard]] std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }
    static PackageSpec PanelSpec()
    {
        PackageSpec spec;
        // Byte 0 is 160 and byte 1 is 3, with byte 3 left zero. The good-package test expects this
        // to classify as product type 1 in set 0.
        spec.deviceRecord[0] = 160;
        spec.deviceRecord[1] = 3;
        return spec;
    }

    updatertest::TempFolder m_folder;
    plat::DialogRecorder m_dialogs;
    std::unique_ptr<framsey::CQvupdateCore> m_core;
};

uint16_t U16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Little-endian: the byte at offset is low, the next one high.
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

TEST_F(PackageReadingTest, TheWrittenLayoutPutsEveryFieldWhereTheReaderLooks)
{
    PackageSpec spec = PanelSpec();
    spec.projectPackets = {updatertest::Frame(4, {0})};
    const auto bytes = BuildPackage(spec);
    const std::string text = updatertest::InformationText(spec.values);
    // The first four bytes must hold the size of the whole file.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes[6], '2');
    // l1 sits at offset 11, and the text runs from 18 for l1 - 11 bytes.
    const uint16_t l1 = U16At(bytes, 11);
    EXPECT_EQ(l1, text.size() + 11);
    EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 18 + l1 - 11), text);
    // l2 sits right after the information section at 13 + l1, and the record bytes begin at 20 +
    // l1.
    const uint16_t l2 = U16At(bytes, 13 + l1);
    EXPECT_EQ(bytes[20 + l1], 160) << "R0";
    EXPECT_EQ(bytes[21 + l1], 3) << "R1";
    // The section header starts at 17 + l1 + l2, and its packet count is 9 bytes in.
    EXPECT_EQ(U16At(bytes, 17 + l1 + l2 + 9), 1) << "project packet count in the section header";
    // Packets follow the 16-byte header, and each first frame byte comes after its 4-byte serial.
    EXPECT_EQ(bytes[17 + l1 + l2 + 16 + 4], 0xAA) << "the first frame after its 4 leading bytes";
    EXPECT_EQ(U16At(bytes, bytes.size() - 2),
              devframe::CalculateChecksum(1, std::span(bytes).first(bytes.size() - 2), 0));
}

TEST_F(PackageReadingTest, AGoodPackageIsReadFieldByField)
{
    PackageSpec spec = PanelSpec();
    // An empty company value must read back empty and be marked absent.
    spec.values[7] = "";  // no company
    auto& core = Load(BuildPackage(spec));
    ASSERT_TRUE(core.CheckPackage());
    ASSERT_TRUE(core.ReadOemInformation());
    ASSERT_TRUE(core.ReadPackageDeviceType());
    core.ReadDisplayOemFlag();
    EXPECT_EQ(core.formatVersion, 2);
    for (size_t k = 0; k < 14; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(core.oemSlots[k], spec.values[k]);
        EXPECT_EQ(core.oemSlotPresent[k], !spec.values[k].empty());
    }
    EXPECT_EQ(core.productType, 1);
    EXPECT_EQ(core.catalogueSet, 0);
    EXPECT_EQ(core.packageDeviceCode, 160);
    EXPECT_TRUE(core.displayOemInformation);
    EXPECT_FALSE(core.PackageHasFirmware());
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(PackageReadingTest, AChecksumOfTheFourProtocolBytesIsTheKnownValue)
{
    const std::vector<uint8_t> bytes{0x06, 0x10, 0x01, 0x12};
    // The serial-side checksum and the package checksum over the first 4 bytes of a file must give
    // the same value.
    EXPECT_EQ(framsey::CSerialComm::CalculateChecksum(1, bytes), 0x65B8);
    const std::string path = m_folder.Path("four.bin");
    updatertest::WriteBytes(path, bytes);
    framsey::CPackageFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(framsey::CQvupdateCore::ComputePackageChecksum(4, file), 0x65B8);
}

TEST_F(PackageReadingTest, TheNameMustEndInPkgInAnyCase)
{
    const auto bytes = BuildPackage(PanelSpec());
    // The extension check ignores case but needs exactly ".pkg" at the end, so ".pk" and ".pkgx"
    // fail.
    for (const auto& [name, good] : std::vector<std::pair<std::string, bool>>{
             {"PROJECT.PKG", true}, {"a.pkg", true}, {"a.Pkg", true}, {"a.pk", false}, {"a.pkgx", false}}) {
        SCOPED_TRACE(name);
        // Clearing before each load leaves Texts with only this case's messages.
        m_dialogs.Clear();
        EXPECT_EQ(Load(bytes, name).CheckPackage(), good);
        EXPECT_EQ(Texts(), good ? std::vector<std::string>{} : std::vector<std::string>{"Invalid package file."});
    }
}

TEST_F(PackageReadingTest, ADamagedPackageIsCorrupted)
{
    const auto good = BuildPackage(PanelSpec());
    auto shortLength = good;
    // Each copy is damaged one way. Lowering the length byte breaks the size match, and bit 0 of
    // byte 40 falls inside the information text. The top bit of the CRC's high byte is flipped,
    // and dropping 10 bytes makes the file shorter than its length.
    shortLength[0] = static_cast<uint8_t>(shortLength[0] - 1);
    auto changedByte = good;
    changedByte[40] ^= 0x01;
    auto changedCrc = good;
    changedCrc.back() ^= 0x80;
    auto cut = good;
    cut.erase(cut.end() - 10, cut.end());
    for (const auto* bytes : {&shortLength, &changedByte, &changedCrc, &cut}) {
        m_dialogs.Clear();
        EXPECT_FALSE(Load(*bytes).CheckPackage());
        EXPECT_EQ(Texts(), std::vector<std::string>{"Package File is corrupted."});
    }
    m_dialogs.Clear();
    EXPECT_FALSE(Load(std::vector<uint8_t>{1, 0}).CheckPackage()) << "shorter than its length field";
    EXPECT_EQ(Texts(), std::vector<std::string>{"Package File is corrupted."});
}

TEST_F(PackageReadingTest, AMissingPackageCannotBeOpened)
{
    framsey::CQvupdateCore core;
    core.SetPackagePath(m_folder.Path("none.pkg"));
    EXPECT_FALSE(core.CheckPackage());
    EXPECT_FALSE(core.ReadOemInformation());
    EXPECT_FALSE(core.ReadPackageDeviceType());
    // Each of the three calls reports its own open failure.
    EXPECT_EQ(Texts(), std::vector<std::string>(3, "Unable to open Package File"));
}

TEST_F(PackageReadingTest, ADeviceRecordPastTheEndIsRefusedNotInvented)
{
    // Sealed with a right length and CRC, but the information length points past the file.
    auto bytes = BuildPackage(PanelSpec());
    // 0x7FF0 points far past the end of the file. Reseal keeps the length and CRC right, so
    // CheckPackage passes, and only ReadPackageDeviceType can catch it.
    bytes[11] = 0xF0;
    bytes[12] = 0x7F;
    updatertest::Reseal(bytes);
    auto& core = Load(bytes);
    ASSERT_TRUE(core.CheckPackage());
    EXPECT_TRUE(core.ReadOemInformation());
    EXPECT_FALSE(core.ReadPackageDeviceType());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Package File is corrupted."});
}

struct ClassificationCase {
    uint8_t r0;
    uint8_t r3;
    int productType;
    int catalogueSet;
};

TEST_F(PackageReadingTest, TheDeviceRecordClassifiesTheProduct)
{
    // Byte 3 values 51, 52 and 55 give product type 3 in set 0 whatever byte 0 holds. Otherwise
    // byte 0 decides: 96 and 106 give type 2 in set 11, and 167 and 171 give type 1 in set 13.
    const std::vector<ClassificationCase> cases{
        {96, 0, 2, 11},  {106, 0, 2, 11}, {80, 0, 1, 0},   {195, 0, 1, 0},   {167, 0, 1, 13},
        {171, 0, 1, 13}, {162, 0, 1, 12}, {190, 0, 1, 12}, {181, 0, 1, 14},  {96, 52, 3, 0},
        {255, 51, 3, 0}, {7, 55, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r0) << "/" << int(c.r3));
        PackageSpec spec;
        spec.deviceRecord[0] = c.r0;
        spec.deviceRecord[3] = c.r3;
        auto& core = Load(BuildPackage(spec));
        ASSERT_TRUE(core.ReadPackageDeviceType());
        EXPECT_EQ(core.productType, c.productType);
        EXPECT_EQ(core.catalogueSet, c.catalogueSet);
        EXPECT_EQ(core.packageDeviceCode, c.r0);
    }
    // Byte 0 of 1 with byte 3 zero matches no class and is refused with a message.
    PackageSpec unknown;
    unknown.deviceRecord[0] = 1;
    EXPECT_FALSE(Load(BuildPackage(unknown)).ReadPackageDeviceType());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid device type"});
}

TEST_F(PackageReadingTest, TheFirmwareTextSaysWhetherThePackageHasFirmware)
{
    struct Case {
        std::string text;
        int productType;
        bool firmware;
    };
    // For product type 2, any text but exactly "N/A" means firmware, even "N/A " with a trailing
    // space. For type 1, "Panel:" and "PLC:" texts count while "Rev 3" and "N/A" do not.
    for (const auto& c : std::vector<Case>{{"N/A", 2, false},
                                           {"N/A ", 2, true},
                                           {"Rev 3", 2, true},
                                           {"Rev 3", 1, false},
                                           {"Panel: 4.2", 1, true},
                                           {"PLC: D.17", 1, true},
                                           {"N/A", 1, false}}) {
        SCOPED_TRACE(c.text);
        framsey::CQvupdateCore core;
        // The slots and product type are set directly, so no package file is needed.
        core.oemSlots[5] = c.text;
        core.productType = c.productType;
        EXPECT_EQ(core.PackageHasFirmware(), c.firmware);
    }
}

TEST_F(PackageReadingTest, OnlyTheFirstCharacterOfTheDisplayFlagCounts)
{
    for (const auto& [text, shown] : std::vector<std::pair<std::string, bool>>{
             {"yes", true}, {"Y", true}, {"YES", true}, {"N", false}, {"", false}, {"no", false}}) {
        framsey::CQvupdateCore core;
        core.oemSlots[6] = text;
        core.ReadDisplayOemFlag();
        EXPECT_EQ(core.displayOemInformation, shown) << text;
    }
}

TEST_F(PackageReadingTest, LongValuesAreCutAndMissingLinesLeftEmpty)
{
    PackageSpec spec = PanelSpec();
    spec.values[9] = std::string(200, 'm');
    auto& core = Load(BuildPackage(spec));
    ASSERT_TRUE(core.ReadOemInformation());
    // A 200-character value is cut to 127, and the lines after it still read normally.
    EXPECT_EQ(core.oemSlots[9], std::string(127, 'm'));
    EXPECT_EQ(core.oemSlots[13], "555-0100");

    // A section that carries only the first three lines.
    auto bytes = BuildPackage(spec);
    const std::string three = "Product Type = P\r\nProgram Loader Version = 1\r\nMinimum Firmware Required = 2\r\n";
    // The first 18 bytes run up to where the text starts. The information length is then rewritten
    // for just three lines.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 18);
    cut[11] = static_cast<uint8_t>(three.size() + 11);
    cut[12] = 0;
    cut.insert(cut.end(), three.begin(), three.end());
    // The file is not resealed, since only ReadOemInformation runs here. The zeros keep the bytes
    // after the text inside the file.
    cut.insert(cut.end(), 8, 0);
    auto& shortCore = Load(cut);
    ASSERT_TRUE(shortCore.ReadOemInformation());
    // A key with no line leaves its slot empty and marked absent.
    EXPECT_EQ(shortCore.oemSlots[2], "2");
    EXPECT_EQ(shortCore.oemSlots[3], "");
    EXPECT_FALSE(shortCore.oemSlotPresent[3]);
}

TEST_F(PackageReadingTest, ANonDigitVersionCountsAsZero)
{
    PackageSpec spec = PanelSpec();
    // A version byte of 'x' must read as format version 0.
    spec.version = 'x';
    auto& core = Load(BuildPackage(spec));
    ASSERT_TRUE(core.ReadOemInformation());
    EXPECT_EQ(core.formatVersion, 0);
}

}  // namespace
