/*
 * Drives CLadSystemAttr's attribute file, whose image opens with two sections, each led by its own
 * length. The first section holds colour indices, the protection password's cipher and an optional
 * model byte. The second holds the base size, module records, PID loop records, project version,
 * access password, fixed bytes and clear-on-power-up ranges. Tests compare images with golden
 * files, round-trip through SaveFile and LoadFile, read format version 0 and damaged images, and
 * vary the key that enciphers the password. The Edit methods hand a live object to a callback and
 * keep or undo its changes by the callback's result.
 */
#include "PlcConfigTestFixture.h"

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "imagelib/QvMetaUtility.h"
#include "outside/encryption/Encryption.h"
#include "platform/base/File.h"
#include "platform/base/Settings.h"
#include "platform/gfx/Color.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ModuleRegisters.h"
#include "tags/PlcMemoryType.h"

namespace {

class LadSystemAttrTest : public PlcConfigTest {
protected:
    [[nodiscard]] std::string LsaPath() const { return GetProjectFileName(ProjectPath(), PFK_SYSTEM_ATTRIBUTES); }
    [[nodiscard]] std::string NetPath() const { return GetProjectFileName(ProjectPath(), PFK_DEVICE_NETWORKS); }
    // Serialises without touching disk; tests use it to inspect layouts and to feed ReadFromFile.
    static std::vector<uint8_t> Image(CLadSystemAttr& attr)
    {
        std::vector<uint8_t> image;
        EXPECT_TRUE(attr.WriteToFile(image));
        return image;
    }
    // Each section starts with its total length, little-endian, counting its own two length bytes.
    // Section two therefore begins at offset l1 and holds its length at l1 and l1 + 1. In the
    // empty file these lengths are 29 and 51.
    static size_t SectionOneLength(const std::vector<uint8_t>& image) { return image[0] | (image[1] << 8); }
    static size_t SectionTwoLength(const std::vector<uint8_t>& image)
    {
        const size_t l1 = SectionOneLength(image);
        return image[l1] | (image[l1 + 1] << 8);
    }
    /// A project with every kind of content.
    static void FillProject(CLadSystemAttr& attr)
    {
        // Base size index 1 gives five module positions, 0 through 4.
        attr.m_nBaseSizeIndex = 1;
        // The arguments are serial id, position, input start and output start, the fields the
        // round-trip checks compare.
        attr.AddRemoteIOModule(37, 0, 1, 0);
        attr.AddRemoteIOModule(48, 1, 1, 1);
        attr.m_remoteIOModules.back()->m_thermoParams.m_words = {81, 199, 8, 13};
        attr.AddRemoteIOModule(31, 2, 5, 5);
        auto& pwm = attr.m_remoteIOModules.back()->m_pwmParams;
        pwm.m_nOutputMode = {PWM_MODE_PTO, PWM_MODE_PLS};
        pwm.m_nRampUp[0] = 100;
        pwm.m_nFrequency[0] = 50;
        pwm.m_nPulseCount[0] = 70000;
        pwm.m_nPlsSetpoint[1] = {1, 2, 3, 0x00040005};
        attr.AddRemoteIOModule(47, 3, 9, 23);
        auto& counter = attr.m_remoteIOModules.back()->m_counterParams;
        counter.m_nC1Sp1On = 1000;
        counter.m_nC2Preset = 16777215;
        counter.m_nC1CountMode = 2;
        counter.m_nC1PresetMode = 2;
        counter.m_nC2CountMode = 4;
        attr.AddRemoteIOModule(39, 4, 0, 1);
        attr.AddRemoteIOModule(37, 5, 17, 0);  // beyond the five positions: not written
        CLadPID first;
        first.m_nPVTagId = 3;
        first.m_nCVTagId = 4;
        first.m_nBaseRegisterTagId = 5;
        first.m_BaseRegisterOffset.SetValue(200);
        first.m_nSetpoint = 1234;
        first.m_nBaseDiscreteTagId = 6;
        first.m_BaseDiscreteOffset.SetValue(40);
        CLadPID second;
        second.m_nPIDMathType = CLadPID::kMathType1;
        second.m_BaseRegisterOffset.SetValue(300);
        second.m_BaseDiscreteOffset.SetValue(60);
        second.m_bControlOutputEnabled = 1;
        second.m_nControlOutputTagId = 7;
        second.m_nCycleTime = 25;
        // The first loop stays math Type2, while the second is Type1 with its control output
        // enabled. The file therefore carries one 29-byte and one 28-byte loop record.
        attr.m_pidLoops = {first, second};
        // The protection password is enciphered into section one, which grows by its seven bytes.
        attr.SetProtectionPassword("Secret1");
        attr.m_strAccessPassword = "reader";
        attr.m_bAccessPasswordRequired = 1;
        attr.m_clearOnPowerUp = {{PLC_MEMORY_R, 1, 100}, {PLC_MEMORY_HASH_R, 3, 64}};
        attr.m_bMapModbusInputCoils = 1;
        attr.m_highSpeedCounters.count = 2;
        attr.m_highSpeedCounters.counter2Type = 1;
        attr.m_highSpeedCounters.setpointStart = 897;
        attr.m_highSpeedCounters.outputEnables = 0x81;
        attr.m_highSpeedCounters.outputMaps[7] = 0x8001;
        // Device network settings go to the separate network file, and their attribute records are
        // compared after loading.
        attr.m_deviceNetworks[0].m_nNetworkType = DEVICE_NETWORK_DEVICENET;
        attr.m_deviceNetworks[0].m_nNodeAddress = 12;
        attr.m_deviceNetworks[1].m_bConfigureEthernet = 1;
        attr.m_deviceNetworks[1].m_ipAddress = {192, 168, 0, 10};
    }
};

TEST_F(LadSystemAttrTest, EmptyProjectFile)
{
    CLadSystemAttr attr;
    // SaveFile returns 1 on success. It writes the attribute file, the device network file and the
    // memory image file.
    ASSERT_EQ(attr.SaveFile(ProjectPath()), 1);
    const std::vector<uint8_t> image = ReadBytes(LsaPath());
    ASSERT_EQ(SectionOneLength(image), 29u);
    ASSERT_EQ(SectionTwoLength(image), 51u);
    ASSERT_EQ(image.size(), 29u + 51u + 46u);
    EXPECT_EQ(image[2], 7);
    // Colours are stored as one-byte palette indices from getPGIColorIndex.
    const int grey = CQvMetaUtility::getPGIColorIndex(plat::RGB(240, 240, 240));
    const int black = CQvMetaUtility::getPGIColorIndex(0);
    EXPECT_EQ(image[3], grey);   // rung colour first
    EXPECT_EQ(image[5], black);  // tag name fore colour
    EXPECT_EQ(image[22], CQvMetaUtility::getPGIColorIndex(plat::RGB(192, 192, 144)));
    // Byte 26 is the protection password length, which is zero when there is no password.
    EXPECT_EQ(image[25], 0);
    EXPECT_EQ(image[26], 0);
    const std::vector<uint8_t> sectionTwo(image.begin() + 29, image.begin() + 80);
    // Section two of an empty project, in order: the length, byte 7 as in section one, base size
    // 0, no module records and no loops. Then come project version 2.2.3, a zero byte, a clear
    // access flag with a blank 16-byte password, nine fixed bytes and a zero range count. Fourteen
    // trailing bytes close the section.
    std::vector<uint8_t> expected = {51, 0, 7, 0, 0, 0, 2, 2, 3, 0, 0};
    expected.insert(expected.end(), 16, 0);
    for (const uint8_t b : {1, 0, 1, 0, 0, 0, 0, 0, 0, 0})
        expected.push_back(b);
    expected.insert(expected.end(), 14, 0);
    EXPECT_EQ(sectionTwo, expected);
    ExpectGolden(image, "empty.lsa");
    EXPECT_TRUE(std::filesystem::exists(GetPlcMemoryImageFileName(ProjectPath())));
    ExpectGolden(ReadBytes(NetPath()), "empty.net");

    // A model code adds one byte after the password, so section one becomes 30 bytes with the code
    // at index 27.
    PlcModelCode() = 'a';
    EXPECT_EQ(SectionOneLength(Image(attr)), 30u);
    EXPECT_EQ(Image(attr)[27], 'a');
}

TEST_F(LadSystemAttrTest, ProjectWithModulesLoopsAndNetworks)
{
    CLadSystemAttr attr;
    FillProject(attr);
    ASSERT_EQ(attr.SaveFile(ProjectPath()), 1);
    const std::vector<uint8_t> image = ReadBytes(LsaPath());
    ExpectGolden(image, "modules.lsa");
    ExpectGolden(ReadBytes(NetPath()), "modules.net");

    // The password is the only enciphered field.
    EXPECT_EQ(image[26], 7);
    std::vector<uint8_t> plain;
    // The seven cipher bytes follow the length byte at 26 and open under the default key.
    ASSERT_EQ(trellack::DecryptData(&image[27], 7, trellack::kDefaultKey, 4, plain), 0);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "Secret1");
    const size_t l1 = SectionOneLength(image);
    EXPECT_EQ(l1, 29u + 7u);
    EXPECT_EQ(image[l1 + 3], 1);  // base size
    EXPECT_EQ(image[l1 + 4], 5);  // five records: M6 lies beyond the base
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + l1 + 5, image.begin() + l1 + 16),
              (std::vector<uint8_t>{0, 0, 1, 37, 0, 0, 0, 0, 0, 16, 0}));
    // Each module record takes 11 bytes, so the loop count follows the five records at l1 + 5 +
    // 55.
    size_t at = l1 + 5 + 5 * 11;
    EXPECT_EQ(image[at], 2);
    EXPECT_EQ(image[at + 1], 3);       // first loop, Type2
    EXPECT_EQ(image[at + 1 + 29], 2);  // second loop, Type1
    // Skipping the count byte and both loop records lands on project version 2.2.3. A zero byte,
    // the access flag and the password follow.
    at += 1 + 29 + 28;
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + at, image.begin() + at + 11),
              (std::vector<uint8_t>{2, 2, 3, 0, 1, 'r', 'e', 'a', 'd', 'e', 'r'}));
    // The range count 2 lies past the 4 version bytes, the flag, the 16-byte password and nine
    // fixed bytes. The count and the two ranges fill 11 bytes, and 14 more close section two.
    at += 4 + 1 + 16 + 9;
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + at, image.begin() + at + 11),
              (std::vector<uint8_t>{2, 5, 0, 0, 0, 99, 18, 0, 2, 0, 63}));
    EXPECT_EQ(SectionTwoLength(image), at + 11 + 12 + 2 - l1);

    // Everything comes back from the files into fresh attributes and image.
    ClearPlcMemoryImage(false);
    CLadSystemAttr back;
    ASSERT_EQ(back.LoadFile(ProjectPath()), 1);
    EXPECT_EQ(back.GetProtectionPassword(), "Secret1");
    EXPECT_EQ(back.m_nBaseSizeIndex, 1);
    ASSERT_EQ(back.m_remoteIOModules.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& written = *attr.m_remoteIOModules[i];
        const auto& read = *back.m_remoteIOModules[i];
        EXPECT_EQ(read.m_nSerialId, written.m_nSerialId);
        EXPECT_EQ(read.m_nPosition, written.m_nPosition);
        EXPECT_EQ(read.m_nInputStart, written.m_nInputStart);
        EXPECT_EQ(read.m_nOutputStart, written.m_nOutputStart);
        // Instance numbers count up from 1 in file order here.
        EXPECT_EQ(read.m_nInstanceNumber, static_cast<int32_t>(i) + 1);
    }
    EXPECT_TRUE(back.m_remoteIOModules[1]->m_thermoParams.IsEqual(attr.m_remoteIOModules[1]->m_thermoParams));
    EXPECT_TRUE(back.m_remoteIOModules[2]->m_pwmParams.IsEqual(attr.m_remoteIOModules[2]->m_pwmParams));
    EXPECT_EQ(back.m_remoteIOModules[3]->m_counterParams, attr.m_remoteIOModules[3]->m_counterParams);
    ASSERT_EQ(back.m_pidLoops.size(), 2u);
    EXPECT_EQ(back.m_pidLoops[0].m_nSetpoint, 1234);
    EXPECT_EQ(back.m_pidLoops[0].m_nPVTagId, 3u);
    EXPECT_EQ(back.m_pidLoops[1].m_nPIDMathType, CLadPID::kMathType1);
    EXPECT_EQ(back.m_pidLoops[1].m_nCycleTime, 25);
    EXPECT_EQ(back.m_pidLoops[1].m_nControlOutputTagId, 7u);
    EXPECT_EQ(back.m_projectVersion, (std::array<uint8_t, 3>{2, 2, 3}));
    EXPECT_EQ(back.m_strAccessPassword, "reader");
    EXPECT_EQ(back.m_bAccessPasswordRequired, 1);
    EXPECT_EQ(back.m_clearOnPowerUp, attr.m_clearOnPowerUp);
    EXPECT_EQ(back.m_bMapModbusInputCoils, 1);
    EXPECT_EQ(back.m_bMapModbusInputRegisters, 0);
    EXPECT_TRUE(back.HighSpeedCountersEqual(attr));
    EXPECT_EQ(back.m_deviceNetworks[0].BuildAttributeRecord(), attr.m_deviceNetworks[0].BuildAttributeRecord());
    EXPECT_EQ(back.m_deviceNetworks[1].BuildAttributeRecord(), attr.m_deviceNetworks[1].BuildAttributeRecord());
    // A clean load raises no message dialog.
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // Written again, the same bytes.
    ASSERT_EQ(back.SaveFile(ProjectPath()), 1);
    EXPECT_EQ(ReadBytes(LsaPath()), image);
}

TEST_F(LadSystemAttrTest, VersionZeroFileReadsOnlyItsModules)
{
    // Every byte of this 29-byte section one after its length is zero, where a written file has 7
    // at index 2.
    std::vector<uint8_t> image = {29, 0, 0};
    image.insert(image.end(), 22, 0);
    image.insert(image.end(), {0, 0, 0, 0});
    // Section 2: one module record, then bytes a later version would read.
    std::vector<uint8_t> section = {0, 0, 0, 0, 1, 0, 0, 1, 37, 0, 0, 0, 0, 0, 16, 0};
    section.insert(section.end(), {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    section.insert(section.end(), {9, 9, 9, 9, 1, 'x', 'y', 0});
    section[0] = static_cast<uint8_t>(section.size());
    image.insert(image.end(), section.begin(), section.end());

    CLadSystemAttr attr;
    attr.m_strAccessPassword = "kept";
    attr.m_clearOnPowerUp = {{PLC_MEMORY_R, 1, 2}};
    attr.m_pidLoops.resize(1);
    // ReadFromFile reads this image as format version 0. It takes the one module record and
    // ignores the rest of the section. It resets loops, clear ranges and the project version to
    // 1.0.0, but leaves the access password untouched.
    ASSERT_EQ(attr.ReadFromFile(image, ProjectPath()), 1);
    EXPECT_EQ(attr.m_nFileFormatVersion, 0);
    ASSERT_EQ(attr.m_remoteIOModules.size(), 1u);
    EXPECT_EQ(attr.m_remoteIOModules[0]->m_nInputStart, 1);
    EXPECT_TRUE(attr.m_pidLoops.empty());
    EXPECT_EQ(attr.m_projectVersion, (std::array<uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(attr.m_strAccessPassword, "kept");
    EXPECT_TRUE(attr.m_clearOnPowerUp.empty());
    EXPECT_TRUE(attr.IsOlderProject());
}

TEST_F(LadSystemAttrTest, ModelByte)
{
    struct Case {
        std::vector<uint8_t> sectionOneTail;  // after N = 0
        uint8_t model;
    } cases[] = {{{0, 0}, 106}, {{0, 0, 0}, 106}, {{1, 0, 0}, 97}, {{'f', 0, 0}, 'f'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        std::vector<uint8_t> image = {0, 0, 7};
        image.insert(image.end(), 23, 0);
        image.push_back(0);
        image.insert(image.end(), c.sectionOneTail.begin(), c.sectionOneTail.end());
        image[0] = static_cast<uint8_t>(image.size());
        CLadSystemAttr empty;
        const std::vector<uint8_t> written = Image(empty);
        // Section two is taken from a freshly written empty image, from offset 29 on.
        image.insert(image.end(), written.begin() + 29, written.end());
        PlcModelCode() = 'j';
        CLadSystemAttr attr;
        // The model code in effect before the read must not reach the result, because ReadFromFile
        // sets it from the file.
        PlcModelCode() = 'g';
        ASSERT_EQ(attr.ReadFromFile(image, ProjectPath()), 1);
        EXPECT_EQ(PlcModelCode(), c.model);
    }
}

TEST_F(LadSystemAttrTest, AccessPasswordField)
{
    CLadSystemAttr attr;
    attr.m_strAccessPassword = "ABCDEFGHIJKLMNOP";
    attr.m_bAccessPasswordRequired = 1;
    std::vector<uint8_t> image = Image(attr);
    // Section two's 5-byte header, the loop count and the 4 version bytes put the access flag at
    // offset 39. A 16-byte password field follows it.
    const size_t at = 29 + 5 + 1 + 4;
    EXPECT_EQ(image[at], 1);
    // A 16-character password fills the field with no terminator.
    EXPECT_EQ(std::string(image.begin() + at + 1, image.begin() + at + 17), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(image[at + 17], 1);  // the fixed bytes follow at once
    CLadSystemAttr back;
    ASSERT_EQ(back.ReadFromFile(image, ProjectPath()), 1);
    EXPECT_EQ(back.m_strAccessPassword, "ABCDEFGHIJKLMNOP");

    attr.m_bAccessPasswordRequired = 0;
    image = Image(attr);
    // With the flag clear, writing zeroes the flag and the field, and also clears the password
    // string in the object itself.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + at, image.begin() + at + 17), std::vector<uint8_t>(17, 0));
    EXPECT_TRUE(attr.m_strAccessPassword.empty());
}

TEST_F(LadSystemAttrTest, BuiltInModelsRebuildTheirModules)
{
    struct Case {
        uint8_t model;
        int32_t baseSize;
        uint8_t records;
        size_t modules;
    } cases[] = {{'f', 0, 3, 3}, {'g', 1, 5, 6}, {'h', 0, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        CLadSystemAttr attr;
        attr.AddRemoteIOModule(48, 0, 1, 1);
        PlcModelCode() = c.model;
        EXPECT_TRUE(CLadSystemAttr::IsBuiltInIOModel());
        const std::vector<uint8_t> image = Image(attr);
        const size_t l1 = SectionOneLength(image);
        // A model code is set, so section one carries the model byte.
        EXPECT_EQ(l1, 30u);
        EXPECT_EQ(image[l1 + 3], c.baseSize);
        EXPECT_EQ(image[l1 + 4], c.records);
        EXPECT_EQ(attr.m_remoteIOModules.size(), c.modules);
    }
    PlcModelCode() = 'g';
    EXPECT_EQ(CLadSystemAttr::GetBuiltInIOText(),
              "Inputs(24VDC): I1-I24; Outputs(Relay): O1-O16\n4-Analog In: IR1-IR4; 4-Analog Out: OR1-OR4");
    PlcModelCode() = 'j';
    EXPECT_FALSE(CLadSystemAttr::IsBuiltInIOModel());
    EXPECT_EQ(CLadSystemAttr::GetBuiltInIOText(), "");
}

TEST_F(LadSystemAttrTest, DamagedFilesAreRefusedAndChangeNothing)
{
    CLadSystemAttr source;
    FillProject(source);
    const std::vector<uint8_t> good = Image(source);
    const size_t l1 = SectionOneLength(good);
    // Returns a copy of the good image with one byte replaced, so each case breaks exactly one
    // field.
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Every case must return 0 and leave the module, loop and password the object already held.
    // The cases are oversize and undersize files, eight module records, nine loops, and a section
    // two length ending inside the modules or inside the second loop. Also refused are a password
    // length of 40 running past section one and a file cut three bytes into section two.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"2001 bytes", std::vector<uint8_t>(2001, 0)},
        {"too short", {29, 0}},
        {"eight module records", with(l1 + 4, 8)},
        {"modules past the section", with(l1, 20)},
        {"nine PID loops", with(l1 + 5 + 55, 9)},
        {"PID loops past the section", with(l1, 5 + 55 + 1 + 29 + 10)},
        {"password past section 1", with(26, 40)},
        {"cut after section 1", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(l1) + 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLadSystemAttr attr;
        attr.AddRemoteIOModule(38, 0, 1, 0);
        attr.m_pidLoops.resize(1);
        attr.m_strAccessPassword = "mine";
        EXPECT_EQ(attr.ReadFromFile(c.bytes, ProjectPath()), 0);
        ASSERT_EQ(attr.m_remoteIOModules.size(), 1u);
        EXPECT_EQ(attr.m_remoteIOModules[0]->m_nSerialId, 38);
        EXPECT_EQ(attr.m_pidLoops.size(), 1u);
        EXPECT_EQ(attr.m_strAccessPassword, "mine");
    }
    // A range count that runs past the file gives no ranges.
    const size_t countAt = l1 + 5 + 55 + 1 + 29 + 28 + 4 + 1 + 16 + 9;
    // The file is cut 11 bytes past the count, which covers the count and two ranges. Raising the
    // count to 3 leaves the third range without bytes, yet the read still returns 1.
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(countAt) + 11);
    bytes[countAt] = 3;
    CLadSystemAttr attr;
    ASSERT_EQ(attr.ReadFromFile(bytes, ProjectPath()), 1);
    EXPECT_TRUE(attr.m_clearOnPowerUp.empty());
}

TEST_F(LadSystemAttrTest, EveryCutAndEveryChangedByteIsReadSafely)
{
    // The seed is the golden file written for the filled project.
    const std::vector<uint8_t> good = ReadBytes(DataFile("modules.lsa"));
    ASSERT_FALSE(good.empty());
    // Every prefix, from empty to whole, must give 0 or 1 and never leave more modules or loops
    // than the limits allow.
    for (size_t length = 0; length <= good.size(); ++length) {
        SCOPED_TRACE(length);
        CLadSystemAttr attr;
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        const int result = attr.ReadFromFile(cut, ProjectPath());
        EXPECT_TRUE(result == 0 || result == 1);
        EXPECT_LE(attr.m_remoteIOModules.size(), CLadSystemAttr::kMaxModuleCount);
        EXPECT_LE(attr.m_pidLoops.size(), CLadSystemAttr::kMaxPIDLoopCount);
    }
    // Each byte is set to 0 and then to 0xFF. Whatever the result, the module count must stay
    // within its limit.
    for (size_t at = 0; at < good.size(); ++at) {
        for (const uint8_t value : {uint8_t{0}, uint8_t{0xFF}}) {
            std::vector<uint8_t> changed = good;
            changed[at] = value;
            CLadSystemAttr attr;
            (void)attr.ReadFromFile(changed, ProjectPath());
            EXPECT_LE(attr.m_remoteIOModules.size(), CLadSystemAttr::kMaxModuleCount);
        }
    }
}

TEST_F(LadSystemAttrTest, PasswordUnderAnotherKeyIsKeptAsStored)
{
    CLadSystemAttr attr;
    attr.SetProtectionPassword("Secret1");
    const std::vector<uint8_t> image = Image(attr);
    // Bytes 27 to 33 are the seven cipher bytes after the length byte.
    const std::vector<uint8_t> cipher(image.begin() + 27, image.begin() + 34);

    // Under a different key, decryption fails but the read still succeeds with one warning. The
    // object keeps the cipher as stored, stays protected and reports an empty password.
    LadSystemAttrServices().protectionKey = [] { return std::string("QWERTY"); };
    CLadSystemAttr other;
    ASSERT_EQ(other.ReadFromFile(image, ProjectPath()), 1);
    EXPECT_EQ(other.GetProtectionPassword(), "");
    EXPECT_TRUE(other.IsProtected());
    EXPECT_EQ(other.GetStoredProtectionCipher(), cipher);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONWARNING);
    // Written back unchanged, so the right key still opens it.
    EXPECT_EQ(Image(other), image);
    // Clearing the hook returns to the default key, which opens the kept cipher.
    LadSystemAttrServices().protectionKey = nullptr;
    CLadSystemAttr right;
    ASSERT_EQ(right.ReadFromFile(Image(other), ProjectPath()), 1);
    EXPECT_EQ(right.GetProtectionPassword(), "Secret1");
    // A new password replaces the kept bytes.
    other.SetProtectionPassword("");
    EXPECT_FALSE(other.IsProtected());
    // Byte 26, the cipher length, drops to zero.
    EXPECT_EQ(Image(other)[26], 0);
}

TEST_F(LadSystemAttrTest, ProtectionKeyComesFromTheSettings)
{
    CLadSystemAttr attr;
    attr.SetProtectionPassword("Secret1");
    plat::SettingsStore store;
    plat::AppProfile profile(store, "Root", "Lumbrel");
    // From here the key is looked up in the profile on each write. With no setting written the
    // default key is used, and once the setting exists the next write enciphers under it.
    UseProtectionKeySetting(profile);
    const std::vector<uint8_t> underDefault = Image(attr);
    std::vector<uint8_t> expected;
    ASSERT_EQ(trellack::EncryptData(reinterpret_cast<const uint8_t*>("Secret1"), 7, trellack::kDefaultKey, 4, expected), 0);
    EXPECT_EQ(std::vector<uint8_t>(underDefault.begin() + 27, underDefault.begin() + 34), expected);

    profile.WriteProfileString(trellack::kKeySettingSection, trellack::kKeySettingName, "ZXCVBN");
    const std::vector<uint8_t> underSetting = Image(attr);
    ASSERT_EQ(trellack::EncryptData(reinterpret_cast<const uint8_t*>("Secret1"), 7, "ZXCVBN", 4, expected), 0);
    EXPECT_EQ(std::vector<uint8_t>(underSetting.begin() + 27, underSetting.begin() + 34), expected);
    CLadSystemAttr back;
    ASSERT_EQ(back.ReadFromFile(underSetting, ProjectPath()), 1);
    EXPECT_EQ(back.GetProtectionPassword(), "Secret1");
    // Clearing the hook restores the default key.
    LadSystemAttrServices().protectionKey = nullptr;
}

TEST_F(LadSystemAttrTest, HighSpeedCounterSettingsSurviveASave)
{
    CLadSystemAttr attr;
    attr.m_highSpeedCounters.count = 1;
    attr.m_highSpeedCounters.counter1Type = 1;
    attr.m_highSpeedCounters.setpointStart = 961;
    attr.m_highSpeedCounters.outputMaps[0] = 0xFFFF;
    ASSERT_EQ(attr.SaveFile(ProjectPath()), 1);
    CLadSystemAttr back;
    // A fresh object differs, so equality after loading shows the settings came from the file.
    EXPECT_FALSE(back.HighSpeedCountersEqual(attr));
    ASSERT_EQ(back.LoadFile(ProjectPath()), 1);
    EXPECT_TRUE(back.HighSpeedCountersEqual(attr));
}

TEST_F(LadSystemAttrTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    CLadSystemAttr attr;
    ASSERT_EQ(attr.SaveFile(ProjectPath()), 1);
    const std::vector<uint8_t> before = ReadBytes(LsaPath());
    attr.AddRemoteIOModule(37, 0, 1, 0);
    attr.m_bModified = 1;
    // A failed rename makes SaveFile return 0, keep the modified flag set and leave the earlier
    // file as it was.
    plat::InjectFileFault(plat::FileFault::Rename);
    EXPECT_EQ(attr.SaveFile(ProjectPath()), 0);
    plat::InjectFileFault(plat::FileFault::None);
    EXPECT_EQ(attr.m_bModified, 1);
    EXPECT_EQ(ReadBytes(LsaPath()), before);

    // Too many ranges for the file: nothing is written.
    attr.m_clearOnPowerUp.assign(400, CLadClearRange{PLC_MEMORY_R, 1, 2});
    EXPECT_EQ(attr.SaveFile(ProjectPath()), 0);
    EXPECT_EQ(ReadBytes(LsaPath()), before);
    attr.m_clearOnPowerUp.clear();

    // The attribute file itself cannot be replaced.
    m_dialogs->Clear();
    std::filesystem::remove(LsaPath());
    // A directory at the file's path makes the save fail with a stop-icon message.
    std::filesystem::create_directory(LsaPath());
    EXPECT_EQ(attr.SaveFile(ProjectPath()), 0);
    EXPECT_EQ(attr.m_bModified, 1);
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Unable to create ladder system attribute file!");
    EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONSTOP);
}

TEST_F(LadSystemAttrTest, LoadingAMissingFileWritesItFirstAndAnEmptyOneFails)
{
    CLadSystemAttr attr;
    attr.m_bMapModbusInputRegisters = 1;
    // With no file on disk, LoadFile first saves the current attributes and then reads them back,
    // so the in-memory value survives.
    EXPECT_EQ(attr.LoadFile(ProjectPath()), 1);
    EXPECT_TRUE(std::filesystem::exists(LsaPath()));
    EXPECT_EQ(attr.m_bMapModbusInputRegisters, 1);
    ASSERT_TRUE(plat::AtomicReplace(LsaPath(), std::vector<uint8_t>{}));
    EXPECT_EQ(attr.LoadFile(ProjectPath()), 0);
}

TEST_F(LadSystemAttrTest, ProjectVersionComparisons)
{
    struct Case {
        std::array<uint8_t, 3> version;
        bool older, newer;
    } cases[] = {{{1, 0, 0}, true, false}, {{2, 2, 2}, true, false}, {{2, 2, 3}, false, false},
                 {{2, 2, 4}, false, true}, {{2, 3, 0}, false, true}, {{3, 0, 0}, false, true}};
    for (const auto& c : cases) {
        CLadSystemAttr attr;
        attr.m_projectVersion = c.version;
        EXPECT_EQ(attr.IsOlderProject(), c.older);
        EXPECT_EQ(attr.IsNewerProject(), c.newer);
    }
}

TEST_F(LadSystemAttrTest, CopyTakesWhatTheSheetsEditOnly)
{
    CLadSystemAttr source;
    FillProject(source);
    source.m_applicationColors[RungColor] = 0x123456;
    // The copy constructor takes the modules as new objects, along with the colours, access
    // password, clear ranges and counter settings. It does not take the protection password, PID
    // loops or base size.
    CLadSystemAttr copy(source);
    EXPECT_TRUE(copy.RemoteIOModulesEqual(source));
    EXPECT_EQ(copy.m_remoteIOModules.size(), source.m_remoteIOModules.size());
    EXPECT_NE(copy.m_remoteIOModules[0].get(), source.m_remoteIOModules[0].get());
    EXPECT_EQ(copy.m_applicationColors[RungColor], 0x123456u);
    EXPECT_EQ(copy.m_strAccessPassword, "reader");
    EXPECT_EQ(copy.m_clearOnPowerUp, source.m_clearOnPowerUp);
    EXPECT_TRUE(copy.HighSpeedCountersEqual(source));
    EXPECT_EQ(copy.GetProtectionPassword(), "");
    EXPECT_TRUE(copy.m_pidLoops.empty());
    EXPECT_EQ(copy.m_nBaseSizeIndex, 0);
}

TEST_F(LadSystemAttrTest, ColourDefaultsAndPlcColours)
{
    CLadSystemAttr attr;
    EXPECT_EQ(attr.m_applicationColors[TagNameForeColor], 0u);
    EXPECT_EQ(attr.m_applicationColors[TagNameBackColor], plat::RGB(240, 240, 240));
    EXPECT_EQ(attr.m_applicationColors[RungGridColor], plat::RGB(192, 192, 144));
    // Panel colour 18 pairs with the HV line colour.
    EXPECT_EQ(attr.m_panelColors[18], attr.m_applicationColors[HVLineColor]);
    attr.m_panelColors.fill(0x0000FF);
    attr.m_applicationColors[RungGridColor] = 1;
    // With no argument, CopyColors takes application colours from the panel colours. The rung grid
    // and disabled line colours are not taken from them.
    attr.CopyColors();
    EXPECT_EQ(attr.m_applicationColors[RungColor], 0x0000FFu);
    EXPECT_EQ(attr.m_applicationColors[HVLineColor], 0x0000FFu);
    EXPECT_EQ(attr.m_applicationColors[RungGridColor], 1u);
    EXPECT_EQ(attr.m_applicationColors[DisLineColor], 0u);

    // "Set to Application Colors": the other way, the same colours left alone.
    attr.m_applicationColors.fill(0x00FF00);
    attr.m_applicationColors[HVLineColor] = 0x123456;
    attr.m_panelColors.fill(7);
    // With false, it copies the other way: panel colours 0 to 17 take the application colours and
    // panel 18 takes the HV line colour. The rung grid colour stays as it was.
    attr.CopyColors(false);
    for (size_t i = 0; i < 18; ++i)
        EXPECT_EQ(attr.m_panelColors[i], 0x00FF00u) << i;
    EXPECT_EQ(attr.m_panelColors[18], 0x123456u);
    EXPECT_EQ(attr.m_applicationColors[RungGridColor], 0x00FF00u);
}

TEST_F(LadSystemAttrTest, IOConfigurationCancelRestoresModulesAndBase)
{
    CLadSystemAttr attr;
    attr.AddRemoteIOModule(37, 0, 1, 0);
    // EditIOConfiguration hands the live object to the callback. A false result restores the base
    // size and modules and leaves the modified flag clear. A true result keeps the edit and sets
    // the flag.
    const bool ok = attr.EditIOConfiguration([](CLadSystemAttr& live) {
        live.m_nBaseSizeIndex = 2;
        DeleteAllListElements(live.m_remoteIOModules);
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(attr.m_nBaseSizeIndex, 0);
    ASSERT_EQ(attr.m_remoteIOModules.size(), 1u);
    EXPECT_EQ(attr.m_bModified, 0);

    EXPECT_TRUE(attr.EditIOConfiguration([](CLadSystemAttr& live) {
        live.m_nBaseSizeIndex = 2;
        return true;
    }));
    EXPECT_EQ(attr.m_nBaseSizeIndex, 2);
    EXPECT_EQ(attr.m_bModified, 1);

    // Online, the change is written at once inside the communication lock.
    int locks = 0;
    // Online, the edit is saved at once, which clears the modified flag, and every lock taken is
    // released.
    LadSystemAttrServices().isOnline = [] { return true; };
    LadSystemAttrServices().lockComm = [&locks] { ++locks; };
    LadSystemAttrServices().unlockComm = [&locks] { --locks; };
    EXPECT_TRUE(attr.EditIOConfiguration([](CLadSystemAttr& live) {
        live.AddRemoteIOModule(39, 1, 0, 1);
        return true;
    }));
    EXPECT_EQ(locks, 0);
    EXPECT_TRUE(std::filesystem::exists(LsaPath()));
    EXPECT_EQ(attr.m_bModified, 0);

    // A built-in model refuses the edit and shows its fixed I/O instead.
    PlcModelCode() = 'f';
    EXPECT_FALSE(attr.EditIOConfiguration([](CLadSystemAttr&) { return true; }));
    EXPECT_EQ(m_dialogs->Messages().back().text, "I/O Configuration:\n\nInputs (24VDC): I1-I16\nOutputs (Relay): O1-O8");
}

TEST_F(LadSystemAttrTest, ModuleWithoutOutputStartLeavesTheRegistersAlone)
{
    // Module output registers 1 and 18 are preset. A module with output start 0 must leave them
    // unchanged even with PWM parameters set.
    SetModuleOutputRegister16(1, 0x1234);
    SetModuleOutputRegister16(18, 0x5678);
    CLadSystemAttr attr;
    attr.AddRemoteIOModule(31, 0, 1, 0);
    attr.m_remoteIOModules[0]->m_pwmParams.m_nOutputMode = {PWM_MODE_PWM, PWM_MODE_PWM};
    attr.m_remoteIOModules[0]->m_pwmParams.m_nRampUp = {5, 6};
    (void)Image(attr);
    EXPECT_EQ(GetModuleOutputRegister16(1), 0x1234);
    EXPECT_EQ(GetModuleOutputRegister16(18), 0x5678);
}

TEST_F(LadSystemAttrTest, OptionsCancelRestoresAndPanelColourChangeMarksModified)
{
    CLadSystemAttr attr;
    // EditOptions restores every edited option on a false result. On a true result, only a panel
    // colour change marks the project modified.
    EXPECT_FALSE(attr.EditOptions([](CLadSystemAttr& live) {
        live.m_bSingleDrop = 0;
        live.m_applicationColors[RungColor] = 7;
        return false;
    }));
    EXPECT_EQ(attr.m_bSingleDrop, 1);
    EXPECT_EQ(attr.m_applicationColors[RungColor], plat::RGB(240, 240, 240));
    EXPECT_TRUE(attr.EditOptions([](CLadSystemAttr& live) {
        live.m_bSingleDrop = 0;
        return true;
    }));
    EXPECT_EQ(attr.m_bSingleDrop, 0);
    EXPECT_EQ(attr.m_bModified, 0);
    EXPECT_TRUE(attr.EditOptions([](CLadSystemAttr& live) {
        live.m_panelColors[3] = 9;
        return true;
    }));
    EXPECT_EQ(attr.m_bModified, 1);
}

TEST_F(LadSystemAttrTest, PIDLoopsAreReplacedOnOkOnly)
{
    CLadSystemAttr attr;
    attr.m_pidLoops.resize(2);
    int updates = 0;
    // The loop list is replaced only on a true result, and only then is the tag usage hook called,
    // once.
    LadSystemAttrServices().updatePidTagUsage = [&updates] { ++updates; };
    EXPECT_FALSE(attr.EditPIDLoops([](std::vector<CLadPID>& loops) {
        loops.clear();
        return false;
    }));
    EXPECT_EQ(attr.m_pidLoops.size(), 2u);
    EXPECT_TRUE(attr.EditPIDLoops([](std::vector<CLadPID>& loops) {
        loops.resize(3);
        loops[2].m_nSetpoint = 9;
        return true;
    }));
    ASSERT_EQ(attr.m_pidLoops.size(), 3u);
    EXPECT_EQ(attr.m_pidLoops[2].m_nSetpoint, 9);
    EXPECT_EQ(updates, 1);
}

}  // namespace
