/*
 * Tests the driver-facing side of CTagDialogUtilities. ValidatePlcAddress turns typed text into
 * four parsed bytes and an access code, and RebuildAddress turns those bytes back into text; the
 * other tests cover the driver list for a port, Ethernet configuration files, converting project
 * tags after a driver change, and sorting by address or data type. TagDriverTest supplies
 * m_folder, m_drivers, m_dialogs and LoadBoth, and the tests show that R12 is refused before
 * LoadBoth and accepted after it. Messages collect in m_dialogs and are read back by index through
 * MessageText. Global folders, the driver list and the log and save hooks are set back within the
 * test that changes them.
 */
#include "TagTestFixture.h"

#include <fstream>

#include "app/Globals.h"
#include "outside/ethernet/EthernetApi.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagsStrings.h"

namespace {

class TagDriverAccessTest : public TagDriverTest {
protected:
    // Writes the text into the fixture folder and returns the path; the unnamed ofstream is
    // destroyed at the end of its statement, so the file is closed and complete before the path is
    // used.
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CTagDialogUtilities m_access;
};

TEST_F(TagDriverAccessTest, AddressValidation)
{
    std::string address = "  ";
    uint8_t parsed[4] = {};
    uint8_t access = 0;
    // Before any driver is loaded, blank text is reported empty and R12 invalid; although messages
    // are asked for, neither call leaves one, as the emptiness check after the loop confirms.
    EXPECT_EQ(m_access.ValidatePlcAddress(address, UNSIGNED_INT_16, parsed, access, 2, 0, 1, true), PLC_ADDRESS_EMPTY);
    address = "R12";
    EXPECT_EQ(m_access.ValidatePlcAddress(address, UNSIGNED_INT_16, parsed, access, 2, 0, 1, true),
              PLC_ADDRESS_INVALID);
    LoadBoth();

    // One row per address: input text, data type, kind, mode, incoming access code, expected
    // status, normalised text, expected bytes and the access code afterwards.
    struct Case { const char* text; uint8_t type; int kind, mode; uint8_t access;
                  int status; const char* normalised; std::array<uint8_t, 4> bytes; uint8_t accessAfter; };
    // Worked values: " r12 " is trimmed and upper-cased, and word 12 - 1 = 11 becomes bytes 0, 11.
    // R300/4 gives 299 = 0x012B, so 1, 43 with bit 4, and the dot form is rewritten with a slash.
    // R16384 gives 16383 = 0x3FFF, and the last byte is 255 when there is no bit.
    const Case cases[] = {
        // Numbers count from 1, the parsed words from 0.
        {" r12 ", UNSIGNED_INT_16, 2, 0, 0, PLC_ADDRESS_VALID, "R12", {5, 0, 11, 255}, 0},
        {"R300/4", DISCRETE, 1, 0, 0, PLC_ADDRESS_VALID, "R300/4", {5, 1, 43, 4}, 0},
        {"R300.4", DISCRETE, 1, 0, 0, PLC_ADDRESS_VALID, "R300/4", {5, 1, 43, 4}, 0},
        {"i7", DISCRETE, 4, 0, 0, PLC_ADDRESS_VALID, "I7", {0, 0, 6, 255}, 1},
        {"R1", UNSIGNED_INT_16, 2, 0, 0, PLC_ADDRESS_VALID, "R1", {5, 0, 0, 255}, 0},
        {"R0", UNSIGNED_INT_16, 2, 0, 0, PLC_ADDRESS_INVALID, "R0", {}, 0},
        {"R16384", UNSIGNED_INT_16, 2, 0, 0, PLC_ADDRESS_VALID, "R16384", {5, 0x3F, 0xFF, 255}, 0},
        {"R16384", UNSIGNED_INT_32, 2, 0, 0, PLC_ADDRESS_WRONG_DATA_TYPE, "R16384", {5, 0x3F, 0xFF, 255}, 0},
        {"IR5", UNSIGNED_INT_16, 2, 0, 0, PLC_ADDRESS_WRONG_ACCESS, "IR5", {}, 1},
        {"IR5", UNSIGNED_INT_16, 2, 1, 1, PLC_ADDRESS_VALID, "IR5", {3, 0, 4, 255}, 1},
        {"R5", UNSIGNED_INT_16, 2, 1, 1, PLC_ADDRESS_VALID, "R5", {5, 0, 4, 255}, 0},   // read-only wanted, R/W taken
        {"R5", UNSIGNED_INT_16, 2, 1, 2, PLC_ADDRESS_WRONG_ACCESS, "R5", {}, 0},
        {"R5", UNSIGNED_INT_16, 2, 7, 0, PLC_ADDRESS_WRONG_ACCESS, "R5", {}, 0},
        {"Q5", UNSIGNED_INT_16, 2, 0, 0, PLC_ADDRESS_INVALID, "Q5", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        uint8_t bytes[4] = {};
        uint8_t accessCode = c.access;
        // Bytes and access are checked even on refusal: most refusals leave the bytes zero, but
        // WRONG_DATA_TYPE still fills them, and IR5 sets the access code to 1 even when it is
        // refused.
        EXPECT_EQ(m_access.ValidatePlcAddress(text, c.type, bytes, accessCode, c.kind, c.mode, 1, false), c.status);
        if (c.status == PLC_ADDRESS_VALID) {
            EXPECT_EQ(text, c.normalised);
        }
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(accessCode, c.accessAfter);
    }
    // Every call in the loop passes false for the last argument, so none of them may produce a
    // message.
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // With messages: the data type and access refusals are explained.
    address = "R12";
    // From here on the last argument is true, so each of the four refusals adds exactly one
    // message, read back in order below.
    EXPECT_EQ(m_access.ValidatePlcAddress(address, DISCRETE, parsed, access, 1, 0, 1, true),
              PLC_ADDRESS_WRONG_DATA_TYPE);
    address = "IR5";
    access = 0;
    EXPECT_EQ(m_access.ValidatePlcAddress(address, UNSIGNED_INT_16, parsed, access, 2, 0, 1, true),
              PLC_ADDRESS_WRONG_ACCESS);
    // An address the driver refuses outright (out of range, unknown memory) says so too.
    for (const char* refused : {"R99999", "Q5"}) {
        address = refused;
        EXPECT_EQ(m_access.ValidatePlcAddress(address, UNSIGNED_INT_16, parsed, access, 1, 0, 1, true),
                  PLC_ADDRESS_INVALID);
    }
    ASSERT_EQ(m_dialogs->Messages().size(), 4u);
    EXPECT_EQ(MessageText(0), "R12 is  correct format for Kestrin PLC\n Not correct Data type");
    EXPECT_EQ(MessageText(1),
              "Error T02_9:  This object requires a Read/Write Address.  \nEntered Address : IR5  is READONLY "
              "location.  \nPlease enter a READWRITE location for this object;");
    EXPECT_EQ(MessageText(2), "Error T02_3:  Invalid Address.");
    EXPECT_EQ(MessageText(3), "Error T02_3:  Invalid Address.");
}

TEST_F(TagDriverAccessTest, EthernetFamilyAddressesComeFromTheConfiguration)
{
    LoadBoth();
    std::string address = "pump";
    uint8_t parsed[4] = {};
    uint8_t access = 0;
    // Driver 2 knows no names until a configuration file is read, so pump is refused at first.
    EXPECT_EQ(m_access.ValidatePlcAddress(address, UNSIGNED_INT_16, parsed, access, 2, 0, 2, false),
              PLC_ADDRESS_INVALID);
    // The config word is used as it stands: PUMP 5 20 gives bytes 5, 0, 20, 255, with no
    // subtraction of one as for typed R addresses, and the extra columns on the VALVE line show up
    // as a last byte of 2.
    const std::string config = WriteFile("plant.cfg", "PUMP 5 20\nVALVE 5 21 2 1\n");
    ASSERT_TRUE(CTagDialogUtilities::InitNubrixWithConfigFile(config));
    EXPECT_EQ(m_access.ValidatePlcAddress(address, UNSIGNED_INT_16, parsed, access, 2, 0, 2, false),
              PLC_ADDRESS_VALID);
    EXPECT_EQ(address, "PUMP");
    EXPECT_EQ(std::vector<uint8_t>(parsed, parsed + 4), (std::vector<uint8_t>{5, 0, 20, 255}));
    const CPlcDetails* driver = m_drivers->GetDriver(2);
    EXPECT_EQ(m_access.RebuildAddress(parsed, driver->GetModule(), driver->Details(), false), "PUMP");
    const uint8_t valve[4] = {5, 0, 21, 2};
    EXPECT_EQ(m_access.RebuildAddress(valve, driver->GetModule(), driver->Details(), true), "VALVE");
    // A missing configuration file only returns false; the message list stays empty.
    EXPECT_FALSE(CTagDialogUtilities::InitNubrixWithConfigFile((m_folder / "none.cfg").string()));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(TagDriverAccessTest, RebuildAddress)
{
    LoadBoth();
    const CPlcDetails* driver = m_drivers->GetDriver(1);
    // These bytes are the ones validation produced for R300/4, so rebuilding gives the same text
    // back, and 0x3FFF gives R16384.
    const uint8_t bit[4] = {5, 1, 43, 4};
    EXPECT_EQ(m_access.RebuildAddress(bit, driver->GetModule(), driver->Details(), true), "R300/4");
    const uint8_t first[4] = {2, 0, 0, 255};
    EXPECT_EQ(m_access.RebuildAddress(first, driver->GetModule(), driver->Details(), true), "S1");
    const uint8_t last[4] = {5, 0x3F, 0xFF, 255};
    EXPECT_EQ(m_access.RebuildAddress(last, driver->GetModule(), driver->Details(), false), "R16384");
    // An unknown memory byte, or a word of 0x4000 (one past R16384), yields an empty string
    // without a message.
    for (const auto& bad : {std::array<uint8_t, 4>{99, 0, 1, 255}, std::array<uint8_t, 4>{5, 0x40, 0, 255}})
        EXPECT_EQ(m_access.RebuildAddress(bad.data(), driver->GetModule(), driver->Details(), false), "");
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // A null module is the only case here that shows a message.
    EXPECT_EQ(m_access.RebuildAddress(bit, nullptr, driver->Details(), true), "");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Invalid PLC dll instance handle!");
}

TEST_F(TagDriverAccessTest, DriverListForThePanel)
{
    std::vector<std::string> names;
    // An empty supported list lets every loaded driver through; a list holding the code pair 20, 5
    // leaves only that one driver on port 1, while port 2 still gets both.
    ASSERT_TRUE(CTagDialogUtilities::FillPlcDriverCombo(names, 1, CSupportedDriverList{}));
    EXPECT_EQ(names, (std::vector<std::string>{"Kestrin Ethernet PLC", "Kestrin PLC"}));
    const CSupportedDriverList onlyBuiltIn{1, {20, 5}};
    ASSERT_TRUE(CTagDialogUtilities::FillPlcDriverCombo(names, 1, onlyBuiltIn));
    EXPECT_EQ(names, (std::vector<std::string>{"Kestrin PLC"}));
    ASSERT_TRUE(CTagDialogUtilities::FillPlcDriverCombo(names, 2, onlyBuiltIn));
    EXPECT_EQ(names.size(), 2u);  // one supported driver: port 2 may take any
    // A null list and a list whose count is zero both report the driver as unsupported.
    EXPECT_FALSE(CTagDialogUtilities::IsSupportedDriver(20, 5, nullptr));
    const CSupportedDriverList noCount{0, {20, 5}};
    EXPECT_FALSE(CTagDialogUtilities::IsSupportedDriver(20, 5, &noCount));
    EXPECT_TRUE(m_dialogs->Messages().empty());

    CPlcDetailsList empty((m_folder / "nodrivers").string() + "/");
    // An empty driver folder makes the fill fail with message M06_6; m_drivers is put back before
    // the assertions so later tests see the loaded drivers.
    SetPlcDetailsList(&empty);
    EXPECT_FALSE(CTagDialogUtilities::FillPlcDriverCombo(names, 1, CSupportedDriverList{}));
    SetPlcDetailsList(m_drivers.get());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Error M06_6:  There are no PLC dlls available in this execution directory.");
}

TEST_F(TagDriverAccessTest, EthernetObjects)
{
    // First argument 2 gives kind 1 for both code pairs; with 0, the last argument picks between 2
    // and 3.
    EXPECT_EQ(CTagDialogUtilities::GetEthernetObjectKind(2, 0x21, 1), 1);
    EXPECT_EQ(CTagDialogUtilities::GetEthernetObjectKind(2, 20, 5), 1);
    EXPECT_EQ(CTagDialogUtilities::GetEthernetObjectKind(0, 0x21, 1), 2);
    EXPECT_EQ(CTagDialogUtilities::GetEthernetObjectKind(0, 0x21, 2), 3);
    EXPECT_EQ(CTagDialogUtilities::GetTempConfigFilePath(), std::string(TAGS_PROGRAM_FOLDER) + "Temp.cfg");
    // No configuration file yet: nothing to take in.
    g_strProgramFolder = (m_folder).string() + "/";
    // With the program folder pointed at the empty fixture folder there is no configuration file,
    // so loading fails; the folder is restored and the messages cleared so this refusal is not
    // counted at the end.
    EXPECT_FALSE(CTagDialogUtilities::LoadNubrixDll());
    g_strProgramFolder = TAGS_PROGRAM_FOLDER;
    m_dialogs->Clear();
    LoadBoth();
    EXPECT_TRUE(CTagDialogUtilities::InitNubrixFromConfigFile(true));
    WriteFile("Line1.ats", "TANK 5 30\n");
    // Init succeeds both before and after Line1.ats exists, and afterwards the TANK name it holds
    // validates on driver 2.
    EXPECT_TRUE(CTagDialogUtilities::InitNubrixFromConfigFile(true));
    std::string address = "tank";
    uint8_t parsed[4] = {};
    uint8_t access = 0;
    EXPECT_EQ(m_access.ValidatePlcAddress(address, UNSIGNED_INT_16, parsed, access, 2, 0, 2, false),
              PLC_ADDRESS_VALID);
    const std::string object = (m_folder / "new.cfg").string();
    EXPECT_TRUE(CTagDialogUtilities::LaunchEthernetObjectByType(0, 0x21, 1, object));
    EXPECT_TRUE(std::filesystem::exists(object));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(TagDriverAccessTest, AddressConversionAfterADriverChange)
{
    // Only the driver with code pair 20, 5 is loaded, so a PLC2 tag has no driver left.
    ASSERT_TRUE(m_drivers->LoadDriversByCode(20, 5, 0, 0));
    CTagListArray& project = GetProjectTagList();
    CTagList* good = AddTag(project, 1, "SPEED", UNSIGNED_INT_16, TAG_IO_PLC1);
    good->m_strAddress = "r7";
    CTagList* wrongType = AddTag(project, 2, "LAMP", DISCRETE, TAG_IO_PLC1);
    wrongType->m_strAddress = "R8";
    CTagList* second = AddTag(project, 3, "REMOTE", UNSIGNED_INT_16, TAG_IO_PLC2);
    second->m_strAddress = "PUMP";
    AddTag(project, 4, "MEMO", UNSIGNED_INT_16, TAG_IO_INTERNAL);
    std::string log;
    int saves = 0;
    // The hooks capture the local log and saves by reference, so they are cleared straight after
    // the conversion, before those locals go out of scope.
    SetTagLogViewer([&](const std::string& text) { log = text; });
    SetTagDatabaseFileAccess({nullptr, [&](const std::string& path, const CTagListArray&) {
                                  EXPECT_EQ(path, (m_folder / "Line1.ptd").string());
                                  ++saves;
                                  return true;
                              }});
    // SPEED keeps PLC1 with its address normalised to R7 and word 7 - 1 = 6. LAMP is DISCRETE at a
    // word address, so it becomes internal with its address cleared. REMOTE loses the second PLC.
    // MEMO, already internal, gets no log entry. The project is saved once, to Line1.ptd.
    ASSERT_TRUE(CTagDialogUtilities::ConvertTagAddresses(g_strProjectPath, "Old PLC", ""));
    SetTagLogViewer({});
    SetTagDatabaseFileAccess({});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(good->m_nIoType, TAG_IO_PLC1);
    EXPECT_EQ(good->m_strAddress, "R7");
    EXPECT_EQ(good->GetWordAddress(), 6);
    EXPECT_EQ(wrongType->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_EQ(wrongType->m_strAddress, "");
    EXPECT_EQ(second->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_EQ(log,
              "Error P02_6:  Converting tag addresses from Old PLC to Kestrin PLC....................\r\n\r\n"
              "1 ) LAMP  with address R8  -- Unable to convert Address\r\nReason: DataType Mismatch.  "
              "Made as Internal Tag.\r\n\r\n"
              "2 ) REMOTE  with address PUMP  -- Unable to convert Address\r\nReason: Deselected second PLC.  "
              "Made as Internal Tag.\r\n\r\n");
}

TEST_F(TagDriverAccessTest, SortByAddressAsksTheDriver)
{
    LoadBoth();
    CTagListArray& project = GetProjectTagList();
    const auto plc = [&](uint32_t id, const char* name, uint8_t memory, uint16_t word) {
        SetAddress(*AddTag(project, id, name, UNSIGNED_INT_16, TAG_IO_PLC1), memory, word);
    };
    plc(1, "A", PLC_MEMORY_R, 9);
    plc(2, "B", PLC_MEMORY_R, 2);
    plc(3, "C", PLC_MEMORY_IR, 50);
    AddTag(project, 4, "Z", DISCRETE, TAG_IO_INTERNAL);
    CTagDialogUtilities access;
    // SortTagList reorders the project list in place, so the names are read back from project
    // itself.
    access.SortTagList("TagAddress", false, true);
    std::string names;
    for (const CTagList* tag : project)
        names += tag->m_strName;
    EXPECT_EQ(names, "ZCBA");
}

// The driver orders PLC tags by address; the same address falls back to the
// name, a tag without address bytes to the name alone, and an equal pair keeps
// its order either way round.
TEST_F(TagDriverAccessTest, SortByAddressOrDataTypeEitherWay)
{
    LoadBoth();
    CTagListArray list;
    const auto plc = [&](uint32_t id, const char* name, uint8_t dataType, uint16_t word) {
        SetAddress(*AddTag(list, id, name, dataType, TAG_IO_PLC1), PLC_MEMORY_R, word);
    };
    plc(1, "P", UNSIGNED_INT_16, 9);
    plc(2, "N", UNSIGNED_INT_32, 2);
    plc(3, "M", UNSIGNED_INT_16, 9);
    AddTag(list, 4, "Q", UNSIGNED_INT_16, TAG_IO_PLC1);  // no address bytes
    plc(5, "M", UNSIGNED_INT_16, 9);
    // The expression and internal tags have no PLC address; the expected orders put them first
    // going up and last going down.
    AddTag(list, 6, "E", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    AddTag(list, 7, "I", UNSIGNED_INT_32, TAG_IO_INTERNAL);
    struct Case { const char* column; bool ascending; const char* order; };
    const Case cases[] = {
        {"TagAddress", true, "EIN3M5MPQ"},
        {"TagAddress", false, "QP3M5MNIE"},
        {"TagDataType", true, "E3M5MPQIN"},
        {"TagDataType", false, "NIQP3M5ME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + (c.ascending ? " up" : " down"));
        // The second pass sorts an already sorted copy, which shows that sorting again neither
        // swaps the equal M pair nor changes anything else.
        for (int pass = 0; pass < 2; ++pass) {  // the second pass starts from the order already made
            std::vector<CTagList*> tags(list.begin(), list.end());
            if (pass == 1)
                CTagDialogUtilities::SortTagArray(c.column, c.ascending, tags, 1);
            CTagDialogUtilities::SortTagArray(c.column, c.ascending, tags, 1);
            std::string order;
            for (const CTagList* tag : tags)
                order += (tag->m_strName == "M" ? std::to_string(tag->m_nTagId) : "") + tag->m_strName;
            EXPECT_EQ(order, c.order);
        }
    }
}

}  // namespace
