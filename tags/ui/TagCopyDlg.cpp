/*
 * Lays out and drives a dialog that steps through source/destination tag pairs held in a
 * CTagCopyModel, which owns the pairs, the current position, the destination candidates and every
 * decision; the dialog only mirrors that state into controls. Clicking a row, Previous and Next
 * all end in ShowPair. ShowPair moves the model, fills the source fields and the name combo, then
 * calls OnNameChosen, which asks the model for a destination view and sets the address box and
 * type radios. Update passes the chosen name and address to the model and adds any candidates it
 * created. m_bShowing is set while ShowPair fills controls, so the events those changes raise are
 * ignored.
 */
#include "tags/ui/TagCopyDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"
#include "tags/ui/TagDialogs.h"

namespace {

// Adds a caption and an empty 140-pixel value label to a two-column grid; the value label carries
// the id so ShowPair can later fill it by id with SetDlgItemText.
void TagCopyLabelled(wxWindow* parent, wxSizer* grid, const char* label, int id)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(parent, id, "", wxDefaultPosition, wxSize(140, -1)), 0, wxEXPAND);
}

// Builds the caption of one Selected PLCs cell; any port other than 2 is treated as PLC 1. For
// port 2 the name is read only when the list holds more than one driver, so a single-driver list
// shows just "PLC 2: ", and a null list leaves either caption without a name.
std::string TagCopyPlcName(const CPlcDetailsList* drivers, int port)
{
    if (port == 2)
        return "PLC 2: " + (drivers != nullptr && drivers->GetCount() > 1 ? drivers->GetPlcName(2) : std::string());
    return "PLC 1: " + (drivers != nullptr ? drivers->GetPlcName(1) : std::string());
}

}  // namespace

CTagCopyDlg::CTagCopyDlg(const CTagCopyContext& context, int portOfPlc1Tags, int portOfPlc2Tags, bool hasPlc2,
                         const CPlcDetailsList* sourceDrivers, const CPlcDetailsList* destinationDrivers,
                         const std::string& destinationProjectPath, wxWindow* parent)
    : IdDialog(parent, kDialogId, "Copying Tags"),
      m_model(context, portOfPlc1Tags, portOfPlc2Tags, hasPlc2, destinationDrivers, destinationProjectPath),
      m_pSourceDrivers(sourceDrivers),
      m_pDestinationDrivers(destinationDrivers),
      m_bHasPlc2(hasPlc2)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(220, 380),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // A row click moves the model to that row. The click is ignored while ShowPair is filling
    // controls, because its own SetItemState raises this event again. It is also ignored before
    // the dialog is initialized and when the event carries no row.
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (!m_bShowing && IsInitialized() && event.GetIndex() >= 0) {
            wxBusyCursor wait;
            ShowPair(static_cast<size_t>(event.GetIndex()));
        }
    });
    sizer->Add(list, 0, wxEXPAND | wxALL, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* source = TagDialogsGroupBox(this, wxVERTICAL, "Source Tag");
    auto* sourceGrid = new wxFlexGridSizer(2, 4, 8);
    for (const auto& [label, id] : {std::pair{"Tag Name", kIdSrcName}, std::pair{"Address", kIdSrcAddress},
                                    std::pair{"Data Type", kIdSrcType}, std::pair{"Access", kIdSrcAccess},
                                    std::pair{"IO Type", kIdSrcIoType}, std::pair{"# of Characters", kIdSrcChars}})
        TagCopyLabelled(source->GetStaticBox(), sourceGrid, label, id);
    source->Add(sourceGrid, 0, wxALL, 4);
    right->Add(source, 0, wxEXPAND | wxBOTTOM, 6);

    auto* expected = TagDialogsGroupBox(this, wxVERTICAL, "Expected Attributes");
    auto* expectedGrid = new wxFlexGridSizer(2, 4, 8);
    TagCopyLabelled(expected->GetStaticBox(), expectedGrid, "Data Type", kIdExpectedType);
    TagCopyLabelled(expected->GetStaticBox(), expectedGrid, "Access", kIdExpectedAccess);
    expected->Add(expectedGrid, 0, wxALL, 4);
    right->Add(expected, 0, wxEXPAND | wxBOTTOM, 6);

    auto* destination = TagDialogsGroupBox(this, wxVERTICAL, "Destination Tag");
    wxWindow* box = destination->GetStaticBox();
    auto* destGrid = new wxFlexGridSizer(2, 4, 8);
    destGrid->Add(new wxStaticText(box, wxID_ANY, "Tag Name"), 0, wxALIGN_CENTER_VERTICAL);
    auto* combo = new wxComboBox(box, kIdName, wxString(), wxDefaultPosition, wxSize(200, -1));
    // A drop-down pick reads the selected entry, while typing (below) reads the edit text. Text
    // events raised by ShowPair's Clear, SetSelection and SetValue are skipped via m_bShowing,
    // since ShowPair calls OnNameChosen once itself when done.
    combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnNameChosen(true); });
    combo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_bShowing)
            OnNameChosen(false);
    });
    destGrid->Add(combo, 0, wxEXPAND);
    destGrid->Add(new wxStaticText(box, kIdAddressCaption, "Address"), 0, wxALIGN_CENTER_VERTICAL);
    destGrid->Add(new wxTextCtrl(box, kIdAddress, wxString(), wxDefaultPosition, wxSize(200, -1)), 0, wxEXPAND);
    TagCopyLabelled(box, destGrid, "IO Type", kIdDestIoType);
    TagCopyLabelled(box, destGrid, "# of Characters", kIdDestChars);
    destination->Add(destGrid, 0, wxALL, 4);
    auto* types = new wxBoxSizer(wxHORIZONTAL);
    // type is each button's position in the list below and is captured by value, so every lambda
    // keeps its own number; this order must match the radios array in SetTagTypeButtons.
    int type = 0;
    for (const auto& [id, text] : {std::pair{kIdPlc1, "PLC 1 Tag"}, std::pair{kIdPlc2, "PLC 2 Tag"},
                                   std::pair{kIdInternal, "Internal Tag"}, std::pair{kIdExpression, "Expression"}}) {
        auto* radio = new wxRadioButton(box, id, text, wxDefaultPosition, wxDefaultSize, id == kIdPlc1 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, type](wxCommandEvent&) { OnTagType(type); });
        types->Add(radio, 0, wxRIGHT, 6);
        ++type;
    }
    destination->Add(types, 0, wxALL, 4);
    // The expression editor is not offered here: the button has no action.
    destination->Add(new wxButton(box, kIdDefineExpression, "Define Expression ..."), 0, wxALL, 4);
    right->Add(destination, 0, wxEXPAND | wxBOTTOM, 6);

    auto* plcs = TagDialogsGroupBox(this, wxVERTICAL, "Selected PLCs");
    auto* plcGrid = new wxFlexGridSizer(2, 4, 12);
    // With two columns the ids fill the grid row by row: PLC 1 source and destination, then PLC 2
    // source and destination.
    for (int id : {kIdSrcPlc1, kIdDestPlc1, kIdSrcPlc2, kIdDestPlc2})
        plcGrid->Add(new wxStaticText(plcs->GetStaticBox(), id, "", wxDefaultPosition, wxSize(170, -1)));
    plcs->Add(plcGrid, 0, wxALL, 4);
    right->Add(plcs, 0, wxEXPAND | wxBOTTOM, 6);

    right->Add(new wxCheckBox(this, kIdLoadNext, "Load next after update"), 0, wxBOTTOM, 6);
    right->Add(new wxStaticText(this, kIdProgress, ""), 0, wxBOTTOM, 6);
    auto* moves = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] : {std::pair{kIdPrevious, "<<< &Previous"}, std::pair{kIdNext, "&Next >>>"},
                                   std::pair{kIdUpdate, "&Update"}})
        moves->Add(new wxButton(this, id, text), 0, wxRIGHT, 6);
    right->Add(moves, 0, wxBOTTOM, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (const auto& [id, text] : {std::pair{static_cast<int>(plat::IDOK), "&Ok"},
                                   std::pair{static_cast<int>(plat::IDCANCEL), "&Cancel"},
                                   std::pair{static_cast<int>(wxID_HELP), "&Help"}})
        buttons->Add(new wxButton(this, id, text), 0, wxLEFT, 6);
    right->Add(buttons, 0, wxEXPAND);
    sizer->Add(right, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrevious(); }, kIdPrevious);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); }, kIdNext);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdate(); }, kIdUpdate);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); },
         wxID_HELP);
}

bool CTagCopyDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    auto* list = FindCtrl<wxListCtrl>(kIdList);
    // ClearAll drops columns as well as items, so running the initialization again does not stack
    // columns.
    list->ClearAll();
    list->InsertColumn(0, "#", wxLIST_FORMAT_LEFT, 20);
    list->InsertColumn(1, "Src  Tag Name", wxLIST_FORMAT_LEFT, 90);
    list->InsertColumn(2, "Dest Tag Name", wxLIST_FORMAT_LEFT, 90);
    // List row i is model pair i, numbered from 1 in the first column; RefreshRow fills the two
    // name columns.
    for (size_t i = 0; i < m_model.GetPairCount(); ++i) {
        list->InsertItem(static_cast<long>(i), FormatString("%d", static_cast<int>(i + 1)));
        RefreshRow(i);
    }
    SetDlgItemText(kIdSrcPlc1, TagCopyPlcName(m_pSourceDrivers, 1));
    SetDlgItemText(kIdSrcPlc2, TagCopyPlcName(m_pSourceDrivers, 2));
    SetDlgItemText(kIdDestPlc1, TagCopyPlcName(m_pDestinationDrivers, 1));
    SetDlgItemText(kIdDestPlc2, TagCopyPlcName(m_pDestinationDrivers, 2));
    // PLC 1 starts checked; ShowPair then sets the radios to the model's type for the shown pair.
    CheckDlgButton(kIdPlc1, plat::ui::BST_CHECKED);
    // The model's current index is read as one-based: the row shown is GetCurrentIndex() - 1, so a
    // current index of 1 shows the first row. With no pairs, only the title, the progress text and
    // the button states are set.
    if (m_model.GetPairCount() > 0)
        ShowPair(m_model.GetCurrentIndex() - 1);
    else
        ShowProgress();
    return true;
}

void CTagCopyDlg::RefreshRow(size_t index)
{
    auto* list = FindCtrl<wxListCtrl>(kIdList);
    const CTagPair& pair = m_model.GetContext().pairs[index];
    const long row = static_cast<long>(index);
    // A pair counts as mapped once its destination tag id is non-zero. Mapped rows show the
    // destination name in blue; unmapped rows show an empty cell in the list's normal colour.
    const bool mapped = pair.nDestinationTagId != 0;
    list->SetItem(row, 1, plat::ui::ToWx(pair.GetSourceName()));
    list->SetItem(row, 2, mapped ? plat::ui::ToWx(pair.GetDestinationName()) : wxString());
    list->SetItemTextColour(row, mapped ? wxColour(0, 0, 255) : list->GetTextColour());
}

void CTagCopyDlg::ShowProgress()
{
    // The title, the progress text and the OK/Previous/Next states all come from the model, so
    // this runs after every move and every update.
    SetTitle(plat::ui::ToWx(m_model.GetCaption()));
    SetDlgItemText(kIdProgress, m_model.GetProgressText());
    EnableDlgItem(plat::IDOK, m_model.IsOkEnabled());
    EnableDlgItem(kIdPrevious, m_model.CanGoPrevious());
    EnableDlgItem(kIdNext, m_model.CanGoNext());
}

void CTagCopyDlg::ShowPair(size_t index)
{
    // Stays set for the whole fill, so the list-selection and combo-text handlers do nothing; it
    // is cleared just before the single OnNameChosen call at the end.
    m_bShowing = true;
    // The model moves first because every value read below (template, candidates, combo selection)
    // belongs to the new current pair.
    m_model.ShowCurrent(index);
    auto* list = FindCtrl<wxListCtrl>(kIdList);
    // The row is selected only when it is not selected already, as happens when ShowPair is
    // reached from Previous or Next rather than from a click.
    if (list->GetItemState(static_cast<long>(index), wxLIST_STATE_SELECTED) == 0)
        list->SetItemState(static_cast<long>(index), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(static_cast<long>(index));
    ShowProgress();

    const CTagList& tag = m_model.GetTemplate();
    const CTagCopySourceView source = CTagCopyModel::DescribeSource(tag);
    SetDlgItemText(kIdSrcName, source.strName);
    SetDlgItemText(kIdSrcAddress, source.strAddress);
    SetDlgItemText(kIdSrcChars, source.strCharCount);
    SetDlgItemText(kIdSrcIoType, source.strIoType);
    // Data type and access fill both the source and the expected fields from the same template
    // tag.
    for (int id : {kIdSrcType, kIdExpectedType})
        SetDlgItemText(id, GetDataTypeCodeName(tag.m_nDataType));
    for (int id : {kIdSrcAccess, kIdExpectedAccess})
        SetDlgItemText(id, GetAccessName(tag.m_nAccess));
    // The destination address and character count are reset before the combo is refilled;
    // OnNameChosen then writes the values for the chosen name.
    SetDlgItemText(kIdAddress, "???");
    SetDlgItemText(kIdDestChars, "");

    auto* combo = FindCtrl<wxComboBox>(kIdName);
    combo->Clear();
    for (const CTagList* candidate : m_model.GetCandidates())
        combo->Append(plat::ui::ToWx(candidate->m_strName));
    // A non-negative selection from the model picks a candidate entry; otherwise the model's text
    // goes into the edit field.
    if (m_model.GetComboSelection() >= 0)
        combo->SetSelection(m_model.GetComboSelection());
    else
        combo->SetValue(plat::ui::ToWx(m_model.GetComboText()));
    m_bShowing = false;
    OnNameChosen(true);
}

void CTagCopyDlg::OnPrevious()
{
    if (m_model.CanGoPrevious())
        ShowPair(m_model.GetCurrentIndex() - 2);
}

void CTagCopyDlg::OnNext()
{
    if (m_model.CanGoNext())
        ShowPair(m_model.GetCurrentIndex());
}

void CTagCopyDlg::OnNameChosen(bool fromSelection)
{
    auto* combo = FindCtrl<wxComboBox>(kIdName);
    // The entry's text is used only for a drop-down pick with a valid selection; every typed
    // change uses the edit text.
    const int selected = combo->GetSelection();
    const std::string name = fromSelection && selected >= 0 ? plat::ui::FromWx(combo->GetString(selected))
                                                            : plat::ui::FromWx(combo->GetValue());
    // Re-enabled before the model decides because a previous pair may have left it disabled;
    // ShowDestination disables it again when the type is fixed.
    EnableDlgItem(kIdAddress, true);
    const CTagCopyDestinationView view = m_model.ChooseName(name);
    // The character count comes from the candidate whose name matches exactly (the last one if
    // several match), or from the source template when no candidate matches.
    const CTagList* shown = &m_model.GetTemplate();
    for (const CTagList* candidate : m_model.GetCandidates())
        if (candidate->m_strName == name)
            shown = candidate;
    ShowDestination(view);
    SetDlgItemText(kIdDestChars, CTagCopyModel::DescribeSource(*shown).strCharCount);
}

void CTagCopyDlg::ShowDestination(const CTagCopyDestinationView& view)
{
    SetDlgItemText(kIdAddress, view.strAddress);
    SetDlgItemText(kIdDestIoType, view.strIoType);
    // SetTagTypeButtons can enable the address box through SetAddressBox, so the disable for a
    // fixed type has to come after it.
    SetTagTypeButtons(view.nType, view.bTypeFixed);
    if (view.bTypeFixed)
        EnableDlgItem(kIdAddress, false);
}

void CTagCopyDlg::SetTagTypeButtons(int type, bool typeFixed)
{
    const int radios[4] = {kIdPlc1, kIdPlc2, kIdInternal, kIdExpression};
    // Without a second PLC, a PLC 2 type is shown as PLC 1.
    if (!m_bHasPlc2 && type == TAG_COPY_PLC2)
        type = TAG_COPY_PLC1;
    // The expression radio is enabled only when the type already is expression; the switch below
    // narrows the other three radios.
    for (int id : radios)
        EnableDlgItem(id, id != kIdExpression || type == TAG_COPY_EXPRESSION);
    // The ids are not one run: check each button by itself.
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(radios[i], i == type ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    // Internal tags get a disabled address box; every other type gets an enabled one.
    SetAddressBox(type, type != TAG_COPY_INTERNAL);
    switch (type) {
    case TAG_COPY_PLC1:
    case TAG_COPY_PLC2:
        // For a fixed PLC type, only its own radio among the first three stays enabled. Example:
        // type 1, fixed, with a second PLC leaves PLC 2 enabled and disables PLC 1 and Internal.
        if (typeFixed)
            for (int i = 0; i < 3; ++i)
                EnableDlgItem(radios[i], i == type);
        if (type == TAG_COPY_PLC2)
            GetDlgItem(kIdAddress)->SetFocus();
        break;
    case TAG_COPY_INTERNAL:
        // A fixed internal type keeps only Internal enabled, since Expression was already disabled
        // above.
        if (typeFixed)
            for (int i = 0; i < 2; ++i)
                EnableDlgItem(radios[i], false);
        break;
    default:
        // Expression, and any type not matched above, disables all three non-expression radios.
        for (int i = 0; i < 3; ++i)
            EnableDlgItem(radios[i], false);
        break;
    }
    // Applied last so that no case above can re-enable PLC 2 when there is no second PLC.
    if (!m_bHasPlc2)
        EnableDlgItem(kIdPlc2, false);
}

void CTagCopyDlg::SetAddressBox(int type, bool enable)
{
    auto* address = FindCtrl<wxTextCtrl>(kIdAddress);
    address->Enable(enable);
    // In expression mode the box stays enabled but read-only and shows the expression string, and
    // Define Expression becomes enabled.
    address->SetEditable(type != TAG_COPY_EXPRESSION);
    SetDlgItemText(kIdAddressCaption, type == TAG_COPY_EXPRESSION ? "Expression String" : "Address");
    EnableDlgItem(kIdDefineExpression, type == TAG_COPY_EXPRESSION);
}

void CTagCopyDlg::OnTagType(int type)
{
    // The model records the new type first; only the address box changes after that, because the
    // click has already set the radios.
    m_model.SetCurrentType(type);
    const bool plc = type == TAG_COPY_PLC1 || type == TAG_COPY_PLC2;
    const int port = type == TAG_COPY_PLC2 ? 2 : 1;
    // For a PLC type the address is editable unless destination drivers exist and report
    // IsMfgCode22 for that port (2 for PLC 2, otherwise 1). An internal tag gets a disabled box;
    // an expression gets an enabled one.
    SetAddressBox(type, plc ? m_pDestinationDrivers == nullptr || !m_pDestinationDrivers->IsMfgCode22(port)
                            : type == TAG_COPY_EXPRESSION);
    if (plc)
        GetDlgItem(kIdAddress)->SetFocus();
}

bool CTagCopyDlg::OnUpdate()
{
    auto* combo = FindCtrl<wxComboBox>(kIdName);
    const int selected = combo->GetSelection();
    // Unlike OnNameChosen, any valid selection wins over the typed text here.
    const std::string name =
        plat::ui::FromWx(selected >= 0 ? combo->GetString(selected) : combo->GetValue());
    // The candidate count is taken before the update, so entries the model appends while creating
    // a tag can be added to the combo below.
    const size_t candidates = m_model.GetCandidates().size();
    // When the model refuses, the current pair is kept and focus returns to the name.
    if (!m_model.UpdateCurrent(name, GetDlgItemText(kIdAddress))) {
        combo->SetFocus();
        return false;
    }
    // A tag created here is offered from now on.
    for (size_t i = candidates; i < m_model.GetCandidates().size(); ++i)
        combo->Append(plat::ui::ToWx(m_model.GetCandidates()[i]->m_strName));
    // Repaints the current row so its destination name and blue colour appear.
    RefreshRow(m_model.GetCurrentIndex() - 1);
    // With Load next checked, OnNext moves on and refreshes the progress through ShowPair;
    // otherwise the progress is refreshed here.
    if (IsDlgButtonChecked(kIdLoadNext) == plat::ui::BST_CHECKED && m_model.CanGoNext())
        OnNext();
    else
        ShowProgress();
    return true;
}

void CTagCopyDlg::OnOK()
{
    // OK does nothing until the model allows it, and the dialog stays open.
    if (!m_model.IsOkEnabled())
        return;
    wxBusyCursor wait;
    // Expression renames are applied only on OK, so Cancel leaves them unapplied.
    m_model.ApplyExpressionRenames();
    EndDialog(plat::IDOK);
}
