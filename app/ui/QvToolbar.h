#pragma once
// One toolbar of the main frame: a wxAuiToolBar docked by the frame's
// wxAuiManager, and the loader library's view of a toolbar.

#include <array>
#include <cstdint>

#include <wx/aui/auibar.h>

#include "outside/loader/ProgramLoader.h"

struct ToolbarOnlineState;

namespace plat {
class Image;
}

/// The one crossing from the program's images to wx bitmaps (alpha kept).
[[nodiscard]] wxBitmap ImageToBitmap(const plat::Image& image);
/// A bitmap of a command's icon for wx (empty when the command has none).
[[nodiscard]] wxBitmap CommandBitmap(uint32_t commandId);
/// Image n of a toolbar resource: its buttons' pictures, then its state pictures.
[[nodiscard]] wxBitmap ToolbarImageBitmap(uint32_t resourceId, int image);
/// The picture of a pane tool bar's button, `size` pixels square (empty when none).
[[nodiscard]] wxBitmap PaneToolBarImage(uint32_t resourceId, int imageIndex, uint32_t command, int size);
/// Registers the command pictures with the pane tool bars and with the
/// command-image drawing of the layers below (the rung ruler's marks).
void InstallCommandPictures();

class CQvToolbar : public wxAuiToolBar, public CQvMFCToolbar {
public:
    CQvToolbar() = default;

    /// Creates the toolbar window with the buttons of its resource; false
    /// when the window or the resource cannot be made.
    bool Create(wxWindow* parent, const wxString& caption, uint32_t resourceId);

    // The loader library's view.
    [[nodiscard]] uint32_t GetToolbarResourceId() const override { return m_nResourceId; }
    [[nodiscard]] std::vector<uint32_t> GetButtonCommands() const override;
    void RemoveButtonCommand(uint32_t commandId) override;
    void HideForProduct() override { m_bLackedByProduct = true; }
    [[nodiscard]] bool IsLackedByProduct() const { return m_bLackedByProduct; }

    /// Rewrites the pictures of buttons 0 to 4 that depend on the online state.
    void UpdateStateImages(const ToolbarOnlineState& state);
    [[nodiscard]] bool HasCommand(uint32_t commandId) const;
    [[nodiscard]] const std::array<int32_t, 5>& ButtonImages() const { return m_nButtonImage; }

    /// The last known visibility: saved in the settings and shown as the menu check.
    int32_t m_bVisible = 0;
    /// The toolbar's settings value name: its resource id.
    int32_t m_nNumber = 0;
    uint32_t m_nResourceId = 0;

private:
    std::array<int32_t, 5> m_nButtonImage{};
    bool m_bLackedByProduct = false;
};
