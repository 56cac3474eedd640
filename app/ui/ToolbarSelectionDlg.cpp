/*
 * Builds the "Select Toolbars" dialog from tables of control positions in dialog units: one check
 * box for each selectable toolbar, then OK, Reset to Defaults and Cancel. m_values sits between
 * the frame and the boxes. TransferDataToWindow writes it to the boxes and TransferDataFromWindow
 * reads them back. Reset rewrites m_values and then pushes it to the boxes.
 */
#include "app/ui/ToolbarSelectionDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>

namespace {

struct ControlDef {
    int id;
    const char* text;
    int x, y, w, h;  // dialog units
};

// Must stay in ToolbarIndex order, because kCheckBoxIds and m_values are indexed by it. Entry 2 is
// therefore TB_RELAY.
constexpr std::array<ControlDef, kSelectableToolbarCount> kCheckBoxes{{
    {2143, "Standard", 7, 7, 51, 10},
    {1170, "PLC Communication", 7, 20, 79, 10},
    {2144, "Relay/Boolean", 105, 7, 63, 10},
    {1163, "Compare", 105, 20, 44, 10},
    {1164, "Math", 105, 33, 32, 10},
    {1165, "Bit Logic", 105, 46, 38, 10},
    {1166, "Move", 105, 59, 34, 10},
    {1167, "Timer / Counter / Drum", 105, 72, 92, 10},
    {1168, "Program Control", 105, 85, 66, 10},
    {1169, "String", 105, 98, 34, 10},
    {2163, "Serial Communication", 105, 111, 83, 10},
    {2146, "Data Logging", 105, 124, 61, 10},
    {4128, "DataType Conversion", 105, 137, 79, 10},
    {4129, "Process Alarms / Faults", 105, 150, 86, 10},
    {4130, "Analog", 105, 163, 56, 10},
    {4131, "Function Blocks", 105, 176, 83, 10},
    {1161, "Ethernet Communication", 105, 189, 93, 10},
}};

constexpr std::array<ControlDef, 3> kButtons{{
    {plat::IDOK, "OK", 7, 213, 50, 14},
    {CLadToolbarSelectionDlg::kIdResetToDefaults, "Reset to Defaults", 69, 213, 68, 14},
    {plat::IDCANCEL, "Cancel", 148, 213, 50, 14},
}};

// Texts wider than the box the dialog gives them (other fonts than the
// system's) still show whole.
wxSize ControlSize(wxWindow& dialog, const ControlDef& def, wxWindow& control)
{
    // Converts the box from dialog units to pixels, then grows each side to the control's best
    // size. A control can only get larger here, never smaller.
    wxSize size = dialog.ConvertDialogToPixels(wxSize(def.w, def.h));
    const wxSize best = control.GetBestSize();
    size.x = std::max(size.x, best.x);
    size.y = std::max(size.y, best.y);
    return size;
}

}  // namespace

// Taken from kCheckBoxes in table order at static initialisation, so kCheckBoxIds[i] and
// m_values[i] refer to the same toolbar.
const std::array<int, kSelectableToolbarCount> CLadToolbarSelectionDlg::kCheckBoxIds = [] {
    std::array<int, kSelectableToolbarCount> ids{};
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = kCheckBoxes[i].id;
    return ids;
}();

CLadToolbarSelectionDlg::CLadToolbarSelectionDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Select Toolbars")
{
    for (const ControlDef& def : kCheckBoxes) {
        auto* box = new wxCheckBox(this, def.id, def.text, ConvertDialogToPixels(wxPoint(def.x, def.y)));
        box->SetSize(ControlSize(*this, def, *box));
    }
    int bottom = 0;
    for (const ControlDef& def : kButtons) {
        auto* button = new wxButton(this, def.id, def.text, ConvertDialogToPixels(wxPoint(def.x, def.y)));
        button->SetSize(ControlSize(*this, def, *button));
        // Tracks the lowest button edge, so the client area can be made tall enough below.
        bottom = std::max(bottom, button->GetRect().GetBottom());
        if (def.id == plat::IDOK)
            button->SetDefault();
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetToDefaults(); }, kIdResetToDefaults);
    // Starts from 205 by 234 dialog units, then widens to 8 pixels past the rightmost child and
    // heightens to 8 pixels under the lowest button. This covers controls that ControlSize
    // enlarged.
    const wxSize area = ConvertDialogToPixels(wxSize(205, 234));
    int right = area.x;
    for (wxWindow* child : GetChildren())
        right = std::max(right, child->GetRect().GetRight() + 8);
    SetClientSize(right, std::max(area.y, bottom + 8));
}

void CLadToolbarSelectionDlg::OnResetToDefaults()
{
    m_values.fill(0);
    // Indexes 0 and 1 match the first two check boxes, Standard and PLC Communication.
    m_values[TB_STANDARD] = 1;
    m_values[TB_PLC] = 1;
    TransferDataToWindow();
}

bool CLadToolbarSelectionDlg::TransferDataToWindow()
{
    for (size_t i = 0; i < m_values.size(); ++i)
        CheckDlgButton(kCheckBoxIds[i], m_values[i] != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    return true;
}

bool CLadToolbarSelectionDlg::TransferDataFromWindow()
{
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = IsDlgButtonChecked(kCheckBoxIds[i]) == plat::ui::BST_CHECKED ? 1 : 0;
    return true;
}
