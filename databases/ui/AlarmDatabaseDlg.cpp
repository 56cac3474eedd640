/*
 * Edits the project's alarm list in a modal dialog whose report list is virtual: AddOrUpdateRow
 * turns each alarm into a row of texts in m_rows and a text/background colour pair in m_colours,
 * and the list control draws cells and lazily made colour swatches from those. The dialog holds
 * its own copies of the tags and alarms, and of the four timestamp settings taken from the project
 * attributes. RunAlarmDatabaseCommand copies the data in, runs the dialog and copies it back only
 * on OK after a change. A modeless details window is created on demand, and while it is open it is
 * reloaded on each selection change. The widths of the first ten columns are kept across openings
 * in a static array.
 */
#include "databases/ui/AlarmDatabaseDlg.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectLifecycle.h"
#include "databases/EditingLanguage.h"
#include "databases/ui/AlarmDetailsEntryDlg.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// The titles are indexed by column number; columns 13 and 14 are the two colour columns that get
// swatch images instead of text.
constexpr const char* kAlarmColumnTitles[kAlarmListColumnCount] = {
    "Al.#",        "Tag Name",    "Al. State", "Low Limit", "High Limit", "Display",    "Log",      "Print",    "Lang.#",
    "Alarm Text",  "Send To PLC", "Group #",   "Unit #",    "TextColor",  "BGColor",    "Size",     "Horizontal", "Vertical"};
// The position in this list is the stored date format index, which OnInitDialog clamps to 0..3.
constexpr const char* kAlarmDateFormats[] = {"dd-mmm-yy", "dd/mm/yy", "mm/dd/yy", "yy/mm/dd"};
constexpr const char* kAlarmTimeFormats[] = {"hh:mm:ss - 24", "hh:mm - 24", "hh:mm:ss - 12", "hh:mm - 12"};
constexpr int kAlarmTextColourColumn = 13;
constexpr int kAlarmBackColourColumn = 14;

// Each CRLF pair becomes one space, so "a\r\nb" shows as "a b"; a lone LF is left as it is.
std::string AlarmTextOnOneLine(std::string text)
{
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
        text.replace(at, 2, " ");
    return text;
}

// The bitmap is 40×14 to match the image list made in OnInitDialog. The low byte of colour is red,
// the next green, the third blue, so 0x0000FF fills pure red.
wxBitmap AlarmSwatch(uint32_t colour)
{
    wxBitmap bitmap(40, 14);
    wxMemoryDC dc(bitmap);
    const wxColour fill(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    dc.SetBrush(wxBrush(fill));
    dc.SetPen(wxPen(*wxLIGHT_GREY));
    dc.DrawRectangle(0, 0, 40, 14);
    // The bitmap is deselected from the memory DC before it is returned, as wxWidgets requires
    // before a bitmap is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

// Zero-initialised once and shared by every dialog instance; a zero entry means the column falls
// back to its default width. OnOK fills it.
std::array<uint16_t, 10>& AlarmListColumnWidths()
{
    static std::array<uint16_t, 10> widths{};
    return widths;
}

// ---- the list --------------------------------------------------------------------------

std::string CAlarmListCtrl::GetCellText(uint32_t, long row, int column, int) const
{
    // Out-of-range rows or columns give an empty text rather than indexing past m_rows.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0 || column >= kAlarmListColumnCount)
        return {};
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Each distinct colour gets one swatch; its position in m_swatchColours is used as its image
// index, since both grow by one together. There is no image before OnInitDialog has set the image
// list.
int CAlarmListCtrl::ColourImage(uint32_t colour) const
{
    auto* images = GetImageList(wxIMAGE_LIST_SMALL);
    if (images == nullptr)
        return -1;
    const auto found = std::find(m_swatchColours.begin(), m_swatchColours.end(), colour);
    if (found != m_swatchColours.end())
        return static_cast<int>(found - m_swatchColours.begin());
    m_swatchColours.push_back(colour);
    return images->Add(AlarmSwatch(colour));
}

// Only the text and background colour columns show an image; -1 means none.
int CAlarmListCtrl::OnGetItemColumnImage(long item, long column) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_colours.size())
        return -1;
    if (column == kAlarmTextColourColumn)
        return ColourImage(m_colours[static_cast<size_t>(item)][0]);
    if (column == kAlarmBackColourColumn)
        return ColourImage(m_colours[static_cast<size_t>(item)][1]);
    return -1;
}

// ---- the dialog ------------------------------------------------------------------------

CAlarmDatabaseDlg::CAlarmDatabaseDlg(wxWindow* parent)
    : IdDialog(plat::ui::TopModalDialogOr(parent), kDialogId, "Alarm Database", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // The settings are copied into members so that they can be edited and are written back only by
    // OnOK after a change.
    const CProjectAttributes& attributes = AppProjectAttributes();
    m_bShowTimeStamp = attributes.m_bAlarmTimeStamp;
    m_bTextOnNewLine = attributes.m_bAlarmTextOnNewLine;
    m_nDateFormat = attributes.m_nAlarmDateFormat;
    m_nTimeFormat = attributes.m_nAlarmTimeFormat;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pList = new CAlarmListCtrl;
    // A virtual list holds no items of its own: cells come from m_rows, so SetItemCount must be
    // kept equal to its size.
    m_pList->Create(this, kIdList, wxDefaultPosition, wxSize(900, 330), wxLC_REPORT | wxLC_VIRTUAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 8);

    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    counts->Add(new wxStaticText(this, wxID_ANY, "Total  Number of Alarms : "), 0, wxALIGN_CENTER_VERTICAL);
    counts->Add(new wxStaticText(this, kIdTotal, "0", wxDefaultPosition, wxSize(50, -1)), 0, wxALIGN_CENTER_VERTICAL);
    counts->AddSpacer(30);
    counts->Add(new wxStaticText(this, wxID_ANY, "Current Editing Language : "), 0, wxALIGN_CENTER_VERTICAL);
    counts->Add(new wxStaticText(this, kIdLanguage, "1", wxDefaultPosition, wxSize(30, -1)), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(counts, 0, wxLEFT | wxRIGHT, 8);

    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    settings->Add(new wxCheckBox(this, kIdShowTimeStamp, "Show TimeStamp"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    settings->Add(new wxStaticText(this, wxID_ANY, "Date Format"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* date = new wxChoice(this, kIdDateFormat);
    for (const char* format : kAlarmDateFormats)
        date->Append(format);
    settings->Add(date, 0, wxRIGHT, 16);
    settings->Add(new wxStaticText(this, wxID_ANY, "Time Format"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* time = new wxChoice(this, kIdTimeFormat);
    for (const char* format : kAlarmTimeFormats)
        time->Append(format);
    settings->Add(time, 0, wxRIGHT, 16);
    settings->Add(new wxCheckBox(this, kIdTextOnNewLine, "Text on new line"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(settings, 0, wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdAddEdit, "&Add / Edit"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdDelete, "&Delete"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdInsert, "Insert"), 0, wxRIGHT, 24);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, plat::IDOK, "&OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "&Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdHelp, "&Help"));
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    // Add/Edit and Insert both force the details window open; Insert also asks for insert mode.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenDetails(true, false); }, kIdAddEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); }, kIdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenDetails(true, true); }, kIdInsert);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kDialogId); }, kIdHelp);
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent&) {
             // Turning the timestamp off disables the date, time and new-line controls through
             // EnableTimeStampControls.
             m_bShowTimeStamp = IsDlgButtonChecked(kIdShowTimeStamp) ? 1 : 0;
             EnableTimeStampControls();
             SetModified();
         },
         kIdShowTimeStamp);
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent&) {
             m_bTextOnNewLine = IsDlgButtonChecked(kIdTextOnNewLine) ? 1 : 0;
             SetModified();
         },
         kIdTextOnNewLine);
    Bind(wxEVT_CHOICE,
         [this](wxCommandEvent&) {
             // A negative selection, i.e. no entry chosen, is stored as 0.
             m_nDateFormat = std::max(0, GetDlgItemSel(kIdDateFormat));
             SetModified();
         },
         kIdDateFormat);
    Bind(wxEVT_CHOICE,
         [this](wxCommandEvent&) {
             m_nTimeFormat = std::max(0, GetDlgItemSel(kIdTimeFormat));
             SetModified();
         },
         kIdTimeFormat);
    // The details window stays above its owner, as an owned window does,
    // also after a dialog opened from it (a new tag) gave the owner the front.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        // Skip lets the default activation handling run as well; the raise is deferred until
        // activation has finished, and it checks again because the window may have been closed in
        // between.
        event.Skip();
        if (event.GetActive() && m_pDetails != nullptr)
            CallAfter([this] {
                if (m_pDetails != nullptr && m_pDetails->IsShown())
                    m_pDetails->Raise();
            });
    });
    // A selection change only reloads a details window that is already open; OpenDetails is called
    // without force.
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnSelectionChanged(); });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OpenDetails(true, false); });
    m_pList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) { ShowContextMenu(); });
    m_pList->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { ShowContextMenu(); });
    // Delete acts only when a row is selected, and still asks for confirmation.
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE && SelectedRow() >= 0)
            DeleteSelected();
    });
}

CAlarmDatabaseDlg::~CAlarmDatabaseDlg()
{
    // The details window is a child that goes after this dialog's lists.
    if (m_pDetails != nullptr) {
        m_pDetails->DetachFromOwner();
        m_pDetails = nullptr;
    }
}

bool CAlarmDatabaseDlg::OnInitDialog()
{
    // The base initialisation runs first; the controls are then set from the members read in the
    // constructor.
    const bool result = IdDialog::OnInitDialog();
    CheckDlgButton(kIdShowTimeStamp, m_bShowTimeStamp ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdTextOnNewLine, m_bTextOnNewLine ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    SetDlgItemSel(kIdDateFormat, std::clamp(m_nDateFormat, 0, 3));
    SetDlgItemSel(kIdTimeFormat, std::clamp(m_nTimeFormat, 0, 3));
    EnableTimeStampControls();

    m_pList->InitListStyle(false, -1);
    // The image list must exist before the rows are added, or ColourImage returns -1 and no
    // swatches show.
    m_pList->SetImageList(new wxImageList(40, 14, true), wxIMAGE_LIST_SMALL);
    const std::array<uint16_t, 10>& widths = AlarmListColumnWidths();
    const int defaults[10] = {45, 110, 100, 75, 75, 55, 45, 45, 50, 200};
    for (int column = 0; column < kAlarmListColumnCount; ++column) {
        // For example, column 3 with a stored width of 0 takes the default 75, column 13 takes 60
        // and column 11 takes 50.
        const int width = column < 10 ? (widths[static_cast<size_t>(column)] != 0 ? widths[static_cast<size_t>(column)]
                                                                                  : defaults[column])
                                      : (column == 13 || column == 14 ? 60 : 50);
        m_pList->InsertColumn(column, kAlarmColumnTitles[column], wxLIST_FORMAT_LEFT, width);
    }
    SetDlgItemInt(kIdLanguage, CurrentEditingLanguage());
    SetDlgItemText(kIdTotal, "0");
    // Each alarm is appended with index -1; UpdateTotal replaces the "0" with the size of
    // m_alarms.
    for (auto& alarm : m_alarms)
        AddOrUpdateRow(*alarm, -1);
    EnableDlgItem(kIdDelete, false);
    EnableDlgItem(kIdInsert, false);
    // Only now do selection events open details, so filling the list cannot trigger them.
    m_bReady = true;
    return result;
}

// An index outside the rows appends a new row, whose item data is its position; otherwise the row
// is rewritten in place. Returns the index used.
long CAlarmDatabaseDlg::AddOrUpdateRow(CAlarmDatabaseList& entry, long index)
{
    CAlarmListCtrl& list = *m_pList;
    if (index < 0 || static_cast<size_t>(index) >= list.m_rows.size()) {
        list.m_rows.emplace_back();
        list.m_colours.emplace_back();
        list.m_arrItemData.push_back(static_cast<uint32_t>(list.m_arrItemData.size()));
        index = static_cast<long>(list.m_rows.size() - 1);
        list.SetItemCount(static_cast<long>(list.m_rows.size()));
    }
    CAlarmRowTexts& row = list.m_rows[static_cast<size_t>(index)];
    // The row is cleared first, so columns that do not apply to this alarm, such as the group or
    // the limits, stay empty.
    row = {};
    row[0] = FormatString("%d", static_cast<int>(entry.ShownNumber()));
    // Without its tag the name, state and limit columns stay empty after the message, but the rest
    // of the row is still filled.
    if (const CTagList* tag = m_access.GetTagById(entry.tagId, true); tag == nullptr) {
        theApp().AppMessageBox("Unable to get Alarm Tag Details.", plat::MB_OK | plat::MB_ICONSTOP);
    } else {
        row[1] = tag->m_strName;
        // Non-discrete tags show the low limit always and the high limit only for in-range or
        // out-of-range alarms; discrete tags show their state instead.
        if (tag->m_nDataType != DISCRETE) {
            const CValueTypeUtilities values(tag->m_nDataType);
            row[3] = values.BytesToText(entry.lowLimit);
            if (entry.rangeOption == ALARM_IN_RANGE || entry.rangeOption == ALARM_OUT_OF_RANGE)
                row[4] = values.BytesToText(entry.highLimit);
            row[2] = entry.GetRangeOptionText();
        } else {
            row[2] = entry.GetStateText();
        }
    }
    row[5] = entry.GetDisplayText();
    row[6] = entry.GetLogText();
    row[7] = entry.GetPrintText();
    // An alarm with fewer languages than the editing language falls back to language 1:
    // languageCount 2 while editing language 3 shows 1.
    entry.currentLanguage = entry.languageCount < CurrentEditingLanguage() ? 1 : CurrentEditingLanguage();
    row[8] = FormatString("%d", entry.currentLanguage);
    // The language is clamped to 1..9 and turned into the index 0..8 of texts.
    row[9] = AlarmTextOnOneLine(entry.texts[static_cast<size_t>(std::clamp(entry.currentLanguage, 1, 9) - 1)]);
    row[10] = entry.GetSendToPlcText();
    // Group and unit are shown only when the alarm sends a message.
    if (entry.sendMessage != 0) {
        row[11] = FormatString("%d", entry.group);
        row[12] = FormatString("%d", entry.unit);
    }
    row[15] = AlarmCharSizeName(entry.charSize);
    row[16] = AlarmHorizontalText(entry.horizontalAlignment);
    row[17] = AlarmVerticalText(entry.verticalAlignment);
    // Entry 0 of the pair is the text colour and entry 1 the background, as OnGetItemColumnImage
    // reads them.
    list.m_colours[static_cast<size_t>(index)] = {entry.textColour, entry.backgroundColour};
    list.RefreshItem(index);
    UpdateTotal();
    return index;
}

void CAlarmDatabaseDlg::RefreshRowsFrom(long index)
{
    // A negative index starts at 0; each row from there on is rebuilt from its alarm.
    for (size_t i = static_cast<size_t>(std::max(0L, index)); i < m_alarms.size(); ++i)
        AddOrUpdateRow(*m_alarms[i], static_cast<long>(i));
}

void CAlarmDatabaseDlg::UpdateTotal() { SetDlgItemInt(kIdTotal, static_cast<int>(m_alarms.size())); }

void CAlarmDatabaseDlg::EnableTimeStampControls()
{
    const bool enable = m_bShowTimeStamp != 0;
    EnableDlgItem(kIdDateFormat, enable);
    EnableDlgItem(kIdTimeFormat, enable);
    EnableDlgItem(kIdTextOnNewLine, enable);
}

long CAlarmDatabaseDlg::SelectedRow() const { return m_pList->GetNextSelectedItem(-1); }

void CAlarmDatabaseDlg::EnsureRowVisible(long row)
{
    if (row >= 0 && row < m_pList->GetItemCount())
        m_pList->EnsureVisible(row);
}

// With duplicate numbers the last match wins. The selection is cleared first, so a miss leaves
// nothing selected and the buttons are updated.
bool CAlarmDatabaseDlg::SelectAlarmNumber(uint32_t number)
{
    long found = -1;
    for (size_t i = 0; i < m_alarms.size(); ++i)
        if (m_alarms[i]->number == number)
            found = static_cast<long>(i);
    m_pList->SelectAll(false);
    if (found < 0) {
        UpdateButtons();
        return false;
    }
    m_pList->SetItemSelected(found, true, true);
    m_pList->SetItemState(found, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    return true;
}

// The run of consecutive numbers after the selected alarm is followed to its end: with 5, 6, 7, 9
// and 5 selected, last becomes 7, and insert is possible only if 7 < kLastAlarmNumber.
bool CAlarmDatabaseDlg::IsInsertPossible() const
{
    const long row = SelectedRow();
    if (row < 0 || static_cast<size_t>(row) >= m_alarms.size())
        return false;
    uint32_t last = m_alarms[static_cast<size_t>(row)]->number;
    for (size_t i = static_cast<size_t>(row) + 1; i < m_alarms.size() && m_alarms[i]->number == last + 1; ++i)
        last = m_alarms[i]->number;
    return last < kLastAlarmNumber;
}

void CAlarmDatabaseDlg::UpdateButtons()
{
    EnableDlgItem(kIdDelete, SelectedRow() >= 0);
    EnableDlgItem(kIdInsert, IsInsertPossible());
}

void CAlarmDatabaseDlg::OnSelectionChanged()
{
    // Ignores the selection events raised while OnInitDialog fills the list.
    if (!m_bReady)
        return;
    OpenDetails(false, false);
    UpdateButtons();
}

void CAlarmDatabaseDlg::OpenDetails(bool force, bool insert)
{
    // Without force, only a details window that is already open is refreshed.
    if (m_pDetails == nullptr && !force)
        return;
    const long row = SelectedRow();
    uint32_t requested = 0;
    if (row >= 0 && static_cast<size_t>(row) < m_alarms.size())
        requested = m_alarms[static_cast<size_t>(row)]->ShownNumber() + 1000;
    else
        requested = m_alarms.empty() ? kFirstAlarmNumber : m_alarms.back()->number + 1;
    bool created = false;
    if (m_pDetails == nullptr) {
        m_pDetails = new CAlarmDetailsEntryDlg(this, this);
        created = true;
    }
    m_pDetails->m_nRequestedNumber = requested;
    // Insert mode needs a selected row.
    m_pDetails->m_bInsertMode = insert && row >= 0;
    // A new window is initialised and shown; an open one reloads its alarm and comes to the front.
    if (created) {
        m_pDetails->OnInitDialog();
        m_pDetails->Show();
    } else {
        m_pDetails->LoadAlarm();
        m_pDetails->Raise();
    }
}

void CAlarmDatabaseDlg::DeleteSelected()
{
    if (SelectedRow() < 0 ||
        theApp().AppMessageBox("Do you want to delete selected alarm(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
            plat::IDYES)
        return;
    // All selected indexes are collected before the selection is cleared, because
    // GetNextSelectedItem walks the current selection.
    std::vector<long> rows;
    for (long row = m_pList->GetNextSelectedItem(-1); row >= 0; row = m_pList->GetNextSelectedItem(row))
        rows.push_back(row);
    m_pList->SelectAll(false);
    // Last first, so that the rows still to go keep their indexes.
    std::sort(rows.rbegin(), rows.rend());
    for (long row : rows) {
        // Indexes past the end of the alarm list are skipped.
        if (static_cast<size_t>(row) >= m_alarms.size())
            continue;
        // Each deleted alarm's tag is released in the local tag copy.
        m_access.ReleaseTag(m_alarms[static_cast<size_t>(row)]->tagId, true);
        m_alarms.erase(m_alarms.begin() + row);
        m_pList->m_rows.erase(m_pList->m_rows.begin() + row);
        m_pList->m_colours.erase(m_pList->m_colours.begin() + row);
        // The item data holds 0..n-1, so dropping the last value keeps it matching the shorter
        // list.
        m_pList->m_arrItemData.pop_back();
    }
    m_pList->SetItemCount(static_cast<long>(m_pList->m_rows.size()));
    m_pList->Refresh();
    // Only an actual deletion marks the dialog modified and refreshes the total and any open
    // details.
    if (!rows.empty()) {
        SetModified();
        UpdateTotal();
        OpenDetails(false, false);
    }
    UpdateButtons();
}

std::vector<std::tuple<int, std::string, bool>> CAlarmDatabaseDlg::ContextMenuItems() const
{
    const long row = SelectedRow();
    std::string insert = "Insert Before Alarm#";
    if (row >= 0 && static_cast<size_t>(row) < m_alarms.size())
        insert += FormatString("%u", m_alarms[static_cast<size_t>(row)]->ShownNumber());
    // Each tuple is a menu id, its text and whether it is enabled; the insert entry names the
    // selected alarm's shown number.
    return {{kMenuAddEdit, "Add/Edit", true}, {kMenuDelete, "Delete", row >= 0}, {kMenuInsert, insert, IsInsertPossible()}};
}

void CAlarmDatabaseDlg::OnContextCommand(int id)
{
    if (id == kMenuAddEdit)
        OpenDetails(true, false);
    else if (id == kMenuDelete)
        DeleteSelected();
    else if (id == kMenuInsert && IsInsertPossible())
        OpenDetails(true, true);
}

void CAlarmDatabaseDlg::ShowContextMenu()
{
    // No menu is shown while the details window is open.
    if (m_pDetails != nullptr)
        return;
    wxMenu menu;
    for (const auto& [id, text, enabled] : ContextMenuItems()) {
        menu.Append(id, plat::ui::ToWx(text));
        menu.Enable(id, enabled);
    }
    // Dismissing the menu returns wxID_NONE, which runs no command.
    const int chosen = m_pList->GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE)
        OnContextCommand(chosen);
}

void CAlarmDatabaseDlg::OnOK()
{
    // Too many alarms keeps the dialog open after the message.
    if (m_alarms.size() > kMaxAlarmCount) {
        theApp().AppMessageBox(FormatString("%s (%d).", "Number of alarms are more than max limit",
                                            static_cast<int>(kMaxAlarmCount)),
                               plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    // The widths are saved on every OK, with or without changes, clamped to the uint16_t range.
    for (int column = 0; column < 10; ++column)
        AlarmListColumnWidths()[static_cast<size_t>(column)] =
            static_cast<uint16_t>(std::clamp(m_pList->GetColumnWidth(column), 0, 0xFFFF));
    // The attributes are written only after a change, so a plain OK leaves the project settings
    // untouched.
    if (m_bModified) {
        CProjectAttributes& attributes = AppProjectAttributes();
        attributes.m_bAlarmTimeStamp = m_bShowTimeStamp;
        attributes.m_bAlarmTextOnNewLine = m_bTextOnNewLine;
        attributes.m_nAlarmDateFormat = m_nDateFormat;
        attributes.m_nAlarmTimeFormat = m_nTimeFormat;
    }
    EndDialog(plat::IDOK);
}

void CAlarmDatabaseDlg::OnCancel()
{
    // The confirmation is asked only when something was changed.
    if (m_bModified && theApp().AppMessageBox("You would loose all the modifications done.\nDo you want to continue?",
                                              plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    EndDialog(plat::IDCANCEL);
}

int RunAlarmDatabaseCommand(wxWindow* parent, const std::function<void()>& onChanged)
{
    // The dialog works on copies of the project's tags and alarms; both are copied back only after
    // OK with a change, and onChanged then runs.
    CAlarmDatabaseDlg dialog(parent);
    CopyTagList(GetProjectTagList(), dialog.Access().LocalTags());
    CopyAlarmList(AlarmDatabase(), dialog.Alarms());
    const int result = dialog.DoModal();
    if (result == plat::IDOK && dialog.IsModified()) {
        CopyTagList(dialog.Access().LocalTags(), GetProjectTagList());
        CopyAlarmList(dialog.Alarms(), AlarmDatabase());
        SetProjectModified();
        if (onChanged)
            onChanged();
    }
    return result;
}
