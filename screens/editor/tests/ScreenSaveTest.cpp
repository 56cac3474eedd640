// Saving a screen view into the project file and reading it back: only the
// saved screen's block (and annotation block) changes, a new screen is
// added behind the others, refusals leave the file as it was, and the
// overlap checks group what overlaps.

#include "ScreenEditorTestFixture.h"

#include <fstream>

#include "app/AppMessages.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectStrings.h"
#include "platform/base/File.h"
#include "screens/editor/ScreenSave.h"
#include "screens/editor/ScreenSaveChecks.h"
#include "screens/model/AnnotationFile.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/tests/ScreenFileTestSupport.h"

namespace {

// An active object that is never written (the refusals stop before the writer).
class SaveTestActive : public CDrawObj {
public:
    // Sets the kind directly, so the overlap and line-graph checks see the object as that kind; it
    // gives no stored size of its own.
    SaveTestActive(int32_t kind, const plat::Rect& position) : CDrawObj(position) { m_nKind = kind; }
};

constexpr int32_t kSaveTestButton = 10;

// Turns file bytes into text so annotation files can be compared with string literals.
std::string SaveTestText(const ScreenBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ScreenSaveTest : public ScreenEditorTest {
protected:
    // The project file lies in the test's root directory and holds screens 2, 5 and 9 in that
    // order; the third field comes back as the background palette index, as screen 5's 4 shows.
    // Transfer permission starts true so a refusal can be seen clearing it.
    void SetUp() override
    {
        ScreenEditorTest::SetUp();
        RegisterProjectStrings();
        g_strProjectPath = (m_root / "Plant.lad").string();
        SetAnnotationsEnabled(false);
        theApp().m_bSingleFileFormat = false;
        theApp().m_bTransferPermission = true;
        OverlappingWarningFlag() = 1;
        m_previous = SetScreenCheckServices({[this](const std::string&) { return m_bConsent; }});
        m_blocks = {ScreenTestBlockBytes({2, "Two", 3, {}}), ScreenTestBlockBytes({5, "Five", 4, {}}),
                    ScreenTestBlockBytes({9, "Nine", 5, {}})};
        WriteBytes(g_strProjectPath, ScreenTestProjectFile(m_blocks));
    }
    // Annotations and the project path are global, so they are reset for the next test.
    void TearDown() override
    {
        SetScreenCheckServices(std::move(m_previous));
        SetAnnotationsEnabled(false);
        g_strProjectPath.clear();
        ScreenEditorTest::TearDown();
    }
    // std::ofstream truncates an existing file, so the file holds exactly these bytes afterwards.
    static void WriteBytes(const std::string& path, const ScreenBytes& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be read fails the test at this point.
    static ScreenBytes ReadBytes(const std::string& path)
    {
        ScreenBytes bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
        return bytes;
    }
    /// A document on the screen with the number, its view and one rectangle.
    void OpenScreen(uint32_t number, std::string name = {})
    {
        // The view is built on the document, so the old view goes before its document is replaced.
        m_view.reset();
        // The number and name are set before the document is made; reopening a stored screen
        // leaves the name empty, and the stored name still comes back, as the new-screen test
        // shows with "Pumps".
        ScreenToOpen() = {number, std::move(name)};
        m_screen = std::make_unique<CTarvoDoc>();
        m_view = std::make_unique<TestScreenView>(*m_screen);
        m_view->m_bActive = true;
    }
    [[nodiscard]] std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const plat::MessageBoxRequest& message : m_dialogs->Messages())
            texts.push_back(message.text);
        return texts;
    }
    // Starts from the project file of no blocks and appends the given blocks in order, giving the
    // expected file for those blocks.
    [[nodiscard]] ScreenBytes Concat(std::initializer_list<ScreenBytes> parts) const
    {
        ScreenBytes all = ScreenTestProjectFile({});
        for (const ScreenBytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    std::vector<ScreenBytes> m_blocks;
    bool m_bConsent = true;
    CScreenCheckServices m_previous;
};

TEST_F(ScreenSaveTest, AnUnmodifiedScreenTouchesNoFile)
{
    // The project file is removed first, so any attempt to write would leave a file behind.
    std::filesystem::remove(g_strProjectPath);
    OpenScreen(5);
    EXPECT_TRUE(SaveScreen(*m_view));
    EXPECT_TRUE(CheckAndSaveScreen(*m_view));
    EXPECT_FALSE(std::filesystem::exists(g_strProjectPath));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ScreenSaveTest, SavingOneScreenReplacesOnlyItsBlockAndReopensIt)
{
    OpenScreen(5);
    ASSERT_TRUE(LoadScreen(*m_view));
    EXPECT_EQ(m_screen->m_crBackground, PaletteIndexToColor(4)) << "the stored background is read";
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(-100, 200, 40, 60)));
    ASSERT_TRUE(m_screen->IsModified());
    ASSERT_TRUE(CheckAndSaveScreen(*m_view));
    EXPECT_FALSE(m_screen->IsModified());

    const ScreenBytes saved = ReadBytes(g_strProjectPath);
    CScreenFileIndex index;
    plat::MemoryFile file(saved);
    ASSERT_TRUE(index.LoadScreens(file));
    ASSERT_EQ(index.Screens().size(), 3u);
    // Screens are listed in file order, so index 1 is screen 5 and its block runs up to the offset
    // of screen 9.
    const CScreenNameIDOffSet& five = index.Screens()[1];
    EXPECT_EQ(five.m_screenNumber.GetValue(), 5u);
    EXPECT_EQ(five.m_strName, "Five") << "the stored name is kept";
    const uint32_t fiveLength = index.Screens()[2].m_nOffset - five.m_nOffset;
    // The view records the length of the block it has just written.
    EXPECT_EQ(m_view->m_nStoredScreenLength, fiveLength);
    const ScreenBytes fiveBlock(saved.begin() + five.m_nOffset, saved.begin() + five.m_nOffset + fiveLength);
    EXPECT_EQ(saved, Concat({m_blocks[0], fiveBlock, m_blocks[2]})) << "screens 2 and 9 byte for byte";
    // The added rectangle makes the new block longer than the stored one.
    EXPECT_GT(fiveBlock.size(), m_blocks[1].size());

    OpenScreen(5);
    ASSERT_TRUE(LoadScreen(*m_view));
    ASSERT_EQ(m_screen->Objects().size(), 1u);
    EXPECT_EQ(m_screen->Objects().front()->m_nKind, SCREEN_KIND_RECTANGLE);
    EXPECT_EQ(m_screen->Objects().front()->m_position, plat::Rect(-100, 200, 40, 60));
    // A loaded object is marked as not created in the editor.
    EXPECT_EQ(m_screen->Objects().front()->m_bCreatedInEditor, 0);
    EXPECT_EQ(m_screen->m_crBackground, PaletteIndexToColor(4));
    EXPECT_FALSE(m_screen->IsModified());
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ScreenSaveTest, ANewScreenIsAddedBehindTheOthersAndOpensEmptyBefore)
{
    // Screen 12 has no block in the file, so it loads empty and keeps the name given at opening.
    OpenScreen(12, "Pumps");
    ASSERT_TRUE(LoadScreen(*m_view)) << "a screen without a block opens empty";
    EXPECT_TRUE(m_screen->Objects().empty());
    m_screen->m_crBackground = PaletteIndexToColor(7);
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(0, 0, 50, -50)));
    ASSERT_TRUE(CheckAndSaveScreen(*m_view));

    const ScreenBytes saved = ReadBytes(g_strProjectPath);
    const ScreenBytes before = ScreenTestProjectFile(m_blocks);
    ASSERT_GT(saved.size(), before.size());
    // The new block is appended: the old file is an exact prefix of the new one.
    EXPECT_EQ(ScreenBytes(saved.begin(), saved.begin() + before.size()), before);
    const std::vector<CScreenNameIDOffSet> screens = ListProjectScreens(g_strProjectPath);
    ASSERT_EQ(screens.size(), 4u);
    // The new screen is listed fourth, behind 2, 5 and 9, with the name given at opening.
    EXPECT_EQ(screens[3].m_screenNumber.GetValue(), 12u);
    EXPECT_EQ(screens[3].m_strName, "Pumps");

    OpenScreen(12);
    ASSERT_TRUE(LoadScreen(*m_view));
    ASSERT_EQ(m_screen->Objects().size(), 1u);
    EXPECT_EQ(m_screen->m_strScreenName, "Pumps");
    EXPECT_EQ(m_screen->m_crBackground, PaletteIndexToColor(7));
}

TEST_F(ScreenSaveTest, MoreThan255LineGraphsAreRefusedAndTheFileStays)
{
    OpenScreen(5);
    // 256 line graphs, one past the 255 the message allows, each one unit wide at its own x.
    for (int i = 0; i < 256; ++i)
        m_screen->Add(std::make_unique<SaveTestActive>(SCREEN_KIND_LINE_GRAPH, plat::Rect(i, 0, i + 1, -1)));
    EXPECT_FALSE(SaveScreen(*m_view));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Error J10_4:  Total number of line graphs must be between 0 and 255."}));
    // After the refusal the file is unchanged and the document stays modified, so it can still be
    // saved.
    EXPECT_EQ(ReadBytes(g_strProjectPath), ScreenTestProjectFile(m_blocks));
    EXPECT_TRUE(m_screen->IsModified());
}

TEST_F(ScreenSaveTest, AMissingProjectFileOrADamagedScreenIsRefused)
{
    OpenScreen(5);
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(0, 0, 10, -10)));
    std::filesystem::remove(g_strProjectPath);
    // With no project file the save fails with a fatal error and does not create the file.
    EXPECT_FALSE(SaveScreen(*m_view));
    EXPECT_TRUE(theApp().FatalErrorRaised());
    EXPECT_FALSE(std::filesystem::exists(g_strProjectPath));
    EXPECT_TRUE(m_screen->IsModified());

    // Screen 5's check byte spoilt: it is said, nothing is read and nothing written.
    ScreenBytes damaged = ScreenTestProjectFile(m_blocks);
    // The head size plus the sizes of blocks 2 and 5, minus one, is the last byte of screen 5's
    // block; an XOR with a non-zero value always changes it.
    damaged[kScreenTestHeadBytes + m_blocks[0].size() + m_blocks[1].size() - 1] ^= 0x5A;
    WriteBytes(g_strProjectPath, damaged);
    m_dialogs->Clear();
    OpenScreen(5);
    // The load fails and reports it, adds no object and leaves the file as it was.
    EXPECT_FALSE(LoadScreen(*m_view));
    EXPECT_TRUE(m_screen->Objects().empty());
    EXPECT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(ReadBytes(g_strProjectPath), damaged);

    // Blocks that do not chain to the end: saving would drop what lies behind the damage.
    ScreenBytes cut = ScreenTestProjectFile(m_blocks);
    // One stray byte after the last block means the blocks no longer end exactly at the end of the
    // file.
    cut.push_back(7);
    WriteBytes(g_strProjectPath, cut);
    // An object is added so there is something to save.
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(0, 0, 10, -10)));
    EXPECT_FALSE(SaveScreen(*m_view));
    EXPECT_EQ(ReadBytes(g_strProjectPath), cut);
    EXPECT_TRUE(m_screen->IsModified());
}

TEST_F(ScreenSaveTest, TheAnnotationFileKeepsTheOtherScreensLines)
{
    SetAnnotationsEnabled(true);
    // The annotation file's name is derived from the project path.
    const std::string pan = GetProjectFileName(g_strProjectPath, PFK_ANNOTATIONS);
    const std::string two = "3\r\n2\r\nfirst\r\n";
    const std::string nine = "4\r\n9\r\nlast\r\nline of 9\r\n";
    // The file starts with an empty line, then one block each for screens 2, 5 and 9.
    const std::string all = "\r\n" + two + "3\r\n5\r\nold\r\n" + nine;
    WriteBytes(pan, ScreenBytes(all.begin(), all.end()));
    OpenScreen(5);
    ASSERT_TRUE(LoadScreen(*m_view));
    EXPECT_EQ(m_screen->m_strDescription, "old") << "the description is read";
    m_screen->m_strDescription = "pumps";
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(0, 0, 10, -10)));
    ASSERT_TRUE(SaveScreen(*m_view));
    // Only screen 5's block changes, its line now the new description; the blocks of 2 and 9 stay
    // as they were.
    EXPECT_EQ(SaveTestText(ReadBytes(pan)), "\r\n" + two + "3\r\n5\r\npumps\r\n" + nine);

    // A screen without an annotation block gets one at the end.
    OpenScreen(14);
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(0, 0, 10, -10)));
    ASSERT_TRUE(SaveScreen(*m_view));
    EXPECT_EQ(SaveTestText(ReadBytes(pan)), "\r\n" + two + "3\r\n5\r\npumps\r\n" + nine + "3\r\n14\r\n\r\n");
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // A project that never stored a screen has no annotation file: the first save starts it.
    std::filesystem::remove(pan);
    // The same document is saved again, now with two rectangles.
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(20, 0, 30, -10)));
    ASSERT_TRUE(SaveScreen(*m_view));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // The new file holds the leading empty line and screen 14's block alone.
    EXPECT_EQ(SaveTestText(ReadBytes(pan)), "\r\n3\r\n14\r\n\r\n");
    OpenScreen(14);
    ASSERT_TRUE(LoadScreen(*m_view));
    // Both rectangles are in the block written last.
    EXPECT_EQ(m_screen->Objects().size(), 2u);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // An annotation file that cannot be opened: the screen is saved after the message, and annotations stay off.
    std::filesystem::remove(pan);
    // A directory at the annotation file's path cannot be opened as a file.
    std::filesystem::create_directory(pan);
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(40, 0, 50, -10)));
    m_screen->SetModified();
    ASSERT_TRUE(SaveScreen(*m_view));
    const std::vector<std::string> texts = MessageTexts();
    // The annotation error is the second of two messages.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Error M02_6:  Unable to open annotations file (*.pan).");
    EXPECT_FALSE(AnnotationsEnabled());
    EXPECT_TRUE(std::filesystem::is_directory(pan));
    std::filesystem::remove(pan);
    OpenScreen(14);
    ASSERT_TRUE(LoadScreen(*m_view));
    // Three objects load back: the save went through despite the annotation failure.
    EXPECT_EQ(m_screen->Objects().size(), 3u);
}

TEST_F(ScreenSaveTest, ARefusedOverlapStopsTheSaveAndTheTransfer)
{
    OpenScreen(5);
    // Two buttons overlapping from 50 to 100 on both axes, and the question is declined.
    m_screen->Add(std::make_unique<SaveTestActive>(kSaveTestButton, plat::Rect(0, 0, 100, -100)));
    m_screen->Add(std::make_unique<SaveTestActive>(kSaveTestButton, plat::Rect(50, -50, 150, -150)));
    m_bConsent = false;
    EXPECT_FALSE(CheckAndSaveScreen(*m_view));
    // The refusal also withdraws the transfer permission set in SetUp.
    EXPECT_FALSE(theApp().m_bTransferPermission);
    EXPECT_EQ(ReadBytes(g_strProjectPath), ScreenTestProjectFile(m_blocks));
}

TEST_F(ScreenSaveTest, OverlappingActiveObjectsAreGroupedAtTheEndBehindPassiveOnes)
{
    OpenScreen(5);
    // a and b overlap, lone touches no other active object, and shape covers all three while being
    // added last, that is on top.
    CDrawObj* a = m_screen->Add(std::make_unique<SaveTestActive>(kSaveTestButton, plat::Rect(0, 0, 100, -100)));
    CDrawObj* lone = m_screen->Add(std::make_unique<SaveTestActive>(kSaveTestButton, plat::Rect(300, 0, 350, -50)));
    CDrawObj* b = m_screen->Add(std::make_unique<SaveTestActive>(kSaveTestButton, plat::Rect(50, -50, 150, -150)));
    CDrawObj* shape = m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(0, 0, 400, -400)));
    int32_t id = 0;
    for (CDrawObj* object : {a, lone, b, shape})
        object->m_nObjectId = ++id;
    ASSERT_TRUE(CheckOverlapsBeforeSave(*m_view));
    EXPECT_EQ(MessageTexts().size(), 1u) << "the static-on-top notice";
    std::vector<CDrawObj*> order;
    for (const auto& object : m_screen->Objects())
        order.push_back(object.get());
    // The passive shape goes to the bottom, then lone, and the overlapping pair is moved to the
    // end as one group marked from a to b.
    EXPECT_EQ(order, (std::vector<CDrawObj*>{shape, lone, a, b}));
    EXPECT_EQ(a->m_bGroupStart, 1);
    EXPECT_EQ(b->m_bGroupEnd, 1);
    EXPECT_EQ(lone->m_bGroupStart + lone->m_bGroupEnd, 0);
}

TEST_F(ScreenSaveTest, OnlineEditingLeavesTheSaveToTheSendJob)
{
    // In online editing the save goes through the send job registered with SetScreenSendJob.
    theApp().m_nProjectMode = PROJECT_MODE_ONLINE_EDIT;
    OpenScreen(5);
    m_screen->Add(std::make_unique<CDrawRect>(plat::Rect(0, 0, 10, -10)));
    EXPECT_FALSE(OnSaveScreen(*m_view)) << "no send job: nothing is saved, and it says so by failing";
    uint32_t sent = 0;
    // The job receives the view and the screen number, and here saves to the file so the result
    // can be checked.
    SetScreenSendJob([&](CTarvoViewCore& view, uint32_t number) {
        sent = number;
        return SaveScreen(view);
    });
    EXPECT_TRUE(OnSaveScreen(*m_view));
    EXPECT_EQ(sent, 5u);
    // Screen 5's block is replaced, not added, so the file still lists three screens.
    EXPECT_EQ(ListProjectScreens(g_strProjectPath).size(), 3u);
    // The job and the project mode are global and are reset here.
    SetScreenSendJob({});
    theApp().m_nProjectMode = PROJECT_MODE_ON_DISK;
}

}  // namespace
