// The marquee preview window laid out for its display models.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/scrolbar.h>

#include "ladder/pages/MarqueePreviewDlg.h"
#include "platform/ui/CanvasPanel.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

// Builds one preview line of size-1, non-blinking characters, all in one colour.
LINE1_PROP MarqueePreviewDlgLine(const std::string& text, uint32_t colour)
{
    LINE1_PROP line;
    for (const char c : text)
        line.m_chars.push_back(CHAR_PROP{1, static_cast<uint8_t>(c), colour, 0});
    return line;
}

TEST(MarqueePreviewDlg, LaysOutTheModelAndTellsItsOwnerWhenClosed)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    std::vector<LINE1_PROP> lines{MarqueePreviewDlgLine("AUTO", kMarqueeGreen), MarqueePreviewDlgLine("MODE 2", kMarqueeYellow)};
    MarqueePreviewSettings entry;
    entry.m_nPositionMode = 0;
    int closed = 0;
    // The callback counts how often the owner is told the preview closed.
    auto* preview = new CDlgMsgPreview(owner, [&closed] { ++closed; });
    preview->m_pEditorLines = &lines;
    preview->m_pEntry = &entry;
    preview->m_nModel = 10;  // Tricolor 2 Line 40 Char
    preview->OnInitDialog();
    preview->Show();
    preview->Relayout();
    EXPECT_TRUE(preview->m_timer.IsRunning());
    EXPECT_EQ(preview->Area()->GetSize(), wxSize(480, 64));
    // Forty columns of 24-pixel characters are wider than the 480-pixel area, so the horizontal
    // bar shows.
    EXPECT_TRUE(preview->HorizontalBar()->IsShown());
    EXPECT_EQ(preview->HorizontalBar()->GetRange(), 21);
    EXPECT_FALSE(preview->VerticalBar()->IsShown());

    // Centred on 40 columns: "AUTO" starts 18 characters in, in green.
    const wxImage picture = preview->Area()->RenderToBitmap().ConvertToImage();
    // (40 - 4) / 2 = 18 columns of 24 pixels come before "AUTO".
    const int x = 18 * 24 + 4 + 2;  // dot 1 of the top row of 'A'
    EXPECT_EQ(wxColour(picture.GetRed(x, 6), picture.GetGreen(x, 6), picture.GetBlue(x, 6)), *wxGREEN);
    // Left of the text, the area is black.
    EXPECT_EQ(wxColour(picture.GetRed(2, 6), picture.GetGreen(2, 6), picture.GetBlue(2, 6)), *wxBLACK);
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*preview, "marquee-preview");

    preview->m_nModel = 0;  // Red 1 Line 10 Char
    preview->Relayout();
    // Ten columns of 24 pixels fill the 240 pixels exactly, so no scroll bar is shown.
    EXPECT_EQ(preview->Area()->GetSize(), wxSize(240, 32));
    EXPECT_FALSE(preview->HorizontalBar()->IsShown());

    // OnCancel tells the owner at once and again when pending events are processed, so the count
    // reaches 2.
    preview->OnCancel();
    EXPECT_EQ(closed, 1);
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(closed, 2);
    owner->Destroy();
    plat::ui::testing::PumpUiEvents();
}

}  // namespace
