/*
 * Builds the project options sheet over a CLadSystemAttr. It has a General page for editor
 * switches, passwords, power-up clear ranges and the Modbus mapping, and colour pages whose
 * pickers mirror the colour arrays of the attributes. Each page fills its controls from the
 * attributes in OnInitDialog and writes them back in OnApply or OnOK. The exception is the three
 * General switches, which flip their flags as soon as they are clicked. The online state is read
 * once at each initialisation and locks most controls. EditProjectOptions runs the sheet inside
 * CLadSystemAttr::EditOptions, either modally or through a runner installed by
 * SetLadOptionsSheetRunner and held in one function-local static slot.
 */
#include "plcconfig/ui/LadOptionsSheet.h"

#include <algorithm>
#include <span>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/sheets/ColourPicker.h"
#include "outside/loader/ProgramLoader.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/RemoteIOModule.h"
#include "plclib/Strivel.h"
#include "tags/PlcMemoryType.h"

namespace {

// The access edit enforces this limit through SetMaxLength; the protection edit has no such limit,
// so OnApply checks its length instead.
constexpr size_t kOptionsPasswordLimit = CLadSystemAttr::kMaxPasswordLength;

// There is one runner per process, created empty on first use; an empty runner makes
// EditProjectOptions fall back to DoModal.
CLadOptionsSheetRunner& OptionsSheetRunnerSlot()
{
    static CLadOptionsSheetRunner runner;
    return runner;
}

bool OptionsOnline()
{
    const auto& services = LadSystemAttrServices();
    // An unset isOnline hook counts as offline instead of being called.
    return services.isOnline && services.isOnline();
}

// Every validation message of the pages goes out with a stop icon and only an OK button.
void OptionsError(const std::string& text) { theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONSTOP); }

// A height of -1 lets the control keep its default height, so only the width is fixed.
wxTextCtrl* OptionsEdit(wxWindow* parent, int id, int width, long style = 0)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), style);
}

// The valid registers of a memory type: its first address to its size.
const PLC_MEMORY_TYPE* OptionsMemoryType(uint8_t code)
{
    // A negative index means the code is not in g_PlcMemoryTypes, and the caller then gets
    // nullptr.
    const int index = GetPlcMemoryTypeIndex(code);
    return index >= 0 ? &g_PlcMemoryTypes[static_cast<size_t>(index)] : nullptr;
}

// A register number as typed: decimal digits only, blanks around allowed.
bool OptionsRegister(const std::string& text, uint32_t& value)
{
    // The nine-digit cap keeps the value at most 999999999, so std::stoul cannot throw and the
    // cast to uint32_t loses nothing. For example " 0042 " trims to "0042" and gives 42, while "4
    // 2", "-1" and "1234567890" are refused.
    const std::string digits = app_text::Trim(text);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<uint32_t>(std::stoul(digits));
    return true;
}

}  // namespace

// ---- General ------------------------------------------------------------------------------

const std::array<CLadMiscellaneousOptionPage::ClearRow, 7> CLadMiscellaneousOptionPage::kClearRows{{
    {PLC_MEMORY_I, "I Type", 4026},
    {PLC_MEMORY_O, "O Type", 4031},
    {PLC_MEMORY_S, "S Type", 4036},
    {PLC_MEMORY_OR, "OR Type", 4056},
    {PLC_MEMORY_R, "R Type", 4041},
    {PLC_MEMORY_XR, "XR Type", 4046},
    {PLC_MEMORY_HASH_R, "#R Type", 4051},
}};

CLadMiscellaneousOptionPage::CLadMiscellaneousOptionPage(wxWindow* book, CLadSystemAttr& attributes)
    : m_attributes(attributes)
{
    Create(book, kDialogId);
    SetPageTitle("General");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // A structured binding cannot be captured directly before C++20, so the handler copies id
    // through an init-capture.
    for (const auto& [id, text] : {std::pair{kIdSingleDrop, "Multiple drop of elements in single selection "},
                                   std::pair{kIdClearIO, "Clear registers on program upload"},
                                   std::pair{kIdCompilerWarning,
                                             "Display duplicate coil warning while checking for errors"}}) {
        auto* box = new wxCheckBox(this, id, text);
        box->Bind(wxEVT_CHECKBOX, [this, id = id](wxCommandEvent&) { OnSwitchClicked(id); });
        sizer->Add(box, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    }

    auto* protection = new wxStaticBoxSizer(new wxStaticBox(this, kIdProtectionGroup, "Protection Password"),
                                            wxVERTICAL);
    auto* protectionRow = new wxBoxSizer(wxHORIZONTAL);
    protectionRow->Add(new wxStaticText(this, kIdProtectionText, "Protection Password"), 0,
                       wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* protectionEdit = OptionsEdit(this, kIdProtectionPassword, 160, wxTE_PASSWORD);
    protectionRow->Add(protectionEdit);
    protection->Add(protectionRow, 0, wxALL, 4);
    protection->Add(new wxStaticText(this, kIdProtectionNote,
                                     "Note: If Protection Password is empty, then the project will not be protected."),
                    0, wxALL, 4);
    sizer->Add(protection, 0, wxEXPAND | wxALL, 8);

    auto* access = new wxCheckBox(this, kIdAccessRequired, "Require password to read project back or access online");
    access->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAccessRequiredClicked(); });
    sizer->Add(access, 0, wxLEFT | wxRIGHT, 8);
    auto* accessRow = new wxBoxSizer(wxHORIZONTAL);
    accessRow->Add(new wxStaticText(this, wxID_ANY, "Access Password"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* accessEdit = OptionsEdit(this, kIdAccessPassword, 160, wxTE_PASSWORD);
    accessEdit->SetMaxLength(kOptionsPasswordLimit);
    accessRow->Add(accessEdit, 0, wxRIGHT, 6);
    accessRow->Add(new wxStaticText(this, wxID_ANY, "( Max 16 Alphanumeric )"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(accessRow, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* clear = new wxStaticBoxSizer(new wxStaticBox(this, kIdClearGroup, "Clear Registers on Power Up"),
                                       wxVERTICAL);
    // The grid has five columns, one per control of a ClearRow, with 4 and 8 pixel gaps, so each
    // table entry fills exactly one grid row.
    auto* grid = new wxFlexGridSizer(5, 4, 8);
    for (size_t row = 0; row < kClearRows.size(); ++row) {
        const ClearRow& entry = kClearRows[row];
        auto* box = new wxCheckBox(this, entry.check, entry.caption);
        // The handler gets the table index, which EnableClearRow uses to find the row's ids again.
        box->Bind(wxEVT_CHECKBOX, [this, row](wxCommandEvent&) { OnClearTypeClicked(row); });
        grid->Add(box, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, entry.StartText(), "Starting Register"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(OptionsEdit(this, entry.StartEdit(), 70));
        grid->Add(new wxStaticText(this, entry.EndText(), "End Register"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(OptionsEdit(this, entry.EndEdit(), 70));
    }
    clear->Add(grid, 0, wxALL, 4);
    clear->Add(new wxStaticText(this, kIdNoteTitle, "NOTE:"), 0, wxLEFT | wxTOP, 4);
    clear->Add(new wxStaticText(this, kIdNoteInitialValues,
                                "1. The registers that are marked for clearing on powerup will ignore any initial "
                                "values during the powerup sequence."),
               0, wxLEFT, 4);
    clear->Add(new wxStaticText(this, kIdNoteBattery,
                                "2. If battery is low, all registers might lose their current values."),
               0, wxLEFT | wxBOTTOM, 4);
    sizer->Add(clear, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    sizer->Add(new wxCheckBox(this, kIdMapCoils,
                              "Map Modbus Input Coils to S bits ( 100001 - 100128  to  S1921 - S2048 )"),
               0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(new wxCheckBox(this, kIdMapRegisters,
                              "Map Modbus Input Registers to R registers ( 300001 - 300128  to  R16257 - R16384 )"),
               0, wxALL, 8);
    SetSizerAndFit(sizer);
}

bool CLadMiscellaneousOptionPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    m_bOnline = OptionsOnline();
    // The box is checked when m_bSingleDrop is zero, which matches its caption about multiple
    // drop; OnSwitchClicked flips the flag on each click, keeping box and flag in step.
    CheckDlgButton(kIdSingleDrop, m_attributes.m_bSingleDrop ? 0 : 1);
    CheckDlgButton(kIdClearIO, m_attributes.m_bClearIO ? 1 : 0);
    CheckDlgButton(kIdCompilerWarning, m_attributes.m_bCompilerWarning ? 1 : 0);

    const std::string& password = m_attributes.GetProtectionPassword();
    // The whole protection group is hidden when the attributes give back an empty password.
    // OnApply tests the same condition to decide whether to store the edit.
    for (const int id : {kIdProtectionGroup, kIdProtectionText, kIdProtectionNote, kIdProtectionPassword})
        ShowDlgItem(id, !password.empty());
    SetDlgItemText(kIdProtectionPassword, password);
    EnableDlgItem(kIdProtectionPassword, !m_bOnline);

    CheckDlgButton(kIdAccessRequired, m_attributes.m_bAccessPasswordRequired ? 1 : 0);
    SetDlgItemText(kIdAccessPassword, m_attributes.m_strAccessPassword);
    // This is the same rule OnAccessRequiredClicked applies when the box is toggled.
    EnableDlgItem(kIdAccessPassword, m_attributes.m_bAccessPasswordRequired != 0);
    CheckDlgButton(kIdMapCoils, m_attributes.m_bMapModbusInputCoils ? 1 : 0);
    CheckDlgButton(kIdMapRegisters, m_attributes.m_bMapModbusInputRegisters ? 1 : 0);

    // Each row starts unchecked, and a stored range of its memory type checks it and fills both
    // edits. If several ranges share one type, the last one's values remain. EnableClearRow runs
    // after m_bOnline is set, so online rows come out locked.
    for (size_t row = 0; row < kClearRows.size(); ++row) {
        const ClearRow& entry = kClearRows[row];
        CheckDlgButton(entry.check, 0);
        for (const CLadClearRange& range : m_attributes.m_clearOnPowerUp)
            if (range.memoryType == entry.memoryType) {
                CheckDlgButton(entry.check, 1);
                SetDlgItemInt(entry.StartEdit(), range.firstRegister, false);
                SetDlgItemInt(entry.EndEdit(), range.lastRegister, false);
            }
        EnableClearRow(row);
    }
    // The clear rows were already locked by EnableClearRow; this disables the access and mapping
    // controls as well.
    if (m_bOnline)
        for (const int id : {kIdAccessRequired, kIdAccessPassword, kIdMapCoils, kIdMapRegisters})
            EnableDlgItem(id, false);

    const CPanel& panel = GetPanel();
    const uint8_t model = PlcModelCode();
    // The battery note is shown only for a model that is neither a built-in IO model nor a Jr
    // device of the panel.
    ShowDlgItem(kIdNoteBattery, !CLadSystemAttr::IsBuiltInIOModel() && !panel.IsJrPLCDevice(model));
    // Showing and hiding items needs a relayout before the sizer closes or opens their gaps.
    Layout();
    return true;
}

void CLadMiscellaneousOptionPage::EnableClearRow(size_t row)
{
    const ClearRow& entry = kClearRows[row];
    // An unchecked row greys out its texts and edits. Online, the edits and the box itself are
    // disabled whatever the check state. This reads m_bOnline, so before OnInitDialog sets it the
    // offline result applies.
    const bool checked = IsDlgButtonChecked(entry.check) != 0;
    // Online the ranges are shown, not changed; the texts of a checked type stay readable.
    for (const int id : {entry.StartText(), entry.EndText()})
        EnableDlgItem(id, checked);
    for (const int id : {entry.StartEdit(), entry.EndEdit()})
        EnableDlgItem(id, checked && !m_bOnline);
    EnableDlgItem(entry.check, !m_bOnline);
}

void CLadMiscellaneousOptionPage::OnSwitchClicked(int id)
{
    // Any id other than the first two selects the compiler-warning flag. The flag changes in the
    // attributes at once, not in OnApply. It is toggled instead of read from the box, so each
    // click must reach this handler exactly once.
    uint8_t& flag = id == kIdSingleDrop ? m_attributes.m_bSingleDrop
                    : id == kIdClearIO  ? m_attributes.m_bClearIO
                                        : m_attributes.m_bCompilerWarning;
    flag = flag ? 0 : 1;
}

void CLadMiscellaneousOptionPage::OnAccessRequiredClicked()
{
    // Only the enable state changes here; the required flag itself is stored by OnApply.
    EnableDlgItem(kIdAccessPassword, IsDlgButtonChecked(kIdAccessRequired) != 0);
}

void CLadMiscellaneousOptionPage::OnClearTypeClicked(size_t row) { EnableClearRow(row); }

bool CLadMiscellaneousOptionPage::OnApply()
{
    // Nothing is written to the attributes until every check has passed, so a refused apply leaves
    // them as they were.
    const bool protectionShown = !m_attributes.GetProtectionPassword().empty();
    const std::string protection = GetDlgItemText(kIdProtectionPassword);
    if (protection.size() > kOptionsPasswordLimit) {
        OptionsError("Password can only contain maximum of 16 characters.");
        if (wxWindow* edit = GetDlgItem(kIdProtectionPassword))
            edit->SetFocus();
        return false;
    }
    // refuse reports the text, puts the focus on the given edit and yields false, which keeps the
    // sheet open.
    const auto refuse = [this](const std::string& text, int focus) {
        OptionsError(text);
        if (wxWindow* edit = GetDlgItem(focus))
            edit->SetFocus();
        return false;
    };
    // The list is rebuilt from the checked rows only, so a type left unchecked loses any range it
    // had.
    std::vector<CLadClearRange> ranges;
    for (const ClearRow& entry : kClearRows) {
        if (IsDlgButtonChecked(entry.check) == 0)
            continue;
        const PLC_MEMORY_TYPE* type = OptionsMemoryType(entry.memoryType);
        // Start and end must each lie in firstAddress..sizeInWords, and an unknown type allows
        // only register 1. For a type with firstAddress 1 and sizeInWords 2048, 1 and 2048 pass
        // while 0 and 2049 are refused.
        const uint32_t low = type != nullptr ? type->firstAddress : 1;
        const uint32_t high = type != nullptr ? type->sizeInWords : 1;
        const std::string startText = app_text::Trim(GetDlgItemText(entry.StartEdit()));
        const std::string endText = app_text::Trim(GetDlgItemText(entry.EndEdit()));
        // Blank edits get their own message before the numeric checks run.
        if (startText.empty())
            return refuse("Starting register not specified!", entry.StartEdit());
        if (endText.empty())
            return refuse("Ending register not specified!", entry.EndEdit());
        uint32_t start = 0;
        uint32_t end = 0;
        if (!OptionsRegister(startText, start) || start < low || start > high)
            return refuse(FormatString("Starting register must be between %u and %u", low, high), entry.StartEdit());
        if (!OptionsRegister(endText, end) || end < low || end > high)
            return refuse(FormatString("End register must be between %u and %u", low, high), entry.EndEdit());
        // A one-register range, with start equal to end, is accepted.
        if (end < start)
            return refuse("End register cannot be greater than starting register", entry.StartEdit());
        ranges.push_back({entry.memoryType, static_cast<uint16_t>(start), static_cast<uint16_t>(end)});
    }
    // A password kept enciphered but not readable shows no group, and stays as it is.
    if (protectionShown)
        m_attributes.SetProtectionPassword(protection);
    m_attributes.m_bAccessPasswordRequired = IsDlgButtonChecked(kIdAccessRequired) != 0 ? 1 : 0;
    m_attributes.m_strAccessPassword = GetDlgItemText(kIdAccessPassword);
    m_attributes.m_bMapModbusInputCoils = IsDlgButtonChecked(kIdMapCoils) != 0 ? 1 : 0;
    m_attributes.m_bMapModbusInputRegisters = IsDlgButtonChecked(kIdMapRegisters) != 0 ? 1 : 0;
    // The whole list is replaced, and its entries follow the table order I, O, S, OR, R, XR, #R.
    m_attributes.m_clearOnPowerUp = std::move(ranges);
    return true;
}

// ---- the colour pages ----------------------------------------------------------------------

bool CLadColourPickerPage::OnInitDialog()
{
    // The pickers show the attributes' colours as they stand when the page opens.
    IdSheetPage::OnInitDialog();
    ShowColours();
    return true;
}

// Picker ids run from kIdFirstPicker by colour index, so index 21 is id 2222; callers skip a null
// result.
CColourPicker* CLadColourPickerPage::Picker(int index) const { return FindCtrl<CColourPicker>(kIdFirstPicker + index); }

void CLadColourPickerPage::ShowColours()
{
    // Indices without a picker are skipped, so a colour without a control keeps its value.
    for (size_t i = 0; i < m_colours.size(); ++i)
        if (CColourPicker* picker = Picker(static_cast<int>(i)))
            picker->SetColour(m_colours[i]);
}

void CLadColourPickerPage::OnOK()
{
    // This writes through the span into the attributes' own colour array. Pickers that are hidden
    // still give back the values ShowColours put in them.
    for (size_t i = 0; i < m_colours.size(); ++i)
        if (CColourPicker* picker = Picker(static_cast<int>(i)))
            m_colours[i] = picker->GetColour();
}

// Colours and labels are kept as spans, so the attributes' colour array and the label table must
// outlive the page.
CLadColourPickerPage::CLadColourPickerPage(wxWindow* book, int dialogId, const char* title,
                                           CLadSystemAttr& attributes, std::span<uint32_t> colours,
                                           std::span<const char* const> labels)
    : m_attributes(attributes), m_colours(colours), m_labels(labels)
{
    // The window must exist before the derived constructors add their controls to it.
    Create(book, dialogId);
    SetPageTitle(title);
}

void CLadColourPickerPage::AddPickerRows(wxSizer& sizer, std::initializer_list<int> indices)
{
    for (const int index : indices) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new CColourPicker(this, kIdFirstPicker + index, wxDefaultPosition, wxSize(60, 22)), 0, wxRIGHT, 6);
        // Labels are indexed by colour index, so every index passed in must be below the label
        // count.
        row->Add(new wxStaticText(this, wxID_ANY, m_labels[static_cast<size_t>(index)]), 0, wxALIGN_CENTER_VERTICAL);
        sizer.Add(row, 0, wxALL, 3);
    }
}

// ---- Application Colors --------------------------------------------------------------------

const std::array<const char*, CLadColorOptionsPage::kColourCount> CLadColorOptionsPage::kLabels{
    "Tag name foreground color",         "Tag name background color",
    "Tag address foreground color",      "Tag address background color",
    "Value foreground color",            "Value background color",
    "Forced address background color",   "Forced address foreground color",
    "Not forced address background color", "Not forced address foreground color",
    "Discrete on background color",      "Discrete on foreground color",
    "Discrete off background color",     "Discrete off foreground color",
    "Data box outline color",            "Data box text color",
    "Data box background color",         "Rung background color",
    "Rung grid color",                   "Rung border color",
    "Line Color",                        "Discrete color",
};

// All 22 colours get a picker: 0-5 and 14-16 on the left, 17-21 on the right, the online discrete
// colours 10-13 in a group, and 6-9 in a separate sizer.
CLadColorOptionsPage::CLadColorOptionsPage(wxWindow* book, CLadSystemAttr& attributes, std::function<void()> redraw)
    : CLadColourPickerPage(book, kDialogId, "Application Colors", attributes, attributes.m_applicationColors, kLabels),
      m_redraw(std::move(redraw))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    AddPickerRows(*left, {0, 1, 2, 3, 4, 5, 14, 15, 16});
    AddPickerRows(*right, {17, 18, 19, 20, 21});
    auto* online = new wxStaticBoxSizer(
        new wxStaticBox(this, kIdOnlineGroup, "Applicable only during ONLINE mode (for discrete addresses only)"),
        wxVERTICAL);
    AddPickerRows(*online, {10, 11, 12, 13});
    right->Add(online, 0, wxEXPAND | wxTOP, 6);
    // The forced-address colours keep their pickers, hidden.
    auto* hidden = new wxBoxSizer(wxVERTICAL);
    AddPickerRows(*hidden, {6, 7, 8, 9});
    columns->Add(left, 0, wxALL, 6);
    columns->Add(right, 0, wxALL, 6);
    sizer->Add(columns);
    sizer->Add(hidden);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdSetDefault, "Set to Default"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdSetPlcColors, "Set to PLC Colors"));
    sizer->Add(buttons, 0, wxALL, 8);
    // Hiding the sizer keeps its pickers, so Picker still finds ids for 6-9 and OnOK copies their
    // unchanged colours back.
    sizer->Hide(hidden, true);
    // The button stays bound below, but with it hidden OnSetPlcColors is reached only by a direct
    // call.
    buttons->Hide(FindWindow(kIdSetPlcColors));
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, kIdSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetPlcColors(); }, kIdSetPlcColors);
    Layout();
}


void CLadColorOptionsPage::OnSetDefault()
{
    // The pickers must be reloaded after the reset, or OnOK would write their old values back over
    // the defaults. The owner's redraw runs only if one was given.
    m_attributes.SetDefaultApplicationColors();
    ShowColours();
    if (m_redraw)
        m_redraw();
}

void CLadColorOptionsPage::OnSetPlcColors()
{
    // As with the defaults, the pickers are refreshed so that OnOK keeps the copied colours.
    m_attributes.CopyColors();
    ShowColours();
    if (m_redraw)
        m_redraw();
}

// ---- Panel Colors --------------------------------------------------------------------------

const std::array<const char*, CLadColorOptionsPanelPage::kColourCount> CLadColorOptionsPanelPage::kLabels = [] {
    // Labels 0-17 are the application ones. Index 18, which reads "Rung grid color" on the
    // application page, reads "Line Color" here. The application table is defined above in this
    // file, so it is filled before this copy.
    std::array<const char*, kColourCount> labels{};
    std::copy_n(CLadColorOptionsPage::kLabels.begin(), kColourCount - 1, labels.begin());
    labels[kColourCount - 1] = "Line Color";
    return labels;
}();

CLadColorOptionsPanelPage::CLadColorOptionsPanelPage(wxWindow* book, CLadSystemAttr& attributes)
    : CLadColourPickerPage(book, kDialogId, "Panel Colors", attributes, attributes.m_panelColors, kLabels)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    // All 19 colours get a picker: 0-5 and 14-18 on the left, and 6-13 in the discrete group.
    AddPickerRows(*left, {0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18});
    auto* discrete = new wxStaticBoxSizer(new wxStaticBox(this, kIdDiscreteGroup, "For discrete addresses only"),
                                          wxVERTICAL);
    AddPickerRows(*discrete, {6, 7, 8, 9, 10, 11, 12, 13});
    right->Add(discrete, 0, wxEXPAND);
    columns->Add(left, 0, wxALL, 6);
    columns->Add(right, 0, wxALL, 6);
    sizer->Add(columns);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdSetDefault, "Set to Default"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdSetApplicationColors, "Set to Application Colors"));
    sizer->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, kIdSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetApplicationColors(); }, kIdSetApplicationColors);
}


// Unlike the application page, this page has no redraw to call after the reset.
void CLadColorOptionsPanelPage::OnSetDefault()
{
    m_attributes.SetDefaultPanelColors();
    ShowColours();
}

void CLadColorOptionsPanelPage::OnSetApplicationColors()
{
    // The pickers are refreshed after the copy for the same reason as in OnSetDefault.
    m_attributes.CopyColors(false);
    ShowColours();
}

// ---- the sheet -----------------------------------------------------------------------------

CLadOptionsSheet::CLadOptionsSheet(const std::string& caption, int kind, wxWindow* parent,
                                   CLadSystemAttr& attributes, std::function<void()> redraw)
    : IdSheet(parent, caption, kWithHelp), m_nKind(kind)
{
    // Only the project kind gets pages here; other kinds leave both page pointers null.
    if (kind != LAD_OPTIONS_PROJECT)
        return;
    wxWindow* book = GetBookCtrl();
    AddPage(m_pGeneralPage = new CLadMiscellaneousOptionPage(book, attributes));
    AddPage(m_pColourPage = new CLadColorOptionsPage(book, attributes, std::move(redraw)));
}

void CLadOptionsSheet::OnHelp()
{
    // A kind outside the help table shows no help.
    if (m_nKind >= 0 && static_cast<size_t>(m_nKind) < kHelpContexts.size())
        CStrivel().DisplayContextSensitiveHelp(this, kHelpContexts[static_cast<size_t>(m_nKind)]);
}

CLadOptionsSheetRunner SetLadOptionsSheetRunner(CLadOptionsSheetRunner runner)
{
    // The previous runner is returned so that the caller can put it back.
    return std::exchange(OptionsSheetRunnerSlot(), std::move(runner));
}

bool EditProjectOptions(wxWindow* parent, CLadSystemAttr& attributes, std::function<void()> redraw)
{
    // The sheet is built over the object EditOptions hands in. Its result, true from the runner or
    // from an IDOK end of the modal loop, is what EditOptions gets back.
    return attributes.EditOptions([&](CLadSystemAttr& edited) {
        CLadOptionsSheet sheet("Project Options", LAD_OPTIONS_PROJECT, parent, edited, redraw);
        if (const auto& runner = OptionsSheetRunnerSlot())
            return runner(sheet);
        return sheet.DoModal() == plat::IDOK;
    });
}
