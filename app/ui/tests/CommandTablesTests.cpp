// The data behind the frame: command table and window ids, command icons,
// toolbar definitions and state images, menu definitions, the language file
// and the command router.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "FrameTestFixture.h"
#include "app/CommandImage.h"
#include "app/Globals.h"
#include "app/ui/CommandIcons.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/Commands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuDefinitions.h"
#include "app/ui/ProgramLanguage.h"
#include "app/ui/QvToolbar.h"
#include "app/ui/panes/QvDlgToolBar.h"
#include "platform/gfx/Canvas.h"
#include "app/ui/ToolbarDefs.h"

namespace {

// Walks the menu depth first, appending command ids in menu order and descending into popups.
// Items that are neither commands nor popups, such as separators, add nothing.
void CollectCommands(const std::vector<CMenuItem>& items, std::vector<uint32_t>& ids)
{
    for (const CMenuItem& item : items) {
        if (item.IsCommand())
            ids.push_back(item.id);
        else if (item.IsPopup())
            CollectCommands(item.items, ids);
    }
}

// True as soon as one pixel has nonzero alpha. An image with no pixels yields false.
bool HasOpaquePixel(const plat::Image& image)
{
    for (uint32_t pixel : image.Pixels())
        if (plat::AlphaOfArgb(pixel) != 0)
            return true;
    return false;
}

// Every command below 92000 must get a unique window id in 1 to 32766 that maps back to the
// command, and that id must avoid 4999 to 5999.
TEST(Commands, WindowIdsStayInWxRangeAndMapBack)
{
    std::set<int> used;
    for (const CommandInfo& command : AllCommands()) {
        if (command.id >= 92000)
            continue;  // tree items, never window ids
        const int id = CommandToWindowId(command.id);
        EXPECT_TRUE(id > 0 && id < 32767) << command.id;
        EXPECT_FALSE(id >= 4999 && id <= 5999) << command.id;
        EXPECT_EQ(WindowIdToCommand(id), command.id);
        EXPECT_TRUE(used.insert(id).second) << "two commands on window id " << id;
    }
    // Ladder-screen commands are 4124 plus a screen number. 4999 and 5124 fall inside the excluded
    // band, so their window ids must be moved out of it and still map back.
    for (uint32_t ladder : {4124u, 4998u, 4999u, 5124u}) {
        const int id = CommandToWindowId(ladder);
        EXPECT_FALSE(id >= 4999 && id <= 5999) << ladder;
        EXPECT_EQ(WindowIdToCommand(id), ladder);
    }
}

TEST(Commands, EveryToolbarAndMenuCommandHasTextAndIcon)
{
    for (const ToolbarDef& def : ToolbarDefs())
        for (uint32_t button : def.buttons) {
            // Zero entries in a toolbar's button list carry no command and are skipped.
            if (button == 0)
                continue;
            SCOPED_TRACE(button);
            EXPECT_FALSE(CommandToolTip(button).empty());
            const plat::Image icon = DrawCommandIcon(button);
            EXPECT_EQ(icon.Width(), kCommandIconSize);
            EXPECT_EQ(icon.Height(), kCommandIconSize);
            EXPECT_TRUE(HasOpaquePixel(icon));
        }
    for (uint32_t menu : {IDR_MAINFRAME, IDR_NO_DOCUMENT_MENU, IDR_SCREEN_MENU}) {
        const auto def = LoadMenuResource(menu);
        ASSERT_TRUE(def.has_value()) << menu;
        std::vector<uint32_t> ids;
        CollectCommands(def->items, ids);
        for (uint32_t id : ids)
            EXPECT_FALSE(CommandMenuText(id).empty()) << menu << ": " << id;
    }
    // An unknown menu resource yields no value rather than an empty menu.
    EXPECT_FALSE(LoadMenuResource(4711).has_value());
    // The tool tip keeps the double space exactly as stored.
    EXPECT_EQ(CommandToolTip(32884), "Open  Project");
    EXPECT_EQ(CommandToolTip(57643), "Undo");
}

TEST(CommandIcons, BuiltInSetsAreSearchedInResourceOrder)
{
    struct Case {
        uint32_t command;
        uint32_t resource;  // 0: none
        int index;
    };
    // FindBuiltInIcon maps a command to an image strip and an index. Ladder commands 4124+9 and
    // 5124 share index 2 in strip 872, so every screen shows one picture. 33176 and 32910 have no
    // built-in picture.
    const Case cases[] = {
        {0, 0, 0},           {0xFFFFFFFFu, 0, 0},   {33689, 870, 4},   {33692, 870, 5},    {92020, 870, 11},
        {33616, 872, 0},     {4124 + 9, 872, 2},    {5124, 872, 2},    {1025, 872, 31},    {33040, 872, 7},
        {33176, 0, 0},       {32910, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const auto ref = FindBuiltInIcon(c.command);
        ASSERT_EQ(ref.has_value(), c.resource != 0);
        if (!ref)
            continue;
        EXPECT_EQ(ref->resourceId, c.resource);
        EXPECT_EQ(ref->index, c.index);
    }
    // Without a built-in picture, 32910 gets an icon only when the flag is true, and 33176 only
    // when the predicate accepts its id. Tree item 92003 draws with neither.
    EXPECT_FALSE(CommandIconFor(32910, false, [](uint32_t) { return false; }).has_value());
    EXPECT_TRUE(CommandIconFor(32910, true, [](uint32_t) { return false; }).has_value());
    EXPECT_TRUE(CommandIconFor(33176, false, [](uint32_t id) { return id == 33176; }).has_value());
    EXPECT_TRUE(CommandIconFor(92003, false, {}).has_value()) << "tree items without a command still draw";
}

// The colour class of an icon pixel: 'r' red, 'y' yellow, 'w' light, '.' clear, '?' other.
char IconPixelClass(const plat::Image& image, int x, int y)
{
    // Pixels with alpha under 128 count as clear. Red is tested before yellow and white, so (255,
    // 0, 0) gives 'r', while (255, 255, 255) fails both earlier tests and gives 'w'.
    const uint32_t argb = image.GetPixel(x, y);
    if (plat::AlphaOfArgb(argb) < 128)
        return '.';
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (r > 180 && g < 80 && b < 80)
        return 'r';
    if (r > 200 && g > 170 && b < 120)
        return 'y';
    if (r > 220 && g > 190 && b > 190)
        return 'w';
    return '?';
}

// The debugger's marks: a red dot, a ring when disabled, the halt arrow over
// either or alone, the error mark; none falls back to the tree picture.
TEST(CommandIcons, DebugMarksAreTheirOwnPictures)
{
    struct Case {
        uint32_t id;
        char arrowHead;   // where the arrow's head stands, inside the dot
        char belowShaft;  // inside the dot, under the arrow's shaft
    };
    const Case cases[] = {
        {92015, 'r', 'r'}, {92016, 'w', 'w'}, {92017, 'y', 'r'}, {92018, 'y', 'w'}, {92019, 'y', '.'},
    };
    // The tree picture is the reference that none of the marks may equal.
    const plat::Image tree = *CommandIconFor(92003, false, {});
    std::vector<plat::Image> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto icon = CommandIconFor(c.id, false, {});
        ASSERT_TRUE(icon.has_value());
        ASSERT_EQ(icon->Width(), kCommandIconSize);
        EXPECT_NE(*icon, tree);
        // (11, 9) lies under the arrow's head and (7, 13) under its shaft. Mark 92019 is the arrow
        // alone, so under the shaft it is clear.
        EXPECT_EQ(IconPixelClass(*icon, 11, 9), c.arrowHead);
        EXPECT_EQ(IconPixelClass(*icon, 7, 13), c.belowShaft) << std::hex << icon->GetPixel(7, 13);
        // Each mark must also differ from every mark checked before it.
        for (const plat::Image& other : seen)
            EXPECT_NE(*icon, other);
        seen.push_back(*icon);
    }
    EXPECT_EQ(IconPixelClass(*CommandIconFor(92015, false, {}), 3, 9), 'r');
    // 92016 is white inside but red at (2, 9), its outer edge.
    EXPECT_EQ(IconPixelClass(*CommandIconFor(92016, false, {}), 2, 9), 'r') << "the ring";
    const plat::Image error = *CommandIconFor(92020, false, {});
    EXPECT_EQ(IconPixelClass(error, 4, 9), 'r');
    EXPECT_EQ(IconPixelClass(error, 9, 9), 'w') << "the cross";
}

// The Breakpoints pane's buttons each show a picture of their own, and the
// registered services hand the pictures to the pane tool bars and to the
// layers below.
TEST(CommandIcons, PaneButtonsAndTheRegisteredDrawerShowThePictures)
{
    // Nine Breakpoints pane buttons, each required to be drawn and to differ from the others.
    const uint32_t buttons[] = {3045, 3029, 3030, 3031, 3032, 3033, 3034, 3035, 3036};
    std::vector<plat::Image> seen;
    for (uint32_t button : buttons) {
        SCOPED_TRACE(button);
        const plat::Image icon = DrawPaneToolIcon(kBreakpointPaneTools, button);
        ASSERT_EQ(icon.Width(), kCommandIconSize);
        EXPECT_TRUE(HasOpaquePixel(icon));
        for (const plat::Image& other : seen)
            EXPECT_NE(icon, other);
        seen.push_back(icon);
    }
    // An id the pane does not know yields an empty image.
    EXPECT_TRUE(DrawPaneToolIcon(kBreakpointPaneTools, 4711).IsEmpty());
    if (const char* shots = std::getenv("LUM_UI_SHOTS")) {
        // The marks and the buttons four times enlarged, for a person to look at.
        plat::ImageCanvas sheet(16 * 80, 90);
        sheet.FillSolidRect({0, 0, 16 * 80, 90}, plat::RGB(240, 240, 240));
        plat::ImageDrawOptions enlarged;
        enlarged.filter = plat::ImageFilter::Nearest;
        int x = 4;
        for (uint32_t mark = 92015; mark <= 92020; ++mark, x += 80)
            sheet.DrawImage(*CommandIconFor(mark, false, {}), plat::Rect(x, 4, x + 72, 76), enlarged);
        for (const plat::Image& icon : seen) {
            sheet.DrawImage(icon, plat::Rect(x, 4, x + 72, 76), enlarged);
            x += 80;
        }
        (void)sheet.SavePng(std::string(shots) + "/debug-icons.png");
    }
    EXPECT_FALSE(DrawPaneToolIcon(kInstructionPaneTools, 8025).IsEmpty());

    // InstallCommandPictures registers the drawer and the pane image provider. Both are reset at
    // the end so later tests start without them.
    InstallCommandPictures();
    const wxBitmap small = PaneToolBarImage(kBreakpointPaneTools, 1, 3029, 16);
    ASSERT_TRUE(small.IsOk());
    EXPECT_EQ(small.GetWidth(), 16);
    EXPECT_EQ(small.GetHeight(), 16);

    plat::ImageCanvas canvas(40, 40);
    canvas.FillSolidRect({0, 0, 40, 40}, plat::RGB(255, 255, 255));
    // The mark is drawn with its top left at (1, 12), so its dot centre lands at (10, 21). Row 2
    // lies above the drawn image and must stay white.
    ASSERT_TRUE(DrawCommandImage(canvas, 1, 12, 92015));
    const plat::Color dot = canvas.GetDevicePixel(1 + 9, 12 + 9);
    EXPECT_GT(plat::GetRValue(dot), 180);
    EXPECT_LT(plat::GetGValue(dot), 80) << "the red dot stands at the point given";
    EXPECT_EQ(canvas.GetDevicePixel(1 + 9, 2), plat::RGB(255, 255, 255)) << "nothing above it";
    SetCommandImageDrawer({});
    CQvDlgToolBar::SetImageProvider({});
}

TEST(ToolbarDefs, TableOrderTogglesAndDefaults)
{
    const auto& defs = ToolbarDefs();
    // The first kSelectableToolbarCount definitions toggle with consecutive commands starting at
    // 33355. The debug bar has no toggle.
    for (int i = 0; i < kSelectableToolbarCount; ++i)
        EXPECT_EQ(defs[static_cast<size_t>(i)].toggleCommand, 33355u + static_cast<uint32_t>(i));
    EXPECT_EQ(defs[TB_DEBUG].toggleCommand, 0u);
    EXPECT_EQ(defs[TB_MONITOR].resourceId, 867u);
    std::vector<int> shown;
    for (int i = 0; i < kToolbarCount; ++i)
        if (defs[static_cast<size_t>(i)].shownAfterReset)
            shown.push_back(i);
    // After a reset only these four bars are shown, listed in table order.
    EXPECT_EQ(shown, (std::vector<int>{TB_STANDARD, TB_PLC, TB_DEBUG, TB_MONITOR}));
    EXPECT_EQ(ToolbarCreationOrder()[17], TB_MONITOR);
    EXPECT_EQ(ToolbarCreationOrder()[18], TB_DEBUG);
    std::set<int> docked;
    for (const auto& row : ToolbarDockRows())
        docked.insert(row.begin(), row.end());
    // The dock rows together name as many distinct bars as there are toolbars.
    EXPECT_EQ(docked.size(), static_cast<size_t>(kToolbarCount));
}

TEST(ToolbarDefs, StateImagesFollowTheOnlineState)
{
    struct Case {
        uint32_t resource;
        ToolbarOnlineState state;
        std::array<int, 5> images;
    };
    // Each case gives the five state image indices for a strip. For strip 867, serial offline
    // gives {0,1,5,0,0} and simulator online in mode 1 gives {3,4,8,0,0}. Modem matches serial.
    // Strip 505 has no state pictures and stays all zero.
    const Case cases[] = {
        {867, {false, 0, false, COM_MODE_SERIAL}, {0, 1, 5, 0, 0}},
        {867, {true, 1, false, COM_MODE_ETHERNET}, {3, 1, 6, 0, 0}},
        {867, {true, 1, false, COM_MODE_SIMULATOR}, {3, 4, 8, 0, 0}},
        {867, {false, 0, false, COM_MODE_WIFI}, {0, 1, 7, 0, 0}},
        {867, {false, 0, false, COM_MODE_MODEM}, {0, 1, 5, 0, 0}},
        {870, {false, 0, false, 0}, {0, 0, 0, 3, 0}},
        {870, {false, 2, true, 0}, {4, 0, 0, 5, 0}},
        {505, {true, 2, true, COM_MODE_SIMULATOR}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resource << " mode " << c.state.onlineMode);
        EXPECT_EQ(ToolbarStateImages(c.resource, c.state), c.images);
    }
    EXPECT_EQ(ToolbarImageCommand(867, 2), 33040u);
    // Image 2 of strip 867 is a button for 33040, while image 3 is a state picture with no
    // command, so 0 comes back.
    EXPECT_EQ(ToolbarImageCommand(867, 3), 0u) << "a state picture, not a button";
}

TEST(CMainFrameMerge, MergeMenuJoinsPopupsAndInsertsBeforeHelp)
{
    std::vector<CMenuItem> dest{CMenuItem::Popup("&Edit", {CMenuItem::Command(1, "One")}),
                                CMenuItem::Popup("&Help", {CMenuItem::Command(9, "About")})};
    const std::vector<CMenuItem> src{CMenuItem::Popup("Edit", {CMenuItem::Command(2, "Two")}),
                                     CMenuItem::Popup("&Tools", {CMenuItem::Command(3, "Three")})};
    // Source popup "Edit" matches "&Edit" despite the missing ampersand. Its items are appended
    // after a separator, and the unmatched "&Tools" is inserted before "&Help".
    ASSERT_TRUE(CMainFrame::MergeMenu(&dest, &src, true));
    ASSERT_EQ(dest.size(), 3u);
    EXPECT_EQ(dest[0].items.size(), 3u) << "One, separator, Two";
    EXPECT_TRUE(dest[0].items[1].IsSeparator());
    EXPECT_EQ(dest[1].text, "&Tools") << "new popups go before Help";
    EXPECT_EQ(dest[2].text, "&Help");
    // A null destination fails, while an empty source succeeds and leaves the menu unchanged.
    EXPECT_FALSE(CMainFrame::MergeMenu(nullptr, &src, true));
    const std::vector<CMenuItem> empty;
    EXPECT_TRUE(CMainFrame::MergeMenu(&dest, &empty, false));
}

class LanguageFileTest : public FrameTest {
protected:
    // Every call rewrites the same test.lang under m_root, so each Load reads only the text just
    // written.
    std::filesystem::path Write(const std::string& text)
    {
        const auto path = m_root / "test.lang";
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(LanguageFileTest, ReadsTextsAndRefusesDamagedFiles)
{
    CLanguageResources resources;
    std::string error;
    // Lines are tab separated: kind, key, text. S takes a string id, M a menu command id, P a
    // popup's text. "#" lines are comments, and a CRLF ending is accepted.
    ASSERT_TRUE(resources.Load(Write("# c\r\nS\t2513\tNo es v\\u00e1lido\\t(\"%s\")\nM\t32884\t&Abrir\nP\t&File\t&Archivo\n"),
                               &error))
        << error;
    EXPECT_EQ(resources.String(2513), "No es vu00e1lido\t(\"%s\")");
    EXPECT_EQ(resources.MenuText(32884), "&Abrir");
    EXPECT_EQ(resources.PopupText("&File"), "&Archivo");
    EXPECT_FALSE(resources.String(1).has_value());

    for (const char* damaged : {"S\t25x3\ttext\n", "S 2513 text\n", "Q\t1\ttext\n", "S\t99999999999\tx\n"}) {
        CLanguageResources refused;
        EXPECT_FALSE(refused.Load(Write(damaged), &error)) << damaged;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
    // A missing file fails and leaves the strings already loaded in place.
    EXPECT_FALSE(resources.Load(m_root / "missing.lang", &error));
    EXPECT_EQ(resources.MenuText(32884), "&Abrir") << "a failed load keeps what was loaded";
}

TEST_F(FrameTest, RouterAsksTheLoaderFirstThenHandlers)
{
    CCommandRouter router;
    int runs = 0;
    // Command 100 gets both a handler that counts runs and an update handler that checks the item.
    router.Register(100, [&](uint32_t) { ++runs; }, [](CCmdUI& ui) { ui.SetCheck(true); });
    std::vector<int32_t> opened;
    // Ladder screens 3 and 900 exist, and opening one records its number.
    router.SetLadderScreens([] { return std::vector<int32_t>{3, 900}; }, [&](int32_t n) { opened.push_back(n); });

    CCmdUI ui{100};
    EXPECT_TRUE(router.OnUpdate(ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.checked, true);

    // Once the loader marks 100 unavailable, the update reports it disabled. OnCommand still runs
    // the handler, as runs reaching 1 shows.
    m_loader->SetCommandUnavailable(100, true);
    CCmdUI lacking{100};
    EXPECT_TRUE(router.OnUpdate(lacking));
    EXPECT_FALSE(lacking.enabled) << "the loader wins over the handler";
    EXPECT_TRUE(router.OnCommand(100));
    EXPECT_EQ(runs, 1);

    // An unregistered command is neither handled nor enabled.
    CCmdUI unknown{101};
    EXPECT_FALSE(router.OnUpdate(unknown));
    EXPECT_FALSE(unknown.enabled);
    EXPECT_FALSE(router.OnCommand(101));

    // 4124 + 900 is enabled because 900 is a listed screen. 4124 + 3 opens screen 3, and 4124 + 4
    // is refused because screen 4 is not listed.
    CCmdUI screen{4124 + 900};
    EXPECT_TRUE(router.OnUpdate(screen));
    EXPECT_TRUE(screen.enabled);
    EXPECT_TRUE(router.OnCommand(4124 + 3));
    EXPECT_FALSE(router.OnCommand(4124 + 4));
    EXPECT_EQ(opened, (std::vector<int32_t>{3}));
}

}  // namespace
