#include "app/ui/TagUsageCommands.h"

#include <memory>
#include <set>
#include <utility>

#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/ui/MainFrame.h"
#include "app/ui/panes/TagCrossRefDlgs.h"
#include "ladder/model/LadderServices.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderTagUsage.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "platform/ui/IdDialog.h"
#include "tags/TagList.h"
#include "tags/ui/CreateTagDlg.h"
#include "tags/ui/TagDatabaseDialog.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

constexpr const char* kTagUsageComponentName = "Tag Usage";

CTagUsageViewInfo ActiveViewForTagUsage(CMainFrame& frame)
{
    CLadderView* view = ActiveLadderView(frame);
    return view != nullptr ? LadderUsageViewInfo(&view->GetDocument()) : CTagUsageViewInfo{};
}

}  // namespace

void RegisterTagUsageCommands(CMainFrame& frame)
{
    RegisterLadderTagUsage();
    CTagPaneServices services;
    services.activeView = [&frame] { return ActiveViewForTagUsage(frame); };
    services.runTagDatabase = [&frame] { frame.RouteCommand(32923); };
    SetTagPaneServices(std::move(services));
    // The Tag Database dialog opens on the tag a double click in the pane left, after a recount of the uses.
    CTagDatabaseServices database = TagDatabaseServices();
    database.takePendingTagName = [] { return CTagListPaneWnd::TakePendingTagName(); };
    database.recountTagUses = [] { GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_ALL); };
    database.duplicateDialog = [&frame](CDuplicateTagsChoice& choice) {
        CDlgDuplicateTags dialog(plat::ui::TopModalDialogOr(&frame));
        dialog.m_choice = choice;
        if (dialog.DoModal() != plat::IDOK)
            return false;
        choice = dialog.m_choice;
        return true;
    };
    SetTagDatabaseServices(std::move(database));
    SetTagListPaneRefresh(
        [&frame](const CTagListArray& list) { frame.Panes().m_mgrTagList.m_wndTagList.RefreshTagList(&list); });

    // Ladder changes refresh the panes once the change has run to its end,
    // for each changed document still open (it need not be the active one).
    auto changed = std::make_shared<std::set<const CLadderDoc*>>();
    CLadderDoc::SetChangeNotice([&frame, changed](CLadderDoc& document) {
        const bool first = changed->empty();
        changed->insert(&document);
        if (!first)
            return;
        frame.CallAfter([&frame, changed] {
            const std::set<const CLadderDoc*> documents = std::exchange(*changed, {});
            for (CLadderDoc* open : CLadderDoc::OpenDocuments())
                if (documents.contains(open)) {
                    const CTagUsageViewInfo view = LadderUsageViewInfo(open);
                    frame.Panes().m_mgrTagList.m_wndTagList.RefreshTagPane(&view);
                }
        });
    });

    CProjectComponent usage;
    usage.strName = kTagUsageComponentName;
    usage.countTagUsage = [&frame](bool) {
        GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_ALL);
        frame.Panes().m_mgrTagList.m_wndTagList.RefreshTagList(nullptr);
        return true;
    };
    // The tag list pane follows the project tag list when that is emptied.
    usage.release = [] {
        GetTagUsageIndex().RemoveEntries(TAG_USAGE_SOURCE_ALL);
        GetTagUsageIndex().RefreshPane();
    };
    ProjectComponents().Register(std::move(usage));

    // The Tag Cross Reference commands, and the one the ladder operands run on a tag.
    const auto projectOpen = [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); };
    frame.Router().Register(
        32977, [&frame](uint32_t) { CTagCrossReferenceDlg(&frame).DoModal(); }, projectOpen);
    frame.Router().Register(
        33679, [&frame](uint32_t) { CTagCrossReferenceByScreenNameDlg(&frame).DoModal(); }, projectOpen);
    CLadderModelServices ladderServices = LadderModelServices();
    ladderServices.showTagCrossReference = [&frame](const std::string& tagName) {
        CTagCrossReferenceDlg dialog(&frame);
        dialog.m_strInitialTagName = tagName;
        dialog.DoModal();
    };
    SetLadderModelServices(std::move(ladderServices));

    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != &frame)
            return;
        SetTagPaneServices({});
        TagDatabaseServices().takePendingTagName = nullptr;
        TagDatabaseServices().recountTagUses = nullptr;
        TagDatabaseServices().duplicateDialog = nullptr;
        // The Tag Database dialog opens on the tag a double click in the pane left, after a recount of the uses.
    CTagDatabaseServices database = TagDatabaseServices();
    database.takePendingTagName = [] { return CTagListPaneWnd::TakePendingTagName(); };
    database.recountTagUses = [] { GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_ALL); };
    SetTagDatabaseServices(std::move(database));
    SetTagListPaneRefresh({});
        CLadderDoc::SetChangeNotice({});
        CLadderModelServices services = LadderModelServices();
        services.showTagCrossReference = nullptr;
        SetLadderModelServices(std::move(services));
        ProjectComponents().Unregister(kTagUsageComponentName);
        GetTagUsageIndex().m_pPane = nullptr;
        GetTagUsageIndex().m_pCountedTags = nullptr;
    });
}
