// The PID setup's tab control: one tab per loop in use over eight pages
// made once, the current page kept while the count allows it, and the
// first failing loop's page shown when the checks run.

#include <gtest/gtest.h>

#include <set>

#include <wx/dialog.h>
#include <wx/sizer.h>

#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "plcconfig/ui/LadPIDTabCtrl.h"
#include "tags/TagList.h"

namespace {

// A page whose check fails for the loops the test names.
class FailingLoopPage : public CLadPIDLoopDlg {
public:
    // Keeps a reference to the fixture's set rather than a copy, so a set assigned after the pages
    // exist (as the failing-loop test does) counts at the next check.
    FailingLoopPage(wxWindow* parent, int32_t loopIndex, const std::set<int32_t>& failing)
        : CLadPIDLoopDlg(parent, loopIndex), m_failing(failing)
    {
    }
    // Counts every call so a test can tell which loops were checked; a loop fails only while its
    // own index is in the set.
    bool Validate() override
    {
        ++m_nChecks;
        return m_failing.count(LoopIndex()) == 0;
    }
    int m_nChecks = 0;

private:
    // The set is the fixture's member, which outlives the dialog destroyed in TearDown, so the
    // reference never dangles during a test.
    const std::set<int32_t>& m_failing;
};

class LadPIDTabCtrlTest : public PlcConfigTest {
protected:
    void SetUp() override
    {
        PlcConfigTest::SetUp();
        m_frame = new wxDialog(nullptr, wxID_ANY, "PID Setup", wxDefaultPosition, wxSize(640, 420));
        // The lambda is the control's page factory; making FailingLoopPage here is what lets
        // LoopAt cast back and the tests choose which loops fail.
        m_tabs = new CLadPIDTabCtrl(m_frame, 3784, [this](wxWindow* parent, int32_t loop) {
            return new FailingLoopPage(parent, loop, m_failing);
        });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_tabs, 1, wxEXPAND | wxALL, 6);
        m_frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        // Destroy only schedules deletion; pumping events finishes it before the fixture goes, and
        // clearing the online query keeps the next test offline.
        m_frame->Destroy();
        plat::ui::testing::PumpUiEvents();
        SetOnlineQuery({});
        PlcConfigTest::TearDown();
    }
    [[nodiscard]] std::string TabText(size_t i) const { return plat::ui::FromWx(m_tabs->GetPageText(i)); }
    // The static_cast holds only because the factory in SetUp makes nothing but FailingLoopPage.
    [[nodiscard]] FailingLoopPage& LoopAt(int32_t i) const { return *static_cast<FailingLoopPage*>(m_tabs->LoopPage(i)); }

    wxDialog* m_frame = nullptr;
    CLadPIDTabCtrl* m_tabs = nullptr;
    std::set<int32_t> m_failing;
};

TEST_F(LadPIDTabCtrlTest, OneTabPerLoopInUseOverPagesMadeOnce)
{
    m_tabs->CreatePages();
    CLadPIDLoopDlg* first = m_tabs->LoopPage(0);
    // A second CreatePages must not rebuild: page 0 keeps its address.
    m_tabs->CreatePages();
    EXPECT_EQ(m_tabs->LoopPage(0), first);
    for (int32_t i = 0; i < CLadPIDTabCtrl::kPageCount; ++i)
        EXPECT_EQ(m_tabs->LoopPage(i)->LoopIndex(), i);

    m_tabs->SetLoopCount(3);
    ASSERT_EQ(m_tabs->GetPageCount(), 3u);
    EXPECT_EQ(TabText(0), "Loop1");
    EXPECT_EQ(TabText(2), "Loop3");
    EXPECT_TRUE(m_tabs->IsShown());
    // Tab names count from 1 and the page title is upper case: index 0 shows "Loop1" and "LOOP 1".
    EXPECT_EQ(m_tabs->LoopPage(0)->GetDlgItemText(CLadPIDLoopDlg::kIdTitle), "LOOP 1");
    m_frame->Show();
    m_frame->Layout();
    // Events are pumped after Show and Layout so the shot shows the laid-out tabs.
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*m_frame, "pid-tabs-three-loops");

    // A count of 0 hides the control; the pages stay.
    m_tabs->SetLoopCount(0);
    EXPECT_FALSE(m_tabs->IsShown());
    EXPECT_EQ(m_tabs->GetPageCount(), 0u);
    // With no tabs the pages are still children of the control, ready for the next count.
    EXPECT_EQ(m_tabs->LoopPage(7)->GetParent(), m_tabs);
    m_tabs->SetLoopCount(8);
    EXPECT_EQ(m_tabs->GetPageCount(), 8u);
    EXPECT_EQ(TabText(7), "Loop8");
    EXPECT_TRUE(m_tabs->IsShown());
}

TEST_F(LadPIDTabCtrlTest, CurrentPageKeptWhileTheCountAllowsIt)
{
    m_tabs->CreatePages();
    m_tabs->SetLoopCount(5);
    m_tabs->ShowPage(3);
    EXPECT_EQ(m_tabs->CurrentPageIndex(), 3);
    EXPECT_EQ(m_tabs->GetSelection(), 3);
    // Raising the count from 5 to 6 leaves page 3 current.
    m_tabs->SetLoopCount(6);
    EXPECT_EQ(m_tabs->CurrentPageIndex(), 3);
    EXPECT_EQ(m_tabs->GetSelection(), 3);
    // Below the current page: page 0.
    m_tabs->SetLoopCount(2);
    EXPECT_EQ(m_tabs->CurrentPageIndex(), 0);
    EXPECT_EQ(m_tabs->GetSelection(), 0);
    // A page without a tab cannot be shown.
    m_tabs->ShowPage(4);
    EXPECT_EQ(m_tabs->CurrentPageIndex(), 0);
    // The user's tab click makes its page current.
    m_tabs->SetSelection(1);
    // The selection change reaches the control only through its event, hence the pump before
    // checking.
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(m_tabs->CurrentPageIndex(), 1);
}

TEST_F(LadPIDTabCtrlTest, FirstFailingLoopIsShownAndLoopsBeyondTheCountAreNotChecked)
{
    m_tabs->CreatePages();
    m_tabs->SetLoopCount(4);
    // Loop 5 lies beyond the count of 4, so only loop 2 can fail here.
    m_failing = {2, 5};
    EXPECT_FALSE(m_tabs->CheckAllLoops());
    EXPECT_EQ(m_tabs->CurrentPageIndex(), 2);
    EXPECT_EQ(TabText(static_cast<size_t>(m_tabs->GetSelection())), "Loop3");
    EXPECT_EQ(LoopAt(3).m_nChecks, 0) << "checks stop at the first failure";

    m_failing = {5};
    EXPECT_TRUE(m_tabs->CheckAllLoops());
    EXPECT_EQ(LoopAt(5).m_nChecks, 0);
    // Loop 3 was skipped by the first run, which stopped at loop 2, so this single check is from
    // the second run.
    EXPECT_EQ(LoopAt(3).m_nChecks, 1);
}

TEST_F(LadPIDTabCtrlTest, OnlineDisablesEveryPage)
{
    // Online is set before the pages are made, so they are disabled as they are built.
    SetOnlineQuery([] { return true; });
    m_tabs->CreatePages();
    for (int32_t i = 0; i < CLadPIDTabCtrl::kPageCount; ++i)
        EXPECT_FALSE(m_tabs->LoopPage(i)->IsEnabled()) << i;
}

}  // namespace
