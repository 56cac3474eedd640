// The ladder window under Xvfb, driven through its commands and mouse
// events: drawing a rung, rung and element editing with undo, zoom, the
// rulers and what the window paints.

#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/tooltip.h>
#include <wx/aui/tabmdi.h>

#include "../../tests/EditorTestFixture.h"
#include "app/Globals.h"
#include "app/ui/panes/MainFramePanes.h"
#include "ladder/editor/LadCopyObjList.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "ladder/editor/ui/RulerSplitter.h"
#include "ladder/editor/ui/RungDialogs.h"
#include <wx/combobox.h>
#include "ladder/model/InstructionKinds.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/WindowIds.h"
#include "platform/ui/tests/UiTestShots.h"
#include "ladder/elements/DiscElements.h"
#include "tags/DataTypes.h"
#include "tags/OnlineTagValues.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"

namespace {

namespace fs = std::filesystem;
using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::WhenModal;

// An AUI MDI parent frame whose client window is the managed centre pane; OpenLadderWindow and
// InstallLadderLogicWindows open their child frames inside it.
class ViewTestFrame : public wxAuiMDIParentFrame {
public:
    ViewTestFrame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(1000, 760))
    {
        m_mgr.SetManagedWindow(this);
        m_mgr.AddPane(GetClientWindow(), wxAuiPaneInfo().CenterPane().Name("documents"));
    }
    // The manager must be uninitialised before the frame it manages is destroyed, as wxAuiManager
    // requires.
    ~ViewTestFrame() override { m_mgr.UnInit(); }
    wxAuiManager m_mgr;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty result, which the
// save test treats as a failure.
Bytes ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens one ladder window on a fresh document in a real frame for each test; the editor fixture's
// dialogs answer any message boxes, and TearDown undoes every global the tests touch.
class LadderViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A folder per process id keeps concurrent test runs apart; the project path inside it
        // sends saved ladder files there.
        m_folder = fs::temp_directory_path() / ("lumbrel-ladview-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        g_strProjectPath = (m_folder / "gui.prj").string();
        // The window factories must be installed before OpenLadderWindow is called.
        InstallLadderWindows();
        // Only status pane 1 is kept, where the view reports its zoom level.
        SetLadderViewFrameServices({[this](int pane, const std::string& text) {
                                        if (pane == 1)
                                            m_statusText = text;
                                    },
                                    {}});
        m_frame = new ViewTestFrame;
        m_frame->Show();
        auto doc = std::make_unique<CLadderDoc>();
        m_window = OpenLadderWindow(*m_frame, std::move(doc));
        ASSERT_NE(m_window, nullptr);
        m_ladder = m_window->GetLadderView();
        ASSERT_NE(m_ladder, nullptr);
        // The splitter is sized to the child frame's client area and laid out, so the view has a
        // real client size before any drawing or mouse test.
        m_ladder->GetParent()->SetSize(m_window->GetClientSize());
        m_ladder->GetParent()->Layout();
        PumpUiEvents();
    }
    void TearDown() override
    {
        // Clearing the modified flag first keeps the closing frame from asking whether to save,
        // which would wait for an answer.
        if (m_window != nullptr)
            m_window->GetDocument().SetLadderModified(false);
        if (m_frame != nullptr) {
            m_frame->Close(true);
            PumpUiEvents();
        }
        // Resets the callbacks, client factory, tool and project path the tests changed, so the
        // next test starts from the same state.
        SetLadderViewDialogs({});
        SetLadderViewFrameServices({});
        CChildFrameLad::SetClientFactory(nullptr);
        g_nCurrentLadderTool = kLadderSelectToolId;
        g_strProjectPath.clear();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
        EditorTest::TearDown();
    }

    CLadderDoc& Doc() const { return m_window->GetDocument(); }
    CLadderScreen& Screen() const { return Doc().m_screen; }
    CRulerView& RungRuler() const { return *m_window->GetSplitter()->GetRungRuler(); }

    /// The client point of a page cell's centre (page rows and columns from 1).
    plat::Point ClientOf(int32_t row, int32_t column) const
    {
        // Cells are found by page row and column in logical units, then mapped through the view's
        // zoom and scroll.
        return m_ladder->LogicalToDevice(CellCentre(row, column));
    }
    void SendMouse(wxEventType type, plat::Point client, bool leftDown)
    {
        // The event goes straight to the view's handler, so no real pointer or focus is involved.
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(client.x, client.y));
        event.m_leftDown = leftDown;
        event.SetEventObject(m_ladder);
        m_ladder->GetEventHandler()->ProcessEvent(event);
    }
    void Click(int32_t row, int32_t column)
    {
        const plat::Point at = ClientOf(row, column);
        // Motion comes first, as a real pointer arrives over a cell before it is pressed.
        SendMouse(wxEVT_MOTION, at, false);
        SendMouse(wxEVT_LEFT_DOWN, at, true);
        SendMouse(wxEVT_LEFT_UP, at, false);
    }
    /// The first element row of rung n (page rows from 1).
    int32_t FirstElementRow(int32_t rung) const
    {
        const CRung* r = Doc().FindRung(rung);
        // The header rows shown for the rung come before its element rows.
        return r->m_nFirstRow + r->m_nHeaderRowsShown;
    }
    void RungCommandAt(uint32_t id, int32_t pageRow)
    {
        // Sets the ruler's current y to the middle of the page row, as a ruler click would, so the
        // command runs on the rung there.
        RungRuler().m_nCurrentY = Middle(pageRow);
        EXPECT_TRUE(RungRuler().OnRungCommand(id)) << id;
    }
    [[nodiscard]] bool Enabled(uint32_t id) const
    {
        bool enabled = false;
        std::optional<bool> checked;
        // The call must report the command as known; only its enabled state is returned.
        EXPECT_TRUE(m_ladder->UpdateLadderCommand(id, enabled, checked)) << id;
        return enabled;
    }
    /// The last element of the kind in document order, or null.
    CDrawObjLad* LastOfKind(int32_t kind) const
    {
        CDrawObjLad* found = nullptr;
        // Keeps overwriting, so the result is the last match.
        for (CDrawObjLad* e : Doc().Elements())
            if (e->m_nKind == kind)
                found = e;
        return found;
    }
    size_t CountOf(int32_t kind) const
    {
        return static_cast<size_t>(std::count_if(Doc().Elements().begin(), Doc().Elements().end(),
                                                 [kind](const CDrawObjLad* e) { return e->m_nKind == kind; }));
    }
    /// Draws a contact and a coil on rung 1, with a parallel branch around the contact.
    void DrawFirstRung()
    {
        // On an empty screen, insert-above creates rung 1.
        ASSERT_TRUE(m_ladder->OnLadderCommand(ID_RUNG_INSERT_ABOVE));
        ASSERT_EQ(Screen().m_rungs.size(), 1u);
        const int32_t row = FirstElementRow(1);
        ASSERT_TRUE(m_ladder->OnLadderCommand(33176));  // Normally Open Contact
        EXPECT_EQ(g_nCurrentLadderTool, LAD_KIND_NO_CONTACT);
        // The contact goes in column 3 and the coil in column 21, the last column of the page.
        Click(row, 3);
        EXPECT_EQ(g_nCurrentLadderTool, kLadderSelectToolId) << "back to the selection tool after a placement";
        ASSERT_TRUE(m_ladder->OnLadderCommand(33179));  // Normally Open Coil
        Click(row, 21);
        ASSERT_EQ(CountOf(LAD_KIND_NO_CONTACT), 1u);
        ASSERT_EQ(CountOf(LAD_KIND_NO_COIL), 1u);
        // Clicking the placed contact with the selection tool selects it, which the parallel
        // command needs.
        Click(row, 3);  // selects the contact
        ASSERT_EQ(m_ladder->Selection().size(), 1u);
        EXPECT_TRUE(Enabled(ID_LAD_PARALLEL));
        ASSERT_TRUE(m_ladder->OnLadderCommand(ID_LAD_PARALLEL));
    }

    fs::path m_folder;
    ViewTestFrame* m_frame = nullptr;
    CLadderChildFrame* m_window = nullptr;
    CLadderView* m_ladder = nullptr;
    std::string m_statusText;
};

TEST_F(LadderViewTest, RungDrawnWithTheMouseStoresAsTheModelBuildsIt)
{
    DrawFirstRung();
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_LAD_SAVE));
    // The file the window's save wrote.
    const Bytes stored = ReadFileBytes(LadderElementsFilePath({}));
    ASSERT_FALSE(stored.empty());
    EXPECT_FALSE(Doc().IsLadderModified());

    // The same rung through the model and the editor core, without a window.
    CLadderScreen& screen = m_doc->m_screen;
    // The fixture's own model document; the screen needs its document before rungs are inserted.
    screen.m_pDocument = m_doc.get();
    ASSERT_NE(screen.InsertRung(0, true, false), nullptr);
    const int32_t row = screen.m_rungs[0]->m_nFirstRow + screen.m_rungs[0]->m_nHeaderRowsShown;
    // Uses the same tools and cells as DrawFirstRung, and connects the contact as the window does
    // after a placement.
    CDrawObjLad* contact = PlaceWithTool(LAD_KIND_NO_CONTACT, row, 3);
    ASSERT_NE(contact, nullptr);
    m_view->ConnectPlacedElement(contact);
    ASSERT_NE(PlaceWithTool(LAD_KIND_NO_COIL, row, 21), nullptr);
    m_view->Select(contact, false);
    ASSERT_TRUE(m_view->DrawParallelConnection(true));
    const fs::path modelFile = m_folder / "model.lad";
    ASSERT_TRUE(screen.Save(modelFile));
    // Byte equality shows that the window stores exactly what the model builds.
    EXPECT_EQ(stored, ReadFileBytes(modelFile));
    EXPECT_GE(CountOf(LAD_KIND_LINE), 3u) << "the branch's lines are in the window's document";
}

TEST_F(LadderViewTest, ElementEditsUndoAndRedo)
{
    DrawFirstRung();
    // The element count with the parallel branch in place.
    const size_t before = Doc().Elements().size();
    // Undo takes the branch away, redo brings it back.
    EXPECT_TRUE(Enabled(ID_LAD_UNDO));
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_LT(Doc().Elements().size(), before);
    EXPECT_TRUE(Enabled(ID_LAD_REDO));
    m_ladder->OnLadderCommand(ID_LAD_REDO);
    EXPECT_EQ(Doc().Elements().size(), before);

    // Delete the contact, then undo and redo the deletion.
    const int32_t row = FirstElementRow(1);
    Click(row, 3);
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    m_ladder->OnLadderCommand(ID_LAD_DELETE);
    EXPECT_EQ(CountOf(LAD_KIND_NO_CONTACT), 0u);
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(CountOf(LAD_KIND_NO_CONTACT), 1u);
    m_ladder->OnLadderCommand(ID_LAD_REDO);
    EXPECT_EQ(CountOf(LAD_KIND_NO_CONTACT), 0u);
    // Undoes the deletion so the contact is back for the steps below.
    m_ladder->OnLadderCommand(ID_LAD_UNDO);

    // Copy the coil, paste it by a click in column 10 of the next row.
    Click(row, 21);
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    EXPECT_TRUE(Enabled(ID_LAD_COPY));
    m_ladder->OnLadderCommand(ID_LAD_COPY);
    EXPECT_TRUE(Enabled(ID_LAD_PASTE));
    m_ladder->OnLadderCommand(ID_LAD_PASTE);
    EXPECT_EQ(g_nCurrentLadderTool, kLadderPasteToolId);
    // Two rows below the coil is an empty place; the click drops the copy there and returns to the
    // selection tool.
    Click(row + 2, 10);
    EXPECT_EQ(g_nCurrentLadderTool, kLadderSelectToolId);
    EXPECT_EQ(CountOf(LAD_KIND_NO_COIL), 2u);
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(CountOf(LAD_KIND_NO_COIL), 1u);

    // Cut the coil: gone, and in the clipboard for a paste.
    Click(row, 21);
    m_ladder->OnLadderCommand(ID_LAD_CUT);
    EXPECT_EQ(CountOf(LAD_KIND_NO_COIL), 0u);
    EXPECT_FALSE(LadderCopyList().IsEmpty());
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(CountOf(LAD_KIND_NO_COIL), 1u);

    // Select All, and Escape-like cancel of a chosen tool.
    m_ladder->OnLadderCommand(ID_LAD_SELECT_ALL);
    EXPECT_EQ(m_ladder->Selection().size(), Doc().Elements().size());
    // Arms the contact tool, so the cancel command has something to end.
    m_ladder->OnLadderCommand(33176);
    EXPECT_TRUE(Enabled(ID_LAD_CANCEL_SELECTION));
    m_ladder->OnLadderCommand(ID_LAD_CANCEL_SELECTION);
    EXPECT_EQ(g_nCurrentLadderTool, kLadderSelectToolId);
}

TEST_F(LadderViewTest, RungCommandsUndoAndRedo)
{
    DrawFirstRung();
    RungCommandAt(ID_RUNG_INSERT_BELOW, FirstElementRow(1));
    ASSERT_EQ(Screen().m_rungs.size(), 2u);
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(Screen().m_rungs.size(), 1u);
    m_ladder->OnLadderCommand(ID_LAD_REDO);
    EXPECT_EQ(Screen().m_rungs.size(), 2u);

    // Rows: one more, then one fewer, each undone.
    const size_t rows = Doc().FindRung(2)->m_rows.size();
    // Row commands act on the rung under the ruler's current y, here rung 2.
    RungCommandAt(ID_RUNG_INSERT_1_ROW, FirstElementRow(2));
    EXPECT_EQ(Doc().FindRung(2)->m_rows.size(), rows + 1);
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(Doc().FindRung(2)->m_rows.size(), rows);

    // Select rung 1 on the rung ruler, copy it and insert the copy before rung 2.
    const plat::Point ruler = {5, m_ladder->LogicalToDevice({0, Middle(FirstElementRow(1))}).y};
    RungRuler().OnLButtonDownAt(ruler, false, false);
    ASSERT_EQ(Screen().m_selectedRungs.size(), 1u);
    EXPECT_TRUE(Enabled(ID_LAD_COPY));
    m_ladder->OnLadderCommand(ID_LAD_COPY);
    EXPECT_FALSE(g_rungClipboard.empty());
    // Clears rung 1's selection, so only the clicked rung 2 is selected for the paste.
    Screen().ClearRungSelection();
    RungRuler().OnLButtonDownAt({5, m_ladder->LogicalToDevice({0, Middle(FirstElementRow(2))}).y}, false, false);
    // With a rung selected, paste inserts the copied rung before it, making three.
    m_ladder->OnLadderCommand(ID_LAD_PASTE);
    ASSERT_EQ(Screen().m_rungs.size(), 3u);
    EXPECT_EQ(CountOf(LAD_KIND_NO_COIL), 2u) << "the copied rung brought its coil";
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(Screen().m_rungs.size(), 2u);

    // Cut the selected rung, then delete the other one.
    Screen().ClearRungSelection();
    RungRuler().OnLButtonDownAt({5, m_ladder->LogicalToDevice({0, Middle(FirstElementRow(1))}).y}, false, false);
    // Answers Yes to the confirmation the cut asks for.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_ladder->OnLadderCommand(ID_LAD_CUT);
    EXPECT_EQ(Screen().m_rungs.size(), 1u);
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(Screen().m_rungs.size(), 2u);

    // Delete the selected rung, then undo and redo the deletion.
    Screen().ClearRungSelection();
    RungRuler().OnLButtonDownAt({5, m_ladder->LogicalToDevice({0, Middle(FirstElementRow(2))}).y}, false, false);
    ASSERT_EQ(Screen().m_selectedRungs.size(), 1u);
    m_dialogs->QueueMessageAnswer(plat::IDYES);  // the screen asks before it deletes
    m_ladder->OnLadderCommand(ID_LAD_DELETE);
    EXPECT_EQ(Screen().m_rungs.size(), 1u);
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(Screen().m_rungs.size(), 2u);
    m_ladder->OnLadderCommand(ID_LAD_REDO);
    EXPECT_EQ(Screen().m_rungs.size(), 1u);

    // An id that no rung command has: the ruler refuses it and shows a message.
    EXPECT_FALSE(RungRuler().OnRungCommand(40000));
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Invalid Command");
}

TEST_F(LadderViewTest, ZoomStepsAndTheScrollRange)
{
    DrawFirstRung();
    // At zoom 1, the default-zoom command is greyed.
    EXPECT_FALSE(Enabled(ID_LAD_ZOOM_DEFAULT));
    for (int i = 0; i < 28; ++i)
        m_ladder->OnLadderCommand(ID_LAD_ZOOM_IN);
    // 28 steps reach the upper bound of 8.0, that is 800%, and zoom in is then greyed.
    EXPECT_EQ(m_ladder->m_fZoom, 8.0f);
    EXPECT_FALSE(Enabled(ID_LAD_ZOOM_IN));
    EXPECT_EQ(m_statusText, "Zoom Level: 800%");
    int width = 0;
    int height = 0;
    m_ladder->GetVirtualSize(&width, &height);
    // The width is the page's 840 units at 800% plus 672, rounded up to whole lines of 320 pixels.
    // For example, 6720 + 672 = 7392 rounds up to 24 lines, 7680, which is below 7392 + 320.
    EXPECT_GE(width, 840 * 8 + 672);
    EXPECT_LT(width, 840 * 8 + 672 + 320) << "whole lines of 320 pixels";

    m_ladder->OnLadderCommand(ID_LAD_ZOOM_DEFAULT);
    EXPECT_EQ(m_ladder->m_fZoom, 1.0f);
    for (int i = 0; i < 3; ++i)
        m_ladder->OnLadderCommand(ID_LAD_ZOOM_OUT);
    // Three steps reach the lower bound of 0.25, and zoom out is then greyed.
    EXPECT_EQ(m_ladder->m_fZoom, 0.25f);
    EXPECT_FALSE(Enabled(ID_LAD_ZOOM_OUT));

    // The cells follow the zoom: a click still lands in its cell.
    m_ladder->OnLadderCommand(ID_LAD_ZOOM_DEFAULT);
    // One step above the default zoom, the click must still map to column 8 of the element row; a
    // second contact there shows it does.
    m_ladder->OnLadderCommand(ID_LAD_ZOOM_IN);
    m_ladder->OnLadderCommand(33176);
    Click(FirstElementRow(1), 8);
    EXPECT_EQ(CountOf(LAD_KIND_NO_CONTACT), 2u);
}

TEST_F(LadderViewTest, RulersOfferRowCommandsForOneSelectedRung)
{
    DrawFirstRung();
    // 16 element rows in rung 1: three to begin with, then 5, 4 and 4 more.
    RungCommandAt(33164, FirstElementRow(1));
    RungCommandAt(33163, FirstElementRow(1));
    RungCommandAt(33163, FirstElementRow(1));
    const int32_t rows = static_cast<int32_t>(Doc().FindRung(1)->m_rows.size());
    ASSERT_EQ(rows, 16);
    const plat::Point on = {5, m_ladder->LogicalToDevice({0, Middle(FirstElementRow(1))}).y};
    // At 16 of the 20 allowed rows, the commands up to 33163, which adds four, still fit; 33164,
    // which adds five, and 33165 are left out.
    const CMenuDef ruler = RungRuler().BuildContextMenu(on);
    for (uint32_t id : {33160u, 33161u, 33162u, 33163u})
        EXPECT_TRUE(MenuHasCommand(ruler.items, id)) << id;
    for (uint32_t id : {33164u, 33165u})
        EXPECT_FALSE(MenuHasCommand(ruler.items, id)) << id;
    EXPECT_TRUE(MenuHasCommand(ruler.items, ID_RUNG_SHOW_LABELS));

    // Logical y grows upward, so the row's frame has its top above its bottom; 40 is one row's
    // height.
    EXPECT_EQ(Screen().m_markerRect.top - Screen().m_markerRect.bottom, 40) << "the clicked row is framed";
    RungRuler().EndContextMenu();
    EXPECT_EQ(Screen().m_markerRect, plat::Rect()) << "and no longer once the menu is gone";

    // The view's context menu never carries the row commands.
    const CDrawObjLad* contact = LastOfKind(LAD_KIND_NO_CONTACT);
    ASSERT_NE(contact, nullptr);
    const CMenuDef view = m_ladder->BuildContextMenu(m_ladder->LogicalToDevice(contact->m_rect.CenterPoint()));
    EXPECT_FALSE(MenuHasCommand(view.items, 33160));
    EXPECT_FALSE(MenuHasCommand(view.items, ID_RUNG_DELETE_ROW));
    EXPECT_TRUE(MenuHasCommand(view.items, ID_RUNG_INSERT_ABOVE));
    ASSERT_FALSE(view.items.empty());
    EXPECT_TRUE(MenuHasCommand(view.items, ReplaceWithCommand(LAD_KIND_NC_CONTACT))) << "Replace With for a contact";

    // "Replace With" turns the contact into a normally closed one, in one undo step.
    m_ladder->OnLadderCommand(ReplaceWithCommand(LAD_KIND_NC_CONTACT));
    EXPECT_EQ(CountOf(LAD_KIND_NC_CONTACT), 1u);
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(CountOf(LAD_KIND_NC_CONTACT), 0u);
    EXPECT_EQ(CountOf(LAD_KIND_NO_CONTACT), 1u);

    // "Insert Multiple Rows..." takes 1 to the room left only.
    Screen().ClearRungSelection();
    // The number entry answers 5 without a dialog and checks the caption it was asked with.
    SetLadderViewDialogs({[](const std::string& caption, std::string& text) {
                              EXPECT_EQ(caption, "Enter Number of Rows");
                              text = "5";
                              return true;
                          },
                          {}, {}, {}});
    // 16 + 5 = 21 exceeds 20, so the rung keeps its 16 rows and a message states the limit.
    RungCommandAt(ID_RUNG_INSERT_ROWS, FirstElementRow(1));
    EXPECT_EQ(static_cast<int32_t>(Doc().FindRung(1)->m_rows.size()), rows) << "16 + 5 would pass 20";
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "There can be maximum 20 rows in a rung.");
}

TEST_F(LadderViewTest, WindowPaintsTheRungsAsTheModelDraws)
{
    DrawFirstRung();
    RungCommandAt(ID_RUNG_INSERT_BELOW, FirstElementRow(1));
    m_ladder->OnLadderCommand(33179);
    Click(FirstElementRow(2) + 1, 21);
    // With no selection, the selection tool and an inactive view, the window draws no handles or
    // target, so its picture can match the model's.
    m_ladder->ClearSelection();
    g_nCurrentLadderTool = kLadderSelectToolId;
    m_ladder->OnActivateView(false);

    const wxSize size = m_ladder->GetClientSize();
    ASSERT_GT(size.x, 100);
    plat::ImageCanvas painted(size.x, size.y);
    // The view's own drawing, into an image the size of its client area.
    m_ladder->Draw(painted, {0, 0, size.x, size.y});

    // The model's own drawing of the same page at the same place.
    plat::ImageCanvas model(size.x, size.y);
    model.SetScaleMapping(420, 1000, 1, -1);
    // The client rectangle in document coordinates; the model fills it with the view's background,
    // then draws the rows between its top and bottom.
    const plat::Rect box = m_ladder->ClientToDoc({0, 0, size.x, size.y});
    model.FillSolidRect(LadderNormalized(box), m_ladder->m_crBackground);
    Doc().DrawOverlay(model, m_ladder, box.top, box.bottom);
    EXPECT_TRUE(painted.ToImage() == model.ToImage()) << "the window draws what the model draws";

    // Pictures are saved only when LUM_UI_SHOTS names a folder.
    if (const char* folder = std::getenv("LUM_UI_SHOTS"); folder != nullptr && *folder != '\0') {
        ASSERT_TRUE(model.SavePng(fs::path(folder) / "ladder-model.png"));
        m_frame->Raise();
        plat::ui::testing::SaveWindowShot(*m_frame, "ladder-window");
    }
    // The title strip carries the screen's title.
    EXPECT_EQ(m_window->GetSplitter()->GetTitleStrip()->m_strTitle, "Main Logic");
}

}  // namespace

namespace {

// The project navigator and the ladder logic manager with real windows.
class NavigatorTest : public LadderViewTest {
protected:
    void SetUp() override
    {
        LadderViewTest::SetUp();
        // The fixture's own window stands for no logic screen of the project.
        m_window->Close(true);
        PumpUiEvents();
        m_window = nullptr;
        // The fixture's model document and view are released too, so only the manager's documents
        // remain.
        m_view.reset();
        m_doc.reset();
        // The root item shows this project name.
        g_strLastProjectName = "proj.prj";
        LadderLogic().CloseAll();
        m_navigator = new CTestDialog;  // the frame's child: wx deletes it
        m_holder = new wxPanel(m_frame);
        ASSERT_TRUE(m_navigator->Create(m_holder));
        // Ties the ladder logic windows to the frame and the navigator before the tree is built
        // from the project.
        InstallLadderLogicWindows(*m_frame, m_navigator);
        m_navigator->RebuildNavigator(true);
    }
    void TearDown() override
    {
        LadderLogic().CloseAll();
        LadderLogic().SetHooks({});
        CTestDialog::SetNavigatorActions({});
        PumpUiEvents();
        g_strLastProjectName.clear();
        LadderViewTest::TearDown();
    }
    // Each child of the subroutine node, as its text and its item data (the subroutine number), in
    // tree order.
    [[nodiscard]] std::vector<std::pair<std::string, int32_t>> Subroutines() const
    {
        std::vector<std::pair<std::string, int32_t>> items;
        const wxTreeItemId parent = m_navigator->m_arrNodeItems[CTestDialog::NAV_SUBROUTINES];
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_navigator->m_tree.GetFirstChild(parent, cookie); c.IsOk();
             c = m_navigator->m_tree.GetNextChild(parent, cookie))
            items.emplace_back(m_navigator->m_tree.GetItemText(c).utf8_string(), m_navigator->ItemData(c));
        return items;
    }

    CTestDialog* m_navigator = nullptr;
    wxPanel* m_holder = nullptr;
};

TEST_F(NavigatorTest, TreeOpensLogicWindowsAndFollowsTheSubroutines)
{
    CTestDialog& nav = *m_navigator;
    const wxTreeItemId root = nav.m_arrNodeItems[CTestDialog::NAV_ROOT];
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(nav.m_tree.GetItemText(root), "proj.prj");
    EXPECT_EQ(nav.m_tree.GetChildrenCount(root, false), 10u) << "three logic kinds, hardware and six sections";
    // Items carry command ids as data; this item's text ends in a space.
    EXPECT_EQ(nav.m_tree.GetItemText(nav.FindItemByData(33688)), "Go Online ");
    // An id that no item carries gives an invalid item.
    EXPECT_FALSE(nav.FindItemByData(12345).IsOk());

    // Double-clicking the main logic item opens its window with one rung and makes its view the
    // active one.
    nav.OnTreeDoubleClick(nav.m_arrNodeItems[CTestDialog::NAV_MAIN_LOGIC]);
    PumpUiEvents();
    CLadderDoc* main = LadderLogic().FindLogicWindow(SCREEN_MAIN_LOGIC);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(LadderFrameOf(*main), nullptr) << "a ladder window shows the main logic";
    EXPECT_EQ(main->m_screen.m_rungs.size(), 1u);
    EXPECT_EQ(ActiveLadderView(*m_frame), LadderFrameOf(*main)->GetLadderView());

    // New subroutines take numbers from 3 in the order they are added; renaming keeps the number.
    LadderLogic().AddNewSubroutine("Motor", false);
    LadderLogic().AddNewSubroutine("Pump", false);
    EXPECT_EQ(Subroutines(), (std::vector<std::pair<std::string, int32_t>>{{"Motor", 3}, {"Pump", 4}}));
    LadderLogic().RenameSubroutine(4, "Valve");
    EXPECT_EQ(Subroutines().back(), (std::pair<std::string, int32_t>{"Valve", 4}));

    // The subroutine's item opens its window; deleting it closes the window and drops the item.
    const wxTreeItemId parent = nav.m_arrNodeItems[CTestDialog::NAV_SUBROUTINES];
    wxTreeItemIdValue cookie;
    nav.OnTreeDoubleClick(nav.m_tree.GetFirstChild(parent, cookie));
    PumpUiEvents();
    ASSERT_TRUE(LadderLogic().IsLogicOpen(3));
    // Deleting an open subroutine closes its window and removes its item.
    LadderLogic().DeleteSubroutineLogic(3);
    PumpUiEvents();
    EXPECT_FALSE(LadderLogic().IsLogicOpen(3));
    EXPECT_EQ(Subroutines(), (std::vector<std::pair<std::string, int32_t>>{{"Valve", 4}}));

    // Lists of different lengths change nothing they cannot.
    nav.RenumberSubroutineItems({4, 9}, {});
    EXPECT_EQ(Subroutines(), (std::vector<std::pair<std::string, int32_t>>{{"Valve", 4}}));
    nav.RenumberSubroutineItems({4}, {3});
    EXPECT_EQ(Subroutines(), (std::vector<std::pair<std::string, int32_t>>{{"Valve", 3}}));

    // Right-clicks: Subroutine Logic offers adding; a subroutine's position is kept for the dialog.
    LadderLogic().AddSubroutine(6, "Fan", false);
    EXPECT_TRUE(MenuHasCommand(nav.ContextMenuFor(parent).items, 33465));
    wxTreeItemId second = nav.m_tree.GetLastChild(parent);
    const CMenuDef menu = nav.ContextMenuFor(second);
    EXPECT_TRUE(MenuHasCommand(menu.items, 33483));
    EXPECT_TRUE(MenuHasCommand(menu.items, 33484));
    // The position is zero-based among the subroutine items: after Valve, Fan is the second, so it
    // is 1.
    EXPECT_EQ(nav.m_nSubroutinePosition, 1);
    std::pair<int32_t, int32_t> asked{};
    CTestDialog::NavigatorActions actions;
    actions.runSubroutineDialog = [&](int32_t mode, int32_t preselect) { asked = {mode, preselect}; };
    CTestDialog::SetNavigatorActions(actions);
    // The delete action opens the subroutine dialog in mode 2 with the kept position preselected,
    // then resets the position to 0.
    nav.OnDeleteSubroutine();
    EXPECT_EQ(asked, (std::pair<int32_t, int32_t>{2, 1}));
    EXPECT_EQ(nav.m_nSubroutinePosition, 0);
    // The root item has no context menu.
    EXPECT_TRUE(nav.ContextMenuFor(nav.m_arrNodeItems[CTestDialog::NAV_ROOT]).items.empty());

    // Rebuilding with false leaves the tree empty, with no root.
    nav.RebuildNavigator(false);
    EXPECT_FALSE(nav.m_arrNodeItems[CTestDialog::NAV_ROOT].IsOk());
    EXPECT_EQ(nav.m_tree.GetCount(), 0u);
}

}  // namespace

namespace {

// Starts each test with two rungs, the first labelled "Start", so the label dialogs have a clash
// to find and a label to list.
class RungDialogsTest : public LadderViewTest {
protected:
    void SetUp() override
    {
        LadderViewTest::SetUp();
        ASSERT_TRUE(m_ladder->OnLadderCommand(ID_RUNG_INSERT_ABOVE));
        RungCommandAt(ID_RUNG_INSERT_BELOW, FirstElementRow(1));
        ASSERT_EQ(Screen().m_rungs.size(), 2u);
        // Shown flag 1; rung 1 keeps this label through each test.
        Screen().SetRungLabelComment("Start", "", 1, *Screen().m_rungs[0]);
    }
};

TEST_F(RungDialogsTest, LabelDialogCommitsOnOkAndRestoresOnCancel)
{
    CRung& rung = *Screen().m_rungs[1];
    // A label another rung has, in other letters: refused, the dialog stays open.
    CCommentDlg refused(m_frame);
    refused.m_pScreen = &Screen();
    refused.m_pRung = &rung;
    refused.m_nRungNumber = 2;
    // Called directly instead of showing the dialog, so the test can type and press OK without a
    // modal loop.
    refused.OnInitDialog();
    refused.SetDlgItemText(CCommentDlg::kIdLabel, "START");
    EXPECT_EQ(rung.m_strLabel, "START") << "the window previews the text as it is typed";
    refused.OnOK();
    // No result means OnOK returned without ending the dialog.
    EXPECT_FALSE(refused.GetResult().has_value());
    ASSERT_FALSE(m_dialogs->Messages().empty());
    // A difference in case only still clashes: "START" against rung 1's "Start".
    EXPECT_EQ(m_dialogs->Messages().back().text,
              "Label is already defined in rung 1 . Please define a unique label name");
    refused.OnCancel();
    EXPECT_EQ(rung.m_strLabel, "") << "Cancel puts the rung's texts back";

    // Through the rung command, with its undo record: OK commits.
    const uint32_t oldColour = theApp().m_rungStyle.labelBackColour;
    CLadderViewDialogs dialogs = LadderViewDialogs();
    // Runs the dialog without a modal loop: it fills the boxes, types and presses OK, then copies
    // the result back as InstallLadderRungDialogs does.
    dialogs.labelComment = [&](CRung& target, CRungCommentEdit& edit) {
        CCommentDlg dialog(m_frame);
        dialog.m_pScreen = &Screen();
        dialog.m_pRung = &target;
        dialog.m_strLabel = edit.label;
        dialog.m_strComment = edit.comment;
        dialog.OnInitDialog();
        dialog.SetDlgItemText(CCommentDlg::kIdLabel, "  Motor ");
        dialog.SetDlgItemText(CCommentDlg::kIdComment, "Runs the motor");
        dialog.OnOK();
        if (dialog.GetResult() != plat::IDOK)
            return false;
        edit.label = dialog.m_strLabel;
        edit.comment = dialog.m_strComment;
        return true;
    };
    SetLadderViewDialogs(dialogs);
    RungCommandAt(ID_RUNG_INSERT_LABEL, FirstElementRow(2));
    // Trimmed by OnOK and applied by the rung command.
    EXPECT_EQ(rung.m_strLabel, "Motor");
    EXPECT_EQ(rung.m_strComment, "Runs the motor");
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    // Undo brings back the empty label, since the command's undo record holds the texts from
    // before the dialog.
    EXPECT_EQ(rung.m_strLabel, "");

    // Cancel after a change of the look restores it.
    CCommentDlg look(m_frame);
    look.OnInitDialog();
    // Changes the look directly; Cancel puts back the style saved in OnInitDialog.
    theApp().m_rungStyle.labelBackColour = 0x123456;
    look.OnCancel();
    EXPECT_EQ(theApp().m_rungStyle.labelBackColour, oldColour);
}

TEST_F(RungDialogsTest, GoToLabelListsTheLabelsAndShowsTheRung)
{
    CLadGotoLabelDlg dialog(Screen(), m_frame);
    dialog.OnInitDialog();
    auto* combo = dialog.FindCtrl<wxComboBox>(CLadGotoLabelDlg::kIdLabels);
    ASSERT_NE(combo, nullptr);
    // Only rung 1 has a label, so there is one entry.
    ASSERT_EQ(combo->GetCount(), 1u);
    EXPECT_EQ(combo->GetString(0), "Start");
    dialog.SetDlgItemText(CLadGotoLabelDlg::kIdLabels, "start");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    // Kept in the letters as typed.
    EXPECT_EQ(dialog.m_strLabel, "start");

    // The view goes to the rung of a label, letter case aside; no rung has "nothing".
    SetLadderViewDialogs({{}, [](const CLadderScreen&, std::string& label) {
                              label = "START";
                              return true;
                          },
                          {}, {}});
    // Scrolled away first, so the command has to move the view.
    m_ladder->ScrollToPosition(0, 400);
    m_ladder->OnLadderCommand(ID_LAD_GOTO_LABEL);
    // "START" finds rung 1 although its label is "Start". The expected scroll y is half the page
    // height less rung 1's top, times the zoom.
    EXPECT_EQ(m_ladder->ScrollPosition().y,
              static_cast<int>((Doc().PageHeight() / 2 - Screen().m_rungs[0]->m_nTop) * m_ladder->m_fZoom));
}

TEST_F(RungDialogsTest, OverlapOptionsOpenWithTheChoiceAndGiveTheNewOne)
{
    COverlappingWarnDlg dialog(m_frame);
    dialog.m_nSelected = 2;
    // 2 checks the third button, never overwrite.
    dialog.OnInitDialog();
    plat::ui::testing::SaveWindowShot(dialog, "ladder-overlap-options");
    EXPECT_EQ(dialog.GetCheckedRadioButton(COverlappingWarnDlg::kIdAsk, COverlappingWarnDlg::kIdNeverOverwrite),
              COverlappingWarnDlg::kIdNeverOverwrite);
    dialog.CheckRadioButton(COverlappingWarnDlg::kIdAsk, COverlappingWarnDlg::kIdNeverOverwrite,
                            COverlappingWarnDlg::kIdAlwaysOverwrite);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    // AlwaysOverwrite, id 1001, maps back to 1.
    EXPECT_EQ(dialog.m_nSelected, 1);

    // The window's command runs it: with the dialogs installed the command is there to choose.
    SetLadderViewDialogs({});
    // Only the installed callbacks are in place; the command is enabled once an overlap dialog is
    // set.
    InstallLadderRungDialogs();
    EXPECT_TRUE(Enabled(ID_LAD_OVERLAP_OPTIONS));
    const int32_t before = g_nOverlapAction;
    g_nOverlapAction = 0;
    // WhenModal runs the callback on the dialog once it is shown modally, so the command's dialog
    // can be answered.
    WhenModal<COverlappingWarnDlg>([](COverlappingWarnDlg& shown) {
        EXPECT_EQ(shown.m_nSelected, 0);
        shown.CheckRadioButton(COverlappingWarnDlg::kIdAsk, COverlappingWarnDlg::kIdNeverOverwrite,
                               COverlappingWarnDlg::kIdNeverOverwrite);
        shown.OnOK();
    });
    m_ladder->OnLadderCommand(ID_LAD_OVERLAP_OPTIONS);
    // The command writes the chosen option into the global action; the previous value is restored
    // afterwards.
    EXPECT_EQ(g_nOverlapAction, 2);
    g_nOverlapAction = before;
}

}  // namespace

namespace {

TEST_F(LadderViewTest, KeyboardMovesBetweenElementsAndRungs)
{
    DrawFirstRung();
    const int32_t row = FirstElementRow(1);
    m_ladder->ClearSelection();
    Click(row, 3);
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    // Right moves the selection to the next element in the row, the coil.
    EXPECT_TRUE(m_ladder->OnKeyDownAt(WXK_RIGHT, 0));
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    EXPECT_EQ(m_ladder->Selection().front()->m_nKind, LAD_KIND_NO_COIL);
    m_ladder->OnKeyDownAt(WXK_LEFT, 0);
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    EXPECT_EQ(m_ladder->Selection().front()->m_nKind, LAD_KIND_NO_CONTACT);

    // Page Down on the last rung and Page Up on rung 1 stay where they are.
    const wxPoint start = m_ladder->ScrollPosition();
    // With only one rung, neither key moves the view.
    m_ladder->OnKeyDownAt(WXK_PAGEDOWN, 0);
    m_ladder->OnKeyDownAt(WXK_PAGEUP, 0);
    EXPECT_EQ(m_ladder->ScrollPosition(), start);
    RungCommandAt(ID_RUNG_INSERT_BELOW, row);
    m_ladder->OnKeyDownAt(WXK_PAGEDOWN, 0);
    // Page Down from rung 1 brings rung 2 into place: the scroll y is half the page height less
    // rung 2's top, at zoom 1.
    EXPECT_EQ(m_ladder->ScrollPosition().y, Doc().PageHeight() / 2 - Doc().FindRung(2)->m_nTop);
}

TEST_F(LadderViewTest, TooltipShowsOnlyWithTheSelectionTool)
{
    DrawFirstRung();
    // Tag 40 gives the contact something to describe in its tip.
    AddTag(40, "PUSH", "I1", TAG_IO_PLC1, DISCRETE);
    for (CDrawObjLad* e : Doc().Elements())
        if (e->m_nKind == LAD_KIND_NO_CONTACT)
            dynamic_cast<CLadDrawDiscElements&>(*e).m_nTagId = 40;
    const auto tipText = [this] {
        const wxToolTip* tip = m_ladder->GetToolTip();
        return tip != nullptr ? tip->GetTip().ToStdString() : std::string();
    };
    const plat::Point onContact = ClientOf(FirstElementRow(1), 3);
    SendMouse(wxEVT_MOTION, {onContact.x + 2, onContact.y}, false);  // not where the tip was last asked for
    EXPECT_NE(tipText().find("Normally Open Contact"), std::string::npos);
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_LAD_COPY));
    // Copy then paste arms the paste tool, under which no tip is shown.
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_LAD_PASTE));
    ASSERT_EQ(g_nCurrentLadderTool, kLadderPasteToolId);
    SendMouse(wxEVT_MOTION, ClientOf(FirstElementRow(1) + 1, 8), false);
    EXPECT_EQ(tipText(), "") << "the contact's tip is gone while its copy waits to be dropped";
    // Ends the waiting paste.
    m_ladder->CancelTool();
}

TEST_F(LadderViewTest, ContextMenuItemsStayEnabledWhileThePopupIsShown)
{
    DrawFirstRung();
    const CDrawObjLad* contact = LastOfKind(LAD_KIND_NO_CONTACT);
    ASSERT_NE(contact, nullptr);
    const CMenuDef menu = m_ladder->BuildContextMenu(m_ladder->LogicalToDevice(contact->m_rect.CenterPoint()));
    // The rung under the click has its label rows, no rung is selected: the label items still apply there.
    const uint32_t labelItem = MenuHasCommand(menu.items, 33168) ? 33168u : 33167u;
    ASSERT_TRUE(MenuHasCommand(menu.items, labelItem));
    // The wx menu built from the items must carry them enabled from the start.
    const std::unique_ptr<wxMenu> popup(m_ladder->BuildWxMenu(menu.items));
    for (const uint32_t id : {labelItem, ReplaceWithCommand(LAD_KIND_NC_CONTACT)}) {
        const wxMenuItem* item = popup->FindItem(CommandToWindowId(id));
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->IsEnabled()) << id;
        // The popup asks again while it opens; the view answers, not the frame with the menu bar's rules.
        wxUpdateUIEvent update(CommandToWindowId(id));
        update.SetEventObject(popup.get());
        // The view handling the update event means the popup's state comes from the view's own
        // rules.
        EXPECT_TRUE(m_ladder->GetEventHandler()->ProcessEvent(update)) << id;
        EXPECT_TRUE(update.GetEnabled()) << id;
    }
}

TEST_F(LadderViewTest, UpdatingAllViewsRepaintsTheRungRuler)
{
    DrawFirstRung();
    int paints = 0;
    // Counts paints, and skips so the ruler still draws.
    RungRuler().Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Flushes any pending paint before counting starts.
    RungRuler().Update();
    PumpUiEvents();
    paints = 0;
    m_ladder->Refresh(false);
    m_ladder->Update();
    PumpUiEvents();
    ASSERT_EQ(paints, 0) << "the ladder window's own repaint leaves the ruler alone";
    // A syntax check ends with this update; the ruler draws the rows' error marks from the check's list,
    // and a stale picture would keep marks of errors already mended.
    Doc().UpdateAllViews(0, nullptr);
    RungRuler().Update();
    PumpUiEvents();
    EXPECT_GT(paints, 0);
}

TEST_F(LadderViewTest, DoubleClickOnAnEmptyCellStartsALine)
{
    DrawFirstRung();
    m_ladder->ClearSelection();
    const size_t lines = CountOf(LAD_KIND_LINE);
    const plat::Point at = ClientOf(FirstElementRow(1) + 1, 12);
    // A double-click on an empty cell arms the line tool with a line started there.
    SendMouse(wxEVT_LEFT_DCLICK, at, true);
    EXPECT_EQ(g_nCurrentLadderTool, kLadderLineToolId);
    SendMouse(wxEVT_LEFT_UP, at, false);
    // Cancelling before the line is drawn takes the started line away.
    m_ladder->CancelTool();
    EXPECT_EQ(g_nCurrentLadderTool, kLadderSelectToolId);
    EXPECT_EQ(CountOf(LAD_KIND_LINE), lines) << "the line never drawn is taken away";
}

TEST_F(LadderViewTest, EditFilesAnUndoRecordOnlyWhenTheSheetEndsWithOk)
{
    DrawFirstRung();
    bool answer = false;
    int sheets = 0;
    CLadderElementServices services;
    // The property sheet returns answer: false acts as Cancel and true as OK.
    services.runPropertySheet = [&](CLadderSheetRequest&) {
        ++sheets;
        return answer;
    };
    SetLadderElementServices(services);
    m_ladder->ClearSelection();
    Click(FirstElementRow(1), 3);
    ASSERT_TRUE(Enabled(ID_LAD_EDIT));
    const size_t records = m_ladder->UndoLists().m_undoRecords.size();
    m_ladder->OnLadderCommand(ID_LAD_EDIT);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(m_ladder->UndoLists().m_undoRecords.size(), records) << "Cancel files nothing";
    answer = true;
    m_ladder->OnLadderCommand(ID_LAD_EDIT);
    EXPECT_EQ(m_ladder->UndoLists().m_undoRecords.size(), records + 1);
    EXPECT_TRUE(Doc().IsLadderModified());
}

}  // namespace

namespace {

TEST_F(LadderViewTest, ColumnRulerTicksFollowZoomAndScroll)
{
    CRulerView& ruler = *m_window->GetSplitter()->GetColumnRuler();
    // The column ruler at zoom 2, scrolled 20 pixels. Columns are 40 units, so 80 pixels, and tick
    // i sits at 80 i - 20, which is 60 for the first.
    ruler.UpdateRuler(1, 20, 0, 0, 0, 840, 2000, 2.0f);
    plat::ImageCanvas canvas(1800, 20);
    ruler.DrawRuler(canvas, {1800, 20});
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(canvas.GetDevicePixel(80 * i - 20, 10), plat::RGB(0, 0, 0)) << "tick " << i;
    // The 840-unit page holds 21 columns of 40, so there is no tick at the 22nd position.
    EXPECT_NE(canvas.GetDevicePixel(80 * 22 - 20, 10), plat::RGB(0, 0, 0)) << "no 22nd column";
    // One pixel right of the third tick, at 221, is not black.
    EXPECT_NE(canvas.GetDevicePixel(80 * 3 - 19, 18), plat::RGB(0, 0, 0)) << "ticks are one pixel wide";
}

TEST_F(LadderViewTest, HintThreeLeavesTheSelectionListAlone)
{
    DrawFirstRung();
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    // Passing the selection list itself leaves the selection as it is.
    m_ladder->OnUpdate(3, const_cast<std::vector<CDrawObjLad*>*>(&m_ladder->Selection()));
    EXPECT_EQ(m_ladder->Selection().size(), 1u);
    std::vector<CDrawObjLad*> leaving = m_ladder->Selection();
    // A separate list with the same elements deselects them.
    m_ladder->OnUpdate(3, &leaving);
    EXPECT_TRUE(m_ladder->Selection().empty());
}

}  // namespace

namespace {

TEST_F(LadderViewTest, SelectedElementsRepaintTheirHandles)
{
    DrawFirstRung();
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    const CDrawObjLad& contact = *m_ladder->Selection().front();
    const plat::Rect bare = m_ladder->DocToClient(contact.m_rect);
    plat::Rect shown = m_ladder->ElementInvalidationRect(contact);
    EXPECT_EQ(bare.left - shown.left, 6) << "5 pixels of handles and one";
    m_ladder->OnLadderCommand(ID_LAD_ZOOM_IN);
    m_ladder->OnLadderCommand(ID_LAD_ZOOM_IN);
    m_ladder->OnLadderCommand(ID_LAD_ZOOM_IN);
    m_ladder->OnLadderCommand(ID_LAD_ZOOM_IN);
    ASSERT_EQ(m_ladder->m_fZoom, 2.0f);
    shown = m_ladder->ElementInvalidationRect(contact);
    // At zoom 2 the margin is 11 pixels: the handles' 5 doubled, plus one.
    EXPECT_EQ(m_ladder->DocToClient(contact.m_rect).left - shown.left, 11);
    m_ladder->OnActivateView(false);
    shown = m_ladder->ElementInvalidationRect(contact);
    EXPECT_EQ(m_ladder->DocToClient(contact.m_rect).left - shown.left, 1) << "no handles in an inactive view";
}

TEST_F(LadderViewTest, TargetCellOfAWideBoxStopsAtTheRightRail)
{
    plat::ImageCanvas canvas(200, 200);
    g_nCurrentLadderTool = 31;  // Timer
    m_ladder->m_rectTarget = Cell(3, 20);
    // Without rungs, the target is left as it was set.
    m_ladder->DrawTargetCell(canvas);
    EXPECT_EQ(m_ladder->m_rectTarget, Cell(3, 20)) << "an empty screen shows no target";

    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_RUNG_INSERT_ABOVE));
    g_nCurrentLadderTool = 31;
    const int32_t row = FirstElementRow(1);
    // Column 20 is near the right end, so a wide box there would pass the rail.
    m_ladder->m_rectTarget = Cell(row, 20);
    plat::ImageCanvas page(900, 900);
    m_ladder->DrawTargetCell(page);
    // The box is clamped at the right rail, at half the page width, and extended to the left
    // instead.
    EXPECT_EQ(m_ladder->m_rectTarget.right, Doc().PageWidth() / 2);
    EXPECT_LT(m_ladder->m_rectTarget.left, Cell(row, 20).left);
    g_nCurrentLadderTool = kLadderSelectToolId;
}

}  // namespace

namespace {

TEST_F(LadderViewTest, ReplaceAddWithMultiplyInOneUndoStep)
{
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_RUNG_INSERT_ABOVE));
    ASSERT_TRUE(m_ladder->OnLadderCommand(33202));  // Add
    Click(FirstElementRow(1), 5);
    // Kind 21 is the placed Add box.
    ASSERT_EQ(CountOf(21), 1u);
    CDrawObjLad* add = nullptr;
    for (CDrawObjLad* e : Doc().Elements())
        if (e->m_nKind == 21)
            add = e;
    ASSERT_NE(add, nullptr);
    const plat::Rect place = add->m_rect;
    const CMenuDef menu = m_ladder->BuildContextMenu(m_ladder->LogicalToDevice(place.CenterPoint()));
    ASSERT_TRUE(MenuHasCommand(menu.items, ReplaceWithCommand(23)));
    // The menu offers other kinds but not the element's own.
    EXPECT_FALSE(MenuHasCommand(menu.items, ReplaceWithCommand(21))) << "not itself";
    m_ladder->OnLadderCommand(ReplaceWithCommand(23));
    EXPECT_EQ(add->m_nKind, 23);
    // The element changes kind in place and keeps its rectangle.
    EXPECT_EQ(add->m_rect, place);
    // One undo brings back the Add, so the replacement was a single step.
    m_ladder->OnLadderCommand(ID_LAD_UNDO);
    EXPECT_EQ(CountOf(21), 1u);
    EXPECT_EQ(CountOf(23), 0u);
}

}  // namespace

TEST_F(LadderViewTest, OnlineContextMenuForcesAndReleasesTheContactsPoint)
{
    DrawFirstRung();
    CTagList* input = AddTag(40, "PUSH", "I1", TAG_IO_PLC1, DISCRETE);
    SetAddress(*input, PLC_MEMORY_I, 1);
    CLadDrawDiscElements* contact = nullptr;
    for (CDrawObjLad* e : Doc().Elements())
        if (e->m_nKind == LAD_KIND_NO_CONTACT)
            contact = dynamic_cast<CLadDrawDiscElements*>(e);
    ASSERT_NE(contact, nullptr);
    contact->m_nTagId = 40;
    const plat::Point at = m_ladder->LogicalToDevice(contact->m_rect.CenterPoint());
    // Offline, the menu offers no forcing.
    EXPECT_FALSE(MenuHasCommand(m_ladder->BuildContextMenu(at).items, ID_TAG_FORCE_ON)) << "offline";

    // Online for both the model services and the tag query; writes are recorded instead of sent.
    CLadderModelServices services = LadderModelServices();
    services.isOnline = [] { return true; };
    const CLadderModelServices previous = SetLadderModelServices(services);
    SetOnlineQuery([] { return true; });
    std::vector<std::pair<std::string, int>> writes;
    SetOnlineValueWriter([&](const CTagList& tag, const std::string& text, int mode) {
        EXPECT_EQ(&tag, input);
        writes.emplace_back(text, mode);
        return true;
    });
    const CMenuDef menu = m_ladder->BuildContextMenu(at);
    for (uint32_t id : {ID_TAG_SET_ON, ID_TAG_SET_OFF, ID_TAG_FORCE_ON, ID_TAG_FORCE_OFF})
        EXPECT_TRUE(MenuHasCommand(menu.items, id)) << id;
    // The popup carries ids the window system takes, and its pick reaches the command.
    const std::unique_ptr<wxMenu> popup(m_ladder->BuildWxMenu(menu.items));
    for (const wxMenuItem* item : popup->GetMenuItems()) {
        if (!item->IsSeparator() && !item->IsSubMenu()) {
            // Each id must lie in the range wx accepts for menu items.
            EXPECT_TRUE(item->GetId() >= 0 && item->GetId() < 0x7fff) << item->GetItemLabelText();
        }
    }
    const int forceOn = CommandToWindowId(ID_TAG_FORCE_ON);
    ASSERT_NE(popup->FindItem(forceOn), nullptr);
    wxCommandEvent pick(wxEVT_MENU, forceOn);
    pick.SetEventObject(m_ladder);
    // The pick goes through the view's menu handler, as a real popup selection would.
    m_ladder->GetEventHandler()->ProcessEvent(pick);
    (void)m_ladder->BuildContextMenu(at);
    EXPECT_TRUE(m_ladder->OnLadderCommand(ID_TAG_FORCE_RELEASE));
    // Both writes carry the value "1" to the contact's tag: a force, then a release.
    const std::vector<std::pair<std::string, int>> expected = {{"1", TAG_FORCE}, {"1", TAG_RELEASE_FORCE}};
    EXPECT_EQ(writes, expected);

    SetOnlineValueWriter({});
    SetOnlineQuery({});
    SetLadderModelServices(previous);
}

TEST_F(LadderViewTest, OnlineContextMenuCarriesTheBreakpointItemsOfTheElementsPlace)
{
    DrawFirstRung();
    CDrawObjLad* contact = nullptr;
    for (CDrawObjLad* e : Doc().Elements())
        if (e->m_nKind == LAD_KIND_NO_CONTACT)
            contact = e;
    ASSERT_NE(contact, nullptr);
    const plat::Point at = m_ladder->LogicalToDevice(contact->m_rect.CenterPoint());
    constexpr uint32_t kAddBreakPoint = 3024;

    CLadderModelServices services = LadderModelServices();
    services.isOnline = [] { return true; };
    std::vector<int32_t> asked, picked;
    // The model is asked for items with the element's screen, rung, row and column, after the
    // view's own items.
    services.onlineMenuItems = [&](uint8_t screen, int32_t rung, int32_t row, int32_t column, size_t itemsAlready) {
        asked = {screen, rung, row, column};
        EXPECT_GT(itemsAlready, 0u);
        return std::vector<std::pair<uint32_t, std::string>>{{0, ""}, {kAddBreakPoint, "Add Break Point"}};
    };
    services.onlineMenuCommand = [&](uint32_t command, uint8_t screen, int32_t rung, int32_t row, int32_t column) {
        EXPECT_EQ(command, kAddBreakPoint);
        picked = {screen, rung, row, column};
    };
    const CLadderModelServices previous = SetLadderModelServices(services);
    SetOnlineQuery([] { return true; });

    const CMenuDef menu = m_ladder->BuildContextMenu(at);
    EXPECT_TRUE(MenuHasCommand(menu.items, kAddBreakPoint));
    const std::vector<int32_t> place = {Doc().m_screen.m_nScreenNumber, contact->GetRungNumber(), contact->m_nRow,
                                        contact->m_nColumn};
    EXPECT_EQ(asked, place);
    wxCommandEvent pick(wxEVT_MENU, CommandToWindowId(kAddBreakPoint));
    pick.SetEventObject(m_ladder);
    m_ladder->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(picked, place) << "the pick reaches the online manager with the element's place";

    SetOnlineQuery({});
    SetLadderModelServices(previous);
}

// Online, the rung ruler's context menu and double click carry the
// breakpoint address of the row under the pointer.
TEST_F(LadderViewTest, RungRulerSendsTheBreakpointAddressOfTheRowOnline)
{
    DrawFirstRung();
    const CDrawObjLad* contact = LastOfKind(LAD_KIND_NO_CONTACT);
    ASSERT_NE(contact, nullptr);
    constexpr uint32_t kAddBreakPoint = 3024;
    CLadderModelServices services = LadderModelServices();
    services.isOnline = [] { return true; };
    std::vector<int32_t> asked;
    std::vector<std::vector<int32_t>> picked;
    services.onlineMenuItems = [&](uint8_t screen, int32_t rung, int32_t row, int32_t column, size_t) {
        asked = {screen, rung, row, column};
        return std::vector<std::pair<uint32_t, std::string>>{{kAddBreakPoint, "Add Break Point"}};
    };
    services.onlineMenuCommand = [&](uint32_t command, uint8_t screen, int32_t rung, int32_t row, int32_t column) {
        picked.push_back({static_cast<int32_t>(command), screen, rung, row, column});
    };
    const CLadderModelServices previous = SetLadderModelServices(services);
    SetOnlineQuery([] { return true; });
    // Puts the ladder in a debug state; the double-click below then sends the breakpoint command.
    g_nLadderDebugState = 2;

    // An x of 5 on the rung ruler, at the contact's row.
    const plat::Point on = {5, m_ladder->LogicalToDevice({0, contact->m_rect.CenterPoint().y}).y};
    const std::vector<int32_t> place = {Doc().m_screen.m_nScreenNumber, contact->GetRungNumber(), contact->m_nRow,
                                        contact->m_nColumn};
    const CMenuDef menu = RungRuler().BuildContextMenu(on);
    EXPECT_TRUE(MenuHasCommand(menu.items, kAddBreakPoint));
    // Online, the ruler's menu offers the breakpoint items but no rung editing.
    EXPECT_FALSE(MenuHasCommand(menu.items, ID_RUNG_INSERT_ABOVE)) << "no editing online";
    EXPECT_EQ(asked, place);
    wxCommandEvent pick(wxEVT_MENU, CommandToWindowId(kAddBreakPoint));
    pick.SetEventObject(&RungRuler());
    RungRuler().GetEventHandler()->ProcessEvent(pick);
    RungRuler().OnLButtonDblClkAt(on);
    std::vector<int32_t> expected{static_cast<int32_t>(kAddBreakPoint)};
    expected.insert(expected.end(), place.begin(), place.end());
    // Both the menu pick and the double-click send the same command with the same place.
    EXPECT_EQ(picked, (std::vector<std::vector<int32_t>>{expected, expected}));

    // Outside debug mode a double click sets nothing.
    g_nLadderDebugState = 0;
    RungRuler().OnLButtonDblClkAt(on);
    EXPECT_EQ(picked.size(), 2u);
    SetOnlineQuery({});
    SetLadderModelServices(previous);
}

namespace {

// The Edit menu greys what would do nothing: a parallel where none can be
// drawn, the overlap options without their dialog.
TEST_F(LadderViewTest, EditMenuGreysCommandsThatCannotRun)
{
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_RUNG_INSERT_ABOVE));
    const int32_t row = FirstElementRow(1);
    EXPECT_FALSE(Enabled(ID_LAD_PARALLEL)) << "nothing selected";
    ASSERT_TRUE(m_ladder->OnLadderCommand(33176));  // Normally Open Contact
    // Column 1, next to the left rail, where no parallel branch can be drawn around the element.
    Click(row, 1);
    ASSERT_TRUE(m_ladder->OnLadderCommand(33179));  // Normally Open Coil
    Click(row, 21);
    Click(row, 1);
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    EXPECT_FALSE(Enabled(ID_LAD_PARALLEL)) << "a block in the first column";
    const size_t lines = CountOf(LAD_KIND_LINE);
    // The command still runs but draws no line.
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_LAD_PARALLEL));
    EXPECT_EQ(CountOf(LAD_KIND_LINE), lines);

    SetLadderViewDialogs({});
    // Without an installed overlap dialog the command is greyed; any callback enables it, even one
    // that always declines.
    EXPECT_FALSE(Enabled(ID_LAD_OVERLAP_OPTIONS));
    CLadderViewDialogs dialogs;
    dialogs.overlapOptions = [](int32_t&) { return false; };
    SetLadderViewDialogs(dialogs);
    EXPECT_TRUE(Enabled(ID_LAD_OVERLAP_OPTIONS));
    SetLadderViewDialogs({});
}

// A selected element shows its selection mark in the window (a blue outline
// on its rectangle), and loses it with the selection.
TEST_F(LadderViewTest, WindowMarksTheSelectedElement)
{
    DrawFirstRung();
    ASSERT_EQ(m_ladder->Selection().size(), 1u);
    // An active view, since an inactive one draws no handles.
    m_ladder->OnActivateView(true);
    const CDrawObjLad& contact = *m_ladder->Selection().front();
    const plat::Rect outline = m_ladder->DocToClient(LadderNormalized(contact.m_rect));
    const wxSize size = m_ladder->GetClientSize();
    // Counts pure-blue pixels along the top and bottom edges of the element's outline in a fresh
    // drawing.
    const auto blueOnOutline = [&] {
        plat::ImageCanvas painted(size.x, size.y);
        m_ladder->Draw(painted, {0, 0, size.x, size.y});
        int blue = 0;
        for (int x = std::min(outline.left, outline.right); x <= std::max(outline.left, outline.right); ++x)
            for (int y : {outline.top, outline.bottom})
                blue += painted.GetDevicePixel(x, y) == plat::RGB(0, 0, 255) ? 1 : 0;
        return blue;
    };
    EXPECT_GT(blueOnOutline(), 10);
    m_ladder->ClearSelection();
    EXPECT_EQ(blueOnOutline(), 0);
}

// Clicking an element selects it and leaves the ladder unmodified: closing
// the window then asks nothing.
TEST_F(LadderViewTest, ClickThatMovesNothingLeavesTheLadderUnmodified)
{
    DrawFirstRung();
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_LAD_SAVE));
    ASSERT_FALSE(Doc().IsLadderModified());
    m_ladder->ClearSelection();
    Click(FirstElementRow(1), 3);
    EXPECT_FALSE(Doc().IsLadderModified()) << "select click";
    // A second click on the selected contact changes nothing either.
    Click(FirstElementRow(1), 3);
    EXPECT_FALSE(Doc().IsLadderModified()) << "second click";
    EXPECT_EQ(m_ladder->Selection().size(), 1u);
}

}  // namespace

namespace {

// The rung ruler asks the online manager for the breakpoint mark of every
// element row it paints, at the row's own height beside the view.
TEST_F(LadderViewTest, RungRulerDrawsTheBreakpointMarkOfEveryElementRowAtItsHeight)
{
    DrawFirstRung();
    RungCommandAt(ID_RUNG_INSERT_BELOW, FirstElementRow(1));
    ASSERT_EQ(Screen().m_rungs.size(), 2u);
    // Zoomed, so row tops must go through the view's mapping to match.
    ASSERT_TRUE(m_ladder->OnLadderCommand(ID_LAD_ZOOM_IN));
    PumpUiEvents();

    // One marker request: the row's top in ruler pixels and where the row is.
    struct Asked {
        int32_t top, screen, rung, row;
        bool operator==(const Asked&) const = default;
    };
    const wxSize size = RungRuler().GetClientSize();
    ASSERT_GT(size.y, 200);
    std::vector<Asked> asked;
    CLadderModelServices services = LadderModelServices();
    // Records each call and paints a small blue square just below the given top.
    services.drawBreakpointMarker = [&asked](plat::Canvas& canvas, int32_t top, uint8_t screen, int32_t rung,
                                             int32_t row) {
        asked.push_back({top, screen, rung, row});
        canvas.FillSolidRect({1, top + 2, 4, top + 5}, plat::RGB(0, 0, 255));
    };
    const CLadderModelServices previous = SetLadderModelServices(services);
    plat::ImageCanvas canvas(size.x, size.y);
    RungRuler().DrawRuler(canvas, {size.x, size.y});
    SetLadderModelServices(previous);

    const int32_t screen = Screen().m_nScreenNumber;
    // A row's top in ruler device pixels, as the view maps page rows.
    const auto rowTop = [this](int32_t pageRow) { return m_ladder->LogicalToDevice({0, Top(pageRow)}).y; };
    std::vector<Asked> expected;
    for (int32_t rung = 1; rung <= 2; ++rung)
        for (int32_t row = 1; row <= static_cast<int32_t>(Doc().FindRung(rung)->m_rows.size()); ++row)
            expected.push_back({rowTop(FirstElementRow(rung) + row - 1), screen, rung, row});
    ASSERT_EQ(expected.size(), 6u) << "two rungs of three rows";
    EXPECT_EQ(asked, expected);
    for (const Asked& mark : asked)
        EXPECT_EQ(canvas.GetDevicePixel(2, mark.top + 3), plat::RGB(0, 0, 255)) << "row " << mark.row;
}

}  // namespace
