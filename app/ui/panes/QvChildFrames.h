#pragma once
// The MDI child frames of the editors and the child dialog base.
//
// MDI parent: the child frames are wxAuiMDIChildFrames, so the main frame
// must be a wxAuiMDIParentFrame (its client window, the notebook of the
// documents, is the centre pane of the frame's wxAuiManager). The notebook
// tab shows the frame's tab text (ladder and IO layout views) or its title.

#include <cstdint>
#include <functional>
#include <string>

#include <wx/aui/tabmdi.h>

#include "app/ui/panes/PaneLogic.h"
#include "platform/ui/IdDialog.h"

class CQvMDIChildWndEx : public wxAuiMDIChildFrame {
public:
    /// The icon of a command as the main frame's command-icon service gives
    /// it (invalid bitmap: none). Registered by the main frame.
    using CommandIconProvider = std::function<wxBitmap(int command)>;
    static void SetCommandIconProvider(CommandIconProvider provider);
    /// Runs after any child frame is destroyed (the main frame empties its
    /// screen-object list pane).
    static void SetChildDestroyedHandler(std::function<void()> handler);

    CQvMDIChildWndEx() = default;
    ~CQvMDIChildWndEx() override;

    bool Create(wxAuiMDIParentFrame* parent, wxWindowID id, const std::string& title);

    /// The active view of the frame as the panes see it. The views replace
    /// it when they are built; until then it is what SetActiveViewInfo gave.
    [[nodiscard]] virtual CViewEditorInfo GetActiveViewInfo() const { return m_viewInfo; }
    void SetActiveViewInfo(const CViewEditorInfo& info) { m_viewInfo = info; }
    /// GetActiveViewInfo().nKind.
    [[nodiscard]] int GetViewEditorKind() const { return GetActiveViewInfo().nKind; }

    /// Title update: brings the tab text and icon up to date, then shows the
    /// document title as the frame's title.
    void OnUpdateFrameTitle(bool addToTitle);
    /// For ladder and IO layout views: derives the tab text from the
    /// document title and, when text or command changed and the command has
    /// an icon, stores both and sets the icon. True when they were changed.
    bool UpdateTabTextAndIcon();
    /// The text of the frame's MDI tab: m_strTabText, or the title while that is empty.
    [[nodiscard]] wxString GetMDITabText() const;

    void SetTitle(const wxString& title) override;

    int32_t m_nIconCommand = 0;
    std::string m_strTabText;

private:
    void ApplyTabText();

    CViewEditorInfo m_viewInfo;
};

/// The child frame of screen documents.
class CChildFrame : public CQvMDIChildWndEx {
public:
    CChildFrame();
};

/// The child frame of ladder documents. Its client is the ladder view with
/// its rulers, made by the ladder editor's client factory; without one, an
/// empty default client.
class CChildFrameLad : public CQvMDIChildWndEx {
public:
    /// Creates the client of a ladder child frame, or null for the default one.
    using ClientFactory = std::function<wxWindow*(CChildFrameLad& frame)>;
    static void SetClientFactory(ClientFactory factory);

    CChildFrameLad();
    bool Create(wxAuiMDIParentFrame* parent, wxWindowID id, const std::string& title);
    [[nodiscard]] wxWindow* GetClient() const { return m_pClient; }

private:
    wxWindow* m_pClient = nullptr;
};

/// A plain dialog base (the PID loop dialogs of the PLC hardware configuration).
class CQVChildDialog : public plat::ui::IdDialog {
public:
    using plat::ui::IdDialog::IdDialog;
};
