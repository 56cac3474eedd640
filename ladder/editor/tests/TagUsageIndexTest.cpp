// The tag usage index over a stored project: the main logic and a
// subroutine with tags in several rungs, plus a screen producer through the
// registration; rebuilt for an open window after an edit, a delete and an
// undo, and from the stored program when the window closes unsaved.

#include <algorithm>
#include <filesystem>
#include <map>

#include "EditorTestFixture.h"
#include "app/Globals.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTagUsage.h"
#include "ladder/elements/DiscElements.h"
#include "ladder/model/InstructionKinds.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

namespace fs = std::filesystem;

// Builds the tag usage index from a stored project and checks what it holds. SetUp stores one
// ladder program twice: as the main logic and as subroutine screen 3, named Fill. Either way PUMP
// sits at rung 1 row 1 and at rung 2 row 2 column C, and VALVE at rung 2 row 1. The fixture then
// drops its own document, sets aside the global index entries, registers the ladder producer, and
// points the index at copies of the project tags. CountOf reads those copies, so each test sees
// the use counts the index wrote. TearDown puts back the index, the logic manager and the project
// folder state.
constexpr uint32_t kPump = 5;
constexpr uint32_t kValve = 6;
constexpr uint32_t kMixer = 7;

class TagUsageIndexTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The process id in the folder name keeps runs in parallel processes from sharing files.
        m_folder = fs::temp_directory_path() / ("lumbrel-tagusage-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        g_strProjectPath = (m_folder / "proj.prj").string();
        LadderLogic().CloseAll();
        LadderLogic().SetHooks({});
        AddTag(kPump, "PUMP", "O1");
        AddTag(kValve, "VALVE", "O2");
        AddTag(kMixer, "MIXER", "O3");

        // Rung 1: PUMP at A; rung 2: VALVE at A and PUMP at C of its second row.
        MakeRungs({1, 2});
        m_doc->m_screen.m_bLabelsShown = 0;
        for (const auto& rung : m_doc->m_screen.m_rungs)
            m_doc->m_screen.SetRungLabelComment("", "", 0, *rung);
        Contact(1, 1, kPump);
        Contact(2, 1, kValve);
        Contact(3, 3, kPump);
        // The screen is saved once as it stands and once after being renumbered to 3 and named
        // Fill, so the subroutine holds the same elements as the main logic.
        ASSERT_TRUE(m_doc->m_screen.Save({}));
        m_doc->m_screen.m_nScreenNumber = 3;
        m_doc->m_screen.m_strName = "Fill";
        ASSERT_TRUE(m_doc->m_screen.Save({}));
        // No document of the fixture's own may stand for an open window.
        m_view.reset();
        m_doc.reset();
        LadderLogic().m_arrSubroutineNames = {"Fill"};
        LadderLogic().m_arrSubroutineNumbers = {3};

        // The global index entries are swapped out here and swapped back in TearDown, so this
        // fixture never sees or keeps another test's entries.
        m_savedIndexEntries.swap(GetTagUsageIndex().m_entries);
        RegisterLadderTagUsage();
        for (CTagList* tag : GetProjectTagList())
            m_copies.push_back(std::make_unique<CTagList>(*tag));
        for (const auto& copy : m_copies)
            m_counted.push_back(copy.get());
        GetTagUsageIndex().m_pCountedTags = &m_counted;
    }
    void TearDown() override
    {
        m_openView.reset();
        LadderLogic().CloseAll();
        LadderLogic().SetHooks({});
        CTagUsageIndex& index = GetTagUsageIndex();
        index.RemoveEntries(TAG_USAGE_SOURCE_ALL);
        index.m_entries.swap(m_savedIndexEntries);
        index.m_pCountedTags = nullptr;
        index.m_tracker = CViewChangeTracker(0);
        index.SetLadderSource({});
        g_strProjectPath.clear();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
        EditorTest::TearDown();
    }

    void Contact(int32_t row, int32_t column, uint32_t tagId)
    {
        auto* contact = static_cast<CLadDrawDiscElements*>(AddElementOfKind(LAD_KIND_NO_CONTACT, row, column));
        ASSERT_NE(contact, nullptr);
        contact->m_nTagId = tagId;
    }
    /// Per tag ID the "source:rung/row/column" of each entry, sorted.
    static std::map<uint32_t, std::vector<std::string>> Uses()
    {
        std::map<uint32_t, std::vector<std::string>> uses;
        for (const auto& entry : GetTagUsageIndex().m_entries) {
            int32_t rung = 0, row = 0, column = 0;
            std::string text = std::to_string(entry->m_sourceId) + ":";
            if (ParseLadderUsagePosition(entry->m_item, rung, row, column))
                text += std::to_string(rung) + "/" + std::to_string(row) + "/" + std::to_string(column);
            else
                text += entry->m_location;
            uses[entry->m_tagId].push_back(text);
        }
        for (auto& [id, texts] : uses)
            std::sort(texts.begin(), texts.end());
        return uses;
    }
    uint32_t CountOf(uint32_t tagId) const
    {
        for (const auto& copy : m_copies)
            if (copy->m_nTagId == tagId)
                return copy->m_nUseCount;
        // 99 matches none of the expected counts, so a missing tag fails the check rather than
        // passing as zero.
        return 99;
    }
    /// Opens the main logic (no windows: the manager keeps the document) with a view on it.
    CLadderDoc& OpenMainLogic()
    {
        // The manager keeps the opened document; the view made here stands for its window and is
        // reset first in TearDown.
        EXPECT_TRUE(LadderLogic().ShowLogic(SCREEN_MAIN_LOGIC));
        CLadderDoc* doc = LadderLogic().FindLogicWindow(SCREEN_MAIN_LOGIC);
        m_openView = std::make_unique<TestView>(*doc);
        return *doc;
    }
    static void Refresh(CLadderDoc& doc)
    {
        // Refreshing with the view's info lets the index decide, from the view and its change
        // stamp, whether the open screen has to be rebuilt.
        const CTagUsageViewInfo info = LadderUsageViewInfo(&doc);
        GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_REFRESH_ONLY, &info);
    }
    static CDrawObjLad* ElementWithTag(CLadderDoc& doc, uint32_t tagId)
    {
        for (CDrawObjLad* element : doc.Elements())
            if (auto* contact = dynamic_cast<CLadDrawDiscElements*>(element); contact && contact->m_nTagId == tagId)
                return element;
        return nullptr;
    }

    fs::path m_folder;
    CTagUsageList m_savedIndexEntries;
    std::vector<std::unique_ptr<CTagList>> m_copies;
    std::vector<CTagList*> m_counted;
    std::unique_ptr<TestView> m_openView;
};

TEST_F(TagUsageIndexTest, RebuildingAllListsEveryScreenAndRegisteredProducer)
{
    CTagUsageIndex& index = GetTagUsageIndex();
    // The producer is registered under the NONE source, which appears as -1 in Uses, and adds one
    // VALVE entry for a screen.
    index.RegisterProducer(TAG_USAGE_SOURCE_NONE, [](CTagUsageList& entries) {
        auto entry = std::make_unique<CTagUsageEntry>();
        entry->m_tagId = kValve;
        entry->m_item = "Numeric Entry";
        entry->SetLocation("Screen 2 - Tank");
        entries.push_back(std::move(entry));
    });
    index.UpdateSource(TAG_USAGE_SOURCE_ALL);

    using Texts = std::vector<std::string>;
    std::map<uint32_t, Texts> uses = Uses();
    EXPECT_EQ(uses[kPump], (Texts{"1:1/1/1", "1:2/2/3", "3:1/1/1", "3:2/2/3"}));
    EXPECT_EQ(uses[kValve], (Texts{"-1:Screen 2 - Tank", "1:2/1/1", "3:2/1/1"}));
    // PUMP counts 4, two each in main logic and subroutine. VALVE counts 3: one each in the two
    // programs plus the producer's entry.
    EXPECT_EQ(CountOf(kPump), 4u);
    EXPECT_EQ(CountOf(kValve), 3u);
    EXPECT_EQ(CountOf(kMixer), 0u);
    EXPECT_EQ(GetProjectTagList().FindById(kPump)->m_nUseCount, 4u) << "the pass counts the project's uses";
    const CTagUsageEntry* first = index.EntriesOfTag(kPump).front();
    EXPECT_EQ(first->m_location, "Main Logic");
    EXPECT_EQ(first->m_kind, TAG_USAGE_KIND_LADDER);
    EXPECT_EQ(first->m_imageKey, LAD_KIND_NO_CONTACT);

    // One screen rebuilt keeps the others' entries; 255 changes nothing.
    index.UpdateSource(3);
    EXPECT_EQ(Uses(), uses);
    // After screen 3's entries are removed, the refresh-only update leaves them out and does not
    // recount, so PUMP still counts 4 with two entries.
    index.RemoveEntries(3);
    index.UpdateSource(TAG_USAGE_SOURCE_REFRESH_ONLY);
    EXPECT_EQ(Uses()[kPump], (Texts{"1:1/1/1", "1:2/2/3"}));
    EXPECT_EQ(CountOf(kPump), 4u) << "255 does not recount";
    index.UpdateSource(3);
    EXPECT_EQ(Uses()[kPump].size(), 4u);

    // A rebuild of everything starts from nothing: the producer is not doubled.
    index.UpdateSource(TAG_USAGE_SOURCE_ALL);
    EXPECT_EQ(Uses(), uses);
    index.UnregisterProducers(TAG_USAGE_SOURCE_NONE);
}

TEST_F(TagUsageIndexTest, OpenWindowFollowsEditDeleteAndUndo)
{
    CTagUsageIndex& index = GetTagUsageIndex();
    index.UpdateSource(TAG_USAGE_SOURCE_ALL);
    CLadderDoc& doc = OpenMainLogic();
    Refresh(doc);
    ASSERT_EQ(Uses()[kPump].size(), 4u);

    // Unchanged since: the same view again rebuilds nothing.
    const auto mainEntry = [&index] {
        for (CTagUsageEntry* entry : index.EntriesOfTag(kValve))
            if (entry->m_sourceId == SCREEN_MAIN_LOGIC)
                return entry;
        return static_cast<CTagUsageEntry*>(nullptr);
    };
    ASSERT_NE(mainEntry(), nullptr);
    // The marked item survives the second refresh, which shows the unchanged view was skipped and
    // nothing was rebuilt.
    mainEntry()->m_item = "marked";
    Refresh(doc);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_item, "marked");

    // An edit: the rung 1 contact now names MIXER.
    CDrawObjLad* contact = ElementWithTag(doc, kPump);
    ASSERT_NE(contact, nullptr);
    m_openView->Select(contact, false);
    // The edit is recorded before the tag changes so that Undo can restore PUMP, and the modified
    // flag lets the change register.
    m_openView->RecordSelectionEdit();
    static_cast<CLadDrawDiscElements*>(contact)->m_nTagId = kMixer;
    doc.SetLadderModified(true);
    Refresh(doc);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(Uses()[kMixer], (Texts{"1:1/1/1"}));
    EXPECT_EQ(Uses()[kPump], (Texts{"1:2/2/3", "3:1/1/1", "3:2/2/3"}));
    // One PUMP use moved to MIXER: MIXER counts 1 and PUMP drops from 4 to 3.
    EXPECT_EQ(CountOf(kMixer), 1u);
    EXPECT_EQ(CountOf(kPump), 3u);

    // A delete of the VALVE contact.
    CDrawObjLad* valve = ElementWithTag(doc, kValve);
    ASSERT_NE(valve, nullptr);
    m_openView->Select(valve, false);
    ASSERT_TRUE(m_openView->DeleteSelection());
    Refresh(doc);
    EXPECT_EQ(Uses()[kValve], (Texts{"3:2/1/1"}));
    // Only the subroutine's stored VALVE use is left, so VALVE counts 1.
    EXPECT_EQ(CountOf(kValve), 1u);

    // Undo of the delete, then of the edit.
    m_openView->Undo();
    Refresh(doc);
    EXPECT_EQ(Uses()[kValve].size(), 2u);
    m_openView->Undo();
    Refresh(doc);
    EXPECT_TRUE(Uses()[kMixer].empty());
    EXPECT_EQ(CountOf(kPump), 4u);
    EXPECT_EQ(CountOf(kMixer), 0u);
}

TEST_F(TagUsageIndexTest, WindowClosedUnsavedFallsBackToTheStoredProgram)
{
    CTagUsageIndex& index = GetTagUsageIndex();
    CLadderDoc& doc = OpenMainLogic();
    CDrawObjLad* contact = ElementWithTag(doc, kPump);
    ASSERT_NE(contact, nullptr);
    // No full pass ran in this test, so only main logic's entries exist and count.
    static_cast<CLadDrawDiscElements*>(contact)->m_nTagId = kMixer;
    doc.SetLadderModified(true);
    index.UpdateSource(SCREEN_MAIN_LOGIC);
    // Updating the main logic while its window is open reads the edited document, so MIXER counts
    // 1.
    EXPECT_EQ(CountOf(kMixer), 1u) << "an open window's screen stands for the stored one";

    // Rebuilding from the view falls back to the stored main logic, which has PUMP twice and no
    // MIXER.
    m_openView->RebuildCrossReference(SCREEN_MAIN_LOGIC);
    EXPECT_EQ(CountOf(kMixer), 0u);
    EXPECT_EQ(CountOf(kPump), 2u);
}

TEST_F(TagUsageIndexTest, DamagedStoredScreenKeepsTheCounts)
{
    CTagUsageIndex& index = GetTagUsageIndex();
    index.UpdateSource(TAG_USAGE_SOURCE_ALL);
    ASSERT_EQ(CountOf(kPump), 4u);
    const fs::path lad = LadderElementsFilePath({});
    ASSERT_TRUE(fs::exists(lad));
    // Cutting 7 bytes off the stored elements file leaves it unreadable as a whole.
    fs::resize_file(lad, fs::file_size(lad) - 7);
    index.UpdateSource(3);
    // A failed read keeps the previous entries and counts rather than counting the screen as
    // empty.
    EXPECT_EQ(CountOf(kPump), 4u) << "no recount after an unreadable screen";
}

TEST_F(TagUsageIndexTest, SubroutineRenumberedAndRenamed)
{
    CTagUsageIndex& index = GetTagUsageIndex();
    index.UpdateSource(TAG_USAGE_SOURCE_ALL);
    // Subroutine 3 became number 4 (an earlier one was deleted): entries titled like it follow.
    LadderLogic().m_arrSubroutineNumbers = {4};
    // Entries move from source 3 to 4 along with the subroutine's new number.
    index.OnSubroutinesChanged(0, 9);
    EXPECT_EQ(Uses()[kPump], (std::vector<std::string>{"1:1/1/1", "1:2/2/3", "4:1/1/1", "4:2/2/3"}));
    LadderLogic().m_arrSubroutineNames = {"Drain"};
    // After the rename, the subroutine entries take the new name in their location.
    index.OnSubroutinesChanged(1, 4);
    EXPECT_EQ(index.EntriesOfTag(kPump).back()->m_location, "Subroutine Logic - Drain");
    EXPECT_FALSE(index.SyncSubroutineEntries(0, 1)) << "past the subroutine list";
}

TEST(TagUsagePosition, ItemTextsGiveRungRowAndColumn)
{
    struct Case {
        const char* item;
        bool ok;
        int32_t rung, row, column;
    };
    const Case cases[] = {
        {"NO Contact - Rung :12, Row:3, Column: C", true, 12, 3, 3},
        {"Timer - Rung :1, Row:2, Column: U-Preset", true, 1, 2, 21},
        {"Main Logic", false, 0, 0, 0},
        {"Screen - Rung :4", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        int32_t rung = 0, row = 0, column = 0;
        EXPECT_EQ(ParseLadderUsagePosition(c.item, rung, row, column), c.ok);
        if (c.ok) {
            EXPECT_EQ(rung, c.rung);
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
}

TEST(TagUsageTracker, SameLadderViewWithoutNewerChangeIsSkipped)
{
    // The tracker starts with stamp 100, and the first view it sees always counts as a change.
    CViewChangeTracker tracker(100);
    int viewA = 0, viewB = 0;
    CTagUsageViewInfo a;
    a.view = &viewA;
    a.isLadder = true;
    a.changeStamp = 50;
    EXPECT_TRUE(tracker.Update(&a)) << "another view";
    // The same ladder view with an unchanged stamp is skipped; a newer stamp triggers a rebuild
    // again.
    EXPECT_FALSE(tracker.Update(&a));
    a.changeStamp = 51;
    EXPECT_TRUE(tracker.Update(&a));
    CTagUsageViewInfo b;
    b.view = &viewB;
    EXPECT_TRUE(tracker.Update(&b));
    // A view not marked as ladder resets the stored stamp to 0 and is never skipped, even when
    // seen twice in a row.
    EXPECT_EQ(tracker.m_nStamp, 0u) << "a view of another kind";
    EXPECT_TRUE(tracker.Update(&b));
}

}  // namespace
