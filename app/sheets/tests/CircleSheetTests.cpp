// The common property sheet: the kinds table, the registry that fills it,
// OK and Cancel with the working tag list, the extra button and Help.

#include <gtest/gtest.h>

#include <wx/button.h>

#include "SheetTestFixture.h"
#include "app/sheets/CircleSheet.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"
#include "plclib/HelpDisplay.h"
#include "tags/ui/TagControls.h"

namespace {

// A page standing in for any page class: it can create a tag in the sheet's
// working list, edits an element when told so, and counts Help and Simulate Press.
class FakeCirclePage : public CCircleSheetPage {
public:
    // The 100 passed to the base is the dialog id, and the name is whatever class name the
    // registry was asked for. Registering the control with the page lets the sheet reach it, which
    // CancellingSilencesThePagesTagCombos checks through m_bNotify.
    FakeCirclePage(wxWindow* book, const std::string& name) : CCircleSheetPage(book, 100, name)
    {
        m_control.Init(this, 1, nullptr);
        RegisterTagControl(&m_control);
    }
    // Counts every call and returns s_bEditsElement. With false, HelpByKindAndActivePage expects
    // the sheet to show "Help case missing!" for kinds 3, 70 and 80.
    bool ShowElementHelp() override
    {
        ++s_nElementHelps;
        return s_bEditsElement;
    }
    void OnSimulatePress() override { ++s_nSimulatePresses; }

    CTagControl m_control;
    // The counters are static, so every fake page in every sheet shares them; SetUp puts them back
    // to zero and true before each test.
    static inline int s_nElementHelps = 0;
    static inline bool s_bEditsElement = true;
    static inline int s_nSimulatePresses = 0;
};

class CircleSheetTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // Registers a FakeCirclePage factory under every page name found in any kind row, so every
        // sheet opens with fakes in the table's order. The lambda keeps its own std::string copy
        // of the name.
        for (int32_t kind = 1; kind <= kCircleSheetKindCount; ++kind)
            for (const char* name : FindCircleSheetKind(kind)->pages)
                if (name != nullptr)
                    RegisterCirclePage(name, [name = std::string(name)](wxWindow* book) {
                        return new FakeCirclePage(book, name);
                    });
        FakeCirclePage::s_nElementHelps = 0;
        FakeCirclePage::s_bEditsElement = true;
        FakeCirclePage::s_nSimulatePresses = 0;
        // Records each help context the sheet asks for and reports it as shown; the handler it
        // replaces is kept so TearDown can put it back.
        m_previousHelp = SetHelpDisplayHandler([this](const HelpRequest& request) {
            m_helpContexts.push_back(request.contextId);
            return true;
        });
    }
    void TearDown() override
    {
        SetHelpDisplayHandler(m_previousHelp);
        // Registering an empty factory unregisters the name, so a later test does not build pages
        // from this fixture.
        for (int32_t kind = 1; kind <= kCircleSheetKindCount; ++kind)
            for (const char* name : FindCircleSheetKind(kind)->pages)
                if (name != nullptr)
                    RegisterCirclePage(name, {});
        SheetTest::TearDown();
    }
    // Assumes every page in the sheet is a CCircleSheetPage; the dynamic_cast result is not
    // checked.
    static std::vector<std::string> PageNames(const CCircleSheet& sheet)
    {
        std::vector<std::string> names;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            names.push_back(dynamic_cast<CCircleSheetPage*>(sheet.GetPage(i))->GetPageClassName());
        return names;
    }

    HelpDisplayHandler m_previousHelp;
    std::vector<uint32_t> m_helpContexts;
};

// For every kind, the sheet must open exactly the row's non-null page names in order, title itself
// with the row's caption and report the kind. It does this whether the caption came from captionId
// or, when that is 0, from the caption text.
TEST_F(CircleSheetTest, EveryKindOpensItsPagesInOrderUnderItsCaption)
{
    for (int32_t kind = 1; kind <= kCircleSheetKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const CCircleSheetKind* row = FindCircleSheetKind(kind);
        ASSERT_NE(row, nullptr);
        std::vector<std::string> expected;
        for (const char* name : row->pages)
            if (name != nullptr)
                expected.push_back(name);
        auto check = [&](const CCircleSheet& sheet) {
            EXPECT_EQ(PageNames(sheet), expected);
            EXPECT_EQ(plat::ui::FromWx(sheet.GetTitle()), row->caption);
            EXPECT_EQ(sheet.GetSheetKind(), kind);
        };
        if (row->captionId != 0) {
            CCircleSheet sheet(row->captionId, nullptr, 0, kind, 0);
            check(sheet);
        } else {
            CCircleSheet sheet(std::string(row->caption), nullptr, 0, kind, 1);
            check(sheet);
        }
    }
}

// Spot checks of the kinds table. Rows 59 and 97 have neither caption id nor caption, and rows 78,
// 59 and 97 rely on the caption text alone.
TEST_F(CircleSheetTest, TableRowsAsTheSystemGivesThem)
{
    struct Row {
        int32_t kind;
        uint32_t captionId;
        std::string caption;
        std::vector<std::string> pages;
    };
    const std::vector<Row> rows{
        {1, 2836, "Circle", {"CCirclePage"}},
        {3, 2765, "Buttons", {"CPushButtonPage", "CProtectionPage", "CDetailPage"}},
        {22, 2843, "Meter", {"CGeneralMeterPage", "CAlarmsPage", "CBargraphDigitalDisplayPage", "CScaling", "CDetailPage"}},
        {51, 3532, "Rerod OVUR", {"CPRLSPage", "CDetailPage"}},
        {59, 0, "", {"CLadTimerCounterPage"}},
        {66, 2985, "Information", {"CLadPlcStatusPage", "CEIP_PlcStatusPage"}},
        {78, 0, "Number Format Conversion Instruction", {"CLadFormatConversionPage", "CLadInstructionHelpPage"}},
        {97, 0, "", {"CEIP_ExplicitMsgPage", "CLadInstructionHelpPage"}},
    };
    for (const Row& expected : rows) {
        SCOPED_TRACE(expected.kind);
        const CCircleSheetKind* row = FindCircleSheetKind(expected.kind);
        EXPECT_EQ(row->captionId, expected.captionId);
        EXPECT_EQ(std::string(row->caption), expected.caption);
        std::vector<std::string> pages;
        for (const char* name : row->pages)
            if (name != nullptr)
                pages.emplace_back(name);
        EXPECT_EQ(pages, expected.pages);
    }
    EXPECT_EQ(FindCircleSheetKind(26)->altCaptionId, 1046u);
    EXPECT_EQ(plat::StringTable::Instance().Load(1048), "Unicode Indicator Button");
    // FindCircleSheetKind returns null for 0 and 98, on either side of the table's kinds.
    EXPECT_EQ(FindCircleSheetKind(0), nullptr);
    EXPECT_EQ(FindCircleSheetKind(98), nullptr);
}

TEST_F(CircleSheetTest, KindsWithoutRegisteredPagesOpenNothing)
{
    // Kinds 6, 52, 64 and 86 build no pages under the fixture's registrations, and 0 and 98 are
    // not kinds. A sheet with no pages ends its RunModal with IDCANCEL.
    for (int32_t kind : {6, 52, 64, 86, 0, 98}) {
        CCircleSheet sheet("x", nullptr, 0, kind, 0);
        EXPECT_EQ(sheet.GetPageCount(), 0);
        EXPECT_EQ(sheet.RunModal(), plat::IDCANCEL) << kind;
    }
    // A page class nobody registered is left out of its row.
    RegisterCirclePage("CDetailPage", {});
    CCircleSheet sheet(2765, nullptr, 0, 3, 0);
    EXPECT_EQ(PageNames(sheet), (std::vector<std::string>{"CPushButtonPage", "CProtectionPage"}));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

// The sheet edits a working copy of the project tags. PUMP starts with use count 2, and the page
// adds a tag and sets PUMP's count to 3 in that copy. After Cancel the project still has 1 tag
// with count 2; after OK it has 2 tags and count 3. Cancel runs first, so the OK pass starts from
// the untouched project.
TEST_F(CircleSheetTest, OkCommitsTheWorkingTagsAndCancelLeavesTheProjectAsItWas)
{
    AddProjectTag(1, "PUMP", 0)->m_nUseCount = 2;
    for (const int result : {plat::IDCANCEL, plat::IDOK}) {
        CCircleSheet sheet(2765, nullptr, 0, 3, 0);
        sheet.OnInitDialog();
        // A page creates a tag and counts another use of PUMP in the working list.
        CTagDialogUtilities& tags = sheet.GetTagUtil();
        tags.CreateInternalTag(0, 30, true);
        tags.GetTagById(1, true)->m_nUseCount = 3;
        if (result == plat::IDOK)
            sheet.PressOK();
        else
            sheet.PressCancel();
        ASSERT_EQ(sheet.GetResult(), result);
        sheet.CompleteModal(result);
        if (result == plat::IDCANCEL) {
            EXPECT_EQ(ProjectTagCount(), 1u);
            EXPECT_EQ(GetProjectTagList()[0]->m_nUseCount, 2u);
        } else {
            EXPECT_EQ(ProjectTagCount(), 2u);
            EXPECT_EQ(GetProjectTagList()[0]->m_nUseCount, 3u);
        }
    }
}

// The page's tag combo notifies (1) after OnInitDialog, is silenced (0) while the application is
// inactive, notifies again on reactivation and is silenced for good by Cancel.
TEST_F(CircleSheetTest, CancellingSilencesThePagesTagCombos)
{
    CCircleSheet sheet(2765, nullptr, 0, 3, 0);
    sheet.OnInitDialog();
    auto* page = sheet.FindPage<FakeCirclePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_control.m_bNotify, 1);
    sheet.OnActivateApp(false);
    EXPECT_EQ(page->m_control.m_bNotify, 0);
    sheet.OnActivateApp(true);
    EXPECT_EQ(page->m_control.m_bNotify, 1);
    sheet.PressCancel();
    EXPECT_EQ(page->m_control.m_bNotify, 0);
}

// Kind 3 gets a Simulate Press button that forwards to the page. Kind 18 gets "Message
// Database..." at width 164 when the services report Spanish and 124 otherwise. Kind 1 gets no
// extra button.
TEST_F(CircleSheetTest, ExtraButtonOfTheKinds)
{
    {
        CCircleSheet sheet(2765, nullptr, 0, 3, 0);
        sheet.OnInitDialog();
        ASSERT_NE(sheet.GetExtraButton(), nullptr);
        EXPECT_EQ(sheet.GetExtraButton()->GetId(), CCircleSheet::kIdSimulatePress);
        EXPECT_EQ(sheet.GetExtraButton()->GetLabel(), "Simulate Press");
        sheet.OnSimulatePress();
        EXPECT_EQ(FakeCirclePage::s_nSimulatePresses, 1);
    }
    for (const bool spanish : {false, true}) {
        // The second member of the services is the Spanish test the button width depends on;
        // SetCircleSheetServices({}) below clears it for the rest of the test.
        SetCircleSheetServices({{}, [spanish] { return spanish; }});
        CCircleSheet sheet(2801, nullptr, 0, 18, 0);
        sheet.OnInitDialog();
        ASSERT_NE(sheet.GetExtraButton(), nullptr);
        EXPECT_EQ(sheet.GetExtraButton()->GetLabel(), "Message Database...");
        EXPECT_EQ(sheet.GetExtraButton()->GetSize().x, spanish ? 164 : 124);
    }
    SetCircleSheetServices({});
    CCircleSheet circle(2836, nullptr, 0, 1, 0);
    circle.OnInitDialog();
    EXPECT_EQ(circle.GetExtraButton(), nullptr);
}

TEST_F(CircleSheetTest, HelpByKindAndActivePage)
{
    {
        // Timer/counter: its first page shows the instruction help.
        CCircleSheet sheet("TON Instruction", nullptr, 0, 59, 1);
        sheet.OnInitDialog();
        sheet.OnHelp();
        EXPECT_EQ(FakeCirclePage::s_nElementHelps, 1);
        EXPECT_TRUE(m_helpContexts.empty());
        // A page added later by the timer page shows the general topic.
        auto* added = new FakeCirclePage(sheet.GetBookCtrl(), "CLadTimerPresetPage");
        sheet.AddPage(added);
        sheet.SetActivePage(added);
        sheet.OnHelp();
        EXPECT_EQ(m_helpContexts, (std::vector<uint32_t>{CCircleSheet::kLadderHelpContext}));
    }
    {
        // The instruction help page counts as the first page.
        CCircleSheet sheet("Fill Instruction", nullptr, 0, 56, 1);
        sheet.OnInitDialog();
        sheet.SetActivePage(1);
        sheet.OnHelp();
        EXPECT_EQ(FakeCirclePage::s_nElementHelps, 2);
    }
    {
        CCircleSheet sheet(2985, nullptr, 0, 66, 0);
        sheet.OnInitDialog();
        sheet.OnHelp();
        EXPECT_EQ(m_helpContexts.back(), CCircleSheet::kInformationHelpContext);
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // Screen objects, the downtime object and a page that edits no element.
    FakeCirclePage::s_bEditsElement = false;
    for (int32_t kind : {3, 70, 80}) {
        CCircleSheet sheet("x", nullptr, 0, kind, 1);
        sheet.OnInitDialog();
        sheet.OnHelp();
    }
    ASSERT_EQ(m_dialogs->Messages().size(), 3u);
    for (const auto& message : m_dialogs->Messages())
        EXPECT_EQ(message.text, "Help case missing!");
    // A sheet without pages does not fail either.
    CCircleSheet empty("x", nullptr, 0, 6, 1);
    empty.OnHelp();
    EXPECT_EQ(m_dialogs->Messages().size(), 4u);
}

}  // namespace
