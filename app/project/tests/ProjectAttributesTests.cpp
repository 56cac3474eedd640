/*
 * Checks CProjectAttributes, the project's attribute record. The tests cover its byte layout on
 * write, the round trip through Read, the upgrade of version 3 records, the refusal of damaged
 * records, the device copy with its CRC, the counting of tag uses, and sending. ByteBuilder
 * assembles expected bytes: B adds raw bytes, W adds little-endian 16-bit words, and T adds
 * zero-terminated text. StoredFields flattens every stored field into comparable strings.
 * FillEveryField sets non-default values, so a round trip cannot pass on defaults alone. The
 * record length, version, loaded flag and conversion byte are not part of StoredFields and are
 * checked separately.
 */
#include "app/project/ProjectAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/AppStrings.h"
#include "app/project/ProjectStrings.h"
#include "app/tests/AppTestFixture.h"
#include "comm/CommInterface.h"
#include "outside/comm/SerialComm.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "tags/TagDialogUtilities.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace fs = std::filesystem;

class ProjectAttributesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterProjectStrings();
    }

    // Reads a fixture file from the test data directory; a failed read is a non-fatal failure that
    // returns the bytes read so far.
    static std::vector<uint8_t> FixtureBytes(const char* name)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(plat::ReadWholeFile(fs::path(LUM_TEST_DATA_DIR) / name, bytes));
        return bytes;
    }
    // Defaults plus default names: the state of a new project.
    static CProjectAttributes NewProjectAttributes()
    {
        CProjectAttributes attributes;
        attributes.ResetToDefaults();
        attributes.SetDefaultNames();
        return attributes;
    }
};

namespace {

// Each method returns *this so calls can be chained. W writes the low byte first, so W(361) adds
// 0x69, 0x01.
struct ByteBuilder {
    std::vector<uint8_t> bytes;
    ByteBuilder& B(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    ByteBuilder& W(int value) { return B({value & 0xFF, (value >> 8) & 0xFF}); }
    ByteBuilder& Zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    ByteBuilder& T(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
};

/// Bitwise CRC-16 with polynomial 0x1021, seed 0: the panel's check of the record.
uint16_t ReferenceRecordCrc(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0;
    for (uint8_t byte : bytes) {
        // The byte enters the high half of the CRC, then eight shifts follow, XORing 0x1021
        // whenever a set top bit falls out. There is no final XOR, which is why the nine-digit
        // check string in the device test gives 0x31C3.
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

/// Every stored field, as one comparable text per field.
std::vector<std::string> StoredFields(const CProjectAttributes& a)
{
    std::vector<std::string> f;
    auto add = [&f](const char* name, long long value) { f.push_back(std::string(name) + "=" + std::to_string(value)); };
    add("flag", a.m_bFlagByte);
    add("defaultLanguage", a.m_nDefaultLanguage);
    add("languageSelect", a.m_languageSelectTag.GetValue());
    add("currentLanguage", a.m_currentLanguageTag.GetValue());
    for (const std::string& name : a.m_strLanguageNames)
        f.push_back("language=" + name);
    add("powerUp", a.m_powerUpScreen.GetValue());
    add("switch", a.m_switchScreenTag.GetValue());
    add("current", a.m_currentScreenTag.GetValue());
    add("lowBattery", a.m_lowBatteryTag.GetValue());
    add("overflow", a.m_screenBufferOverflowTag.GetValue());
    add("plc1Flag", a.m_plc1ErrorFlagTag.GetValue());
    add("plc1Code", a.m_plc1ErrorCodeTag.GetValue());
    add("panelSwitch", a.m_panelSwitchScreenTag.GetValue());
    add("popup", a.m_popupKeypadTag.GetValue());
    add("watchdog", a.m_watchdogTag.GetValue());
    for (const CLsbMsb& tag : a.m_clockTags)
        add("clock", tag.GetValue());
    add("clockSource", a.m_nClockSource);
    add("increment", a.m_incrementClockTag.GetValue());
    add("decrement", a.m_decrementClockTag.GetValue());
    add("displayTime", a.m_nAlarmDisplayTime);
    add("listSize", a.m_nAlarmListSize);
    add("clearHistory", a.m_clearAlarmHistoryTag.GetValue());
    add("clearCount", a.m_clearAlarmCountTag.GetValue());
    add("saverTime", a.m_displaySaverTime.GetValue());
    add("saverTag", a.m_triggerScreenSaverTag.GetValue());
    add("beeper", a.m_bBeeperEnabled);
    add("beeperTag", a.m_beeperTag.GetValue());
    add("baud", a.m_nPrinterBaudRate);
    add("parity", a.m_nPrinterParity);
    add("dataBits", a.m_nPrinterDataBits);
    add("stopBits", a.m_nPrinterStopBits);
    add("cts", a.m_bPrinterRequiresCts);
    add("rts", a.m_bPrinterControlsRts);
    add("rs485", a.m_bPrinterRs485);
    add("barCode", a.m_barCodeTag.GetValue());
    for (const CLsbMsbFourBytes& password : a.m_passwords)
        add("password", password.GetValue());
    for (const CLsbMsb& tag : a.m_passwordTags)
        add("passwordTag", tag.GetValue());
    for (const std::string& name : a.m_strGroupNames)
        f.push_back("group=" + name);
    add("keypad", a.m_bLargeKeypadOnPlc);
    add("appType", a.m_nAppType);
    add("programVersion", a.m_nProgramVersion);
    add("mask", a.m_nAlarmProtectionMask);
    add("plc2Flag", a.m_plc2ErrorFlagTag.GetValue());
    add("plc2Code", a.m_plc2ErrorCodeTag.GetValue());
    for (uint8_t role : a.m_portRoles)
        add("port", role);
    for (uint8_t code : a.m_languageSystemCodes)
        add("systemCode", code);
    for (int32_t edge : a.m_alarmPreviewArea)
        add("preview", edge);
    add("newLine", a.m_bAlarmTextOnNewLine);
    add("timeStamp", a.m_bAlarmTimeStamp);
    add("timeFormat", a.m_nAlarmTimeFormat);
    add("dateFormat", a.m_nAlarmDateFormat);
    return f;
}

/// Gives every stored field a value of its own, none of them a default.
void FillEveryField(CProjectAttributes& a)
{
    // Tag ids start at 0x101 and rise by one per field, so no two tag fields share an id.
    int next = 0x0100;
    auto tag = [&next](CLsbMsb& field) { field.SetValue(++next); };
    a.m_bFlagByte = 1;
    a.m_nDefaultLanguage = 4;
    tag(a.m_languageSelectTag);
    tag(a.m_currentLanguageTag);
    for (size_t k = 0; k < a.m_strLanguageNames.size(); ++k)
        a.m_strLanguageNames[k] = "Sprache " + std::to_string(k) + (k == 2 ? " \xC3\xA9" : "");
    a.m_powerUpScreen.SetValue(999);
    for (CLsbMsb* field : {&a.m_switchScreenTag, &a.m_currentScreenTag, &a.m_lowBatteryTag,
                           &a.m_screenBufferOverflowTag, &a.m_plc1ErrorFlagTag, &a.m_plc1ErrorCodeTag,
                           &a.m_panelSwitchScreenTag, &a.m_popupKeypadTag, &a.m_watchdogTag, &a.m_incrementClockTag,
                           &a.m_decrementClockTag, &a.m_clearAlarmHistoryTag, &a.m_clearAlarmCountTag,
                           &a.m_triggerScreenSaverTag, &a.m_beeperTag, &a.m_barCodeTag, &a.m_plc2ErrorFlagTag,
                           &a.m_plc2ErrorCodeTag})
        tag(*field);
    for (CLsbMsb& field : a.m_clockTags)
        tag(field);
    for (CLsbMsb& field : a.m_passwordTags)
        tag(field);
    a.m_nClockSource = 1;
    a.m_nAlarmDisplayTime = 60;
    a.m_nAlarmListSize = 7;
    a.m_displaySaverTime.SetValue(1500);
    a.m_bBeeperEnabled = 0;
    a.m_nPrinterBaudRate = 5;
    a.m_nPrinterParity = 2;
    a.m_nPrinterDataBits = 0;
    a.m_nPrinterStopBits = 1;
    a.m_bPrinterRequiresCts = 0;
    a.m_bPrinterControlsRts = 0;
    a.m_bPrinterRs485 = 1;
    for (size_t k = 0; k < a.m_passwords.size(); ++k)
        a.m_passwords[k].SetValue(static_cast<uint32_t>(0x01020304u * (k + 1)));
    for (size_t k = 0; k < a.m_strGroupNames.size(); ++k)
        a.m_strGroupNames[k] = "Gruppe " + std::to_string(k);
    a.m_bLargeKeypadOnPlc = 1;
    a.m_nAppType = 9;
    a.m_nAlarmProtectionMask = 0xA5;
    a.m_portRoles = {4, 3, 2, 1, 0, 4};
    for (size_t k = 0; k < a.m_languageSystemCodes.size(); ++k)
        a.m_languageSystemCodes[k] = static_cast<uint8_t>(0x10 + k);
    a.m_alarmPreviewArea = {3, 200, 316, 239};
    a.m_bAlarmTextOnNewLine = 1;
    a.m_bAlarmTimeStamp = 1;
    a.m_nAlarmTimeFormat = 3;
    a.m_nAlarmDateFormat = 2;
}

}  // namespace

TEST_F(ProjectAttributesTest, NewProjectRecordMatchesTheStoredLayoutByteForByte)
{
    CProjectAttributes attributes = NewProjectAttributes();
    plat::MemoryFile file;
    ASSERT_TRUE(attributes.Write(file));

    ByteBuilder expected;
    // Head: record length 361, version 5, flag byte 0, default language 1, then the
    // language-select and current-language tags.
    expected.W(361).B({5, 0, 1}).W(0).W(0);
    for (int k = 1; k <= 9; ++k)
        expected.T("Language " + std::to_string(k));
    expected.W(1).Zeros(16).Zeros(14);            // power-up screen, nine system tags, clock tags
    expected.B({0}).W(0).W(0).B({5, 99}).W(0).W(0);  // clock source, +/- hour, alarm time and size, clear tags
    expected.W(0).W(0).B({1}).W(0);               // saver time and tag, beeper and its tag
    expected.B({3, 0, 1, 0, 1, 1, 0}).W(0);       // printer, bar-code tag
    expected.Zeros(32).Zeros(16);                 // passwords, password tags
    for (const char* name : {"Managers", "Engineers", "Supervisors", "Maintenance", "Shift 1 Operators",
                             "Shift 2 Operators", "Shift 3 Operators", "General"})
        expected.T(name);
    expected.B({0}).W(0).B({0});                  // mask, panel switch tag, keypad
    expected.B({0, 1, 1}).W(0).W(0);              // conversion byte, program and application, PLC 2 tags
    expected.B({1, 2, 0, 0, 0, 0}).Zeros(9);      // port roles, language system codes
    // The last two bytes, the checksum slot, stay zero in the file.
    expected.Zeros(8).B({0, 0, 0, 0, 0}).W(0);    // preview, alarm settings, reserved, checksum slot

    EXPECT_EQ(file.Bytes(), expected.bytes);
    // 361 is 0x0169, stored low byte first.
    ASSERT_EQ(file.Bytes().size(), 361u);
    EXPECT_EQ(file.Bytes()[0], 0x69);
    EXPECT_EQ(file.Bytes()[1], 0x01);
    EXPECT_EQ(attributes.m_nRecordLength, 361);
}

TEST_F(ProjectAttributesTest, EveryFieldSurvivesWriteAndRead)
{
    CProjectAttributes written = NewProjectAttributes();
    FillEveryField(written);
    plat::MemoryFile file;
    ASSERT_TRUE(written.Write(file));
    // Two trailing bytes stand for screen data. Read must stop at the record's end, so Tell equals
    // the record length.
    const uint8_t screens[] = {0xAB, 0xCD};
    ASSERT_TRUE(file.Write(screens, sizeof screens));

    CProjectAttributes read = NewProjectAttributes();
    ASSERT_TRUE(read.Read(file));
    EXPECT_EQ(StoredFields(read), StoredFields(written));
    EXPECT_EQ(read.m_nRecordLength, written.m_nRecordLength);
    EXPECT_EQ(read.m_nVersion, 5);
    EXPECT_EQ(read.m_bLoaded, 1);
    EXPECT_EQ(file.Tell(), written.m_nRecordLength);  // the screens start here
    uint32_t offset = 0;
    // GetScreenDataOffset reports the same record length.
    ASSERT_TRUE(CProjectAttributes::GetScreenDataOffset(file, offset));
    EXPECT_EQ(offset, written.m_nRecordLength);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ProjectAttributesTest, NameLengthsAndPasswordsTakeTheirStoredSizes)
{
    struct Case {
        const char* what;
        size_t languageChars, groupChars;
        uint32_t password;
        size_t expectedLength;
    };
    // Length = 9 head bytes + nine names with terminators + 107 fixed bytes + eight groups with
    // terminators + 41 tail bytes. For the longest names that is 9 + 9 × 16 + 107 + 8 × 21 + 41 =
    // 469. The default names give 9 + 99 + 107 + 105 + 41 = 361.
    const Case cases[] = {
        {"empty names", 0, 0, 0, 9 + 9 + 107 + 8 + 41},
        {"longest names the dialogs allow", 15, 20, 0xFFFFFFFF, 469},
    };
    for (const Case& c : cases) {
        CProjectAttributes attributes = NewProjectAttributes();
        attributes.m_strLanguageNames.fill(std::string(c.languageChars, 'L'));
        attributes.m_strGroupNames.fill(std::string(c.groupChars, 'G'));
        attributes.m_passwords[0].SetValue(c.password);
        plat::MemoryFile file;
        ASSERT_TRUE(attributes.Write(file)) << c.what;
        const std::vector<uint8_t>& bytes = file.Bytes();
        ASSERT_EQ(bytes.size(), c.expectedLength) << c.what;
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(c.expectedLength)) << c.what;
        // Passwords begin 59 bytes into the fixed block, after the power-up screen, the system,
        // clock, alarm, saver, beeper and printer fields and the bar-code tag. Each password is
        // four bytes, low byte first.
        const size_t passwordAt = 9 + 9 * (c.languageChars + 1) + 59;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(bytes[passwordAt + k], static_cast<uint8_t>(c.password >> (8 * k))) << c.what;
        // A default-constructed object, never reset, reads back the same fields.
        CProjectAttributes back;
        ASSERT_TRUE(back.Read(file)) << c.what;
        EXPECT_EQ(StoredFields(back), StoredFields(attributes)) << c.what;
    }
}

TEST_F(ProjectAttributesTest, RecordTooLongForItsLengthFieldIsNotWritten)
{
    CProjectAttributes attributes = NewProjectAttributes();
    // Eight groups of 9001 bytes alone come to 72008, more than the 16-bit length can hold, so
    // Write refuses, writes nothing and leaves the record length at 0.
    attributes.m_strGroupNames.fill(std::string(9000, 'G'));
    plat::MemoryFile file;
    EXPECT_FALSE(attributes.Write(file));
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_EQ(attributes.m_nRecordLength, 0);
}

TEST_F(ProjectAttributesTest, OldRecordIsReadAndKeepsTheFieldsItLacks)
{
    std::vector<uint8_t> fixture = FixtureBytes("attributes_v3.bin");
    ASSERT_EQ(fixture.size(), 600u);
    // A length field of 590 and one of 0 must both read as a 590-byte version 3 record, leaving
    // the last 10 bytes of the 600-byte fixture unread.
    for (int lengthField : {590, 0}) {
        SCOPED_TRACE(lengthField);
        fixture[0] = static_cast<uint8_t>(lengthField & 0xFF);
        fixture[1] = static_cast<uint8_t>(lengthField >> 8);
        plat::MemoryFile file(fixture);
        CProjectAttributes attributes = NewProjectAttributes();
        FillEveryField(attributes);
        // The fields a version 3 record lacks must still hold these values after the read.
        const CProjectAttributes before = attributes;
        ASSERT_TRUE(attributes.Read(file));

        EXPECT_EQ(attributes.m_nRecordLength, 590);
        EXPECT_EQ(file.Tell(), 590u);
        EXPECT_EQ(attributes.m_nVersion, 3);
        EXPECT_EQ(attributes.m_bFlagByte, 1);  // stored 7
        EXPECT_EQ(attributes.m_nDefaultLanguage, 2);
        EXPECT_EQ(attributes.m_languageSelectTag.GetValue(), 0x11);
        EXPECT_EQ(attributes.m_currentLanguageTag.GetValue(), 0x12);
        EXPECT_EQ(attributes.m_strLanguageNames[0], "Lang A");
        EXPECT_EQ(attributes.m_strLanguageNames[8], "Lang I");
        EXPECT_EQ(attributes.m_powerUpScreen.GetValue(), 12);
        EXPECT_EQ(attributes.m_switchScreenTag.GetValue(), 0x101);
        EXPECT_EQ(attributes.m_watchdogTag.GetValue(), 0x108);
        EXPECT_EQ(attributes.m_clockTags[0].GetValue(), 0x201);
        EXPECT_EQ(attributes.m_clockTags[6].GetValue(), 0x207);
        EXPECT_EQ(attributes.m_nClockSource, 1);
        EXPECT_EQ(attributes.m_incrementClockTag.GetValue(), 0x301);
        EXPECT_EQ(attributes.m_decrementClockTag.GetValue(), 0x302);
        EXPECT_EQ(attributes.m_nAlarmDisplayTime, 30);
        EXPECT_EQ(attributes.m_nAlarmListSize, 50);
        EXPECT_EQ(attributes.m_clearAlarmHistoryTag.GetValue(), 0x303);
        EXPECT_EQ(attributes.m_clearAlarmCountTag.GetValue(), 0x304);
        EXPECT_EQ(attributes.m_displaySaverTime.GetValue(), 60);
        EXPECT_EQ(attributes.m_triggerScreenSaverTag.GetValue(), 0x305);
        EXPECT_EQ(attributes.m_bBeeperEnabled, 0);
        EXPECT_EQ(attributes.m_beeperTag.GetValue(), 0x306);
        EXPECT_EQ(attributes.m_nPrinterBaudRate, 5);
        EXPECT_EQ(attributes.m_nPrinterParity, 2);
        EXPECT_EQ(attributes.m_nPrinterDataBits, 0);
        EXPECT_EQ(attributes.m_nPrinterStopBits, 1);
        EXPECT_EQ(attributes.m_bPrinterRequiresCts, 0);
        EXPECT_EQ(attributes.m_bPrinterControlsRts, 0);
        EXPECT_EQ(attributes.m_bPrinterRs485, 1);
        EXPECT_EQ(attributes.m_barCodeTag.GetValue(), 0x307);
        EXPECT_EQ(attributes.m_passwords[0].GetValue(), 0xFFFFFFFFu);
        EXPECT_EQ(attributes.m_passwords[7].GetValue(), 8000u);
        EXPECT_EQ(attributes.m_passwordTags[0].GetValue(), 0x401);
        EXPECT_EQ(attributes.m_passwordTags[7].GetValue(), 0x408);
        EXPECT_EQ(attributes.m_strGroupNames[0], "Gr\xC3\xBCne");  // Windows-1252 in the file
        EXPECT_EQ(attributes.m_strGroupNames[7], "G8");
        EXPECT_EQ(attributes.m_nAlarmProtectionMask, 5);
        EXPECT_EQ(attributes.m_panelSwitchScreenTag.GetValue(), 0x501);
        EXPECT_EQ(attributes.m_bLargeKeypadOnPlc, 1);
        EXPECT_EQ(attributes.m_nConversionByte, 7u);  // offsets 585 to 587
        EXPECT_EQ(attributes.m_nProgramVersion, 0);
        EXPECT_EQ(attributes.m_nAppType, 2);
        // A stored program version of 0 is older than this program's version.
        EXPECT_TRUE(attributes.IsFromOlderProgramVersion());
        // What version 3 lacks keeps the values the object had.
        EXPECT_EQ(attributes.m_plc2ErrorFlagTag.GetValue(), before.m_plc2ErrorFlagTag.GetValue());
        EXPECT_EQ(attributes.m_plc2ErrorCodeTag.GetValue(), before.m_plc2ErrorCodeTag.GetValue());
        EXPECT_EQ(attributes.m_portRoles, before.m_portRoles);
        EXPECT_EQ(attributes.m_languageSystemCodes, before.m_languageSystemCodes);
        EXPECT_EQ(attributes.m_alarmPreviewArea, before.m_alarmPreviewArea);
        EXPECT_EQ(attributes.m_nAlarmTimeFormat, before.m_nAlarmTimeFormat);
        EXPECT_EQ(attributes.m_nAlarmDateFormat, before.m_nAlarmDateFormat);
        EXPECT_EQ(attributes.m_bAlarmTimeStamp, before.m_bAlarmTimeStamp);
        EXPECT_EQ(attributes.m_bAlarmTextOnNewLine, before.m_bAlarmTextOnNewLine);
    }
}

TEST_F(ProjectAttributesTest, OldProjectFileIsUpgradedWithItsScreensKept)
{
    const fs::path path = m_root / "old.qvx";
    const std::vector<uint8_t> fixture = FixtureBytes("attributes_v3.bin");
    ASSERT_TRUE(plat::AtomicReplace(path, fixture));
    // Group and others get read access before the conversion, and the upgraded file must end up
    // with owner read and write only.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);

    CProjectAttributes attributes = NewProjectAttributes();
    {
        plat::File file;
        ASSERT_TRUE(file.Open(path, plat::File::Mode::Read));
        ASSERT_TRUE(attributes.Read(file));
    }
    ASSERT_TRUE(attributes.ConvertOldProjectFile(path.string()));

    std::vector<uint8_t> upgraded;
    ASSERT_TRUE(plat::ReadWholeFile(path, upgraded));
    // The upgraded file holds a version 5 record of the new length, followed by the old file's 10
    // trailing bytes.
    const size_t length = upgraded[0] | (upgraded[1] << 8);
    EXPECT_EQ(length, attributes.m_nRecordLength);
    EXPECT_EQ(upgraded[2], 5);
    ASSERT_EQ(upgraded.size(), length + 10);
    EXPECT_EQ(std::string(upgraded.end() - 10, upgraded.end()), "SCREENDATA");
    // In the 41-byte tail the conversion byte sits at offset 4, after the mask, the 2-byte panel
    // switch tag and the keypad byte, with the program version at offset 5.
    EXPECT_EQ(upgraded[length - 41 + 4], 0);  // the conversion byte
    EXPECT_EQ(upgraded[length - 41 + 5], 1);  // this program's version
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    CProjectAttributes again;
    plat::MemoryFile reread(upgraded);
    ASSERT_TRUE(again.Read(reread));
    EXPECT_EQ(again.m_nVersion, 5);
    EXPECT_EQ(again.m_nConversionByte, 0u);
    EXPECT_EQ(StoredFields(again), StoredFields(attributes));
    EXPECT_FALSE(again.IsFromOlderProgramVersion());
}

TEST_F(ProjectAttributesTest, ConversionOfAFileItCannotReadChangesNothing)
{
    CProjectAttributes attributes = NewProjectAttributes();
    // A missing file is not created, and a 300-byte file, too short for a record, is left byte for
    // byte as it was.
    EXPECT_FALSE(attributes.ConvertOldProjectFile((m_root / "absent.qvx").string()));
    EXPECT_FALSE(fs::exists(m_root / "absent.qvx"));
    const fs::path shortPath = m_root / "short.qvx";
    const std::vector<uint8_t> shortFile(300, 0x11);
    ASSERT_TRUE(plat::AtomicReplace(shortPath, shortFile));
    EXPECT_FALSE(attributes.ConvertOldProjectFile(shortPath.string()));
    std::vector<uint8_t> after;
    ASSERT_TRUE(plat::ReadWholeFile(shortPath, after));
    EXPECT_EQ(after, shortFile);
    // One message for each failed conversion, and neither raises a fatal error.
    EXPECT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_FALSE(m_app->FatalErrorRaised());
}

TEST_F(ProjectAttributesTest, DamagedRecordsAreRefusedAndChangeNothing)
{
    std::vector<uint8_t> good;
    {
        CProjectAttributes attributes = NewProjectAttributes();
        plat::MemoryFile file;
        ASSERT_TRUE(attributes.Write(file));
        good = file.Bytes();
    }
    const std::vector<uint8_t> old = FixtureBytes("attributes_v3.bin");
    auto withLength = [](std::vector<uint8_t> bytes, int length) {
        bytes[0] = static_cast<uint8_t>(length & 0xFF);
        bytes[1] = static_cast<uint8_t>(length >> 8);
        return bytes;
    };
    // The first 40 bytes of a good record with its length set to 40 end inside the language names,
    // so a name runs past the record without a terminator.
    std::vector<uint8_t> unterminated(good.begin(), good.begin() + 40);
    unterminated = withLength(unterminated, 40);
    std::vector<uint8_t> oldShortFile(old.begin(), old.begin() + 400);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // 400 goes past the 361-byte file, 1 leaves no head, and 350 cuts the tail. The old record
    // with length 500 is shorter than the fixed old offsets. In the last case a 0 length stands
    // for the old record length, which the 400-byte file cannot hold.
    const Case cases[] = {
        {"one byte", {0x05}},
        {"length past the end of the file", withLength(good, 400)},
        {"length of 1", withLength(good, 1)},
        {"tail cut by the length", withLength(good, 350)},
        {"names without terminator", unterminated},
        {"old record shorter than its fixed offsets", withLength(old, 500)},
        {"old record of length 0 in a short file", withLength(oldShortFile, 0)},
    };
    for (const Case& c : cases) {
        m_dialogs->Clear();
        CProjectAttributes attributes = NewProjectAttributes();
        FillEveryField(attributes);
        const std::vector<std::string> before = StoredFields(attributes);
        plat::MemoryFile file(c.bytes);
        // Every case must fail as Damaged, leave every field as it was, and show exactly one
        // invalid-project message.
        EXPECT_FALSE(attributes.Read(file)) << c.what;
        EXPECT_EQ(attributes.LastReadError(), CProjectAttributes::ReadError::Damaged) << c.what;
        EXPECT_EQ(StoredFields(attributes), before) << c.what;
        ASSERT_EQ(m_dialogs->Messages().size(), 1u) << c.what;
        EXPECT_NE(m_dialogs->Messages()[0].text.find("Not a valid project file"), std::string::npos) << c.what;
    }

    m_dialogs->Clear();
    CProjectAttributes attributes = NewProjectAttributes();
    plat::MemoryFile empty;
    // An empty file is its own error: no message is shown, and m_bLoaded ends as 1.
    EXPECT_FALSE(attributes.Read(empty));
    EXPECT_EQ(attributes.LastReadError(), CProjectAttributes::ReadError::EmptyFile);
    EXPECT_EQ(attributes.m_bLoaded, 1);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ProjectAttributesTest, DeviceRecordCarriesTheCrcInItsChecksumSlot)
{
    CProjectAttributes attributes = NewProjectAttributes();
    FillEveryField(attributes);
    plat::MemoryFile file;
    ASSERT_TRUE(attributes.Write(file));
    const std::vector<uint8_t> stored = file.Bytes();
    const uint8_t screens[] = {1, 2, 3};
    ASSERT_TRUE(file.Write(screens, sizeof screens));

    std::vector<uint8_t> record;
    // The device copy equals the stored record except for its last two bytes, which receive the
    // CRC of everything before them, low byte first.
    ASSERT_TRUE(CProjectAttributes::ReadDeviceRecord(file, record));
    ASSERT_EQ(record.size(), stored.size());
    EXPECT_TRUE(std::equal(record.begin(), record.end() - 2, stored.begin()));
    EXPECT_EQ(stored[stored.size() - 2], 0);  // the file keeps 0 in the slot
    EXPECT_EQ(stored[stored.size() - 1], 0);
    const uint16_t crc = ReferenceRecordCrc(std::span<const uint8_t>(record.data(), record.size() - 2));
    EXPECT_EQ(record[record.size() - 2], crc & 0xFF);
    EXPECT_EQ(record[record.size() - 1], crc >> 8);
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(ReferenceRecordCrc(check), 0x31C3);  // the reference itself is the right CRC

    // A record cut to 100 bytes is refused, and the output vector is left empty.
    plat::MemoryFile cut(std::vector<uint8_t>(stored.begin(), stored.begin() + 100));
    EXPECT_FALSE(CProjectAttributes::ReadDeviceRecord(cut, record));
    EXPECT_TRUE(record.empty());
}

TEST_F(ProjectAttributesTest, ProgramVersionComparisonIsSigned)
{
    // This program's version is 1.
    const struct {
        int8_t stored;
        bool older;
    } cases[] = {{0, true}, {1, false}, {2, false}, {-1, true}, {-128, true}, {127, false}};
    for (const auto& c : cases) {
        CProjectAttributes attributes;
        attributes.m_nProgramVersion = c.stored;
        EXPECT_EQ(attributes.IsFromOlderProgramVersion(), c.older) << int(c.stored);
    }
}

TEST_F(ProjectAttributesTest, WriterTakesThePreviewAreaFromThePreviewObject)
{
    CProjectAttributes attributes = NewProjectAttributes();
    attributes.m_alarmPreviewArea = {1, 2, 3, 4};
    std::array<int32_t, 4> given{};
    // The provider is static, so it is reset to nullptr below to keep other tests from using it.
    CProjectAttributes::SetAlarmPreviewAreaProvider([&given](std::array<int32_t, 4>& area) {
        area = given;
        return true;
    });
    plat::MemoryFile file;
    ASSERT_TRUE(attributes.Write(file));
    EXPECT_EQ(attributes.m_alarmPreviewArea, (std::array<int32_t, 4>{1, 2, 3, 4}));  // all zero keeps it
    given = {0, 460, 639, 479};
    // With a non-zero area, Write copies the provider's area into the object and into the record.
    ASSERT_TRUE(attributes.Write(file));
    CProjectAttributes::SetAlarmPreviewAreaProvider(nullptr);
    const std::vector<uint8_t>& bytes = file.Bytes();
    // The preview area starts 15 bytes before the end: 8 bytes of preview, 5 alarm and reserved
    // bytes, and the 2-byte slot. Offsets 2 and 4 hold the second and third edges.
    const size_t at = bytes.size() - 15;
    EXPECT_EQ(bytes[at + 2] | (bytes[at + 3] << 8), 460);
    EXPECT_EQ(bytes[at + 4] | (bytes[at + 5] << 8), 639);
    EXPECT_EQ(attributes.m_alarmPreviewArea, given);
}

TEST_F(ProjectAttributesTest, TagReferencesAreCountedWithTheirOperandKinds)
{
    CProjectTagList projectTags;
    for (uint32_t id = 1; id <= 40; ++id) {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = "T" + std::to_string(id);
        tag->m_nDataType = UNSIGNED_INT_16;
        projectTags.Tags().Add(std::move(tag));
    }
    struct Reference {
        CLsbMsb CProjectAttributes::*field;
        int kind;
    };
    // Each tag field paired with the operand kind whose usage class its tag should receive.
    const Reference references[] = {
        {&CProjectAttributes::m_barCodeTag, 29},       {&CProjectAttributes::m_currentScreenTag, 33},
        {&CProjectAttributes::m_lowBatteryTag, 74},    {&CProjectAttributes::m_screenBufferOverflowTag, 73},
        {&CProjectAttributes::m_popupKeypadTag, 72},   {&CProjectAttributes::m_currentLanguageTag, 70},
        {&CProjectAttributes::m_plc1ErrorCodeTag, 35}, {&CProjectAttributes::m_plc2ErrorCodeTag, 35},
        {&CProjectAttributes::m_plc1ErrorFlagTag, 34}, {&CProjectAttributes::m_plc2ErrorFlagTag, 34},
        {&CProjectAttributes::m_watchdogTag, 75},      {&CProjectAttributes::m_panelSwitchScreenTag, 32},
        {&CProjectAttributes::m_switchScreenTag, 32},  {&CProjectAttributes::m_beeperTag, 65},
        {&CProjectAttributes::m_incrementClockTag, 69}, {&CProjectAttributes::m_decrementClockTag, 68},
        {&CProjectAttributes::m_clearAlarmHistoryTag, 66}, {&CProjectAttributes::m_clearAlarmCountTag, 67},
        {&CProjectAttributes::m_triggerScreenSaverTag, 71}, {&CProjectAttributes::m_languageSelectTag, 70},
    };
    for (uint8_t clockSource : {0, 1}) {
        SCOPED_TRACE(int(clockSource));
        // The same tag list serves both clock sources, so use counts are reset before each pass.
        for (CTagList* tag : projectTags.Tags())
            tag->m_nUseCount = 0;
        CProjectAttributes attributes = NewProjectAttributes();
        attributes.m_nClockSource = clockSource;
        // References take ids 1 to 20, clock tags 21 to 27 and password tags 28 to 35. Setting the
        // last password tag to 1 gives tag 1 a second use, so tag 35 is never used and is not
        // checked.
        uint32_t id = 0;
        for (const Reference& reference : references)
            (attributes.*reference.field).SetValue(++id);
        for (CLsbMsb& tag : attributes.m_clockTags)
            tag.SetValue(++id);
        for (CLsbMsb& tag : attributes.m_passwordTags)
            tag.SetValue(++id);
        attributes.m_passwordTags[7].SetValue(1);  // a second use of the bar-code tag
        attributes.AddTagReferences();

        CTagDialogUtilities access;
        id = 0;
        for (const Reference& reference : references) {
            const CTagList* tag = access.GetTagById(++id, false);
            ASSERT_NE(tag, nullptr);
            EXPECT_EQ(tag->m_nUseCount, id == 1 ? 2u : 1u) << id;
            // Tag 1 is used under two kinds, so its usage class is not checked.
            if (id != 1) {
                EXPECT_EQ(tag->m_nUsageClass, CTagDialogUtilities::GetOperandDataTypes(reference.kind, nullptr)) << id;
            }
            EXPECT_EQ((attributes.*reference.field).GetValue(), id);
        }
        for (int k = 0; k < 7; ++k) {
            const CTagList* tag = access.GetTagById(++id, false);
            EXPECT_EQ(tag->m_nUseCount, 1u);
            // Clock tags take seven consecutive kinds from a base that depends on the clock
            // source: 50 with source 1 and 43 with source 0.
            EXPECT_EQ(tag->m_nUsageClass,
                      CTagDialogUtilities::GetOperandDataTypes((clockSource ? 50 : 43) + k, nullptr));
        }
        for (int k = 0; k < 7; ++k) {
            const CTagList* tag = access.GetTagById(++id, false);
            EXPECT_EQ(tag->m_nUseCount, 1u);
            EXPECT_EQ(tag->m_nUsageClass, CTagDialogUtilities::GetOperandDataTypes(60, nullptr));
        }
    }
}

TEST_F(ProjectAttributesTest, SendingGoesOutAsCodeSevenWithTheCrc)
{
    CProjectAttributes attributes = NewProjectAttributes();
    const fs::path path = m_root / "send.qvx";
    {
        plat::File file;
        ASSERT_TRUE(file.Open(path, plat::File::Mode::Create));
        ASSERT_TRUE(attributes.Write(file));
    }
    plat::File file;
    ASSERT_TRUE(file.Open(path, plat::File::Mode::Read));
    std::vector<uint8_t> record;
    ASSERT_TRUE(CProjectAttributes::ReadDeviceRecord(file, record));

    CCommInterface comm;
    plat::MemoryFile recorded;
    // Recording sends every outgoing frame into the memory file, so the record's bytes can be
    // searched for there.
    comm.SerialComm().m_nRecordToFile = 1;
    comm.SerialComm().m_pRecordFile = &recorded;
    ASSERT_TRUE(SendProjectAttributes(comm, path.string()));
    const std::vector<uint8_t>& frames = recorded.Bytes();
    // The first 24 bytes and the last 6 bytes, which end with the CRC, must each appear somewhere
    // in the recorded frames.
    const auto head = std::search(frames.begin(), frames.end(), record.begin(), record.begin() + 24);
    EXPECT_NE(head, frames.end()) << "the record's head is in the frames";
    const auto tail = std::search(frames.begin(), frames.end(), record.end() - 6, record.end());
    EXPECT_NE(tail, frames.end()) << "the record's end with its CRC is in the frames";
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // A missing project file fails the send and shows the send error once.
    EXPECT_FALSE(SendProjectAttributes(comm, (m_root / "absent.qvx").string()));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error C02_5:  Error in sending Project attributes to PLC.");
}

TEST_F(ProjectAttributesTest, TailFieldsStandInTheirStoredOrder)
{
    CProjectAttributes attributes = NewProjectAttributes();
    FillEveryField(attributes);
    plat::MemoryFile file;
    ASSERT_TRUE(attributes.Write(file));
    const std::vector<uint8_t>& bytes = file.Bytes();
    ASSERT_GT(bytes.size(), 41u);
    // The tail stores the 32-bit preview edges as 16-bit words.
    const std::vector<uint8_t> tail(bytes.end() - 41, bytes.end());
    ByteBuilder expected;
    expected.B({0xA5}).W(attributes.m_panelSwitchScreenTag.GetValue()).B({1});  // mask, switch tag, keypad
    expected.B({0, 1, 9});                                                      // conversion, program, application
    expected.W(attributes.m_plc2ErrorFlagTag.GetValue()).W(attributes.m_plc2ErrorCodeTag.GetValue());
    expected.B({4, 3, 2, 1, 0, 4});
    // The language system codes that FillEveryField set, from 0x10 to 0x18.
    for (int k = 0; k < 9; ++k)
        expected.B({0x10 + k});
    expected.W(3).W(200).W(316).W(239);
    expected.B({1, 2, 3, 1, 0}).W(0);  // time stamp, date format, time format, new line, reserved, slot
    EXPECT_EQ(tail, expected.bytes);

    // The head and the fixed block before the names and groups.
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(bytes[5] | (bytes[6] << 8), attributes.m_languageSelectTag.GetValue());
    EXPECT_EQ(bytes[7] | (bytes[8] << 8), attributes.m_currentLanguageTag.GetValue());
}
