/*
 * Runs the "Auto Configure PLC Hardware" dialog, which compares the module codes a PLC reports
 * with the page's configured modules and merges the two. AutoConfigureFromPLC reads the codes,
 * through an installed reader or the device, while a progress window is shown, then builds the
 * dialog and runs it, through an installed runner or modally. Each code maps through a fixed
 * family table to one or more catalogue serials; a single serial is shown as text, several fill a
 * combo. Every radio, combo or select-all change goes through OnChoiceChanged, which refreshes the
 * enabling, the select-all boxes and a preview that BuildFinal computes on a copy of the list.
 * OnOK runs BuildFinal again on a fresh copy and writes back only when no address message arose.
 */
#include "plcconfig/ui/RemoteIOMapDlg.h"

#include <algorithm>
#include <array>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "comm/CommEnvironment.h"
#include "comm/CommInterface.h"
#include "platform/ui/QvProgressDlg.h"
#include "platform/ui/WxString.h"
#include "plcconfig/LadSystemAttr.h"

namespace {

using plat::ui::ToWx;

// A detected module code, the text shown for it, and its candidate catalogue serials; more than
// one serial means the user picks one in a combo.
struct IOMapFamily {
    uint8_t code;
    const char* text;
    std::vector<int32_t> serials;
};

const std::array<IOMapFamily, 11>& IOMapFamilies()
{
    // Built once on first use; GetCandidates takes the first entry whose code matches.
    static const std::array<IOMapFamily, 11> families{{
        {191, "16 DC Inputs", {37}},
        {254, "8 AC Inputs", {38}},
        {247, "4 AC Inputs, 4 AC Outputs", {44}},
        {249, "High Speed 2-Counter Module", {47}},
        {223, "4 Enhanced Thermocouple", {48}},
        {239, "4 RTD Inputs", {49, 50, 51, 52}},
        {253, "8 Discrete Outputs", {39, 42, 43, 57}},
        {127, "16 Discrete Outputs", {40, 41}},
        {222, "8 Analog In, 4 Analog Out", {45, 46}},
        {206, "8 Analog In, 4 Analog Out 16Bit", {53, 54}},
        {246, "Discrete-6 In, 4 Out; Analog- 2 In, 2 Out", {55, 56}},
    }};
    return families;
}

// Empty by default, so AutoConfigureFromPLC falls back to reading the device.
CDetectedModulesReader& IOMapReaderSlot()
{
    static CDetectedModulesReader reader;
    return reader;
}

// Empty by default, so AutoConfigureFromPLC runs the dialog modally.
CIOMapDialogRunner& IOMapRunnerSlot()
{
    static CIOMapDialogRunner runner;
    return runner;
}

// Removes every '[' and ']' from the part code, e.g. "[X1]" becomes "X1".
std::string IOMapPartCode(const CModuleInformation& info)
{
    std::string code = info.m_strPartCode;
    code.erase(std::remove_if(code.begin(), code.end(), [](char c) { return c == '[' || c == ']'; }), code.end());
    return code;
}

/// Description, a new line with five blanks, the part code; "Unknown IO Module" for a serial the catalogue lacks.
std::string IOMapSerialText(int32_t serial)
{
    CModuleInformation info;
    if (!IOModuleCatalog().FindBySerial(serial, info))
        return "Unknown IO Module";
    return info.m_strDescription + "\n     " + IOMapPartCode(info);
}

// The part code alone, except for RTD modules, whose description follows with its family prefix
// replaced by " - ", e.g. a description "4 RTD Inputs - X" gives the part code then " - X"; a
// description with neither prefix is appended whole.
std::string IOMapComboText(int32_t serial)
{
    CModuleInformation info;
    if (!IOModuleCatalog().FindBySerial(serial, info))
        return "Unknown IO Module";
    std::string text = IOMapPartCode(info);
    if (info.m_nTypeCode == IO_MODULE_TYPE_RTD) {
        std::string description = info.m_strDescription;
        const std::string prefix = "4 RTD Inputs - ";
        // The longer prefix is tried first; trying "4 RTD Inputs " first would leave a stray "- "
        // behind.
        if (description.rfind(prefix, 0) == 0)
            description = " - " + description.substr(prefix.size());
        else if (const std::string family = "4 RTD Inputs "; description.rfind(family, 0) == 0)
            description = " - " + description.substr(family.size());
        text += description;
    }
    return text;
}

// A deep copy, one new module per entry, so BuildFinal can alter it while m_modules stays
// untouched until OnOK commits.
CLadRemoteIOModuleList IOMapCopyList(const CLadRemoteIOModuleList& list)
{
    CLadRemoteIOModuleList copy;
    for (const auto& module : list)
        copy.push_back(std::make_unique<CLadRemoteIOModule>(*module));
    return copy;
}

}  // namespace

CDetectedModulesReader SetDetectedModulesReader(CDetectedModulesReader reader)
{
    // std::exchange installs the new reader and hands back the previous one so a test can restore
    // it.
    return std::exchange(IOMapReaderSlot(), std::move(reader));
}

CIOMapDialogRunner SetIOMapDialogRunner(CIOMapDialogRunner runner)
{
    return std::exchange(IOMapRunnerSlot(), std::move(runner));
}

// Callers rely on serials being empty for an unknown code; that code's text is its hex value, e.g.
// code 0x12 gives "Not Configured [0x12]".
bool CLadRemoteIOMapDlg::GetCandidates(uint8_t code, std::vector<int32_t>& serials, std::string& text)
{
    serials.clear();
    for (const IOMapFamily& family : IOMapFamilies())
        if (family.code == code) {
            serials = family.serials;
            text = family.text;
            return true;
        }
    text = FormatString("Not Configured [0x%X]", static_cast<unsigned>(code));
    return false;
}

int32_t CLadRemoteIOMapDlg::DetectedBaseSize(size_t codes)
{
    // Seven or more codes give index 2, five or six give 1, fewer give 0.
    return codes >= 7 ? 2 : codes >= 5 ? 1 : 0;
}

CLadRemoteIOMapDlg::CLadRemoteIOMapDlg(wxWindow* parent, CLadRemoteIOModuleList& modules, CLadSystemAttr& attributes,
                                       std::vector<uint8_t> detected)
    : IdDialog(parent, kDialogId, "Auto Configure PLC Hardware"), m_modules(modules), m_attributes(attributes),
      m_detected(std::move(detected)), m_nDetectedBase(DetectedBaseSize(m_detected.size()))
{
    // Six columns: a header row, then per row a label, the current text, the detected text above
    // its hidden combo, two radios and the final text; control ids are the kId base plus the row,
    // so row 0 is the rack and row r is position r - 1.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(6, 6, 12);
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    for (const char* header : {"", "Current Configuration", "Detected Configuration", "", "", "Final Configuration"}) {
        auto* text = new wxStaticText(this, wxID_ANY, header);
        text->SetFont(bold);
        grid->Add(text);
    }
    for (int row = 0; row < kRowCount; ++row) {
        auto* label = new wxStaticText(this, wxID_ANY, row == 0 ? "Rack" : FormatString("M%d", row));
        label->SetFont(bold);
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, kIdCurrent + row, "", wxDefaultPosition, wxSize(230, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* detectedColumn = new wxBoxSizer(wxVERTICAL);
        detectedColumn->Add(new wxStaticText(this, kIdDetected + row, "", wxDefaultPosition, wxSize(230, -1)));
        auto* combo = new wxChoice(this, kIdCombo + row, wxDefaultPosition, wxSize(230, -1));
        // Shown by OnInitDialog only for a code with several candidate serials.
        combo->Hide();
        detectedColumn->Add(combo, 0, wxTOP, 2);
        grid->Add(detectedColumn, 0, wxALIGN_CENTER_VERTICAL);
        // wxRB_GROUP starts a new group on each row, so a row's two radios exclude each other
        // without affecting other rows.
        grid->Add(new wxRadioButton(this, kIdUseCurrent + row, "Use Current", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP),
                  0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxRadioButton(this, kIdUseDetected + row, "Use Detected"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, kIdFinal + row, "", wxDefaultPosition, wxSize(230, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoiceChanged(); }, kIdUseCurrent + row);
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoiceChanged(); }, kIdUseDetected + row);
        Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnChoiceChanged(); }, kIdCombo + row);
    }
    sizer->Add(grid, 0, wxALL, 10);
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(new wxCheckBox(this, kIdAllCurrent, "Select ALL Current"), 0, wxRIGHT, 20);
    all->Add(new wxCheckBox(this, kIdAllDetected, "Select ALL Detected"));
    sizer->Add(all, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    // The boxes don't act on their own checked state: a click on either sets the rows to its kind,
    // and OnChoiceChanged then recomputes both boxes.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSelectAll(true); }, kIdAllCurrent);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSelectAll(false); }, kIdAllDetected);
}

bool CLadRemoteIOMapDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Keeps OnChoiceChanged from running on a half-filled dialog; the end of this method calls it
    // once.
    m_bFilling = true;
    const int32_t current = m_attributes.m_nBaseSizeIndex;
    SetDlgItemText(kIdCurrent, CLadSystemAttr::GetBaseSizeCaption(current));
    SetDlgItemText(kIdDetected, CLadSystemAttr::GetBaseSizeCaption(m_nDetectedBase));
    // Every row, the rack included, starts on Use Detected.
    for (int row = 0; row < kRowCount; ++row)
        CheckDlgButton(kIdUseDetected + row, 1);
    CheckDlgButton(kIdAllDetected, 1);
    // Detected code p goes to row p + 1; codes past position 6 are not shown, e.g. of nine codes
    // only the first seven appear.
    for (size_t position = 0; position < m_detected.size() && position + 1 < static_cast<size_t>(kRowCount); ++position) {
        const int row = static_cast<int>(position) + 1;
        std::vector<int32_t> serials;
        std::string text;
        GetCandidates(m_detected[position], serials, text);
        // One candidate shows that module's description and part code; none keeps the family or
        // "Not Configured" text; several show the family text above the combo.
        if (serials.size() == 1) {
            text = IOMapSerialText(serials.front());
        } else if (serials.size() > 1) {
            auto* combo = FindCtrl<wxChoice>(kIdCombo + row);
            int selection = 0;
            const CLadRemoteIOModule* module =
                position < m_modules.size() ? m_modules[position].get() : nullptr;
            // Preselects the candidate matching the module configured at this position, otherwise
            // the first entry; GetCount before Append is the index the entry is about to get.
            for (const int32_t serial : serials) {
                if (module != nullptr && module->m_bConfigured != 0 && module->m_nSerialId == serial)
                    selection = static_cast<int>(combo->GetCount());
                // The serial travels as the entry's client data and GetChosenSerial casts it back.
                combo->Append(ToWx(IOMapComboText(serial)), reinterpret_cast<void*>(static_cast<intptr_t>(serial)));
            }
            combo->SetSelection(selection);
            combo->Show();
        }
        SetDlgItemText(kIdDetected + row, text);
    }
    m_bFilling = false;
    OnChoiceChanged();
    GetSizer()->SetSizeHints(this);
    return true;
}

// Takes a row, not a position: row 0 is the rack.
bool CLadRemoteIOMapDlg::UseCurrent(int row) const { return IsDlgButtonChecked(kIdUseCurrent + row) != 0; }

int32_t CLadRemoteIOMapDlg::EffectiveBase() const
{
    return UseCurrent(0) ? m_attributes.m_nBaseSizeIndex : m_nDetectedBase;
}

// Position is 0-based and its combo sits on row position + 1; 0 means no serial: position beyond
// the detected codes, unknown code or no combo selection.
int32_t CLadRemoteIOMapDlg::GetChosenSerial(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_detected.size())
        return 0;
    std::vector<int32_t> serials;
    std::string text;
    GetCandidates(m_detected[static_cast<size_t>(position)], serials, text);
    if (serials.size() == 1)
        return serials.front();
    if (serials.empty())
        return 0;
    const auto* combo = FindCtrl<wxChoice>(kIdCombo + position + 1);
    if (combo == nullptr || combo->GetSelection() < 0)
        return 0;
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(combo->GetClientData(static_cast<unsigned>(combo->GetSelection()))));
}

// True when the row offers nothing to choose: a configured module whose serial is the sole
// candidate, or an unconfigured position with no detected or unknown code; a configured module
// with several candidates never agrees.
bool CLadRemoteIOMapDlg::RowAgrees(int position) const
{
    const CLadRemoteIOModule* module =
        static_cast<size_t>(position) < m_modules.size() ? m_modules[static_cast<size_t>(position)].get() : nullptr;
    const bool configured = module != nullptr && module->m_bConfigured != 0;
    std::vector<int32_t> serials;
    std::string text;
    const bool detected = static_cast<size_t>(position) < m_detected.size();
    if (detected)
        GetCandidates(m_detected[static_cast<size_t>(position)], serials, text);
    if (configured)
        return serials.size() == 1 && serials.front() == module->m_nSerialId;
    return !detected || serials.empty();
}

void CLadRemoteIOMapDlg::UpdateEnabling()
{
    // The module count of the chosen rack, so switching the rack radios changes which rows take
    // part.
    const int positions = CLadSystemAttr::GetBaseModuleCount(EffectiveBase());
    const bool rackDiffers = m_attributes.m_nBaseSizeIndex != m_nDetectedBase;
    // The rack radios can be changed only when the current and detected sizes differ.
    EnableDlgItem(kIdUseCurrent, rackDiffers);
    EnableDlgItem(kIdUseDetected, rackDiffers);
    for (int position = 0; position + 1 < kRowCount; ++position) {
        const int row = position + 1;
        const bool inBase = position < positions;
        // Disabled radios keep their checked state, which BuildFinal still reads.
        const bool radios = inBase && !RowAgrees(position);
        EnableDlgItem(kIdUseCurrent + row, radios);
        EnableDlgItem(kIdUseDetected + row, radios);
        const bool detected = inBase && static_cast<size_t>(position) < m_detected.size();
        EnableDlgItem(kIdDetected + row, detected);
        EnableDlgItem(kIdCombo + row, detected);
        EnableDlgItem(kIdCurrent + row, inBase);
        EnableDlgItem(kIdFinal + row, inBase);
    }
}

std::string CLadRemoteIOMapDlg::ModuleText(const CLadRemoteIOModule& module, int position, int positions) const
{
    // Positions past the rack's module count are ignored by BuildFinal, so they read "Not
    // Applicable".
    if (position >= positions)
        return "Not Applicable";
    if (module.m_bConfigured == 0)
        return "Not Configured";
    std::string text = IOMapSerialText(module.m_nSerialId);
    if (const std::string inputs = module.GetInputRangeText(); !inputs.empty())
        text += "\n     Input Address: " + inputs;
    if (const std::string outputs = module.GetOutputRangeText(); !outputs.empty())
        text += "\n     Output Address: " + outputs;
    return text;
}

void CLadRemoteIOMapDlg::UpdatePreview()
{
    // BuildFinal runs on a copy and its messages and change flag are dropped here; only OnOK acts
    // on them.
    const int positions = CLadSystemAttr::GetBaseModuleCount(EffectiveBase());
    CLadRemoteIOModuleList trial = IOMapCopyList(m_modules);
    std::string messages;
    int32_t base = 0;
    bool changed = false;
    BuildFinal(trial, messages, base, changed);
    SetDlgItemText(kIdFinal, CLadSystemAttr::GetBaseSizeCaption(base));
    for (int position = 0; position + 1 < kRowCount; ++position) {
        const int row = position + 1;
        const auto index = static_cast<size_t>(position);
        SetDlgItemText(kIdCurrent + row, index < m_modules.size() ? ModuleText(*m_modules[index], position, positions)
                                                                  : "Not Applicable");
        SetDlgItemText(kIdFinal + row, index < trial.size() ? ModuleText(*trial[index], position, positions)
                                                            : "Not Applicable");
    }
}

void CLadRemoteIOMapDlg::OnChoiceChanged()
{
    // Set while OnInitDialog fills the controls.
    if (m_bFilling)
        return;
    UpdateEnabling();
    // The select-all boxes show whether every enabled radio of their kind is set.
    bool allCurrent = true;
    bool allDetected = true;
    for (int row = 0; row < kRowCount; ++row) {
        // Disabled radios don't count, so when every row agrees both boxes end up checked.
        if (GetDlgItem(kIdUseCurrent + row)->IsEnabled() && !UseCurrent(row))
            allCurrent = false;
        if (GetDlgItem(kIdUseDetected + row)->IsEnabled() && IsDlgButtonChecked(kIdUseDetected + row) == 0)
            allDetected = false;
    }
    CheckDlgButton(kIdAllCurrent, allCurrent ? 1 : 0);
    CheckDlgButton(kIdAllDetected, allDetected ? 1 : 0);
    UpdatePreview();
    // The texts can change their number of lines and the combos their content, so the dialog is
    // laid out and resized to fit.
    Layout();
    GetSizer()->SetSizeHints(this);
}

void CLadRemoteIOMapDlg::OnSelectAll(bool current)
{
    for (int row = 0; row < kRowCount; ++row) {
        // Rows whose radios are disabled keep their choice.
        if (!GetDlgItem(kIdUseCurrent + row)->IsEnabled())
            continue;
        CheckDlgButton(kIdUseCurrent + row, current ? 1 : 0);
        CheckDlgButton(kIdUseDetected + row, current ? 0 : 1);
    }
    OnChoiceChanged();
}

void CLadRemoteIOMapDlg::BuildFinal(CLadRemoteIOModuleList& list, std::string& messages, int32_t& base,
                                    bool& changed) const
{
    // Two passes: the first clears modules, so by the time AssignAddresses sees the list in the
    // second, the modules dropped in the first are already reset.
    messages.clear();
    changed = false;
    base = EffectiveBase();
    const int positions = CLadSystemAttr::GetBaseModuleCount(base);
    // Reset empties the module, but its saved position is put back so it stays tied to its slot.
    const auto resetKeepingPosition = [](CLadRemoteIOModule& module) {
        const int32_t position = module.m_nPosition;
        module.Reset();
        module.m_nPosition = position;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        CLadRemoteIOModule& module = *list[i];
        const int position = static_cast<int>(i);
        const bool configured = module.m_bConfigured != 0;
        if (position < positions) {
            // In range, a configured module is kept unless its row is on Use Detected and no
            // serial was detected there; rows are positions plus one.
            if (!configured || UseCurrent(position + 1) || GetChosenSerial(position) != 0)
                continue;
            resetKeepingPosition(module);
            changed = true;
        } else {
            // Every module past the rack's count is reset, but only a configured one counts as a
            // change.
            resetKeepingPosition(module);
            changed = changed || configured;
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        CLadRemoteIOModule& module = *list[i];
        const int position = static_cast<int>(i);
        const int32_t serial = GetChosenSerial(position);
        // Only in-range rows on Use Detected with a serial take part; an unchanged serial keeps
        // the module as it is.
        if (position >= positions || UseCurrent(position + 1) || serial == 0)
            continue;
        if (module.m_bConfigured != 0 && module.m_nSerialId == serial)
            continue;
        CLadRemoteIOModule chosen;
        chosen.SetModuleType(serial);
        // A replacement with the same type code, discreteness and point counts only swaps the type
        // and keeps its addresses.
        if (module.m_bConfigured != 0 && chosen.GetTypeCode() == module.GetTypeCode() &&
            chosen.IsDiscrete() == module.IsDiscrete() && chosen.m_info.m_nInputCount == module.m_info.m_nInputCount &&
            chosen.m_info.m_nOutputCount == module.m_info.m_nOutputCount) {
            // The same points: the addresses stay.
            module.SetModuleType(serial);
            changed = true;
            continue;
        }
        resetKeepingPosition(module);
        module.SetModuleType(serial);
        module.m_bConfigured = 1;
        // A message reports an address problem; OnOK refuses to commit while any is collected.
        if (const std::string message = module.AssignAddresses(list); !message.empty())
            messages += FormatString("Position M%d\n", position + 1) + message + "\n\n";
        changed = true;
    }
    // A differing rack size is a change even when no module changed.
    if (!changed)
        changed = base != m_attributes.m_nBaseSizeIndex;
}

void CLadRemoteIOMapDlg::OnOK()
{
    CLadRemoteIOModuleList copy = IOMapCopyList(m_modules);
    std::string messages;
    int32_t base = 0;
    bool changed = false;
    BuildFinal(copy, messages, base, changed);
    // The error box is shown and the dialog stays open with nothing written back.
    if (!messages.empty()) {
        theApp().AppMessageBox(messages, plat::MB_ICONERROR);
        return;
    }
    // Assigns into the caller's list, which m_modules refers to.
    m_modules = std::move(copy);
    m_attributes.m_nBaseSizeIndex = base;
    // IDCANCEL when nothing changed, so AutoConfigureFromPLC returns false for a pointless OK.
    EndDialog(changed ? plat::IDOK : plat::IDCANCEL);
}

bool CLadRemoteIOMapDlg::AutoConfigureFromPLC(wxWindow* parent, CLadRemoteIOModuleList& modules,
                                              CLadSystemAttr& attributes)
{
    std::vector<uint8_t> codes;
    {
        // The whole sheet rests while the device answers: its buttons must not act meanwhile.
        wxWindow* owner = parent != nullptr ? wxGetTopLevelParent(parent) : nullptr;
        // Scoped so the progress window closes before the dialog is built.
        plat::ui::CQvProgressDlg progress(owner, "Getting IO Modules Information...", true);
        // The device's messages wait until the progress window is gone: shown
        // beneath it they could be neither seen nor answered.
        std::vector<std::pair<std::string, uint32_t>> held;
        // Collects the communication messages raised on this thread; the sink is cleared before
        // they are shown.
        SetThreadCommMessageSink([&held](const std::string& text, uint32_t type, uint32_t) {
            held.emplace_back(text, type);
        });
        bool read = false;
        // An installed reader takes precedence over the device.
        if (const CDetectedModulesReader& reader = IOMapReaderSlot()) {
            read = reader(codes);
        } else {
            CCommInterface comm;
            read = comm.ReadDetectedModules(codes);
        }
        SetThreadCommMessageSink({});
        progress.Close();
        // Shown in arrival order, even when the read failed.
        for (const auto& [text, type] : held)
            theApp().AppMessageBox(text, type);
        // A failed read returns false without the dialog.
        if (!read)
            return false;
    }
    CLadRemoteIOMapDlg dialog(parent, modules, attributes, std::move(codes));
    // True only on IDOK, which OnOK returns only when something changed.
    const int result = IOMapRunnerSlot() ? IOMapRunnerSlot()(dialog) : dialog.DoModal();
    return result == plat::IDOK;
}
