/*
 * Exercises IdDialog and IdPage, which let wx dialogs be driven in a Windows style by control id.
 * TagDialog builds controls with numeric ids, fills them from its members in OnInitDialog, refuses
 * bad input in Validate and copies values back in TransferDataFromWindow. The tests drive OK and
 * Cancel directly, through synthesised button events, inside real modal loops via CallAfter or
 * testing::WhenModal, and by simulated keys. They check that OK transfers only after validation
 * succeeds, that Cancel never transfers, and that a dialog shown again is not initialised again.
 */
#include "platform/ui/IdDialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "platform/ui/tests/UiTestShots.h"

namespace plat::ui {
namespace {

// Arbitrary control ids. The two radio ids are consecutive because CheckRadioButton and
// GetCheckedRadioButton take a first-to-last id range.
constexpr int IDC_NAME = 1001;
constexpr int IDC_ENABLED = 1002;
constexpr int IDC_KIND = 1003;
constexpr int IDC_COUNT = 1004;
constexpr int IDC_MODE_A = 1010;
constexpr int IDC_MODE_B = 1011;

// A small dialog in the system's style: members filled into controls by id
// at init, read back at OK, with a check that can refuse.
class TagDialog : public IdDialog {
public:
    // Starting values that OnInitDialog puts into the controls. The tests check later whether they
    // were overwritten.
    std::string name = "Tag1";
    bool enabled = true;
    int kind = 1;
    int count = 5;
    // The mode is stored as the id of the checked radio button, not as an index.
    int mode = IDC_MODE_B;

    TagDialog() : IdDialog(nullptr, wxID_ANY, "Tag")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Controls inside a nested panel are found by id as well.
        auto* group = new wxPanel(this);
        auto* groupSizer = new wxBoxSizer(wxVERTICAL);
        groupSizer->Add(new wxTextCtrl(group, IDC_NAME));
        groupSizer->Add(new wxCheckBox(group, IDC_ENABLED, "Enabled"));
        group->SetSizer(groupSizer);
        sizer->Add(group);
        const wxString kinds[] = {"Discrete", "Integer", "Float"};
        sizer->Add(new wxChoice(this, IDC_KIND, wxDefaultPosition, wxDefaultSize, 3, kinds));
        sizer->Add(new wxTextCtrl(this, IDC_COUNT));
        sizer->Add(new wxRadioButton(this, IDC_MODE_A, "A", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
        sizer->Add(new wxRadioButton(this, IDC_MODE_B, "B"));
        // Buttons with the IDOK and IDCANCEL ids are routed by IdDialog to OnOK and OnCancel;
        // NumberedButtonsRunOkAndCancel relies on this.
        sizer->Add(new wxButton(this, IDOK, "OK"));
        sizer->Add(new wxButton(this, IDCANCEL, "Cancel"));
        SetSizerAndFit(sizer);
    }

    bool OnInitDialog() override
    {
        // The base runs first; after it IsInitialized reports true.
        IdDialog::OnInitDialog();
        SetDlgItemText(IDC_NAME, name);
        CheckDlgButton(IDC_ENABLED, enabled ? BST_CHECKED : BST_UNCHECKED);
        // Selection 1 is the second entry, which is why the first test reads back "Integer".
        SetDlgItemSel(IDC_KIND, kind);
        SetDlgItemInt(IDC_COUNT, count);
        CheckRadioButton(IDC_MODE_A, IDC_MODE_B, mode);
        return true;
    }

    bool Validate() override
    {
        bool ok = false;
        // The ok flag separates unparsable text from a real number, so text such as "12x" is
        // refused rather than read as 0.
        const int value = GetDlgItemInt(IDC_COUNT, &ok);
        if (!ok || value < 1 || value > 100) {
            ShowMessageBox({"Count must be between 1 and 100.", "", MB_OK | MB_ICONEXCLAMATION});
            // A false return keeps the dialog open, leaves GetResult empty and skips
            // TransferDataFromWindow.
            return false;
        }
        return IdDialog::Validate();
    }

    bool TransferDataFromWindow() override
    {
        name = GetDlgItemText(IDC_NAME);
        enabled = IsDlgButtonChecked(IDC_ENABLED) == BST_CHECKED;
        kind = GetDlgItemSel(IDC_KIND);
        count = GetDlgItemInt(IDC_COUNT);
        // Gives the id of the checked button in the range, which is stored in mode as is.
        mode = GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_B);
        return true;
    }

    // Sends the same wxEVT_BUTTON command a real click would send, through the button's own
    // handler, so the id routing is exercised. ASSERT_NE in a void function returns early if the
    // id is unknown.
    void Click(int id)
    {
        wxWindow* button = GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
};

TEST(IdDialog, InitFillsControlsById)
{
    TagDialog dialog;
    // Construction alone does not initialise; only OnInitDialog does.
    EXPECT_FALSE(dialog.IsInitialized());
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.IsInitialized());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NAME), "Tag1");
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_ENABLED), BST_CHECKED);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_KIND), "Integer");
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_COUNT), 5);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_B), IDC_MODE_B);
    // FindCtrl also checks the type, so the same id asked for as a checkbox gives null.
    EXPECT_NE(dialog.FindCtrl<wxTextCtrl>(IDC_NAME), nullptr);
    EXPECT_EQ(dialog.FindCtrl<wxCheckBox>(IDC_NAME), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(4711), nullptr);
    // No result exists until OK, Cancel or EndDialog ends the dialog.
    EXPECT_FALSE(dialog.GetResult().has_value());
}

TEST(IdDialog, OkTransfersValuesAndEndsWithIdok)
{
    TagDialog dialog;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.SetDlgItemText(IDC_NAME, "Pump \xC3\xBC"));
    dialog.CheckDlgButton(IDC_ENABLED, BST_UNCHECKED);
    // The match ignores case ("float" finds "Float") and returns the selected index.
    EXPECT_EQ(dialog.SelectDlgItemString(IDC_KIND, "float"), 2);
    // Spaces around the number are accepted by the later integer read.
    dialog.SetDlgItemText(IDC_COUNT, " 42 ");
    dialog.CheckRadioButton(IDC_MODE_A, IDC_MODE_B, IDC_MODE_A);

    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(dialog.name, "Pump \xC3\xBC");
    EXPECT_FALSE(dialog.enabled);
    EXPECT_EQ(dialog.kind, 2);
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(dialog.mode, IDC_MODE_A);
}

TEST(IdDialog, RefusingValidateKeepsDialogOpenAndValues)
{
    DialogRecorder recorder;
    TagDialog dialog;
    dialog.OnInitDialog();
    dialog.SetDlgItemText(IDC_NAME, "Changed");
    // Each value is refused: one is not a number, one is empty, and two are below the range of 1
    // to 100. Each refusal shows one box, four in all.
    for (const char* bad : {"12x", "", "0", "-3"}) {
        SCOPED_TRACE(bad);
        dialog.SetDlgItemText(IDC_COUNT, bad);
        dialog.OnOK();
        EXPECT_FALSE(dialog.GetResult().has_value());
    }
    // Members keep their starting values because no transfer ran after a refused Validate.
    EXPECT_EQ(dialog.name, "Tag1");
    EXPECT_EQ(dialog.count, 5);
    ASSERT_EQ(recorder.Messages().size(), 4u);
    EXPECT_EQ(recorder.Messages()[0].text, "Count must be between 1 and 100.");

    dialog.SetDlgItemText(IDC_COUNT, "7");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(dialog.count, 7);
}

TEST(IdDialog, CancelEndsWithIdcancelWithoutTransfer)
{
    TagDialog dialog;
    dialog.OnInitDialog();
    dialog.SetDlgItemText(IDC_NAME, "Changed");
    // Cancel ends with IDCANCEL and never calls TransferDataFromWindow.
    dialog.OnCancel();
    EXPECT_EQ(dialog.GetResult(), IDCANCEL);
    EXPECT_EQ(dialog.name, "Tag1");
}

TEST(IdDialog, NumberedButtonsRunOkAndCancel)
{
    TagDialog okDialog;
    okDialog.OnInitDialog();
    okDialog.Click(IDOK);
    EXPECT_EQ(okDialog.GetResult(), IDOK);

    TagDialog cancelDialog;
    cancelDialog.OnInitDialog();
    cancelDialog.Click(IDCANCEL);
    EXPECT_EQ(cancelDialog.GetResult(), IDCANCEL);
}

TEST(IdDialog, ModalLoopInitialisesOnceAndReturnsResult)
{
    TagDialog dialog;
    std::string nameSeen;
    // The lambda runs inside the modal loop, after initialisation, so it sees the member's value
    // in the control.
    dialog.CallAfter([&] {
        nameSeen = dialog.GetDlgItemText(IDC_NAME);
        dialog.SetDlgItemText(IDC_NAME, "Valve");
        dialog.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(nameSeen, "Tag1");
    EXPECT_EQ(dialog.name, "Valve");

    // Shown again: not initialised a second time, and the close box cancels.
    dialog.CallAfter([&] { dialog.Close(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The control keeps the text typed during the first run because the second DoModal does not
    // reinitialise.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NAME), "Valve");
}

TEST(IdDialog, ModelessDialogOverAModalOneTakesInput)
{
    TagDialog modal;
    std::string typedModeless;
    std::string typedModal;
    modal.CallAfter([&] {
        // A modeless dialog owned by the modal one, whose own modal loop is still running.
        auto* details = new IdDialog(&modal, wxID_ANY, "Details");
        auto* edit = new wxTextCtrl(details, IDC_NAME);
        details->Show();
        // Yielding lets the new window appear and settle before it gets focus and keys.
        for (int i = 0; i < 20; ++i)
            wxYield();
        edit->SetFocus();
        plat::ui::testing::TypeCharInto(*details, 'x');
        typedModeless = edit->GetValue().ToStdString();
        // The modal dialog itself still takes its input.
        auto* name = modal.FindCtrl<wxTextCtrl>(IDC_NAME);
        name->SetValue("");
        name->SetFocus();
        plat::ui::testing::TypeCharInto(modal, 'y');
        typedModal = name->GetValue().ToStdString();
        // The modeless dialog is destroyed before the modal one ends, so no window outlives the
        // test.
        details->Destroy();
        modal.Click(IDCANCEL);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_EQ(typedModeless, "x");
    EXPECT_EQ(typedModal, "y");
}

TEST(IdControls, ParseIntTable)
{
    const struct {
        const char* text;
        bool isSigned;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, true, 42},
        {"  -7 ", true, true, -7},
        {"+3", true, true, 3},
        {"2147483647", true, true, 2147483647},
        {"-2147483648", true, true, -2147483647 - 1},
        {"2147483648", true, false, 0},
        {"4294967295", false, true, -1},
        {"4294967296", false, false, 0},
        {"-1", false, false, 0},
        {"12x", true, false, 0},
        {"1 2", true, false, 0},
        {"--1", true, false, 0},
        {"", true, false, 0},
        {"   ", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // ok starts with the opposite of the expected value, so the test proves the call always
        // writes it.
        bool ok = !c.ok;
        // Trace for unsigned "4294967295": it fits 32 unsigned bits and comes back as the int -1.
        // One more overflows and gives 0 with ok false. Signed reading accepts the full int range,
        // a single sign and spaces around the number, but not spaces inside it.
        EXPECT_EQ(ParseItemInt(c.text, c.isSigned, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(IdControls, PageSharesTheHelpers)
{
    TagDialog host;
    // The page and the controls below are children of host and are deleted with it.
    auto* page = new IdPage(&host);
    // The spin control's range is 0 to 500, so 250 is accepted and can be read back from the
    // control itself.
    new wxSpinCtrl(page, 2001, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 500, 0);
    auto* box = new wxCheckBox(page, 2002, "Three", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    new wxChoice(page, 2003);

    EXPECT_TRUE(page->SetDlgItemInt(2001, 250));
    EXPECT_EQ(page->GetDlgItemInt(2001), 250);
    EXPECT_EQ(page->FindCtrl<wxSpinCtrl>(2001)->GetValue(), 250);
    // BST_INDETERMINATE maps to the third state of a three-state checkbox and reads back the same.
    page->CheckDlgButton(2002, BST_INDETERMINATE);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_EQ(page->IsDlgButtonChecked(2002), BST_INDETERMINATE);
    EXPECT_TRUE(page->EnableDlgItem(2002, false));
    EXPECT_FALSE(box->IsEnabled());
    // An empty list has no index 0 to select; a missing control answers as such.
    EXPECT_FALSE(page->SetDlgItemSel(2003, 0));
    EXPECT_EQ(page->GetDlgItemSel(2003), -1);
    bool ok = true;
    // A missing id gives 0 and clears ok instead of failing.
    EXPECT_EQ(page->GetDlgItemInt(9999, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(page->SetDlgItemText(9999, "x"));
}

TEST(IdDialog, ADialogOpenedFromAModalOneStandsOverIt)
{
    wxFrame frame(nullptr, wxID_ANY, "frame");
    // With no modal dialog open, the given window is returned.
    EXPECT_EQ(TopModalDialogOr(&frame), &frame) << "no modal dialog open";
    IdDialog outer(&frame, wxID_ANY, "outer");
    wxWindow* parent = nullptr;
    // The callback runs once a dialog of this type is shown modally. It ends the dialog itself so
    // that DoModal returns.
    testing::WhenModal<IdDialog>([&](IdDialog& dialog) {
        parent = TopModalDialogOr(&frame);
        dialog.EndDialog(IDOK);
    });
    outer.DoModal();
    // While outer is modal, it is returned in place of the frame, so a dialog opened from it gets
    // outer as its parent.
    EXPECT_EQ(parent, &outer);
}

// As in the system's dialogs, Enter in an edit is OK.
TEST(IdDialog, EnterInAnEditRunsOk)
{
    TagDialog dialog;
    testing::WhenModal<TagDialog>([&](TagDialog& shown) {
        wxWindow* name = shown.FindWindow(IDC_NAME);
        ASSERT_NE(name, nullptr);
        name->SetFocus();
        testing::PumpUiEvents(20);
        // Real key input through the window system, not a synthesised event, so the edit's own
        // Enter handling is what is tested.
        wxUIActionSimulator keys;
        keys.Char(WXK_RETURN);
        // Polls for up to about half a second for the dialog to end.
        for (int i = 0; i < 50 && shown.IsModal(); ++i) {
            wxMilliSleep(10);
            testing::PumpUiEvents();
        }
        // Ending with IDCANCEL keeps a failure from hanging the modal loop; the EXPECT on DoModal
        // then fails.
        if (shown.IsModal())
            shown.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
}  // namespace plat::ui
