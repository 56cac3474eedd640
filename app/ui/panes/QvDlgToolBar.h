#pragma once
// A toolbar inside a pane or a dialog. Its commands and their update
// requests go to its owner window (the parent it was created in), so the
// pane or dialog that holds it enables and handles its buttons.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/toolbar.h>

class CQvDlgToolBar : public wxToolBar {
public:
    /// The toolbar's control id in the system; wx window ids stop below
    /// 32767, so the window itself takes a free id.
    static constexpr int kControlId = 59392;

    /// The image of button image `imageIndex` of toolbar resource
    /// `resourceId` (command `command`), `size` pixels square. The icon
    /// service of the main frame registers itself; without one the buttons
    /// get blank images.
    using ImageProvider = std::function<wxBitmap(uint32_t resourceId, int imageIndex, uint32_t command, int size)>;
    static void SetImageProvider(ImageProvider provider);

    CQvDlgToolBar();

    /// Creates the toolbar as a child of `parent` with one button per
    /// nonzero entry of `ids` (0 = separator), images of `imageSize` pixels
    /// taken from resource `resourceId`, and, when `toolTips` is given, the
    /// i-th text as tool tip of the i-th command. False when the window
    /// cannot be created.
    bool Create(wxWindow* parent, const uint32_t* ids, int count, const std::vector<std::string>* toolTips,
                uint32_t resourceId, int imageSize);

    /// The stored tool tip of a command; empty when none.
    [[nodiscard]] std::string GetToolTipOf(uint32_t command) const;
    [[nodiscard]] wxWindow* GetOwnerWindow() const { return m_pOwner; }

    int m_bRouteToOwner = 1;
    std::map<uint32_t, std::string> m_mapToolTips;
    uint32_t m_nResourceId = 0;
    int m_nImageSize = 0;

private:
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnTool(wxCommandEvent& event);
    [[nodiscard]] wxWindow* RouteTarget() const;

    wxWindow* m_pOwner = nullptr;
};
