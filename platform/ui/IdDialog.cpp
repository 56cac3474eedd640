#include "platform/ui/IdDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace plat::ui {

IdDialog::IdDialog()
{
    BindHandlers();
}

IdDialog::IdDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                   long style)
    : IdControls<wxDialog>(parent, id, title, pos, size, style)
{
    BindHandlers();
}

bool IdDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                      const wxSize& size, long style)
{
    return wxDialog::Create(parent, id, title, pos, size, style);
}

void IdDialog::BindHandlers()
{
    // Bound handlers run before wxDialog's own table, which would close the
    // dialog with wx's ids instead of the system's results.
    Bind(wxEVT_INIT_DIALOG, &IdDialog::OnInitEvent, this);
    Bind(wxEVT_CLOSE_WINDOW, &IdDialog::OnCloseEvent, this);
    for (const int id : {static_cast<int>(wxID_OK), IDOK})
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, id);
    for (const int id : {static_cast<int>(wxID_CANCEL), IDCANCEL})
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, id);
}

bool IdDialog::OnInitDialog()
{
    m_initialized = true;
    // Escape and Enter find the system's numbered buttons as well as wx's.
    if (FindWindow(wxID_CANCEL) == nullptr && FindCtrl<wxButton>(IDCANCEL) != nullptr)
        SetEscapeId(IDCANCEL);
    if (FindWindow(wxID_OK) == nullptr && FindCtrl<wxButton>(IDOK) != nullptr)
        SetAffirmativeId(IDOK);
    // Enter in an edit presses the default button, OK unless the dialog
    // names another one.
    if (GetDefaultItem() == nullptr) {
        auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
        if (ok == nullptr)
            ok = FindCtrl<wxButton>(IDOK);
        if (ok != nullptr)
            ok->SetDefault();
    }
    TransferDataToWindow();
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return true;
}

void IdDialog::OnOK()
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    EndDialog(IDOK);
}

void IdDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void EndDialogWithResult(wxDialog& dialog, std::optional<int>& recorded, int result)
{
    recorded = result;
    dialog.SetReturnCode(result);
    if (dialog.IsModal())
        dialog.EndModal(result);
    else if (dialog.IsShown())
        dialog.Hide();
}

wxWindow* TopModalDialogOr(wxWindow* fallback)
{
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
        if (auto* dialog = dynamic_cast<wxDialog*>(*it); dialog != nullptr && dialog->IsModal())
            return dialog;
    return fallback;
}

void SetPopupInputGrab(wxWindow& popup, bool grab)
{
#ifdef __WXGTK__
    if (GtkWidget* widget = popup.GetHandle(); widget != nullptr) {
        if (grab && !gtk_widget_has_grab(widget))
            gtk_grab_add(widget);
        else if (!grab && gtk_widget_has_grab(widget))
            gtk_grab_remove(widget);
    }
#else
    (void)popup;
    (void)grab;
#endif
}

void IdDialog::EndDialog(int result)
{
    EndDialogWithResult(*this, m_result, result);
}

int IdDialog::DoModal()
{
    m_result.reset();
    return ShowModal();
}

bool IdDialog::Show(bool show)
{
#ifdef __WXGTK__
    // The toolkit hands input only to the modal dialog's windows while it
    // runs; a window of another group is outside that grab. A dialog being
    // shown modally is already marked modal here.
    if (show && !IsShown()) {
        auto* window = GTK_WINDOW(GetHandle());
        const bool modalOpen = std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), [this](wxWindow* w) {
            const auto* dialog = dynamic_cast<const wxDialog*>(w);
            return w != this && dialog != nullptr && dialog->IsModal();
        });
        if (window != nullptr && !gtk_window_get_modal(window) && modalOpen) {
            // A window of a modeless owner joins the owner's group: in a
            // group of its own, it would take the owner's input away.
            wxWindow* owner = GetParent() != nullptr ? wxGetTopLevelParent(GetParent()) : nullptr;
            auto* ownerWindow = owner != nullptr ? GTK_WINDOW(owner->GetHandle()) : nullptr;
            if (ownerWindow != nullptr && !gtk_window_get_modal(ownerWindow) && gtk_window_has_group(ownerWindow)) {
                gtk_window_group_add_window(gtk_window_get_group(ownerWindow), window);
            } else {
                GtkWindowGroup* group = gtk_window_group_new();
                gtk_window_group_add_window(group, window);
                g_object_unref(group);
            }
        }
    }
#endif
    return IdControls<wxDialog>::Show(show);
}

void IdDialog::OnInitEvent(wxInitDialogEvent&)
{
    // Not skipped: wx's own handler would transfer the data a second time.
    if (!m_initialized)
        OnInitDialog();
}

void IdDialog::OnCloseEvent(wxCloseEvent& event)
{
    // The window's close box is the system's Cancel; a dialog already ended
    // keeps its result.
    if (m_result && !IsShown())
        return;
    OnCancel();
    if (m_result)
        return;
    if (event.CanVeto())
        event.Veto();
    else
        EndDialog(IDCANCEL);
}

}  // namespace plat::ui
