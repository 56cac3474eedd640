/*
 * Turns the program's ARGB images into wx bitmaps and builds every toolbar picture from them:
 * command icons, pane tool bar icons scaled to the requested size, and state pictures that stamp a
 * coloured text band onto a command icon. CQvToolbar::Create finds its definition by resource id
 * and adds one tool per command, with a zero entry becoming a separator. GetButtonCommands reports
 * the tools back in that same form, with 0 for separators. UpdateStateImages keeps the image index
 * last set on each of the first five buttons and fetches a new bitmap through ToolbarImageBitmap
 * only when that index changes.
 */
#include "app/ui/QvToolbar.h"

#include <wx/image.h>

#include "app/CommandImage.h"
#include "app/ui/CommandIcons.h"
#include "app/ui/panes/QvDlgToolBar.h"
#include "app/ui/Commands.h"
#include "app/ui/ToolbarDefs.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/WxString.h"

// Each pixel's 32-bit value is read as ARGB. For example, 0x80FF0000 gives red 255, green 0, blue
// 0 and alpha 128. An empty image gives wxNullBitmap, so callers can test IsOk.
wxBitmap ImageToBitmap(const plat::Image& image)
{
    if (image.IsEmpty())
        return wxNullBitmap;
    wxImage wx(image.Width(), image.Height());
    // SetAlpha below writes into the alpha channel, which this call creates; without it the
    // pictures would lose their transparency.
    wx.InitAlpha();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t argb = image.GetPixel(x, y);
            wx.SetRGB(x, y, uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
            wx.SetAlpha(x, y, uint8_t(argb >> 24));
        }
    return wxBitmap(wx);
}

namespace {

// A state picture: the button's command picture with a coloured mark.
wxBitmap StatePicture(uint32_t baseCommand, const char* mark, plat::Color colour)
{
    plat::Image base = DrawCommandIcon(baseCommand);
    plat::ImageCanvas canvas(kCommandIconSize, kCommandIconSize, true);
    canvas.DrawImage(base, 0, 0);
    canvas.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, plat::RGB(20, 20, 20)});
    canvas.SelectBrush(plat::Brush::SolidColor(colour));
    // The band covers rows 9 to the bottom of the icon and is drawn over the base picture. The
    // mark text is then centred in the same rectangle.
    canvas.RoundRect(0, 9, kCommandIconSize, kCommandIconSize, 3, 3);
    plat::Font font;
    font.height = -7;
    font.weight = plat::FW_BOLD;
    canvas.SelectFont(font);
    canvas.SetTextColor(plat::RGB(255, 255, 255));
    canvas.SetBkMode(plat::BkMode::Transparent);
    canvas.DrawText(mark, plat::Rect(0, 9, kCommandIconSize, kCommandIconSize),
                    plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    return ImageToBitmap(canvas.ToImage());
}

}  // namespace

// The result is not OK when DrawCommandIcon yields an empty image.
wxBitmap CommandBitmap(uint32_t commandId) { return ImageToBitmap(DrawCommandIcon(commandId)); }

// The drawn pane icon is tried first, then the toolbar resource image. Scaling happens only for a
// positive size that differs from the width. For example, a 16-pixel bitmap with size 24 becomes
// 24×24, while size 0 returns the bitmap unscaled.
wxBitmap PaneToolBarImage(uint32_t resourceId, int imageIndex, uint32_t command, int size)
{
    wxBitmap bitmap = ImageToBitmap(DrawPaneToolIcon(resourceId, command));
    if (!bitmap.IsOk())
        bitmap = ToolbarImageBitmap(resourceId, imageIndex);
    if (!bitmap.IsOk() || size <= 0 || bitmap.GetWidth() == size)
        return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
}

void InstallCommandPictures()
{
    CQvDlgToolBar::SetImageProvider(PaneToolBarImage);
    // The drawer prefers CommandIconFor and falls back to the drawn command icon; when both are
    // empty it draws nothing.
    SetCommandImageDrawer([](plat::Canvas& canvas, int32_t x, int32_t y, uint32_t commandId) {
        std::optional<plat::Image> image = CommandIconFor(commandId, false, {});
        if (!image) {
            image = DrawCommandIcon(commandId);
            if (image->IsEmpty())
                return;
        }
        canvas.DrawImage(*image, x, y);
    });
}

// An image index that maps to a command uses that command's icon. Otherwise only certain indices
// of the monitor and debug toolbars have state pictures, and every other index gives wxNullBitmap.
wxBitmap ToolbarImageBitmap(uint32_t resourceId, int image)
{
    if (const uint32_t command = ToolbarImageCommand(resourceId, image))
        return CommandBitmap(command);
    constexpr plat::Color kOn = plat::RGB(30, 150, 50);
    constexpr plat::Color kOff = plat::RGB(190, 40, 40);
    constexpr plat::Color kLink = plat::RGB(40, 90, 170);
    if (resourceId == IDR_MONITOR_TOOLBAR) {
        switch (image) {
        case 3: return StatePicture(33688, "ON", kOn);
        case 4: return StatePicture(33693, "ON", kOn);
        case 5: return StatePicture(33040, "SER", kLink);
        case 6: return StatePicture(33040, "ETH", kLink);
        case 7: return StatePicture(33040, "WiFi", kLink);
        case 8: return StatePicture(33040, "SIM", kLink);
        default: break;
        }
    } else if (resourceId == IDR_DEBUG_TOOLBAR) {
        if (image == 4)
            return StatePicture(33689, "ON", kOn);
        if (image == 5)
            return StatePicture(33692, "OFF", kOff);
    }
    return wxNullBitmap;
}

bool CQvToolbar::Create(wxWindow* parent, const wxString& caption, uint32_t resourceId)
{
    m_nNumber = static_cast<int32_t>(resourceId);
    m_nResourceId = resourceId;
    const ToolbarDef* def = nullptr;
    // The loop does not stop at a match, so when two definitions share the id the last one is
    // used.
    for (const ToolbarDef& candidate : ToolbarDefs())
        if (candidate.resourceId == resourceId)
            def = &candidate;
    if (def == nullptr)
        return false;
    if (!wxAuiToolBar::Create(parent, static_cast<int>(resourceId), wxDefaultPosition, wxDefaultSize,
                              wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER))
        return false;
    SetToolBitmapSize(wxSize(kCommandIconSize, kCommandIconSize));
    for (uint32_t command : def->buttons) {
        // Because separators are stored as zero commands, GetButtonCommands can report them back
        // as 0 in the same positions.
        if (command == 0) {
            AddSeparator();
            continue;
        }
        const wxString tip = plat::ui::ToWx(CommandToolTip(command));
        wxBitmap bitmap = CommandBitmap(command);
        // Falling back to the application icon means every button gets a bitmap.
        if (!bitmap.IsOk())
            bitmap = ImageToBitmap(DrawApplicationIcon(kCommandIconSize));
        // The tool id comes from CommandToWindowId, and GetButtonCommands maps it back with
        // WindowIdToCommand.
        AddTool(CommandToWindowId(command), tip, bitmap, tip);
    }
    SetName(caption);
    SetLabel(caption);
    Realize();
    return true;
}

std::vector<uint32_t> CQvToolbar::GetButtonCommands() const
{
    std::vector<uint32_t> commands;
    for (size_t i = 0; i < GetToolCount(); ++i) {
        const wxAuiToolBarItem* item = const_cast<CQvToolbar*>(this)->FindToolByIndex(static_cast<int>(i));
        commands.push_back(item != nullptr && item->GetKind() != wxITEM_SEPARATOR ? WindowIdToCommand(item->GetId())
                                                                                   : 0);
    }
    return commands;
}

void CQvToolbar::RemoveButtonCommand(uint32_t commandId)
{
    // DeleteTool returns false once no tool has the id, so every button of the command is removed.
    // For example, a command listed twice loses both of its buttons.
    while (DeleteTool(CommandToWindowId(commandId))) {
    }
    Realize();
}

bool CQvToolbar::HasCommand(uint32_t commandId) const
{
    return const_cast<CQvToolbar*>(this)->FindTool(CommandToWindowId(commandId)) != nullptr;
}

void CQvToolbar::UpdateStateImages(const ToolbarOnlineState& state)
{
    // Separators are skipped, so button here counts real buttons only, up to five. Because
    // m_nButtonImage starts at zero, a first index of 0 is treated as unchanged. The new index is
    // recorded even when no bitmap exists for it, which leaves the old picture in place.
    const std::array<int, 5> images = ToolbarStateImages(m_nResourceId, state);
    bool changed = false;
    int button = 0;
    for (size_t i = 0; i < GetToolCount() && button < 5; ++i) {
        wxAuiToolBarItem* item = FindToolByIndex(static_cast<int>(i));
        if (item == nullptr || item->GetKind() == wxITEM_SEPARATOR)
            continue;
        const int image = images[static_cast<size_t>(button)];
        if (image != m_nButtonImage[static_cast<size_t>(button)]) {
            m_nButtonImage[static_cast<size_t>(button)] = image;
            wxBitmap bitmap = ToolbarImageBitmap(m_nResourceId, image);
            if (bitmap.IsOk())
                item->SetBitmap(bitmap);
            changed = true;
        }
        ++button;
    }
    // The toolbar is repainted only when some button's index changed.
    if (changed)
        Refresh();
}
