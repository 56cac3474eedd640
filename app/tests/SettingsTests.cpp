#include "AppTestFixture.h"

#include <array>

#include "app/AppSettings.h"
#include "app/Globals.h"
#include "outside/comm/SerialComm.h"

namespace fs = std::filesystem;

namespace {

using SettingsTest = AppTest;

// Negative minimised and maximised points check that signed values survive the round trip.
CWindowPlacement SamplePlacement()
{
    CWindowPlacement placement;
    placement.length = 44;
    placement.flags = 2;
    placement.showCmd = 3;
    placement.minX = -1;
    placement.minY = -2;
    placement.maxX = -8;
    placement.maxY = -31;
    placement.normalLeft = 10;
    placement.normalTop = 20;
    placement.normalRight = 1034;
    placement.normalBottom = 788;
    return placement;
}

/// Puts a value that differs from its default into every setting.
void ChangeEverySetting(CTarvoApp& app)
{
    // Each value here differs from its first-run default, so a passing load cannot come from the
    // defaults.
    g_strProjectFolder = "/data/projects/";
    g_bLongTagNames = false;
    g_nComMode = COM_MODE_MODEM;
    g_strComPort = "/dev/ttyUSB1";
    g_nGroupAndUnit = 8193;
    g_nDefaultDataType = 3;
    g_bTagNameAsAddress = true;
    app.m_ipAddress = {10, 1, 2, 3};
    // Slot i gets 0x010203 × (i+1), so every slot differs: slot 0 is 0x010203 and slot 21 is
    // 0x010203 × 22.
    for (size_t i = 0; i < CLadAttributeSettings::kColourCount; ++i)
        app.m_ladAttributes.colours[i] = 0x010203 * static_cast<uint32_t>(i + 1);
    app.m_ladAttributes.bSingleDrop = false;
    app.m_ladAttributes.bClearIO = false;
    app.m_ladAttributes.bCompilerWarning = false;
    app.m_rungStyle.strLabelFont = "DejaVu Sans";
    app.m_rungStyle.strCommentFont = "DejaVu Serif";
    app.m_rungStyle.labelBackColour = 0x112233;
    app.m_rungStyle.labelTextColour = 0x445566;
    app.m_rungStyle.commentBackColour = 0x778899;
    app.m_rungStyle.commentTextColour = 0xAABBCC;
    CModemOptions modem;
    modem.strCountryName = "Norway";
    modem.strAreaCode = "47";
    modem.strPhoneNumber = "5550100";
    modem.strDisplayableNumber = "+47 555 0100";
    modem.strDialableNumber = "00475550100";
    modem.strInitCommand = "ATZ";
    modem.nDeviceId = 3;
    modem.bUseCountryAndAreaCode = false;
    // A temporary CSerialComm is enough, because the modem options it sets are read back later by
    // SaveSettings and by new instances.
    CSerialComm().SetModemOptions(modem);
}

TEST_F(SettingsTest, EveryValueIsStoredUnderItsSectionAndName)
{
    m_hooks.m_placement = SamplePlacement();
    ChangeEverySetting(*m_app);
    m_app->SaveSettings();

    plat::SettingsStore stored;
    ASSERT_TRUE(stored.Load(SettingsPath()));
    struct IntCase {
        const char* section;
        const char* name;
        int32_t value;
    };
    // COM Mode is stored as 4 for COM_MODE_MODEM. Port Number is 49999 although nothing set it.
    const std::vector<IntCase> ints{
        {"Lad LongTagName", "Value", 0},
        {"Communication", "COM Mode", 4},
        {"Communication\\Ethernet", "Ip Address BYTE 0", 10},
        {"Communication\\Ethernet", "Ip Address BYTE 3", 3},
        {"Communication\\Ethernet", "Port Number", 49999},
        {"Communication\\Modem", "Device ID", 3},
        {"Communication\\Modem", "Use Country and Area Code", 0},
        {"Lad System Attribute", "TagNameForeColor", 0x010203},
        {"Lad System Attribute", "DisLineColor", 0x010203 * 22},
        {"Lad System Attribute", "SingleDrop", 0},
        {"Lad System Attribute", "ClearIO", 0},
        {"Lad System Attribute", "Compiler Warning", 0},
        {"Lad System Attribute", "Default Datatype", 3},
        {"Lad System Attribute", "TagNameAsAddress", 1},
        {"Lad System Attribute", "Rung Label BG Color", 0x112233},
        {"Lad System Attribute", "Rung Comment Text Color", 0xAABBCC},
        {"WindowPlacement", "Length", 44},
        {"WindowPlacement", "ShowState", 3},
        {"WindowPlacement", "MinYPt", -2},
        {"WindowPlacement", "MaxYPt", -31},
        {"WindowPlacement", "NormalBottom", 788},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.name);
        EXPECT_TRUE(stored.HasValue(Key(c.section), c.name));
        // -12345 matches no expected value, so a missing entry also fails here.
        EXPECT_EQ(stored.GetInt(Key(c.section), c.name, -12345), c.value);
    }
    struct TextCase {
        const char* section;
        const char* name;
        std::string value;
    };
    // The empty section is the root. Group And Unit Value is stored as text rather than as an
    // integer.
    const std::vector<TextCase> texts{
        {"", "PathToProjectFolder", "/data/projects/"},
        {"", "Version", m_loader->GetAppVersionDisplayStr()},
        {"Communication", "COM Port Selection", "/dev/ttyUSB1"},
        {"Communication", "Group And Unit Value", "8193"},
        {"Communication\\Modem", "Country Name", "Norway"},
        {"Communication\\Modem", "Dialable Number", "00475550100"},
        {"Communication\\Modem", "Modem Initialization Command String", "ATZ"},
        {"Lad System Attribute", "Rung Label Font", "DejaVu Sans"},
        {"Lad System Attribute", "Rung Comment Font", "DejaVu Serif"},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.name);
        EXPECT_EQ(stored.GetString(Key(c.section), c.name, "<missing>"), c.value);
    }
}

TEST_F(SettingsTest, EveryValueRoundTripsToTheNextRun)
{
    m_hooks.m_placement = SamplePlacement();
    ChangeEverySetting(*m_app);
    const CLadAttributeSettings savedLad = m_app->m_ladAttributes;
    const CRungStyleSettings savedStyle = m_app->m_rungStyle;
    m_app->SaveSettings();

    // RestartApp drops the in-memory state, so LoadSettings has to read every value from the
    // store.
    RestartApp();
    // A stored port is kept only if it is listed, so the list is filled before loading.
    CSerialComm::m_arrCOMPortNames = {"/dev/ttyS0", "/dev/ttyUSB1"};
    m_app->LoadSettings();
    EXPECT_EQ(g_strProjectFolder, "/data/projects/");
    EXPECT_FALSE(g_bLongTagNames);
    EXPECT_EQ(g_nComMode, COM_MODE_MODEM);
    EXPECT_EQ(g_strComPort, "/dev/ttyUSB1");
    EXPECT_EQ(g_nGroupAndUnit, 8193);
    EXPECT_EQ(g_nDefaultDataType, 3);
    EXPECT_TRUE(g_bTagNameAsAddress);
    EXPECT_EQ(m_app->m_ipAddress, (std::array<uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(m_app->m_ladAttributes.colours, savedLad.colours);
    EXPECT_FALSE(m_app->m_ladAttributes.bSingleDrop);
    EXPECT_FALSE(m_app->m_ladAttributes.bClearIO);
    EXPECT_FALSE(m_app->m_ladAttributes.bCompilerWarning);
    EXPECT_EQ(m_app->m_rungStyle.strLabelFont, savedStyle.strLabelFont);
    EXPECT_EQ(m_app->m_rungStyle.strCommentFont, savedStyle.strCommentFont);
    EXPECT_EQ(m_app->m_rungStyle.labelBackColour, savedStyle.labelBackColour);
    EXPECT_EQ(m_app->m_rungStyle.labelTextColour, savedStyle.labelTextColour);
    EXPECT_EQ(m_app->m_rungStyle.commentBackColour, savedStyle.commentBackColour);
    EXPECT_EQ(m_app->m_rungStyle.commentTextColour, savedStyle.commentTextColour);
    EXPECT_EQ(m_app->m_windowPlacement, SamplePlacement());
    // A placement was stored, so the no-placement flag stays false.
    EXPECT_FALSE(m_app->m_bNoPlacementStored);

    CModemOptions modem;
    CSerialComm().GetModemOptions(modem);
    EXPECT_EQ(modem.strCountryName, "Norway");
    EXPECT_EQ(modem.strAreaCode, "47");
    EXPECT_EQ(modem.strPhoneNumber, "5550100");
    EXPECT_EQ(modem.strDisplayableNumber, "+47 555 0100");
    EXPECT_EQ(modem.strDialableNumber, "00475550100");
    EXPECT_EQ(modem.nDeviceId, 3);
    EXPECT_FALSE(modem.bUseCountryAndAreaCode);
    EXPECT_EQ(modem.strInitCommand, "AT&F0+IPR=38400;S0=1&D0&C0&K0&W0");  // read from the other section
}

TEST_F(SettingsTest, FirstRunTakesTheDefaults)
{
    // There is no store yet, so every value takes its default.
    m_app->LoadSettings();
    const std::string projectFolder = m_documentsFolder + "Morlaven/KestrinPLC/";
    EXPECT_EQ(g_strProjectFolder, projectFolder);
    // The first run also creates the project folder and copies the sample projects into it.
    EXPECT_TRUE(fs::is_directory(projectFolder + "SampleProjects"));
    EXPECT_TRUE(m_app->m_bNoPlacementStored);
    EXPECT_TRUE(g_bLongTagNames);
    EXPECT_EQ(g_nComMode, COM_MODE_SERIAL);
    EXPECT_EQ(g_strComPort, "COM1");
    EXPECT_EQ(g_nGroupAndUnit, 4097);
    EXPECT_EQ(g_nDefaultDataType, 5);
    EXPECT_FALSE(g_bTagNameAsAddress);
    // Serial mode leaves g_bNubrixDevice at 0.
    EXPECT_EQ(g_bNubrixDevice, 0);
    EXPECT_EQ(m_app->m_ipAddress, (std::array<uint8_t, 4>{192, 168, 0, 1}));
    EXPECT_EQ(m_app->m_nEthernetPort, 49999);
    const CLadAttributeSettings defaults;
    EXPECT_EQ(m_app->m_ladAttributes.colours, defaults.colours);
    EXPECT_EQ(m_app->m_ladAttributes.colours[1], 0xF0F0F0u);   // TagNameBackColor
    EXPECT_EQ(m_app->m_ladAttributes.colours[18], 0x90C0C0u);  // RungGridColor
    EXPECT_TRUE(m_app->m_ladAttributes.bSingleDrop && m_app->m_ladAttributes.bClearIO
                && m_app->m_ladAttributes.bCompilerWarning);
    EXPECT_EQ(m_app->m_rungStyle.strLabelFont, "Calibri");
    EXPECT_EQ(m_app->m_rungStyle.commentBackColour, 0xDCFCF8u);
    CModemOptions modem;
    CSerialComm().GetModemOptions(modem);
    EXPECT_EQ(modem.strInitCommand, "AT&F0+IPR=38400;S0=1&D0&C0&K0&W0");
    EXPECT_EQ(modem.nDeviceId, -1);
    EXPECT_TRUE(modem.bUseCountryAndAreaCode);
    EXPECT_EQ(modem.strCountryName, "");

    // The first run writes back what it settled on.
    plat::SettingsStore stored;
    ASSERT_TRUE(stored.Load(SettingsPath()));
    EXPECT_EQ(stored.GetString(Key(""), "PathToProjectFolder", ""), projectFolder);
    EXPECT_EQ(stored.GetString(Key("Communication"), "COM Port Selection", ""), "COM1");
    // The first run writes Group And Unit Value as the text "4097".
    EXPECT_EQ(stored.GetString(Key("Communication"), "Group And Unit Value", ""), "4097");
}

TEST_F(SettingsTest, ProjectFolderFallsBackToTheProgramFolder)
{
    // A file where the documents folder should be: no project folder can be made.
    fs::remove_all(m_documentsFolder);
    // The documents path without its trailing '/' becomes a plain file. Folders cannot be created
    // under it, so the program folder is used instead.
    WriteFile(m_documentsFolder.substr(0, m_documentsFolder.size() - 1), "not a folder");
    m_app->LoadSettings();
    EXPECT_EQ(g_strProjectFolder, m_programFolder);
}

TEST_F(SettingsTest, CommandLineProjectKeepsItsFolder)
{
    // A folder is stored, but a project named on the command line keeps the folder it came with.
    m_app->Profile().WriteProfileString("", "PathToProjectFolder", "/stored/");
    g_strProjectFileName = "Line.lmp";
    g_strProjectFolder = "/from/command/line/";
    m_app->LoadSettings();
    EXPECT_EQ(g_strProjectFolder, "/from/command/line/");
}

TEST_F(SettingsTest, ComModeOutsideItsRangeReadsAsSerial)
{
    // Stored modes 0, 3 and 5 load as stored, while 6, 7 and -1 load as 0. The device flag is 1
    // only when the loaded mode equals COM_MODE_NUBRIX.
    const std::array<std::pair<int32_t, int32_t>, 6> cases{{{7, 0}, {-1, 0}, {6, 0}, {5, 5}, {0, 0}, {3, 3}}};
    for (const auto& [stored, loaded] : cases) {
        SCOPED_TRACE(stored);
        m_app->Profile().WriteProfileInt("Communication", "COM Mode", stored);
        g_bNubrixDevice = 0;
        m_app->LoadSettings();
        EXPECT_EQ(g_nComMode, loaded);
        EXPECT_EQ(g_bNubrixDevice, loaded == COM_MODE_NUBRIX ? 1 : 0);
    }
}

TEST_F(SettingsTest, StoredPortMustBeAListedPort)
{
    struct Case {
        std::vector<std::string> listed;
        std::string stored, loaded;
    };
    // Matching trims spaces, ignores case and takes the listed spelling, so "  com3 " loads as
    // "COM3". An unlisted port falls back to the first listed one, and with no ports listed the
    // port is empty.
    const std::array<Case, 4> cases{{
        {{"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {{"COM1", "COM3"}, "  com3 ", "COM3"},
        {{"/dev/ttyS0", "/dev/ttyUSB0"}, "/dev/ttyACM7", "/dev/ttyS0"},
        {{}, "/dev/ttyUSB0", ""},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CSerialComm::m_arrCOMPortNames = c.listed;
        m_app->Profile().WriteProfileString("Communication", "COM Port Selection", c.stored);
        m_app->LoadSettings();
        EXPECT_EQ(g_strComPort, c.loaded);
    }
}

TEST_F(SettingsTest, EthernetAddressZeroMeansTheDefaultTarget)
{
    struct Case {
        std::array<int32_t, 4> stored;
        std::array<uint8_t, 4> loaded;
    };
    // Only all four bytes being zero selects 192.168.0.1. Any non-zero byte keeps the stored
    // address, even 0.0.0.9.
    const std::array<Case, 3> cases{{
        {{0, 0, 0, 0}, {192, 168, 0, 1}},
        {{10, 0, 0, 0}, {10, 0, 0, 0}},
        {{0, 0, 0, 9}, {0, 0, 0, 9}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored[0]);
        for (int i = 0; i < 4; ++i)
            m_app->Profile().WriteProfileInt("Communication\\Ethernet", "Ip Address BYTE " + std::to_string(i),
                                             c.stored[static_cast<size_t>(i)]);
        m_app->LoadEthernetSettings();
        EXPECT_EQ(m_app->m_ipAddress, c.loaded);
    }
}

TEST_F(SettingsTest, PortIsWrittenButEachRunStartsWith49999)
{
    // The port is written on save, but each load sets 49999 instead of the stored 20001.
    m_app->m_nEthernetPort = 20001;
    m_app->SaveSettings();
    EXPECT_EQ(m_app->SettingsStore().GetInt(Key("Communication\\Ethernet"), "Port Number", 0), 20001);
    RestartApp();
    m_app->LoadSettings();
    EXPECT_EQ(m_app->m_nEthernetPort, 49999);
}

TEST_F(SettingsTest, ModemCommandIsSavedInOneSectionAndLoadedFromTheOther)
{
    CModemOptions modem;
    modem.strInitCommand = "ATE0";
    CSerialComm().SetModemOptions(modem);
    m_app->SaveSettings();
    EXPECT_EQ(m_app->SettingsStore().GetString(Key("Communication\\Modem"), "Modem Initialization Command String", ""),
              "ATE0");

    // After a restart the command is not read from the Communication\Modem value just saved. Its
    // own section is still empty, so the default string is loaded.
    RestartApp();
    m_app->LoadSettings();
    CSerialComm().GetModemOptions(modem);
    EXPECT_EQ(modem.strInitCommand, "AT&F0+IPR=38400;S0=1&D0&C0&K0&W0");

    // Writing the separate section is what changes the loaded command.
    m_app->Profile().WriteProfileString("Modem Initialization Command String",
                                        "Modem Initialization Command String Value", "AT&F1");
    m_app->LoadSettings();
    CSerialComm().GetModemOptions(modem);
    EXPECT_EQ(modem.strInitCommand, "AT&F1");
}

TEST_F(SettingsTest, ModemTextsAreCutToTheirFieldWidths)
{
    // The area code is cut to 255 characters and the country name to 511.
    m_app->Profile().WriteProfileString("Communication\\Modem", "Area Code", std::string(300, '7'));
    m_app->Profile().WriteProfileString("Communication\\Modem", "Country Name", std::string(600, 'x'));
    m_app->LoadModemSettings();
    EXPECT_EQ(m_app->m_modemOptions.strAreaCode, std::string(255, '7'));
    EXPECT_EQ(m_app->m_modemOptions.strCountryName, std::string(511, 'x'));
    // Characters, not bytes: a multi-byte character is never split.
    std::string accents;
    // 300 two-byte characters cut to 255 characters leaves 510 bytes, with no character split.
    for (int i = 0; i < 300; ++i)
        accents += "\xC3\xA9";
    m_app->Profile().WriteProfileString("Communication\\Modem", "Area Code", accents);
    m_app->LoadModemSettings();
    EXPECT_EQ(m_app->m_modemOptions.strAreaCode, accents.substr(0, 2 * 255));
}

TEST_F(SettingsTest, MinimisedWindowKeepsTheStoredPlacement)
{
    m_hooks.m_placement = SamplePlacement();
    m_app->SaveSettings();
    m_hooks.m_placement.normalLeft = 500;
    m_hooks.m_bMinimised = true;
    m_app->SaveSettings();
    // While the window is minimised, SaveSettings leaves the stored NormalLeft at 10 instead of
    // 500.
    EXPECT_EQ(m_app->SettingsStore().GetInt(Key("WindowPlacement"), "NormalLeft", 0), 10);
    m_hooks.m_bMinimised = false;
    // Once the window is no longer minimised, SaveWindowPlacement writes the new value.
    m_app->SaveWindowPlacement();
    EXPECT_EQ(m_app->SettingsStore().GetInt(Key("WindowPlacement"), "NormalLeft", 0), 500);
    // Without a window nothing is written either.
    m_hooks.m_bHasWindow = false;
    m_hooks.m_placement.normalLeft = 900;
    m_app->SaveWindowPlacement();
    EXPECT_EQ(m_app->SettingsStore().GetInt(Key("WindowPlacement"), "NormalLeft", 0), 500);
}

TEST_F(SettingsTest, FirstSaveDeletesTheOlderProductKeys)
{
    plat::SettingsStore& store = m_app->SettingsStore();
    // Keys whose names start with the old prefix followed by " Version" are deleted together with
    // their subkeys, matched without case. The bare prefix and the other vendor's key are kept.
    store.WriteString("Morlaven Programming Software Version 3.2\\Settings", "PathToProjectFolder", "/old/");
    store.WriteInt("morlaven programming software version 2", "x", 1);
    store.WriteInt("Morlaven Programming Software", "kept", 1);
    store.WriteInt("Other Vendor\\Tool", "kept", 1);
    m_app->SaveSettings();
    EXPECT_FALSE(store.KeyExists("Morlaven Programming Software Version 3.2"));
    EXPECT_FALSE(store.KeyExists("Morlaven Programming Software Version 3.2\\Settings"));
    EXPECT_FALSE(store.KeyExists("morlaven programming software version 2"));
    EXPECT_TRUE(store.KeyExists("Morlaven Programming Software"));
    EXPECT_TRUE(store.KeyExists("Other Vendor\\Tool"));
    EXPECT_EQ(store.GetString(Key(""), "Version", ""), m_loader->GetAppVersionDisplayStr());

    // Once "Version" is stored, later saves leave such keys alone.
    store.WriteInt("Morlaven Programming Software Version 4", "x", 1);
    m_app->SaveSettings();
    EXPECT_TRUE(store.KeyExists("Morlaven Programming Software Version 4"));
}

TEST_F(SettingsTest, DebugIniSwitches)
{
    struct Case {
        const char* file;
        const char* keyword;
        bool set;
    };
    // A keyword counts only at the start of a line, after optional whitespace, and case is
    // ignored. Any text before it, such as "x " or "# ", hides it. "LOG COMM" does not satisfy the
    // longer keyword, and each keyword matches only its own line.
    const std::array<Case, 8> cases{{
        {"LOG COMM BUFFER\n", "LOG COMM BUFFER", true},
        {"   log comm buffer and more text\r\n", "LOG COMM BUFFER", true},
        {"x LOG COMM BUFFER\n", "LOG COMM BUFFER", false},
        {"# LOG COMM BUFFER\nother\n", "LOG COMM BUFFER", false},
        {"first line\n\tSpark Plug TLS Debug", "Spark Plug TLS Debug", true},
        {"LOG COMM\n", "LOG COMM BUFFER", false},
        {"LOG COMM BUFFER\n", "Spark Plug TLS Debug", false},
        {"", "LOG COMM BUFFER", false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(m_programFolder + "debug.ini", c.file);
        EXPECT_EQ(m_app->IsDebugOptionSet(c.keyword), c.set);
        // Padding around the requested keyword is trimmed before matching.
        EXPECT_EQ(m_app->IsDebugOptionSet(std::string("  ") + c.keyword + " "), c.set);
    }
    fs::remove(m_programFolder + "debug.ini");
    // Without debug.ini, no option is set.
    EXPECT_FALSE(m_app->IsDebugOptionSet("LOG COMM BUFFER"));
}

TEST_F(SettingsTest, CommunicationModeNames)
{
    g_strComPort = "/dev/ttyUSB0";
    // Modes 1 to 5 have fixed names. Mode 0 and the out-of-range modes 6 and -3 show the port
    // name.
    const std::array<std::pair<int32_t, const char*>, 8> cases{{
        {0, "/dev/ttyUSB0"},
        {1, "Ethernet"},
        {2, "Simulator"},
        {3, "Kyx WiFi"},
        {4, "Modem"},
        {5, "Nubrix"},
        {6, "/dev/ttyUSB0"},
        {-3, "/dev/ttyUSB0"},
    }};
    for (const auto& [mode, name] : cases) {
        g_nComMode = mode;
        EXPECT_EQ(GetCommunicationModeName(), name) << mode;
    }
}

TEST_F(SettingsTest, RegistryCleanerDeletesWholeTrees)
{
    plat::SettingsStore& store = m_app->SettingsStore();
    store.WriteInt("Root\\Keep", "a", 1);
    store.WriteInt("Root\\Drop1\\Deeper", "a", 1);
    store.WriteInt("Root\\drop2", "a", 1);
    // Children of Root whose names begin with "Drop", compared without case, are deleted along
    // with their subtrees.
    CRegistryCleaner::DeleteKeysWithPrefix(store, "Root", "Drop");
    EXPECT_TRUE(store.KeyExists("Root\\Keep"));
    EXPECT_FALSE(store.KeyExists("Root\\Drop1\\Deeper"));
    EXPECT_FALSE(store.KeyExists("Root\\drop2"));
    // Deleting the whole tree succeeds, and deleting a key that does not exist also reports
    // success.
    EXPECT_TRUE(CRegistryCleaner::DeleteKeyTree(store, "Root"));
    EXPECT_FALSE(store.KeyExists("Root\\Keep"));
    EXPECT_TRUE(CRegistryCleaner::DeleteKeyTree(store, "Never\\There"));
}

}  // namespace
