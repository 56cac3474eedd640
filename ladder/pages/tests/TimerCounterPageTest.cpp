// The timer and counter page: member tags, action, time base and preset.

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "ladder/elements/TimerCounter.h"
#include "ladder/pages/TimerCounterPage.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

using TimerPage = CLadTimerCounterPage;

class TimerCounterPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The tests use two unsigned 16-bit register tags with ids 10 and 20 as timer or counter
        // registers.
        AddRegisterTag(10, "TMR1", UNSIGNED_INT_16, 10);
        AddRegisterTag(20, "TMR2", UNSIGNED_INT_16, 20);
    }
    // The search is linear over the project tags by exact name. It returns 0 when nothing matches,
    // and the tests use 0 to mean the tag was not created.
    [[nodiscard]] uint32_t ProjectTagId(const std::string& name) const
    {
        for (const auto& tag : GetProjectTagList())
            if (tag->m_strName == name)
                return tag->m_nTagId;
        return 0;
    }
};

TEST_F(TimerCounterPageTest, OkStoresRegisterActionTimeBasePresetAndTheResetMember)
{
    // With 31 the element shows "Timer Register" and the action and time-base controls; with 32 it
    // shows "Up" and hides them.
    CLadDrawTimerCounter timer(31);
    const bool ok = Open(timer, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<TimerPage>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDlgItemText(TimerPage::kIdRegisterLabel), "Timer Register");
        PickTag(*page, TimerPage::kIdRegister, "TMR1");
        auto* list = page->FindCtrl<wxListCtrl>(TimerPage::kIdMemberList);
        // Picking TMR1 fills five member rows. Column 0 holds the label and column 1 the member
        // tag, named as register plus suffix, e.g. TMR1.RST in row 1 and TMR1.PRE in row 4.
        ASSERT_EQ(list->GetItemCount(), 5);
        EXPECT_EQ(list->GetItemText(0, 0), "Accumulated Value");
        EXPECT_EQ(list->GetItemText(1, 1), "TMR1.RST");
        EXPECT_EQ(list->GetItemText(4, 1), "TMR1.PRE");
        // CheckRadioButton changes only the buttons, so each action is followed by its handler to
        // let the page react.
        page->CheckRadioButton(TimerPage::kIdDelayedOn, TimerPage::kIdRetentive, TimerPage::kIdRetentive);
        page->OnActionClicked();
        // The time base is stored as its offset from the first time-base button, so
        // kIdTimeBaseFirst + 2 gives m_nTimeBase 2.
        page->CheckRadioButton(TimerPage::kIdTimeBaseFirst, TimerPage::kIdTimeBaseFirst + 3, TimerPage::kIdTimeBaseFirst + 2);
        // A checked constant preset gives preset source 0 and no preset tag.
        page->CheckDlgButton(TimerPage::kIdConstantPreset, plat::ui::BST_CHECKED);
        page->OnConstantPresetClicked();
        SetText(*page, TimerPage::kIdPreset, "1500");
        Shot(sheet, "ladder-timer-page");
        sheet.PressOK();
    });
    ASSERT_TRUE(ok);
    const uint32_t reset = ProjectTagId("TMR1.RST");
    // OK creates the TMR1.RST project tag and counts one use of it.
    ASSERT_NE(reset, 0u);
    EXPECT_EQ(timer.m_nTimerTagId, 10u);
    EXPECT_EQ(timer.m_bRetentive, 1);
    EXPECT_EQ(timer.m_nTimeBase, 2);
    EXPECT_EQ(timer.m_nPresetSource, 0);
    EXPECT_EQ(timer.m_nPresetTagId, 0u);
    EXPECT_EQ(timer.m_nResetTagId, reset);
    EXPECT_EQ(UseCount(reset), 1);
    // Class part: retentive, format, type, time base, action, preset source,
    // preset tag, constant, register, reset (the element's stored order).
    CLadDrawTimerCounter read(31);
    const Bytes record = Record(timer);
    // The first 3 bytes of the record are not part of the class part, so ReadRecord is given the
    // bytes after them.
    plat::MemoryFile file(Bytes(record.begin() + 3, record.end()));
    ASSERT_TRUE(read.ReadRecord(file, nullptr, nullptr, nullptr));
    EXPECT_EQ(read.m_bRetentive, 1);
    EXPECT_EQ(read.m_nTimeBase, 2);
    EXPECT_EQ(read.m_nPresetSource, 0);
    // 1500 is 0x05DC, stored in four bytes low byte first: DC 05 00 00.
    EXPECT_EQ(read.m_presetConstant, (ValueImage{0xDC, 0x05, 0, 0}));
    EXPECT_EQ(read.m_nTimerTagId, 10u);
    EXPECT_EQ(read.m_nResetTagId, reset);
}

TEST_F(TimerCounterPageTest, CounterTakesResetAndPresetMembersAndStoresTimeBaseZero)
{
    CLadDrawTimerCounter counter(32);
    // A counter has no time base, so the 3 set here is stored as 0 on OK.
    counter.m_nTimeBase = 3;
    ASSERT_TRUE(Open(counter, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<TimerPage>();
        EXPECT_EQ(page->GetDlgItemText(TimerPage::kIdDelayedOn), "Up");
        EXPECT_FALSE(page->GetDlgItem(TimerPage::kIdTimeBaseFirst)->IsShown());
        EXPECT_FALSE(page->GetDlgItem(TimerPage::kIdRetentive)->IsShown());
        PickTag(*page, TimerPage::kIdRegister, "TMR2");
        sheet.PressOK();
    }));
    EXPECT_EQ(counter.m_nTimeBase, 0);
    // With no constant preset, a counter takes both its preset and its reset from members of the
    // picked register.
    EXPECT_EQ(counter.m_nPresetTagId, ProjectTagId("TMR2.PRE"));
    EXPECT_EQ(counter.m_nResetTagId, ProjectTagId("TMR2.RST"));
    EXPECT_NE(counter.m_nResetTagId, 0u);
}

TEST_F(TimerCounterPageTest, RefusalsKeepTheSheetOpen)
{
    struct Case {
        const char* name;
        const char* tag;
        const char* preset;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no register", nullptr, nullptr, "Error T01_1:  Define a valid tag for  Timer"},
        {"preset beyond U16", "TMR1", "70000", "Preset Value is Invalid."},
        {"empty preset", "TMR1", "", "Preset Value is Invalid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs->Clear();
        CLadDrawTimerCounter timer(31);
        bool stayedOpen = false;
        Open(timer, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<TimerPage>();
            if (c.tag != nullptr)
                PickTag(*page, TimerPage::kIdRegister, c.tag);
            if (c.preset != nullptr) {
                page->CheckDlgButton(TimerPage::kIdConstantPreset, plat::ui::BST_CHECKED);
                page->OnConstantPresetClicked();
                SetText(*page, TimerPage::kIdPreset, c.preset);
            }
            sheet.PressOK();
            // A refused OK leaves the sheet without a result, which here means it stayed open.
            stayedOpen = !sheet.GetResult().has_value();
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(m_dialogs->Messages().empty());
        EXPECT_EQ(m_dialogs->Messages().back().text, c.message);
    }
}

TEST_F(TimerCounterPageTest, CancelRestoresTheElementAndCreatesNoProjectTags)
{
    CLadDrawTimerCounter timer(31);
    timer.m_nTimerTagId = 10;
    const Bytes before = Record(timer);
    const size_t tags = ProjectTagCount();
    EXPECT_FALSE(Open(timer, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<TimerPage>();
        PickTag(*page, TimerPage::kIdRegister, "TMR2");
        page->CheckRadioButton(TimerPage::kIdDelayedOn, TimerPage::kIdRetentive, TimerPage::kIdDelayedOff);
        page->OnActionClicked();
        sheet.PressCancel();
    }));
    // Cancel restores the record byte for byte, even though another register and action were
    // chosen.
    EXPECT_EQ(Record(timer), before);
    // No member tags were created, and neither register gained a use.
    EXPECT_EQ(ProjectTagCount(), tags);
    EXPECT_EQ(UseCount(10), 0);
    EXPECT_EQ(UseCount(20), 0);
}

}  // namespace
