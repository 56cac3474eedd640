/*
 * Checks the log file name rule with a table of cases. Each name goes through CheckLogFileName,
 * and the test compares the reported error kind and IsValid. It then checks that
 * LogFileNameErrorText is empty for a valid name and otherwise contains an expected fragment.
 * Every error except Empty must open with the shared invalid-name sentence. A second test puts
 * each forbidden character between "log" and "x" and expects it reported in the check's character
 * field.
 */
#include "plclib/LogFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogFileNameTest, RulesAndMessages)
{
    struct Case {
        std::string name;
        LogFileNameError error;
        const char* text;
    };
    const std::string invalid = "Please Enter Valid Fixed File Name.\n";
    // The length limit counts bytes: 32 'a' pass and 33 fail, and 16 + 4*2 + 9 = 33 bytes fails
    // though only 29 characters show. "CONSOLE" passes while "con" fails, so reserved names match
    // whole names in any letter case. "../etc" reports LeadingDot, so that check runs before the
    // '/' check.
    const Case cases[] = {
        {"Batch_01.csv", LogFileNameError::None, ""},
        {std::string(32, 'a'), LogFileNameError::None, ""},
        {"a.b..c", LogFileNameError::None, ""},
        {"CONSOLE", LogFileNameError::None, ""},
        {"", LogFileNameError::Empty, "Please Enter Fixed File Name"},
        {std::string(33, 'a'), LogFileNameError::TooLong, "Fixed File Name can have at most 32 characters."},
        // Two-byte UTF-8 characters count as two.
        {std::string(16, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(9, 'b'),
         LogFileNameError::TooLong, "Fixed File Name can have at most 32 characters."},
        {".", LogFileNameError::DotName, "Fixed File Name can not be \".\" or \"..\"."},
        {"..", LogFileNameError::DotName, "Fixed File Name can not be \".\" or \"..\"."},
        {".hidden", LogFileNameError::LeadingDot, "Fixed File Name can not start with \".\"."},
        {std::string("a\0b", 3), LogFileNameError::ControlCharacter, "control characters."},
        {"a\nb", LogFileNameError::ControlCharacter, "control characters."},
        {"a\x7F", LogFileNameError::ControlCharacter, "control characters."},
        {"../etc", LogFileNameError::LeadingDot, "start with"},
        {"logs/day", LogFileNameError::ForbiddenCharacter, "should not conatin \"/\""},
        {"logs\\day", LogFileNameError::ForbiddenCharacter, "should not conatin \"\\\""},
        {"x:y", LogFileNameError::ForbiddenCharacter, "should not conatin \":\""},
        {"a*", LogFileNameError::ForbiddenCharacter, "should not conatin \"*\""},
        {"con", LogFileNameError::ReservedName, "Fixed File Name can not be CON."},
        {"$mftmirr", LogFileNameError::ReservedName, "Fixed File Name can not be $MFTMirr."},
        {"Clock$", LogFileNameError::ReservedName, "Fixed File Name can not be CLOCK$."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogFileNameCheck check = CheckLogFileName(c.name);
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(check.IsValid(), c.error == LogFileNameError::None);
        const std::string text = LogFileNameErrorText(check);
        if (c.error == LogFileNameError::None) {
            EXPECT_TRUE(text.empty());
        } else {
            // Only a fragment must appear, so the message may carry more text around it.
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
            if (c.error != LogFileNameError::Empty) {
                // rfind(invalid, 0) == 0 means the text starts with the shared sentence; Empty is
                // left out because its message is a different prompt.
                EXPECT_EQ(text.rfind(invalid, 0), 0u) << text;
            }
        }
    }
}

TEST(LogFileNameTest, EveryForbiddenCharacterIsReported)
{
    // Building a std::string drops the literal's terminating NUL, so exactly the twelve listed
    // characters are tried.
    for (const char c : std::string("[]=*?<>|\":/\\")) {
        const LogFileNameCheck check = CheckLogFileName(std::string("log") + c + "x");
        EXPECT_EQ(check.error, LogFileNameError::ForbiddenCharacter) << c;
        // The check must return the exact offending character, not only the error kind.
        EXPECT_EQ(check.character, c);
    }
}

}  // namespace
