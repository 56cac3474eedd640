#pragma once
// Pictures of windows under test, for a person to look at: written only when
// LUM_UI_SHOTS names a folder.

#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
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

inline void SaveWindowShot(wxWindow& window, const std::string& name)
{
    const char* folder = std::getenv("LUM_UI_SHOTS");
    if (folder == nullptr || *folder == '\0')
        return;
    if (wxWindow* top = wxGetTopLevelParent(&window))
        top->Raise();
    window.Refresh();
    window.Update();
    // The X server draws in its own time.
    for (int i = 0; i < 10; ++i) {
        PumpUiEvents(2);
        wxMilliSleep(20);
    }
    // From the screen, which holds the native controls inside the window too.
    const wxRect area = window.GetScreenRect();
    wxBitmap bitmap(area.GetSize());
    wxMemoryDC memory(bitmap);
    wxScreenDC source;
    memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &source, area.GetLeft(), area.GetTop());
    memory.SelectObject(wxNullBitmap);
    bitmap.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

}  // namespace plat::ui::testing
