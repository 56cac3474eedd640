/*
 * Checks the screen name and screen number validators against the fixture's recording dialog
 * service: which inputs pass and, for each failure, which message text and icon are shown. Each
 * case clears the recorded dialogs first, so the messages checked afterwards come from that case
 * alone.
 */
#include "screens/model/ScreenNames.h"

#include <gtest/gtest.h>

#include "screens/model/tests/ScreenFileTestSupport.h"

class ScreenNamesTest : public ScreenFileTest {};

TEST_F(ScreenNamesTest, NamesOfUpTo32CharactersAreValid)
{
    EXPECT_TRUE(IsScreenNameLengthValid(std::string(32, 'n')));
    EXPECT_TRUE(IsScreenNameLengthValid("  " + std::string(32, 'n') + "\t"));  // blanks around do not count
    // Sixteen ASCII letters plus sixteen two-byte UTF-8 "é" make 32 characters but 48 bytes, so
    // the limit is counted in characters, not bytes.
    EXPECT_TRUE(IsScreenNameLengthValid(std::string(16, 'a') + "éééééééé"
                                                               "éééééééé"));
    // Valid names show no dialog at all.
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(IsScreenNameLengthValid(std::string(33, 'n')));
    ASSERT_EQ(MessageTexts(), (std::vector<std::string>{"Screen name must be less than 32 characters."}));
    // A name that is too long is reported with the information icon.
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONINFORMATION);
}

TEST_F(ScreenNamesTest, NameCharactersThatAFileNameCannotHaveAreRefused)
{
    const char* const symbols = "Error I02_2: Invalid file name. Do not use symbols.";
    struct Case {
        std::string name;
        bool valid;
        const char* message;
        uint32_t icon;
    };
    const Case cases[] = {
        {"Main Screen 2", true, nullptr, 0},
        {"K\xC3\xBChlung \xC3\x9F", true, nullptr, 0},
        {"", false, "Error I02_1: Invalid file name or path.", plat::MB_ICONINFORMATION},
        {".hidden", false, symbols, plat::MB_ICONINFORMATION},
        {"\tTabbed", false, symbols, plat::MB_ICONINFORMATION},
        {"Ends.", false, symbols, plat::MB_ICONINFORMATION},
        {"Ends ", false, symbols, plat::MB_ICONINFORMATION},
        {"What?", false, symbols, plat::MB_ICONWARNING},
        {"A:B", false, symbols, plat::MB_ICONWARNING},
        {"a\"b", false, symbols, plat::MB_ICONWARNING},
        {"a*b", false, symbols, plat::MB_ICONWARNING},
        {"a/b", false, symbols, plat::MB_ICONWARNING},
        {"a<b>", false, symbols, plat::MB_ICONWARNING},
        {"a\\b", false, symbols, plat::MB_ICONWARNING},
        {"a|b", false, symbols, plat::MB_ICONWARNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs->Clear();
        // With the second argument true, the validator gives the same verdict but shows nothing,
        // even for the invalid names.
        EXPECT_EQ(IsValidScreenNameChars(c.name, true), c.valid);
        EXPECT_TRUE(m_dialogs->Messages().empty());
        // With false, the same name is checked again and an invalid one shows exactly one dialog.
        EXPECT_EQ(IsValidScreenNameChars(c.name, false), c.valid);
        if (c.valid) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            continue;
        }
        ASSERT_EQ(MessageTexts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, c.icon);
    }
}

TEST_F(ScreenNamesTest, ScreenNumbersRunFrom1To999)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // " 5 " passes with its blanks, and "12b" passes on its leading digits. "0" and "1000" fall
    // outside 1 to 999, and "abc" and "-3" have no leading digits.
    const Case cases[] = {{" 5 ", true}, {"1", true}, {"999", true}, {"12b", true}, {"0", false},
                          {"1000", false}, {"abc", false}, {"-3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValidateScreenNumber(c.text), c.valid);
    }
    // None of the cases above shows a dialog, not even the invalid ones.
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // Only input made of blanks is reported, with the invalid screen name message.
    EXPECT_FALSE(ValidateScreenNumber("  "));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Error M07_1:  Invalid Screen Name."}));
}
