/*
 * Builds a flat horizontal toolbar from a list of command ids. Each button image comes from a
 * registered provider, or is a transparent blank when there is none, and a tool tip is kept per
 * command. After creation the toolbar binds its own update-UI and tool events and passes the ones
 * it raised to the owner window's handler chain. The pane or dialog that holds the bar therefore
 * sets the enable state and runs the commands. When m_bRouteToOwner is zero, the events propagate
 * normally.
 */
#include "app/ui/panes/QvDlgToolBar.h"

#include <utility>

#include <wx/image.h>

#include "platform/ui/WxString.h"

namespace {

// Stays empty until SetImageProvider runs; Create then uses blank images.
CQvDlgToolBar::ImageProvider& Provider()
{
    static CQvDlgToolBar::ImageProvider provider;
    return provider;
}

// Zeroes the whole alpha buffer so every pixel is transparent; size 16 clears 256 alpha bytes.
wxBitmap BlankImage(int size)
{
    wxImage image(size, size);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    std::fill(alpha, alpha + static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    return wxBitmap(image);
}

}  // namespace

void CQvDlgToolBar::SetImageProvider(ImageProvider provider)
{
    Provider() = std::move(provider);
}

CQvDlgToolBar::CQvDlgToolBar() = default;

bool CQvDlgToolBar::Create(wxWindow* parent, const uint32_t* ids, int count, const std::vector<std::string>* toolTips,
                           uint32_t resourceId, int imageSize)
{
    // A count of 0 with null ids is accepted and gives an empty toolbar.
    if (!parent || count < 0 || (count > 0 && !ids) || imageSize <= 0)
        return false;
    if (!wxToolBar::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER))
        return false;
    m_nResourceId = resourceId;
    m_nImageSize = imageSize;
    m_pOwner = parent;
    SetToolBitmapSize(wxSize(imageSize, imageSize));

    if (toolTips && count > 0) {
        // Only as many tips as both lists hold are used: with 5 ids and 3 texts, the fourth and
        // fifth commands get none. A separator entry stores no tip but still uses up its text
        // slot.
        for (int i = 0; i < count && static_cast<size_t>(i) < toolTips->size(); ++i)
            if (ids[i] != 0)
                m_mapToolTips[ids[i]] = (*toolTips)[static_cast<size_t>(i)];
    }

    // Counts buttons only, so for ids {10, 0, 11} command 11 asks for image 1, not 2; separators
    // take no image from the resource.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t command = ids[i];
        if (command == 0) {
            AddSeparator();
            continue;
        }
        wxBitmap bitmap;
        if (Provider())
            bitmap = Provider()(resourceId, image, command, imageSize);
        if (!bitmap.IsOk())
            bitmap = BlankImage(imageSize);
        AddTool(static_cast<int>(command), wxEmptyString, bitmap, plat::ui::ToWx(GetToolTipOf(command)));
        ++image;
    }
    Realize();
    Bind(wxEVT_UPDATE_UI, &CQvDlgToolBar::OnUpdateUI, this);
    Bind(wxEVT_TOOL, &CQvDlgToolBar::OnTool, this);
    return true;
}

std::string CQvDlgToolBar::GetToolTipOf(uint32_t command) const
{
    const auto it = m_mapToolTips.find(command);
    return it == m_mapToolTips.end() ? std::string() : it->second;
}

wxWindow* CQvDlgToolBar::RouteTarget() const
{
    // The owner is the parent given to Create; GetParent serves until then.
    return m_pOwner ? m_pOwner : GetParent();
}

void CQvDlgToolBar::OnUpdateUI(wxUpdateUIEvent& event)
{
    wxWindow* target = m_bRouteToOwner ? RouteTarget() : nullptr;
    // Events that did not come from this toolbar, or that arrive with routing off, are skipped so
    // they propagate as usual.
    if (!target || event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    // The owner decides, and the event goes no further than its chain.
    target->GetEventHandler()->ProcessEvent(event);
}

void CQvDlgToolBar::OnTool(wxCommandEvent& event)
{
    wxWindow* target = m_bRouteToOwner ? RouteTarget() : nullptr;
    if (!target || event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    // Same routing as update requests: the owner's handler chain runs the command.
    target->GetEventHandler()->ProcessEvent(event);
}
