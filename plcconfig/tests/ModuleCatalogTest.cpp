/*
 * Checks how module catalogue lines are split and parsed into CModuleInformation records, and how
 * CIOModuleCatalog loads header lines, comments, feature names and modules from text or from the
 * shipped data file. The single-line tests call ParseLine and SplitModuleDataLine directly. The
 * catalogue tests go through LoadText or the global LoadIOModuleCatalog and then query the result
 * with FindBySerial. The file tests use the PlcConfigTest fixture's folder and its recorded
 * message boxes.
 */
#include "PlcConfigTestFixture.h"

#include "app/Globals.h"
#include "plcconfig/ModuleInformation.h"

namespace {

TEST(ModuleCatalog, ParsesEveryFieldOfAModuleLine)
{
    CModuleInformation record;
    // Fields are trimmed and 99 in the reserved column reads back as -1. The bracketed part code
    // is cut out of the name to form the description. The five trailing flags map Y, y and yes to
    // 1, and N or an empty field to 0.
    ASSERT_TRUE(record.ParseLine(" 8 DC  Inputs [ABC-8DI] sinking |41| 2|7 |8|4|99|21|6|3|5|2|Y|y|N||yes", '|'));
    EXPECT_EQ(record.m_strName, "8 DC  Inputs [ABC-8DI] sinking");
    EXPECT_EQ(record.m_nSerialId, 41);
    EXPECT_EQ(record.m_nTypeCode, 2);
    EXPECT_EQ(record.m_nModuleCode, 7);
    EXPECT_EQ(record.m_nInputCount, 8);
    EXPECT_EQ(record.m_nOutputCount, 4);
    EXPECT_EQ(record.m_nReserved, -1);
    EXPECT_EQ(record.m_nParameterBlockSize, 21);
    EXPECT_EQ(record.m_nSecondInputCount, 6);
    EXPECT_EQ(record.m_nSecondOutputCount, 3);
    EXPECT_EQ(record.m_nHighestPosition, 5);
    EXPECT_EQ(record.m_nForbiddenPosition, 2);
    EXPECT_EQ(record.m_strDescription, "8 DC  Inputs  sinking");
    EXPECT_EQ(record.m_strPartCode, "[ABC-8DI]");
    // The sheet name carries the part code's text after the dash, 8DI, before the extension.
    EXPECT_EQ(record.m_strSpecSheet, "qvio_spec8DI.pdf");
    EXPECT_EQ(record.m_featureFlags, (std::vector<uint8_t>{1, 1, 0, 0, 1}));
}

TEST(ModuleCatalog, NameRules)
{
    // A name without a bracketed code leaves the description empty. A code without a dash keeps
    // the plain sheet name. An unclosed bracket still trims the description but yields no part
    // code.
    struct Case {
        const char* name;
        const char* description;
        const char* partCode;
        const char* sheet;
    } cases[] = {
        {"Plain module", "", "", "qvio_spec.pdf"},
        {"Counter [XY-2HSC]", "Counter", "[XY-2HSC]", "qvio_spec2HSC.pdf"},
        {"Odd [NODASH]", "Odd", "[NODASH]", "qvio_spec.pdf"},
        {"Open [AB-1", "Open", "", "qvio_spec.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleInformation record;
        // Twelve fields with no trailing flags are enough for ParseLine to succeed.
        ASSERT_TRUE(record.ParseLine(std::string(c.name) + "|1|0|0|0|0|0|0|0|0|0|0", '|'));
        EXPECT_EQ(record.m_strDescription, c.description);
        EXPECT_EQ(record.m_strPartCode, c.partCode);
        EXPECT_EQ(record.m_strSpecSheet, c.sheet);
    }
}

TEST(ModuleCatalog, SplitKeepsTheLastFieldAsItStands)
{
    // Every field but the last is trimmed, and a trailing separator adds no empty field.
    EXPECT_EQ(SplitModuleDataLine(" a | b |  c ", '|'), (std::vector<std::string>{"a", "b", "  c "}));
    EXPECT_EQ(SplitModuleDataLine("a|b|", '|'), (std::vector<std::string>{"a", "b"}));
    CModuleInformation record;
    record.m_nSerialId = 99;
    // Eleven fields are too few, so parsing fails and the record keeps its earlier values.
    EXPECT_FALSE(record.ParseLine("short|1|2|3|4|5|6|7|8|9|10", '|'));
    EXPECT_EQ(record.m_nSerialId, 99);
}

TEST(ModuleCatalog, ReadsMarkersAndStopsAtABrokenLine)
{
    CIOModuleCatalog catalog;
    // Header lines start with ##, comments with // and feature lines with ^^, and a CR before the
    // newline is dropped. Each feature line appends its names from the thirteenth field on, in
    // order, and only the last such line is kept as it stands.
    ASSERT_TRUE(catalog.LoadText("## Version: 2.5\r\n## Date : 2026-01-02\n// first comment\n"
                                 "^^ a|b|c|d|e|f|g|h|i|j|k|l|Old\n"
                                 "^^ a|b|c|d|e|f|g|h|i|j|k|l|Feature one|Feature two\n"
                                 "First [X-1]|37|0|1|16|0|0|0|0|0|0|0\n"
                                 "Second [X-2]|37|1|2|0|8|0|0|0|0|0|0\n"));
    EXPECT_EQ(catalog.m_headerEntries, (std::vector<std::string>{"Version: 2.5", "Date : 2026-01-02"}));
    EXPECT_EQ(catalog.m_comments, (std::vector<std::string>{"first comment"}));
    EXPECT_EQ(catalog.m_featureNames, (std::vector<std::string>{"Old", "Feature one", "Feature two"}));
    EXPECT_EQ(catalog.m_strLastFeatureLine, "a|b|c|d|e|f|g|h|i|j|k|l|Feature one|Feature two");
    // The version text is built from the values of the Version and Date header entries.
    EXPECT_EQ(catalog.GetVersionText(), "I/O Config version 2.5 [ 2026-01-02 ]");
    CModuleInformation found;
    // Two modules share serial 37, and the lookup returns the first one loaded.
    ASSERT_TRUE(catalog.FindBySerial(37, found));
    EXPECT_EQ(found.m_strName, "First [X-1]");
    EXPECT_FALSE(catalog.FindBySerial(38, found));

    // A line with too few fields fails the load. Modules read before it stay and later ones are
    // never added. The header list is refilled, not appended to.
    EXPECT_FALSE(catalog.LoadText("## Version: 1\nGood|37|0|1|16|0|0|0|0|0|0|0\nBad|38|0\nLater|39|0|1|8|0|0|0|0|0|0|0\n"));
    ASSERT_EQ(catalog.m_modules.size(), 1u);
    EXPECT_EQ(catalog.m_modules[0].m_nSerialId, 37);
    EXPECT_EQ(catalog.m_headerEntries.size(), 1u);
}

class ModuleCatalogFileTest : public PlcConfigTest {};

TEST_F(ModuleCatalogFileTest, ShippedDataFileHoldsEveryModuleTheConfigurationNames)
{
    const CIOModuleCatalog& catalog = IOModuleCatalog();
    EXPECT_EQ(catalog.m_featureNames.size(), 2u);
    // Each serial listed here must exist with a part code and with two feature flags, matching the
    // file's two feature names.
    for (const int32_t serial : {0, 4, 5, 17, 31, 32, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                                 53, 54, 55, 56, 57}) {
        SCOPED_TRACE(serial);
        CModuleInformation record;
        ASSERT_TRUE(catalog.FindBySerial(serial, record));
        EXPECT_EQ(record.m_featureFlags.size(), 2u);
        EXPECT_FALSE(record.m_strPartCode.empty());
    }
    CModuleInformation thermo;
    ASSERT_TRUE(catalog.FindBySerial(48, thermo));
    // The record checked here must have type code 13 and a parameter block of non-zero size.
    EXPECT_EQ(thermo.m_nTypeCode, 13);
    EXPECT_GT(thermo.m_nParameterBlockSize, 0);
}

TEST_F(ModuleCatalogFileTest, MissingFileSaysSoAndEmptiesTheCatalogue)
{
    // Pointing the program folder at a folder that does not exist makes opening the file fail.
    g_strProgramFolder = (m_folder / "nowhere/").string();
    EXPECT_FALSE(LoadIOModuleCatalog());
    EXPECT_TRUE(IOModuleCatalog().m_modules.empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error opening module file");
    EXPECT_EQ(m_dialogs->Messages()[0].caption, "Error");
    // Only the icon bits of the message type are compared.
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONWARNING);
}

}  // namespace
