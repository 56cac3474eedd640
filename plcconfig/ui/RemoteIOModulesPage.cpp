/*
 * Builds the PLC's remote I/O configuration page and the modeless dialog that adds or edits one
 * module at a base position, and lets callers swap in their own runners for the configuration
 * sheet and the counter setup. The page keeps one module record per position and passes that list
 * to the entry dialog as its working list, which the dialog writes into when a module is applied.
 * The dialog holds its own copy of the tags, rebuilt from the configured modules' points on each
 * preview and apply, and copies it back to the page. The page copies its tags and configured rows
 * to the project and attributes only in OnApply. Each address sub-dialog fills start choices from
 * free addresses and reads them back from the chosen text. While the entry dialog is open, the
 * page locks its own controls and refuses to lose focus.
 */
#include "plcconfig/ui/RemoteIOModulesPage.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/WxString.h"
#include "plcconfig/IoModulePoints.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/CounterModuleSheet.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "plcconfig/ui/PwmModuleSheet.h"
#include "plcconfig/ui/RemoteIOMapDlg.h"
#include "plcconfig/ui/ThermoCoupleDlg.h"
#include "tags/ui/CreateTagDlg.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

using plat::ui::FromWx;
using plat::ui::ToWx;

// Holds the sheet runner that SetIOConfigurationSheetRunner swaps. It starts default-constructed,
// and while it tests false EditIOConfigurationSheet runs the sheet modally itself.
CIOConfigurationSheetRunner& IOSheetRunnerSlot()
{
    static CIOConfigurationSheetRunner runner;
    return runner;
}

/// The points of the configured modules of a list, and of the one at
/// extraPosition whatever its flag (the record under preview).
CIoModuleList IOConfiguredPoints(const CLadRemoteIOModuleList& modules, int extraPosition = -2)
{
    // The default extraPosition of -2 matches no index, so only modules whose flag is set give
    // points. The collected points keep the order of the list.
    CIoModuleList points;
    for (size_t i = 0; i < modules.size(); ++i)
        if (modules[i]->m_bConfigured != 0 || static_cast<int>(i) == extraPosition)
            points.push_back(GetIoModulePoints(*modules[i]));
    return points;
}

/// The address text of a start: "I%d"/"O%d" for discrete, "IR%d"/"OR%d" for register modules.
std::string IOStartItemText(const CLadRemoteIOModule& module, bool input, int32_t start)
{
    const char* prefix = module.IsDiscrete() ? (input ? "I" : "O") : (input ? "IR" : "OR");
    // StartOf reads a start back by skipping this prefix: one character for discrete text, two for
    // register text. For example, "IR3" is read back as 3.
    return FormatString("%s%d", prefix, start);
}

/// The columns fit their headers and their texts.
void FitListColumns(wxListCtrl& list)
{
    // Each column ends at the wider of its header fit and its content fit. For example, a header
    // fit of 90 and a content fit of 60 leave the column at 90.
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        list.SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        const int header = list.GetColumnWidth(column);
        list.SetColumnWidth(column, wxLIST_AUTOSIZE);
        list.SetColumnWidth(column, std::max(header, list.GetColumnWidth(column)));
    }
}

/// The picture of the base: the CPU and one slot per position.
class IOBasePicture : public wxPanel {
public:
    // The minimum size keeps the sizer from shrinking the picture below the size the slot
    // arithmetic in Paint was drawn for.
    IOBasePicture(wxWindow* parent, int id) : wxPanel(parent, id, wxDefaultPosition, wxSize(320, 112))
    {
        SetMinSize(wxSize(320, 112));
        // The paint background style stops the background erase, which wxAutoBufferedPaintDC needs
        // so the buffered picture does not flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    }
    void SetSlots(int slots)
    {
        // Stores the slot count and repaints, so the picture follows each base change that
        // ShowRows passes on.
        m_nSlots = slots;
        Refresh();
    }

private:
    void Paint()
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(80, 80, 80)));
        dc.SetBrush(wxBrush(wxColour(200, 200, 190)));
        dc.DrawRoundedRectangle(4, 8, size.x - 8, size.y - 16, 4);
        const int cpuWidth = 60;
        dc.SetBrush(wxBrush(wxColour(60, 90, 140)));
        dc.DrawRectangle(10, 14, cpuWidth, size.y - 28);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawLabel("CPU", wxRect(10, 14, cpuWidth, size.y - 28), wxALIGN_CENTER);
        // With no slots only the CPU is drawn, and this return also keeps the width division below
        // from dividing by zero.
        if (m_nSlots <= 0)
            return;
        const int left = 16 + cpuWidth;
        // For example, a width of 320 gives left = 76. Eight slots then get (320 - 76 - 10) / 8 =
        // 29 pixels each, and each is drawn 25 wide to leave a 4-pixel gap.
        const int width = (size.x - left - 10) / m_nSlots;
        dc.SetTextForeground(*wxBLACK);
        for (int i = 0; i < m_nSlots; ++i) {
            const wxRect slot(left + i * width, 14, width - 4, size.y - 28);
            dc.SetBrush(wxBrush(wxColour(235, 235, 225)));
            dc.DrawRectangle(slot);
            // Slots are labelled from M1, matching the position column of the page list.
            dc.DrawLabel(FormatString("M%d", i + 1), slot, wxALIGN_CENTER);
        }
    }
    int m_nSlots = 0;
};

}  // namespace

// A process-wide switch, on by default, that RebuildIOTags reads. While it is off, page edits
// leave the I/O tags as they are.
bool& AutomaticIOTagOption()
{
    static bool option = true;
    return option;
}

// ---- the address dialog ----------------------------------------------------------------------

CLadIOModuleAddrDlg::CLadIOModuleAddrDlg(wxWindow* parent, CLadOmbrelRemoteIOModuleEntryDlg& owner, int kind)
    : IdPage(parent, wxID_ANY), m_owner(owner), m_nKind(kind)
{
    // Kind 0 is the single range of an ordinary module. Kinds 1 and 2 are the register and
    // discrete ranges of a two-range module, and kind 2 writes the second start fields.
    const char* title = kind == 0 ? "Address Range" : kind == 1 ? "Register Address Range" : "Discrete Address Range";
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, title), wxVERTICAL);
    // Three columns: a header row with a blank cell, then one row each for inputs and outputs with
    // caption, start choice and end box.
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, ""));
    grid->Add(new wxStaticText(this, wxID_ANY, "Start Address"));
    grid->Add(new wxStaticText(this, wxID_ANY, "End Address"));
    const auto row = [&](const char* caption, int startId, int endId) {
        grid->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxChoice(this, startId, wxDefaultPosition, wxSize(100, -1)), 0, wxEXPAND);
        auto* end = new wxTextCtrl(this, endId, "", wxDefaultPosition, wxSize(90, -1));
        // The end boxes are display only; ShowEnds fills them from the chosen starts.
        end->Enable(false);
        grid->Add(end, 0, wxEXPAND);
    };
    row("Input", kIdInputStart, kIdInputEnd);
    row("Output ", kIdOutputStart, kIdOutputEnd);
    group->Add(grid, 0, wxALL, 6);
    SetSizerAndFit(group);
    // Only the start choices raise events, and each handler knows which side changed.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStartChanged(true); }, kIdInputStart);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStartChanged(false); }, kIdOutputStart);
}

std::unique_ptr<CLadRemoteIOModule> CLadIOModuleAddrDlg::RangeModule(const CLadRemoteIOModule& record) const
{
    // The discrete range comes from the record's second range, which the callers treat as possibly
    // null. Every other kind works on a copy of the whole record.
    if (m_nKind == 2)
        return record.CreateSecondRange();
    return std::make_unique<CLadRemoteIOModule>(record);
}

void CLadIOModuleAddrDlg::FillCombo(bool input, const CLadRemoteIOModule& range)
{
    const int id = input ? kIdInputStart : kIdOutputStart;
    auto* combo = FindCtrl<wxChoice>(id);
    // The choice is refilled from scratch, so a start that another module has taken since the last
    // fill disappears.
    combo->Clear();
    const int32_t direction = input ? IO_DIRECTION_INPUTS : IO_DIRECTION_OUTPUTS;
    const int32_t count = range.GetCatalogueCount(direction);
    // A side without catalogue addresses stays disabled and empty, which StartOf reads as a start
    // of 0.
    if (count <= 0) {
        combo->Enable(false);
        return;
    }
    // Online, the choices are filled and selected but cannot be changed.
    combo->Enable(!IsOnline());
    const CLadRemoteIOModule& record = m_owner.Record();
    // The second range also keeps clear of the module's own first range.
    const auto clearOfFirst = [&](int32_t s) {
        if (m_nKind != 2)
            return true;
        const int32_t t = record.GetStart(direction);
        const int32_t m = record.GetCatalogueCount(direction);
        // Accepts s when [s, s+count) and [t, t+m) do not overlap, or when no first range exists
        // because t or m is 0. For example, t=1, m=8, count=8 rejects s=1 and accepts s=9.
        return t == 0 || m == 0 || s + count <= t || t + m <= s;
    };
    // On the split discrete type only the input text is shifted by 4. StartOf then reads the
    // shifted number back, so s=1 is shown and read as I5.
    const bool split = input && range.GetTypeCode() == IO_MODULE_TYPE_DISCRETE_SPLIT;
    // Last start whose whole range fits in the address space. For example, a space of 128 and a
    // count of 16 give 113.
    const int32_t highest = range.GetAddressSpaceSize() + 1 - count;
    // Discrete starts step by the module's count, so a count of 16 offers 1, 17, 33 … 113.
    // Register starts step by 1.
    const int32_t step = range.IsDiscrete() ? count : 1;
    for (int32_t s = 1; s <= highest; s += step)
        if (range.IsAddressFree(s, direction, m_owner.WorkingList()) && clearOfFirst(s))
            combo->Append(ToWx(IOStartItemText(range, input, split ? s + 4 : s)));
    const int32_t current = range.GetStart(direction);
    // A stored start that is not among the offered texts falls back to the first entry, or to no
    // selection when nothing is free.
    int selection = combo->GetCount() > 0 ? 0 : -1;
    if (current > 0) {
        const std::string text = IOStartItemText(range, input, current);
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            if (FromWx(combo->GetString(i)) == text) {
                selection = static_cast<int>(i);
                break;
            }
    }
    // The remembered selection is what OnStartChanged compares against and restores when the user
    // declines the change.
    combo->SetSelection(selection);
    (input ? m_nInputSel : m_nOutputSel) = selection;
}

void CLadIOModuleAddrDlg::FillCombos()
{
    // Nothing is filled when the range module cannot be made, which can happen for the discrete
    // range of a kind 2 dialog.
    const std::unique_ptr<CLadRemoteIOModule> range = RangeModule(m_owner.Record());
    if (!range)
        return;
    FillCombo(true, *range);
    FillCombo(false, *range);
    ShowEnds();
}

int CLadIOModuleAddrDlg::StartOf(bool input, bool& ok) const
{
    // ok is false only when a side that has addresses has no selection. A side without addresses,
    // or a missing range module, gives 0 with ok still true.
    ok = true;
    const std::unique_ptr<CLadRemoteIOModule> range = RangeModule(m_owner.Record());
    const int32_t direction = input ? IO_DIRECTION_INPUTS : IO_DIRECTION_OUTPUTS;
    if (!range || range->GetCatalogueCount(direction) <= 0)
        return 0;
    const auto* combo = FindCtrl<wxChoice>(input ? kIdInputStart : kIdOutputStart);
    if (combo->GetSelection() < 0) {
        ok = false;
        return 0;
    }
    const std::string text = FromWx(combo->GetString(static_cast<unsigned>(combo->GetSelection())));
    const size_t prefix = range->IsDiscrete() ? 1 : 2;
    // The min guards against text shorter than the prefix, so atoi then reads an empty string and
    // gives 0.
    return std::atoi(text.c_str() + std::min(prefix, text.size()));
}

bool CLadIOModuleAddrDlg::ReadStarts(CLadRemoteIOModule& module, bool showMessage) const
{
    // Input is read before output, and the first failure stops the read with at most one message.
    // The module is then left unchanged.
    bool ok = true;
    const int input = StartOf(true, ok);
    if (!ok) {
        if (showMessage)
            m_owner.Message("Invalid input address", plat::MB_ICONERROR);
        return false;
    }
    const int output = StartOf(false, ok);
    if (!ok) {
        if (showMessage)
            m_owner.Message("Invalid output address", plat::MB_ICONERROR);
        return false;
    }
    // The discrete dialog of a two-range module writes the second-range fields. This is what lets
    // ReadAddressDialogs run both dialogs into one module without one overwriting the other.
    if (m_nKind == 2) {
        module.m_nSecondInputStart = input;
        module.m_nSecondOutputStart = output;
    } else {
        module.m_nInputStart = input;
        module.m_nOutputStart = output;
    }
    return true;
}

void CLadIOModuleAddrDlg::ShowEnds()
{
    // Works on a copy, so showing the ends never changes the dialog's record. If a start cannot be
    // read, the end boxes keep their previous text.
    CLadRemoteIOModule copy(m_owner.Record());
    if (!ReadStarts(copy, false))
        return;
    const std::unique_ptr<CLadRemoteIOModule> range = RangeModule(copy);
    SetDlgItemText(kIdInputEnd, range ? range->GetInputEndText() : "");
    SetDlgItemText(kIdOutputEnd, range ? range->GetOutputEndText() : "");
}

void CLadIOModuleAddrDlg::OnStartChanged(bool input)
{
    auto* combo = FindCtrl<wxChoice>(input ? kIdInputStart : kIdOutputStart);
    int& remembered = input ? m_nInputSel : m_nOutputSel;
    // Picking the same entry again does nothing, so no tags are checked and no new preview runs.
    if (combo->GetSelection() == remembered)
        return;
    // The used tags of this side lose their address: ask first.
    std::string used;
    for (const CTagList* tag : input ? m_owner.PreviewInputTags() : m_owner.PreviewOutputTags()) {
        // Kind 0 checks every tag. The register dialog checks only non-discrete tags and the
        // discrete dialog checks only discrete tags, so each asks only about tags its range
        // covers.
        const bool counts = m_nKind == 0 || (m_nKind == 1 ? tag->m_nDataType != DISCRETE : tag->m_nDataType == DISCRETE);
        if (counts && tag->m_nUseCount > 0)
            used += tag->m_strName + " [ " + tag->m_strAddress + " ]\n";
    }
    if (!used.empty() &&
        m_owner.Message(used + "\nAbove tags are used in ladder.\nDo you want to change the address?\nIf Yes, used tags "
                               "will get renamed.\n\nDo you want to proceed?",
                        plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES) {
        // A declined change puts the choice back on the remembered entry, so the shown start keeps
        // matching the previewed tags.
        combo->SetSelection(remembered);
        return;
    }
    // Only an accepted change updates the remembered entry, shows the new ends and previews the
    // tags for the new start.
    remembered = combo->GetSelection();
    ShowEnds();
    m_owner.RunTagPreview();
}

// ---- the tag preview -----------------------------------------------------------------------

CIOTagListCtrl::CIOTagListCtrl(CLadOmbrelRemoteIOModuleEntryDlg& owner) : m_owner(owner)
{
    // The control is created as a child of the entry dialog under its tag-list ID. The five
    // columns are the row number, name, data type, address and ladder use.
    Create(&owner, CLadOmbrelRemoteIOModuleEntryDlg::kIdTagList, wxDefaultPosition, wxSize(560, 180),
           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    const std::array<std::pair<const char*, int>, 5> columns{
        {{"#", 50}, {"Tag Name", 100}, {"Data Type", 100}, {"Address", 100}, {"Used In Ladder", 100}}};
    for (size_t i = 0; i < columns.size(); ++i)
        InsertColumn(static_cast<long>(i), columns[i].first, wxLIST_FORMAT_LEFT, columns[i].second);
}

CTagList* CIOTagListCtrl::RowTag(long row) const
{
    // An out-of-range row gives null, which every edit callback checks before using the tag.
    return row >= 0 && static_cast<size_t>(row) < m_rows.size() ? m_rows[static_cast<size_t>(row)] : nullptr;
}

void CIOTagListCtrl::ShowRow(long row)
{
    // Expects a row that has a tag; its callers call it only for rows of m_rows.
    const CTagList* tag = RowTag(row);
    SetItem(row, 1, ToWx(tag->m_strName));
    SetItem(row, 2, ToWx(GetDataTypeShortName(tag->m_nDataType)));
    SetItem(row, 3, ToWx(tag->m_strAddress));
    SetItem(row, 4, tag->m_nUseCount > 0 ? "Yes" : "No");
}

void CIOTagListCtrl::ShowTags(const std::vector<CTagList*>& inputs, const std::vector<CTagList*>& outputs)
{
    // Any open cell edit is cancelled before the rows go, so it cannot be committed to a row that
    // no longer exists.
    CancelInPlaceEdit();
    DeleteAllItems();
    // Input tags come first and output tags after them, so row indexes line up with m_rows across
    // both lists.
    m_rows = inputs;
    m_rows.insert(m_rows.end(), outputs.begin(), outputs.end());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const auto row = static_cast<long>(i);
        // The first column numbers rows from 1.
        InsertItem(row, ToWx(FormatString("%ld", row + 1)));
        ShowRow(row);
    }
}

uint8_t CIOTagListCtrl::GetCellEditKind(long row, int& column)
{
    // Online, or on a row without a tag, no cell can be edited.
    ResetEditState();
    const CTagList* tag = RowTag(row);
    if (tag == nullptr || IsOnline())
        return kEditNone;
    // A negative column, such as a start of editing that names no column, goes to the name column.
    if (column < 0)
        column = 1;
    if (column == 1) {
        m_nMaxTextLength = static_cast<int32_t>(kMaxTagNameLength);
        return m_nEditKind = kEditBox;
    }
    // The data type can change only between the two 16-bit types, and only while the tag is unused
    // in ladder.
    if (column == 2 && tag->m_nUseCount == 0 &&
        (tag->m_nDataType == UNSIGNED_INT_16 || tag->m_nDataType == SIGNED_INT_16)) {
        m_arrChoices = {"U16", "S16"};
        return m_nEditKind = kEditDropDown;
    }
    return kEditNone;
}

bool CIOTagListCtrl::ValidateCellText(long row, int column, const std::string& text)
{
    const CTagList* tag = RowTag(row);
    if (tag == nullptr)
        return false;
    // The type column is always accepted because its dropdown offers only U16 and S16. Columns
    // other than name and type are rejected.
    if (column != 1)
        return column == 2;
    // A tag whose name has no dot cannot be renamed, and the rename is rejected without a message.
    const size_t dot = tag->m_strName.find('.');
    if (dot == std::string::npos)
        return false;
    const std::string prefix = tag->m_strName.substr(0, dot + 1);
    const std::string name = UpperTagName(text);
    // The new name must keep the old prefix up to its first dot, add at least one character, and
    // contain no other dot. With "AB.CD", "AB.EF" passes while "AB.", "AC.EF" and "AB.E.F" fail.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find('.', prefix.size()) != std::string::npos) {
        m_owner.Message(FormatString("Tag Name should be in %sXXX format for current IO Tag.", prefix.c_str()),
                        plat::MB_ICONERROR);
        return false;
    }
    // The name is looked up in the dialog's own tag copy. Finding the same tag is allowed, so
    // keeping the current name passes.
    const CTagList* other = m_owner.TagAccess().FindTagByName(name, true);
    if (other != nullptr && other != tag) {
        m_owner.Message("Tag Name already exists.\nPlease select another tagname.", plat::MB_ICONERROR);
        return false;
    }
    return true;
}

void CIOTagListCtrl::OnCellTextChanged(long row, int column, const std::string& text)
{
    CTagList* tag = RowTag(row);
    if (tag == nullptr)
        return;
    // Writes straight into the tag object the row points at, which is in the dialog's tag copy,
    // and then redraws the row.
    if (column == 1)
        tag->m_strName = UpperTagName(text);
    else if (column == 2)
        tag->m_nDataType = strcasecmp(text.c_str(), "U16") == 0 ? UNSIGNED_INT_16 : SIGNED_INT_16;
    ShowRow(row);
}

// ---- the entry dialog ------------------------------------------------------------------------

namespace {

// The one-channel PWM module.
constexpr int32_t kSingleChannelPwmSerialId = 32;

// The catalogue's one counter module counts on two counters; its setup
// value, the 21-register parameter block, is what tells it.
constexpr int32_t kTwoCounterSetupValue = 21;

bool RunCounterModuleSheet(wxWindow* parent, CCounterModuleSetup& setup)
{
    // Setup value 21 selects two counters; any other value selects one. The chosen kind stays in
    // the setup, and OnSetupParameters passes it on when it creates tags.
    setup.counterKind = setup.setupValue == kTwoCounterSetupValue ? 2 : 1;
    return RunLadCounterSheet(parent, setup.counterKind, setup.params, setup.inputStart, setup.outputStart,
                              setup.position, &setup.createTag);
}

CCounterModuleSetupRunner& CounterModuleSetupRunnerSlot()
{
    // Starts as the built-in counter sheet. SetCounterModuleSetupRunner can replace it, and an
    // empty runner turns counter setup off.
    static CCounterModuleSetupRunner runner = RunCounterModuleSheet;
    return runner;
}

bool ModuleHasSetupParameters(const CLadRemoteIOModule& module)
{
    switch (module.GetTypeCode()) {
    case IO_MODULE_TYPE_THERMOCOUPLE:
    case IO_MODULE_TYPE_PWM:
        return true;
    case IO_MODULE_TYPE_COUNTER:
        // A counter module offers setup only while a runner is set, so the button follows
        // SetCounterModuleSetupRunner.
        return static_cast<bool>(CounterModuleSetupRunnerSlot());
    default:
        return false;
    }
}

// A tag just created in the project's list also goes into a working copy,
// which would otherwise drop it when it is stored back; a clash of IDs with
// the copy's own new tags gives it the copy's next free ID.
void CarryCreatedTag(const std::string& name, CTagDialogUtilities& into)
{
    const CTagDialogUtilities project;
    const CTagList* created = project.FindTagByName(name, false);
    // Nothing is carried when the tag is not in the project or when the target copy already has a
    // tag of that name.
    if (created == nullptr || into.FindTagByName(name, true) != nullptr)
        return;
    auto copy = std::make_unique<CTagList>(*created);
    if (into.GetTagById(copy->m_nTagId, true) != nullptr)
        copy->m_nTagId = into.GetMaxTagId(true) + 1;
    into.LocalTags().Add(std::move(copy));
}

}  // namespace

CCounterModuleSetupRunner SetCounterModuleSetupRunner(CCounterModuleSetupRunner runner)
{
    // Returns the previous runner, so a caller can put it back after its own runner is done.
    return std::exchange(CounterModuleSetupRunnerSlot(), std::move(runner));
}

CLadOmbrelRemoteIOModuleEntryDlg::CLadOmbrelRemoteIOModuleEntryDlg(wxWindow* parent, CLadRemoteIOModulesPage* ownerPage)
    : IdDialog(parent, kDialogId, "Modules"), m_pOwnerPage(ownerPage)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxFlexGridSizer(2, 4, 12);
    top->Add(new wxStaticText(this, wxID_ANY, "Select Module :"));
    top->Add(new wxStaticText(this, wxID_ANY, "Module At Position"));
    top->Add(new wxChoice(this, kIdModuleCombo, wxDefaultPosition, wxSize(440, -1)), 0, wxEXPAND);
    auto* position = new wxTextCtrl(this, kIdPosition, "", wxDefaultPosition, wxSize(80, -1));
    position->Enable(false);
    top->Add(position);
    sizer->Add(top, 0, wxALL, 8);
    // The address area is a panel of its own, so RebuildAddressDialogs can swap its sub-dialogs
    // without touching the rest of the layout.
    m_pAddressArea = new wxPanel(this, kIdAddressGroup);
    m_pAddressArea->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    sizer->Add(m_pAddressArea, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* setup = new wxButton(this, kIdSetup, "Click to define setup parameters");
    sizer->Add(setup, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Corresponding IO Tags:"), 0, wxLEFT | wxRIGHT, 8);
    m_pTagList = new CIOTagListCtrl(*this);
    sizer->Add(m_pTagList, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdApply, "&Add IO  Modules"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnModuleChosen(); }, kIdModuleCombo);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApplyButton(); }, kIdApply);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetupParameters(); }, kIdSetup);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
}

CLadOmbrelRemoteIOModuleEntryDlg::~CLadOmbrelRemoteIOModuleEntryDlg()
{
    // Tells the page the dialog is gone, so the page clears its pointer and unlocks its controls.
    // OnCancel clears m_pOwnerPage first, so the page is told only once.
    if (m_pOwnerPage != nullptr)
        m_pOwnerPage->OnEntryClosed();
}

int CLadOmbrelRemoteIOModuleEntryDlg::Message(const std::string& text, uint32_t type) const
{
    // The page is disabled around the message box because this dialog is modeless. Without it, the
    // page could be used while the message is up.
    wxWindow* page = m_pOwnerPage;
    if (page != nullptr)
        page->Enable(false);
    const int answer = theApp().AppMessageBox(text, type);
    if (page != nullptr)
        page->Enable(true);
    return answer;
}

int CLadOmbrelRemoteIOModuleEntryDlg::ConfiguredCount() const
{
    // Counts configured entries over the whole working list, including positions beyond the
    // current base.
    return static_cast<int>(std::count_if(m_pWorkingList->begin(), m_pWorkingList->end(),
                                          [](const auto& module) { return module->m_bConfigured != 0; }));
}

int CLadOmbrelRemoteIOModuleEntryDlg::FreeAddPosition() const
{
    // A new module takes the first free position of the base.
    const int positions = m_pOwnerPage != nullptr ? m_pOwnerPage->RowCount() : kMaxPositions;
    // Stops at the page's row count for the current base, or at kMaxPositions without a page, and
    // gives -1 when every such position is configured.
    for (int i = 0; i < positions && i < static_cast<int>(m_pWorkingList->size()); ++i)
        if ((*m_pWorkingList)[static_cast<size_t>(i)]->m_bConfigured == 0)
            return i;
    return -1;
}

bool CLadOmbrelRemoteIOModuleEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    if (m_pOwnerPage != nullptr) {
        const wxRect page = m_pOwnerPage->GetScreenRect();
        // The dialog goes to half the page's centre point. For example, a page spanning x from 200
        // to 1000 gives x = 300.
        Move(wxPoint((page.GetLeft() + page.GetRight()) / 4, (page.GetTop() + page.GetBottom()) / 4));
    }
    // The dialog starts from the page's tag copy, not the project's, so changes the page has not
    // yet applied are seen.
    CopyTagList(m_pOwnerPage != nullptr ? m_pOwnerPage->TagAccess().LocalTags() : GetProjectTagList(),
                m_tagAccess.LocalTags());
    LoadPosition();
    return true;
}

void CLadOmbrelRemoteIOModuleEntryDlg::Retarget(int position)
{
    // The page calls this when the user selects another row while the dialog is open.
    m_nPosition = position;
    LoadPosition();
}

void CLadOmbrelRemoteIOModuleEntryDlg::LoadPosition()
{
    m_record.Reset();
    // A negative position means adding a module at the first free position.
    m_bAdding = m_nPosition < 0;
    if (m_bAdding) {
        const int free = FreeAddPosition();
        // When no position is free, the dialog falls back to editing position 0.
        if (free < 0 || ConfiguredCount() >= kMaxPositions) {
            Message("Maximum Positions reached.\nUnable to add.", plat::MB_OK);
            if (m_pOwnerPage != nullptr)
                m_pOwnerPage->SelectRow(0);
            m_nPosition = 0;
            m_bAdding = false;
        } else {
            m_record.m_nPosition = free;
        }
    }
    // Editing loads the record from the working list. Adding keeps the reset record, so no module
    // type is chosen yet.
    if (!m_bAdding && m_nPosition < static_cast<int>(m_pWorkingList->size()))
        m_record.CopyFrom(*(*m_pWorkingList)[static_cast<size_t>(m_nPosition)]);
    const std::string action = m_bAdding ? "Add IO  Modules" : "Apply Changes";
    SetTitle(m_bAdding ? "Add IO  Modules" : "Edit IO Module Data");
    SetDlgItemText(kIdApply, "&" + action);
    // Both backups and the preview marker start from the freshly loaded record, so the next
    // preview always runs.
    m_loadedBackup.CopyFrom(m_record);
    m_appliedBackup.CopyFrom(m_record);
    m_lastPreviewed.reset();
    FillModuleCombo();
    RebuildAddressDialogs();
    Layout();
    Fit();
}

void CLadOmbrelRemoteIOModuleEntryDlg::FillModuleCombo()
{
    auto* combo = FindCtrl<wxChoice>(kIdModuleCombo);
    combo->Clear();
    // Types with serials below kDefaultModuleSerialId are listed only when a configured module
    // already uses one, so such a module can still be shown.
    const bool anyLow = std::any_of(m_pWorkingList->begin(), m_pWorkingList->end(), [](const auto& module) {
        return module->m_bConfigured != 0 && module->m_nSerialId < kDefaultModuleSerialId;
    });
    int selection = -1;
    for (const CModuleInformation& entry : IOModuleCatalog().m_modules) {
        if (!anyLow && entry.m_nSerialId < kDefaultModuleSerialId)
            continue;
        CLadRemoteIOModule candidate;
        candidate.m_info = entry;
        candidate.m_nSerialId = entry.m_nSerialId;
        candidate.m_nPosition = m_record.m_nPosition;
        // Only types allowed at the record's position are offered.
        if (!candidate.IsPositionAllowed(-1, false))
            continue;
        if (entry.m_nSerialId == m_record.m_nSerialId)
            selection = static_cast<int>(combo->GetCount());
        // Each entry stores its serial as pointer-sized client data, which OnModuleChosen casts
        // back.
        combo->Append(ToWx(entry.m_strName), reinterpret_cast<void*>(static_cast<intptr_t>(entry.m_nSerialId)));
    }
    // A record whose type is not among the offered entries leaves no selection.
    combo->SetSelection(selection);
    combo->Enable(!IsOnline());
    SetDlgItemText(kIdPosition, FormatString("M%d", m_record.m_nPosition + 1));
}

void CLadOmbrelRemoteIOModuleEntryDlg::OnModuleChosen()
{
    auto* combo = FindCtrl<wxChoice>(kIdModuleCombo);
    if (combo->GetSelection() < 0)
        return;
    // Reads the serial stored by FillModuleCombo, changes the record's type, and rebuilds the
    // address dialogs for that type.
    const auto serial = static_cast<int32_t>(reinterpret_cast<intptr_t>(combo->GetClientData(
        static_cast<unsigned>(combo->GetSelection()))));
    m_record.SetModuleType(serial);
    RebuildAddressDialogs();
}

void CLadOmbrelRemoteIOModuleEntryDlg::RebuildAddressDialogs()
{
    // The new dialogs are built before the old ones are detached and destroyed. Detaching first
    // keeps the sizer from holding windows that Destroy removes.
    std::vector<CLadIOModuleAddrDlg*> old = std::move(m_addressDialogs);
    m_addressDialogs.clear();
    wxSizer* area = m_pAddressArea->GetSizer();
    // A two-range type gets a register dialog and a discrete dialog; every other type gets one
    // dialog of kind 0.
    if (m_record.m_info.m_nTypeCode == IO_MODULE_TYPE_TWO_RANGES) {
        m_addressDialogs.push_back(new CLadIOModuleAddrDlg(m_pAddressArea, *this, 1));
        m_addressDialogs.push_back(new CLadIOModuleAddrDlg(m_pAddressArea, *this, 2));
    } else {
        m_addressDialogs.push_back(new CLadIOModuleAddrDlg(m_pAddressArea, *this, 0));
    }
    for (CLadIOModuleAddrDlg* dialog : old) {
        area->Detach(dialog);
        dialog->Destroy();
    }
    // RunTagPreview returns early while this flag is set, so the preview runs once after every
    // dialog has its starts.
    m_bSuppressPreview = true;
    for (CLadIOModuleAddrDlg* dialog : m_addressDialogs) {
        area->Add(dialog, 1, wxEXPAND | wxRIGHT, 4);
        dialog->FillCombos();
    }
    m_bSuppressPreview = false;
    RunTagPreview();
    EnableDlgItem(kIdSetup, ModuleHasSetupParameters(m_record));
    EnableDlgItem(kIdApply, !IsOnline());
    m_pAddressArea->Layout();
    m_pAddressArea->Fit();
    if (GetSizer() != nullptr) {
        GetSizer()->Layout();
        Fit();
    }
}

bool CLadOmbrelRemoteIOModuleEntryDlg::ReadAddressDialogs(CLadRemoteIOModule& module, bool showMessage) const
{
    // Dialogs are read in order into the same module, and the first failure stops the read.
    for (const CLadIOModuleAddrDlg* dialog : m_addressDialogs)
        if (!dialog->ReadStarts(module, showMessage))
            return false;
    return true;
}

void CLadOmbrelRemoteIOModuleEntryDlg::RunTagPreview()
{
    // No preview runs without an open project or a working list.
    if (m_bSuppressPreview || !g_bProjectOpen || m_pWorkingList == nullptr)
        return;
    CLadRemoteIOModule copy(m_record);
    // Unreadable starts leave the tag list as it was.
    if (!ReadAddressDialogs(copy, false))
        return;
    const auto index = static_cast<size_t>(copy.m_nPosition);
    // Tags are updated only when the previewed module differs from the last one, so repeated
    // previews of the same starts do not rebuild the tags.
    if ((!m_lastPreviewed || !copy.IsEqual(*m_lastPreviewed)) && index < m_pWorkingList->size()) {
        // The working list holds the copy only while the tags are worked out.
        const CLadRemoteIOModule kept(*(*m_pWorkingList)[index]);
        (*m_pWorkingList)[index]->CopyFrom(copy);
        // Passing the index counts the previewed module even when it is not yet configured.
        // Restoring the kept entry then leaves the page's rows unchanged.
        const CIoModuleList points = IOConfiguredPoints(*m_pWorkingList, static_cast<int>(index));
        m_tagAccess.UpdateIoTags(true, &points);
        (*m_pWorkingList)[index]->CopyFrom(kept);
    }
    m_lastPreviewed = std::make_unique<CLadRemoteIOModule>(copy);
    m_tagAccess.IndexIoTags(true, false);
    const CIoModulePoints points = GetIoModulePoints(copy);
    // Both lists hold pointers into the dialog's tag copy. The tag list control edits them in
    // place.
    m_inputTags = m_tagAccess.CollectModuleIoTags(points, true);
    m_outputTags = m_tagAccess.CollectModuleIoTags(points, false);
    m_pTagList->ShowTags(m_inputTags, m_outputTags);
    FitListColumns(*m_pTagList);
}

bool CLadOmbrelRemoteIOModuleEntryDlg::OnApplyButton()
{
    // A type with a serial below the default must be replaced before it can be applied.
    if (m_record.m_nSerialId < kDefaultModuleSerialId) {
        Message("Please reassign IO module type", plat::MB_ICONERROR);
        return false;
    }
    // Messages are shown here, and m_record gets the read starts directly.
    if (!m_record.IsPositionAllowed(-1, true) || !ReadAddressDialogs(m_record, true))
        return false;
    m_record.m_bConfigured = 1;
    m_appliedBackup.CopyFrom(m_record);
    const auto index = static_cast<size_t>(m_record.m_nPosition);
    // The backup is taken before this check, so a refused add still updates the applied backup.
    if (m_bAdding && ConfiguredCount() >= kMaxPositions) {
        Message("Maximum Positions reached.\nUnable to add.", plat::MB_OK);
        return false;
    }
    // The record is written into the page's own list, and then every configured module's points
    // rebuild the tags.
    if (index >= m_pWorkingList->size())
        return false;
    (*m_pWorkingList)[index]->CopyFrom(m_record);
    (*m_pWorkingList)[index]->m_bConfigured = 1;
    // The tags of the applied list, as the preview showed them.
    m_lastPreviewed.reset();
    const CIoModuleList points = IOConfiguredPoints(*m_pWorkingList);
    m_tagAccess.UpdateIoTags(true, &points);
    // The dialog's tags replace the page's copy, or the project's list when there is no page.
    CopyTagList(m_tagAccess.LocalTags(),
                m_pOwnerPage != nullptr ? m_pOwnerPage->TagAccess().LocalTags() : GetProjectTagList());
    if (m_pOwnerPage == nullptr) {
        EndDialog(plat::IDOK);
        return true;
    }
    m_pOwnerPage->OnEntryApplied(static_cast<int>(index));
    // After an add, the dialog reloads the page's tags and moves to the next free position. After
    // an edit, it stays and refreshes the preview.
    if (m_bAdding) {
        m_nPosition = -1;
        CopyTagList(m_pOwnerPage->TagAccess().LocalTags(), m_tagAccess.LocalTags());
        LoadPosition();
    } else {
        m_record.m_nPosition = static_cast<int32_t>(index);
        RunTagPreview();
    }
    return true;
}

void CLadOmbrelRemoteIOModuleEntryDlg::OnSetupParameters()
{
    // The starts the address dialogs show go to the setup; the record keeps its own.
    CLadRemoteIOModule starts(m_record);
    // Invalid starts show a message and no setup opens.
    if (!ReadAddressDialogs(starts, true))
        return;
    wxWindow* page = m_pOwnerPage;
    // The page is disabled for the whole setup. The modal sheets lock only this dialog.
    if (page != nullptr)
        page->Enable(false);
    switch (m_record.GetTypeCode()) {
    case IO_MODULE_TYPE_THERMOCOUPLE: {
        // The thermocouple dialog takes the output start before the input start.
        CThermoCoupleDlg dialog(this, starts.m_nOutputStart, starts.m_nInputStart);
        dialog.m_params = m_record.m_thermoParams;
        dialog.DoModal();
        m_record.m_thermoParams = dialog.m_params;
        break;
    }
    case IO_MODULE_TYPE_PWM: {
        CPWMModuleSheet sheet("PWM Module", m_record.m_nSerialId == kSingleChannelPwmSerialId, this);
        sheet.m_params = m_record.m_pwmParams;
        sheet.m_nOutputStart = starts.m_nOutputStart;
        sheet.m_nInputStart = starts.m_nInputStart;
        sheet.m_nPosition = m_record.m_nPosition;
        if (sheet.DoModal() == plat::IDOK) {
            m_record.m_pwmParams = sheet.m_params;
            if (sheet.m_bCreateTag) {
                CCreateTagDlg create(this);
                create.m_nMode = CREATE_TAG_PWM;
                create.m_pwm = {sheet.m_nOutputStart, sheet.m_nInputStart, sheet.m_nPosition,
                                sheet.m_params.m_nOutputMode[0], sheet.m_params.m_nOutputMode[1],
                                sheet.IsSingleChannel()};
                CreateModuleTags(create);
            }
        }
        break;
    }
    case IO_MODULE_TYPE_COUNTER:
        if (const CCounterModuleSetupRunner& runner = CounterModuleSetupRunnerSlot()) {
            CCounterModuleSetup setup;
            // The counter setup takes its setup value from the type's parameter block size.
            setup.setupValue = m_record.m_info.m_nParameterBlockSize;
            setup.params = m_record.m_counterParams;
            setup.inputStart = starts.m_nInputStart;
            setup.outputStart = starts.m_nOutputStart;
            setup.position = m_record.m_nPosition;
            if (runner(this, setup)) {
                m_record.m_counterParams = setup.params;
                if (setup.createTag) {
                    CCreateTagDlg create(this);
                    create.m_nMode = CREATE_TAG_COUNTER;
                    create.m_counter = {setup.outputStart, setup.inputStart, setup.counterKind, setup.position};
                    CreateModuleTags(create);
                }
            }
        }
        break;
    default:
        break;
    }
    if (page != nullptr)
        page->Enable(true);
    // The preview runs again because the setup may have created tags.
    RunTagPreview();
}

void CLadOmbrelRemoteIOModuleEntryDlg::CreateModuleTags(CCreateTagDlg& dialog)
{
    // A cancelled dialog creates nothing, so nothing is saved or carried.
    if (dialog.DoModal() == plat::IDCANCEL)
        return;
    // The project database is saved before the created tags are copied into the working copies.
    CTagDialogUtilities().SaveProjectTagDatabase();
    ShowCreatedTagDetails(this, dialog);
    // Each created tag goes into both working copies. Without this, the next copy-back from either
    // copy would drop it.
    for (const std::string& name : dialog.m_arrCreatedNames) {
        CarryCreatedTag(name, m_tagAccess);
        if (m_pOwnerPage != nullptr)
            CarryCreatedTag(name, m_pOwnerPage->TagAccess());
    }
}

void CLadOmbrelRemoteIOModuleEntryDlg::OnCancel()
{
    // Without a page the dialog is modal and simply ends with cancel.
    if (m_pOwnerPage == nullptr) {
        EndDialog(plat::IDCANCEL);
        return;
    }
    // The pointer is cleared before the page is told, so the destructor that Destroy triggers does
    // not tell it again.
    CLadRemoteIOModulesPage* page = std::exchange(m_pOwnerPage, nullptr);
    page->OnEntryClosed();
    Destroy();
}

// ---- the page --------------------------------------------------------------------------------

CLadRemoteIOModulesPage::CLadRemoteIOModulesPage(wxWindow* book, CLadSystemAttr& attributes)
    : m_attributes(attributes)
{
    // One module record is made for every possible position, whatever the base. Rows beyond the
    // base are kept and hidden.
    Create(book, kDialogId);
    SetPageTitle("Select I/O Modules and Location");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* base = new wxBoxSizer(wxHORIZONTAL);
    base->Add(new wxStaticText(this, wxID_ANY, "Select PLC I/O Base : "), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    base->Add(new wxChoice(this, kIdBaseCombo, wxDefaultPosition, wxSize(140, -1)));
    sizer->Add(base, 0, wxALL, 8);
    m_pPicture = new IOBasePicture(this, kIdPicture);
    sizer->Add(m_pPicture, 0, wxLEFT | wxRIGHT, 8);
    m_pList = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(800, 180),
                             wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    const std::array<std::pair<const char*, int>, 4> columns{
        {{"Position", 50}, {"Module Type", 150}, {"Input Address", 80}, {"Output Address", 90}}};
    for (size_t i = 0; i < columns.size(); ++i)
        m_pList->InsertColumn(static_cast<long>(i), columns[i].first, wxLIST_FORMAT_LEFT, columns[i].second);
    sizer->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] : std::array<std::pair<int, const char*>, 5>{{{kIdAddEdit, "Add / Edit"},
                                                                               {kIdDelete, "Delete"},
                                                                               {kIdMoveUp, "Move Up"},
                                                                               {kIdMoveDown, "Move Down"},
                                                                               {kIdAutoConfigure, "Auto Configure IO Modules"}}})
        buttons->Add(new wxButton(this, id, text), 0, wxRIGHT, 6);
    sizer->Add(buttons, 0, wxALL, 8);
    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    counts->Add(new wxStaticText(this, wxID_ANY, "Number of Modules :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* count = new wxTextCtrl(this, kIdCount, "", wxDefaultPosition, wxSize(50, -1), wxTE_READONLY);
    counts->Add(count, 0, wxRIGHT, 24);
    counts->Add(new wxStaticText(this, kIdLimit, "Maximum number of RemoteIO Modules: 7"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(counts, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    // Each record starts unconfigured at its own position, so later indexing by position holds.
    for (int i = 0; i < kPositionCount; ++i) {
        m_modules.push_back(std::make_unique<CLadRemoteIOModule>());
        m_modules.back()->m_nPosition = i;
    }
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnBaseChanged(); }, kIdBaseCombo);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddEdit(); }, kIdAddEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); }, kIdMoveUp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); }, kIdMoveDown);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAutoConfigure(); }, kIdAutoConfigure);
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnSelectionChanged(); });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { OnSelectionChanged(); });
    // Activating a row opens the entry dialog only when the page is not locked and no entry dialog
    // is open.
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (!EditLocked() && m_pEntryDlg == nullptr)
            OnAddEdit();
    });
    // The Delete key deletes only under the same conditions as the button, and only with a
    // selection.
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE && !EditLocked() && m_pEntryDlg == nullptr && !SelectedRows().empty())
            OnDelete();
    });
    m_pList->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { ShowContextMenu(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAddEdit(); }, kMenuAddEdit);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDelete(); }, kMenuDelete);
}

CLadRemoteIOModulesPage::~CLadRemoteIOModulesPage()
{
    // Detaches the open entry dialog before deleting it, since the page is going away.
    if (CLadOmbrelRemoteIOModuleEntryDlg* dialog = std::exchange(m_pEntryDlg, nullptr)) {
        dialog->DetachOwner();
        delete dialog;
    }
}

bool CLadRemoteIOModulesPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    // The page works on its own copy of the project tags until OnApply copies it back.
    CopyTagList(GetProjectTagList(), m_tagAccess.LocalTags());
    for (const auto& module : m_attributes.m_remoteIOModules) {
        // Stored modules with positions outside the slot range are skipped. Each one kept is
        // marked configured in the slot of its position.
        if (module->m_nPosition < 0 || module->m_nPosition >= kPositionCount)
            continue;
        CLadRemoteIOModule& slot = *m_modules[static_cast<size_t>(module->m_nPosition)];
        slot.CopyFrom(*module);
        slot.m_bConfigured = 1;
    }
    auto* combo = FindCtrl<wxChoice>(kIdBaseCombo);
    // Each of the three base choices stores its index as client data.
    for (int index = 0; index < 3; ++index)
        combo->Append(ToWx(CLadSystemAttr::GetBaseSizeCaption(index)), reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    // An out-of-range stored base index is shown as the nearest of 0 to 2.
    combo->SetSelection(std::clamp(m_attributes.m_nBaseSizeIndex, 0, 2));
    ShowRows();
    return true;
}

int CLadRemoteIOModulesPage::RowCount() const
{
    // The visible rows are the current base's module count, capped at the number of slots.
    return std::min(kPositionCount, CLadSystemAttr::GetBaseModuleCount(m_nShownBase));
}

void CLadRemoteIOModulesPage::ShowRows()
{
    // The shown base follows the attributes, clamped like the combo.
    m_nShownBase = std::clamp(m_attributes.m_nBaseSizeIndex, 0, 2);
    const int rows = RowCount();
    // Extra list items are removed from the end. Missing ones are inserted by ShowRow.
    while (m_pList->GetItemCount() > rows)
        m_pList->DeleteItem(m_pList->GetItemCount() - 1);
    for (int row = 0; row < rows; ++row)
        ShowRow(row);
    SetDlgItemInt(kIdCount, rows);
    // The picture shows the same number of slots as there are rows.
    static_cast<IOBasePicture*>(m_pPicture)->SetSlots(rows);
    FitListColumns(*m_pList);
    UpdateControls();
}

void CLadRemoteIOModulesPage::ShowRow(int row)
{
    CLadRemoteIOModule& module = *m_modules[static_cast<size_t>(row)];
    if (row >= m_pList->GetItemCount())
        m_pList->InsertItem(row, "");
    // Assigns the instance number each time a row is shown, so moves and deletes renumber.
    module.AssignInstanceNumber();
    m_pList->SetItem(row, 0, ToWx(FormatString("M%d", row + 1)));
    const bool configured = module.m_bConfigured != 0;
    // Unconfigured rows show only their position label.
    m_pList->SetItem(row, 1, configured ? ToWx(module.m_info.m_strName) : wxString());
    m_pList->SetItem(row, 2, configured ? ToWx(module.GetInputRangeText()) : wxString());
    m_pList->SetItem(row, 3, configured ? ToWx(module.GetOutputRangeText()) : wxString());
}

std::vector<int> CLadRemoteIOModulesPage::SelectedRows() const
{
    std::vector<int> rows;
    // Collects every selected item in list order.
    for (long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = m_pList->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(item));
    return rows;
}

void CLadRemoteIOModulesPage::SelectRow(int row, bool only)
{
    // With only set, every other selection is cleared first.
    if (only)
        for (const int selected : SelectedRows())
            m_pList->SetItemState(selected, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0 && row < m_pList->GetItemCount()) {
        m_pList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_pList->EnsureVisible(row);
    }
    UpdateControls();
}

bool CLadRemoteIOModulesPage::EditLocked() const { return IsOnline(); }

void CLadRemoteIOModulesPage::UpdateControls()
{
    // An open entry dialog locks the page's controls just as going online does.
    const bool locked = EditLocked() || m_pEntryDlg != nullptr;
    const std::vector<int> rows = SelectedRows();
    const auto movable = [&](int step) {
        if (rows.size() != 1)
            return false;
        const int row = rows.front();
        const int other = row + step;
        // A move needs exactly one selected configured row and a neighbour within the current
        // base.
        return other >= 0 && other < RowCount() && m_modules[static_cast<size_t>(row)]->m_bConfigured != 0;
    };
    EnableDlgItem(kIdMoveUp, !locked && movable(-1));
    EnableDlgItem(kIdMoveDown, !locked && movable(1));
    EnableDlgItem(kIdDelete, !locked && !rows.empty());
    EnableDlgItem(kIdAddEdit, !locked);
    EnableDlgItem(kIdAutoConfigure, !locked);
    // The base can change only on the normal PLC device and only when more than one base is
    // offered.
    EnableDlgItem(kIdBaseCombo, !locked && GetPanel().IsNormalPLCDevice(PlcModelCode()) &&
                                    GetDlgItemCount(kIdBaseCombo) > 1);
}

void CLadRemoteIOModulesPage::OnSelectionChanged()
{
    UpdateControls();
    if (m_pEntryDlg != nullptr) {
        const std::vector<int> rows = SelectedRows();
        // A single selection of another row moves the open dialog to that row.
        if (rows.size() == 1 && rows.front() != m_pEntryDlg->GetPosition())
            m_pEntryDlg->Retarget(rows.front());
    }
}

void CLadRemoteIOModulesPage::OnAddEdit()
{
    if (m_pEntryDlg != nullptr) {
        m_pEntryDlg->Raise();
        return;
    }
    const std::vector<int> rows = SelectedRows();
    // A configured row is edited; a free one gets a new module, as does no selection.
    int position = -1;
    // The first selected row decides. If it is configured, it is edited.
    if (!rows.empty() && m_modules[static_cast<size_t>(rows.front())]->m_bConfigured != 0)
        position = rows.front();
    m_pEntryDlg = new CLadOmbrelRemoteIOModuleEntryDlg(this, this);
    m_pEntryDlg->SetWorkingList(&m_modules);
    // A free row is passed as a non-negative position, so the dialog loads that slot as an edit
    // rather than searching for a free one.
    if (position < 0 && !rows.empty()) {
        // The free row chosen is the one the new module takes.
        m_pEntryDlg->SetPosition(rows.front());
        m_pEntryDlg->OnInitDialog();
    } else {
        m_pEntryDlg->SetPosition(position);
        m_pEntryDlg->OnInitDialog();
    }
    UpdateControls();
    m_pEntryDlg->Show();
}

void CLadRemoteIOModulesPage::OnEntryApplied(int position)
{
    ShowRows();
    // Scrolled to, not selected: a selection would take the dialog to that row.
    if (position >= 0 && position < RowCount())
        m_pList->EnsureVisible(position);
}

void CLadRemoteIOModulesPage::OnEntryClosed()
{
    // The dialog is gone, so the pointer is cleared and the controls unlock.
    m_pEntryDlg = nullptr;
    UpdateControls();
}

void CLadRemoteIOModulesPage::RebuildIOTags()
{
    // Tags are left untouched while the automatic I/O tag option is off.
    if (!AutomaticIOTagOption())
        return;
    const CIoModuleList points = IOConfiguredPoints(m_modules);
    m_tagAccess.UpdateIoTags(true, &points);
}

void CLadRemoteIOModulesPage::OnDelete()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || m_pEntryDlg != nullptr)
        return;
    if (theApp().AppMessageBox("Do you want to delete selected modules(s)?\n\nBy deleting the module(s), all associated "
                               "tags will be deleted.\nIf any associated tags are used in ladder then those tag names "
                               "will be prefixed with \"WAS_\"\n\nDo you want to proceed?\t",
                               plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    for (const int row : rows) {
        CLadRemoteIOModule& module = *m_modules[static_cast<size_t>(row)];
        // Reset clears the record, and the position is set back so the slot stays at its row.
        module.Reset();
        module.m_nPosition = row;
        ShowRow(row);
    }
    // Tags are rebuilt from the remaining configured modules after the delete.
    RebuildIOTags();
    SetDlgItemInt(kIdCount, static_cast<int>(m_attributes.m_remoteIOModules.size()));
    UpdateControls();
}

void CLadRemoteIOModulesPage::MoveSelected(int step)
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    const int row = rows.front();
    const int other = row + step;
    if (other < 0 || other >= RowCount())
        return;
    CLadRemoteIOModule& a = *m_modules[static_cast<size_t>(row)];
    CLadRemoteIOModule& b = *m_modules[static_cast<size_t>(other)];
    // The selected module must be configured and allowed at the target. Moving into an empty slot
    // is a plain move.
    if (a.m_bConfigured == 0 || !a.IsPositionAllowed(other, true))
        return;
    if (b.m_bConfigured != 0 && !b.IsPositionAllowed(row, true))
        return;
    // The two records are swapped through a copy, and their positions are then set back so each
    // stays at its row. For example, moving row 2 up swaps it with row 1.
    CLadRemoteIOModule held(a);
    a.CopyFrom(b);
    b.CopyFrom(held);
    a.m_nPosition = row;
    b.m_nPosition = other;
    ShowRow(row);
    ShowRow(other);
    SelectRow(other);
    RebuildIOTags();
}

void CLadRemoteIOModulesPage::OnBaseChanged()
{
    auto* combo = FindCtrl<wxChoice>(kIdBaseCombo);
    // The new index is stored before the user is asked, so a refusal restores the previous index
    // in both the attributes and the combo.
    const int previous = m_attributes.m_nBaseSizeIndex;
    const int chosen = combo->GetSelection();
    if (chosen < 0 || chosen == previous)
        return;
    m_attributes.m_nBaseSizeIndex = chosen;
    const int positions = CLadSystemAttr::GetBaseModuleCount(chosen);
    // Only configured modules past the new base's positions trigger the question.
    const bool lost = std::any_of(m_modules.begin() + positions, m_modules.end(),
                                  [](const auto& module) { return module->m_bConfigured != 0; });
    if (lost && theApp().AppMessageBox("You selected an I/O base that supports lower number of I/O modules.\nIf you "
                                       "continue,you will loose any configuration information entered for module "
                                       "positions greater than the selected I/O base!\nDo you want to continue?",
                                       plat::MB_YESNO) != plat::IDYES) {
        m_attributes.m_nBaseSizeIndex = previous;
        combo->SetSelection(previous);
        return;
    }
    // Slots past the new base are reset even when none were configured. Tags are rebuilt only when
    // something was lost.
    for (size_t i = static_cast<size_t>(positions); i < m_modules.size(); ++i) {
        m_modules[i]->Reset();
        m_modules[i]->m_nPosition = static_cast<int32_t>(i);
    }
    if (lost)
        RebuildIOTags();
    ShowRows();
}

void CLadRemoteIOModulesPage::OnAutoConfigure()
{
    if (EditLocked() || m_pEntryDlg != nullptr || m_bAutoConfiguring)
        return;
    // The device request lets events through; a second press waits for the first.
    m_bAutoConfiguring = true;
    // The flag is held for the whole device request, so a second press while it runs returns at
    // once.
    const bool changed = CLadRemoteIOMapDlg::AutoConfigureFromPLC(this, m_modules, m_attributes);
    m_bAutoConfiguring = false;
    if (!changed)
        return;
    // The device may have changed the base, so the combo, rows and tags are brought in line.
    FindCtrl<wxChoice>(kIdBaseCombo)->SetSelection(std::clamp(m_attributes.m_nBaseSizeIndex, 0, 2));
    ShowRows();
    RebuildIOTags();
}

void CLadRemoteIOModulesPage::ShowContextMenu()
{
    if (EditLocked() || m_pEntryDlg != nullptr)
        return;
    wxMenu menu;
    menu.Append(kMenuAddEdit, "Add/Edit");
    menu.Append(kMenuDelete, "Delete");
    // Delete is offered only with a selection. Both menu IDs are bound on the page.
    menu.Enable(kMenuDelete, !SelectedRows().empty());
    PopupMenu(&menu);
}

bool CLadRemoteIOModulesPage::OnKillActive()
{
    // The page cannot be left while the entry dialog is open; the dialog is raised instead.
    if (m_pEntryDlg == nullptr)
        return true;
    m_pEntryDlg->Raise();
    return false;
}

bool CLadRemoteIOModulesPage::OnApply()
{
    // The stored list is rebuilt from the rows of the current base. Slots past the base are never
    // stored.
    DeleteAllListElements(m_attributes.m_remoteIOModules);
    for (int row = 0; row < RowCount(); ++row) {
        const CLadRemoteIOModule& module = *m_modules[static_cast<size_t>(row)];
        if (module.m_bConfigured == 0)
            continue;
        // The first invalid module stops the apply with a message, and the tags are not copied
        // back.
        if (module.m_nSerialId < kDefaultModuleSerialId) {
            theApp().AppMessageBox(FormatString("Please reassign IO module type at position M%d", row + 1),
                                   plat::MB_ICONERROR);
            return false;
        }
        // A module at a position its type does not allow is selected and focused, so the user can
        // see which one.
        if (!module.IsPositionAllowed(-1, false)) {
            theApp().AppMessageBox("IO Module is present in a restricted position!", plat::MB_OK);
            SelectRow(row);
            m_pList->SetFocus();
            return false;
        }
        m_attributes.m_remoteIOModules.push_back(std::make_unique<CLadRemoteIOModule>(module));
    }
    // The page's tags become the project's, and the tag pane is refreshed to show them.
    CopyTagList(m_tagAccess.LocalTags(), GetProjectTagList());
    RefreshTagListPane(GetProjectTagList());
    return true;
}

// ---- the command -----------------------------------------------------------------------------

CIOConfigurationSheetRunner SetIOConfigurationSheetRunner(CIOConfigurationSheetRunner runner)
{
    // Returns the previous runner, so the caller can restore it.
    return std::exchange(IOSheetRunnerSlot(), std::move(runner));
}

bool EditIOConfigurationSheet(wxWindow* parent, CLadSystemAttr& attributes)
{
    // The callback builds the sheet around the attributes it receives and returns the sheet's
    // result. A set runner replaces the modal run.
    return attributes.EditIOConfiguration([&](CLadSystemAttr& edited) {
        CLadOptionsSheet sheet("IO Configuration", LAD_OPTIONS_IO_CONFIGURATION, parent, edited);
        sheet.AddPage(new CLadRemoteIOModulesPage(sheet.GetBookCtrl(), edited));
        if (const auto& runner = IOSheetRunnerSlot())
            return runner(sheet);
        return sheet.DoModal() == plat::IDOK;
    });
}
