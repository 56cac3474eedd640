/*
 * Builds the counter module configuration sheet with wxWidgets. The two-counter type gets a values
 * page per counter plus output and input register pages; any other type gets one combined values
 * page and two register pages. The values pages read and write the CLadCounterParameters copy held
 * by the sheet. Each values page's OnInitDialog loads the mode radios, value edits and register
 * names, a radio click writes its mode back at once, and OnApply checks every value before storing
 * it. RunLadCounterSheet fills the sheet and runs it modally, or through a runner installed with
 * SetLadCounterSheetRunner. It copies the parameters back only when the sheet is accepted.
 */
#include "plcconfig/ui/CounterModuleSheet.h"

#include <utility>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "plcconfig/LadSystemAttr.h"
#include "plclib/Strivel.h"

namespace {

using ValuesPage = CLadCounterValuesPage;
using P = CLadCounterParameters;

// The names and bit-text arrays are indexed by mode and must stay the same length as the two
// counts below.
constexpr const char* kCounterCountModeNames[] = {"Quadrature x1", "Quadrature x2", "Quadrature x4",
                                                  "Count Rising Edges", "Count Both Edges"};
constexpr const char* kCounterCountModeBitTexts[] = {"000", "001", "010", "100", "101"};
constexpr const char* kCounterPresetModeBitTexts[] = {"00", "01", "10", "11"};
constexpr int kCounterCountModeCount = 5, kCounterPresetModeCount = 4;

// The function-local static starts empty, and an empty runner makes RunLadCounterSheet fall back
// to DoModal.
CLadCounterSheetRunner& CounterSheetRunnerSlot()
{
    static CLadCounterSheetRunner runner;
    return runner;
}

bool CounterSheetOnline()
{
    // A missing isOnline callback counts as offline.
    const auto& services = LadSystemAttrServices();
    return services.isOnline && services.isOnline();
}

wxTextCtrl* CounterReadOnlyEdit(wxWindow* parent, int id, int width = 80)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), wxTE_READONLY);
}

}  // namespace

// ---- the counter pages -----------------------------------------------------------------------

std::string CLadCounterValuesPage::CountModeBits(int32_t mode)
{
    // A mode outside 0..4, such as -1 or 5, shows mode 0's bits instead of failing.
    return mode >= 0 && mode < kCounterCountModeCount ? kCounterCountModeBitTexts[mode] : "000";
}

std::string CLadCounterValuesPage::PresetModeBits(int32_t mode)
{
    return mode >= 0 && mode < kCounterPresetModeCount ? kCounterPresetModeBitTexts[mode] : "00";
}

bool CLadCounterValuesPage::ReadCounterValue(const std::string& text, int32_t& value)
{
    const int32_t number = StringToInt(text);
    // The unsigned cast turns negatives into huge values, so a single comparison rejects them too.
    // For example, -1 becomes 0xFFFFFFFF, which is above the maximum. On failure value is left
    // untouched.
    if (static_cast<uint32_t>(number) > P::kMaxCounterValue)
        return false;
    value = number;
    return true;
}

CLadCounterValuesPage::CLadCounterValuesPage(wxWindow* book, int dialogId, const std::string& title, Layout layout)
    : m_layout(std::move(layout))
{
    Create(book, dialogId);
    SetPageTitle(title);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* modes = new wxBoxSizer(wxVERTICAL);
    auto* count = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Count Mode"), wxVERTICAL);
    // The radio ids run consecutively from kIdFirstCountMode in name order. The handlers rebuild
    // the mode as id minus the first id. wxRB_GROUP on the first button makes each set its own
    // exclusive group.
    for (int mode = 0; mode < kCounterCountModeCount; ++mode) {
        const int id = kIdFirstCountMode + mode;
        auto* radio = new wxRadioButton(this, id, kCounterCountModeNames[mode], wxDefaultPosition, wxDefaultSize,
                                        mode == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnCountModeClicked(id); });
        count->Add(radio, 0, wxALL, 3);
    }
    auto* countBits = new wxBoxSizer(wxHORIZONTAL);
    countBits->Add(new wxStaticText(this, wxID_ANY, m_layout.countBitsCaption), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   4);
    countBits->Add(CounterReadOnlyEdit(this, kIdCountBits, 50));
    count->Add(countBits, 0, wxALL, 3);
    modes->Add(count, 0, wxEXPAND | wxBOTTOM, 6);

    auto* preset = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Load Preset value when Preset Input is..."),
                                        wxVERTICAL);
    // The fourth preset caption comes from the layout so it can name the counter's own A input.
    const char* presetNames[] = {"High", "On rising edge", "On falling edge", m_layout.presetHighAndEdge};
    for (int mode = 0; mode < kCounterPresetModeCount; ++mode) {
        const int id = kIdFirstPresetMode + mode;
        auto* radio = new wxRadioButton(this, id, presetNames[mode], wxDefaultPosition, wxDefaultSize,
                                        mode == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnPresetModeClicked(id); });
        preset->Add(radio, 0, wxALL, 3);
    }
    auto* presetBits = new wxBoxSizer(wxHORIZONTAL);
    presetBits->Add(new wxStaticText(this, wxID_ANY, m_layout.presetBitsCaption), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    presetBits->Add(CounterReadOnlyEdit(this, kIdPresetBits, 50));
    preset->Add(presetBits, 0, wxALL, 3);
    modes->Add(preset, 0, wxEXPAND);
    columns->Add(modes, 0, wxALL, 8);

    auto* values = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, "Values"), wxVERTICAL);
    // The three columns are caption, value edit and address, with a spacer heading the caption
    // column.
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Value"));
    grid->Add(new wxStaticText(this, wxID_ANY, "Address"));
    // Rows appear in shownOrder, not in the order of values. With {0,1,3,2,4}, set point 2 ON
    // (index 3) is shown before set point 2 OFF (index 2).
    for (const int index : m_layout.shownOrder) {
        const ValueField& value = m_layout.values[static_cast<size_t>(index)];
        grid->Add(new wxStaticText(this, wxID_ANY, value.caption), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, value.edit, wxString(), wxDefaultPosition, wxSize(100, -1)));
        grid->Add(CounterReadOnlyEdit(this, value.address));
    }
    if (m_layout.showCounterBase) {
        grid->Add(new wxStaticText(this, wxID_ANY, "Counter Base"), 0, wxALIGN_CENTER_VERTICAL);
        // The counter base and configuration rows have no value edit, so a spacer keeps the
        // three-column alignment.
        grid->AddSpacer(0);
        grid->Add(CounterReadOnlyEdit(this, kIdCounterBase));
    }
    grid->Add(new wxStaticText(this, wxID_ANY, "Configuration Register"), 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    grid->Add(CounterReadOnlyEdit(this, kIdConfigAddress));
    values->Add(grid, 0, wxALL, 4);
    columns->Add(values, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(columns);
}

// Returns a reference into the sheet's parameters, picking counter 1 or counter 2 fields by
// m_layout.counter. m_pSheet must be set first: OnInitDialog sets it, and the handlers check it.
int32_t& CLadCounterValuesPage::CountMode() const
{
    P& params = m_pSheet->m_params;
    return m_layout.counter == 0 ? params.m_nC1CountMode : params.m_nC2CountMode;
}

int32_t& CLadCounterValuesPage::PresetMode() const
{
    P& params = m_pSheet->m_params;
    return m_layout.counter == 0 ? params.m_nC1PresetMode : params.m_nC2PresetMode;
}

void CLadCounterValuesPage::ShowBits()
{
    SetDlgItemText(kIdCountBits, CountModeBits(CountMode()));
    SetDlgItemText(kIdPresetBits, PresetModeBits(PresetMode()));
}

bool CLadCounterValuesPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    // If the page is not on a counter sheet, it stays empty and every handler below returns early.
    m_pSheet = dynamic_cast<CLadCounterSheet*>(GetSheet());
    if (m_pSheet == nullptr)
        return true;
    const int32_t countMode = CountMode();
    const int32_t presetMode = PresetMode();
    // A stored mode out of range checks no radio, while ShowBits still shows mode 0's bits.
    if (countMode >= 0 && countMode < kCounterCountModeCount)
        CheckRadioButton(kIdFirstCountMode, kIdLastCountMode, kIdFirstCountMode + countMode);
    if (presetMode >= 0 && presetMode < kCounterPresetModeCount)
        CheckRadioButton(kIdFirstPresetMode, kIdLastPresetMode, kIdFirstPresetMode + presetMode);
    ShowBits();
    for (const ValueField& value : m_layout.values) {
        // Each value is read through its member pointer. Its address is the OR base plus its
        // offset.
        SetDlgItemInt(value.edit, m_pSheet->m_params.*value.field);
        SetDlgItemText(value.address, m_pSheet->GetOutputRegisterName(value.offset));
    }
    if (m_layout.showCounterBase)
        SetDlgItemText(kIdCounterBase, m_pSheet->GetOutputRegisterName(0));
    SetDlgItemText(kIdConfigAddress, m_pSheet->GetOutputRegisterName(P::kConfigRegisterOffset));

    // Online, the value edits and mode radios are disabled, so OnApply can only write back the
    // values already shown.
    if (CounterSheetOnline()) {
        for (const ValueField& value : m_layout.values)
            EnableDlgItem(value.edit, false);
        for (int id = kIdFirstCountMode; id <= kIdLastCountMode; ++id)
            EnableDlgItem(id, false);
        for (int id = kIdFirstPresetMode; id <= kIdLastPresetMode; ++id)
            EnableDlgItem(id, false);
    }
    return true;
}

void CLadCounterValuesPage::OnCountModeClicked(int id)
{
    if (m_pSheet == nullptr || id < kIdFirstCountMode || id > kIdLastCountMode)
        return;
    // The mode is written straight into the sheet's parameters, before OnApply runs.
    CountMode() = id - kIdFirstCountMode;
    ShowBits();
}

void CLadCounterValuesPage::OnPresetModeClicked(int id)
{
    if (m_pSheet == nullptr || id < kIdFirstPresetMode || id > kIdLastPresetMode)
        return;
    PresetMode() = id - kIdFirstPresetMode;
    ShowBits();
}

bool CLadCounterValuesPage::OnApply()
{
    if (m_pSheet == nullptr)
        return true;
    // Values are checked in values order and stored as the loop goes. When one fails, the ones
    // before it are already in the parameters.
    for (const ValueField& value : m_layout.values) {
        int32_t number = 0;
        if (!ReadCounterValue(GetDlgItemText(value.edit), number)) {
            plat::ShowMessageBox({"Value Range is 0 - 16777215.\n\nPlease Re-enter Input!"});
            // On a refusal the sheet switches to page 0 if RefusalOnFirstPage() is true, otherwise
            // to this page. The page then focuses the bad edit and returns false.
            m_pSheet->SetActivePage(RefusalOnFirstPage() ? 0 : m_pSheet->GetPageIndex(this));
            if (wxWindow* edit = GetDlgItem(value.edit))
                edit->SetFocus();
            return false;
        }
        m_pSheet->m_params.*value.field = number;
    }
    // The hook runs only after every value has passed.
    OnValuesStored(m_pSheet->m_params);
    return true;
}

// Layout fields in order: counter index, values, shown order, count caption, preset caption,
// fourth preset caption, show counter base. The offsets are OR registers from the base, two per
// 32-bit value, so set point 2 ON is at 4 and the preset at 16.
CLadCounterOnePage::CLadCounterOnePage(wxWindow* book)
    : CLadCounterValuesPage(book, kDialogId, "Counter 1",
                            {0,
                             {{kIdSp1On, kIdSp1OnAddress, "Set Point 1 ON", &P::m_nC1Sp1On, 0},
                              {kIdSp1Off, kIdSp1OffAddress, "Set Point 1 OFF", &P::m_nC1Sp1Off, 2},
                              {kIdSp2Off, kIdSp2OffAddress, "Set Point 2 OFF", &P::m_nC1Sp2Off, 6},
                              {kIdSp2On, kIdSp2OnAddress, "Set Point 2 ON", &P::m_nC1Sp2On, 4},
                              {kIdPreset, kIdPresetAddress, "Preset Value", &P::m_nC1Preset, 16}},
                             {0, 1, 3, 2, 4},
                             "Bits b2b1b0 = ",
                             "Bits b7b6 =",
                             "Preset High AND rising edge of Counter 1 A input",
                             true})
{
}

// Counter index 1 selects the C2 mode fields. The offsets continue at 8–14, with the preset at 18.
// The page has no counter base row.
CLadCounterTwoPage::CLadCounterTwoPage(wxWindow* book)
    : CLadCounterValuesPage(book, kDialogId, "Counter2",
                            {1,
                             {{kIdSp1On, kIdSp1OnAddress, "Set Point 1 ON", &P::m_nC2Sp1On, 8},
                              {kIdSp1Off, kIdSp1OffAddress, "Set Point 1 OFF", &P::m_nC2Sp1Off, 10},
                              {kIdSp2Off, kIdSp2OffAddress, "Set Point 2 OFF", &P::m_nC2Sp2Off, 14},
                              {kIdSp2On, kIdSp2OnAddress, "Set Point 2 ON", &P::m_nC2Sp2On, 12},
                              {kIdPreset, kIdPresetAddress, "Preset Value", &P::m_nC2Preset, 18}},
                             {0, 1, 3, 2, 4},
                             "Bits b5b4b3 = ",
                             "Bits b9b8 =",
                             "Preset High AND rising edge of Counter 2 A input",
                             false})
{
}

// Set points 3 and 4 are stored in counter 2's set point fields at offsets 8–14. The long value
// uses counter 1's preset at 16.
CLadNewCounterPage::CLadNewCounterPage(wxWindow* book)
    : CLadCounterValuesPage(book, kDialogId, "Counter",
                            {0,
                             {{kIdSp1On, kIdSp1OnAddress, "Set Point 1 ON", &P::m_nC1Sp1On, 0},
                              {kIdSp1Off, kIdSp1OffAddress, "Set Point 1 OFF", &P::m_nC1Sp1Off, 2},
                              {kIdSp2Off, kIdSp2OffAddress, "Set Point 2 OFF", &P::m_nC1Sp2Off, 6},
                              {kIdSp2On, kIdSp2OnAddress, "Set Point 2 ON", &P::m_nC1Sp2On, 4},
                              {kIdSp3On, kIdSp3OnAddress, "Set Point 3 ON", &P::m_nC2Sp1On, 8},
                              {kIdSp3Off, kIdSp3OffAddress, "Set Point 3 OFF", &P::m_nC2Sp1Off, 10},
                              {kIdSp4Off, kIdSp4OffAddress, "Set Point 4 OFF", &P::m_nC2Sp2Off, 14},
                              {kIdSp4On, kIdSp4OnAddress, "Set Point 4 ON", &P::m_nC2Sp2On, 12},
                              {kIdPreset, kIdPresetAddress, "Value (Long)", &P::m_nC1Preset, 16}},
                             {0, 1, 3, 2, 4, 5, 7, 6, 8},
                             "b2b1b0",
                             "b7b6",
                             "Preset High AND rising edge of Counter 1 A input",
                             true})
{
}

// Only counter 1's modes can be edited on this page, so counter 2's modes are zeroed each time its
// values are stored.
void CLadNewCounterPage::OnValuesStored(CLadCounterParameters& params)
{
    params.m_nC2CountMode = 0;
    params.m_nC2PresetMode = 0;
}

// ---- the register pages ----------------------------------------------------------------------

CLadCounterRegisterPage::CLadCounterRegisterPage(wxWindow* book, int dialogId, const std::string& title,
                                                 std::vector<Row> rows, const char* note)
    : m_rows(std::move(rows))
{
    Create(book, dialogId);
    SetPageTitle(title);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Each row is a caption and a read-only register name. The note is optional and goes below the
    // grid.
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    for (const Row& row : m_rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, row.caption), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(CounterReadOnlyEdit(this, row.edit));
    }
    sizer->Add(grid, 0, wxALL, 10);
    if (note != nullptr)
        sizer->Add(new wxStaticText(this, wxID_ANY, note), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
}

bool CLadCounterRegisterPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    const auto* sheet = dynamic_cast<const CLadCounterSheet*>(GetSheet());
    if (sheet == nullptr)
        return true;
    // Output rows take their names from the OR base and the other rows from the IR base, each plus
    // the row's offset.
    for (const Row& row : m_rows)
        SetDlgItemText(row.edit,
                       row.output ? sheet->GetOutputRegisterName(row.offset) : sheet->GetInputRegisterName(row.offset));
    return true;
}

// Each 32-bit value steps the offset by 2, so the ten values fill offsets 0–19 and the 16-bit
// configuration register is at 20.
CLadCounterOPRegisterInfoPage::CLadCounterOPRegisterInfoPage(wxWindow* book)
    : CLadCounterRegisterPage(book, kDialogId, "Output Register's Information",
                              {{kIdBase, "Output Register Base", true, 0},
                               {kIdFirstRegister + 0, "Counter 1 Set Point 1 ON", true, 0},
                               {kIdFirstRegister + 1, "Counter 1 Set Point 1 OFF", true, 2},
                               {kIdFirstRegister + 2, "Counter 1 Set Point 2 ON", true, 4},
                               {kIdFirstRegister + 3, "Counter 1 Set Point 2 OFF", true, 6},
                               {kIdFirstRegister + 4, "Counter 2 Set Point 1 ON", true, 8},
                               {kIdFirstRegister + 5, "Counter 2 Set Point 1 OFF", true, 10},
                               {kIdFirstRegister + 6, "Counter 2 Set Point 2 ON", true, 12},
                               {kIdFirstRegister + 7, "Counter 2 Set Point 2 OFF", true, 14},
                               {kIdFirstRegister + 8, "Counter 1 Preset Value", true, 16},
                               {kIdFirstRegister + 9, "Counter 2 Preset Value", true, 18},
                               {kIdFirstRegister + 10, "Configuration Register", true, 20}},
                              "Each value takes two registers (32 bits); the configuration register one (16 bits).")
{
}

CLadCounterIPRegisterInfoPage::CLadCounterIPRegisterInfoPage(wxWindow* book)
    : CLadCounterRegisterPage(book, kDialogId, "Input Register's Information",
                              {{kIdBase, "Input Register Base", false, 0},
                               {kIdCounter1Counts, "Counter 1 Counts (32 bits)", false, 0},
                               {kIdCounter2Counts, "Counter 2 Counts (32 bits)", false, 2},
                               {kIdOutputStatus, "Output Status (16 bits)", false, 4}},
                              "Output status bits 0 - 3: counter 1 outputs 1 and 2, counter 2 outputs 1 and 2,\n"
                              "each controlled by its set point; 1 while the output is energised.")
{
}

// The combined counter has a single count at 0, and output status stays at 4, as on the
// two-counter page.
CLadNewCounterIPRegisterInfoPage::CLadNewCounterIPRegisterInfoPage(wxWindow* book)
    : CLadCounterRegisterPage(book, kDialogId, "Input Register Information",
                              {{kIdBase, "Input Register Base", false, 0},
                               {kIdCounts, "Counts (32 bits)", false, 0},
                               {kIdOutputStatus, "Output Status (16 bits)", false, 4}},
                              "Output status bits 0 - 3 are 1 while outputs 1 - 4, controlled by\n"
                              "set points 1 - 4, are energised.")
{
}

// These rows use the values page's address ids.
CLadNewCounterOPRegisterInfoPage::CLadNewCounterOPRegisterInfoPage(wxWindow* book)
    : CLadCounterRegisterPage(book, kDialogId, "Output Register Information",
                              {{kIdBase, "Output Register Base", true, 0},
                               {ValuesPage::kIdSp1OnAddress, "Set Point 1 ON", true, 0},
                               {ValuesPage::kIdSp1OffAddress, "Set Point 1 OFF", true, 2},
                               {ValuesPage::kIdSp2OnAddress, "Set Point 2 ON", true, 4},
                               {ValuesPage::kIdSp2OffAddress, "Set Point 2 OFF", true, 6},
                               {ValuesPage::kIdSp3OnAddress, "Set Point 3 ON", true, 8},
                               {ValuesPage::kIdSp3OffAddress, "Set Point 3 OFF", true, 10},
                               {ValuesPage::kIdSp4OnAddress, "Set Point 4 ON", true, 12},
                               {ValuesPage::kIdSp4OffAddress, "Set Point 4 OFF", true, 14},
                               {ValuesPage::kIdPresetAddress, "Preset Value", true, 16},
                               {ValuesPage::kIdConfigAddress, "Configuration Register", true, 20}},
                              "Each value takes two registers (32 bits); the configuration register one (16 bits).")
{
}

// ---- the sheet -------------------------------------------------------------------------------

CLadCounterSheet::CLadCounterSheet(const std::string& caption, int32_t moduleType, wxWindow* parent, int startPage)
    : IdSheet(parent, caption, kWithHelp), m_nModuleType(moduleType)
{
    wxWindow* book = GetBookCtrl();
    // The two-counter type gets four pages. Every other type gets the three combined-counter
    // pages.
    if (moduleType == kTwoCounterModuleType) {
        AddPage(new CLadCounterOnePage(book));
        AddPage(new CLadCounterTwoPage(book));
        AddPage(new CLadCounterOPRegisterInfoPage(book));
        AddPage(new CLadCounterIPRegisterInfoPage(book));
    } else {
        AddPage(new CLadNewCounterPage(book));
        AddPage(new CLadNewCounterIPRegisterInfoPage(book));
        AddPage(new CLadNewCounterOPRegisterInfoPage(book));
    }
    SetStartPage(startPage);
    // F1 without modifiers opens help. Every other key is skipped on for normal handling.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers()) {
            OnHelp();
            return;
        }
        event.Skip();
    });
}

bool CLadCounterSheet::OnInitDialog()
{
    IdSheet::OnInitDialog();
    // The guard creates the checkbox only once if the sheet is initialised again. Its top depends
    // on which page set the sheet has.
    if (m_pCreateTag == nullptr) {
        const int top = m_nModuleType == kTwoCounterModuleType ? 450 : 578;
        m_pCreateTag = new wxCheckBox(this, kIdCreateTag, "Create Tag", wxPoint(8, top), wxSize(85 - 8, 25));
        m_pCreateTag->SetFont(GetFont());
        m_pCreateTag->Hide();
        // m_bCreateTag is set only here, by clicks, so it stays at its initial value unless the
        // box is clicked.
        m_pCreateTag->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCreateTagClicked(); });
    }
    return true;
}

void CLadCounterSheet::OnCreateTagClicked() { m_bCreateTag = m_pCreateTag != nullptr && m_pCreateTag->IsChecked(); }

void CLadCounterSheet::OnHelp()
{
    // Only type 1 and the two-counter type have help topics. Other types get no help.
    if (m_nModuleType == 1)
        CStrivel().DisplayContextSensitiveHelp(this, kHelpOneCounter);
    else if (m_nModuleType == kTwoCounterModuleType)
        CStrivel().DisplayContextSensitiveHelp(this, kHelpTwoCounters);
}

std::string CLadCounterSheet::GetOutputRegisterName(int32_t offset) const
{
    // For example, OR base 100 with offset 16 gives "OR116".
    return FormatString("OR%d", m_nORBase + offset);
}

std::string CLadCounterSheet::GetInputRegisterName(int32_t offset) const
{
    return FormatString("IR%d", m_nIRBase + offset);
}

CCounterModuleTagSource CLadCounterSheet::GetTagSource() const
{
    return {m_nORBase, m_nIRBase, m_nModuleType, m_nModuleNumber};
}

CLadCounterSheetRunner SetLadCounterSheetRunner(CLadCounterSheetRunner runner)
{
    // Returns the previous runner so the caller can put it back.
    return std::exchange(CounterSheetRunnerSlot(), std::move(runner));
}

bool RunLadCounterSheet(wxWindow* parent, int32_t moduleType, CLadCounterParameters& params, int32_t irBase,
                        int32_t orBase, int32_t moduleNumber, bool* createTag)
{
    CLadCounterSheet sheet("Counter module configuration", moduleType, parent);
    // The sheet edits a copy of the parameters, so a cancel leaves the caller's copy unchanged.
    sheet.m_params = params;
    sheet.m_nIRBase = irBase;
    sheet.m_nORBase = orBase;
    sheet.m_nModuleNumber = moduleNumber;
    const auto& runner = CounterSheetRunnerSlot();
    const bool accepted = runner ? runner(sheet) : sheet.DoModal() == plat::IDOK;
    if (createTag != nullptr)
        *createTag = accepted && sheet.m_bCreateTag != 0;
    if (accepted)
        params = sheet.m_params;
    return accepted;
}
