/*
 * Removes one row from a dialog whose controls sit at fixed positions. Collapse hides a control
 * and every control lying wholly inside its rectangle, moves each control that starts below the
 * row up by the removed height, and shortens the client area by the same amount. ShrinkGroup trims
 * a group box from its bottom.
 */
#include "updater/ui/ControlCollapser.h"

#include <climits>
#include <vector>

#include "platform/ui/IdControls.h"

namespace framsey {

int CControlCollapser::Collapse(int controlId, bool addGap)
{
    wxWindow* control = plat::ui::FindItem(m_dialog, controlId);
    if (control == nullptr)
        return 0;
    const wxRect row = control->GetRect();
    // bottom is one past the row's last pixel, so a control starting exactly there counts as
    // below.
    const int bottom = row.GetBottom() + 1;
    std::vector<wxWindow*> below;
    int gap = INT_MAX;
    for (wxWindow* child : m_dialog.GetChildren()) {
        if (child == control || child->IsTopLevel())
            continue;
        const wxRect rect = child->GetRect();
        // Controls that only overlap the row or lie beside it are neither hidden nor moved.
        if (row.Contains(rect))
            child->Hide();
        else if (rect.GetTop() >= bottom) {
            below.push_back(child);
            gap = std::min(gap, rect.GetTop() - bottom);
        }
    }
    control->Hide();
    // A 154-pixel row with the nearest control 8 pixels below removes 162; with nothing below, it
    // removes only 154.
    const int height = row.GetHeight() + (addGap && gap != INT_MAX ? gap : 0);
    for (wxWindow* child : below)
        child->Move(child->GetPosition().x, child->GetPosition().y - height);
    const wxSize client = m_dialog.GetClientSize();
    m_dialog.SetClientSize(client.GetWidth(), client.GetHeight() - height);
    return height;
}

void CControlCollapser::ShrinkGroup(int groupId, int height)
{
    if (wxWindow* group = plat::ui::FindItem(m_dialog, groupId)) {
        const wxSize size = group->GetSize();
        // The height never goes below zero.
        group->SetSize(size.GetWidth(), std::max(0, size.GetHeight() - height));
    }
}

}  // namespace framsey
