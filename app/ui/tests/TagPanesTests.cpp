// The tag panes in the real main frame: the tag list pane shows, sorts and
// filters copies of the project's tags; the cross reference pane lists the
// uses of a tag from the usage index, follows an edit in an open ladder
// window, and a double click on a use selects the element in its window.

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QvCheckComboBox.h"
#include "app/ui/panes/QvTabbedPane.h"
#include "app/ui/panes/TagCrossRefDlgs.h"
#include "app/ui/panes/TagPanes.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/InstructionKinds.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/TagDialogUtilities.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"
#include "tags/ui/TagDatabaseDialog.h"

namespace {

// Runs the tag list and cross reference panes inside a real main frame over a ladder project built
// in SetUp: five tags, and one main-logic rung with contacts on PUMP at columns 1 and 9 and on
// TAG10 at column 5. OpenProject builds the tag usage index that the cross reference views read,
// and helpers read back the pane rows as plain strings. Tests call handlers and list methods
// directly, pump UI events so queued refreshes run, read the message boxes recorded in m_dialogs,
// and save window shots for visual checks. TearDown closes ladder windows first and releases the
// project tag list only after the frame is closed.
class TagPanesTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        AssumeLadderProject();
        m_projectTags = std::make_unique<CProjectTagList>();
        CreateFrame();
        AddTag(5, "PUMP", 0);
        AddTag(6, "TAG10", 5);
        AddTag(7, "TAG2", 5);
        AddTag(9, "FAN", 0);
        CTagList* text = AddTag(8, "MESSAGE", ASCII_STRING);
        text->m_nCharCount = 6;
        // PUMP is used twice and TAG10 once, while TAG2, FAN and MESSAGE are unused, which the
        // filter and cross reference tests rely on.
        StoreMainLogic({{1, 5}, {5, 6}, {9, 5}});
    }
    void TearDown() override
    {
        // Ladder windows are closed and the queued events pumped before the usage entries and tags
        // go, so nothing pending runs against a removed tag.
        LadderLogic().CloseAll();
        plat::ui::testing::PumpUiEvents();
        GetTagUsageIndex().RemoveEntries(TAG_USAGE_SOURCE_ALL);
        DeleteAllTags(GetProjectTagList());
        g_bProjectOpen = false;
        g_strProjectPath.clear();
        CloseFrame();
        m_projectTags.reset();
        FrameTest::TearDown();
    }

    static CTagList* AddTag(uint32_t id, const std::string& name, uint8_t dataType)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = dataType;
        tag->m_nIoType = TAG_IO_INTERNAL;
        // The third address byte is the tag ID, so every tag gets a distinct address.
        const uint8_t address[4] = {1, 0, static_cast<uint8_t>(id), 255};
        tag->SetAddressBytes(4, address);
        return GetProjectTagList().Add(std::move(tag));
    }
    /// One rung of contacts: {column, tag ID} each.
    static void StoreMainLogic(const std::vector<std::pair<int32_t, uint32_t>>& contacts)
    {
        CLadderDoc doc;
        ASSERT_NE(doc.m_screen.InsertRung(0, true, true), nullptr);
        const CRung& rung = *doc.m_screen.m_rungs[0];
        // Contacts go on the first row below the rung's shown header rows.
        const int32_t row = rung.m_nFirstRow + rung.m_nHeaderRowsShown;
        for (const auto& [column, tagId] : contacts) {
            std::unique_ptr<CDrawObjLad> element = CreateLadderElement(LAD_KIND_NO_CONTACT);
            ASSERT_NE(element, nullptr);
            static_cast<CLadDrawDiscElements&>(*element).m_nTagId = tagId;
            // Grid cells are 40 units; the offsets -420 and 1000 are half of the 840 by 2000 area
            // passed to LadderPlacementRect, and the 20s centre the element in its cell. Column 9
            // on row 1 gives x = -420 + 320 + 20 = -80 and y = 1000 - 0 - 20 = 980.
            const plat::Point centre{-420 + 40 * (column - 1) + 20, 1000 - 40 * (row - 1) - 20};
            element->m_rect = LadderPlacementRect(centre, element->GetSize(), 840, 2000);
            // Each element takes the document's next element ID, so the three contacts are
            // numbered in insertion order.
            element->m_nElementNumber = static_cast<uint32_t>(doc.NextElementId());
            ASSERT_NE(doc.AddElement(std::move(element)), nullptr);
        }
        // The rung is saved to the project's stored main logic, which the usage index and the
        // replace test reload.
        ASSERT_TRUE(doc.m_screen.Save({}));
    }
    std::unique_ptr<CProjectTagList> m_projectTags;
    CTagListPaneWnd& TagPane() { return m_frame->Panes().m_mgrTagList.m_wndTagList; }
    CTagCrossRefPaneDlg& CrossRef()
    {
        CTagCrossRefPaneDlg* dialog = m_frame->Panes().m_mgrTagList.m_wndCrossRef.Dialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    /// The project opened: the index is built and the panes refreshed.
    void OpenProject()
    {
        // Counts every tag use across the project into the usage index; the pump lets the panes'
        // refreshes run.
        ASSERT_TRUE(ProjectComponents().CountTagUsageAll(true));
        plat::ui::testing::PumpUiEvents();
    }
    /// Brings the pane's tab to the front, for the screenshots.
    static void ShowTab(CQvDockablePane& pane)
    {
        if (CQvTabbedPane* tabs = pane.GetTabHost())
            tabs->SetActiveTab(tabs->FindTab(&pane));
        plat::ui::testing::PumpUiEvents();
    }
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        // Column 1 of the tag list holds the tag name.
        for (long row = 0; row < TagPane().m_listTags.GetItemCount(); ++row)
            names.push_back(plat::ui::FromWx(TagPane().m_listTags.GetItemText(row, 1)));
        return names;
    }
    void ShowTagInCrossRef(const std::string& name)
    {
        CTagCrossRefPaneDlg& pane = CrossRef();
        const int item = pane.m_pcmbTag->FindString(plat::ui::ToWx(name));
        ASSERT_NE(item, wxNOT_FOUND);
        pane.m_pcmbTag->SetSelection(item);
        pane.OnSelectTag();
    }
    std::vector<std::string> CrossRefRows()
    {
        std::vector<std::string> rows;
        CTagCrossListCtrl& list = *CrossRef().m_pList;
        // Column 2 holds the instruction text and column 3 the program location, joined with " | "
        // so one search can check both.
        for (long row = 0; row < list.GetItemCount(); ++row)
            rows.push_back(plat::ui::FromWx(list.GetItemText(row, 2)) + " | " +
                           plat::ui::FromWx(list.GetItemText(row, 3)));
        return rows;
    }
};

TEST_F(TagPanesTest, CrossReferencePaneListsUsesAndDoubleClickSelectsTheElement)
{
    OpenProject();
    ShowTagInCrossRef("PUMP");
    const std::vector<std::string> rows = CrossRefRows();
    ASSERT_EQ(rows.size(), 2u);
    // Column letters start at A for column 1, so the contact at column 9 shows as I.
    EXPECT_NE(rows[0].find("Rung :1, Row:1, Column: A"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("Rung :1, Row:1, Column: I | Main Logic"), std::string::npos) << rows[1];
    EXPECT_EQ(plat::ui::FromWx(CrossRef().m_pList->GetItemText(1, 1)), "2") << "rows are numbered";
    ShowTab(m_frame->Panes().m_mgrTagList.m_wndCrossRef);
    plat::ui::testing::SaveWindowShot(*m_frame, "tag-cross-reference-pane");

    // A double click on the second use opens the main logic with that contact selected.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, CTagCrossRefPaneDlg::kIdList);
    activated.SetEventObject(CrossRef().m_pList);
    activated.m_itemIndex = 1;
    CrossRef().m_pList->GetEventHandler()->ProcessEvent(activated);
    plat::ui::testing::PumpUiEvents();
    CLadderView* view = ActiveLadderView(*m_frame);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Selection().size(), 1u);
    const CDrawObjLad* selected = view->Selection().front();
    EXPECT_EQ(selected->m_nColumn, 9);
    EXPECT_EQ(static_cast<const CLadDrawDiscElements*>(selected)->m_nTagId, 5u);
    plat::ui::testing::SaveWindowShot(*m_frame, "tag-cross-reference-goto");

    // An edit in the window: the contact now names TAG2; the pane follows once the change has run.
    view->RecordSelectionEdit();
    const_cast<CLadDrawDiscElements*>(static_cast<const CLadDrawDiscElements*>(selected))->m_nTagId = 7;
    view->GetDocument().SetLadderModified(true);
    plat::ui::testing::PumpUiEvents();
    ShowTagInCrossRef("PUMP");
    EXPECT_EQ(CrossRefRows().size(), 1u);
    ShowTagInCrossRef("TAG2");
    EXPECT_EQ(CrossRefRows().size(), 1u);
}

TEST_F(TagPanesTest, CrossReferenceColumnsFitTheUsesAfterAnEmptyList)
{
    OpenProject();
    // A list sized first while empty, as the pane is in a new project, then given the uses of PUMP.
    auto* made = new CTagCrossListCtrl();
    ASSERT_TRUE(made->Create(m_frame, wxID_ANY));
    CTagCrossListCtrl& list = *made;
    list.InitListStyle(true, 0);
    list.InsertColumn(1, "#", wxLIST_FORMAT_LEFT, 50);
    list.InsertColumn(2, "Instruction", wxLIST_FORMAT_LEFT, 100);
    list.InsertColumn(3, "Program Location", wxLIST_FORMAT_LEFT, 100);
    list.SetEntries({});
    list.AutoSizeColumns();
    list.SetEntries(GetTagUsageIndex().EntriesOfTag(5));
    list.AutoSizeColumns();
    ASSERT_EQ(list.GetItemCount(), 2);
    wxClientDC dc(&list);
    dc.SetFont(list.GetFont());
    for (const int column : {2, 3}) {
        SCOPED_TRACE(column);
        // Each filled column must be at least as wide as the first row's text drawn in the list's
        // font.
        EXPECT_GE(list.GetColumnWidth(column), dc.GetTextExtent(list.GetItemText(0, column)).x)
            << plat::ui::FromWx(list.GetItemText(0, column));
    }
    list.Destroy();
}

TEST_F(TagPanesTest, CrossReferenceDialogOpensOverTheFrameAndThenWhereItWasLeft)
{
    OpenProject();
    // Default settings hold no remembered position, so the first open is centred on the frame.
    TagCrossRefRunSettings() = {};
    const wxRect frame = m_frame->GetScreenRect();
    wxRect left;
    {
        CTagCrossReferenceDlg dialog(m_frame);
        dialog.OnInitDialog();
        const wxPoint centre = dialog.GetScreenRect().GetPosition() + dialog.GetSize() / 2;
        const wxPoint frameCentre = frame.GetPosition() + frame.GetSize() / 2;
        // Centres are compared within 2 pixels to allow for rounding of the halved sizes.
        EXPECT_LE(std::abs(centre.x - frameCentre.x), 2);
        EXPECT_LE(std::abs(centre.y - frameCentre.y), 2);
        dialog.Move(frame.GetPosition() + wxPoint(40, 30));
        left = dialog.GetRect();
        dialog.OnCancel();
    }
    CTagCrossReferenceDlg again(m_frame);
    again.OnInitDialog();
    // The rectangle left at cancel is restored when the dialog opens again.
    EXPECT_EQ(again.GetRect(), left);
    again.OnCancel();
}

TEST_F(TagPanesTest, TagListPaneKeepsItsSortAndNumbersFitAfterTheTagsChange)
{
    OpenProject();
    CTagListPaneWnd& pane = TagPane();
    pane.m_listTags.Sort(1, true, false);
    // The name sort compares digit runs as numbers, so TAG2 comes before TAG10.
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"FAN", "MESSAGE", "PUMP", "TAG2", "TAG10"}));

    // The Tag Database dialog hands back the list with tags added: the pane follows, still sorted.
    CTagListArray changed;
    CopyTagList(GetProjectTagList(), changed);
    // Adds AUX20 to AUX119, 100 tags with distinct addresses, to a copy of the project list.
    for (uint32_t id = 20; id < 120; ++id) {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = "AUX" + std::to_string(id);
        tag->m_nIoType = TAG_IO_INTERNAL;
        const uint8_t address[4] = {1, 0, static_cast<uint8_t>(id), 255};
        tag->SetAddressBytes(4, address);
        changed.Add(std::move(tag));
    }
    // Writing the copy back to the project list is what the pane follows.
    CopyTagList(changed, GetProjectTagList());
    const std::vector<std::string> names = ShownNames();
    ASSERT_EQ(names.size(), 105u);
    EXPECT_EQ(names.front(), "AUX20");
    // Numeric order puts AUX20 at index 0 and AUX119 at 99, so FAN is at 100 and the last of the
    // 105 names is TAG10.
    EXPECT_EQ(names[100], "FAN");
    EXPECT_EQ(names.back(), "TAG10");

    // Three-digit row numbers are shown whole.
    wxClientDC dc(&pane.m_listTags);
    dc.SetFont(pane.m_listTags.GetFont());
    // Row 105's number has three digits; the 8 pixels allow the column margin.
    EXPECT_GE(pane.m_listTags.GetColumnWidth(0), dc.GetTextExtent(pane.m_listTags.GetItemText(104, 0)).x + 8);
}

TEST_F(TagPanesTest, TagListPaneShowsSortsAndFiltersTheTags)
{
    OpenProject();
    CTagListPaneWnd& pane = TagPane();
    // Before any sort, rows follow the order the tags were added.
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"PUMP", "TAG10", "TAG2", "FAN", "MESSAGE"}));
    EXPECT_EQ(plat::ui::FromWx(pane.m_listTags.GetItemText(4, 4)), "6") << "characters of a string tag";
    EXPECT_EQ(plat::ui::FromWx(pane.m_listTags.GetItemText(0, 2)), "DISCRETE") << "the symbolic type name";
    EXPECT_EQ(plat::ui::FromWx(pane.m_listTags.GetItemText(4, 2)), "ASCII_STRING");
    EXPECT_EQ(plat::ui::FromWx(pane.m_listTags.GetItemText(1, 4)), "");
    // Column 0 numbers the rows from 1.
    EXPECT_EQ(plat::ui::FromWx(pane.m_listTags.GetItemText(0, 0)), "1");

    pane.m_listTags.Sort(1, true, false);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"FAN", "MESSAGE", "PUMP", "TAG2", "TAG10"}));

    // Only the tags used in the project: the copies' counts follow the index.
    CTagFilterComboBox& filter = *pane.m_pcmbFilter;
    int used = -1;
    for (int i = 0; i < filter.GetCount(); ++i)
        if (filter.GetItemText(i).find("Tags Used In Project") != std::string::npos) {
            used = i;
            break;
        }
    ASSERT_GE(used, 0);
    filter.ToggleItem(used);
    plat::ui::testing::PumpUiEvents();
    // Only PUMP and TAG10 have uses in the index, so only they remain under this filter.
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"PUMP", "TAG10"}));
    ShowTab(pane);
    plat::ui::testing::SaveWindowShot(*m_frame, "tag-list-pane-filtered");

    // Replacing the project tag list refreshes the copies; a local list does not.
    CTagListArray local;
    CopyTagList(GetProjectTagList(), local);
    local.Remove(0);
    CTagListArray other;
    CopyTagList(local, other);
    EXPECT_EQ(pane.m_arrTags.size(), 5u);
    // Copies into lists other than the project list leave the pane's 5 copies alone; replacing the
    // project list with the one missing its first tag, PUMP, leaves 4.
    CopyTagList(local, GetProjectTagList());
    EXPECT_EQ(pane.m_arrTags.size(), 4u);

    // A double click leaves the tag for the Tag Database dialog and runs its command, offline only.
    CTagPaneServices services = TagPaneServices();
    int databaseRuns = 0;
    services.runTagDatabase = [&databaseRuns] { ++databaseRuns; };
    SetTagPaneServices(services);
    // With PUMP gone and the used filter still on, row 0 is TAG10; its name is handed to the Tag
    // Database services and the pane's own pending name stays empty.
    pane.OnRowDoubleClick(0);
    EXPECT_EQ(databaseRuns, 1);
    EXPECT_EQ(TagDatabaseServices().takePendingTagName(), "TAG10");
    EXPECT_EQ(CTagListPaneWnd::TakePendingTagName(), "");
    // Online mode makes a double click leave no pending tag name.
    CQvDockablePane::SetOnlineModeQuery([] { return 1; });
    pane.OnRowDoubleClick(0);
    CQvDockablePane::SetOnlineModeQuery({});
    EXPECT_EQ(CTagListPaneWnd::TakePendingTagName(), "");
}

TEST_F(TagPanesTest, ReplaceInSelectedUsesTouchesOnlyThoseReferences)
{
    OpenProject();
    // A setup's use in front of the ladder's: the replace numbering must skip it.
    GetTagUsageIndex().RegisterProducer(TAG_USAGE_SOURCE_PID_LOOP, [](CTagUsageList& entries) {
        auto entry = std::make_unique<CTagUsageEntry>();
        entry->m_tagId = 5;
        entry->m_item = "Process Variable";
        entry->SetLocation("PID Loop #1 ");
        entries.push_back(std::move(entry));
    });
    CTagCrossReferenceDlg dialog(m_frame);
    dialog.m_strInitialTagName = "PUMP";
    dialog.OnInitDialog();
    GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_PID_LOOP);
    ASSERT_EQ(dialog.m_entries.size(), 4u);
    ASSERT_EQ(dialog.m_arrFilteredTags.size(), 2u);
    ASSERT_EQ(dialog.m_pList->GetItemCount(), 3);
    EXPECT_EQ(dialog.GetDlgItemText(CTagCrossReferenceDlg::kIdAddress), "<Internal>");
    EXPECT_EQ(dialog.GetDlgItemText(CTagCrossReferenceDlg::kIdAccess), "R/W");
    // FAN is the only other tag with PUMP's data type and access, so it is the only replace
    // choice.
    EXPECT_EQ(dialog.m_pcmbReplace->GetCount(), 1u) << "only FAN has PUMP's data type and access";

    // Refusals change nothing.
    struct Refusal {
        const char* replace;
        const char* message;
    };
    // Each refused replace shows one box naming the reason and leaves the logic untouched.
    for (const Refusal& r : {Refusal{"PUMP", "Search and Replace tags cannot be same."},
                             Refusal{"TAG10", "Search and Replace tags datatypes does not match."},
                             Refusal{"", "Please select replace tag."}}) {
        SCOPED_TRACE(r.replace);
        m_dialogs->Clear();
        dialog.m_pcmbReplace->SetValue(plat::ui::ToWx(r.replace));
        dialog.OnReplaceTag();
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, r.message);
    }
    m_dialogs->Clear();
    // A valid replace tag with no list row selected is refused too.
    dialog.m_pcmbReplace->SetSelection(0);
    dialog.OnReplaceTag();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Select Item to replace.");

    // The last ladder use only (the third ladder reference the pass visits).
    m_dialogs->Clear();
    // Row 2 is the column 9 contact: row 0 is the setup use and row 1 the column 1 contact.
    dialog.m_pList->SetItemSelected(2, true, false);
    dialog.OnReplaceTag();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Sucessfully Repalaced Tag.");
    CLadderScreen stored;
    ASSERT_TRUE(stored.Load({}, nullptr));
    std::vector<uint32_t> tags;
    for (const auto& row : stored.m_rungs[0]->m_rows)
        for (const auto& element : row->Elements())
            tags.push_back(static_cast<const CLadDrawDiscElements&>(*element).m_nTagId);
    // Reloading the stored logic shows only the column 9 contact changed, from PUMP (5) to FAN
    // (9).
    EXPECT_EQ(tags, (std::vector<uint32_t>{5, 6, 9}));
    EXPECT_EQ(dialog.m_pList->GetItemCount(), 2) << "PUMP keeps the setup's use and one ladder use";
    ShowTagInCrossRef("FAN");
    EXPECT_EQ(CrossRefRows().size(), 1u) << "the index follows the replaced source";
    dialog.OnCancel();
}

TEST_F(TagPanesTest, ByLadderLogicListsTheTagsOfTheChosenLogics)
{
    OpenProject();
    CTagCrossReferenceByScreenNameDlg dialog(m_frame);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_pLogics->GetString(0), "Main Logic");
    // One row per contact: PUMP, TAG10, PUMP in column order.
    ASSERT_EQ(dialog.m_pList->GetItemCount(), 3);
    EXPECT_EQ(plat::ui::FromWx(dialog.m_pList->GetItemText(1, 3)), "TAG10");
    EXPECT_EQ(plat::ui::FromWx(dialog.m_pList->GetItemText(1, 6)), "Main Logic");
    // With the interrupt logic too, no tag is common to both.
    dialog.m_pLogics->Select(1);
    dialog.m_pCommonCheck->SetValue(true);
    // Adding the interrupt logic, which holds no tags, leaves no tag common to both; unchecking
    // Common lists the main logic's three again.
    dialog.BuildList();
    EXPECT_EQ(dialog.m_pList->GetItemCount(), 0);
    dialog.m_pCommonCheck->SetValue(false);
    dialog.BuildList();
    EXPECT_EQ(dialog.m_pList->GetItemCount(), 3);
}

TEST_F(TagPanesTest, ByLadderLogicSeparatesTheLogicsFromTheSetupsByADrawnLine)
{
    OpenProject();
    CTagCrossReferenceByScreenNameDlg dialog(m_frame);
    dialog.OnInitDialog();
    CTagCrossListBox& logics = *dialog.m_pLogics;
    int separator = -1;
    for (int line = 0; line < logics.GetCount(); ++line)
        if (logics.GetString(line).empty())
            separator = line;
    ASSERT_GT(separator, 1) << "after the main and interrupt logic";
    EXPECT_EQ(logics.GetString(separator + 1), "Message Database");
    EXPECT_EQ(logics.GetItemData(0), 33616);
    dialog.Show();
    // Events are pumped over about 100 ms so the shown dialog has painted before its pixels are
    // read.
    for (int i = 0; i < 10; ++i) {
        plat::ui::testing::PumpUiEvents(2);
        wxMilliSleep(10);
    }
    plat::ui::testing::SaveWindowShot(dialog, "tag_crossref_by_logic");
    // What the user sees on the separator's line: not a blank row.
    const wxRect row = logics.GetItemRect(static_cast<size_t>(separator));
    ASSERT_FALSE(row.IsEmpty());
    // The separator's row is copied from the screen to compare its pixels with the window
    // background.
    wxBitmap picture(row.GetSize());
    {
        wxMemoryDC memory(picture);
        wxClientDC screen(&logics);
        memory.Blit(0, 0, row.GetWidth(), row.GetHeight(), &screen, row.GetLeft(), row.GetTop());
    }
    const wxImage image = picture.ConvertToImage();
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    int drawn = 0;
    // A pixel counts as drawn when its red, green and blue differences from the background sum to
    // more than 90; a 200-pixel-wide row needs more than 100 such pixels.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::abs(image.GetRed(x, y) - background.Red()) + std::abs(image.GetGreen(x, y) - background.Green()) +
                    std::abs(image.GetBlue(x, y) - background.Blue()) > 90)
                ++drawn;
    EXPECT_GT(drawn, row.GetWidth() / 2) << "the separator line is drawn";
    dialog.Hide();
}

}  // namespace
