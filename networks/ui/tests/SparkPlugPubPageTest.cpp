// The "Publish Tags" page: publishing the available tags under a topic and
// back, the two lists mirroring the tree, the button states, dropping tags
// and items on the tree window, renaming through the window, the panes, the
// online lock, and the tree stored into the setup on OK.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/ui/QvCheckComboBox.h"
#include "networks/TopicTree.h"
#include "networks/tests/EipTestFixture.h"
#include "networks/ui/SparkPlugPubPage.h"
#include "networks/ui/SparkPlugSheet.h"
#include "networks/ui/TopicTreeWindow.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/PlcMemoryType.h"

namespace {

using Page = CSparkPlugPubPage;

class SparkPlugPubPageTest : public EipTest {
protected:
    void TearDown() override
    {
        m_sheet.reset();
        SetOnlineQuery({});
        EipTest::TearDown();
    }
    // Builds a new sheet with group "Plant", node "Node" and device "Dev", then hands it the given
    // topics and published tags. The default topics are topic 1 under parent 0, named "Dev", and
    // "Line" as topic 2 under topic 1. It then runs OnInitDialog directly rather than through a
    // modal run, switches to page index 2 and returns the publish page.
    Page& Open(std::vector<SparkPlugTopic> topics = {{1, 0, "Dev"}, {2, 1, "Line"}},
               std::vector<SparkPlugPublishTag> tags = {})
    {
        m_sheet = std::make_unique<CSparkPlugSheet>("Sparkplug Setup", nullptr);
        m_sheet->ConfigPage().m_nodeSettings.groupId = "Plant";
        m_sheet->ConfigPage().m_nodeSettings.nodeId = "Node";
        m_sheet->ConfigPage().m_nodeSettings.deviceId = "Dev";
        m_sheet->m_topics = std::move(topics);
        m_sheet->m_publishTags = std::move(tags);
        // A fixed size gives the pane widths and item rectangles in the later checks a known
        // geometry.
        m_sheet->SetSize(1200, 600);
        m_sheet->OnInitDialog();
        m_sheet->SetActivePage(2);
        m_sheet->Layout();
        return m_sheet->PubPage();
    }
    CMqttTopicsTreeCtrl& Tree() const { return m_sheet->TopicTree(); }
    // Returns the device root's last child, which is "Line" with the default topics. The device
    // root must have at least one child.
    TopicTreeItem* Line() const { return Tree().DeviceRoot()->children.back().get(); }
    // Sends a selection change with all modifier flags off, so the item replaces the whole
    // selection, like a plain click.
    void Pick(TopicTreeItem* item) const { Tree().OnSelChanged(item, {}, nullptr); }
    // Clears the list's selection first, so an empty row list leaves nothing selected.
    static void SelectRows(CSparkPlugPubListCtrl* list, std::initializer_list<long> rows)
    {
        list->SelectAll(false);
        for (const long row : rows)
            list->SetItemSelected(row, true, false);
    }
    // Reads the name column of every row in display order, so the checks also cover the order.
    static std::vector<std::string> Names(const CSparkPlugPubListCtrl* list)
    {
        std::vector<std::string> names;
        for (long row = 0; row < list->GetItemCount(); ++row)
            names.push_back(list->GetItemText(row, CSparkPlugPubListCtrl::kName).utf8_string());
        return names;
    }
    // The control must exist on the page, because the returned pointer is used without a check.
    static bool Enabled(const Page& page, int id) { return page.GetDlgItem(id)->IsEnabled(); }
    // Returns the text of the most recent message the test dialog service recorded, or an empty
    // string when none was shown.
    [[nodiscard]] std::string LastMessage() const
    {
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }
    // Tag i gets id 100 + i, name "Ti", type U16 in R memory and address i + 1. That is why the
    // entries below pair "T0" with tag id 100, "T1" with 101, and so on.
    void AddTags(int count)
    {
        for (int i = 0; i < count; ++i)
            AddTag(static_cast<uint32_t>(100 + i), "T" + std::to_string(i), UNSIGNED_INT_16, PLC_MEMORY_R,
                   static_cast<uint16_t>(i + 1));
    }

    // Owned here so that TearDown can destroy the sheet before the base fixture tears down.
    std::unique_ptr<CSparkPlugSheet> m_sheet;
};

// Covers publishing the selected available tags on a topic, and both ways of removing them again:
// the tree's Remove command and the published list.
TEST_F(SparkPlugPubPageTest, PublishingMovesTagsBetweenTheListsAndBack)
{
    AddTags(4);
    Page& page = Open();
    EXPECT_EQ(Names(page.AvailableList()), (std::vector<std::string>{"T0", "T1", "T2", "T3"}));
    // The added tags become metrics of the selected tree item, so a topic must be picked first.
    Pick(Line());
    SelectRows(page.AvailableList(), {0, 2, 3});
    // Selecting rows directly does not refresh the buttons, so the states are updated by hand
    // before the check.
    page.UpdateControlStates();
    EXPECT_TRUE(Enabled(page, Page::kIdAddTags));
    page.OnAddSelectedTags();
    EXPECT_EQ(Names(page.AvailableList()), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(Names(page.PublishedList()), (std::vector<std::string>{"T0", "T2", "T3"}));
    // A newly published tag starts read-only and not stored.
    EXPECT_EQ(page.PublishedList()->GetItemText(0, CSparkPlugPubListCtrl::kReadWrite), "R/O");
    EXPECT_EQ(page.PublishedList()->GetItemText(0, CSparkPlugPubListCtrl::kStore), "No");
    EXPECT_EQ(page.GetDlgItemText(Page::kIdPublishedCount), "Published Tags: 3 of 256");
    // The tree window shows one child per metric: three under Line.
    EXPECT_EQ(page.TreeWindow()->GetChildrenCount(page.TreeWindow()->IdOf(Line())), 3u);
    // Removing a metric in the tree gives its tag back at the end of the available list.
    Pick(Line()->children.front().get());
    // The answer is queued before the command, because the removal asks for confirmation.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    page.TreeWindow()->OnMenuCommand(kTopicMenuRemove);
    // T0 is appended after T1 rather than sorted back to its old place.
    EXPECT_EQ(Names(page.AvailableList()), (std::vector<std::string>{"T1", "T0"}));
    EXPECT_EQ(Names(page.PublishedList()), (std::vector<std::string>{"T2", "T3"}));
    EXPECT_EQ(page.GetDlgItemText(Page::kIdPublishedCount), "Published Tags: 2 of 256");
    // The published list's removal goes through the tree as well.
    SelectRows(page.PublishedList(), {1});
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // With these arguments the call removes the selected published rows, as the assertions show.
    // It takes the same confirmed path through the tree, so it needs the queued yes.
    page.ApplyToSelectedPublishedTags(0, false, true);
    EXPECT_EQ(Names(page.AvailableList()), (std::vector<std::string>{"T1", "T0", "T3"}));
    // Only T2 is left published.
    EXPECT_EQ(Tree().PublishedTags().size(), 1u);
}

// The group and node roots allow only renaming. A topic enables Add Topic but not the Store
// buttons, and a metric the reverse.
TEST_F(SparkPlugPubPageTest, ButtonsFollowTheTreeSelection)
{
    AddTags(1);
    Page& page = Open({{1, 0, "Dev"}, {2, 1, "Line"}}, {{2, "T0", 100, 0}});
    // Nothing is selected in the available list, so only the tree selection decides the button
    // states.
    SelectRows(page.AvailableList(), {});
    for (TopicTreeItem* root : {Tree().GroupRoot(), Tree().NodeRoot()}) {
        Pick(root);
        EXPECT_FALSE(Enabled(page, Page::kIdAddTopic));
        EXPECT_TRUE(Enabled(page, Page::kIdRename));
        EXPECT_FALSE(Enabled(page, Page::kIdReadOnly));
    }
    Pick(Line());
    EXPECT_TRUE(Enabled(page, Page::kIdAddTopic));
    EXPECT_FALSE(Enabled(page, Page::kIdStoreOn));
    Pick(Line()->children.front().get());
    EXPECT_FALSE(Enabled(page, Page::kIdAddTopic));
    EXPECT_TRUE(Enabled(page, Page::kIdStoreOn));
    wxCommandEvent storeOn(wxEVT_BUTTON, Page::kIdStoreOn);
    // Command delivers the event to the button's handler chain, just as a click would.
    page.FindCtrl<wxButton>(Page::kIdStoreOn)->Command(storeOn);
    EXPECT_EQ(page.PublishedList()->GetItemText(0, CSparkPlugPubListCtrl::kStore), "Yes");
    // The window label is the metric name followed by the tag's fields in brackets; the last field
    // now reads Store.
    EXPECT_EQ(page.TreeWindow()->GetItemText(page.TreeWindow()->IdOf(Line()->children.front().get())).utf8_string(),
              "T0 [T0, , U16, R/O, Store]");
}

TEST_F(SparkPlugPubPageTest, TheListAndTheTreeSelectTheSameMetrics)
{
    AddTags(3);
    Page& page = Open({{1, 0, "Dev"}, {2, 1, "Line"}}, {{2, "T0", 100, 0}, {2, "T1", 101, 0}, {2, "T2", 102, 0}});
    SelectRows(page.PublishedList(), {0, 2});
    // With false, the published list's selection is pushed into the tree, as the asserts that
    // follow show.
    page.SyncSelection(false);
    ASSERT_EQ(Tree().GetSelection().size(), 2u);
    EXPECT_EQ(Tree().GetSelection()[0]->node->name, "T0");
    EXPECT_EQ(Tree().GetSelection()[1]->node->name, "T2");
    EXPECT_TRUE(page.TreeWindow()->IsSelected(page.TreeWindow()->IdOf(Tree().GetSelection()[0])));
    // A change with only the first modifier flag set leaves the second metric alone selected, and
    // the list follows with row 1 (T1).
    Tree().OnSelChanged(Line()->children[1].get(), {true, false, false}, nullptr);
    EXPECT_EQ(page.PublishedList()->SelectedRows(), (std::vector<long>{1}));
}

TEST_F(SparkPlugPubPageTest, DroppedTagsArePublishedOnTopicsOnly)
{
    AddTags(14);
    Page& page = Open({{1, 0, "Dev"}, {2, 1, "Line"}}, {{2, "T0", 100, 0}});
    // The sheet is shown and events are pumped so that GetBoundingRect returns real item
    // positions.
    m_sheet->Show();
    plat::ui::testing::PumpUiEvents();
    CTopicTreeWindow* window = page.TreeWindow();
    // The target point lies 2 px inside the item's left edge at half its height, in the window's
    // client coordinates.
    const auto pointOf = [window](const TopicTreeItem* item) {
        wxRect rect;
        window->GetBoundingRect(window->IdOf(item), rect, true);
        return rect.GetLeftTop() + wxPoint(2, rect.GetHeight() / 2);
    };
    // T0 is already published, so rows 0 and 1 are T1 and T2.
    SelectRows(page.AvailableList(), {0, 1});
    page.OnBeginDragAvailableTags();
    ASSERT_TRUE(window->IsDragging());
    EXPECT_EQ(window->DragText(), "T1\nT2");
    // A metric is never a drop target for tags; the failed drop reports this and publishes
    // nothing.
    EXPECT_FALSE(window->DropAllowedAt(pointOf(Line()->children.front().get())));
    EXPECT_FALSE(window->Drop(pointOf(Line()->children.front().get())));
    EXPECT_EQ(LastMessage(), "Cannot move seelcted topics/tags to a tag.");
    // Each drop, accepted or refused, is followed here by a fresh drag.
    page.OnBeginDragAvailableTags();
    // The node root refuses tags as well, and the published count stays at 1.
    EXPECT_FALSE(window->Drop(pointOf(Tree().NodeRoot())));
    EXPECT_EQ(LastMessage(), "Unable to move selected topics/tags.");
    EXPECT_EQ(Tree().PublishedTags().size(), 1u);
    page.OnBeginDragAvailableTags();
    EXPECT_TRUE(window->DropAllowedAt(pointOf(Line())));
    EXPECT_TRUE(window->Drop(pointOf(Line())));
    EXPECT_EQ(Names(page.PublishedList()), (std::vector<std::string>{"T0", "T1", "T2"}));
    // A successful drop ends the drag.
    EXPECT_FALSE(window->IsDragging());
    // More than ten tags: ten names and "...".
    page.AvailableList()->SelectAll(true);
    page.OnBeginDragAvailableTags();
    // Only the first ten names are listed, followed by "...".
    EXPECT_EQ(window->DragText(), "T3\nT4\nT5\nT6\nT7\nT8\nT9\nT10\nT11\nT12\n...");
    // A point outside the window ends the drag; whether the drop succeeded is not checked.
    window->Drop(wxPoint(-50, -50));
    // Moving a metric of the tree onto the device root.
    TopicTreeItem* metric = Line()->children.front().get();
    Pick(metric);
    // Dragging a tree item moves it instead of publishing it.
    window->BeginDrag(metric);
    EXPECT_TRUE(window->Drop(pointOf(Tree().DeviceRoot())));
    EXPECT_EQ(metric->parent, Tree().DeviceRoot());
    // The move also updates the metric's stored parent topic to the device topic's id, 1.
    EXPECT_EQ(metric->node->parentTopicId, 1u);
}

// The available tag is published 256 times on the device root, so one tag is enough to reach the
// limit.
TEST_F(SparkPlugPubPageTest, TheDragIsRefusedAtTheLimit)
{
    AddTags(1);
    Page& page = Open();
    Pick(Tree().DeviceRoot());
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(Tree().AddTagToSelectedTopic(GetProjectTagList().FindById(100)));
    page.UpdateControlStates();
    SelectRows(page.AvailableList(), {0});
    page.OnBeginDragAvailableTags();
    // At the limit the drag does not start at all; a message is shown and Add Tags is disabled.
    EXPECT_FALSE(page.TreeWindow()->IsDragging());
    EXPECT_EQ(LastMessage(), "Publish tag limit of 256 reached.");
    EXPECT_FALSE(Enabled(page, Page::kIdAddTags));
}

// A refused name keeps the editor open with the typed text, and a valid name reaches both the tree
// node and the window label.
TEST_F(SparkPlugPubPageTest, RenamingInTheWindowReopensOnARefusedName)
{
    Page& page = Open();
    CTopicTreeWindow* window = page.TreeWindow();
    Pick(Line());
    ASSERT_TRUE(window->StartLabelEdit(Line()));
    ASSERT_NE(window->GetEditControl(), nullptr);
    EXPECT_EQ(window->GetEditControl()->GetValue(), "Line");
    window->GetEditControl()->ChangeValue("Bad-Name");
    // Passing false keeps the typed text, so the name goes on to be validated.
    window->EndEditLabel(window->IdOf(Line()), false);
    // The validation and the reopening of the editor run as pending events, so the queue is
    // processed before checking.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(LastMessage(), "Invalid character in Topic Name.\nSpecial characters are not allowed.");
    ASSERT_NE(window->GetEditControl(), nullptr);
    EXPECT_EQ(window->GetEditControl()->GetValue(), "Bad-Name");
    // Escape and Enter while renaming do not close the sheet.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    // The char hook goes to the sheet itself; while a label is being edited it leaves the result
    // unset.
    m_sheet->ProcessWindowEvent(escape);
    EXPECT_FALSE(m_sheet->GetResult().has_value());
    window->GetEditControl()->ChangeValue("Good_Name");
    window->EndEditLabel(window->IdOf(Line()), false);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Line()->node->name, "Good_Name");
    EXPECT_EQ(window->GetItemText(window->IdOf(Line())), "Good_Name");
    // A new topic is named and opened for editing.
    wxCommandEvent addTopic(wxEVT_BUTTON, Page::kIdAddTopic);
    page.FindCtrl<wxButton>(Page::kIdAddTopic)->Command(addTopic);
    ASSERT_NE(window->GetEditControl(), nullptr);
    // The first added topic is named New_Topic_1, and its editor opens at once.
    EXPECT_EQ(window->GetEditControl()->GetValue(), "New_Topic_1");
    // Closes the open editor with true before the test ends.
    window->EndEditLabel(window->GetFocusedItem(), true);
    wxTheApp->ProcessPendingEvents();
}

TEST_F(SparkPlugPubPageTest, HidingTheAvailablePaneWidensTheTree)
{
    Page& page = Open();
    // The page is sized directly so that its own layout decides the tree's width.
    page.SetSize(1100, 500);
    page.Layout();
    const int width = page.TreeWindow()->GetSize().GetWidth();
    page.OnTogglePane(Page::kIdHideAvailable);
    // Hiding the available pane gives its width to the tree, and the toggle's label flips to ">".
    EXPECT_GT(page.TreeWindow()->GetSize().GetWidth(), width);
    EXPECT_FALSE(page.AvailableList()->IsShown());
    EXPECT_EQ(page.GetDlgItemText(Page::kIdHideAvailable), ">");
    page.OnTogglePane(Page::kIdHideAvailable);
    // Showing the pane again restores the exact earlier width.
    EXPECT_EQ(page.TreeWindow()->GetSize().GetWidth(), width);
    EXPECT_EQ(page.GetDlgItemText(Page::kIdHideAvailable), "<");
}

TEST_F(SparkPlugPubPageTest, OnlineTheTreeTakesNoKeys)
{
    // The online query reports true for the whole test.
    SetOnlineQuery([] { return true; });
    Page& page = Open();
    Pick(Line());
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // Delete on a topic neither asks nor renames anything online, even with a yes queued.
    page.TreeWindow()->OnKeyDown(key);
    EXPECT_EQ(Line()->node->name, "Line");
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(Enabled(page, Page::kIdAddTopic));
    // Nor does the published list's Delete key.
    SelectRows(page.PublishedList(), {});
    // The published list's removal shows no message online either.
    page.ApplyToSelectedPublishedTags(0, false, true);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// SetSparkPlugSetupEditor makes RunSetupSheet open the real sheet, and the runner replaces the
// sheet's modal run with scripted steps.
TEST_F(SparkPlugPubPageTest, OkStoresTheTreeIntoTheSetup)
{
    AddTags(2);
    // The earlier editor is kept so it can be put back at the end.
    const SparkPlugSetupEditor previous =
        SetSparkPlugSetupEditor([](CSparkPlugConfiguration& copy) { return RunSparkPlugSetupSheet(copy); });
    SetSparkPlugSheetRunner([](CSparkPlugSheet& sheet) {
        sheet.OnInitDialog();
        sheet.SetActivePage(2);
        CSparkPlugPubPage& page = sheet.PubPage();
        // Selects the device root, and row 1 of the available list is T1.
        sheet.TopicTree().OnSelChanged(sheet.TopicTree().DeviceRoot(), {}, nullptr);
        page.AvailableList()->SetItemSelected(1, true, false);
        page.OnAddSelectedTags();
        sheet.PressOK();
        // PressOK must have set a result, because it is dereferenced unchecked.
        return *sheet.GetResult();
    });
    CSparkPlugConfiguration configuration;
    // The device ID names the device root, which comes back as the single stored topic "Dev" with
    // id 1.
    configuration.nodeSettings.deviceId = "Dev";
    configuration.brokers.push_back({});
    configuration.brokers.back().address = "10.0.0.1";
    configuration.brokers.back().port = 1883;
    ASSERT_TRUE(configuration.RunSetupSheet());
    ASSERT_EQ(configuration.publishTags.size(), 1u);
    EXPECT_EQ(configuration.publishTags[0].topicId, 1u);
    EXPECT_EQ(configuration.publishTags[0].metricName, "T1");
    EXPECT_EQ(configuration.publishTags[0].tagId, 101u);
    ASSERT_EQ(configuration.topics.size(), 1u);
    EXPECT_EQ(configuration.topics[0].name, "Dev");
    // The runner is cleared and the editor restored so that later tests get the defaults.
    SetSparkPlugSheetRunner({});
    SetSparkPlugSetupEditor(previous);
}

TEST_F(SparkPlugPubPageTest, TheTagFilterNarrowsBothListsButPublishesOn)
{
    AddTags(2);
    AddTag(200, "Flag", DISCRETE, PLC_MEMORY_R, 9, 0);
    AddTag(201, "Alarm", DISCRETE, PLC_MEMORY_R, 9, 1);
    Page& page = Open({{1, 0, "Dev"}}, {{1, "T0", 100, 0}, {1, "Flag", 200, 0}});
    // After toggling item 10 only U16 tags are listed: the discrete Alarm leaves the available
    // list and Flag leaves the published list. The tree still holds both published tags.
    page.TagFilter()->ToggleItem(10);  // U16
    EXPECT_EQ(Names(page.AvailableList()), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(Names(page.PublishedList()), (std::vector<std::string>{"T0"}));
    EXPECT_EQ(Tree().PublishedTags().size(), 2u);
    // The name filter empties the available list, but the published list still shows T0.
    page.SetDlgItemText(Page::kIdNameFilter, "zz");
    EXPECT_TRUE(Names(page.AvailableList()).empty());
    EXPECT_EQ(Names(page.PublishedList()), (std::vector<std::string>{"T0"}));
    // A removed metric of another kind stays out of the narrowed list.
    page.SetDlgItemText(Page::kIdNameFilter, "");
    SelectRows(page.PublishedList(), {0});
    // Finds the tree item of the metric published for tag 200 (Flag).
    Pick(Tree().FindItemByNode(Tree().FindNodeOfTag(GetProjectTagList().FindById(200))));
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    page.TreeWindow()->OnMenuCommand(kTopicMenuRemove);
    EXPECT_EQ(Names(page.AvailableList()), (std::vector<std::string>{"T1"}));
    // Flag goes back to the end of the candidate tags but stays hidden, because the type filter
    // shows only U16.
    EXPECT_EQ(page.candidateTags.back()->m_strName, "Flag");
}

// Drives the real mouse and keyboard: a click selects, Ctrl+click adds, a plain click narrows the
// selection, and pressing and moving drags the topic.
TEST_F(SparkPlugPubPageTest, ClicksSelectAndADragMovesATopic)
{
    Page& page = Open({{1, 0, "Dev"}, {2, 1, "Line"}, {3, 2, "Cell"}});
    m_sheet->Show();
    m_sheet->Raise();
    // Extra pumping lets the raised sheet finish layout before the simulated input arrives.
    plat::ui::testing::PumpUiEvents(20);
    CTopicTreeWindow* window = page.TreeWindow();
    TopicTreeItem* cell = Line()->children.front().get();
    // The simulator needs screen coordinates, so the point 4 px inside the item is converted from
    // client coordinates.
    const auto screenPointOf = [window](const TopicTreeItem* item) {
        wxRect rect;
        window->GetBoundingRect(window->IdOf(item), rect, true);
        return window->ClientToScreen(rect.GetLeftTop() + wxPoint(4, rect.GetHeight() / 2));
    };
    // Ten short sleeps, each followed by a pump, give every simulated input time to reach the
    // window.
    const auto settle = [] {
        for (int i = 0; i < 10; ++i) {
            wxMilliSleep(5);
            plat::ui::testing::PumpUiEvents();
        }
    };
    wxUIActionSimulator input;
    input.MouseMove(screenPointOf(Line()));
    settle();
    input.MouseClick();
    settle();
    ASSERT_EQ(Tree().GetSelection(), (std::vector<TopicTreeItem*>{Line()}));
    input.MouseMove(screenPointOf(cell));
    settle();
    input.KeyDown(WXK_CONTROL);
    input.MouseClick();
    input.KeyUp(WXK_CONTROL);
    settle();
    EXPECT_EQ(Tree().GetSelection(), (std::vector<TopicTreeItem*>{Line(), cell}));
    // A plain click on Cell reduces the selection to Cell alone, which the drag below moves.
    input.MouseClick();
    settle();
    // Cell alone, dragged onto the device root.
    input.MouseDown();
    settle();
    const wxPoint device = screenPointOf(Tree().DeviceRoot());
    // Two moves, the first 3 px below the target, give the window motion with the button held
    // before the pointer rests on the device root.
    input.MouseMove(device + wxPoint(0, 3));
    settle();
    input.MouseMove(device);
    settle();
    EXPECT_TRUE(window->IsDragging());
    input.MouseUp();
    settle();
    EXPECT_FALSE(window->IsDragging());
    // On release Cell is moved under the device root.
    EXPECT_EQ(cell->parent, Tree().DeviceRoot());
    m_sheet->Hide();
}

TEST_F(SparkPlugPubPageTest, ScreenshotOfThePage)
{
    AddTags(3);
    Page& page = Open({{1, 0, "Dev"}, {2, 1, "Line"}, {3, 2, "Cell"}}, {{2, "T0", 100, 1}});
    m_sheet->Show();
    m_sheet->SetSize(1200, 560);
    Pick(Line());
    // Sync brings the window up to date with the tree before the capture.
    page.TreeWindow()->Sync();
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*m_sheet, "sparkplug-publish-page");
    m_sheet->Hide();
}

}  // namespace
