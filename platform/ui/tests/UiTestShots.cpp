/*
 * Helpers for GTK/X11 UI tests. SaveWindowShot writes a PNG of a window into the folder named by
 * LUM_UI_SHOTS, drawing the widget into a cairo surface, or copying the screen area when the
 * widget is not realised or has no size. StackingIndex reports where a top-level window sits among
 * the root window's children. TypeCharInto pushes a synthetic key press through GTK's main event
 * dispatch.
 */
#include "platform/ui/tests/UiTestShots.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

#include <memory>

namespace plat::ui::testing {
namespace {

// What the screen shows where the window is: for windows the toolkit has
// not realised yet (a dialog inside its own start-up).
void SaveScreenArea(wxWindow& window, const std::string& path)
{
    // The copy reads screen pixels, so the window is raised first to keep other windows from
    // covering the area.
    if (wxWindow* top = wxGetTopLevelParent(&window))
        top->Raise();
    PumpUiEvents(5);
    const wxRect area = window.GetScreenRect();
    if (area.IsEmpty())
        return;
    wxBitmap bitmap(area.GetSize());
    wxMemoryDC memory(bitmap);
    // Copies from the whole screen at the window's screen position, so the picture shows whatever
    // is really drawn there.
    wxScreenDC source;
    memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &source, area.GetLeft(), area.GetTop());
    memory.SelectObject(wxNullBitmap);
    bitmap.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

}  // namespace

// XQueryTree lists the root's children from bottom to top of the stack, so a larger index means
// higher up; -1 means a non-X11 window, a failed query, or a window that is not a direct child of
// the root.
int StackingIndex(wxWindow& topLevel)
{
    PumpUiEvents(5);
    GtkWidget* widget = topLevel.GetHandle();
    GdkWindow* gdkWindow = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (gdkWindow == nullptr || !GDK_IS_X11_WINDOW(gdkWindow))
        return -1;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window wanted = GDK_WINDOW_XID(gdkWindow);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return -1;
    int index = -1;
    for (unsigned int i = 0; i < count; ++i)
        if (children[i] == wanted)
            index = static_cast<int>(i);
    // The child array is allocated by Xlib and must be freed with XFree.
    if (children != nullptr)
        XFree(children);
    return index;
}

void SaveWindowShot(wxWindow& window, const std::string& name)
{
    // Without the variable, or with it empty, no picture is taken, so ordinary test runs write
    // nothing.
    const char* folder = std::getenv("LUM_UI_SHOTS");
    if (folder == nullptr || *folder == '\0')
        return;
    // A dialog driven by a test script may never have been shown: show it
    // for the picture only.
    wxWindow* top = wxGetTopLevelParent(&window);
    const bool shownHere = top != nullptr && !top->IsShown();
    if (shownHere)
        top->Show(true);
    window.Refresh();
    window.Update();
    // Let the toolkit lay out and realise what was just shown.
    for (int i = 0; i < 5; ++i) {
        PumpUiEvents(2);
        wxMilliSleep(10);
    }
    const std::string path = std::string(folder) + "/" + name + ".png";
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    const int width = widget != nullptr ? gtk_widget_get_allocated_width(widget) : 0;
    const int height = widget != nullptr ? gtk_widget_get_allocated_height(widget) : 0;
    // Falls back to the screen copy when the widget has no realised window or is only 1 pixel or
    // less in either direction.
    if (widget == nullptr || !gtk_widget_get_realized(widget) || width <= 1 || height <= 1) {
        SaveScreenArea(window, path);
        if (shownHere)
            top->Show(false);
        return;
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    // Toplevels paint no background of their own into a foreign surface.
    cairo_set_source_rgb(cr.get(), 0.94, 0.94, 0.94);
    cairo_paint(cr.get());
    gtk_widget_draw(widget, cr.get());
    cairo_surface_flush(surface.get());
    cairo_surface_write_to_png(surface.get(), path.c_str());
    if (shownHere)
        top->Show(false);
}

}  // namespace plat::ui::testing

void plat::ui::testing::TypeCharInto(wxWindow& top, char character)
{
    const char text[2] = {character, 0};
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference on the event's window, so one is taken here to balance it.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(static_cast<GtkWidget*>(top.GetHandle()))));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    // The cast through unsigned char keeps bytes above 127 from sign-extending into huge code
    // points.
    event->key.keyval = gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(character)));
    event->key.string = g_strdup(text);
    event->key.length = 1;
    // GTK expects key events to carry a device, so the default seat's keyboard is attached.
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
}
