// Start-up: the command-line project file and its extension check.

#include <gtest/gtest.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/ui/StartupCommandLine.h"

namespace {

// Tests start-up handling of the command line: ParseStartupArguments picks the project file and
// whether the splash shows, SplitCommandLineFile breaks a path into folder, name and extension,
// and AcceptCommandLineProject checks the extension and sets the project globals. The fixture's
// m_dialogs records message boxes, so each case clears it before the call and then reads what was
// shown. The last test drives the splash window through its static entry points: a key press ends
// the first phase, a click ends the splash and fires the on-ended callback once, and a disabled
// splash shows nothing.
TEST(StartupCommandLine, ArgumentsGiveTheFileAndTheSplashSwitch)
{
    EXPECT_EQ(ParseStartupArguments({}).strFile, "");
    EXPECT_TRUE(ParseStartupArguments({}).bShowSplash);
    // The first argument that is not a switch is the file and later ones are ignored; -Embedding
    // and --automation turn the splash off, while any other switch leaves it on.
    const CStartupCommandLine parsed = ParseStartupArguments({"-Embedding", "/p/a.lmp", "/p/b.lmp"});
    EXPECT_EQ(parsed.strFile, "/p/a.lmp");
    EXPECT_FALSE(parsed.bShowSplash);
    EXPECT_FALSE(ParseStartupArguments({"--automation"}).bShowSplash);
    EXPECT_TRUE(ParseStartupArguments({"-other"}).bShowSplash);
}

TEST(StartupCommandLine, SplitTakesFolderNameAndLastDot)
{
    struct Case {
        const char* file;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The extension starts at the last dot of the whole path, even one inside a folder name, so
    // /home/u.v/Plant gives .v/Plant, and a path with no dot has an empty extension. The folder
    // keeps everything up to the last slash or backslash and ends with a forward slash, so
    // C:\Work\Plant.lmp gives C:\Work/.
    const Case cases[] = {
        {"/home/u/Plant.lmp", "/home/u/", "Plant.lmp", ".lmp"},
        {"Plant.LMC", "", "Plant.LMC", ".LMC"},
        {"/home/u.v/Plant", "/home/u.v/", "Plant", ".v/Plant"},
        {"C:\\Work\\Plant.lmp", "C:\\Work/", "Plant.lmp", ".lmp"},
        {"noext", "", "noext", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CCommandLineFile parts = SplitCommandLineFile(c.file);
        EXPECT_EQ(parts.strFolder, c.folder);
        EXPECT_EQ(parts.strFileName, c.name);
        EXPECT_EQ(parts.strExtension, c.extension);
    }
}

TEST_F(FrameTest, ProjectFileOnTheCommandLineIsCheckedByExtension)
{
    struct Case {
        const char* file;
        bool accepted;
        const char* shownExtension;
    };
    // Only .lmp and .LMC pass here; a rejected file shows its extension, empty when it has none,
    // in a stop-icon box, clears g_strProjectFileName and leaves g_strProjectFolder as it was.
    const Case cases[] = {
        {"/work/Plant.lmp", true, nullptr},
        {"/work/Plant.LMC", true, nullptr},
        {"/work/Plant.txt", false, ".txt"},
        {"/work/Plant", false, ""},
        {"/work/Plant.qvt", false, ".qvt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_dialogs->Clear();
        // Set before every call so accepted cases show the folder replaced from the file and
        // rejected ones show it left alone.
        g_strProjectFolder = "/before/";
        EXPECT_EQ(AcceptCommandLineProject(c.file), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(m_dialogs->Messages().empty());
            EXPECT_EQ(g_strProjectFolder, "/work/");
            EXPECT_EQ(g_strProjectFileName, CCommandLineFile(SplitCommandLineFile(c.file)).strFileName);
            continue;
        }
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        const plat::MessageBoxRequest& message = m_dialogs->Messages()[0];
        EXPECT_EQ(message.text, std::string("Error_I03_9: Not a valid project file (\"") + c.shownExtension + "\").");
        EXPECT_EQ(message.type & plat::MB_ICONMASK, plat::MB_ICONSTOP);
        EXPECT_EQ(g_strProjectFileName, "");
        EXPECT_EQ(g_strProjectFolder, "/before/");
    }
    // An empty path is accepted and leaves the file name empty.
    EXPECT_TRUE(AcceptCommandLineProject(""));
    EXPECT_EQ(g_strProjectFileName, "");
}

}  // namespace

#include <chrono>

#include <wx/app.h>
#include <wx/frame.h>

#include "app/ui/SplashWnd.h"

namespace {

TEST_F(FrameTest, SplashKeyPressEndsTheFirstPhaseAndTheNextClickEndsTheSplash)
{
    int started = 0;
    CSplashWnd::SetOnEnded([&] { ++started; });
    CSplashWnd::EnableSplashScreen(true);
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    // Queued to run while ShowSplashScreen handles events; ShowSplashScreen returning sooner than
    // kFirstPhaseMs shows the key press ended the first phase.
    wxTheApp->CallAfter([] {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(key));
    });
    const auto begin = std::chrono::steady_clock::now();
    CSplashWnd::ShowSplashScreen(parent);
    const auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(waited, std::chrono::milliseconds(CSplashWnd::kFirstPhaseMs)) << "the key ended the first phase";
    ASSERT_NE(CSplashWnd::Instance(), nullptr);
    EXPECT_FALSE(CSplashWnd::Instance()->IsFirstPhase());
    // Ending the first phase does not fire the on-ended callback; only ending the splash does.
    EXPECT_EQ(started, 0);

    // With an instance already present, a second show creates nothing new.
    CSplashWnd::ShowSplashScreen(parent);  // one exists: nothing
    wxCommandEvent other(wxEVT_MENU);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(other));
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // A click is consumed, destroys the splash and fires the callback once, while a menu command
    // is passed on unconsumed.
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(click));
    EXPECT_EQ(CSplashWnd::Instance(), nullptr);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(click)) << "no splash: nothing consumed";

    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(parent);
    EXPECT_EQ(CSplashWnd::Instance(), nullptr) << "a disabled splash shows nothing";
    // The callback captures the local counter by reference, so it is cleared before the test
    // returns.
    CSplashWnd::SetOnEnded({});
    parent->Destroy();
}

}  // namespace
