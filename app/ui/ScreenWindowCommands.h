#pragma once
// The screen windows in the main frame: a split child frame that owns one
// screen document, whose panes are screen views of it; opening one for a
// screen, closing them all with the project, and the screen view's
// commands on the frame's menus (the drawing tools and the display flags).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/SplitFrame.h"

class CMainFrame;
class CTarvoDoc;
class CTarvoView;

/// A screen window: the split frame that owns its document.
class CScreenChildFrame : public CSplitFrame {
public:
    explicit CScreenChildFrame(std::unique_ptr<CTarvoDoc> document);
    ~CScreenChildFrame() override;

    [[nodiscard]] CTarvoDoc& GetDocument() const { return *m_document; }
    /// The view of the first pane.
    [[nodiscard]] CTarvoView* GetFirstView() const;
    [[nodiscard]] CViewEditorInfo GetActiveViewInfo() const override;
    /// The Save command: the active pane's view saves the screen; false when it did not.
    bool SaveActiveView();

private:
    [[nodiscard]] CTarvoView* ActiveView() const;
    [[nodiscard]] bool CanSave() const;
    void OnCloseFrame(wxCloseEvent& event);
    void OnActivateFrame(wxActivateEvent& event);

    std::unique_ptr<CTarvoDoc> m_document;
    bool m_bDestroying = false;
    bool m_bInCloseEvent = false;
};

/// Opens a window on the screen with the number and name, or activates the
/// one that shows it; readStored: the screen's objects are read from the
/// project file (a new screen has none). Null when the window could not be
/// made or the stored screen could not be read.
CScreenChildFrame* OpenScreenWindow(CMainFrame& frame, uint32_t number, const std::string& name,
                                    bool readStored = true);
/// Checks and saves every modified screen window; false at the first failure.
bool SaveAllScreenWindows(CMainFrame& frame);
/// The screen view the user works in: the focused pane of the active screen window; null when none.
[[nodiscard]] CTarvoView* ActiveScreenView(CMainFrame& frame);
/// Closes every screen window as closing the project does (Cancel still
/// closes the window); false when closing should stop.
bool CloseAllScreenWindows(CMainFrame& frame);

namespace plat::ui {
class IdDialog;
}
/// Runs one of the screen commands' dialogs (the screen chooser, Screen
/// Title) modally: IDOK or IDCANCEL.
using ScreenDialogRunner = std::function<int(plat::ui::IdDialog& dialog)>;
/// Replaces the modal run of those dialogs (tests); empty puts it back.
void SetScreenDialogRunner(ScreenDialogRunner runner);

/// Registers the screen windows and their commands with the frame; run once when the frame is created.
void RegisterScreenWindowCommands(CMainFrame& frame);
