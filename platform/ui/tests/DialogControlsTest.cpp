// The progress dialog, the resizable dialog, the splitter bar, the
// expandable group, the link, the check-box row and the two owner-drawn lists.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <algorithm>

#include "platform/base/UserDialogs.h"
#include "platform/ui/DialogResizer.h"
#include "platform/ui/QvOwnerDrawLists.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/QvSmallControls.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"

namespace plat::ui {
namespace {

using testing::PumpUiEvents;
using testing::SaveWindowShot;

// Fixture: each test gets a shown 600 by 400 owner frame, and the events are pumped so it is on
// screen before controls attach. TearDown uses Destroy, so wx deletes the frame and every child
// window the test left on it.
class DialogControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(600, 400));
        m_frame->Show();
        PumpUiEvents();
    }
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
};

// ---- progress dialog ------------------------------------------------------------------------------

TEST_F(DialogControlsTest, ProgressDialogAdvancesAndCancels)
{
    // The assertions fix the text-line layout: indexes 0, 2 and 4 give the same control, which
    // holds the title, while 1 and 3 are two other controls.
    auto dialog = std::make_unique<CQvProgressDlg>(m_frame, "Reading tags...");
    ASSERT_TRUE(dialog->HasWindow());
    EXPECT_FALSE(m_frame->IsEnabled()) << "the owner is disabled while it is open";
    EXPECT_EQ(FromWx(dialog->GetTextLine(2)->GetLabel()), "Reading tags...");
    EXPECT_EQ(dialog->GetTextLine(0), dialog->GetTextLine(2));
    EXPECT_EQ(dialog->GetTextLine(4), dialog->GetTextLine(2));
    EXPECT_NE(dialog->GetTextLine(1), dialog->GetTextLine(3));
    EXPECT_FALSE(dialog->IsStepTimerRunning());

    // With the range 0 to 4, the first StepIt brings the bar to 2 and the second to 4. After the
    // SetText calls with true, the bar shows text.
    dialog->SetRange(0, 4);
    dialog->SetText1("Screen 1");
    dialog->SetText3("step", true);
    dialog->StepIt();
    EXPECT_EQ(dialog->ProgressBar().GetPos(), 2);
    EXPECT_TRUE(dialog->ProgressBar().IsShowingText());
    dialog->SetText2("almost", true);
    dialog->StepIt();
    EXPECT_EQ(dialog->ProgressBar().GetPos(), 4);
    SaveWindowShot(*dialog, "progress_dialog");

    // Escape ends it as Close does.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    // Escape goes in as a wxEVT_CHAR_HOOK event to the dialog's own handler. Afterwards the window
    // is gone, the owner is enabled again, the text lines are null and StepIt no longer moves the
    // bar.
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(dialog->HasWindow());
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_EQ(dialog->GetTextLine(2), nullptr);
    dialog->StepIt();  // nothing after closing
    EXPECT_EQ(dialog->ProgressBar().GetPos(), 4);
}

TEST_F(DialogControlsTest, ProgressDialogStepsItselfFromItsTimer)
{
    // The third argument true starts the step timer: the bar starts at 1 with no text. The loop
    // sleeps 20 ms and pumps one event per turn until the bar reaches 3 or 3 seconds pass.
    CQvProgressDlg dialog(m_frame, "Going online", true);
    EXPECT_TRUE(dialog.IsStepTimerRunning());
    EXPECT_FALSE(dialog.ProgressBar().IsShowingText());
    EXPECT_EQ(dialog.ProgressBar().GetPos(), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (dialog.ProgressBar().GetPos() < 3 && std::chrono::steady_clock::now() < until) {
        wxMilliSleep(20);
        PumpUiEvents(1);
    }
    EXPECT_GE(dialog.ProgressBar().GetPos(), 3);
    dialog.Close();
    EXPECT_FALSE(dialog.IsStepTimerRunning());
    EXPECT_TRUE(m_frame->IsEnabled());
}

TEST_F(DialogControlsTest, ProgressDialogOverAModalDialogDisablesThatDialog)
{
    // With a modal dialog as owner, only that dialog is disabled and the frame stays enabled.
    // Leaving the inner scope destroys the progress object, and that alone enables the owner
    // again.
    auto* modal = new wxDialog(m_frame, wxID_ANY, "modal");
    modal->Show();
    {
        CQvProgressDlg dialog(modal, "Importing");
        EXPECT_FALSE(modal->IsEnabled());
        EXPECT_TRUE(m_frame->IsEnabled());
    }
    EXPECT_TRUE(modal->IsEnabled()) << "closing with the object enables the owner again";
    modal->Destroy();
}

// ---- resizable dialog -------------------------------------------------------------------------------

TEST_F(DialogControlsTest, ResizableDialogKeepsItsControlsAnchored)
{
    auto* dialog = new wxDialog(m_frame, wxID_ANY, "resizable", wxPoint(10, 10), wxSize(100, 100),
                                wxDEFAULT_DIALOG_STYLE);
    dialog->Show();
    PumpUiEvents();
    const wxSize start = dialog->GetSize();
    // The controls are added after the dialog is shown; Attach records their rectangles and the
    // dialog's size as the start from which every later resize is measured.
    auto* fixed = new wxButton(dialog, 1, "F", wxPoint(10, 10), wxSize(30, 20));
    auto* stretched = new wxTextCtrl(dialog, 2, "", wxPoint(10, 40), wxSize(50, 20));
    auto* moved = new wxButton(dialog, 3, "M", wxPoint(50, 60), wxSize(30, 20));
    auto* scaled = new wxButton(dialog, 4, "S", wxPoint(15, 15), wxSize(10, 10));
    CDialogResizer resizer;
    resizer.Attach(dialog);
    // Anchors are given as horizontal then vertical. Id 2 stretches in width only; 0, 0 scales
    // both axes by the size ratio.
    EXPECT_TRUE(resizer.SetAnchorById(2, kAnchorStretch, kAnchorFixed));
    EXPECT_TRUE(resizer.SetAnchor(moved, kAnchorMove, kAnchorMove));
    EXPECT_TRUE(resizer.SetAnchor(scaled, 0, 0));
    EXPECT_FALSE(resizer.SetAnchorById(99, 0, 0)) << "not a recorded control";
    ASSERT_NE(resizer.Grip(), nullptr);

    // The dialog grows by 50 in width and 30 in height. The stretched control's width goes from 50
    // to 100, and the moved one goes from 50,60 to 100,90. The scaled one's x becomes 15 times the
    // width ratio, truncated. The grip sits 11 pixels in from the bottom-right of the client area.
    dialog->SetSize(start.GetWidth() + 50, start.GetHeight() + 30);
    resizer.Resize();
    EXPECT_EQ(fixed->GetRect(), wxRect(10, 10, 30, 20));
    EXPECT_EQ(stretched->GetRect(), wxRect(10, 40, 100, 20));
    EXPECT_EQ(moved->GetRect(), wxRect(100, 90, 30, 20));
    const double ratioX = static_cast<double>(start.GetWidth() + 50) / start.GetWidth();
    EXPECT_EQ(scaled->GetPosition().x, static_cast<int>(15 * ratioX));
    EXPECT_EQ(resizer.Grip()->GetPosition(),
              wxPoint(dialog->GetClientSize().GetWidth() - 11, dialog->GetClientSize().GetHeight() - 11));
    SaveWindowShot(*dialog, "resizable_dialog");

    wxSize minimum;
    // Both the resizer's minimum and the dialog's own minimum size equal the size at Attach.
    resizer.GetMinMaxInfo(minimum);
    EXPECT_EQ(minimum, start);
    EXPECT_EQ(dialog->GetMinSize(), start) << "it cannot be made smaller than at attachment";

    dialog->SetSize(start);
    resizer.Resize();
    EXPECT_EQ(stretched->GetRect(), wxRect(10, 40, 50, 20)) << "back where it was";
    dialog->Destroy();
}

TEST(DialogResizerRules, AnchoredSpans)
{
    // Each case passes the near edge, far edge, size change and ratio. Fixed keeps 10..40, stretch
    // adds 50 to the far edge, and move adds it to both. Scaling gives 15*1.5 = 22.5 → 22 and
    // 25*1.5 = 37.5 → 37. Keep-near scales only the far edge, and keep-size moves the near edge to
    // 22 but keeps the width 10, giving 32.
    struct Case {
        uint32_t flags;
        int nearEdge, farEdge, delta;
        double ratio;
        CAnchorSpan expected;
    };
    const Case cases[] = {
        {kAnchorFixed, 10, 40, 50, 1.5, {10, 40}},
        {kAnchorStretch, 10, 40, 50, 1.5, {10, 90}},
        {kAnchorMove, 10, 40, 50, 1.5, {60, 90}},
        {0, 15, 25, 50, 1.5, {22, 37}},  // scaled, truncated
        {kAnchorKeepNear, 15, 25, 50, 1.5, {15, 37}},
        {kAnchorKeepSize, 15, 25, 50, 1.5, {22, 32}},
    };
    for (const Case& c : cases) {
        const CAnchorSpan span = ResizeAnchoredSpan(c.nearEdge, c.farEdge, c.flags, c.delta, c.ratio);
        EXPECT_EQ(span.nearEdge, c.expected.nearEdge) << "flags " << c.flags;
        EXPECT_EQ(span.farEdge, c.expected.farEdge) << "flags " << c.flags;
    }
}

TEST_F(DialogControlsTest, SavedPlacementIsRestoredOnlyWhenItFits)
{
    auto* dialog = new wxDialog(m_frame, wxID_ANY, "placed", wxPoint(10, 10), wxSize(200, 150));
    dialog->Show();
    CDialogResizer resizer;
    resizer.Attach(dialog);
    const wxRect area = wxDisplay(dialog).GetClientArea();
    // The arguments are two corners of a saved rectangle. One whose top edge lies below the
    // display's client area is ignored, so the dialog stays at 10,10.
    resizer.MoveDialog(20, area.GetHeight() + 5, 260, area.GetHeight() + 205);
    EXPECT_EQ(dialog->GetPosition(), wxPoint(10, 10)) << "top edge below the screen";
    resizer.MoveDialog(20, 20, 150, 100);
    EXPECT_EQ(dialog->GetSize(), wxSize(200, 150)) << "not larger than the first size";
    // Corners given in reverse are swapped: 30,20 to 300,250 gives a 270 by 230 rectangle, which
    // is larger than the first size and so is taken.
    resizer.MoveDialog(300, 250, 30, 20);  // given the wrong way round
    EXPECT_EQ(dialog->GetRect(), wxRect(30, 20, 270, 230));
    dialog->Destroy();
}

// A page inside a resizable sheet gets neither a grip nor a resize border when attached. After
// OnInitDialog, the sheet's minimum size equals what GetMinimumSize reports.
TEST_F(DialogControlsTest, PropertyPagesGetNoGrip)
{
    CResizableSheet sheet;
    ASSERT_TRUE(sheet.Create(m_frame, "Sheet"));
    auto* page = new wxPanel(sheet.GetBookCtrl());
    new wxButton(page, 5, "P", wxPoint(5, 5));
    sheet.GetBookCtrl()->AddPage(page, "One");
    sheet.CreateButtons(wxOK | wxCANCEL);
    sheet.OnInitDialog();
    EXPECT_EQ(sheet.GetMinSize(), sheet.GetMinimumSize());
    CDialogResizer resizer;
    resizer.Attach(page);
    EXPECT_EQ(resizer.Grip(), nullptr);
    EXPECT_FALSE(page->HasFlag(wxRESIZE_BORDER));
    sheet.SetSize(sheet.GetSize() + wxSize(80, 40));
    sheet.Layout();
    sheet.Show();
    SaveWindowShot(sheet, "resizable_sheet");
    sheet.Hide();
}

// ---- splitter, group, link ------------------------------------------------------------------------------

TEST_F(DialogControlsTest, SplitterMovesItsControlsWithinItsLimits)
{
    // The bar starts at x 150, width 10, between the left control at 10..150 and the right one at
    // 160..360. After a 30-pixel drag the left control widens to 170, while the right one starts
    // at 190 and shrinks to 170.
    auto* panel = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 300));
    auto* left = new wxTextCtrl(panel, 11, "", wxPoint(10, 10), wxSize(140, 100));
    auto* right = new wxTextCtrl(panel, 12, "", wxPoint(160, 10), wxSize(200, 100));
    auto* bar = new CQvControlSplitter;
    ASSERT_TRUE(bar->Create(panel, 13, wxPoint(150, 10), wxSize(10, 100)));
    bar->SetType(CQvControlSplitter::kTypeVertical, 50);
    bar->SetRange(100, 500);
    bar->AttachControlBefore(11, 0);
    bar->AttachControlAfter(12, 0);
    PumpUiEvents();
    const wxPoint origin = bar->GetScreenPosition();

    bar->BeginDrag(origin);
    EXPECT_TRUE(bar->DragTo(origin + wxPoint(30, 0)));
    EXPECT_EQ(bar->GetPosition().x, 180);
    EXPECT_EQ(left->GetRect(), wxRect(10, 10, 170, 100)) << "the near control's right edge follows";
    EXPECT_EQ(right->GetRect(), wxRect(190, 10, 170, 100)) << "the far control's left edge follows";

    // Within the range 100 to 500, a drag that would put the bar at x 100 is refused and it stays
    // at 180, while x 110 is accepted.
    EXPECT_FALSE(bar->DragTo(origin + wxPoint(-50, 0))) << "x 100 is the lowest place";
    EXPECT_EQ(bar->GetPosition().x, 180);
    EXPECT_TRUE(bar->DragTo(origin + wxPoint(-40, 0)));
    EXPECT_EQ(bar->GetPosition().x, 110);
    EXPECT_TRUE(bar->DragTo(origin + wxPoint(-30, 0))) << "and it moves right from there";

    // 49 pixels for the far control: the whole move is refused.
    const int travel = right->GetSize().GetWidth() - 49;
    const int travelled = bar->GetScreenPosition().x - origin.x;
    const wxRect barBefore = bar->GetRect();
    const wxRect leftBefore = left->GetRect();
    EXPECT_FALSE(bar->DragTo(origin + wxPoint(travelled + travel, 0)));
    EXPECT_EQ(bar->GetRect(), barBefore);
    EXPECT_EQ(left->GetRect(), leftBefore);
    EXPECT_TRUE(bar->DragTo(origin + wxPoint(travelled + travel - 1, 0))) << "50 pixels are allowed";
    bar->EndDrag();
    EXPECT_EQ(bar->m_bDragging, 0);
    EXPECT_EQ(bar->GetRelativeOffset(false), 0);
    SaveWindowShot(*panel, "splitter");

    // Side and flag: with flag 128 the after-control moves whole.
    CQvControlSplitter::AttachedControl whole{12, 0, CQvControlSplitter::kFollowRight};
    EXPECT_EQ(bar->AttachedRect(whole, wxRect(200, 10, 100, 50), 20, 0), wxRect(220, 10, 100, 50));
    CQvControlSplitter::AttachedControl beforeWhole{11, 1, CQvControlSplitter::kFollowLeft};
    EXPECT_EQ(bar->AttachedRect(beforeWhole, wxRect(10, 10, 100, 50), -5, 0), wxRect(5, 10, 100, 50));
}

TEST_F(DialogControlsTest, ExpandableGroupCollapsesAndMovesWhatIsBelow)
{
    auto* dialog = new wxDialog(m_frame, wxID_ANY, "group", wxPoint(20, 20), wxSize(300, 300));
    // The box spans y 10 to 90 and the control below starts at 97. The height the group moves, 87,
    // is the distance from the box's top to that control's top. The panel at x 250 lies outside
    // the box but crosses its height.
    auto* group = new wxStaticBox(dialog, 21, "Options", wxPoint(10, 10), wxSize(200, 80));
    auto* inside = new wxButton(dialog, 22, "In", wxPoint(20, 30), wxSize(60, 20));
    auto* below = new wxButton(dialog, 23, "Below", wxPoint(10, 97), wxSize(60, 20));
    auto* spanning = new wxPanel(dialog, 24, wxPoint(250, 5), wxSize(20, 150));
    (void)group;
    dialog->Show();
    PumpUiEvents();
    const int height = dialog->GetSize().GetHeight();

    CExpandableGroup expander;
    expander.Attach(dialog, 21);
    EXPECT_EQ(expander.m_nHeight, 87);
    EXPECT_EQ(expander.m_arrInside.size(), 2u);
    EXPECT_EQ(expander.Expand(true), 0) << "already expanded";
    // Collapsing hides the inside control, moves the one below up by 87 to y 10, shortens the
    // spanning panel from 150 to 63 and shrinks the dialog by 87. Expanding puts each back;
    // repeating either state returns 0.
    EXPECT_EQ(expander.Expand(false), 87);
    EXPECT_FALSE(inside->IsShown());
    EXPECT_EQ(below->GetPosition().y, 10);
    EXPECT_EQ(spanning->GetSize().GetHeight(), 63);
    EXPECT_EQ(dialog->GetSize().GetHeight(), height - 87);
    EXPECT_EQ(expander.Expand(false), 0) << "twice changes nothing";
    EXPECT_EQ(expander.Expand(true), 87);
    EXPECT_TRUE(inside->IsShown());
    EXPECT_EQ(below->GetPosition().y, 97);
    EXPECT_EQ(dialog->GetSize().GetHeight(), height);

    // With moveOthers false, collapsing only hides the group's controls: the height returned is 0
    // and the control below keeps y 97.
    CExpandableGroup showOnly(false);
    showOnly.Attach(dialog, 21);
    EXPECT_EQ(showOnly.Expand(false), 0);
    EXPECT_FALSE(inside->IsShown());
    EXPECT_EQ(below->GetPosition().y, 97);
    dialog->Destroy();
}

TEST_F(DialogControlsTest, LinkNotifiesItsParentOrOpensWebAddressesOnly)
{
    auto* panel = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 100));
    auto* link = new CQvHyperLinkCtrl;
    ASSERT_TRUE(link->Create(panel, 31, "Visit the web site", wxPoint(10, 10)));
    EXPECT_GT(link->GetSize().GetWidth(), 20) << "sized to its text";
    std::vector<std::string> opened;
    // The launcher records each address instead of opening a browser. The binding counts events
    // whose id is the link's 31.
    CQvHyperLinkCtrl::SetBrowserLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    int notified = 0;
    panel->Bind(EVT_QV_HYPERLINK_CLICKED, [&](wxCommandEvent& e) { notified += e.GetId() == 31 ? 1 : 0; });
    link->SetURL("https://example.org/");
    link->Click();
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(opened.empty()) << "a notifying link never opens its address";

    // Only with parent notification turned off does a click hand the https address to the
    // launcher.
    link->m_bNotifyParent = 0;
    link->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));

    std::vector<MessageBoxRequest> messages;
    const auto previous = SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        messages.push_back(request);
        return IDOK;
    });
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "http://"}) {
        link->SetURL(refused);
        link->Click();
    }
    SetMessageBoxHandler(previous);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(messages.size(), 4u);
    // The scheme check ignores case. The last launcher is replaced with one that opens nothing, so
    // that later tests can't reach the recording lambda after this test's locals are gone.
    EXPECT_TRUE(CQvHyperLinkCtrl::IsOpenableAddress("HTTP://Example.org/a?b=c"));
    CQvHyperLinkCtrl::SetBrowserLauncher([](const std::string&) { return false; });
    SaveWindowShot(*panel, "hyperlink");
}

// ---- check-box row, image list, owner-drawn lists --------------------------------------------------------

TEST_F(DialogControlsTest, CheckBoxRowTogglesTheBoxUnderAClick)
{
    auto* row = new CCheckBoxGroupCtrl;
    ASSERT_TRUE(row->Create(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(420, 30)));
    std::array<int, 16> xs{};
    // Box i spans x 25i+6 to 25i+19 and y 5 to 18, with both corners inside. The two clicks on box
    // 0 toggle it twice, back to 0, and x 22 lies in the gap before box 1 at 31.
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = static_cast<int>(i) * 25;
    row->Setup(xs);
    row->ClickAt({6, 5});  // top-left corner of box 0
    row->ClickAt({19, 18});  // its far corner counts too
    EXPECT_EQ(row->m_arrChecked[0], 0);
    row->ClickAt({25 + 10, 10});
    EXPECT_EQ(row->m_arrChecked[1], 1);
    row->ClickAt({22, 10});  // between boxes 0 and 1
    EXPECT_EQ(std::count(row->m_arrChecked.begin(), row->m_arrChecked.end(), 1), 1);
    row->Disable();
    row->ClickAt({50 + 10, 10});
    EXPECT_EQ(row->m_arrChecked[2], 0) << "no toggling while disabled";
    row->Enable();
    row->ClickAt({50 + 10, 10});
    EXPECT_EQ(row->m_arrChecked[2], 1);
    SaveWindowShot(*row, "check_box_row");
}

TEST(ImageList, MaskColourIsTheBitmapsFirstStoredPixel)
{
    // The loader answers only id 500, with a 36 by 18 magenta bitmap holding a green square.
    // Create with cx 18 cuts it into two images, and cy 0 is accepted. The magenta at 0,0 becomes
    // the mask, while the green at 6,6 stays opaque.
    CQvImageList::SetBitmapResourceLoader([](uint32_t id) {
        if (id != 500)
            return wxBitmap();
        wxImage image(36, 18);
        image.SetRGB(wxRect(0, 0, 36, 18), 255, 0, 255);  // magenta ground
        image.SetRGB(wxRect(4, 4, 8, 8), 0, 128, 0);
        return wxBitmap(image);
    });
    CQvImageList masked;
    ASSERT_TRUE(masked.Create(500, 18, 0, true));
    ASSERT_EQ(masked.GetImageCount(), 2);
    const wxImage first = masked.GetBitmap(0).ConvertToImage();
    EXPECT_TRUE(first.IsTransparent(0, 0) || (first.HasMask() && first.GetRed(0, 0) == first.GetMaskRed()));
    EXPECT_FALSE(first.IsTransparent(6, 6));

    // An id the loader doesn't know still creates an empty list and returns true; only cx 0 makes
    // Create fail. The loader is cleared at the end so that later tests start without it.
    CQvImageList missing;
    EXPECT_TRUE(missing.Create(77, 16, 16, true)) << "a bitmap that does not load leaves an empty list";
    EXPECT_EQ(missing.GetImageCount(), 0);
    CQvImageList none;
    EXPECT_FALSE(none.Create(500, 0, 0, false));
    CQvImageList::SetBitmapResourceLoader({});
}

TEST_F(DialogControlsTest, OwnerDrawnListBoxAndProgressList)
{
    auto* panel = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 400));
    auto* box = new CQvListBoxHelper;
    ASSERT_TRUE(box->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(250, 150)));
    box->AddString("Screen 1 - Main");
    box->AddString("");
    box->AddString("Screen 2");
    // The separator starts as 100 dashes. After UpdateHorizontalExtent it becomes twice (15 + 10)
    // dashes, where 15 is the length of the longest string, "Screen 1 - Main".
    EXPECT_EQ(box->m_strSeparator, std::string(100, '-'));
    box->UpdateHorizontalExtent();
    EXPECT_EQ(box->m_strSeparator, std::string(2 * (15 + 10), '-'));
    box->SetSelection(0);
    SaveWindowShot(*box, "owner_drawn_list_box");

    auto* list = new CListCtrlEx;
    ASSERT_TRUE(list->Create(panel, wxID_ANY, wxPoint(0, 160), wxSize(400, 200)));
    list->InsertColumn(0, "Module", wxLIST_FORMAT_LEFT, 120);
    list->InsertColumn(1, "Progress", wxLIST_FORMAT_LEFT, 200);
    for (long row = 0; row < 3; ++row)
        list->InsertItem(row, wxString::Format("Module %ld", row + 1));
    // Column 1 gets progress cells for 3 rows, but only rows marked with ShowProgress get a bar,
    // and each bar is 25 pixels narrower than its cell.
    list->InitProgressColumn(1, 3);
    list->ShowProgress(0);
    list->ShowProgress(2);
    list->SetProgressPos(0, 40);
    list->SetProgressPos(2, 90);
    list->UpdateProgressBars();
    ASSERT_NE(list->BarOf(0), nullptr);
    EXPECT_EQ(list->BarOf(1), nullptr) << "only rows marked shown get a bar";
    EXPECT_EQ(list->BarOf(0)->GetValue(), 40);
    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(0, 1, cell));
    EXPECT_EQ(list->BarOf(0)->GetRect().GetWidth(), cell.GetWidth() - 25);
    SaveWindowShot(*list, "progress_list");

    // After RepaintRow(2), the next update changes only row 2's bar, so row 0 keeps 40. After
    // HideProgress(2), row 2 has no bar and row 0's bar shows its new 70.
    list->SetProgressPos(0, 70);
    list->SetProgressPos(2, 10);
    list->RepaintRow(2);
    list->UpdateProgressBars();
    EXPECT_EQ(list->BarOf(2)->GetValue(), 10);
    EXPECT_EQ(list->BarOf(0)->GetValue(), 40) << "the other bars stay as they are";
    list->HideProgress(2);
    list->UpdateProgressBars();
    EXPECT_EQ(list->BarOf(2), nullptr);
    EXPECT_EQ(list->BarOf(0)->GetValue(), 70);
}

}  // namespace
}  // namespace plat::ui
