#pragma once
// Takes a row of controls out of a dialog laid out by position: the row's
// controls are hidden, what lies below moves up and the dialog gets shorter.

#include <wx/window.h>

namespace framsey {

class CControlCollapser {
public:
    explicit CControlCollapser(wxWindow& dialog) : m_dialog(dialog) {}

    /// The row is the control with every control lying wholly inside it; the
    /// height removed is the control's height plus, with addGap, the distance
    /// to the nearest control below it. Returns that height (0 without the control).
    int Collapse(int controlId, bool addGap = true);
    /// A group box loses height from its bottom.
    void ShrinkGroup(int groupId, int height);

private:
    wxWindow& m_dialog;
};

}  // namespace framsey
