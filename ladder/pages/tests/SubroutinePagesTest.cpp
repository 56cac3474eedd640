// The subroutine call page and the subroutine dialog.

#include <gtest/gtest.h>

#include <wx/combobox.h>

#include "PagesTestFixture.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/elements/Subroutine.h"
#include "ladder/pages/SubroutinePages.h"
#include "platform/base/File.h"

namespace {

using CallPage = CLadSubroutinePage;
using RenameDlg = CLadSubroutineRenameDlg;

// Records what the dialog asks of the ladder program.
class RecordingSubroutines : public CLadSubroutineProgram {
public:
    // Each override only records its arguments in call order, so a test can compare the exact
    // sequence of requests with a vector.
    void RenameSubroutine(int32_t number, const std::string& name) override { renamed.emplace_back(number, name); }
    void DeleteSubroutineLogic(int32_t number) override { deleted.push_back(number); }
    void MarkChanged(int change) override { changes.push_back(change); }
    std::vector<std::pair<int32_t, std::string>> renamed;
    std::vector<int32_t> deleted;
    std::vector<int> changes;
};

class SubroutinePagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Names and Numbers are parallel lists: Filling is number 3 and Mixing is number 4. The
        // tests then expect a newly added subroutine to get 5.
        m_program.Names() = {"Filling", "Mixing"};
        m_program.Numbers() = {3, 4};
        // The pages reach the program through this global; TearDown sets it back to nullptr so
        // nothing keeps pointing at this fixture's member after it is destroyed.
        SetLadSubroutineProgram(&m_program);
    }
    void TearDown() override
    {
        SetLadSubroutineProgram(nullptr);
        PagesTest::TearDown();
    }
    // A call placed in the logic screen of the number.
    bool OpenCall(CLadDrawSubroutineElements& call, uint8_t screen, const std::function<void(CallPage&)>& edit)
    {
        // The call page leaves out the subroutine whose number equals the document's screen
        // number; on screen 3 that is Filling, the subroutine that holds the call.
        m_doc.m_screen.m_nScreenNumber = screen;
        call.m_pDocument = &m_doc;
        return Open(call, [&](CCircleSheet& sheet) {
            // The page found on the sheet is used without a null check; OK is pressed after the
            // edit, and the tests read Open's result as whether that OK was accepted.
            edit(*sheet.FindPage<CallPage>());
            sheet.PressOK();
        });
    }
    RecordingSubroutines m_program;
    CLadderDoc m_doc;
};

TEST_F(SubroutinePagesTest, CallPageListsOtherSubroutinesAndStoresTheChosenNumber)
{
    CLadDrawSubroutineElements call;
    call.m_nSubroutineNumber = 4;
    // The element calls 4 from screen 3, so the list holds only Mixing and shows it preselected.
    ASSERT_TRUE(OpenCall(call, 3, [&](CallPage& page) {
        auto* combo = page.FindCtrl<wxComboBox>(CallPage::kIdName);
        ASSERT_EQ(combo->GetCount(), 1u);  // not Filling, which holds the call
        EXPECT_EQ(combo->GetValue(), "Mixing");
        // The surrounding spaces are trimmed before the name is matched, so the stored number
        // stays 4.
        SetText(page, CallPage::kIdName, "  Mixing ");
    }));
    EXPECT_EQ(call.m_nSubroutineNumber, 4u);
    const Bytes record = Record(call);
    // The record is 25 bytes long, and its last two bytes hold the called number low byte first:
    // number 4 gives 04 00.
    ASSERT_EQ(record.size(), 25u);
    EXPECT_EQ(record[23], 4);
    EXPECT_EQ(record[24], 0);
}

TEST_F(SubroutinePagesTest, ANewNameMakesANewSubroutineComparedWithCase)
{
    CLadDrawSubroutineElements call;
    // Matching against existing names is case-sensitive on this page, so "mixing" does not match
    // "Mixing". It is appended as a new subroutine and gets number 5, after 3 and 4.
    ASSERT_TRUE(OpenCall(call, 1, [&](CallPage& page) { SetText(page, CallPage::kIdName, "mixing"); }));
    EXPECT_EQ(call.m_nSubroutineNumber, 5u);
    EXPECT_EQ(m_program.Names().back(), "mixing");
}

TEST_F(SubroutinePagesTest, CallPageRefusals)
{
    struct Case {
        const char* name;
        const char* text;
        std::string message;
    };
    const std::vector<Case> cases{
        {"blank", "   ", "Please enter subroutine name."},
        {"itself", "Filling", "A Subroutine cannot call itself\nPlease choose an alternative subroutine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recorded messages makes back() refer only to the message raised by this
        // case.
        m_dialogs->Clear();
        CLadDrawSubroutineElements call;
        call.m_nSubroutineNumber = 4;
        // Screen 3 is Filling, so choosing Filling would make the subroutine call itself.
        EXPECT_FALSE(OpenCall(call, 3, [&](CallPage& page) { SetText(page, CallPage::kIdName, c.text); }));
        ASSERT_FALSE(m_dialogs->Messages().empty());
        EXPECT_EQ(m_dialogs->Messages().back().text, c.message);
        EXPECT_EQ(call.m_nSubroutineNumber, 4u);
    }
    // Neither refusal added a subroutine.
    EXPECT_EQ(m_program.Names().size(), 2u);
}

TEST_F(SubroutinePagesTest, DialogAddsRenamesAndDeletes)
{
    {
        // Constructed with 0, the dialog acts as Add: it hides the selection control and keeps OK
        // disabled until text is entered.
        RenameDlg add(0);
        add.OnInitDialog();
        EXPECT_EQ(plat::ui::FromWx(add.GetTitle()), "Add Subroutine");
        EXPECT_FALSE(add.GetDlgItem(RenameDlg::kIdSelect)->IsShown());
        EXPECT_EQ(add.GetDlgItemText(RenameDlg::kIdNameLabel), "Subroutine Name");
        EXPECT_FALSE(add.GetDlgItem(wxID_OK)->IsEnabled());
        // Unlike the call page, this dialog compares names without case, so "MIXING" is refused as
        // a duplicate and no result is set.
        add.SetDlgItemText(RenameDlg::kIdName, "MIXING");
        add.OnOK();
        EXPECT_EQ(m_dialogs->Messages().back().text, "Subroutine Name already exists.");
        EXPECT_FALSE(add.GetResult().has_value());
        // The spaces are trimmed, and Draining is added with number 5.
        add.SetDlgItemText(RenameDlg::kIdName, " Draining ");
        add.OnOK();
        EXPECT_EQ(add.GetResult(), plat::IDOK);
    }
    EXPECT_EQ(m_program.Names(), (std::vector<std::string>{"Filling", "Mixing", "Draining"}));
    EXPECT_EQ(m_program.Numbers(), (std::vector<int32_t>{3, 4, 5}));
    {
        RenameDlg rename(1);
        // Constructed with 1, the dialog renames. m_nPreselect 1 selects the second entry, Mixing,
        // and a change of case alone is still refused.
        rename.m_nPreselect = 1;
        rename.OnInitDialog();
        EXPECT_EQ(rename.GetDlgItemText(RenameDlg::kIdSelect), "Mixing");
        rename.SetDlgItemText(RenameDlg::kIdName, "mixing");
        rename.OnOK();
        EXPECT_EQ(m_dialogs->Messages().back().text, "Subroutine Name already exists.");
        rename.SetDlgItemText(RenameDlg::kIdName, "Blending");
        rename.OnOK();
        EXPECT_EQ(rename.GetResult(), plat::IDOK);
    }
    EXPECT_EQ(m_program.renamed, (std::vector<std::pair<int32_t, std::string>>{{4, "Blending"}}));
    {
        // Constructed with 2, the dialog deletes and hides the name field. With no preselection it
        // removes the first entry, Filling, number 3.
        RenameDlg remove(2);
        remove.OnInitDialog();
        EXPECT_FALSE(remove.GetDlgItem(RenameDlg::kIdName)->IsShown());
        remove.OnOK();
        EXPECT_EQ(remove.GetResult(), plat::IDOK);
    }
    EXPECT_EQ(m_program.deleted, (std::vector<int32_t>{3}));
    EXPECT_EQ(m_program.Names(), (std::vector<std::string>{"Blending", "Draining"}));
    // Each accepted dialog calls MarkChanged once, with 0, 1 and 2 in the order add, rename,
    // delete.
    EXPECT_EQ(m_program.changes, (std::vector<int>{0, 1, 2}));
}

}  // namespace
