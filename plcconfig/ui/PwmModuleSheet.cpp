/*
 * Builds the pages of a PWM module's settings: one page per output channel, with a radio for each
 * output mode and a row for each channel register. Each row shows an edit, or On/Off radios for
 * the direction row, plus the register's address and its offset from the module's output start.
 * OnInitDialog loads the row values and the mode from the sheet's shared m_params, and ShowMode
 * enables only the rows the selected mode uses. OnApply checks the row texts with
 * CheckPwmChannelValues and writes them back only when they pass. The sheet makes one or two pages
 * and puts a Create Tag box in its button row.
 */
#include "plcconfig/ui/PwmModuleSheet.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "tags/TagList.h"

namespace {

// One entry per output mode, holding the radio's control id, the mode value and the caption.
struct PwmModeRadio {
    int id;
    int32_t mode;
    const char* caption;
};

constexpr PwmModeRadio kPwmModeRadios[] = {
    {CPWMModuleOutputChannelPage::kIdModePto, PWM_MODE_PTO, "PTO (Pulse Train Output)"},
    {CPWMModuleOutputChannelPage::kIdModePwm, PWM_MODE_PWM, "PWM (Pulse Width Modulator)"},
    {CPWMModuleOutputChannelPage::kIdModePls, PWM_MODE_PLS, "PLS (Programmable Limit Switch)"},
};

// Returns 0 for a mode that no radio stands for.
int PwmRadioOfMode(int32_t mode)
{
    for (const PwmModeRadio& radio : kPwmModeRadios)
        if (radio.mode == mode)
            return radio.id;
    return 0;
}

}  // namespace

// ---- the output channel page -------------------------------------------------------------

CPWMModuleOutputChannelPage::CPWMModuleOutputChannelPage(wxWindow* book, CPWMModuleSheet& sheet, int32_t channel)
    : m_sheet(sheet), m_nChannel(channel)
{
    Create(book, kDialogId);
    // A single-channel sheet leaves the channel number out of the title.
    SetPageTitle(sheet.IsSingleChannel() ? "Output Channel" : FormatString("Output Channel %d", channel));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* modeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Output Mode");
    bool first = true;
    for (const PwmModeRadio& radio : kPwmModeRadios) {
        // The first radio opens the group, so the three mode radios are mutually exclusive.
        modeBox->Add(new wxRadioButton(modeBox->GetStaticBox(), radio.id, radio.caption, wxDefaultPosition,
                                       wxDefaultSize, first ? wxRB_GROUP : 0),
                     0, wxALL, 3);
        first = false;
    }
    top->Add(modeBox, 0, wxRIGHT, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* configBox = new wxStaticBox(this, kIdConfigGroup, "Config Register (Base + 0)");
    auto* config = new wxStaticBoxSizer(configBox, wxHORIZONTAL);
    config->Add(new wxStaticText(configBox, kIdConfigAddress, "", wxDefaultPosition, wxSize(60, -1)), 0, wxALL, 3);
    config->Add(new wxStaticText(configBox, kIdModeBits, "", wxDefaultPosition, wxSize(130, -1)), 0, wxALL, 3);
    right->Add(config, 0, wxEXPAND | wxBOTTOM, 6);
    // Two lines of pin text.
    right->Add(new wxStaticText(this, kIdPinText, "\n\n", wxDefaultPosition, wxSize(220, -1)), 0, wxEXPAND);
    top->Add(right, 1, wxEXPAND);
    sizer->Add(top, 0, wxEXPAND | wxALL, 8);

    // There are four columns: a label, the edit or direction radios, the register address and the
    // base offset.
    auto* rows = new wxFlexGridSizer(4, 6, 10);
    for (int32_t row = 0; row < kPwmChannelRowCount; ++row) {
        // Label ids run consecutively from kIdFirstLabel, one per row.
        rows->Add(new wxStaticText(this, kIdFirstLabel + row, ToWx(PwmRowLabel(row, channel))), 0,
                  wxALIGN_CENTER_VERTICAL);
        if (row == PWM_ROW_DIRECTION) {
            auto* direction = new wxBoxSizer(wxHORIZONTAL);
            direction->Add(new wxRadioButton(this, kIdDirectionOn, "On", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
                           0, wxRIGHT, 12);
            direction->Add(new wxRadioButton(this, kIdDirectionOff, "Off"));
            rows->Add(direction, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            rows->Add(new wxTextCtrl(this, EditId(row), "", wxDefaultPosition, wxSize(110, -1)), 0,
                      wxALIGN_CENTER_VERTICAL);
        }
        rows->Add(new wxStaticText(this, kIdFirstAddress + row, "", wxDefaultPosition, wxSize(60, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        rows->Add(new wxStaticText(this, kIdFirstBase + row, "", wxDefaultPosition, wxSize(70, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
    }
    sizer->Add(rows, 0, wxALL, 8);
    SetSizerAndFit(sizer);

    // Each mode radio re-runs ShowMode, so the pin text and the enabled rows follow the click.
    for (const PwmModeRadio& radio : kPwmModeRadios)
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnModeClicked(); }, radio.id);
}

int32_t CPWMModuleOutputChannelPage::SelectedMode() const
{
    for (const PwmModeRadio& radio : kPwmModeRadios)
        if (IsDlgButtonChecked(radio.id) != 0)
            return radio.mode;
    // When no radio is checked, the channel's stored mode is used; channel 1 reads index 0.
    return m_sheet.m_params.m_nOutputMode[static_cast<size_t>(m_nChannel - 1)];
}

bool CPWMModuleOutputChannelPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    const CPWMModuleParams& params = m_sheet.m_params;
    const auto index = static_cast<size_t>(m_nChannel - 1);
    const int32_t mode = params.m_nOutputMode[index];
    // A radio group checks its first button on its own; a stored mode no
    // radio stands for leaves all three clear.
    for (const PwmModeRadio& radio : kPwmModeRadios)
        CheckDlgButton(radio.id, radio.id == PwmRadioOfMode(mode) ? 1 : 0);
    // The config register sits at the module's output start.
    SetDlgItemText(kIdConfigAddress, FormatString("OR%d", m_sheet.m_nOutputStart));
    for (int32_t row = 0; row < kPwmChannelRowCount; ++row) {
        // With an output start of 100 and an offset of 3, the row shows "OR103" and "Base + 3".
        const int32_t offset = PwmRowOffset(row, m_nChannel);
        SetDlgItemText(kIdFirstAddress + row, FormatString("OR%d", m_sheet.m_nOutputStart + offset));
        SetDlgItemText(kIdFirstBase + row, FormatString("Base + %d", offset));
        // Only rows the stored mode uses get values; the other edits stay blank.
        if (row != PWM_ROW_DIRECTION && PwmRowEnabled(row, mode))
            SetDlgItemText(EditId(row), PwmRowValueText(params, row, m_nChannel));
    }
    const bool directionOn = params.m_bDirectionBit[index] != 0;
    CheckDlgButton(kIdDirectionOn, directionOn ? 1 : 0);
    // Both radios are set explicitly, so exactly one of them is checked.
    CheckDlgButton(kIdDirectionOff, directionOn ? 0 : 1);
    ShowMode();
    return true;
}

void CPWMModuleOutputChannelPage::OnModeClicked() { ShowMode(); }

void CPWMModuleOutputChannelPage::ShowMode()
{
    const int32_t mode = SelectedMode();
    SetDlgItemText(kIdPinText, PwmPinText(mode, m_nChannel, m_sheet.IsSingleChannel()));
    SetDlgItemText(kIdModeBits, PwmModeBitsText(mode, m_nChannel));
    // While online, all radios and rows are disabled.
    const bool editable = !IsOnline();
    for (const PwmModeRadio& radio : kPwmModeRadios)
        EnableDlgItem(radio.id, editable);
    for (int32_t row = 0; row < kPwmChannelRowCount; ++row) {
        // A row is enabled only when the selected mode uses it and the page is not online.
        const bool enabled = editable && PwmRowEnabled(row, mode);
        if (row == PWM_ROW_DIRECTION) {
            EnableDlgItem(kIdDirectionOn, enabled);
            EnableDlgItem(kIdDirectionOff, enabled);
        } else {
            EnableDlgItem(EditId(row), enabled);
        }
    }
}

bool CPWMModuleOutputChannelPage::OnApply()
{
    const int32_t mode = SelectedMode();
    CPwmRowTexts texts;
    for (int32_t row = 0; row < kPwmChannelRowCount; ++row)
        if (row != PWM_ROW_DIRECTION)
            texts[static_cast<size_t>(row)] = GetDlgItemText(EditId(row));
    // The check runs on the texts before anything is stored, so a failure leaves m_params
    // unchanged.
    const CPwmChannelCheck check = CheckPwmChannelValues(mode, texts);
    if (!check.Passed()) {
        // The page at fault is shown first, so that the focus stays on its edit.
        if (m_sheet.GetActivePage() != this)
            m_sheet.SetActivePage(this);
        theApp().AppMessageBox(check.message, plat::MB_OK | plat::MB_ICONWARNING);
        if (wxWindow* edit = GetDlgItem(EditId(check.row)))
            edit->SetFocus();
        return false;
    }
    // Values go into the sheet's shared params, together with the state of the On radio.
    TakePwmChannelValues(m_sheet.m_params, m_nChannel, mode, texts, IsDlgButtonChecked(kIdDirectionOn) != 0);
    return true;
}

// ---- the sheet ---------------------------------------------------------------------------

CPWMModuleSheet::CPWMModuleSheet(const std::string& caption, bool singleChannel, wxWindow* parent)
    : IdSheet(parent, caption, kWithHelp), m_bSingleChannel(singleChannel)
{
    // One page for a single-channel module, otherwise two. m_pages is indexed by channel - 1.
    const int32_t channels = singleChannel ? 1 : 2;
    for (int32_t channel = 1; channel <= channels; ++channel) {
        m_pages[channel - 1] = new CPWMModuleOutputChannelPage(GetBookCtrl(), *this, channel);
        AddPage(m_pages[channel - 1]);
    }
    // The box stands at the left of the button row.
    m_pCreateTag = new wxCheckBox(this, kIdCreateTag, "Create Tag");
    // The last item of the sheet's sizer is taken as the button row, and the box goes in front of
    // it. If there is no such sizer, the box is not placed in any row.
    wxSizerItemList& items = GetSizer()->GetChildren();
    if (!items.empty())
        if (wxSizer* row = items.back()->GetSizer())
            row->Insert(0, m_pCreateTag, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // m_bCreateTag follows each click on the box.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bCreateTag = m_pCreateTag->GetValue(); }, kIdCreateTag);
    // The char hook sees F1 before the child controls do; every other key is passed on.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1)
            OnHelp();
        else
            event.Skip();
    });
}

bool CPWMModuleSheet::OnInitDialog()
{
    // The box is set from m_bCreateTag before the base sheet initializes.
    m_pCreateTag->SetValue(m_bCreateTag);
    return IdSheet::OnInitDialog();
}

void CPWMModuleSheet::OnHelp() { theApp().ShowContextHelp(kHelpTopic); }

CPWMModuleOutputChannelPage* CPWMModuleSheet::ChannelPage(int32_t channel) const
{
    // Any channel other than 1 or 2 gives null.
    return channel == 1 || channel == 2 ? m_pages[channel - 1] : nullptr;
}
