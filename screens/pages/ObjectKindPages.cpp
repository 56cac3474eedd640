/*
 * Builds the property-sheet pages for several screen object kinds, and the editors they share for
 * a label, multi-language text and a text style. Each control is bound to a lambda or handler that
 * writes straight into the edited object and then repaints it through RepaintScreenObject, so
 * changes show while the sheet is still open. The ASCII text page's tag ids and the hour button's
 * protection groups are written back in OnOK instead. RegisterObjectKindPages registers the page
 * classes by name. FillObjectKindPages then hands each page found in a sheet its object and view;
 * pages read m_pObject in OnInitDialog, so this must come first. A page whose object is of another
 * kind gets null: the clock, text and hour pages then build no controls, and the other handlers
 * return early.
 */
#include "screens/pages/ObjectKindPages.h"

#include <array>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/sheets/ColourPicker.h"
#include "app/sheets/ProtectionPage.h"
#include "platform/ui/CanvasPanel.h"
#include "screens/model/ShapeDrawing.h"
#include "screens/model/SubRecords.h"
#include "screens/objects/ClockObjects.h"
#include "screens/objects/DrawArc.h"
#include "screens/objects/DrawAsciiText.h"
#include "screens/objects/DrawFrame.h"
#include "screens/objects/DrawIncrementDecrementHour.h"
#include "screens/objects/DrawPie.h"

namespace {

// The position in this list is the m_nCharSize value that the choice shows and stores, so "6x8" is
// 0 and "32x64" is 9; reordering the list changes what every stored size means.
constexpr std::array<const char*, 10> kCharSizeNames{"6x8",   "8x16",  "8x32",  "8x64",  "16x16",
                                                     "16x32", "16x64", "32x16", "32x32", "32x64"};

/// Flips a 0/1 flag of the object, shows it in its check box and repaints.
void ToggleObjectFlag(wxWindow* page, int id, uint8_t& flag, CDrawObj* object, CScreenViewBase* view)
{
    // Flips the stored flag rather than reading the box, so any non-zero value becomes 0 and 0
    // becomes 1. The box is then set to match, which keeps the two in step even if they had
    // drifted apart.
    flag = flag != 0 ? 0 : 1;
    // The cast gives null when no window has the id or when it is not a check box; then only the
    // flag and the repaint change.
    if (auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(id)))
        box->SetValue(flag != 0);
    RepaintScreenObject(object, view);
}

/// A colour button whose colour goes into the object at once: while its
/// grid is open it follows the hovered colour, and a grid closed without a
/// choice puts the start colour back.
CColourPicker* ObjectColourButton(wxWindow* page, int id, uint32_t colour, std::function<void(uint32_t)> set)
{
    // The page is the parent, so wx destroys the picker together with the page.
    auto* picker = new CColourPicker(page, id);
    picker->SetColour(colour);
    // Each of the three picker events carries the colour to apply in its int, so one handler
    // covers hovering, choosing and cancelling. It is bound on the page for this id only, so
    // several pickers can share one page.
    const auto apply = [set](wxCommandEvent& event) { set(static_cast<uint32_t>(event.GetInt())); };
    page->Bind(UM_COLOUR_SELCHANGE, apply, id);
    page->Bind(UM_COLOUR_SELENDOK, apply, id);
    page->Bind(UM_COLOUR_SELENDCANCEL, apply, id);
    return picker;
}

wxChoice* CharSizeChoice(wxWindow* page, int id, int32_t selected)
{
    auto* choice = new wxChoice(page, id);
    for (const char* name : kCharSizeNames)
        choice->Append(name);
    // A stored size outside 0 to 9, such as -1 or 10, shows the first entry instead of leaving the
    // choice empty.
    choice->SetSelection(selected >= 0 && selected < int(kCharSizeNames.size()) ? selected : 0);
    return choice;
}

// Adds a caption and its control as two cells, which keeps the two-column grids used here paired
// row by row.
void AddRow(wxFlexGridSizer* grid, wxWindow* page, const char* caption, wxWindow* control)
{
    grid->Add(new wxStaticText(page, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
}

}  // namespace

void RepaintScreenObject(CDrawObj* object, CScreenViewBase* view)
{
    // With no object there is nothing to repaint. With a view, the view invalidates the object's
    // area; otherwise the object invalidates itself.
    if (object == nullptr)
        return;
    if (view != nullptr)
        view->InvalObj(object);
    else
        object->Invalidate();
}

// ---- label and text style editors -----------------------------------------------------------

wxSizer* LabelEditor::Attach(CCircleSheetPage& page, ObjectLabel& label, const CLabelEditorIds& ids,
                             std::function<void()> repaint)
{
    // The handlers below hold a raw pointer to the label and a copy of repaint, so the label must
    // live as long as the page's controls.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, &page, "Label");
    auto* show = new wxCheckBox(&page, ids.show, "Label Text");
    show->SetValue(label.m_bShown != 0);
    auto* frame = new wxCheckBox(&page, ids.frame, "Display Frame");
    // Both the 3D and the round style count as a shown frame. Ticking always sets FRAME_3D and
    // clearing sets FRAME_NONE_RECT, so a round frame that is cleared and ticked again comes back
    // as 3D.
    frame->SetValue(label.m_frame.m_nStyle == FrameStyle::FRAME_3D || label.m_frame.m_nStyle == FrameStyle::FRAME_ROUND);
    const CMultiLangTextControls texts =
        MultiLangTextEditor::Attach(page, label.m_text, ids.language, ids.text, kMaxTextLength, repaint);
    auto* size = CharSizeChoice(&page, ids.size, label.m_textStyle.m_nCharSize);
    auto* top = new wxRadioButton(&page, ids.top, "Top", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Top is chosen only for position 1, and any other stored value selects Bottom; the radio
    // handlers write back 1 or 0.
    auto* bottom = new wxRadioButton(&page, ids.bottom, "Bottom");
    (label.m_nPosition == 1 ? top : bottom)->SetValue(true);

    ObjectLabel* l = &label;
    // The grid has two columns. The two check boxes and the two radio buttons each fill a whole
    // row, and each AddRow pairs a caption with a control; the second "Text" row is the text
    // colour.
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    grid->Add(show);
    grid->Add(frame);
    AddRow(grid, &page, "Language", texts.language);
    AddRow(grid, &page, "Character Size", size);
    AddRow(grid, &page, "Text", texts.text);
    grid->Add(top);
    grid->Add(bottom);
    AddRow(grid, &page, "Text", ObjectColourButton(&page, ids.textColour, label.m_textStyle.m_crText,
                                                   [l, repaint](uint32_t c) { l->m_textStyle.m_crText = c; repaint(); }));
    AddRow(grid, &page, "Background", ObjectColourButton(&page, ids.backColour, label.m_textStyle.m_crBack,
                                                         [l, repaint](uint32_t c) { l->m_textStyle.m_crBack = c; repaint(); }));
    box->Add(grid, 0, wxALL, 6);

    // Each handler copies the control's current value into the label and repaints, so repeated
    // events leave the same result.
    page.Bind(wxEVT_CHECKBOX, [l, repaint, show](wxCommandEvent&) { l->m_bShown = show->GetValue() ? 1 : 0; repaint(); },
              ids.show);
    page.Bind(wxEVT_CHECKBOX, [l, repaint, frame](wxCommandEvent&) {
        l->m_frame.SetShown(frame->GetValue() ? FrameStyle::FRAME_3D : FrameStyle::FRAME_NONE_RECT);
        repaint();
    }, ids.frame);
    page.Bind(wxEVT_CHOICE, [l, repaint](wxCommandEvent& event) { l->m_textStyle.m_nCharSize = event.GetSelection(); repaint(); },
              ids.size);
    page.Bind(wxEVT_RADIOBUTTON, [l, repaint](wxCommandEvent&) { l->m_nPosition = 1; repaint(); }, ids.top);
    page.Bind(wxEVT_RADIOBUTTON, [l, repaint](wxCommandEvent&) { l->m_nPosition = 0; repaint(); }, ids.bottom);
    return box;
}

CMultiLangTextControls MultiLangTextEditor::Attach(CCircleSheetPage& page, MultiLangText& text, int languageId,
                                                  int textId, int maxLength, std::function<void()> repaint)
{
    // The spin range is 1 to kMaxLanguages, the same 1-based numbering that the text index uses
    // after subtracting one.
    auto* language = new wxSpinCtrl(&page, languageId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 1, MultiLangText::kMaxLanguages, text.m_nCurrentLanguage);
    // The clamp keeps a stored language outside that range from indexing past the text array; for
    // example, 0 shows the first language's text.
    const int32_t current = std::clamp(text.m_nCurrentLanguage, 1, MultiLangText::kMaxLanguages);
    auto* edit = new wxTextCtrl(&page, textId, wxString::FromUTF8(text.m_strTexts[size_t(current - 1)]));
    edit->SetMaxLength(maxLength);
    MultiLangText* t = &text;
    // After a language change, the number is normalised before it indexes the texts. ChangeValue
    // loads the text without sending wxEVT_TEXT, so the text handler does not copy it straight
    // back.
    page.Bind(wxEVT_SPINCTRL, [t, repaint, edit](wxSpinEvent& event) {
        t->m_nCurrentLanguage = event.GetPosition();
        t->NormalizeCurrentLanguage();
        edit->ChangeValue(wxString::FromUTF8(t->m_strTexts[size_t(t->m_nCurrentLanguage - 1)]));
        repaint();
    }, languageId);
    page.Bind(wxEVT_TEXT, [t, repaint, edit](wxCommandEvent&) {
        // Clamped again because the text can be edited before any spin event has normalised the
        // current language.
        const int32_t language = std::clamp(t->m_nCurrentLanguage, 1, MultiLangText::kMaxLanguages);
        t->m_strTexts[size_t(language - 1)] = edit->GetValue().utf8_string();
        repaint();
    }, textId);
    return {language, edit};
}

wxSizer* TextStyleEditor::Attach(CCircleSheetPage& page, TextStyle& style, const CTextStyleEditorIds& ids,
                                 std::function<void()> repaint)
{
    TextStyle* s = &style;
    // The grid has three columns: caption, control and a blink box. The spacer fills the third
    // cell of the size row, which has no blink box.
    auto* grid = new wxFlexGridSizer(3, 6, 10);
    grid->Add(new wxStaticText(&page, wxID_ANY, "Character Size"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(CharSizeChoice(&page, ids.size, style.m_nCharSize));
    grid->AddSpacer(1);
    auto* textBlink = new wxCheckBox(&page, ids.textBlink, "Blink");
    textBlink->SetValue(style.m_bTextBlink != 0);
    auto* backBlink = new wxCheckBox(&page, ids.backBlink, "Blink");
    backBlink->SetValue(style.m_bBackBlink != 0);
    grid->Add(new wxStaticText(&page, wxID_ANY, "Text"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ObjectColourButton(&page, ids.textColour, style.m_crText, [s, repaint](uint32_t c) { s->m_crText = c; repaint(); }));
    grid->Add(textBlink);
    grid->Add(new wxStaticText(&page, wxID_ANY, "Background"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ObjectColourButton(&page, ids.backColour, style.m_crBack, [s, repaint](uint32_t c) { s->m_crBack = c; repaint(); }));
    grid->Add(backBlink);
    page.Bind(wxEVT_CHOICE, [s, repaint](wxCommandEvent& event) { s->m_nCharSize = event.GetSelection(); repaint(); }, ids.size);
    page.Bind(wxEVT_CHECKBOX, [s, repaint, textBlink](wxCommandEvent&) { s->m_bTextBlink = textBlink->GetValue() ? 1 : 0; repaint(); },
              ids.textBlink);
    page.Bind(wxEVT_CHECKBOX, [s, repaint, backBlink](wxCommandEvent&) { s->m_bBackBlink = backBlink->GetValue() ? 1 : 0; repaint(); },
              ids.backBlink);
    return grid;
}

// ---- arc and frame --------------------------------------------------------------------------

bool CArcPage::OnInitDialog()
{
    auto* grid = new wxFlexGridSizer(2, 8, 12);
    AddRow(grid, this, "Color",
           ObjectColourButton(this, kIdColour, m_pObject != nullptr ? m_pObject->m_crColour : 0, [this](uint32_t c) {
               if (m_pObject == nullptr)
                   return;
               m_pObject->m_crColour = c;
               RepaintScreenObject(m_pObject, m_pView);
           }));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 12);
    SetSizer(sizer);
    return CCircleSheetPage::OnInitDialog();
}

CFilledShapePage::CFields CPiePage::Fields() const
{
    // With no pie, the page gets empty fields. Otherwise it gets the pie and pointers into its
    // line colour, fill colour and filled flag, which stay valid as long as the pie does.
    if (m_pObject == nullptr)
        return {};
    return {m_pObject, &m_pObject->m_crColour, &m_pObject->m_crFill, &m_pObject->m_bFilled};
}

bool CFramePage::OnInitDialog()
{
    auto* grid = new wxFlexGridSizer(2, 8, 12);
    auto* style = new wxChoice(this, kIdStyle, wxDefaultPosition, wxSize(140, -1));
    style->Append("No Frame");
    style->Append("3D Frame");
    // Which codes the two entries stand for is not settled: the choice is shown, not stored.
    style->SetSelection(m_pObject != nullptr && m_pObject->m_frame.m_nStyle == FrameStyle::FRAME_3D ? 1 : 0);
    AddRow(grid, this, "Frame Style", style);
    // Captures the grid by reference and is called only within this function, while the grid
    // exists; each button's handler keeps its own copy of the field pointer.
    const auto colourRow = [&](const char* caption, int id, plat::Color* field) {
        AddRow(grid, this, caption, ObjectColourButton(this, id, field != nullptr ? *field : 0, [this, field](uint32_t c) {
                   if (field == nullptr)
                       return;
                   *field = c;
                   RepaintScreenObject(m_pObject, m_pView);
               }));
    };
    // Without a frame object every field pointer is null, so the four buttons start at 0 and drop
    // any choice.
    CDrawFrame* f = m_pObject;
    colourRow("Frame outline color", kIdOutline, f != nullptr ? &f->m_frame.m_crOutline : nullptr);
    colourRow("Frame Top/Left color", kIdTopLeft, f != nullptr ? &f->m_frame.m_crTopLeft : nullptr);
    colourRow("Frame Bottom/Right color", kIdBottomRight, f != nullptr ? &f->m_frame.m_crBottomRight : nullptr);
    colourRow("Interior color", kIdInterior, f != nullptr ? &f->m_crInterior : nullptr);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 12);
    SetSizer(sizer);
    return CCircleSheetPage::OnInitDialog();
}

// ---- analog clock ---------------------------------------------------------------------------

bool CAnalogPage::OnInitDialog()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Controls are built only when the page has a clock; otherwise the page opens empty.
    if (m_pObject != nullptr) {
        CDrawAnalogClock* clock = m_pObject;
        const auto repaint = [this] { RepaintScreenObject(m_pObject, m_pView); };
        sizer->Add(LabelEditor::Attach(*this, clock->m_label,
                                       {kIdShowLabel, kIdLabelFrame, kIdLanguage, kIdLabelSize, kIdLabelText, kIdTop,
                                        kIdBottom, kIdLabelTextColour, kIdLabelBackColour},
                                       repaint),
                   0, wxALL | wxEXPAND, 8);
        auto* colours = new wxStaticBoxSizer(wxVERTICAL, this, "Clock Colors");
        auto* grid = new wxFlexGridSizer(2, 6, 10);
        const auto colourRow = [&](const char* caption, int id, plat::Color* field) {
            // The field pointers come from the clock checked above, so the handler writes through
            // them without a null test.
            AddRow(grid, this, caption, ObjectColourButton(this, id, *field, [field, repaint](uint32_t c) {
                       *field = c;
                       repaint();
                   }));
        };
        colourRow("Background", kIdFace, &clock->m_crFace);
        colourRow("Digits", kIdDigits, &clock->m_crMarker);
        colourRow("Hour / Minute Hand", kIdHands, &clock->m_crHand);
        colourRow("Seconds Hand", kIdSecondHand, &clock->m_crSecondHand);
        colours->Add(grid, 0, wxALL, 6);
        sizer->Add(colours, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
        // Its handler goes through OnShowSeconds, which flips the stored flag rather than reading
        // the box.
        auto* seconds = new wxCheckBox(this, kIdShowSeconds, "Show Seconds Hand");
        seconds->SetValue(clock->m_bShowSeconds != 0);
        sizer->Add(seconds, 0, wxALL, 8);
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowSeconds(); }, kIdShowSeconds);
    }
    SetSizer(sizer);
    const bool result = CCircleSheetPage::OnInitDialog();
    // m_bReady becomes true only after the base initialisation has run, so it reads false while
    // the controls are being built.
    m_bReady = true;
    return result;
}

void CAnalogPage::OnShowSeconds()
{
    if (m_pObject == nullptr)
        return;
    ToggleObjectFlag(this, kIdShowSeconds, m_pObject->m_bShowSeconds, m_pObject, m_pView);
}

// ---- digital clock --------------------------------------------------------------------------

bool CDigitalGeneralPage::OnInitDialog()
{
    // Cleared first so that it reads false throughout building, including on a repeated
    // initialisation; it is set true only after the base class returns.
    m_bInitialised = false;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_pObject != nullptr) {
        CDrawDigitalClock* clock = m_pObject;
        const auto repaint = [this] { RepaintScreenObject(m_pObject, m_pView); };
        sizer->Add(LabelEditor::Attach(*this, clock->m_label,
                                       {kIdShowLabel, kIdLabelFrame, kIdLanguage, kIdLabelSize, kIdLabelText, kIdTop,
                                        kIdBottom, kIdLabelTextColour, kIdLabelBackColour},
                                       repaint),
                   0, wxALL | wxEXPAND, 8);
        auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
        auto* modes = new wxBoxSizer(wxVERTICAL);
        const std::array<std::pair<int, const char*>, 3> kModes{{{kIdDate, "Date"}, {kIdTime, "Time"},
                                                                 {kIdTimeAndDate, "Time and Date"}}};
        // Each radio's index is the display mode it stands for: 0 date, 1 time, 2 time and date.
        // Only the first one opens a new wxRB_GROUP, and a stored mode outside 0 to 2 leaves all
        // three clear.
        for (size_t i = 0; i < kModes.size(); ++i) {
            auto* radio = new wxRadioButton(this, kModes[i].first, kModes[i].second, wxDefaultPosition, wxDefaultSize,
                                            i == 0 ? wxRB_GROUP : 0);
            radio->SetValue(clock->m_nDisplayMode == int32_t(i));
            modes->Add(radio, 0, wxBOTTOM, 4);
            // i is captured by value so that each button reports its own mode.
            Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnDisplayMode(int32_t(i)); }, kModes[i].first);
        }
        options->Add(modes, 0, wxALL, 6);
        auto* hours = new wxCheckBox(this, kId24Hour, "24 Hour Mode");
        hours->SetValue(clock->m_b24Hour != 0);
        auto* seconds = new wxCheckBox(this, kIdShowSeconds, "Show Seconds");
        seconds->SetValue(clock->m_bShowSeconds != 0);
        options->Add(hours, 0, wxALL, 6);
        options->Add(seconds, 0, wxALL, 6);
        auto* format = new wxChoice(this, kIdDateFormat);
        for (const char* name : {"dd-mmm-yy", "dd/mm/yy", "mm/dd/yy", "yy/mm/dd"})
            format->Append(name);
        // Stored formats 1 to 4 show as entries 0 to 3. Values outside that range, such as 0 or 7,
        // show the first or the last entry.
        format->SetSelection(std::clamp(clock->m_nDateFormat - 1, 0, 3));
        auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
        formatRow->Add(new wxStaticText(this, wxID_ANY, "Date Format"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        formatRow->Add(format);
        options->Add(formatRow, 0, wxALL, 6);
        options->Add(TextStyleEditor::Attach(*this, clock->m_textStyle,
                                             {kIdTextSize, kIdTextColour, kIdBackColour, kIdTextBlink, kIdBackBlink},
                                             repaint),
                     0, wxALL, 6);
        sizer->Add(options, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { On24Hour(); }, kId24Hour);
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowSeconds(); }, kIdShowSeconds);
        Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnDateFormat(event.GetSelection()); }, kIdDateFormat);
    }
    SetSizer(sizer);
    const bool result = CCircleSheetPage::OnInitDialog();
    m_bInitialised = true;
    return result;
}

void CDigitalGeneralPage::OnDisplayMode(int32_t mode)
{
    if (m_pObject == nullptr)
        return;
    m_pObject->m_nDisplayMode = mode;
    RepaintScreenObject(m_pObject, m_pView);
}

void CDigitalGeneralPage::On24Hour()
{
    if (m_pObject == nullptr)
        return;
    ToggleObjectFlag(this, kId24Hour, m_pObject->m_b24Hour, m_pObject, m_pView);
}

void CDigitalGeneralPage::OnShowSeconds()
{
    if (m_pObject == nullptr)
        return;
    ToggleObjectFlag(this, kIdShowSeconds, m_pObject->m_bShowSeconds, m_pObject, m_pView);
}

void CDigitalGeneralPage::OnDateFormat(int index)
{
    // The choice index 0 to 3 is stored as 1 to 4, so "yy/mm/dd" at index 3 stores 4. Any other
    // index, such as wxNOT_FOUND, is ignored.
    if (m_pObject == nullptr || index < 0 || index > 3)
        return;
    m_pObject->m_nDateFormat = index + 1;
    RepaintScreenObject(m_pObject, m_pView);
}

// ---- dynamic text ---------------------------------------------------------------------------

bool CAscciTextPage::OnInitDialog()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_pObject != nullptr) {
        CDrawAsciiText* text = m_pObject;
        // The tag ids are copied into the page. The tag combos edit these copies, and OnOK writes
        // them back to the object.
        m_nTriggerTagId = text->m_nTriggerTagId;
        m_nStringTagId = text->m_nStringTagId;
        const auto repaint = [this] { RepaintScreenObject(m_pObject, m_pView); };
        sizer->Add(LabelEditor::Attach(*this, text->m_label,
                                       {kIdShowLabel, kIdLabelFrame, kIdLanguage, kIdLabelSize, kIdLabelText, kIdTop,
                                        kIdBottom, kIdLabelTextColour, kIdLabelBackColour},
                                       repaint),
                   0, wxALL | wxEXPAND, 8);

        auto* tags = new wxStaticBoxSizer(wxVERTICAL, this, "Tags");
        auto* grid = new wxFlexGridSizer(2, 6, 10);
        AddRow(grid, this, "Trigger Tag", new CTagComboBox(this, kIdTriggerTag, wxSize(180, -1)));
        auto* states = new wxBoxSizer(wxHORIZONTAL);
        auto* onTrue = new wxRadioButton(this, kIdActiveTrue, "TRUE", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        // A non-zero m_bActivatesWhen selects TRUE, and zero selects FALSE.
        auto* onFalse = new wxRadioButton(this, kIdActiveFalse, "FALSE");
        (text->m_bActivatesWhen != 0 ? onTrue : onFalse)->SetValue(true);
        states->Add(onTrue, 0, wxRIGHT, 12);
        states->Add(onFalse);
        grid->Add(new wxStaticText(this, wxID_ANY, "Activates When"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(states);
        AddRow(grid, this, "String Tag", new CTagComboBox(this, kIdStringTag, wxSize(180, -1)));
        tags->Add(grid, 0, wxALL, 6);
        sizer->Add(tags, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

        auto* shown = new wxStaticBoxSizer(wxVERTICAL, this, "Text");
        shown->Add(TextStyleEditor::Attach(*this, text->m_textStyle,
                                           {kIdTextSize, kIdTextColour, kIdBackColour, kIdTextBlink, kIdBackBlink},
                                           repaint),
                   0, wxALL, 6);
        auto* justify = new wxFlexGridSizer(2, 6, 10);
        const auto justifyRow = [&](const char* caption, int id, std::initializer_list<const char*> names,
                                    int32_t selected) {
            auto* choice = new wxChoice(this, id);
            for (const char* name : names)
                choice->Append(name);
            // A stored justification outside 0 to 2 leaves the choice with no selection.
            choice->SetSelection(selected >= 0 && selected <= 2 ? selected : wxNOT_FOUND);
            AddRow(justify, this, caption, choice);
        };
        justifyRow("Horizontal Justification", kIdHorzJustify, {"Left", "Center", "Right"}, text->m_nHorzJustify);
        justifyRow("Vertical Justification", kIdVertJustify, {"Top", "Center", "Bottom"}, text->m_nVertJustify);
        shown->Add(justify, 0, wxALL, 6);
        sizer->Add(shown, 0, wxALL | wxEXPAND, 8);

        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnActivatesWhen(1); }, kIdActiveTrue);
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnActivatesWhen(0); }, kIdActiveFalse);
        Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnHorzJustify(event.GetSelection()); }, kIdHorzJustify);
        Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnVertJustify(event.GetSelection()); }, kIdVertJustify);

        // Sets the tag control up for two combos: slot 0 edits the trigger tag id and slot 1 the
        // string tag id, each with its usage constant and caption. The combos are filled, and the
        // control registered with the sheet, only if Init succeeds.
        if (m_tagControl.Init(this, 2, GetTagUtil())) {
            m_tagControl.BindCombo(0, &m_nTriggerTagId, CDrawAsciiText::kTriggerUsage, FindWindow(kIdTriggerTag),
                                   "Trigger Tag");
            m_tagControl.BindCombo(1, &m_nStringTagId, CDrawAsciiText::kStringUsage, FindWindow(kIdStringTag),
                                   "String Tag");
            m_tagControl.FillAllTagCombos();
            RegisterTagControl(&m_tagControl);
        }
    }
    SetSizer(sizer);
    return CCircleSheetPage::OnInitDialog();
}

bool CAscciTextPage::OnKillActive()
{
    // A typed tag name that resolves to no tag keeps the page open.
    if (m_tagControl.m_nCount > 0 && m_tagControl.OnKillActive(0) == 0)
        return false;
    // Otherwise the base class decides whether the page may close.
    return CCircleSheetPage::OnKillActive();
}

void CAscciTextPage::OnOK()
{
    // Only the tag ids are written here; every other field on this page was written as it changed.
    if (m_pObject == nullptr)
        return;
    m_pObject->m_nTriggerTagId = m_nTriggerTagId;
    m_pObject->m_nStringTagId = m_nStringTagId;
}

void CAscciTextPage::OnActivatesWhen(uint8_t value)
{
    if (m_pObject == nullptr)
        return;
    // The radio buttons pass 1 for TRUE and 0 for FALSE.
    m_pObject->m_bActivatesWhen = value;
    RepaintScreenObject(m_pObject, m_pView);
}

void CAscciTextPage::OnHorzJustify(int index)
{
    // Indices outside 0 to 2, such as wxNOT_FOUND from a choice with no selection, are ignored.
    if (m_pObject == nullptr || index < 0 || index > 2)
        return;
    m_pObject->m_nHorzJustify = index;
    RepaintScreenObject(m_pObject, m_pView);
}

void CAscciTextPage::OnVertJustify(int index)
{
    if (m_pObject == nullptr || index < 0 || index > 2)
        return;
    m_pObject->m_nVertJustify = index;
    RepaintScreenObject(m_pObject, m_pView);
}

// ---- increment/decrement hour -------------------------------------------------------------

bool CIncrementDecrementHourPage::OnInitDialog()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_pObject != nullptr) {
        CDrawIncrementDecrementHour* button = m_pObject;
        const auto repaint = [this] { RepaintScreenObject(m_pObject, m_pView); };
        sizer->Add(LabelEditor::Attach(*this, button->m_label,
                                       {kIdShowLabel, kIdLabelFrame, kIdLanguage, kIdLabelSize, kIdLabelText, kIdTop,
                                        kIdBottom, kIdLabelTextColour, kIdLabelBackColour},
                                       repaint),
                   0, wxALL | wxEXPAND, 8);

        auto* text = new wxStaticBoxSizer(wxVERTICAL, this, "Button Text");
        // The button's own text uses the same multi-language and style editors as the label, but
        // with its own ids.
        const CMultiLangTextControls texts =
            MultiLangTextEditor::Attach(*this, button->m_text, kIdTextLanguage, kIdText, kMaxTextLength, repaint);
        auto* grid = new wxFlexGridSizer(2, 6, 10);
        AddRow(grid, this, "Language", texts.language);
        AddRow(grid, this, "Text", texts.text);
        text->Add(grid, 0, wxALL, 6);
        text->Add(TextStyleEditor::Attach(*this, button->m_textStyle,
                                          {kIdTextSize, kIdTextColour, kIdBackColour, kIdTextBlink, kIdBackBlink},
                                          repaint),
                  0, wxALL, 6);
        sizer->Add(text, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* direction = new wxStaticBoxSizer(wxVERTICAL, this, "Direction");
        // A non-zero direction selects Increment; OnDirection writes back 1 or 0.
        auto* increment = new wxRadioButton(this, kIdIncrement, "Increment", wxDefaultPosition, wxDefaultSize,
                                            wxRB_GROUP);
        auto* decrement = new wxRadioButton(this, kIdDecrement, "Decrement");
        (button->m_nDirection != 0 ? increment : decrement)->SetValue(true);
        direction->Add(increment, 0, wxALL, 4);
        direction->Add(decrement, 0, wxALL, 4);
        row->Add(direction, 0, wxRIGHT | wxEXPAND, 8);

        auto* style = new wxStaticBoxSizer(wxVERTICAL, this, "Select Style");
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, kIdStyle3D, "3D", wxDefaultPosition, wxSize(56, -1)), 0, wxRIGHT, 4);
        buttons->Add(new wxButton(this, kIdStyleRound, "Round", wxDefaultPosition, wxSize(56, -1)));
        style->Add(buttons, 0, wxALL, 4);
        auto* selected = new wxBoxSizer(wxHORIZONTAL);
        selected->Add(new wxStaticText(this, wxID_ANY, "Selected Style"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        // The preview paints the object's current frame style each time it is refreshed, which
        // OnSelectStyle triggers.
        auto* preview = new plat::ui::CanvasPanel(this, kIdSelectedStyle, wxDefaultPosition, wxSize(40, 28));
        preview->SetBackgroundColour(*wxWHITE);
        preview->SetPainter([this, preview](plat::Canvas& dc) {
            if (m_pObject == nullptr)
                return;
            const wxSize size = preview->GetClientSize();
            // The frame drawing works with y up, as on the panel.
            dc.SetScaleMapping(0, size.y - 1, 1, -1);
            // For a 40 by 28 panel, the mapping puts y 0 on row 27. The frame then spans x 4 to 35
            // and y 23 down to 4, leaving four pixels free on each side.
            DrawDefaultFrame(4, size.y - 5, size.x - 5, 4, dc, 0xC0C0C0, m_pObject->m_frame.m_nStyle, false);
        });
        selected->Add(preview);
        style->Add(selected, 0, wxALL, 4);
        row->Add(style, 0, wxEXPAND);
        sizer->Add(row, 0, wxALL, 8);

        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnDirection(1); }, kIdIncrement);
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnDirection(0); }, kIdDecrement);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectStyle(FrameStyle::FRAME_3D); }, kIdStyle3D);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectStyle(FrameStyle::FRAME_ROUND); }, kIdStyleRound);
    }
    SetSizer(sizer);
    return CCircleSheetPage::OnInitDialog();
}

void CIncrementDecrementHourPage::OnDirection(uint32_t direction)
{
    if (m_pObject == nullptr)
        return;
    // Any non-zero direction is stored as 1.
    m_pObject->m_nDirection = direction != 0 ? 1 : 0;
    RepaintScreenObject(m_pObject, m_pView);
}

void CIncrementDecrementHourPage::OnOK()
{
    // Without both the object and the protection page, nothing is written.
    if (m_pObject == nullptr || m_pProtectionPage == nullptr)
        return;
    // The protection page is applied after this one; an unvisited page keeps the flags it was given.
    if (m_pProtectionPage->IsPageInitialized())
        m_pProtectionPage->OnOK();
    // The mask was seeded from the object in FillObjectKindPages, so an unvisited protection page
    // writes back the same groups.
    m_pObject->m_nProtectionGroups = m_pProtectionPage->m_nProtectionMask;
}

void CIncrementDecrementHourPage::OnSelectStyle(int32_t style)
{
    if (m_pObject == nullptr)
        return;
    // Refreshing the preview repaints it through its painter with the new style, and the object is
    // repainted as well.
    m_pObject->m_frame.m_nStyle = style;
    if (wxWindow* preview = FindWindow(kIdSelectedStyle))
        preview->Refresh();
    RepaintScreenObject(m_pObject, m_pView);
}

// ---- registration ---------------------------------------------------------------------------

void RegisterObjectKindPages()
{
    // Each page class is registered under its own class name.
    RegisterCirclePage<CArcPage>("CArcPage");
    RegisterCirclePage<CPiePage>("CPiePage");
    RegisterCirclePage<CAscciTextPage>("CAscciTextPage");
    RegisterCirclePage<CFramePage>("CFramePage");
    RegisterCirclePage<CAnalogPage>("CAnalogPage");
    RegisterCirclePage<CDigitalGeneralPage>("CDigitalGeneralPage");
    RegisterCirclePage<CIncrementDecrementHourPage>("CIncrementDecrementHourPage");
}

void FillObjectKindPages(CCircleSheet& sheet, CDrawObj& object, CScreenViewBase* view)
{
    // Each page found gets the object cast to its kind. The cast gives null when the object is
    // another kind, and that page's handlers then return early.
    if (auto* page = sheet.FindPage<CArcPage>()) {
        page->m_pObject = dynamic_cast<CDrawArc*>(&object);
        page->m_pView = view;
    }
    if (auto* page = sheet.FindPage<CPiePage>()) {
        page->m_pObject = dynamic_cast<CDrawPie*>(&object);
        page->m_pView = view;
    }
    if (auto* page = sheet.FindPage<CAscciTextPage>()) {
        page->m_pObject = dynamic_cast<CDrawAsciiText*>(&object);
        page->m_pView = view;
    }
    if (auto* page = sheet.FindPage<CFramePage>()) {
        page->m_pObject = dynamic_cast<CDrawFrame*>(&object);
        page->m_pView = view;
    }
    if (auto* page = sheet.FindPage<CAnalogPage>()) {
        page->m_pObject = dynamic_cast<CDrawAnalogClock*>(&object);
        page->m_pView = view;
    }
    if (auto* page = sheet.FindPage<CDigitalGeneralPage>()) {
        page->m_pObject = dynamic_cast<CDrawDigitalClock*>(&object);
        page->m_pView = view;
    }
    if (auto* page = sheet.FindPage<CIncrementDecrementHourPage>()) {
        page->m_pObject = dynamic_cast<CDrawIncrementDecrementHour*>(&object);
        page->m_pView = view;
        // The protection page is seeded with the object's groups before either page opens, so the
        // hour page's OnOK copies them back unchanged if the protection page was never shown.
        page->m_pProtectionPage = sheet.FindPage<CProtectionPage>();
        if (page->m_pObject != nullptr && page->m_pProtectionPage != nullptr)
            page->m_pProtectionPage->m_nProtectionMask = page->m_pObject->m_nProtectionGroups;
    }
}
