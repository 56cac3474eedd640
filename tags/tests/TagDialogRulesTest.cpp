// The rules of the small tag dialogs without their windows.

#include <gtest/gtest.h>

#include "TagTestFixture.h"
#include "app/Globals.h"
#include "tags/AddressSuggestion.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogRules.h"

namespace {

class TagDialogRulesTest : public TagTest {
protected:
    CTagDialogUtilities m_access;
};

TEST_F(TagDialogRulesTest, NewTagNameIsUpperCaseAndUnique)
{
    AddTag(m_access.LocalTags(), 1, "Pump", DISCRETE);
    std::string name;
    EXPECT_EQ(CheckNewTagName(m_access, "  tank 1 ", name), 0u);
    EXPECT_EQ(name, "TANK 1");
    EXPECT_EQ(CheckNewTagName(m_access, "pUMP", name), 2369u) << "taken whatever the case";
    EXPECT_EQ(CheckNewTagName(m_access, "   ", name), 2371u);
}

TEST_F(TagDialogRulesTest, StringCharacterCount)
{
    for (const int32_t good : {2, 8, 126})
        EXPECT_EQ(CheckStringCharacterCount(good), 0u) << good;
    for (const int32_t bad : {0, 1, 7, 127, 128, -2})
        EXPECT_EQ(CheckStringCharacterCount(bad), 2373u) << bad;
}

TEST_F(TagDialogRulesTest, InitialValueFitsTheTypeAndTheRecords)
{
    EXPECT_EQ(CheckNewTagInitialValue(m_access, UNSIGNED_INT_16, 0, "65535"), 0u);
    EXPECT_EQ(CheckNewTagInitialValue(m_access, UNSIGNED_INT_16, 0, "65536"), 2374u);
    EXPECT_EQ(CheckNewTagInitialValue(m_access, ASCII_STRING, 4, "ABCD"), 0u);
    EXPECT_EQ(CheckNewTagInitialValue(m_access, ASCII_STRING, 4, "ABCDE"), 2374u);
    EXPECT_EQ(InitialValueImage(UNSIGNED_INT_16, "258"), (ValueImage{2, 1, 0, 0}));
    // A list whose initial values fill the records leaves no room.
    for (uint32_t id = 1; id <= 9400; ++id)
        AddTag(m_access.LocalTags(), id, "T" + std::to_string(id), UNSIGNED_INT_32)->m_bHasInitialValue = 1;
    EXPECT_EQ(CheckNewTagInitialValue(m_access, UNSIGNED_INT_16, 0, "x"), 2375u) << "room is checked first";
}

TEST_F(TagDialogRulesTest, DefaultDataTypes)
{
    g_nDefaultDataType = UNSIGNED_INT_16;
    TagProgramState().nSecondDefaultDataType = UNSIGNED_INT_16;
    SetDefaultTagDataType(FLOATING_PT_32);
    EXPECT_EQ(g_nDefaultDataType, FLOATING_PT_32);
    EXPECT_EQ(TagProgramState().nSecondDefaultDataType, FLOATING_PT_32);
    SetDefaultTagDataType(ASCII_STRING);
    EXPECT_EQ(g_nDefaultDataType, ASCII_STRING);
    EXPECT_EQ(TagProgramState().nSecondDefaultDataType, FLOATING_PT_32) << "strings change only the first";
    for (const uint8_t asks : {DISCRETE, FLOATING_PT_32, ASCII_STRING})
        EXPECT_TRUE(DefaultDataTypeNeedsConfirmation(asks));
    EXPECT_FALSE(DefaultDataTypeNeedsConfirmation(SIGNED_INT_32));
}

TEST_F(TagDialogRulesTest, SuggestionStartAddressesStayInTheirMemoryType)
{
    struct Case {
        uint8_t type;
        std::string text;
        bool ok;
        uint32_t value;
    };
    const Case cases[] = {
        {PLC_MEMORY_S, "1", true, 1},      {PLC_MEMORY_S, "2048", true, 2048}, {PLC_MEMORY_S, "0", false, 0},
        {PLC_MEMORY_S, "2049", false, 0},  {PLC_MEMORY_S, "-1", false, 0},     {PLC_MEMORY_S, "abc", false, 0},
        {PLC_MEMORY_R, "16384", true, 16384}, {PLC_MEMORY_R, "16385", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 0;
        std::string message;
        EXPECT_EQ(CheckSuggestionStartAddress(c.type, c.text, value, message), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_EQ(message, c.type == PLC_MEMORY_S ? "Valid address range for S Memory type is 1 to 2048"
                                                      : "Valid address range for R Memory type is 1 to 16384");
        }
    }
}

TEST_F(TagDialogRulesTest, RepeatedColumns)
{
    const std::array<int32_t, 8> distinct{1, 2, 3, 4, 5, 6, 7, 8};
    std::array<int32_t, 8> repeated = distinct;
    repeated[7] = 1;
    EXPECT_FALSE(HasRepeatedColumn(distinct));
    EXPECT_TRUE(HasRepeatedColumn(repeated));
}

}  // namespace
