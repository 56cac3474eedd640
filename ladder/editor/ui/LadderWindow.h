#pragma once
// The ladder logic window: an MDI child frame whose client is the ruler
// splitter around the ladder view of one ladder document. Opening a window
// for a document is one call, which the ladder logic manager makes.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/ui/panes/QvChildFrames.h"

class CTestDialog;

class CLadderDoc;
class CLadderView;
class CRulerSplitterWnd;
class wxMenuBar;

/// A ladder child frame that owns its document.
class CLadderChildFrame : public CChildFrameLad {
public:
    explicit CLadderChildFrame(std::unique_ptr<CLadderDoc> document);
    ~CLadderChildFrame() override;

    [[nodiscard]] CLadderDoc& GetDocument() const { return *m_document; }
    [[nodiscard]] CRulerSplitterWnd* GetSplitter() const;
    [[nodiscard]] CLadderView* GetLadderView() const;
    [[nodiscard]] CViewEditorInfo GetActiveViewInfo() const override;

private:
    void OnCloseFrame(wxCloseEvent& event);
    void OnActivateFrame(wxActivateEvent& event);

    std::unique_ptr<CLadderDoc> m_document;
};

/// Makes the ladder child frames build their splitter and view; run once at start-up.
void InstallLadderWindows();
/// The menu bar a ladder window shows (the ladder frame menu); the main frame registers it.
void SetLadderMenuBarFactory(std::function<wxMenuBar*()> factory);

/// Opens a ladder window for the document in the MDI frame and makes it
/// active; null when the window could not be made (the document is then gone).
CLadderChildFrame* OpenLadderWindow(wxAuiMDIParentFrame& parent, std::unique_ptr<CLadderDoc> document);
/// The ladder window that shows the document; null when none does.
[[nodiscard]] CLadderChildFrame* LadderFrameOf(CLadderDoc& document);
/// Lets the ladder logic manager open, activate, title and close ladder
/// windows in the MDI frame, and keep the navigator's subroutine items; the
/// navigator's rename and delete run the subroutine dialog given.
void InstallLadderLogicWindows(wxAuiMDIParentFrame& parent, CTestDialog* navigator,
                               std::function<void(int32_t mode, int32_t preselect)> runSubroutineDialog = {});
/// The ladder view of the frame's active child; null when none is a ladder window.
[[nodiscard]] CLadderView* ActiveLadderView(wxAuiMDIParentFrame& parent);
