// The choice of the editing language.

#include <gtest/gtest.h>

#include <wx/choice.h>

#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectLifecycle.h"
#include "app/tests/AppTestFixture.h"
#include "databases/EditingLanguage.h"
#include "databases/ui/SelectEditingLanguageDlg.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

using plat::ui::testing::WhenModal;

// The project's language names are swapped for four entries, one of them empty, and current
// language 2 is set. TearDown restores the names but sets the current language to 1, not to the
// saved value.
class SelectEditingLanguageTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_names = AppProjectAttributes().m_strLanguageNames;
        AppProjectAttributes().m_strLanguageNames = {"English", "Deutsch", "", "Français"};
        CurrentEditingLanguage() = 2;
    }
    void TearDown() override
    {
        AppProjectAttributes().m_strLanguageNames = m_names;
        CurrentEditingLanguage() = 1;
        AppTest::TearDown();
    }
    /// Runs the command, choosing the entry (or cancelling with -1).
    bool Choose(int index)
    {
        // The modal hook is installed before the command runs. An index below zero cancels; any
        // other index is chosen and accepted.
        WhenModal<CSelectCurrentlyActiveEditingLanguage>([index](CSelectCurrentlyActiveEditingLanguage& dialog) {
            plat::ui::testing::SaveWindowShot(dialog, "select-editing-language");
            if (index < 0) {
                dialog.OnCancel();
                return;
            }
            dialog.FindCtrl<wxChoice>(CSelectCurrentlyActiveEditingLanguage::kIdLanguageCombo)->SetSelection(index);
            dialog.OnOK();
        });
        // The two callbacks count view and navigator refreshes. The return value tells whether the
        // dialog was accepted.
        return RunSelectEditingLanguage(
            nullptr, [this] { ++m_viewRefreshes; }, [this] { ++m_navigatorRefreshes; });
    }

    decltype(CProjectAttributes::m_strLanguageNames) m_names;
    int m_viewRefreshes = 0;
    int m_navigatorRefreshes = 0;
};

// The combo always lists nine entries, "N - name". Entries past the four names, or with an empty
// name, read "N - ". The preset selectedIndex picks the entry, and OK stores the new selection.
TEST_F(SelectEditingLanguageTest, ListsTheNineLanguagesWithTheCurrentOneChosen)
{
    CSelectCurrentlyActiveEditingLanguage dialog;
    dialog.selectedIndex = 3;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Select Language");
    EXPECT_EQ(dialog.GetDlgItemText(CSelectCurrentlyActiveEditingLanguage::kIdLabel),
              "Select Currently Active Language :");
    auto* combo = dialog.FindCtrl<wxChoice>(CSelectCurrentlyActiveEditingLanguage::kIdLanguageCombo);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 9u);
    EXPECT_EQ(combo->GetString(0), "1 - English");
    EXPECT_EQ(combo->GetString(2), "3 - ");
    EXPECT_EQ(combo->GetString(3), wxString::FromUTF8("4 - Français"));
    EXPECT_EQ(combo->GetString(8), "9 - ");
    EXPECT_EQ(combo->GetSelection(), 3);
    combo->SetSelection(5);
    dialog.OnOK();
    EXPECT_EQ(dialog.selectedIndex, 5);
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
}

// Index 2 makes language 3 current (index plus one). Each refresh runs once.
TEST_F(SelectEditingLanguageTest, AnotherLanguageBecomesCurrentAndTheViewsFollow)
{
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(CurrentEditingLanguage(), 3);
    EXPECT_EQ(m_viewRefreshes, 1);
    EXPECT_EQ(m_navigatorRefreshes, 1);
    EXPECT_EQ(ListedLanguage(2), 1);
    EXPECT_EQ(ListedLanguage(3), 3);
}

// Choosing the current language (index 1) still returns true and refreshes the navigator, but not
// the view. Cancel returns false and refreshes nothing.
TEST_F(SelectEditingLanguageTest, TheSameLanguageOrCancelChangesNothing)
{
    EXPECT_TRUE(Choose(1));
    EXPECT_EQ(CurrentEditingLanguage(), 2);
    EXPECT_EQ(m_viewRefreshes, 0);
    EXPECT_EQ(m_navigatorRefreshes, 1);
    EXPECT_FALSE(Choose(-1));
    EXPECT_EQ(CurrentEditingLanguage(), 2);
    EXPECT_EQ(m_viewRefreshes, 0);
    EXPECT_EQ(m_navigatorRefreshes, 1);
}

}  // namespace
