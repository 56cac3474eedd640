/*
 * Builds and runs the rung label and comment dialog, the go-to-label dialog and the overlap
 * warning options, then installs all three, plus a text entry for numbers, as the ladder view's
 * dialog callbacks. The label dialog edits live state while it is open: typed texts are written
 * into the rung as a preview, and font or colour picks go straight into the application's rung
 * style, with every ladder view redrawn after each change. OnInitDialog must run first, because it
 * records the style and the texts that OnCancel puts back and that OnOK restores in the rung
 * before handing the new texts to its caller. Colours move between the style and the pickers as
 * integers with red in the low byte.
 */
#include "ladder/editor/ui/RungDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "app/TextUtil.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "platform/ui/WxString.h"

namespace {

// Unpacks a colour stored with red in the low byte, green in the next and blue in the third, as
// the rung style keeps it. For example, 0x123456 gives red 0x56, green 0x34 and blue 0x12, and the
// top byte is ignored.
wxColour DialogColour(uint32_t colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The inverse of DialogColour, so a picker's colour goes back into the style's layout. For
// example, red 0x56, green 0x34 and blue 0x12 pack to 0x123456, with a zero top byte.
uint32_t DialogColourRef(const wxColour& colour)
{
    return static_cast<uint32_t>(colour.Red()) | static_cast<uint32_t>(colour.Green()) << 8 |
           static_cast<uint32_t>(colour.Blue()) << 16;
}

// The faces a font combo offers: the installed ones, the look's own kept.
wxArrayString DialogFontFaces()
{
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    // Sorted, so the choice controls list the faces alphabetically; ShowStyle falls back to the
    // first of them.
    faces.Sort();
    return faces;
}

// Keeps a face that is installed; otherwise it returns the first installed face from the fallback
// list, tried in the order written. If none of those is installed either, the face comes back
// unchanged, and ShowStyle then selects the first listed face.
std::string DialogValidFace(const std::string& face, const wxArrayString& faces)
{
    if (faces.Index(plat::ui::ToWx(face)) != wxNOT_FOUND)
        return face;
    for (const char* fallback : {"Calibri", "Courier New", "Qv8x16"})
        if (faces.Index(fallback) != wxNOT_FOUND)
            return fallback;
    return face;
}

}  // namespace

// ---- the label and comment dialog -----------------------------------------------------------

CCommentDlg::CCommentDlg(wxWindow* parent) : IdDialog(parent, kDialogId, "Label & Comment")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Two columns of captions and controls; column 1 grows, so the text boxes and the font rows
    // take the dialog's spare width.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Label:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* label = new wxTextCtrl(this, kIdLabel);
    // Caps the label as it is typed, so it never exceeds kRungLabelMaxLength characters.
    label->SetMaxLength(kRungLabelMaxLength);
    grid->Add(label, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Comment:"), 0, wxALIGN_TOP);
    auto* comment = new wxTextCtrl(this, kIdComment, wxEmptyString, wxDefaultPosition, wxSize(380, 140),
                                   wxTE_MULTILINE);
    grid->Add(comment, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Label font:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* labelRow = new wxBoxSizer(wxHORIZONTAL);
    // Each font row holds a face choice, then a background picker and a text colour picker; their
    // ids tie them to ShowStyle and TakeStyleFromControls.
    labelRow->Add(new wxChoice(this, kIdLabelFont), 1, wxRIGHT, 6);
    labelRow->Add(new wxColourPickerCtrl(this, kIdLabelBack), 0, wxRIGHT, 4);
    labelRow->Add(new wxColourPickerCtrl(this, kIdLabelText));
    grid->Add(labelRow, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Comment font:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* commentRow = new wxBoxSizer(wxHORIZONTAL);
    commentRow->Add(new wxChoice(this, kIdCommentFont), 1, wxRIGHT, 6);
    commentRow->Add(new wxColourPickerCtrl(this, kIdCommentBack), 0, wxRIGHT, 4);
    commentRow->Add(new wxColourPickerCtrl(this, kIdCommentText));
    grid->Add(commentRow, 1, wxEXPAND);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    // The doubled ampersand shows a literal '&' instead of marking a mnemonic.
    bottom->Add(new wxCheckBox(this, kIdShow, "Show Label && Comment"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    bottom->Add(new wxButton(this, kIdDefaults, "Set Default\nProperties"), 0, wxRIGHT, 12);
    bottom->AddStretchSpacer();
    bottom->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    bottom->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    // Each keystroke in either box writes the texts into the rung at once, so every ladder window
    // previews them.
    label->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplyPreview(); });
    comment->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplyPreview(); });
    // Font and colour changes go straight into the application-wide rung style and redraw every
    // ladder view; OnCancel is what puts the saved style back.
    for (const int id : {kIdLabelFont, kIdCommentFont})
        if (auto* choice = FindCtrl<wxChoice>(id))
            choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
                TakeStyleFromControls();
                RedrawLadderViews();
            });
    for (const int id : {kIdLabelBack, kIdLabelText, kIdCommentBack, kIdCommentText})
        if (auto* picker = FindCtrl<wxColourPickerCtrl>(id))
            picker->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) {
                TakeStyleFromControls();
                RedrawLadderViews();
            });
    // One handler serves all buttons of the dialog. Any button other than the defaults button is
    // skipped, so OK and Cancel keep their usual handling.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (event.GetId() != kIdDefaults) {
            event.Skip();
            return;
        }
        // A default-constructed style is the default look. ShowStyle then puts it into the
        // controls, and the label and comment texts are left as they are.
        theApp().m_rungStyle = CRungStyleSettings{};
        ShowStyle();
        RedrawLadderViews();
    });
}

void CCommentDlg::RedrawLadderViews() { LadderLogic().UpdateAllLadderViews(); }

void CCommentDlg::ShowStyle()
{
    // Works on the application's style itself, so uninstalled faces are replaced there and not
    // only in the controls.
    CRungStyleSettings& style = theApp().m_rungStyle;
    const wxArrayString faces = DialogFontFaces();
    style.strLabelFont = DialogValidFace(style.strLabelFont, faces);
    style.strCommentFont = DialogValidFace(style.strCommentFont, faces);
    // While this flag is set, TakeStyleFromControls ignores any change events the refill raises,
    // so showing the style never writes it back.
    m_bFilling = true;
    for (const auto& [id, face] : {std::pair{kIdLabelFont, style.strLabelFont}, {kIdCommentFont, style.strCommentFont}})
        if (auto* choice = FindCtrl<wxChoice>(id)) {
            // The choices are filled on the first call only; later calls, such as after Set
            // Default Properties, just move the selection.
            if (choice->IsEmpty())
                choice->Append(faces);
            const int at = choice->FindString(plat::ui::ToWx(face));
            // A face missing from the list selects the first face in alphabetical order.
            choice->SetSelection(at != wxNOT_FOUND ? at : 0);
        }
    const std::pair<int, uint32_t> colours[] = {{kIdLabelBack, style.labelBackColour},
                                                {kIdLabelText, style.labelTextColour},
                                                {kIdCommentBack, style.commentBackColour},
                                                {kIdCommentText, style.commentTextColour}};
    for (const auto& [id, colour] : colours)
        if (auto* picker = FindCtrl<wxColourPickerCtrl>(id))
            picker->SetColour(DialogColour(colour));
    m_bFilling = false;
}

void CCommentDlg::TakeStyleFromControls()
{
    // Ignored while ShowStyle or OnInitDialog is filling the controls.
    if (m_bFilling)
        return;
    CRungStyleSettings& style = theApp().m_rungStyle;
    // A choice with no selection (-1) leaves its face as it was.
    if (auto* choice = FindCtrl<wxChoice>(kIdLabelFont); choice != nullptr && choice->GetSelection() >= 0)
        style.strLabelFont = plat::ui::FromWx(choice->GetStringSelection());
    if (auto* choice = FindCtrl<wxChoice>(kIdCommentFont); choice != nullptr && choice->GetSelection() >= 0)
        style.strCommentFont = plat::ui::FromWx(choice->GetStringSelection());
    const auto colourOf = [this](int id, uint32_t& colour) {
        if (auto* picker = FindCtrl<wxColourPickerCtrl>(id))
            colour = DialogColourRef(picker->GetColour());
    };
    colourOf(kIdLabelBack, style.labelBackColour);
    colourOf(kIdLabelText, style.labelTextColour);
    colourOf(kIdCommentBack, style.commentBackColour);
    colourOf(kIdCommentText, style.commentTextColour);
}

bool CCommentDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    m_savedStyle = theApp().m_rungStyle;
    ShowStyle();
    // Saved again after ShowStyle, so Cancel restores the style with the faces it checked rather
    // than uninstalled ones.
    m_savedStyle = theApp().m_rungStyle;
    // These are the rung's texts before any preview; OnOK and OnCancel put them back in the rung.
    m_strInitialLabel = m_strLabel;
    m_strInitialComment = m_strComment;
    // Filling the boxes may raise text events; with the flag set, ApplyPreview ignores them, so
    // opening the dialog writes nothing to the rung.
    m_bFilling = true;
    SetDlgItemText(kIdLabel, m_strLabel);
    SetDlgItemText(kIdComment, m_strComment);
    CheckDlgButton(kIdShow, m_bShow ? 1 : 0);
    m_bFilling = false;
    if (m_pScreen != nullptr) {
        std::string title;
        m_pScreen->GetTitle(title);
        // The title names the screen, then the rung number with no space: for rung 2 of a screen
        // titled Main Logic it reads "Label & Comment - Main Logic - Rung2".
        SetTitle(plat::ui::ToWx("Label & Comment - " + title + " - Rung" + std::to_string(m_nRungNumber)));
    }
    return result;
}

void CCommentDlg::ApplyPreview()
{
    // Nothing is previewed while the controls are being filled, or when there is no screen and
    // rung to write into, as when the dialog is opened only for the look.
    if (m_bFilling || m_pScreen == nullptr || m_pRung == nullptr)
        return;
    // The shown flag 1 makes the preview visible whatever the rung's own setting; the texts are
    // previewed raw, before trimming.
    m_pScreen->SetRungLabelComment(GetDlgItemText(kIdLabel), GetDlgItemText(kIdComment), 1, *m_pRung);
    RedrawLadderViews();
}

void CCommentDlg::OnOK()
{
    // Leading and trailing blanks are cut, so "  Motor " becomes "Motor".
    const std::string label = app_text::Trim(GetDlgItemText(kIdLabel));
    // A multi-line box takes no length limit here: the comment is cut to its field.
    wxString text = plat::ui::ToWx(GetDlgItemText(kIdComment));
    // The length counts wxString characters, not bytes of the UTF-8 text.
    if (text.length() > kRungCommentMaxLength)
        text.Truncate(kRungCommentMaxLength);
    const std::string comment = app_text::Trim(plat::ui::FromWx(text));
    if (m_pScreen != nullptr) {
        // A non-empty answer is the reason for refusing, such as a label another rung already has,
        // compared regardless of letter case.
        const std::string refusal = CheckRungLabelComment(*m_pScreen, m_pRung, label, GetDlgItemText(kIdComment));
        if (!refusal.empty()) {
            theApp().AppMessageBox(refusal, plat::MB_OK);
            // Returning without EndDialog keeps the dialog open with the typed texts, so they can
            // be corrected.
            return;
        }
    }
    // The trimmed, cut texts and the check box state are what the caller reads after IDOK.
    m_strLabel = label;
    m_strComment = comment;
    m_bShow = IsDlgButtonChecked(kIdShow) != 0;
    // The caller applies the new texts, with their undo record.
    if (m_pScreen != nullptr && m_pRung != nullptr)
        m_pScreen->SetRungLabelComment(m_strInitialLabel, m_strInitialComment, m_pScreen->m_bLabelsShown, *m_pRung);
    EndDialog(plat::IDOK);
}

void CCommentDlg::OnCancel()
{
    // Restores the style saved in OnInitDialog, undoing any font, colour or default picks made
    // while the dialog was open.
    theApp().m_rungStyle = m_savedStyle;
    if (m_pScreen != nullptr && m_pRung != nullptr)
        m_pScreen->SetRungLabelComment(m_strInitialLabel, m_strInitialComment, m_pScreen->m_bLabelsShown, *m_pRung);
    // The redraw makes every window drop the previewed texts and look.
    RedrawLadderViews();
    EndDialog(plat::IDCANCEL);
}

// ---- the go-to-label dialog -----------------------------------------------------------------

CLadGotoLabelDlg::CLadGotoLabelDlg(const CLadderScreen& screen, wxWindow* parent)
    : IdDialog(parent, kDialogId, "Go to Label"), m_screen(screen)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select Label :"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    // An editable combo box, so a label can be picked from the list or typed.
    sizer->Add(new wxComboBox(this, kIdLabels, wxEmptyString, wxDefaultPosition, wxSize(240, -1)), 0,
               wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
}

bool CLadGotoLabelDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    if (auto* combo = FindCtrl<wxComboBox>(kIdLabels)) {
        // Only rungs with a label are listed, in rung order; each run starts from a cleared list.
        combo->Clear();
        for (const auto& rung : m_screen.m_rungs)
            if (!rung->m_strLabel.empty())
                combo->Append(plat::ui::ToWx(rung->m_strLabel));
        // No entry is selected, so the box opens empty.
        combo->SetSelection(wxNOT_FOUND);
    }
    return result;
}

void CLadGotoLabelDlg::OnOK()
{
    // The text is taken as typed, with no match against the list; the view's go-to command does
    // the lookup, ignoring letter case.
    m_strLabel = GetDlgItemText(kIdLabels);
    EndDialog(plat::IDOK);
}

// ---- the overlap warning options ---------------------------------------------------------------

COverlappingWarnDlg::COverlappingWarnDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Warning Display Options : Overlapping Elements")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group, so the three buttons exclude one another; their ids run from
    // 1000 to 1002 in the order of the option values 0 to 2.
    sizer->Add(new wxRadioButton(this, kIdAsk, "Always display warning message.", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP),
               0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(new wxRadioButton(this, kIdAlwaysOverwrite,
                                 "Do not display warning message.  Always overwrite overlapping elements."),
               0, wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(new wxRadioButton(this, kIdNeverOverwrite,
                                 "Do not display warning message.  Never overwrite overlapping elements."),
               0, wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
}

bool COverlappingWarnDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    // Only 0 to 2 check a button; -1 or any other value leaves all three unchecked. For 2, the
    // checked id is 1000 + 2, the never-overwrite button.
    if (m_nSelected >= 0 && m_nSelected <= 2)
        CheckRadioButton(kIdAsk, kIdNeverOverwrite, kIdAsk + m_nSelected);
    return result;
}

void COverlappingWarnDlg::OnOK()
{
    const int checked = GetCheckedRadioButton(kIdAsk, kIdNeverOverwrite);
    // Zero means no button is checked, and the previous value, possibly -1, is kept; otherwise the
    // id maps back, so 1001 gives 1.
    if (checked != 0)
        m_nSelected = checked - kIdAsk;
    EndDialog(plat::IDOK);
}

// ---- the view's dialogs -----------------------------------------------------------------------

void InstallLadderRungDialogs()
{
    // Starts from the installed set, so only the replaced callbacks change.
    CLadderViewDialogs dialogs = LadderViewDialogs();
    dialogs.labelComment = [](CRung& rung, CRungCommentEdit& edit) {
        // A rung outside a ladder document gets a dialog without a screen, which then neither
        // previews nor checks the texts.
        auto* doc = dynamic_cast<CLadderDoc*>(rung.m_pDocument);
        CCommentDlg dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
        dialog.m_pScreen = doc != nullptr ? &doc->m_screen : nullptr;
        dialog.m_pRung = &rung;
        dialog.m_nRungNumber = rung.m_nRungNumber;
        dialog.m_strLabel = edit.label;
        dialog.m_strComment = edit.comment;
        dialog.m_bShow = edit.labelsShown != 0;
        // Cancel returns false and leaves the edit untouched; only OK copies the texts and the
        // shown flag back.
        if (dialog.DoModal() != plat::IDOK)
            return false;
        edit.label = dialog.m_strLabel;
        edit.comment = dialog.m_strComment;
        edit.labelsShown = dialog.m_bShow ? 1 : 0;
        return true;
    };
    dialogs.goToLabel = [](const CLadderScreen& screen, std::string& label) {
        CLadGotoLabelDlg dialog(screen, wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
        if (dialog.DoModal() != plat::IDOK)
            return false;
        label = dialog.m_strLabel;
        return true;
    };
    dialogs.overlapOptions = [](int32_t& action) {
        COverlappingWarnDlg dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
        dialog.m_nSelected = action;
        // A negative selection after OK means no option was chosen; it is treated like Cancel, so
        // the action is kept.
        if (dialog.DoModal() != plat::IDOK || dialog.m_nSelected < 0)
            return false;
        action = dialog.m_nSelected;
        return true;
    };
    // A number entry that is already installed is kept; the text dialog only fills the gap.
    if (!dialogs.enterNumber)
        dialogs.enterNumber = [](const std::string& caption, std::string& text) {
            wxTextEntryDialog dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, wxEmptyString,
                                     plat::ui::ToWx(caption));
            if (dialog.ShowModal() != wxID_OK)
                return false;
            text = plat::ui::FromWx(dialog.GetValue());
            return true;
        };
    // Moved in, replacing the previous set as a whole.
    SetLadderViewDialogs(std::move(dialogs));
}
