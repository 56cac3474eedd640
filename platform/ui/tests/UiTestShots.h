#pragma once
// Pictures of windows under test, for a person to look at: written only when
// LUM_UI_SHOTS names a folder.

#include <cstdlib>
#include <string>

#include <wx/app.h>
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

}  // namespace plat::ui::testing
