/*
 * Lays out, fills and checks one PID loop's page. The constructor builds the controls once.
 * OnInitDialog fills them from m_record and binds the five tag combos to the owning setup dialog's
 * tag utilities. Validate writes the entries back into m_record. The register and mode-bit labels
 * show the PLC address of each parameter word from the base tags, and they are refreshed when the
 * math type, the control output or a tag combo changes. m_bInitialized holds the event handlers
 * back until the page is filled, and while online every editable control is disabled.
 */
#include "plcconfig/ui/LadPIDLoopDlg.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "ladder/pages/LadInstructionPage.h"
#include "platform/ui/WxString.h"
#include "plcconfig/ui/LadPIDDlg.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Operand kinds passed to BindCombo: the PV, CV and base register combos use the register kind;
// the base discrete and control output combos use the discrete one.
constexpr int kPidOperandRegister = 94;
constexpr int kPidOperandDiscrete = 3;
// Width in pixels of every numeric edit on the page.
constexpr int kPidEditWidth = 70;

void PidShowError(const std::string& text) { theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONERROR); }

// Focuses only enabled controls; while online all inputs are disabled, so a failed check then
// leaves the focus where it was.
void PidFocus(wxWindow* control)
{
    if (control != nullptr && control->IsEnabled())
        control->SetFocus();
}

// Every control the user edits on the page, for the online state.
constexpr int kPidInputIds[] = {
    CLadPIDLoopDlg::kIdProcessWhenStopped, CLadPIDLoopDlg::kIdDirectActing, CLadPIDLoopDlg::kIdReverseActing,
    CLadPIDLoopDlg::kIdPosition, CLadPIDLoopDlg::kIdVelocity, CLadPIDLoopDlg::kIdPIDMath,
    CLadPIDLoopDlg::kIdPVTag, CLadPIDLoopDlg::kIdCVTag, CLadPIDLoopDlg::kIdBaseRegisterTag,
    CLadPIDLoopDlg::kIdBaseDiscreteTag, CLadPIDLoopDlg::kIdManual, CLadPIDLoopDlg::kIdAuto,
    CLadPIDLoopDlg::kIdAntiWindup, CLadPIDLoopDlg::kIdPVSquareRoot, CLadPIDLoopDlg::kIdSampleRate,
    CLadPIDLoopDlg::kIdSetpoint, CLadPIDLoopDlg::kIdGain, CLadPIDLoopDlg::kIdIntegralTime,
    CLadPIDLoopDlg::kIdDerivativeTime, CLadPIDLoopDlg::kIdDeadband, CLadPIDLoopDlg::kIdSetpointLow,
    CLadPIDLoopDlg::kIdSetpointHigh, CLadPIDLoopDlg::kIdCVLow, CLadPIDLoopDlg::kIdCVHigh,
    CLadPIDLoopDlg::kIdCVOffset, CLadPIDLoopDlg::kIdAutotuneTimeout, CLadPIDLoopDlg::kIdPIDTuning,
    CLadPIDLoopDlg::kIdPITuning, CLadPIDLoopDlg::kIdEnableControlOutput, CLadPIDLoopDlg::kIdControlOutputTag,
    CLadPIDLoopDlg::kIdCycleTime, CLadPIDLoopDlg::kIdMinOnTime, CLadPIDLoopDlg::kIdMinOffTime,
    CLadPIDLoopDlg::kIdPercentStep};

}  // namespace

// Only builds the controls; filling them waits for OnInitDialog, so m_record can be assigned in
// between.
CLadPIDLoopDlg::CLadPIDLoopDlg(wxWindow* parent, int32_t loopIndex) : m_nLoopIndex(loopIndex)
{
    Create(parent, kDialogId);
    BuildControls();
}

CLadPIDLoopDlg::~CLadPIDLoopDlg() = default;

void CLadPIDLoopDlg::BuildControls()
{
    const auto text = [this](int id, const std::string& caption) {
        return new wxStaticText(this, id, plat::ui::ToWx(caption));
    };
    // The digit filter keeps signs and letters out of the edits; CheckRange still enforces the
    // numeric range and rejects empty text.
    const auto edit = [this](int id) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(kPidEditWidth, -1), 0,
                              wxTextValidator(wxFILTER_DIGITS));
    };
    // The first button of each box starts a radio group with wxRB_GROUP, so each two-button box is
    // exclusive on its own and does not join the neighbouring boxes.
    const auto radioBox = [this](const char* caption, int firstId, const char* first, int secondId,
                                 const char* second) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, caption);
        box->Add(new wxRadioButton(box->GetStaticBox(), firstId, first, wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
                 0, wxALL, 3);
        box->Add(new wxRadioButton(box->GetStaticBox(), secondId, second), 0, wxALL, 3);
        return box;
    };
    // The register labels take their widest text without cutting it.
    const wxSize registerSize(GetTextExtent("Discrete Base + 5 (SR2048)").x + 16, -1);
    // wxST_NO_AUTORESIZE with a fixed width keeps the layout still when UpdateRegisterLabels
    // rewrites the text later.
    const auto registerLabel = [this, &registerSize](int id) {
        return new wxStaticText(this, id, "", wxDefaultPosition, registerSize, wxST_NO_AUTORESIZE);
    };
    constexpr int kCenter = wxALIGN_CENTER_VERTICAL;

    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Created with empty text; the caption is set only after the font change so that the width can
    // be measured in the new font.
    auto* title = text(kIdTitle, "");
    wxFont font = title->GetFont();
    font.SetPointSize(12);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    title->SetFont(font);
    // The toolkit measures the label in the font it had; the width comes from the new one.
    const wxString caption = plat::ui::ToWx(FormatString("LOOP %d", m_nLoopIndex + 1));
    title->SetLabel(caption);
    // The minimum width is the caption's extent in the 12-point bold font plus 4 pixels of slack.
    title->SetMinSize(wxSize(title->GetTextExtent(caption).x + 4, -1));
    top->Add(title, 0, kCenter | wxRIGHT, 24);
    top->Add(new wxCheckBox(this, kIdProcessWhenStopped, "Process PID when PLC is stopped"), 0, kCenter);
    page->Add(top, 0, wxALL, 6);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(radioBox("Action", kIdDirectActing, "Direct Acting", kIdReverseActing, "Reverse Acting"), 0,
                 wxRIGHT, 6);
    options->Add(radioBox("Algorithm", kIdPosition, "Position", kIdVelocity, "Velocity"), 0, wxRIGHT, 6);
    auto* math = new wxBoxSizer(wxVERTICAL);
    math->Add(text(wxID_ANY, "PID Math"));
    math->Add(new wxChoice(this, kIdPIDMath), 0, wxTOP, 2);
    options->Add(math, 0, wxALIGN_BOTTOM);
    left->Add(options, 0, wxBOTTOM, 6);

    // Two columns, caption then combo; the four combos are the ones bound in OnInitDialog to the
    // PV, CV, base register and base discrete slots.
    auto* tags = new wxFlexGridSizer(2, 4, 8);
    for (const auto& [id, caption] : {std::pair{kIdPVTag, "Process Variable (PV) Tag"},
                                      std::pair{kIdCVTag, "Control Variable (CV) Tag"},
                                      std::pair{kIdBaseRegisterTag, "Base Register Tag"},
                                      std::pair{kIdBaseDiscreteTag, "Base Discrete Tag"}}) {
        tags->Add(text(wxID_ANY, caption), 0, kCenter);
        tags->Add(new CTagComboBox(this, id, wxSize(200, -1)));
    }
    left->Add(tags);
    left->Add(text(kIdIONote, "(Use I/O addresses for PV, CV and/or Control Output)"), 0, wxTOP | wxBOTTOM, 4);

    // The left column holds each mode option and the right column holds the label of its discrete
    // bit, in bit order 0 to 5: mode, anti-windup, square root, saturation, autotune start, tuning
    // type.
    auto* bits = new wxFlexGridSizer(2, 4, 8);
    auto* mode = new wxBoxSizer(wxHORIZONTAL);
    auto* modeBox = radioBox("", kIdManual, "Manual", kIdAuto, "Auto");
    mode->Add(modeBox);
    mode->Add(text(wxID_ANY, "0 = Manual,   1= Auto Mode"), 0, kCenter | wxLEFT, 6);
    bits->Add(mode);
    bits->Add(registerLabel(kDiscreteLabelIds[0]), 0, kCenter);
    bits->Add(new wxCheckBox(this, kIdAntiWindup, "Anti-windup"), 0, kCenter);
    bits->Add(registerLabel(kDiscreteLabelIds[1]), 0, kCenter);
    bits->Add(new wxCheckBox(this, kIdPVSquareRoot, "Use PV Square root"), 0, kCenter);
    bits->Add(registerLabel(kDiscreteLabelIds[2]), 0, kCenter);
    bits->Add(text(wxID_ANY, "Saturation"), 0, kCenter);
    bits->Add(registerLabel(kDiscreteLabelIds[3]), 0, kCenter);
    bits->Add(text(wxID_ANY, "Start Autotune"), 0, kCenter);
    bits->Add(registerLabel(kDiscreteLabelIds[4]), 0, kCenter);
    auto* tuning = new wxBoxSizer(wxHORIZONTAL);
    tuning->Add(radioBox("Tuning Type", kIdPIDTuning, "PID", kIdPITuning, "PI"));
    tuning->Add(text(wxID_ANY, "0 = PID,   1 = PI"), 0, kCenter | wxLEFT, 6);
    bits->Add(tuning);
    bits->Add(registerLabel(kDiscreteLabelIds[5]), 0, kCenter);
    left->Add(bits, 0, wxBOTTOM, 6);

    auto* output = new wxBoxSizer(wxVERTICAL);
    output->Add(new wxCheckBox(this, kIdEnableControlOutput, "Enable Control Output"), 0, wxBOTTOM, 4);
    // Three columns, caption, edit and register label; the rows take parameter words 14, 15 and
    // 16. The tag row has a spacer where the label would be.
    auto* outputGrid = new wxFlexGridSizer(3, 4, 8);
    outputGrid->Add(text(kIdControlOutputCaption, "Control Output Tag"), 0, kCenter);
    outputGrid->Add(new CTagComboBox(this, kIdControlOutputTag, wxSize(200, -1)));
    outputGrid->AddSpacer(0);
    outputGrid->Add(text(kIdCycleTimeCaption, "Cycle Time (1/10 sec)"), 0, kCenter);
    outputGrid->Add(edit(kIdCycleTime));
    outputGrid->Add(registerLabel(kRegisterLabelIds[14]), 0, kCenter);
    outputGrid->Add(text(kIdMinOnCaption, "Min Duty Cycle (in %)"), 0, kCenter);
    outputGrid->Add(edit(kIdMinOnTime));
    outputGrid->Add(registerLabel(kRegisterLabelIds[15]), 0, kCenter);
    outputGrid->Add(text(kIdMinOffCaption, "Max Duty Cycle (in %)"), 0, kCenter);
    outputGrid->Add(edit(kIdMinOffTime));
    outputGrid->Add(registerLabel(kRegisterLabelIds[16]), 0, kCenter);
    output->Add(outputGrid);
    left->Add(output);
    columns->Add(left, 0, wxRIGHT, 16);

    // The index of each row in rows is its parameter word, so kRegisterLabelIds[word] puts the
    // matching register label on the same line.
    auto* parameters = new wxFlexGridSizer(3, 4, 8);
    const std::pair<int, const char*> rows[] = {
        {kIdSampleRate, "Sample Rate (1/100 sec)"}, {kIdSetpoint, "Setpoint"},
        {kIdGain, "Proportional Gain"},            {kIdIntegralTime, "Integral (Reset) Time"},
        {kIdDerivativeTime, "Derivative (Rate) Time"}, {kIdDeadband, "Deadband"},
        {kIdSetpointLow, "Setpoint Low Limit"},    {kIdSetpointHigh, "Setpoint HighLimit"},
        {kIdCVLow, "CV Low Limit"},                {kIdCVHigh, "CV HighLimit"},
        {kIdCVOffset, "CV Offset"},                {0, "Error"},
        {0, "Autotune Status"},                    {kIdAutotuneTimeout, "Timeout Time (in sec)"}};
    for (size_t word = 0; word < std::size(rows); ++word) {
        parameters->Add(text(wxID_ANY, rows[word].second), 0, kCenter);
        // An id of 0 marks a row with no edit (Error, Autotune Status). The spacer keeps the three
        // columns aligned, and the row still gets its register label.
        if (rows[word].first != 0)
            parameters->Add(edit(rows[word].first));
        else
            parameters->AddSpacer(0);
        parameters->Add(registerLabel(kRegisterLabelIds[word]), 0, kCenter);
    }
    // Word 17, shown only for Type2 math by UpdateRegisterLabels.
    parameters->Add(text(kIdPercentStepCaption, "Percent Step Change (in %)"), 0, kCenter);
    parameters->Add(edit(kIdPercentStep));
    parameters->Add(registerLabel(kRegisterLabelIds[17]), 0, kCenter);
    columns->Add(parameters);
    page->Add(columns, 0, wxLEFT | wxRIGHT, 6);
    page->Add(text(wxID_ANY, "PID Mode, Options, Parameters and Limits can be modified using Ladder Logic during run "
                             "time."),
              0, wxALL, 6);
    SetSizerAndFit(page);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnMathTypeChanged(); }, kIdPIDMath);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnProcessWhenStoppedClicked(); }, kIdProcessWhenStopped);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnEnableControlOutputClicked(); }, kIdEnableControlOutput);
    // Leaving either CV limit re-derives the Type1 duty-cycle display. event.Skip lets the default
    // focus handling run, and the m_bInitialized check ignores focus changes during setup.
    for (const int id : {kIdCVLow, kIdCVHigh})
        if (wxWindow* limit = GetDlgItem(id))
            limit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
                event.Skip();
                if (m_bInitialized)
                    UpdateControlOutput();
            });
}

// Null when the page does not sit inside a CLadPIDDlg; the tag features are then skipped.
CTagDialogUtilities* CLadPIDLoopDlg::TagUtil() const { return m_pOwner != nullptr ? &m_pOwner->TagUtil() : nullptr; }

void CLadPIDLoopDlg::OnInitDialog()
{
    // The page's parent is the tab control, whose parent is the setup dialog; the dynamic_cast
    // leaves m_pOwner null for any other owner.
    if (wxWindow* parent = GetParent())
        m_pOwner = dynamic_cast<CLadPIDDlg*>(parent->GetParent());
    SetDlgItemText(kIdTitle, FormatString("LOOP %d", m_nLoopIndex + 1));

    const CLadPID& r = m_record;
    for (const auto& [id, value] :
         {std::pair{kIdSampleRate, r.m_nSampleRate}, std::pair{kIdSetpoint, r.m_nSetpoint},
          std::pair{kIdGain, r.m_nGain}, std::pair{kIdIntegralTime, r.m_nIntegralTime},
          std::pair{kIdDerivativeTime, r.m_nDerivativeTime}, std::pair{kIdDeadband, r.m_nDeadband},
          std::pair{kIdSetpointLow, r.m_nSetpointLow}, std::pair{kIdSetpointHigh, r.m_nSetpointHigh},
          std::pair{kIdCVLow, r.m_nCVLow}, std::pair{kIdCVHigh, r.m_nCVHigh}, std::pair{kIdCVOffset, r.m_nCVOffset},
          std::pair{kIdAutotuneTimeout, r.m_nAutotuneTimeout}})
        SetDlgItemText(id, FormatString("%d", value));
    // The record stores the inverted flag, so the "process when stopped" box is checked when
    // m_bDoNotProcessWhenStopped is 0.
    CheckDlgButton(kIdProcessWhenStopped, r.m_bDoNotProcessWhenStopped == 0 ? plat::ui::BST_CHECKED
                                                                            : plat::ui::BST_UNCHECKED);
    CheckRadioButton(kIdDirectActing, kIdReverseActing, r.m_bReverseActing != 0 ? kIdReverseActing : kIdDirectActing);
    CheckRadioButton(kIdPosition, kIdVelocity, r.m_bVelocity != 0 ? kIdVelocity : kIdPosition);
    CheckRadioButton(kIdAuto, kIdManual, r.m_bAutoMode != 0 ? kIdAuto : kIdManual);
    CheckDlgButton(kIdAntiWindup, r.m_bAntiWindup != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdPVSquareRoot, r.m_bPVSquareRoot != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckRadioButton(kIdPIDTuning, kIdPITuning, r.m_bPITuning != 0 ? kIdPITuning : kIdPIDTuning);
    CheckDlgButton(kIdEnableControlOutput,
                   r.m_bControlOutputEnabled != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    // The cycle time edit stays empty while the output is disabled; OnEnableControlOutputClicked
    // fills it in when the output is switched on.
    SetDlgItemText(kIdCycleTime, r.m_bControlOutputEnabled != 0 ? FormatString("%d", r.m_nCycleTime) : "");

    // The slots follow the kCombo enum order (PV, CV, base discrete, base register, control
    // output); each combo writes the chosen tag id through its pointer into its slot.
    m_tagIds = {r.m_nPVTagId, r.m_nCVTagId, r.m_nBaseDiscreteTagId, r.m_nBaseRegisterTagId, r.m_nControlOutputTagId};
    // Binding happens once, because m_nCount stays nonzero after Init. A later OnInitDialog
    // reloads m_tagIds in place, and the bound pointers still reach the same slots.
    if (CTagDialogUtilities* tags = TagUtil(); tags != nullptr && m_tagControl.m_nCount == 0) {
        m_tagControl.Init(this, 5, tags);
        m_tagControl.BindCombo(kComboPV, &m_tagIds[kComboPV], kPidOperandRegister, GetDlgItem(kIdPVTag),
                               "Process Variable Tag");
        m_tagControl.BindCombo(kComboCV, &m_tagIds[kComboCV], kPidOperandRegister, GetDlgItem(kIdCVTag),
                               "Control Variable Tag");
        m_tagControl.BindCombo(kComboBaseDiscrete, &m_tagIds[kComboBaseDiscrete], kPidOperandDiscrete,
                               GetDlgItem(kIdBaseDiscreteTag), "Base Discrete Tag");
        m_tagControl.BindCombo(kComboBaseRegister, &m_tagIds[kComboBaseRegister], kPidOperandRegister,
                               GetDlgItem(kIdBaseRegisterTag), "Base Register Tag");
        m_tagControl.BindCombo(kComboControlOutput, &m_tagIds[kComboControlOutput], kPidOperandDiscrete,
                               GetDlgItem(kIdControlOutputTag), "Control Output Tag");
        // Routes every combo notification to OnTagNotified; the middle argument is ignored.
        m_tagControl.m_fnNotified = [this](int index, int, int result) { OnTagNotified(index, result); };
        m_pComboSet = std::make_unique<CLadTagComboSet>(m_tagControl);
        m_tagControl.FillAllTagCombos();
    }

    // Index 1 is Type2; any other stored math type shows as Type1.
    if (auto* math = FindCtrl<wxChoice>(kIdPIDMath)) {
        math->Clear();
        math->Append("Type1");
        math->Append("Type2");
        math->SetSelection(r.m_nPIDMathType == CLadPID::kMathType2 ? 1 : 0);
    }
    SetDlgItemText(kIdPercentStep, FormatString("%d", r.m_nPercentStepChange));
    SetDlgItemText(kIdMinOnTime, FormatString("%d", r.m_nMinOnTime));
    SetDlgItemText(kIdMinOffTime, FormatString("%d", r.m_nMinOffTime));
    // The note is shown at start whatever the checkbox state; OnProcessWhenStoppedClicked changes
    // it only on a click.
    ShowDlgItem(kIdIONote, true);
    // Must follow the CV limit fill above, because for Type1 the min/max edits are derived from
    // the CV Low and CV High edits.
    UpdateControlOutput();
    UpdateRegisterLabels();
    if (IsOnline())
        for (const int id : kPidInputIds)
            EnableDlgItem(id, false);
    // Set last, so handlers fired by the filling above do nothing.
    m_bInitialized = true;
}

// All pages share one CTagDialogUtilities, so the page in front re-registers member tag creation
// for its own base combos before refilling. It does nothing before OnInitDialog or outside a setup
// dialog.
void CLadPIDLoopDlg::OnPageActivated()
{
    CTagDialogUtilities* tags = TagUtil();
    if (!m_bInitialized || tags == nullptr || m_tagControl.m_nCount == 0)
        return;
    tags->Setup(kComboBaseDiscrete, TAG_MEMBER_PID_DISCRETE, 0, m_pComboSet.get(), nullptr);
    tags->AddBaseTagEntry(kComboBaseRegister, TAG_MEMBER_PID_REGISTER, 0);
    m_tagControl.FillAllTagCombos();
    Refresh();
}

// A result of 2 on either base combo makes the shared utilities create the member tags for that
// combo; any result refreshes the register labels.
void CLadPIDLoopDlg::OnTagNotified(int comboIndex, int result)
{
    if (!m_bInitialized)
        return;
    if (result == 2 && (comboIndex == kComboBaseRegister || comboIndex == kComboBaseDiscrete))
        if (CTagDialogUtilities* tags = TagUtil()) {
            bool error = false;
            tags->CreateMemberTagsFromCombo(error, comboIndex);
        }
    UpdateRegisterLabels();
}

// Resolves by the tag id stored in the combo's slot first. If that fails, it looks up the name
// typed in the combo, and empty text gives null.
CTagList* CLadPIDLoopDlg::FindComboTag(int comboIndex) const
{
    CTagDialogUtilities* tags = TagUtil();
    if (tags == nullptr)
        return nullptr;
    if (CTagList* tag = tags->GetTagById(m_tagIds[static_cast<size_t>(comboIndex)], true))
        return tag;
    // In kCombo enum order, so comboIndex selects the matching control.
    static constexpr int kComboIds[] = {kIdPVTag, kIdCVTag, kIdBaseDiscreteTag, kIdBaseRegisterTag,
                                        kIdControlOutputTag};
    const std::string name = app_text::Trim(GetTagComboText(GetDlgItem(kComboIds[comboIndex])));
    return name.empty() ? nullptr : tags->FindTagByName(name, true);
}

// Type2 relabels words 15 and 16 as on/off times and shows word 17; Type1 marks those words as
// derived from the CV limits.
void CLadPIDLoopDlg::UpdateRegisterLabels()
{
    const bool type2 = m_record.m_nPIDMathType == CLadPID::kMathType2;
    SetDlgItemText(kIdMinOnCaption, type2 ? "Min On Time (1/10 sec)" : "Min Duty Cycle (in %)");
    SetDlgItemText(kIdMinOffCaption, type2 ? "Min Off Time (1/10 sec)" : "Max Duty Cycle (in %)");
    if (!type2) {
        SetDlgItemText(kRegisterLabelIds[15], "Determined by CV Low");
        SetDlgItemText(kRegisterLabelIds[16], "Determined by CV High");
    }
    for (const int id : {kIdPercentStepCaption, kIdPercentStep, kRegisterLabelIds[17]})
        ShowDlgItem(id, type2);

    const auto label = [this](int id, const char* prefix, int index, const CTagList* tag) {
        const uint8_t* address = tag != nullptr ? tag->GetAddressBytes() : nullptr;
        if (address != nullptr) {
            const char* memory = g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(address[0]))].name;
            SetDlgItemText(id, FormatString("%s + %d (%s%d)", prefix, index, memory,
                                            static_cast<int>(tag->GetWordAddress()) + index + 1));
        } else {
            SetDlgItemText(id, FormatString("%s + %d (%s)", prefix, index, "????"));
        }
    };
    const CTagList* base = FindComboTag(kComboBaseRegister);
    // The number of labelled parameter words depends on the math type.
    const int words = type2 ? CLadPID::kType2WordCount : CLadPID::kType1WordCount;
    for (int word = 0; word < words; ++word)
        label(kRegisterLabelIds[static_cast<size_t>(word)], "Base Reg", word, base);
    const CTagList* discrete = FindComboTag(kComboBaseDiscrete);
    for (int bit = 0; bit < CLadPID::kDiscreteBitCount; ++bit)
        label(kDiscreteLabelIds[static_cast<size_t>(bit)], "Discrete Base", bit, discrete);
}

// Enables the output captions and labels only while the control output is checked; how the min/max
// edits behave depends on the math type.
void CLadPIDLoopDlg::UpdateControlOutput()
{
    const bool enabled = IsDlgButtonChecked(kIdEnableControlOutput) == plat::ui::BST_CHECKED;
    for (const int id : {kIdControlOutputTag, kIdControlOutputCaption, kIdCycleTime, kIdCycleTimeCaption,
                         kIdMinOnCaption, kIdMinOffCaption, kRegisterLabelIds[14], kRegisterLabelIds[15],
                         kRegisterLabelIds[16]})
        EnableDlgItem(id, enabled);
    if (m_record.m_nPIDMathType == CLadPID::kMathType2) {
        // The edits keep what the user typed; they take the record's values
        // when they showed the duty cycles of Type1.
        EnableDlgItem(kIdMinOnTime, enabled);
        EnableDlgItem(kIdMinOffTime, enabled);
    } else {
        // For Type1 these edits only display a percentage derived from the CV limits over 4095.
        // Example: CV Low 1024 gives 1024*100/4095 = 25.006, shown "25"; CV High 4095 shows "100".
        EnableDlgItem(kIdMinOnTime, false);
        EnableDlgItem(kIdMinOffTime, false);
        SetDlgItemText(kIdMinOnTime, FormatString("%0.0f", GetDlgItemInt(kIdCVLow) * 100.0 / 4095.0));
        SetDlgItemText(kIdMinOffTime, FormatString("%0.0f", GetDlgItemInt(kIdCVHigh) * 100.0 / 4095.0));
    }
}

void CLadPIDLoopDlg::OnEnableControlOutputClicked()
{
    if (!m_bInitialized)
        return;
    // The cycle time edit stays empty while the output is off; switching it
    // on offers the record's cycle time instead of an empty field.
    if (IsDlgButtonChecked(kIdEnableControlOutput) == plat::ui::BST_CHECKED &&
        app_text::Trim(GetDlgItemText(kIdCycleTime)).empty())
        SetDlgItemText(kIdCycleTime, FormatString("%d", m_record.m_nCycleTime));
    UpdateControlOutput();
    UpdateRegisterLabels();
}

void CLadPIDLoopDlg::OnProcessWhenStoppedClicked()
{
    // The I/O note is visible only while "process when stopped" is checked.
    ShowDlgItem(kIdIONote, IsDlgButtonChecked(kIdProcessWhenStopped) == plat::ui::BST_CHECKED);
}

void CLadPIDLoopDlg::OnMathTypeChanged()
{
    // m_record's math type is updated at once, because UpdateControlOutput and
    // UpdateRegisterLabels read it from the record and not from the choice.
    const uint8_t previous = m_record.m_nPIDMathType;
    m_record.m_nPIDMathType = GetDlgItemSel(kIdPIDMath) == 1 ? CLadPID::kMathType2 : CLadPID::kMathType1;
    // Only on the change into Type2 do the edits that showed derived duty percentages get the
    // record's stored on/off times, followed by the note about the changed register layout.
    if (m_record.m_nPIDMathType == CLadPID::kMathType2 && previous != CLadPID::kMathType2) {
        SetDlgItemText(kIdMinOnTime, FormatString("%d", m_record.m_nMinOnTime));
        SetDlgItemText(kIdMinOffTime, FormatString("%d", m_record.m_nMinOffTime));
        theApp().AppMessageBox("For PID Math Type2 :\n\n1) Last R register will be now Base Reg +17, it was Base Reg "
                               "+ 14.\n\n2) If using Control Output, Min and Max duty cycle will be replaced with the "
                               "registers Min on time and Min off time.",
                               plat::MB_OK | plat::MB_ICONINFORMATION);
    }
    UpdateControlOutput();
    UpdateRegisterLabels();
    // Re-layout because UpdateRegisterLabels showed or hid the percent step row.
    Layout();
}

// Percent step accepts 1 to 99 and every other edit 0 to 65535. Empty text gets "not entered",
// while text with other than digits or out of range gets the range message; for example "70000" or
// "-5" fails. On failure value is left unchanged.
bool CLadPIDLoopDlg::CheckRange(int editId, std::string name, int32_t& value)
{
    if (name.empty())
        name = "Value";
    const int minimum = editId == kIdPercentStep ? 1 : 0;
    const int maximum = editId == kIdPercentStep ? 99 : 65535;
    const std::string text = app_text::Trim(GetDlgItemText(editId));
    bool ok = !text.empty();
    long long number = 0;
    if (ok) {
        // At most 10 digits keeps stoll within long long; "9999999999" parses and then fails the
        // range check.
        ok = text.find_first_not_of("0123456789") == std::string::npos && text.size() <= 10;
        if (ok)
            number = std::stoll(text);
    }
    if (text.empty()) {
        PidShowError(FormatString("%s not entered. Please enter a value between %d and %d!", name.c_str(), minimum,
                                  maximum));
    } else if (!ok || number < minimum || number > maximum) {
        PidShowError(FormatString("%s Range is %d - %d.\n\nPlease Re-enter %s!", name.c_str(), minimum, maximum,
                                  name.c_str()));
        ok = false;
    }
    if (!ok || text.empty()) {
        PidFocus(GetDlgItem(editId));
        return false;
    }
    // number is at most 65535 here, so it fits int32_t.
    value = static_cast<int32_t>(number);
    return true;
}

// Checks only that the combo text is not blank; whether the name resolves to a tag is left to
// FindComboTag.
bool CLadPIDLoopDlg::CheckTagNotEmpty(int comboId, const char* message)
{
    if (!app_text::Trim(GetTagComboText(GetDlgItem(comboId))).empty())
        return true;
    PidShowError(message);
    PidFocus(GetDlgItem(comboId));
    return false;
}

// The checks run in a fixed order and stop at the first failure. Record fields written before that
// failure keep their new values.
bool CLadPIDLoopDlg::Validate()
{
    if (!CheckTagNotEmpty(kIdPVTag, "Process Variable tag not specified!") ||
        !CheckTagNotEmpty(kIdCVTag, "Control Variable tag not specified!") ||
        !CheckTagNotEmpty(kIdBaseRegisterTag, "Base Register tag not specified!") ||
        !CheckTagNotEmpty(kIdBaseDiscreteTag, "Base Discrete tag not specified!"))
        return false;
    CLadPID& r = m_record;
    for (const auto& [id, field] :
         {std::pair{kIdSetpointHigh, &r.m_nSetpointHigh}, std::pair{kIdSetpointLow, &r.m_nSetpointLow},
          std::pair{kIdSetpoint, &r.m_nSetpoint}, std::pair{kIdSampleRate, &r.m_nSampleRate},
          std::pair{kIdGain, &r.m_nGain}, std::pair{kIdCVOffset, &r.m_nCVOffset},
          std::pair{kIdIntegralTime, &r.m_nIntegralTime}, std::pair{kIdDerivativeTime, &r.m_nDerivativeTime},
          std::pair{kIdDeadband, &r.m_nDeadband}, std::pair{kIdCVLow, &r.m_nCVLow}, std::pair{kIdCVHigh, &r.m_nCVHigh},
          std::pair{kIdAutotuneTimeout, &r.m_nAutotuneTimeout}})
        if (!CheckRange(id, "Value", *field))
            return false;
    const auto checked = [this](int id) -> uint8_t { return IsDlgButtonChecked(id) == plat::ui::BST_CHECKED ? 1 : 0; };
    r.m_bPVSquareRoot = checked(kIdPVSquareRoot);
    r.m_bAntiWindup = checked(kIdAntiWindup);
    r.m_bAutoMode = checked(kIdAuto);
    // Inverted again, to match the stored meaning.
    r.m_bDoNotProcessWhenStopped = checked(kIdProcessWhenStopped) != 0 ? 0 : 1;
    r.m_bReverseActing = checked(kIdReverseActing);
    r.m_bVelocity = checked(kIdVelocity);
    r.m_bControlOutputEnabled = checked(kIdEnableControlOutput);
    r.m_bPITuning = checked(kIdPITuning);
    const bool output = r.m_bControlOutputEnabled != 0;
    // The control output tag and cycle time are required only while the output is enabled.
    if (output) {
        if (!CheckTagNotEmpty(kIdControlOutputTag, "Control Output tag not specified!") ||
            !CheckRange(kIdCycleTime, "Value", r.m_nCycleTime))
            return false;
    }

    // An unresolved tag leaves the record's fields unchanged. A tag without an address updates
    // only the id and keeps the previous memory type and offset.
    const auto take = [this](int comboIndex, uint32_t& tagId, int32_t& memoryType, CLsbMsb& offset) {
        const CTagList* tag = FindComboTag(comboIndex);
        if (tag == nullptr)
            return;
        tagId = tag->m_nTagId;
        if (const uint8_t* address = tag->GetAddressBytes()) {
            memoryType = address[0];
            offset.SetValue(tag->GetWordAddress());
        }
    };
    take(kComboPV, r.m_nPVTagId, r.m_nPVMemoryType, r.m_PVOffset);
    take(kComboCV, r.m_nCVTagId, r.m_nCVMemoryType, r.m_CVOffset);
    take(kComboBaseRegister, r.m_nBaseRegisterTagId, r.m_nBaseRegisterMemoryType, r.m_BaseRegisterOffset);
    take(kComboBaseDiscrete, r.m_nBaseDiscreteTagId, r.m_nBaseDiscreteMemoryType, r.m_BaseDiscreteOffset);
    if (output) {
        take(kComboControlOutput, r.m_nControlOutputTagId, r.m_nControlOutputMemoryType, r.m_ControlOutputOffset);
    } else {
        r.m_nControlOutputTagId = 0;
        r.m_nControlOutputMemoryType = PLC_MEMORY_S;
        r.m_ControlOutputOffset.SetValue(0);
    }
    // Checked for either math type, even though the edit is hidden for Type1; the value loaded
    // from the record must lie in 1 to 99.
    if (!CheckRange(kIdPercentStep, "Percent Step Change", r.m_nPercentStepChange))
        return false;
    // Checked only with the output enabled; for Type1 these edits hold the derived percentages,
    // which lie within 0 to 65535.
    if (output && (!CheckRange(kIdMinOnTime, "Value", r.m_nMinOnTime) ||
                   !CheckRange(kIdMinOffTime, "Value", r.m_nMinOffTime)))
        return false;
    return true;
}
