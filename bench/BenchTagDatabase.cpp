// How long the Tag Database dialog takes to open on 10,000 tags: the copy of
// the project tag list, the dialog's initialisation and its first painting.
// It needs a display (tools/bench.sh gives it a virtual one).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseView.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/TagDatabaseDialog.h"

namespace {

// Five rounds of pending events, idle handling and yielding let the dialog finish painting before
// the clock is read.
void BenchTagDbPump()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

// Timing covers the dialog's construction, the tag copy, initialisation, showing and painting. The
// row check, hiding and destruction come after the clock stops, and a wrong row count is only
// printed.
double BenchTagDbOpenOnce(const CTagListArray& project)
{
    const auto start = std::chrono::steady_clock::now();
    {
        CTagDatabaseDialog dialog;
        CopyTagList(project, dialog.Access().LocalTags());
        dialog.OnInitDialog();
        dialog.Show();
        dialog.Update();
        BenchTagDbPump();
        const auto shown = std::chrono::steady_clock::now();
        if (dialog.GridCtrl()->GetItemCount() != static_cast<long>(project.size()))
            std::fprintf(stderr, "the grid lists %d rows\n", static_cast<int>(dialog.GridCtrl()->GetItemCount()));
        dialog.Hide();
        return std::chrono::duration<double, std::milli>(shown - start).count();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The wxApp instance is set before wxInitializer so that initialisation uses it.
    wxApp::SetInstance(new wxApp);
    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    CProgramLoader loader(CProgramLoader::kLoaderType);
    InstallProgramLoader(&loader);
    CTarvoApp app;
    InstallTheApp(&app);
    plat::DialogRecorder dialogs;
    CProjectTagList projectTags;
    constexpr uint32_t kTags = 10000;
    for (uint32_t i = 1; i <= kTags; ++i) {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = i;
        tag->m_strName = "TAG" + std::to_string(i);
        tag->m_nDataType = 5;
        const uint8_t bytes[4] = {PLC_MEMORY_R, static_cast<uint8_t>((i - 1) >> 8), static_cast<uint8_t>(i - 1), 255};
        tag->SetAddressBytes(4, bytes);
        tag->m_strAddress = "R" + std::to_string(i);
        projectTags.Tags().Add(std::move(tag));
    }
    std::vector<double> times;
    for (int run = 0; run < 5; ++run)
        times.push_back(BenchTagDbOpenOnce(projectTags.Tags()));
    std::sort(times.begin(), times.end());
    std::printf("| %-40s | %12.3f | %-6s | %s\n", "tag database dialog opens 10000 tags", times[times.size() / 2], "ms",
                "median of 5: copy, initialisation, first paint");
    {
        // Every tag unused: Delete Unused Tags removes all 10,000.
        CTagDatabaseView view;
        CopyTagList(projectTags.Tags(), view.Working());
        view.LoadView();
        // Queues a Yes answer so that a message box raised during the deletion is answered at once
        // instead of waiting on a user.
        dialogs.QueueMessageAnswer(plat::IDYES);
        const auto start = std::chrono::steady_clock::now();
        view.DeleteUnusedTags();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("| %-40s | %12.3f | %-6s | %s\n", "delete unused tags of 10000", ms, "ms",
                    view.Working().empty() ? "all removed" : "NOT all removed");
    }
    // The installed pointers are cleared before app and loader go out of scope at the end of main.
    InstallTheApp(nullptr);
    InstallProgramLoader(nullptr);
    return 0;
}
