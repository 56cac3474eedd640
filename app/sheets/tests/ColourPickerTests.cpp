// The colour popup's palette and keys, and a bound picker writing the colour
// under the mouse into its object and the start colour back on cancel.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "app/sheets/ColourPicker.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

class RecordingTarget : public CColourBindTarget {
public:
    // Keeps every slot and colour the picker writes, in order, so the test can check live tracking
    // and the restore on cancel.
    void SetBoundColour(int slot, COLORREF colour) override { writes.emplace_back(slot, colour); }
    std::vector<std::pair<int, COLORREF>> writes;
};

TEST(ColourPopup, PaletteIsThePanelTableInOrder)
{
    // Cells 0 to 15 form a grey ramp in steps of 0x10. FindCell maps a colour back to its cell and
    // returns -1 for a colour not in the 128-cell table.
    EXPECT_EQ(CColourPopup::GetCellColour(0), 0x000000u);
    EXPECT_EQ(CColourPopup::GetCellColour(1), 0x101010u);
    EXPECT_EQ(CColourPopup::GetCellColour(15), 0xF0F0F0u);
    EXPECT_EQ(CColourPopup::GetCellColour(16), 0x0000F0u);
    EXPECT_EQ(CColourPopup::GetCellColour(17), 0x0000C0u);
    EXPECT_EQ(CColourPopup::GetCellColour(127), 0x9090F0u);
    EXPECT_EQ(CColourPopup::GetCellColour(126), 0xF060F0u);
    EXPECT_EQ(CColourPopup::FindCell(0x9090F0), 127);
    EXPECT_EQ(CColourPopup::FindCell(0x000000), 0);
    EXPECT_EQ(CColourPopup::FindCell(0x123456), -1);
    QvLogPalette palette;
    CColourPopup::CreatePanelPalette(palette);
    ASSERT_EQ(palette.entries.size(), 128u);
    EXPECT_EQ(palette.palVersion, 0x300);
    // COLORREF holds red in its low byte, so cell 16's 0x0000F0 becomes a palette entry whose
    // first byte, red, is 0xF0.
    EXPECT_EQ(palette.entries[16], (QvPaletteEntry{0xF0, 0, 0, 0}));
}

// The grid is 16 cells wide and 128 long: Down adds 16 (5 to 21) and Right adds 1. Down from 115
// wraps to 0, Up from 5 and Left from 0 wrap to 127, and Right from 127 wraps to 0. With no hot
// cell (-1), Up and Left give 127. A non-arrow key gives -1.
TEST(ColourPopup, KeysMoveTheHotCellAndWrapAround)
{
    struct Case {
        int hot, key, next;
    };
    const Case cases[] = {
        {5, WXK_DOWN, 21},   {115, WXK_DOWN, 0},  {5, WXK_UP, 127},   {-1, WXK_UP, 127}, {21, WXK_UP, 5},
        {15, WXK_RIGHT, 16}, {127, WXK_RIGHT, 0}, {16, WXK_LEFT, 15}, {0, WXK_LEFT, 127}, {-1, WXK_LEFT, 127},
        {3, 'A', -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CColourPopup::NextCell(c.hot, c.key), c.next) << c.hot << " " << c.key;
}

TEST(ColourPicker, SlotsThatNameAField)
{
    // The answer depends on both the slot (first) and the object kind (second); slot 3 is writable
    // for some kinds but not for kind 6.
    EXPECT_TRUE(IsColourSlotWritable(1, 3));
    EXPECT_TRUE(IsColourSlotWritable(6, 5));
    EXPECT_FALSE(IsColourSlotWritable(3, 6)) << "slots 3-6 belong to kinds 3-5";
    EXPECT_FALSE(IsColourSlotWritable(1, 14)) << "static text has no label colours";
    EXPECT_TRUE(IsColourSlotWritable(99, 39));
    for (int slot : {0, 7, 10, 76, 78, 112, 116, 138, 157, 162, 182, 190, 207})
        EXPECT_FALSE(IsColourSlotWritable(slot, 39)) << slot;
    EXPECT_TRUE(IsColourSlotWritable(206, 58));
}

TEST(ColourPicker, BoundPickerFollowsTheMouseAndCancelRestores)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "picker");
    auto* picker = new CColourPicker(frame, 1100);
    RecordingTarget target;
    // Binds the picker to slot 11 of the recording target; that slot is the one the writes below
    // carry.
    picker->Bind(11, 6, frame, &target);
    picker->m_bLiveTrack = true;
    picker->SetColour(0x000000);
    std::vector<int> parentEvents;
    for (const auto& type : {UM_COLOUR_SELCHANGE, UM_COLOUR_CLOSEUP, UM_COLOUR_SELENDCANCEL, UM_COLOUR_SELENDOK})
        frame->Bind(type, [&parentEvents, type](wxCommandEvent& event) {
            parentEvents.push_back(event.GetId());
            (void)type;
        });

    // Opening on black puts the start cell at 0. Right from no hot cell goes to cell 0, then Down
    // to cell 16 (0x0000F0). With live tracking on, each of the two hot-cell changes is written to
    // the target.
    picker->OnClicked();
    CColourPopup* popup = picker->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(picker->m_bPopupOpen);
    EXPECT_EQ(popup->GetStartCell(), 0);
    EXPECT_TRUE(popup->HandleKey(WXK_RIGHT));
    EXPECT_TRUE(popup->HandleKey(WXK_DOWN));
    EXPECT_EQ(popup->GetHotCell(), 16) << "from no hot cell, Right goes to cell 0";
    EXPECT_EQ(picker->GetColour(), 0x0000F0u) << "live tracking";
    ASSERT_EQ(target.writes.size(), 2u);
    EXPECT_EQ(target.writes.back(), std::make_pair(11, COLORREF{0x0000F0}));
    // Escape closes the popup and writes the start colour, black, back to slot 11.
    EXPECT_TRUE(popup->HandleKey(WXK_ESCAPE));
    EXPECT_EQ(picker->GetPopup(), nullptr);
    EXPECT_FALSE(picker->m_bPopupOpen);
    EXPECT_EQ(picker->GetColour(), 0x000000u);
    EXPECT_EQ(target.writes.back(), std::make_pair(11, COLORREF{0x000000}));

    // Enter keeps the colour; nothing is written back after OK.
    picker->OnClicked();
    // Left from no hot cell goes to 127 (0x9090F0). Return keeps it without another write, and DDX
    // in the read direction copies it out.
    picker->GetPopup()->HandleKey(WXK_LEFT);
    const size_t writes = target.writes.size();
    picker->GetPopup()->HandleKey(WXK_RETURN);
    EXPECT_EQ(picker->GetColour(), 0x9090F0u);
    EXPECT_EQ(target.writes.size(), writes);
    COLORREF exchanged = 0;
    DDX_ColourPicker(*frame, true, 1100, exchanged);
    EXPECT_EQ(exchanged, 0x9090F0u);
    EXPECT_FALSE(parentEvents.empty());
    // Destroying the frame also deletes the picker, which was created as its child.
    frame->Destroy();
}

// The pickers live in modal sheets (Project Options): the popup must get
// the mouse there, or it stays open and holds the whole program.
TEST(ColourPicker, PopupOverAModalDialogTakesTheClick)
{
    wxDialog dialog(nullptr, wxID_ANY, "modal picker", wxDefaultPosition, wxSize(200, 120));
    auto* picker = new CColourPicker(&dialog, 1100, wxPoint(10, 10), wxSize(60, 22));
    picker->SetColour(0x000000);
    COLORREF chosen = 0;
    bool ended = false;
    dialog.Bind(UM_COLOUR_SELENDOK, [&](wxCommandEvent& event) {
        // The colour chosen travels in the event's integer.
        chosen = static_cast<COLORREF>(event.GetInt());
        ended = true;
    });
    // The callback runs once the dialog is modal, so the popup and the simulated click happen
    // inside the dialog's modal loop.
    plat::ui::testing::WhenModal<wxDialog>([&](wxDialog& shown) {
        picker->OnClicked();
        plat::ui::testing::PumpUiEvents(20);
        CColourPopup* popup = picker->GetPopup();
        ASSERT_NE(popup, nullptr);
        // The middle of cell 16: first column, second row.
        const int cell = popup->GetCellSize();
        // Cells start 2 pixels in from the popup's corner, so the middle of the first cell in the
        // second row (cell 16) is at x = 2 + cell/2, y = 2 + cell + cell/2.
        const wxPoint target = popup->ClientToScreen(wxPoint(2 + cell / 2, 2 + cell + cell / 2));
        wxUIActionSimulator mouse;
        mouse.MouseMove(target);
        plat::ui::testing::PumpUiEvents(20);
        mouse.MouseClick();
        // Waits up to 50 × 10 ms for the SELENDOK event.
        for (int i = 0; i < 50 && !ended; ++i) {
            wxMilliSleep(10);
            plat::ui::testing::PumpUiEvents();
        }
        // If the click never reached the grid, Escape closes the popup so EndModal can return and
        // the test can report the failure.
        if (picker->GetPopup() != nullptr)
            picker->GetPopup()->HandleKey(WXK_ESCAPE);
        shown.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_TRUE(ended) << "the click on the grid never reached the popup";
    EXPECT_EQ(chosen, 0x0000F0u);
    EXPECT_EQ(picker->GetColour(), 0x0000F0u);
}

}  // namespace
