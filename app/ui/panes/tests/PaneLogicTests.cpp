// The decisions of the panes without windows: editor kinds, remembered
// tabs, tab colours, MDI tab texts and the view-change test.

#include <gtest/gtest.h>

#include "app/ui/panes/PaneLogic.h"

TEST(PaneLogic, PaneBelongsToTheKindsOfItsBits)
{
    // kinds is a bit set of the editor kinds a pane belongs to, and kind is the editor kind being
    // tested.
    struct Case {
        uint8_t kinds;
        int kind;
        bool expected;
    };
    // By these cases 6 covers the screen and ladder kinds but neither the none nor the IO layout
    // kind, and 2 covers the screen kind alone. A kind outside the range, such as -1 or 8, does
    // not match even with every bit set.
    const Case cases[] = {
        {kAllEditorKinds, EDITOR_KIND_NONE, true}, {kAllEditorKinds, EDITOR_KIND_IO_LAYOUT, true},
        {6, EDITOR_KIND_NONE, false},              {6, EDITOR_KIND_SCREEN, true},
        {6, EDITOR_KIND_LADDER, true},             {6, EDITOR_KIND_IO_LAYOUT, false},
        {2, EDITOR_KIND_SCREEN, true},             {2, EDITOR_KIND_LADDER, false},
        {kAllEditorKinds, -1, false},              {kAllEditorKinds, 8, false},
    };
    for (const Case& c : cases) {
        // Every case runs through one EXPECT line, so the trace names the case that failed.
        SCOPED_TRACE(testing::Message() << "kinds " << int(c.kinds) << " kind " << c.kind);
        EXPECT_EQ(PaneBelongsToKind(c.kinds, c.kind), c.expected);
    }
}

TEST(PaneLogic, StylesGiveTheDockingSide)
{
    EXPECT_EQ(PaneSideFromStyle(5120), PaneSide::Left);     // left with a right border
    EXPECT_EQ(PaneSideFromStyle(33280), PaneSide::Bottom);  // bottom with a top border
    EXPECT_EQ(PaneSideFromStyle(PANE_ALIGN_RIGHT), PaneSide::Right);
    EXPECT_EQ(PaneSideFromStyle(PANE_ALIGN_TOP), PaneSide::Top);
}

// Kinds 0 and 1 share one command, and every kind from 3 up, 40 included, gets the kind-3 command.
TEST(PaneLogic, LadderViewCommandFollowsTheScreenKind)
{
    EXPECT_EQ(LadderViewCommand(0), 33616);
    EXPECT_EQ(LadderViewCommand(1), 33616);
    EXPECT_EQ(LadderViewCommand(2), 33617);
    EXPECT_EQ(LadderViewCommand(3), 33623);
    EXPECT_EQ(LadderViewCommand(40), 33623);
}

TEST(PaneLogic, TabTextFromDocumentTitle)
{
    struct Case {
        const char* title;
        const char* project;
        const char* expected;
    };
    // A title that names another project still yields its middle part, as the last case shows. A
    // title without " - " parts comes back whole, with surrounding spaces trimmed.
    const Case cases[] = {
        {"Plant.qvt - 3 - Mixer", "Plant.qvt", "3"},
        // Only what follows the project name counts.
        {"C:/x/Plant.qvt - 12 - Main Logic", "Plant.qvt", "12"},
        // The cut is at the last '-', so a dash in the name keeps its front.
        {"Plant.qvt - 4 - Pump-A", "Plant.qvt", "4 - Pump"},
        {"Main Logic", "Plant.qvt", "Main Logic"},
        {"  IO Layout  ", "", "IO Layout"},
        {"Other.qvt - 5 - Name", "Plant.qvt", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TabTextFromTitle(c.title, c.project), c.expected);
    }
}

TEST(PaneLogic, ChildTabTextMarksModifiedLadderDocumentsOnly)
{
    // Only the ladder kind gets the " *" mark when modified. The modified IO layout below keeps
    // the plain number, and a screen view gets an empty text.
    CViewEditorInfo ladder{EDITOR_KIND_LADDER, kCmdLadderMainLogic, "Plant.qvt - 3 - Mixer", false};
    EXPECT_EQ(ChildTabText(ladder, "Plant.qvt"), "3");
    ladder.bModified = true;
    EXPECT_EQ(ChildTabText(ladder, "Plant.qvt"), "3 *");

    CViewEditorInfo io{EDITOR_KIND_IO_LAYOUT, kCmdIoLayout, "Plant.qvt - 1 - IO", true};
    EXPECT_EQ(ChildTabText(io, "Plant.qvt"), "1");

    const CViewEditorInfo screen{EDITOR_KIND_SCREEN, 0, "Plant.qvt - 2 - Home", true};
    EXPECT_EQ(ChildTabText(screen, "Plant.qvt"), "");
}

TEST(PaneLogic, TabColourIsTheAutomaticColourBeforeIt)
{
    // Colour 0 means no automatic colour and gives -1. Any other colour n gives n - 1 wrapped by
    // the count: with 4 colours, 7 gives (7 - 1) mod 4 = 2, and count + 1 gives 0.
    EXPECT_EQ(TabAutoColourIndex(0), -1);
    EXPECT_EQ(TabAutoColourIndex(1), 0);
    EXPECT_EQ(TabAutoColourIndex(3), 2);
    EXPECT_EQ(TabAutoColourIndex(kTabAutoColourCount), kTabAutoColourCount - 1);
    EXPECT_EQ(TabAutoColourIndex(kTabAutoColourCount + 1), 0);
    EXPECT_EQ(TabAutoColourIndex(7, 4), 2);
}

TEST(PaneLogic, ResetRemembersTheDefaultTabForEveryKind)
{
    // Tab 0 is a screen and ladder tab. Tabs 1 and 2 belong to every kind and both have their last
    // field set, and the first of them, tab 1, is the one remembered for all kinds.
    const std::vector<CTabInfo> tabs{{true, 6, false}, {true, kAllEditorKinds, true}, {true, kAllEditorKinds, true}};
    CRememberedTabs remembered;
    EXPECT_TRUE(remembered.IsEmpty());
    remembered.ResetRememberedTabs(-1, tabs);
    for (int kind = 0; kind < kEditorKindCount; ++kind)
        EXPECT_EQ(remembered.RememberedTab(kind), 1) << kind;

    // The only tab here with its last field set has its first field false, so no tab is remembered
    // and the store is empty again.
    remembered.ResetRememberedTabs(-1, {{true, 6, false}, {false, 6, true}});
    EXPECT_TRUE(remembered.IsEmpty()) << "a foreign window is never the default tab";

    // A first argument of 0 puts tab 0 in place for the IO layout kind, even though tab 0's bits
    // leave that kind out. Kind 9 is outside the range and answers -1.
    remembered.ResetRememberedTabs(0, tabs);
    EXPECT_EQ(remembered.RememberedTab(EDITOR_KIND_IO_LAYOUT), 0);
    EXPECT_EQ(remembered.RememberedTab(9), -1);
}

TEST(PaneLogic, RememberTabPerKindOrForAllKinds)
{
    // Tab 0 belongs to every kind, tab 1 to screen and ladder views only.
    const std::vector<CTabInfo> tabs{{true, kAllEditorKinds, true}, {true, 6, false}};
    CRememberedTabs remembered;
    remembered.ResetRememberedTabs(-1, tabs);

    // Tab 1 covers screen and ladder only, yet remembering it for the ladder kind leaves the
    // screen and none kinds on tab 0.
    remembered.RememberTab(1, EDITOR_KIND_LADDER, tabs);
    EXPECT_EQ(remembered.RememberedTab(EDITOR_KIND_LADDER), 1);
    EXPECT_EQ(remembered.RememberedTab(EDITOR_KIND_SCREEN), 0);
    EXPECT_EQ(remembered.RememberedTab(EDITOR_KIND_NONE), 0);

    remembered.RememberTab(1, EDITOR_KIND_SCREEN, tabs);
    // Tab 0 belongs to every kind, so remembering it for one kind writes it for all of them and
    // undoes the earlier per-kind choice.
    remembered.RememberTab(0, EDITOR_KIND_NONE, tabs);
    for (int kind = 0; kind < kEditorKindCount; ++kind)
        EXPECT_EQ(remembered.RememberedTab(kind), 0) << "a pane of every kind is remembered everywhere";

    // -1 clears the IO layout kind alone, and the other kinds keep tab 0.
    remembered.RememberTab(-1, EDITOR_KIND_IO_LAYOUT, tabs);
    EXPECT_EQ(remembered.RememberedTab(EDITOR_KIND_IO_LAYOUT), -1);
    EXPECT_EQ(remembered.RememberedTab(EDITOR_KIND_LADDER), 0);
    remembered.RememberTab(1, 7, tabs);  // no such kind: nothing changes
    EXPECT_EQ(remembered.RememberedTab(EDITOR_KIND_SCREEN), 0);
}

TEST(PaneLogic, ViewUpdatedOnlyWhenViewOrChangeNumberMoves)
{
    CIsViewUpdated updated;
    // A new object has no view and holds the tick count as its change number, so the first update
    // of any view counts as a change.
    EXPECT_EQ(updated.m_pLastView, nullptr);
    const uint32_t start = updated.m_nLastChange;
    EXPECT_LE(SystemTickCount() - start, 60000U) << "starts at the tick count";

    int screenView = 0;
    int ladderView = 0;
    EXPECT_TRUE(updated.Update(&screenView));
    // Without a change number every call is an update, and the stored number becomes 0.
    EXPECT_TRUE(updated.Update(&screenView)) << "a screen view has no change number: always refreshed";
    EXPECT_EQ(updated.m_nLastChange, 0U);

    // A new view reports an update but stores no number. The same view with the same number
    // therefore counts once more, and only then is 5 stored.
    EXPECT_TRUE(updated.Update(&ladderView, 5));
    EXPECT_EQ(updated.m_nLastChange, 0U) << "a new view leaves the change number";
    EXPECT_TRUE(updated.Update(&ladderView, 5));
    EXPECT_EQ(updated.m_nLastChange, 5U);
    EXPECT_FALSE(updated.Update(&ladderView, 5));
    // For the same view an equal or lower number is no update and a higher one is. nullptr reports
    // an update and forgets the view.
    EXPECT_FALSE(updated.Update(&ladderView, 4));
    EXPECT_TRUE(updated.Update(&ladderView, 6));
    EXPECT_TRUE(updated.Update(nullptr));
    EXPECT_EQ(updated.m_pLastView, nullptr);
}
