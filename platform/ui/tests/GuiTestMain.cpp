// The main of every GUI test executable: brings wx up once on the X display
// that xvfb-run provides, runs the tests, tears wx down, and returns the
// test result as the exit code.
//
// No dialog handlers are installed: a message box shown by code under test
// goes to standard error with the safe answer unless the test installs a
// plat::DialogRecorder, so no test ever waits for a click.

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override
    {
        // wx's command-line parsing is skipped: gtest's own arguments are
        // already taken out and anything else is not for wx.
        wxInitAllImageHandlers();
        // Log messages and failed wx checks would open modal boxes.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }

    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override
    {
        ADD_FAILURE_AT(wxString(file).utf8_str(), line)
            << "wx check failed in " << wxString(func).utf8_string() << ": " << wxString(cond).utf8_string()
            << " " << wxString(msg).utf8_string();
    }
};

// Windows a test destroyed are deleted at idle time; run it after each test
// so that the next one starts without them.
class IdleAfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (wxTheApp != nullptr)
            wxTheApp->ProcessIdle();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "GUI tests need an X display: run them under xvfb-run -a.\n");
        return 1;
    }

    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "wxWidgets could not start on display %s.\n", display);
        return 1;
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 1;
    }
    testing::UnitTest::GetInstance()->listeners().Append(new IdleAfterEachTest);

    const int result = RUN_ALL_TESTS();

    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
