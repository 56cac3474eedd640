#pragma once
// Dialog and property-page bases for the system's dialogs, whose controls
// keep their numeric ids. The life of a dialog follows the system's form:
// OnInitDialog once before it is first shown, OnOK / OnCancel from its
// buttons, both closing through EndDialog. A test runs the same path
// without a modal loop: construct, OnInitDialog, set controls by id,
// OnOK, then read GetResult and the transferred values.

#include <optional>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "platform/base/UserDialogs.h"
#include "platform/ui/IdControls.h"

namespace plat::ui {

/// Ends a dialog with the result: leaves the modal loop when there is one,
/// hides a modeless dialog, and records the result either way.
void EndDialogWithResult(wxDialog& dialog, std::optional<int>& recorded, int result);

/// The parent for a dialog opened from within a modal one: the topmost
/// modal dialog, so that the new one stands over it; else the fallback.
[[nodiscard]] wxWindow* TopModalDialogOr(wxWindow* fallback);

/// A popup shown over a modal dialog gets no input while the dialog holds
/// the toolkit's grab; the popup takes a grab of its own while it is shown.
void SetPopupInputGrab(wxWindow& popup, bool grab);

class IdDialog : public IdControls<wxDialog> {
public:
    /// Two-step creation: call Create() later.
    IdDialog();
    IdDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    /// Fills the controls (TransferDataToWindow). Runs once, before the
    /// dialog is first shown, or when a test calls it. Overrides call this
    /// base first. The result is kept for the system's callers (false: the
    /// dialog set the focus itself).
    virtual bool OnInitDialog();
    /// Validate() (which may refuse with a message and keep the dialog
    /// open), then TransferDataFromWindow(), then EndDialog(IDOK).
    virtual void OnOK();
    /// EndDialog(IDCANCEL).
    virtual void OnCancel();

    /// Ends the dialog with the result: leaves the modal loop when there is
    /// one, hides a modeless dialog, and records the result either way.
    void EndDialog(int result);
    /// Shows the dialog modally; the result given to EndDialog (IDOK, IDCANCEL, ...).
    int DoModal();
    /// A modeless dialog opened while a modal one runs (the details window
    /// of a modal list, a page's entry window) takes input beside it.
    bool Show(bool show = true) override;

    /// The result of the last EndDialog, or nothing while the dialog is open.
    [[nodiscard]] std::optional<int> GetResult() const { return m_result; }
    [[nodiscard]] bool IsInitialized() const { return m_initialized; }

private:
    void BindHandlers();
    void OnInitEvent(wxInitDialogEvent& event);
    void OnCloseEvent(wxCloseEvent& event);

    bool m_initialized = false;
    std::optional<int> m_result;
};

/// A property page whose controls keep their numeric ids. The sheet that
/// hosts it drives its life; the id helpers are those of IdDialog.
class IdPage : public IdControls<wxPanel> {
public:
    using IdControls<wxPanel>::IdControls;
};

}  // namespace plat::ui
