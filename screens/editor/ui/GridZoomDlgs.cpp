/*
 * Two settings dialogs for the screen view that share a private OK, Cancel and Help row. CGrid
 * shows the caller's grid sizes and flags, and in OnOK checks both sizes against
 * kMinSize..kMaxSize, writing the members back only when both pass. CCustomZoom offers eight zoom
 * levels as one radio group whose control ids run on from kIdFirstLevel, so a level and its button
 * id convert by adding or subtracting that base.
 */
#include "screens/editor/ui/GridZoomDlgs.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"

namespace {

// Level 0 reads "100 %" and level 2 reads "300 %"; the doubled percent sign prints as one.
std::string ZoomText(int level) { return FormatString("%d %%", (level + 1) * 100); }

wxSizer* OkCancelHelp(wxWindow* dialog, int contextHelp)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(dialog, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(dialog, plat::IDCANCEL, "Cancel"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(dialog, wxID_HELP, "Help"));
    // The Help button opens the context help for the id passed in, which each dialog sets to its
    // own kDialogId.
    dialog->Bind(wxEVT_BUTTON, [contextHelp](wxCommandEvent&) { theApp().ShowContextHelp(contextHelp); }, wxID_HELP);
    return buttons;
}

}  // namespace

CGrid::CGrid(wxWindow* parent) : IdDialog(parent, kDialogId, "Grid Settings")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxCheckBox(this, kIdShowGrid, "Show Grid"), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(new wxCheckBox(this, kIdSnapToGrid, "Snap to Grid"), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Grid Size");
    auto* fields = new wxFlexGridSizer(2, 8, 8);
    for (const auto& [id, label] : {std::pair{kIdHorizontal, "Horizontal Grid Size"},
                                    std::pair{kIdVertical, "Vertical Grid Size"}}) {
        fields->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(new wxTextCtrl(group->GetStaticBox(), id, wxEmptyString, wxDefaultPosition, wxSize(80, -1), 0,
                                   wxTextValidator(wxFILTER_DIGITS)));
    }
    group->Add(fields, 0, wxALL, 8);
    group->Add(new wxButton(group->GetStaticBox(), kIdTouchPadSize, "Set to TouchPad  Size"), 0,
               wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(OkCancelHelp(this, kDialogId), 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTouchPadSize(); }, kIdTouchPadSize);
}

bool CGrid::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    SetDlgItemInt(kIdHorizontal, m_nHorizontalSize);
    SetDlgItemInt(kIdVertical, m_nVerticalSize);
    CheckDlgButton(kIdShowGrid, m_bShowGrid ? 1 : 0);
    CheckDlgButton(kIdSnapToGrid, m_bSnapToGrid ? 1 : 0);
    return result;
}

void CGrid::OnTouchPadSize()
{
    // Only fills the edits; the values still go through the range check in OnOK.
    SetDlgItemText(kIdHorizontal, "40");
    SetDlgItemText(kIdVertical, "40");
}

void CGrid::OnOK()
{
    // The vertical size is checked first; a refused value goes back to the one the dialog started with.
    struct Edit {
        int id;
        int previous;
        const char* message;
    };
    // values[0] holds the vertical size and values[1] the horizontal, following the order of
    // edits.
    int values[2] = {};
    const Edit edits[2] = {{kIdVertical, m_nVerticalSize, "Vertical grid size %d is not within the 3..100 range."},
                           {kIdHorizontal, m_nHorizontalSize,
                            "Horizontal grid size %d is not within the 3..100 range."}};
    for (int i = 0; i < 2; ++i) {
        values[i] = GetDlgItemInt(edits[i].id);
        // Example: 2 or 101 falls outside 3..100 and is refused, while 3 and 100 are kept.
        if (values[i] >= kMinSize && values[i] <= kMaxSize)
            continue;
        theApp().AppMessageBox(FormatString(edits[i].message, values[i]), plat::MB_OK | plat::MB_ICONSTOP);
        SetDlgItemInt(edits[i].id, edits[i].previous);
        if (auto* edit = FindCtrl<wxTextCtrl>(edits[i].id)) {
            edit->SelectAll();
            edit->ShowPosition(0);
            edit->SetFocus();
        }
        // The dialog stays open and neither member changes, even when the first size already
        // passed.
        return;
    }
    m_nVerticalSize = values[0];
    m_nHorizontalSize = values[1];
    m_bShowGrid = IsDlgButtonChecked(kIdShowGrid) != 0;
    m_bSnapToGrid = IsDlgButtonChecked(kIdSnapToGrid) != 0;
    EndDialog(plat::IDOK);
}

CCustomZoom::CCustomZoom(wxWindow* parent) : IdDialog(parent, kDialogId, "Custom Zoom")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Zoom to");
    // Two rows of four cells hold the eight levels. Only the first button starts a group, which
    // makes all eight one exclusive set.
    auto* levels = new wxGridSizer(2, 4, 4, 12);
    for (int level = 0; level < kLevels; ++level) {
        auto* button = new wxRadioButton(group->GetStaticBox(), kIdFirstLevel + level, ZoomText(level),
                                         wxDefaultPosition, wxDefaultSize, level == 0 ? wxRB_GROUP : 0);
        // The level is captured by value, so each button ends the dialog with its own level.
        button->Bind(wxEVT_LEFT_DCLICK, [this, level](wxMouseEvent&) { OnDoubleClickLevel(level); });
        levels->Add(button);
    }
    group->Add(levels, 0, wxALL, 8);
    sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    auto* current = new wxBoxSizer(wxHORIZONTAL);
    current->Add(new wxStaticText(this, wxID_ANY, "Current Zoom Level :"), 0, wxRIGHT, 8);
    current->Add(new wxStaticText(this, kIdCurrentLevel, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
    sizer->Add(current, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(OkCancelHelp(this, kDialogId), 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(sizer);
}

bool CCustomZoom::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // A level from the caller that is out of range is pulled into 0..7 before its button is
    // checked: 9 becomes 7 and -1 becomes 0.
    m_nZoomLevel = std::clamp(m_nZoomLevel, 0, kLevels - 1);
    CheckRadioButton(kIdFirstLevel, kIdFirstLevel + kLevels - 1, kIdFirstLevel + m_nZoomLevel);
    SetDlgItemText(kIdCurrentLevel, ZoomText(m_nZoomLevel));
    return result;
}

void CCustomZoom::OnOK()
{
    // A result of 0 is taken to mean no checked button and keeps the previous level; otherwise a
    // checked id of 127 gives level 3.
    if (const int checked = GetCheckedRadioButton(kIdFirstLevel, kIdFirstLevel + kLevels - 1); checked != 0)
        m_nZoomLevel = checked - kIdFirstLevel;
    EndDialog(plat::IDOK);
}

void CCustomZoom::OnDoubleClickLevel(int level)
{
    // Closes without the radio lookup in OnOK, since the clicked level is already known.
    m_nZoomLevel = level;
    EndDialog(plat::IDOK);
}
