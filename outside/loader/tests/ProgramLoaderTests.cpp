/*
 * Checks the program loader's fixed identity, its project extensions, product-word rewriting in
 * messages, the panel table and PLC device codes, the program-wide accessors, and how commands
 * marked unavailable are disabled in update queries and stripped from menus and toolbars. Each
 * test builds its own CProgramLoader and CPanel, often with type 52, and queries them directly.
 * The accessor test installs both objects program-wide and uninstalls them again before the end.
 * FakeToolbar keeps its buttons and hidden state in plain fields, so the effect of HandleToolbars
 * can be read back afterwards.
 */
#include "outside/loader/ProgramLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace {

TEST(ProgramLoader, IdentityIsStableAndUsable)
{
    const CProgramLoader loader(CProgramLoader::kLoaderType);
    EXPECT_EQ(loader.GetPL(), 52);
    EXPECT_FALSE(loader.GetAppName().empty());
    // The title is name + version text, so the version text opens with a blank.
    ASSERT_FALSE(loader.GetAppVersionDisplayStr().empty());
    EXPECT_EQ(loader.GetAppVersionDisplayStr().front(), ' ');

    const std::string brand = loader.GetCompanyBrandName();
    ASSERT_FALSE(brand.empty());
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127, which a plain
    // negative char would not be.
    EXPECT_TRUE(std::all_of(brand.begin(), brand.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_';
    })) << brand;
    // The brand must not depend on whether the loader was built from kLoaderType or from 52.
    EXPECT_EQ(brand, CProgramLoader(52).GetCompanyBrandName());
    // No slash means the IO-module data file name is a bare file name, not a path.
    EXPECT_EQ(loader.GetIOModuleDataFileName().find('/'), std::string::npos);
}

TEST(ProgramLoader, ProjectExtensionsDifferAndAvoidTheImportOnlyOnes)
{
    const CProgramLoader loader(52);
    // The two project forms, selected by the bool, need extensions that tell them apart.
    EXPECT_NE(loader.Ext(false), loader.Ext(true));
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        EXPECT_EQ(loader.ExtWithDot(single), "." + loader.Ext(single));
        EXPECT_EQ(loader.ExtWithStar(single), "*." + loader.Ext(single));
        // No dotted extension may equal one of these extensions, which other file kinds already
        // use.
        for (const char* taken : {".qvt", ".qvp", ".prp", ".ppp", ".atr", ".lad", ".tmp"})
            EXPECT_NE(loader.ExtWithDot(single), taken);
    }
}

TEST(ProgramLoader, ChangeStrRewritesOnlyWholeProductWords)
{
    const CProgramLoader loader(52);
    const std::string app = loader.GetAppName();
    struct Case {
        std::string in, out;
    };
    // Whole-word matches are rewritten, even before a full stop or a newline: "Editor" and the
    // long product phrase both become the app name, and the text after them is kept. "RichEditor"
    // and "Editors" contain the word only as part of a longer word, so they stay. A message with
    // no product word and the empty string pass through unchanged.
    const std::array<Case, 6> cases{{
        {"Error C01_1:  Unable to open communication port.", "Error C01_1:  Unable to open communication port."},
        {"", ""},
        {"created by an older version of Editor.\nConvert?", "created by an older version of " + app + ".\nConvert?"},
        {"Editor", app},
        {"RichEditor and Editors stay", "RichEditor and Editors stay"},
        {"Morlaven Programming Software Version 2", app + " Version 2"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(loader.ChangeStr(c.in), c.out);
    }
    // With a null update object, OnUpdateCmd reports nothing to disable.
    EXPECT_FALSE(loader.OnUpdateCmd(32771, -1, nullptr));
}

TEST(Panel, TableAnswersPerPanelType)
{
    const CProgramLoader loader(52);
    const CPanel panel(1, loader.GetPL());
    // The default panel type must be a valid index into the table, and it must be a type with an
    // embedded PLC.
    ASSERT_GT(panel.GetPanelCount(), loader.GetDefaultPanelType());
    EXPECT_TRUE(panel.IsEmbeddedPlcPanelType(loader.GetDefaultPanelType()));
    for (uint32_t type = 0; type < panel.GetPanelCount(); ++type) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(panel.GetPanelName(type).empty());
        EXPECT_TRUE(panel.ArePanelTypeCompatible(type, type));
        // Small panels are the 192-touch-cell ones.
        EXPECT_EQ(panel.GetPanelResolution(type) != 0, panel.Is192TouchCellsPanel(type));
    }
    // Compatibility depends on argument order: type 2 accepts a type 0 project, but not the other
    // way round.
    EXPECT_FALSE(panel.ArePanelTypeCompatible(0, 1));  // other resolution
    EXPECT_FALSE(panel.ArePanelTypeCompatible(0, 2));  // ladder needs a PLC
    EXPECT_TRUE(panel.ArePanelTypeCompatible(2, 0));
    // GetPanelCount is one past the last valid type, so it serves as an unknown type that every
    // query must refuse.
    const uint32_t unknown = panel.GetPanelCount();
    EXPECT_EQ(panel.GetPanelName(unknown), "");
    EXPECT_FALSE(panel.IsEmbeddedPlcPanelType(unknown));
    EXPECT_FALSE(panel.ArePanelTypeCompatible(unknown, 0));
}

TEST(Panel, EachDeviceCodeHasOneKind)
{
    const CPanel panel(1, 52);
    struct Case {
        char code;
        bool normal, nano, micro, jr, galdoro;
    };
    // Each known code sets exactly one kind flag, and 'x' sets none.
    const std::array<Case, 6> cases{{
        {'j', true, false, false, false, false},
        {'f', false, true, false, false, false},
        {'g', false, false, true, false, false},
        {'a', false, false, false, true, false},
        {'h', false, false, false, false, true},
        {'x', false, false, false, false, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto code = static_cast<uint8_t>(c.code);
        EXPECT_EQ(panel.IsNormalPLCDevice(code), c.normal);
        EXPECT_EQ(panel.IsNanoPLCDevice(code), c.nano);
        EXPECT_EQ(panel.IsMicroPLCDevice(code), c.micro);
        EXPECT_EQ(panel.IsJrPLCDevice(code), c.jr);
        EXPECT_EQ(panel.IsGaldoroJrPLCDevice(code), c.galdoro);
    }
    EXPECT_TRUE(panel.IsPLCDeviceSupportsMessages('j'));
    EXPECT_FALSE(panel.IsPLCDeviceSupportsMessages('f'));
    EXPECT_TRUE(panel.IsFirmwareTypeCompatiableWithPLC('g', 'g'));
    EXPECT_FALSE(panel.IsFirmwareTypeCompatiableWithPLC('g', 'j'));
    // A zero code is refused even when paired with itself.
    EXPECT_FALSE(panel.IsFirmwareTypeCompatiableWithPLC(0, 0));
}

TEST(ProgramLoader, AccessorsReachTheInstalledInstances)
{
    CProgramLoader loader(52);
    CPanel panel(1, loader.GetPL());
    InstallProgramLoader(&loader);
    InstallPanel(&panel);
    EXPECT_EQ(&GetProgramLoader(), &loader);
    EXPECT_EQ(&GetPanel(), &panel);
    // Both pointers are cleared before the test returns, so no accessor is left pointing at these
    // locals, and the death check sees the uninstalled state.
    InstallProgramLoader(nullptr);
    InstallPanel(nullptr);
    // EXPECT_DEATH runs the call in a child process, so the abort does not end the test run. The
    // text must match the accessor's message.
    EXPECT_DEATH((void)GetProgramLoader(), "before the program-wide objects were built");
}

}  // namespace

namespace {

class FakeToolbar : public CQvMFCToolbar {
public:
    FakeToolbar(uint32_t id, std::vector<uint32_t> commands) : m_id(id), commands(std::move(commands)) {}
    uint32_t GetToolbarResourceId() const override { return m_id; }
    std::vector<uint32_t> GetButtonCommands() const override { return commands; }
    // std::erase removes every entry equal to the command, not only the first.
    void RemoveButtonCommand(uint32_t command) override { std::erase(commands, command); }
    void HideForProduct() override { hidden = true; }

    uint32_t m_id;
    std::vector<uint32_t> commands;
    bool hidden = false;
};

}  // namespace

// OnUpdateCmd returns true only for an update query, marked by -1 with a non-null object, on a
// command currently marked unavailable. A call with 0, a null object or another command id stays
// false, and clearing the mark restores false.
TEST(ProgramLoader, UnavailableCommandsAreDisabledOnlyForUpdateQueries)
{
    CProgramLoader loader(CProgramLoader::kLoaderType);
    int updateObject = 0;
    EXPECT_FALSE(loader.OnUpdateCmd(33357, -1, &updateObject));
    loader.SetCommandUnavailable(33357, true);
    EXPECT_TRUE(loader.OnUpdateCmd(33357, -1, &updateObject));
    EXPECT_FALSE(loader.OnUpdateCmd(33357, 0, nullptr)) << "a command itself is not refused";
    EXPECT_FALSE(loader.OnUpdateCmd(33357, -1, nullptr)) << "no update object, nothing to disable";
    EXPECT_FALSE(loader.OnUpdateCmd(33358, -1, &updateObject));
    loader.SetCommandUnavailable(33357, false);
    EXPECT_FALSE(loader.OnUpdateCmd(33357, -1, &updateObject));
}

// Commands 2 and 3 are removed at any depth. In Tools, the lone submenu loses its only item and
// goes, which leaves Tools empty, so it goes too. File becomes Open, separator, separator, Four,
// separator; the duplicate separator and the trailing one are then removed, leaving three items.
TEST(ProgramLoader, HandleMenusRemovesLackingCommandsAndTidies)
{
    CProgramLoader loader(CProgramLoader::kLoaderType);
    loader.SetCommandUnavailable(2, true);
    loader.SetCommandUnavailable(3, true);
    CMenuDef menu;
    menu.items = {
        CMenuItem::Popup("&File", {CMenuItem::Command(1, "&Open"), CMenuItem::Separator(), CMenuItem::Command(2, "Two"),
                                   CMenuItem::Separator(), CMenuItem::Command(4, "Four"), CMenuItem::Separator()}),
        CMenuItem::Popup("&Tools", {CMenuItem::Separator(), CMenuItem::Command(3, "Three"),
                                    CMenuItem::Popup("Sub", {CMenuItem::Command(2, "Two again")})}),
    };
    loader.HandleMenus(menu);
    ASSERT_EQ(menu.items.size(), 1u) << "a popup left empty goes";
    const auto& file = menu.items[0].items;
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0].id, 1u);
    EXPECT_TRUE(file[1].IsSeparator()) << "two separators in a row become one";
    EXPECT_EQ(file[2].id, 4u) << "no separator is left at the end";
    EXPECT_FALSE(MenuHasCommand(menu.items, 2));
}

// The null entry in the array is skipped. The logging toolbar loses its only button and is hidden.
// The bits toolbar keeps its 0 entry and its other buttons, and stays visible.
TEST(ProgramLoader, HandleToolbarsStripsButtonsAndHidesEmptyToolbars)
{
    CProgramLoader loader(CProgramLoader::kLoaderType);
    loader.SetCommandUnavailable(33687, true);
    loader.SetCommandUnavailable(33208, true);
    FakeToolbar logging(575, {33687});
    FakeToolbar bits(521, {33207, 0, 33208, 33209});
    CQvMFCToolbar* toolbars[] = {&logging, nullptr, &bits};
    loader.HandleToolbars(toolbars, 3);
    EXPECT_TRUE(logging.hidden);
    EXPECT_FALSE(bits.hidden);
    EXPECT_EQ(bits.commands, (std::vector<uint32_t>{33207, 0, 33209}));
}

TEST(MenuModel, TextWithoutMnemonic)
{
    // The '&' mnemonic marker is dropped and inner double spaces are kept. Text after a tab is cut
    // off, and a doubled "&&" becomes a single literal '&'.
    EXPECT_EQ(MenuTextWithoutMnemonic("&Open  Project..."), "Open  Project...");
    EXPECT_EQ(MenuTextWithoutMnemonic("&Undo\tCtrl+Z"), "Undo");
    EXPECT_EQ(MenuTextWithoutMnemonic("Find Min && Max"), "Find Min & Max");
}
