/*
 * Edits one alarm at a time, either as a modeless child of the alarm database dialog that shares
 * that dialog's copies of tags and alarms, or as a standalone modal dialog on its own copies of
 * the project lists, which are written back on Apply. LoadAlarm fills the controls from the alarm
 * of m_nRequestedNumber, or from a fresh one. While m_bReady is set, the handlers write each edit
 * into m_alarm; OnApply validates it, stores it in the number-ordered list through StoreAlarm,
 * updates the owner's rows and moves on to the next number. m_saved holds the last loaded or
 * applied state, so Close can ask before discarding changes. m_nCountedTag names the tag whose
 * reference the stored alarm holds, so RestoreTagReference can undo a tag change that was never
 * applied.
 */
#include "databases/ui/AlarmDetailsEntryDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/sheets/ColourPicker.h"
#include "databases/ui/AlarmDatabaseDlg.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// The selection index of this list is stored as rangeOption, so the order of the items must match
// the range option values; the first two are the ones that use a high limit.
constexpr const char* kAlarmDetailsRanges[] = {"In the  Range", "Out of Range", "Equal",
                                               "Not Equal",     "Greater Than", "Less Than"};
// The selection index, 0 to 9, is stored as charSize; LoadAlarm clamps to that span.
constexpr const char* kAlarmDetailsSizes[] = {"6x8",   "8x16",  "8x32",  "8x64",  "16x16",
                                              "16x32", "16x64", "32x16", "32x32", "32x64"};
// Counted in characters of the wxString; the text handler cuts anything longer.
constexpr size_t kAlarmTextLimit = 200;
// Result codes of StoreAlarm: an existing alarm replaced in place, a new alarm placed before a
// higher number, or one appended at the end.
constexpr int kAlarmStoredEdited = 0;
constexpr int kAlarmStoredInserted = 1;
constexpr int kAlarmStoredAdded = 2;

// Builds a choice control holding the given item texts in order, so an item's index is its
// selection value.
wxChoice* AlarmDetailsChoice(wxWindow* parent, int id, std::initializer_list<const char*> items)
{
    auto* choice = new wxChoice(parent, id);
    for (const char* item : items)
        choice->Append(item);
    return choice;
}

}  // namespace

// With an owner, the dialog is that dialog's child and works on its tag access and alarm list
// directly. Without one, it copies the project tags and alarm database into its own members and
// points at those copies.
CAlarmDetailsEntryDlg::CAlarmDetailsEntryDlg(CAlarmDatabaseDlg* owner, wxWindow* parent)
    : IdDialog(owner != nullptr ? static_cast<wxWindow*>(owner) : plat::ui::TopModalDialogOr(parent), kDialogId,
               "Alarm Details"),
      m_pOwner(owner)
{
    if (owner != nullptr) {
        m_pAccess = &owner->Access();
        m_pAlarms = &owner->Alarms();
    } else {
        CopyTagList(GetProjectTagList(), m_ownAccess.LocalTags());
        CopyAlarmList(AlarmDatabase(), m_ownAlarms);
        m_pAccess = &m_ownAccess;
        m_pAlarms = &m_ownAlarms;
    }
    BuildControls();
    BindHandlers();
}

// Settles a tag picked but not applied, and clears the owner's pointer only when the owner still
// refers to this window.
CAlarmDetailsEntryDlg::~CAlarmDetailsEntryDlg()
{
    RestoreTagReference();
    if (m_pOwner != nullptr && m_pOwner->Details() == this)
        m_pOwner->ForgetDetails();
}

// Afterwards m_pAccess is null, which RestoreTagReference checks for, and the alarm list pointer
// moves to the dialog's own list.
void CAlarmDetailsEntryDlg::DetachFromOwner()
{
    m_pOwner = nullptr;
    m_pAccess = nullptr;
    m_pAlarms = &m_ownAlarms;
}

// Lays out the controls by id; the handlers and LoadAlarm reach them only through those ids.
void CAlarmDetailsEntryDlg::BuildControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxFlexGridSizer(2, 6, 8);
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    number->Add(new wxTextCtrl(this, kIdNumber, "", wxDefaultPosition, wxSize(70, -1)));
    auto* numberSpin = new wxSpinButton(this, kIdNumberSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // Shown alarm numbers run from 1 to 999; OnNumberChanged wraps values outside that span.
    numberSpin->SetRange(1, 999);
    number->Add(numberSpin);
    top->Add(new wxStaticText(this, wxID_ANY, "Alarm Number"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(number);
    top->Add(new wxStaticText(this, wxID_ANY, "Alarm Tag"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(new CTagComboBox(this, kIdTag, wxSize(260, -1)));
    sizer->Add(top, 0, wxALL, 8);

    auto* condition = new wxBoxSizer(wxHORIZONTAL);
    auto* state = new wxStaticBoxSizer(wxVERTICAL, this, "Alarm State");
    state->Add(new wxRadioButton(state->GetStaticBox(), kIdOn, "&On", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    state->Add(new wxRadioButton(state->GetStaticBox(), kIdOff, "O&ff"));
    // The box is as wide as its caption, which the toolkit would otherwise cut.
    state->SetMinSize(wxSize(state->GetStaticBox()->GetTextExtent("Alarm State").x + 30, -1));
    condition->Add(state, 0, wxRIGHT | wxEXPAND, 8);
    auto* limits = new wxStaticBoxSizer(wxVERTICAL, this, "Limits");
    wxWindow* box = limits->GetStaticBox();
    limits->Add(AlarmDetailsChoice(box, kIdRange, {kAlarmDetailsRanges[0], kAlarmDetailsRanges[1], kAlarmDetailsRanges[2],
                                                   kAlarmDetailsRanges[3], kAlarmDetailsRanges[4], kAlarmDetailsRanges[5]}),
                0, wxEXPAND | wxBOTTOM, 4);
    auto* limitGrid = new wxFlexGridSizer(2, 4, 6);
    limitGrid->Add(new wxStaticText(box, wxID_ANY, "Low Limit"), 0, wxALIGN_CENTER_VERTICAL);
    limitGrid->Add(new wxTextCtrl(box, kIdLow, "", wxDefaultPosition, wxSize(120, -1)));
    limitGrid->Add(new wxStaticText(box, wxID_ANY, "High Limit"), 0, wxALIGN_CENTER_VERTICAL);
    limitGrid->Add(new wxTextCtrl(box, kIdHigh, "", wxDefaultPosition, wxSize(120, -1)));
    limits->Add(limitGrid);
    condition->Add(limits, 1, wxEXPAND);
    sizer->Add(condition, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    // The second limits group of the layout; it stays hidden.
    auto* hidden = new wxStaticBox(this, kIdLimitsGroup2, "Limits");
    hidden->Hide();

    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    flags->Add(new wxCheckBox(this, kIdLog, "&Log"), 0, wxRIGHT, 16);
    flags->Add(new wxCheckBox(this, kIdPrint, "&Print"), 0, wxRIGHT, 16);
    flags->Add(new wxCheckBox(this, kIdDisplay, "&Display"));
    sizer->Add(flags, 0, wxALL, 8);

    auto* message = new wxStaticBoxSizer(wxVERTICAL, this, "");
    wxWindow* messageBox = message->GetStaticBox();
    message->Add(new wxCheckBox(messageBox, kIdSendMessage, "Send Message To Qmx Marquee / Slave"), 0, wxBOTTOM, 4);
    auto* groupUnit = new wxBoxSizer(wxHORIZONTAL);
    groupUnit->Add(new wxStaticText(messageBox, wxID_ANY, "Group Number"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    groupUnit->Add(new wxChoice(messageBox, kIdGroup), 0, wxRIGHT, 16);
    groupUnit->Add(new wxStaticText(messageBox, wxID_ANY, "Unit Number (0 - 4095)"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    groupUnit->Add(new wxTextCtrl(messageBox, kIdUnit, "", wxDefaultPosition, wxSize(70, -1)));
    message->Add(groupUnit);
    sizer->Add(message, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* language = new wxBoxSizer(wxHORIZONTAL);
    language->Add(new wxStaticText(this, wxID_ANY, "Language"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    language->Add(new wxTextCtrl(this, kIdLanguage, "", wxDefaultPosition, wxSize(40, -1)));
    auto* languageSpin = new wxSpinButton(this, kIdLanguageSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // Up to nine languages; texts[language - 1] holds each one's text.
    languageSpin->SetRange(1, 9);
    language->Add(languageSpin);
    sizer->Add(language, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Alarm Text"), 0, wxLEFT | wxTOP, 8);
    auto* text = new wxTextCtrl(this, kIdText, "", wxDefaultPosition, wxSize(-1, 70), wxTE_MULTILINE);
    sizer->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* look = new wxFlexGridSizer(4, 6, 8);
    look->Add(new wxStaticText(this, wxID_ANY, "Char Size"), 0, wxALIGN_CENTER_VERTICAL);
    auto* sizes = new wxChoice(this, kIdCharSize);
    for (const char* size : kAlarmDetailsSizes)
        sizes->Append(size);
    look->Add(sizes);
    look->Add(new wxStaticText(this, wxID_ANY, "Text"), 0, wxALIGN_CENTER_VERTICAL);
    look->Add(new CColourPicker(this, kIdTextColour, wxDefaultPosition, wxSize(60, 24)));
    look->Add(new wxStaticText(this, wxID_ANY, "Horizontal"), 0, wxALIGN_CENTER_VERTICAL);
    look->Add(AlarmDetailsChoice(this, kIdHorizontal, {"Left", "Center", "Right"}));
    look->Add(new wxStaticText(this, wxID_ANY, "Background"), 0, wxALIGN_CENTER_VERTICAL);
    look->Add(new CColourPicker(this, kIdBackColour, wxDefaultPosition, wxSize(60, 24)));
    look->Add(new wxStaticText(this, wxID_ANY, "Vertical"), 0, wxALIGN_CENTER_VERTICAL);
    look->Add(AlarmDetailsChoice(this, kIdVertical, {"Top", "Center", "Bottom"}));
    sizer->Add(look, 0, wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdApply, "&Apply Changes"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdClose, "&Close"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdHelp, "&Help"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
}

// Most handlers return at once while m_bReady is false, so the code can fill controls without
// feeding the values back into m_alarm.
void CAlarmDetailsEntryDlg::BindHandlers()
{
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kIdApply);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kDialogId); }, kIdHelp);
    // Runs on mouse-down, before the click, so the kill-focus checks of a limit edit or the tag
    // combo do not show messages while the dialog closes. Skip lets the button still get the
    // click, and OnClose turns both back on if the user stays.
    if (wxWindow* close = GetDlgItem(kIdClose))
        close->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            m_bValidationAllowed = false;
            m_tagControl.SetNotificationsEnabled(0);
            event.Skip();
        });
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { if (m_bReady) { m_alarm.state = 1; } }, kIdOn);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { if (m_bReady) { m_alarm.state = 0; } }, kIdOff);
    // Binds a checkbox to one uint8_t member of the alarm through a member pointer, storing 1 or
    // 0.
    const auto toggle = [this](int id, uint8_t CAlarmDatabaseList::*flag) {
        Bind(wxEVT_CHECKBOX, [this, id, flag](wxCommandEvent&) {
            if (!m_bReady)
                return;
            m_alarm.*flag = IsDlgButtonChecked(id) ? 1 : 0;
            // Group and unit mean something only when a message is sent, so they follow this box.
            if (id == kIdSendMessage) {
                EnableDlgItem(kIdGroup, m_alarm.sendMessage != 0);
                EnableDlgItem(kIdUnit, m_alarm.sendMessage != 0);
            }
        }, id);
    };
    toggle(kIdLog, &CAlarmDatabaseList::log);
    toggle(kIdPrint, &CAlarmDatabaseList::print);
    toggle(kIdDisplay, &CAlarmDatabaseList::display);
    toggle(kIdSendMessage, &CAlarmDatabaseList::sendMessage);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_bReady)
            m_alarm.group = static_cast<uint16_t>(std::max(0, GetDlgItemSel(kIdGroup)));
    }, kIdGroup);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnRangeChanged(); }, kIdRange);
    // For the alignment choices, only selections 1 and 2 are kept; anything else, including -1,
    // becomes 0. Other fields take the selection with -1 raised to 0.
    const auto lookChoice = [this](int id, int32_t CAlarmDatabaseList::*field, bool alignment) {
        Bind(wxEVT_CHOICE, [this, id, field, alignment](wxCommandEvent&) {
            if (!m_bReady)
                return;
            const int selection = GetDlgItemSel(id);
            m_alarm.*field = alignment ? (selection == 1 || selection == 2 ? selection : 0) : std::max(0, selection);
            LiveChange();
        }, id);
    };
    lookChoice(kIdCharSize, &CAlarmDatabaseList::charSize, false);
    lookChoice(kIdHorizontal, &CAlarmDatabaseList::horizontalAlignment, true);
    lookChoice(kIdVertical, &CAlarmDatabaseList::verticalAlignment, true);
    Bind(UM_COLOUR_SELENDOK, [this](wxCommandEvent&) {
        if (!m_bReady)
            return;
        ReadColours();
        LiveChange();
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_bReady)
            return;
        // A multi-line edit takes no length limit of the toolkit's: the text is cut here.
        wxString typed = plat::ui::ToWx(GetDlgItemText(kIdText));
        if (typed.length() > kAlarmTextLimit) {
            // m_bReady is cleared around the rewrite so that setting the cut text does not run
            // this handler again.
            typed.Truncate(kAlarmTextLimit);
            m_bReady = false;
            SetDlgItemText(kIdText, plat::ui::FromWx(typed));
            m_bReady = true;
        }
        m_strText = plat::ui::FromWx(typed);
        // The language is clamped to 1..9 so the texts index stays in bounds even if
        // currentLanguage is off.
        m_alarm.texts[static_cast<size_t>(std::clamp(m_alarm.currentLanguage, 1, 9) - 1)] = m_strText;
        LiveChange();
    }, kIdText);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnLanguageEdited(); }, kIdLanguage);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNumberChanged(); }, kIdNumber);
    // The spin position is written into the number edit; OnNumberChanged then works from that
    // text.
    Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        SetDlgItemInt(kIdNumber, event.GetPosition());
    }, kIdNumberSpin);
    // Veto keeps the spin control from moving by itself; OnLanguageSpin works out the new
    // language, and OnLanguageEdited sets the spin to it.
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { OnLanguageSpin(1); event.Veto(); }, kIdLanguageSpin);
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { OnLanguageSpin(-1); event.Veto(); }, kIdLanguageSpin);
    for (int id : {kIdLow, kIdHigh})
        if (wxWindow* edit = GetDlgItem(id))
            edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
                event.Skip();
                // The check runs after the focus change has finished, so its message box and
                // SetFocus do not clash with the change still in progress.
                CallAfter([this] { ValidateLimits(); });
            });
    // Only the tag combo's selection change and focus loss, with result 2, count as a tag change.
    m_tagControl.m_fnNotified = [this](int, int notifyCode, int result) {
        if (m_bReady && result == 2 && (notifyCode == TAG_CBN_SELCHANGE || notifyCode == TAG_CBN_KILLFOCUS))
            OnTagChanged();
    };
}

// The tag control must be bound to m_alarm.tagId and the group choice filled before LoadAlarm,
// which fills both from the alarm.
bool CAlarmDetailsEntryDlg::OnInitDialog()
{
    const bool result = IdDialog::OnInitDialog();
    if (m_pOwner != nullptr) {
        const wxRect owner = m_pOwner->GetRect();
        // Places the window halfway between the screen origin and the owner's centre: for an owner
        // at x 200 and width 800, the centre is 600 and x becomes 300.
        Move((owner.x + owner.width / 2) / 2, (owner.y + owner.height / 2) / 2);
    }
    m_tagControl.Init(this, 1, m_pAccess);
    m_tagControl.BindCombo(0, &m_alarm.tagId, kAlarmOperandKind, GetDlgItem(kIdTag), "Alarm Tag");
    if (auto* group = FindCtrl<wxChoice>(kIdGroup)) {
        // Group numbers 0 to 15, so the selection index equals the group.
        group->Clear();
        for (int i = 0; i <= 15; ++i)
            group->Append(wxString::Format("%d", i));
    }
    ShowDlgItem(kIdLimitsGroup2, false);
    LoadAlarm();
    return result;
}

// The owner is disabled around the message box and enabled again afterwards; the answer is
// returned unchanged.
int CAlarmDetailsEntryDlg::ShowAlarmMessage(const std::string& text, long type)
{
    // The owner takes no input while the message is shown.
    if (m_pOwner != nullptr)
        m_pOwner->Enable(false);
    const int answer = theApp().AppMessageBox(text, type);
    if (m_pOwner != nullptr)
        m_pOwner->Enable(true);
    return answer;
}

void CAlarmDetailsEntryDlg::SetNumberSpin(uint32_t shownNumber)
{
    if (auto* spin = FindCtrl<wxSpinButton>(kIdNumberSpin))
        spin->SetValue(static_cast<int>(shownNumber));
    SetDlgItemInt(kIdNumber, static_cast<int>(shownNumber));
}

// Starts by settling the previous alarm's tag reference, then clears both flags so that filling
// the controls changes nothing in m_alarm and runs no limit check.
void CAlarmDetailsEntryDlg::LoadAlarm()
{
    RestoreTagReference();
    m_bReady = false;
    m_bValidationAllowed = false;

    const CAlarmDatabaseListArray& list = *m_pAlarms;
    uint32_t firstFree = kFirstAlarmNumber;
    bool found = false;
    // Looks up the requested number in the list; on a match, m_alarm becomes a copy of that entry.
    for (const auto& entry : list) {
        if (entry->number == firstFree)
            ++firstFree;
        if (entry->number == m_nRequestedNumber) {
            m_alarm = *entry;
            found = true;
            break;
        }
    }
    if (!found) {
        // No alarm has the number, so the first free number decides: if none is left, the first
        // alarm is shown as an edit; otherwise a reset alarm takes the requested number, or the
        // first free one when the request is outside the alarm number span.
        firstFree = FirstFreeAlarmNumber(list);
        if (firstFree > kLastAlarmNumber) {
            ShowAlarmMessage("Maximum Alarm Limit is reached. \nUnable to add.", plat::MB_OK | plat::MB_ICONINFORMATION);
            m_nRequestedNumber = kFirstAlarmNumber;
            if (!list.empty())
                m_alarm = *list.front();
            // Counts as found so the title and button read as an edit of the shown alarm.
            found = true;
        } else {
            m_alarm.Reset();
            if (m_nRequestedNumber > kLastAlarmNumber || m_nRequestedNumber < kFirstAlarmNumber)
                m_nRequestedNumber = firstFree;
            m_alarm.number = m_nRequestedNumber;
        }
    }
    const std::string shown = FormatString("%u", m_alarm.ShownNumber());
    // For example, a new alarm shown as 5 gets the title "Add New Alarm #5"; insert mode replaces
    // both texts whatever was found.
    std::string word = found ? "Edit Alarm Details" : "Add New Alarm";
    std::string button = found ? "Apply Changes" : "Add New Alarm";
    if (m_bInsertMode) {
        word = "Insert before Alarm";
        button = "Insert Alarm";
    }
    SetTitle(plat::ui::ToWx(FormatString("%s #%s", word.c_str(), shown.c_str())));
    SetDlgItemText(kIdApply, FormatString("&%s", button.c_str()));

    // The combo is pointed at this alarm's tagId again, and the counted tag is set to it, because
    // a loaded alarm holds its own reference.
    m_tagControl.m_ppTagIds[0] = &m_alarm.tagId;
    m_tagControl.FillAllTagCombos();
    m_nCountedTag = m_alarm.tagId;

    CheckDlgButton(kIdLog, m_alarm.log ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdPrint, m_alarm.print ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdDisplay, m_alarm.display ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdSendMessage, m_alarm.sendMessage ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    SetDlgItemSel(kIdGroup, std::min<int>(m_alarm.group, 15));
    SetDlgItemText(kIdUnit, FormatString("%d", m_alarm.unit));
    EnableDlgItem(kIdGroup, m_alarm.sendMessage != 0);
    EnableDlgItem(kIdUnit, m_alarm.sendMessage != 0);
    m_alarm.currentLanguage = std::clamp(m_alarm.currentLanguage, 1, 9);
    SetDlgItemInt(kIdLanguage, m_alarm.currentLanguage);
    if (auto* spin = FindCtrl<wxSpinButton>(kIdLanguageSpin))
        spin->SetValue(m_alarm.currentLanguage);
    m_strText = m_alarm.texts[static_cast<size_t>(m_alarm.currentLanguage - 1)];
    SetDlgItemText(kIdText, m_strText);
    SetNumberSpin(m_alarm.ShownNumber());

    // The limits are normalised before m_saved is taken, so a correction made here does not later
    // look like an unsaved change to OnClose.
    UpdateLimitControls(false);
    m_saved = m_alarm;
    // m_bFocusTag is false while the number edit is being typed in, so the caret stays there.
    if (m_bFocusTag)
        if (wxWindow* tag = GetDlgItem(kIdTag))
            tag->SetFocus();
    SetDlgItemSel(kIdCharSize, std::clamp(m_alarm.charSize, 0, 9));
    if (auto* picker = FindCtrl<CColourPicker>(kIdTextColour))
        picker->SetColour(m_alarm.textColour);
    if (auto* picker = FindCtrl<CColourPicker>(kIdBackColour))
        picker->SetColour(m_alarm.backgroundColour);
    const auto alignmentItem = [](int32_t value) { return value == 1 || value == 2 ? value : 0; };
    SetDlgItemSel(kIdHorizontal, alignmentItem(m_alarm.horizontalAlignment));
    SetDlgItemSel(kIdVertical, alignmentItem(m_alarm.verticalAlignment));
    // In insert mode the number is fixed to the alarm it goes before.
    EnableDlgItem(kIdNumber, !m_bInsertMode);
    EnableDlgItem(kIdNumberSpin, !m_bInsertMode);
    m_bReady = true;
    m_bValidationAllowed = true;
}

// Non-discrete tags get the range and limit controls, with the limits taken from the edits when
// fromControls is set, otherwise from the stored bytes. Discrete tags get the On and Off state and
// empty, disabled limits.
void CAlarmDetailsEntryDlg::UpdateLimitControls(bool fromControls)
{
    const uint8_t dataType = m_pAccess->GetTagDataType(m_alarm.tagId, kAlarmOperandKind, true);
    if (dataType != DISCRETE) {
        EnableDlgItem(kIdOn, false);
        EnableDlgItem(kIdOff, false);
        // The limit controls are enabled again only when they were disabled, as after a discrete
        // tag.
        if (wxWindow* low = GetDlgItem(kIdLow); low != nullptr && !low->IsEnabled()) {
            EnableDlgItem(kIdLow, true);
            EnableDlgItem(kIdHigh, true);
            EnableDlgItem(kIdRange, true);
        }
        const CValueTypeUtilities values(dataType);
        std::string low, high;
        bool rangeUsesHigh = m_alarm.rangeOption == ALARM_IN_RANGE || m_alarm.rangeOption == ALARM_OUT_OF_RANGE;
        if (fromControls) {
            low = GetDlgItemText(kIdLow);
            high = GetDlgItemText(kIdHigh);
            const int selection = GetDlgItemSel(kIdRange);
            if (selection >= 0)
                m_alarm.rangeOption = selection;
            // From the controls, the high limit counts only for the first two range items; with no
            // selection it does not count.
            rangeUsesHigh = selection >= 0 && selection < 2;
        } else {
            low = values.BytesToText(m_alarm.lowLimit);
            high = values.BytesToText(m_alarm.highLimit);
        }
        // An unreadable limit falls back to the type's bound, so the edits and bytes always hold
        // valid values.
        if (!values.IsValidValueText(low))
            low = values.GetMinValueText();
        if (!values.IsValidValueText(high))
            high = values.GetMaxValueText();
        // Example: In Range with low 50 and high 10 sets both edits back to the type's full
        // minimum and maximum.
        if (rangeUsesHigh && values.CompareValueTexts(low, high) > 0) {
            low = values.GetMinValueText();
            high = values.GetMaxValueText();
        }
        SetDlgItemText(kIdLow, low);
        SetDlgItemText(kIdHigh, high);
        values.TextToBytes(low, m_alarm.lowLimit);
        values.TextToBytes(high, m_alarm.highLimit);
        SetDlgItemSel(kIdRange, std::clamp(m_alarm.rangeOption, 0, 5));
        EnableDlgItem(kIdHigh, m_alarm.rangeOption == ALARM_IN_RANGE || m_alarm.rangeOption == ALARM_OUT_OF_RANGE);
    } else {
        EnableDlgItem(kIdOn, true);
        EnableDlgItem(kIdOff, true);
        if (auto* on = FindCtrl<wxRadioButton>(kIdOn))
            on->SetValue(m_alarm.state == 1);
        if (auto* off = FindCtrl<wxRadioButton>(kIdOff))
            off->SetValue(m_alarm.state != 1);
        m_alarm.lowLimit = {};
        m_alarm.highLimit = {};
        SetDlgItemText(kIdLow, "");
        SetDlgItemText(kIdHigh, "");
        EnableDlgItem(kIdLow, false);
        EnableDlgItem(kIdHigh, false);
        EnableDlgItem(kIdRange, false);
    }
}

// Returns true without checking while loading, while closing (unless force is set) and for
// discrete tags. Otherwise it checks low, then high and their order when the range uses the high
// limit, shows the first error, focuses the bad edit and returns false.
bool CAlarmDetailsEntryDlg::ValidateLimits(bool force)
{
    if (!m_bReady || (!m_bValidationAllowed && !force))
        return true;
    const uint8_t dataType = m_pAccess->GetTagDataType(m_alarm.tagId, kAlarmOperandKind, true);
    if (dataType == DISCRETE)
        return true;
    // Clearing m_bReady makes the kill-focus check caused by the message box return at once
    // instead of showing a second message.
    m_bReady = false;
    const CValueTypeUtilities values(dataType);
    const std::string low = GetDlgItemText(kIdLow);
    const std::string high = GetDlgItemText(kIdHigh);
    const bool usesHigh = m_alarm.rangeOption == ALARM_IN_RANGE || m_alarm.rangeOption == ALARM_OUT_OF_RANGE;
    int focus = 0;
    if (!values.IsValidValueText(low)) {
        ShowAlarmMessage("Error V01_1: Minimum value is not within range.", plat::MB_OK | plat::MB_ICONINFORMATION);
        focus = kIdLow;
    } else if (usesHigh && !values.IsValidValueText(high)) {
        ShowAlarmMessage("Error V01_2: Maximum value is not within range.", plat::MB_OK | plat::MB_ICONINFORMATION);
        focus = kIdHigh;
    } else if (usesHigh && values.CompareValueTexts(low, high) > 0) {
        ShowAlarmMessage("Error V01_3: Minimum value is greater than maximum value.",
                         plat::MB_OK | plat::MB_ICONINFORMATION);
        focus = kIdLow;
    } else {
        // The high bytes are written only when the text is valid, since an unused high edit may
        // hold anything.
        values.TextToBytes(low, m_alarm.lowLimit);
        if (values.IsValidValueText(high))
            values.TextToBytes(high, m_alarm.highLimit);
    }
    if (focus != 0)
        if (wxWindow* edit = GetDlgItem(focus))
            edit->SetFocus();
    m_bReady = true;
    return focus == 0;
}

// A change of range can make the high limit count, so the limits are checked again.
void CAlarmDetailsEntryDlg::OnRangeChanged()
{
    if (!m_bReady)
        return;
    const int selection = GetDlgItemSel(kIdRange);
    if (selection < 0)
        return;
    m_alarm.rangeOption = selection;
    EnableDlgItem(kIdHigh, selection == ALARM_IN_RANGE || selection == ALARM_OUT_OF_RANGE);
    ValidateLimits();
}

// Languages 1 up to one more than languageCount can be chosen, capped at kAlarmLanguageCount. For
// example, with 2 languages, typing 3 opens a third and raises languageCount to 3. Other values,
// such as partly typed text, are ignored.
void CAlarmDetailsEntryDlg::OnLanguageEdited()
{
    if (!m_bReady)
        return;
    bool ok = false;
    const int language = GetDlgItemInt(kIdLanguage, &ok);
    const int highest = std::min(kAlarmLanguageCount, m_alarm.languageCount + 1);
    if (!ok || language < 1 || language > highest)
        return;
    // The edit's text is saved under the old language before currentLanguage changes.
    m_alarm.texts[static_cast<size_t>(m_alarm.currentLanguage - 1)] = GetDlgItemText(kIdText);
    m_alarm.currentLanguage = language;
    m_alarm.languageCount = std::max(m_alarm.languageCount, language);
    // The text handler is held off so that loading the new language's text does not count as an
    // edit.
    m_bReady = false;
    m_strText = m_alarm.texts[static_cast<size_t>(language - 1)];
    SetDlgItemText(kIdText, m_strText);
    if (auto* spin = FindCtrl<wxSpinButton>(kIdLanguageSpin))
        spin->SetValue(language);
    m_bReady = true;
}

void CAlarmDetailsEntryDlg::OnLanguageSpin(int direction)
{
    if (!m_bReady)
        return;
    // Example: on language 1 with languageCount 1, up gives 2; from there, up can reach 3, because
    // languageCount is then 2.
    const int highest = std::min(kAlarmLanguageCount, m_alarm.languageCount + 1);
    const int language = std::clamp(m_alarm.currentLanguage + direction, 1, highest);
    SetDlgItemInt(kIdLanguage, language);
    OnLanguageEdited();
}

void CAlarmDetailsEntryDlg::ReadColours()
{
    if (auto* picker = FindCtrl<CColourPicker>(kIdTextColour))
        m_alarm.textColour = picker->GetColour();
    if (auto* picker = FindCtrl<CColourPicker>(kIdBackColour))
        m_alarm.backgroundColour = picker->GetColour();
}

// Only a standalone dialog stores each edit at once, into its own copy of the list; with an owner,
// nothing is stored until Apply.
void CAlarmDetailsEntryDlg::LiveChange()
{
    if (m_pOwner != nullptr)
        return;
    long row = -1;
    int how = 0;
    StoreAlarm(row, how);
}

// Keeps the list ordered by number. row returns the index of the stored entry, and how returns
// whether it was edited, inserted or added.
void CAlarmDetailsEntryDlg::StoreAlarm(long& row, int& how)
{
    CAlarmDatabaseListArray& list = *m_pAlarms;
    row = 0;
    how = kAlarmStoredAdded;
    auto at = list.begin();
    for (; at != list.end(); ++at, ++row) {
        if ((*at)->number == m_alarm.number) {
            if (m_bInsertMode) {
                // In insert mode, the new alarm goes before the alarm with the same number, and
                // the run of consecutive numbers after it moves up by one, stopping below
                // kLastAlarmNumber. Example: 1005, 1006, 1008 with an insert at 1005 gives 1005
                // (new), 1006, 1007, 1008.
                at = list.insert(at, std::make_unique<CAlarmDatabaseList>(m_alarm));
                uint32_t running = m_alarm.number;
                for (auto next = at + 1; next != list.end() && (*next)->number == running && running < kLastAlarmNumber;
                     ++next)
                    (*next)->number = ++running;
                how = kAlarmStoredInserted;
            } else {
                **at = m_alarm;
                how = kAlarmStoredEdited;
            }
            break;
        }
        if ((*at)->number > m_alarm.number) {
            list.insert(at, std::make_unique<CAlarmDatabaseList>(m_alarm));
            how = kAlarmStoredInserted;
            break;
        }
    }
    // With no equal or higher number, the alarm is appended, and row already equals its index.
    if (at == list.end())
        list.push_back(std::make_unique<CAlarmDatabaseList>(m_alarm));
    // The stored alarm now holds its tag's reference, so closing must not undo it.
    m_nCountedTag = m_alarm.tagId;
}

void CAlarmDetailsEntryDlg::OnApply()
{
    // When the tag control's OnKillActive returns 0, the limit controls are refreshed from the
    // typed values and nothing is stored.
    if (m_tagControl.OnKillActive() == 0) {
        UpdateLimitControls(true);
        return;
    }
    if (!m_tagControl.ValidateAllTags())
        return;
    // A limit typed but not yet left is taken, or refused, before the alarm is stored.
    if (!ValidateLimits(true))
        return;
    // The unit is read and range-checked only when a message is sent; otherwise the alarm's unit
    // stays as it was.
    if (IsDlgButtonChecked(kIdSendMessage)) {
        bool ok = false;
        const int unit = GetDlgItemInt(kIdUnit, &ok);
        if (!ok || unit < 0 || unit > 4095) {
            ShowAlarmMessage("Unit Number is out of range.", plat::MB_OK | plat::MB_ICONINFORMATION);
            if (wxWindow* edit = GetDlgItem(kIdUnit))
                edit->SetFocus();
            return;
        }
        m_alarm.unit = static_cast<uint16_t>(unit);
    }
    ReadColours();
    // m_saved is updated before storing, so Close sees no pending change for what was just
    // applied.
    m_saved = m_alarm;
    long row = -1;
    int how = kAlarmStoredEdited;
    StoreAlarm(row, how);
    // A standalone dialog copies its tags and alarms back into the project and ends with IDOK.
    if (m_pOwner == nullptr) {
        CopyTagList(m_ownAccess.LocalTags(), GetProjectTagList());
        CopyAlarmList(m_ownAlarms, AlarmDatabase());
        EndDialog(plat::IDOK);
        return;
    }
    CAlarmDatabaseList& stored = *(*m_pAlarms)[static_cast<size_t>(row)];
    // An edited alarm updates only its own row, and the dialog stays on that alarm.
    if (how == kAlarmStoredEdited) {
        m_pOwner->AddOrUpdateRow(stored, row);
        m_pOwner->EnsureRowVisible(row);
        m_pOwner->SetModified();
        return;
    }
    // An insert can renumber every later row, so all rows from it down are rewritten; an appended
    // alarm gets a new row.
    if (how == kAlarmStoredInserted)
        m_pOwner->RefreshRowsFrom(row);
    else
        row = m_pOwner->AddOrUpdateRow(stored, -1);
    m_pOwner->EnsureRowVisible(row);
    m_pOwner->SetModified();
    // The dialog moves on to the next shown number, wrapping to 1 after kMaxAlarmCount: 5 goes to
    // 6. Insert mode ends there.
    const uint32_t next = m_alarm.ShownNumber() >= kMaxAlarmCount ? 1 : m_alarm.ShownNumber() + 1;
    m_bInsertMode = false;
    SetNumberSpin(next);
    OnNumberChanged();
}

void CAlarmDetailsEntryDlg::OnNumberChanged()
{
    // Works only with an owner, whose list rows are selected to follow the number.
    if (!m_bReady || m_pOwner == nullptr)
        return;
    bool ok = false;
    int shown = GetDlgItemInt(kIdNumber, &ok);
    if (!ok)
        return;
    // Out-of-span numbers wrap: 0 becomes 999 and 1000 becomes 1. The stored number is the shown
    // one plus 1000, so 5 is stored as 1005.
    if (shown > 999)
        shown = 1;
    else if (shown < 1)
        shown = 999;
    m_nRequestedNumber = static_cast<uint32_t>(shown) + 1000;
    m_bFocusTag = false;
    // LoadAlarm runs when no row has the number, or when a row was selected but m_alarm is a
    // different alarm.
    if (!m_pOwner->SelectAlarmNumber(m_nRequestedNumber))
        LoadAlarm();
    else if (m_alarm.number != m_nRequestedNumber)
        LoadAlarm();
    m_bFocusTag = true;
}

// Returns false when the user keeps the dialog; then validation and tag notifications, which the
// Close button's mouse-down turned off, are turned back on.
bool CAlarmDetailsEntryDlg::OnClose()
{
    // The pickers are read first, so a colour change with no event still counts as a modification.
    ReadColours();
    if (!m_alarm.IsSame(m_saved) &&
        ShowAlarmMessage("You have pressed Close button.\nYou will loose all the modifications done to the current "
                         "alarm.\nDo you want to continue?",
                         plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES) {
        m_bValidationAllowed = true;
        m_tagControl.SetNotificationsEnabled(1);
        return false;
    }
    // An unapplied tag change gives its reference back before the window goes away.
    RestoreTagReference();
    if (m_pOwner != nullptr) {
        m_pOwner->ForgetDetails();
        // With an owner, the dialog is modeless and destroys itself; standalone, it ends the modal
        // loop with IDCANCEL.
        Destroy();
        return true;
    }
    EndDialog(plat::IDCANCEL);
    return true;
}

// Escape and the window's close go through the same prompt as the Close button.
void CAlarmDetailsEntryDlg::OnCancel() { (void)OnClose(); }

// If the alarm's tag differs from m_nCountedTag, the alarm's tag is released and the counted tag
// gets its reference back. Example: counted 12, combo now 30, so 30 is released and 12 is
// referenced again. Either way, the two become equal.
void CAlarmDetailsEntryDlg::RestoreTagReference()
{
    if (m_pAccess != nullptr && m_alarm.tagId != m_nCountedTag) {
        if (m_alarm.tagId != 0)
            m_pAccess->ReleaseTag(m_alarm.tagId, true);
        if (m_nCountedTag != 0) {
            // A local copy is passed, so whatever the call does to the id it is given stays out of
            // m_nCountedTag.
            uint32_t counted = m_nCountedTag;
            m_pAccess->AddTagReference(&counted, kAlarmOperandKind, true);
        }
    }
    m_nCountedTag = m_alarm.tagId;
}

// Runs the details dialog modally with no owner, on copies of the project lists, starting at the
// given stored number. It returns DoModal's result, IDOK after Apply.
int RunAlarmDetailsStandalone(wxWindow* parent, uint32_t number)
{
    CAlarmDetailsEntryDlg dialog(nullptr, parent);
    dialog.m_nRequestedNumber = number;
    return dialog.DoModal();
}
