/*
 * Checks the message-box helpers, the printf-style formatting and integer-parsing helpers, and the
 * fatal-error path. The fixture's dialog recorder captures every box that is shown and hands out
 * queued answers as the user's presses. Each message form looks up its text by string id, replaces
 * the product word with GetAppName(), records the request and returns the queued answer. A fatal
 * error shows two boxes and requests a window close. Only code 9 also saves settings and requests
 * a quit first, and the quit hook sees that no box has been shown yet at that point.
 */
#include "AppTestFixture.h"

#include <array>

#include "app/AppMessages.h"
#include "app/AppStrings.h"
#include "platform/base/StringTable.h"

namespace {

using MessagesTest = AppTest;

TEST_F(MessagesTest, FormatByIdFillsArgumentsAndReturnsTheAnswer)
{
    // The answer is queued before the call, because the recorder returns it as the press for the
    // next box shown.
    m_dialogs->QueueMessageAnswer(plat::IDOK);
    EXPECT_EQ(m_app->AppMessageBoxFormat(IDS_INVALID_PROJECT_FILE, plat::MB_ICONSTOP, ".txt"), plat::IDOK);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    const plat::MessageBoxRequest& shown = m_dialogs->Messages()[0];
    // The id's format receives the extra argument, so ".txt" lands inside the quotes. No help id
    // was passed, so it stays 0.
    EXPECT_EQ(shown.text, "Error_I03_9: Not a valid project file (\".txt\").");
    EXPECT_EQ(shown.type, plat::MB_ICONSTOP);
    EXPECT_EQ(shown.stringId, IDS_INVALID_PROJECT_FILE);
    EXPECT_EQ(shown.helpId, 0u);
}

TEST_F(MessagesTest, EveryMessageFormPassesThroughTheProductWordRewriting)
{
    // The registered text keeps the word "Editor", so the expected string has to be built from
    // GetAppName() to prove the rewriting ran.
    static constexpr std::array<plat::StringEntry, 1> kTestStrings{{
        {90001, "This project is created by an older version of Editor (%d.%02d)."},
    }};
    plat::StringTable::Instance().Register("test", kTestStrings);
    const std::string expected = "This project is created by an older version of " + m_loader->GetAppName() + " (1.05).";

    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // With "%d.%02d", the arguments 1 and 5 format as "1.05".
    EXPECT_EQ(m_app->AppMessageBoxFormat(90001, plat::MB_YESNO | plat::MB_ICONQUESTION, 1, 5), plat::IDYES);
    m_app->AppMessageBox("Editor");
    m_app->AppMessageBoxById(IDS_FATAL_CAPTION, plat::MB_OK, 77);
    ASSERT_EQ(m_dialogs->Messages().size(), 3u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, expected);
    EXPECT_EQ(m_dialogs->Messages()[1].text, m_loader->GetAppName());
    EXPECT_EQ(m_dialogs->Messages()[2].text, "Fatal Error");
    EXPECT_EQ(m_dialogs->Messages()[2].helpId, 77u);
    // LoadFormattedString only formats and does not rewrite: 2 and 10 give "2.10", and the stored
    // word stays as it is.
    EXPECT_EQ(LoadFormattedString(90001, 2, 10), "This project is created by an older version of Editor (2.10).");
}

TEST_F(MessagesTest, MissingStringShowsItsTextAndRefusesTheQuestion)
{
    struct Case {
        uint32_t type;
        int answer;
    };
    // A missing string returns the refusing button of the requested type whatever the user
    // presses. Plain OK gives IDOK, yes/no gives IDNO, and each type with a cancel button gives
    // IDCANCEL.
    const std::array<Case, 5> cases{{
        {plat::MB_OK, plat::IDOK},
        {plat::MB_YESNO | plat::MB_ICONQUESTION, plat::IDNO},
        {plat::MB_YESNOCANCEL, plat::IDCANCEL},
        {plat::MB_OKCANCEL, plat::IDCANCEL},
        {plat::MB_RETRYCANCEL, plat::IDCANCEL},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_dialogs->Clear();
        m_dialogs->QueueMessageAnswer(plat::IDYES);  // whatever the user presses
        EXPECT_EQ(m_app->AppMessageBoxFormat(4242, c.type, 1), c.answer);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "Unable to load error string from resources.");
        // For every requested type in the table, the error box itself is shown as MB_OK.
        EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_OK);
    }
    // The other forms show an empty text.
    m_dialogs->Clear();
    m_app->AppMessageBoxById(4242);
    EXPECT_EQ(m_dialogs->Messages().at(0).text, "");
    // Only the formatted form falls back to the error text. The by-id form shows an empty box, and
    // LoadFormattedString returns an empty string.
    EXPECT_EQ(LoadFormattedString(4242, 1), "");
}

TEST(FormatString, GrowsPastAnyBufferSize)
{
    // 5000 characters is longer than a fixed buffer, so the result has to grow to fit the whole
    // text.
    const std::string longText(5000, 'x');
    EXPECT_EQ(FormatString("[%s]", longText.c_str()), "[" + longText + "]");
    // Small and empty results come back at their exact width, with no padding or leftover bytes.
    EXPECT_EQ(FormatString("%d%d", 0, 2), "02");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(StringToInt, FollowsAtoi)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // The cases follow atoi rules. Leading whitespace and one sign are skipped, and parsing stops
    // at the first non-digit, so "12 34" gives 12. No digits gives 0, and values out of range
    // clamp to INT32_MAX or INT32_MIN instead of wrapping.
    const std::array<Case, 9> cases{{
        {"  42abc", 42},
        {"abc", 0},
        {"-7", -7},
        {"+15", 15},
        {"", 0},
        {"\t 4097", 4097},
        {"12 34", 12},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToInt(c.text), c.value);
    }
}

TEST_F(MessagesTest, FatalErrorCode9SavesAndQuitsBeforeTheTwoMessages)
{
    // 99 means the quit hook never ran. The hook overwrites it with the number of boxes already
    // shown when the quit is requested.
    size_t messagesBeforeQuit = 99;
    m_hooks.m_onQuit = [&] {
        messagesBeforeQuit = m_dialogs->Messages().size();
        // The settings are already saved when the quit is asked for.
        EXPECT_TRUE(m_app->SettingsStore().HasValue(Key(""), "Version"));
    };
    m_app->OnFatalError(9);
    EXPECT_EQ(messagesBeforeQuit, 0u);
    EXPECT_EQ(m_hooks.m_nQuitRequests, 1);
    // Code 9 requests a quit with exit code 0.
    EXPECT_EQ(m_hooks.m_nQuitCode, 0);
    // The settings file on disk, not only the in-memory store, already holds the version entry.
    EXPECT_NE(ReadFile(SettingsPath()).find("Version"), std::string::npos);
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Problem with project file");
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Exiting from the application");
    EXPECT_EQ(m_hooks.m_nCloseRequests, 1);
    EXPECT_TRUE(m_app->FatalErrorRaised());
}

TEST_F(MessagesTest, OtherFatalCodesNeitherSaveNorQuit)
{
    struct Case {
        int32_t code;
        const char* firstText;
    };
    // Codes 0, 2 and 14 add a detail line under the first line. The other listed codes show the
    // first line alone.
    const std::array<Case, 6> cases{{
        {0, "Problem with project file\nSystem is low in memory,exiting from the application"},
        {2, "Problem with project file\nError while opening project"},
        {8, "Problem with project file"},
        {11, "Problem with project file"},
        {14, "Problem with project file\nError while writing to project file"},
        {17, "Problem with project file"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_dialogs->Clear();
        // The close counter is reset for each case because the fixture is shared across
        // iterations. The quit counter is left alone because it must stay 0 throughout.
        m_hooks.m_nCloseRequests = 0;
        m_app->OnFatalError(c.code);
        EXPECT_EQ(m_hooks.m_nQuitRequests, 0);
        EXPECT_EQ(m_hooks.m_nCloseRequests, 1);
        EXPECT_FALSE(m_app->SettingsStore().HasValue(Key(""), "Version"));
        ASSERT_EQ(m_dialogs->Messages().size(), 2u);
        const plat::MessageBoxRequest& first = m_dialogs->Messages()[0];
        const plat::MessageBoxRequest& second = m_dialogs->Messages()[1];
        EXPECT_EQ(first.text, c.firstText);
        EXPECT_EQ(first.caption, "Fatal Error");
        // Only the icon bits are compared: the first box uses an exclamation icon and the second a
        // stop icon.
        EXPECT_EQ(first.type & plat::MB_ICONMASK, plat::MB_ICONEXCLAMATION);
        EXPECT_EQ(second.text, "Exiting from the application");
        EXPECT_EQ(second.caption, "Fatal Error");
        EXPECT_EQ(second.type & plat::MB_ICONMASK, plat::MB_ICONSTOP);
    }
    // None of these codes creates the settings file.
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(MessagesTest, CheckAllocationActsOnlyOnNull)
{
    int value = 0;
    CheckAllocation(&value);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(m_app->FatalErrorRaised());
    // A null pointer takes the same fatal path as code 0 and shows the low-memory text.
    CheckAllocation(nullptr);
    EXPECT_TRUE(m_app->FatalErrorRaised());
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Problem with project file\nSystem is low in memory,exiting from the application");
    EXPECT_EQ(m_hooks.m_nCloseRequests, 1);
}

}  // namespace
