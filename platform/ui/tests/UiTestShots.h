#pragma once
// Pictures of windows under test, for a person to look at: written only when
// LUM_UI_SHOTS names a folder. And the script a test runs on a modal dialog
// once its loop shows it.

#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace plat::ui::testing {

inline void PumpUiEvents(int rounds = 5)
{
    for (int i = 0; i < rounds && wxTheApp != nullptr; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

/// Writes a PNG of the window (with its native controls) to the LUM_UI_SHOTS
/// folder. The window is drawn offscreen by the toolkit, so another window
/// over it, or a position the X server reports late, does not spoil it.
void SaveWindowShot(wxWindow& window, const std::string& name);

/// A key press of the character as the toolkit gets it from the display,
/// through its grabs, to the window's focused control.
void TypeCharInto(wxWindow& top, char character);

/// The place of a shown top-level window in the X server's stacking order,
/// bottom first; -1 when the server does not list it among the root's
/// children (the test runs without a window manager).
int StackingIndex(wxWindow& topLevel);

/// Runs the script on the modal dialog of type T once its loop shows it;
/// the script ends the dialog. A dialog that never opens fails the test.
template <class T>
void WhenModal(std::function<void(T&)> script, int tries = 1000)
{
    wxTheApp->CallAfter([script = std::move(script), tries]() mutable {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<T*>(window); dialog != nullptr && dialog->IsModal()) {
                script(*dialog);
                return;
            }
        if (tries <= 0) {
            ADD_FAILURE() << "the dialog never opened";
            return;
        }
        wxMilliSleep(10);
        WhenModal<T>(std::move(script), tries - 1);
    });
}

/// Whether a control's label, wrapped at the control's width as the toolkit
/// wraps it, fits its height: a static text sized for fewer lines cuts it.
inline bool LabelFitsItsControl(wxWindow& control)
{
    wxClientDC dc(&control);
    dc.SetFont(control.GetFont());
    const wxSize room = control.GetClientSize();
    int lines = 0;
    wxStringTokenizer paragraphs(control.GetLabel(), "\n", wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens()) {
        wxString line;
        ++lines;
        wxStringTokenizer words(paragraphs.GetNextToken(), " ");
        while (words.HasMoreTokens()) {
            const wxString word = words.GetNextToken();
            if (dc.GetTextExtent(word).x > room.x)
                return false;
            const wxString longer = line.empty() ? word : line + " " + word;
            if (dc.GetTextExtent(longer).x > room.x) {
                ++lines;
                line = word;
            } else {
                line = longer;
            }
        }
    }
    return lines * dc.GetCharHeight() <= room.y;
}

}  // namespace plat::ui::testing
