/*
 * Builds the Project Attributes property sheet and its pages, each loading from and storing into
 * the sheet's copy of the application attributes. The sheet copies ApplicationProjectAttributes
 * and loads the project tags before creating the pages. Each page fills its controls in
 * OnInitDialog and writes back in OnOK or OnApply, reaching the copy through GetAttributesSheet.
 * Pages with tag combos bind them through a CTagControl against the sheet's shared
 * CTagDialogUtilities. Only an IDOK result saves the tags and copies the edited attributes back to
 * the application. In online edit mode a registered transfer function may then send them to the
 * PLC.
 */
#include "app/sheets/ProjectAttributesSheet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/project/ProjectLifecycle.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"

namespace {

// String table ids for the messages and captions, registered with the table below.
constexpr uint32_t kValueRangeTextId = 2499;
constexpr uint32_t kCom1TwiceTextId = 2723;
constexpr uint32_t kPlcPortTwiceTextId = 2724;
constexpr uint32_t kCom2TwiceTextId = 3591;
constexpr uint32_t kCom3TwiceTextId = 3593;
constexpr uint32_t kBarCodeTagTextId = 3416;
constexpr int kBarCodeTagKind = 29;

// Id-to-text pairs registered under "sheets"; captions for the tag combos are loaded from here by
// id.
constexpr std::array<plat::StringEntry, 25> kProjectAttributesStrings{{
    {kValueRangeTextId, "Value must be between %d and %d."},
    {2707, "Protection"},
    {CProjectAttributesSheet::kAlarmProtectionTextId, "Alarm Protection"},
    {kCom1TwiceTextId, "COM1 Port can be assigned only once"},
    {kPlcPortTwiceTextId, "PLC Port can be assigned only once"},
    {kCom2TwiceTextId, "COM2 Port can be assigned only once"},
    {kCom3TwiceTextId, "COM3 Port can be assigned only once"},
    {kBarCodeTagTextId, "BarCode Reader Tag"},
    {3424, "Current Screen Tag"},
    {3425, "WatchDog Tag"},
    {3426, "LowBattery Tag"},
    {3427, "ScreenBuffer Overflow Tag"},
    {3428, "Popup Keypad Tag"},
    {3429, "Current Language from PLC Tag"},
    {3430, "ErrorCode To PLC Tag"},
    {3431, "Error Flags Tag"},
    {3432, "ErrorCode To PLC Tag"},
    {3434, "Panel to PLC Switch Screen Number Tag"},
    {3435, "Beeper OnOff Tag"},
    {3436, "Clear Alarm Count Tag"},
    {3437, "Clear Alarm History Tag"},
    {3438, "Decrement Clock Tag"},
    {3439, "Increment Clock Tag"},
    {3440, "Switch Screen Tag"},
    {3441, "Trigger Screen Saver Tag"},
}};

// The index in this list is the stored port role: 0 not used, 1 COM1, 2 PLC port, 3 COM2, 4 COM3.
const std::array<const char*, 5> kPortRoleNames{"NOT USED", "COM1 port", "PLC port", "COM2 port", "COM3 port"};

// Thousands separators are stripped before conversion, so "1,200" is read as 1200.
int AttributesTextNumber(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c != ',')
            digits += c;
    return StringToInt(digits);
}

// The new choice starts with no selection; SetDlgItemSel picks the stored index later.
wxChoice* AttributesChoice(wxWindow* parent, int id, std::initializer_list<const char*> items)
{
    auto* choice = new wxChoice(parent, id);
    for (const char* item : items)
        choice->Append(item);
    return choice;
}

}  // namespace

void RegisterProjectAttributesStrings()
{
    // Must run before any page loads a caption or message text by id.
    plat::StringTable::Instance().Register("sheets", kProjectAttributesStrings);
}

// ---- page base --------------------------------------------------------------------------

CProjectAttributesPageBase::CProjectAttributesPageBase(wxWindow* book, int dialogId, std::string title)
{
    // Create runs before the title is set, so the page window exists when SetPageTitle is called.
    Create(book, dialogId);
    SetPageTitle(std::move(title));
}

CProjectAttributesSheet* CProjectAttributesPageBase::GetAttributesSheet() const
{
    return dynamic_cast<CProjectAttributesSheet*>(GetSheet());
}

CProjectAttributes& CProjectAttributesPageBase::Attributes() const
{
    // Assumes the page sits in a CProjectAttributesSheet; the reference is to the sheet's working
    // copy, not the application's attributes.
    return GetAttributesSheet()->m_attributes;
}

CTagDialogUtilities* CProjectAttributesPageBase::Tags() const
{
    CProjectAttributesSheet* sheet = GetAttributesSheet();
    // Null when the page is not inside a CProjectAttributesSheet.
    return sheet != nullptr ? &sheet->m_TagUtil : nullptr;
}

bool CProjectAttributesPageBase::OnSetActive()
{
    // Refills every bound tag combo on each activation so tags edited on another page show up.
    if (CTagControl* control = GetTagControl())
        control->FillAllTagCombos();
    return true;
}

bool CProjectAttributesPageBase::OnKillActive()
{
    CTagControl* control = GetTagControl();
    // Pages without a tag control may always be left; otherwise the control's check decides.
    return control == nullptr || control->OnKillActive(0) != 0;
}

// ---- General ----------------------------------------------------------------------------

CSpinValueCheck CheckSpinValue(const std::string& text, int lower, int upper)
{
    // Decides what to do with the typed text: whether it is accepted, whether the edit should be
    // rewritten with text, and whether the range message is shown.
    CSpinValueCheck check;
    const int value = AttributesTextNumber(text);
    // Fields with an upper bound above 1000 also accept 0: with lower 5, "0" passes while "3" is
    // replaced by "5" and a negative value is replaced as well.
    if (upper > 1000) {
        if (value < 0 || (value >= 1 && value < lower)) {
            check = {false, true, std::to_string(lower), false};
            return check;
        }
    } else if (value < lower) {
        check = {false, true, std::to_string(lower), false};
        return check;
    }
    // Too large: the last typed character is removed, so "123" with upper 99 becomes "12", and the
    // range message is shown.
    if (value > upper) {
        check.accepted = false;
        check.replaceText = true;
        check.text = text.empty() ? text : text.substr(0, text.size() - 1);
        check.showRangeMessage = true;
    }
    return check;
}

CProjectAttributesPage1::CProjectAttributesPage1(wxWindow* book)
    : CProjectAttributesPageBase(book, kDialogId, "General")
{
    static constexpr std::array<const char*, 5> labels{"Power-up Screen", "Alarm Display Time (seconds)",
                                                       "Alarm List Size", "Display Saver Time (minutes)",
                                                       "Default Language"};
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Three columns per row: label, edit, spin button.
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    for (size_t i = 0; i < kSpinFields.size(); ++i) {
        const SpinField& field = kSpinFields[i];
        grid->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, field.edit, wxString(), wxDefaultPosition, wxSize(70, -1));
        edit->SetMaxLength(static_cast<unsigned long>(field.limit));
        // Each keystroke checks the field against its bounds; the index selects the entry in
        // kSpinFields.
        edit->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { ValidateSpinValue(i); });
        grid->Add(edit);
        auto* spin = new wxSpinButton(this, field.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(field.lower, field.upper);
        // The spin writes its position back into the paired edit.
        spin->Bind(wxEVT_SPIN, [this, i](wxSpinEvent& event) {
            SetDlgItemInt(kSpinFields[i].edit, event.GetPosition());
        });
        grid->Add(spin);
    }
    sizer->Add(grid, 0, wxALL, 8);
    auto* beeper = new wxBoxSizer(wxHORIZONTAL);
    beeper->Add(new wxStaticText(this, wxID_ANY, "Beeper"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    beeper->Add(new wxRadioButton(this, kIdBeeperYes, "Yes", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    beeper->Add(new wxRadioButton(this, kIdBeeperNo, "No"), 0, wxLEFT, 8);
    sizer->Add(beeper, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* clock = new wxBoxSizer(wxHORIZONTAL);
    clock->Add(new wxStaticText(this, wxID_ANY, "Clock"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    clock->Add(new wxRadioButton(this, kIdClockInternal, "Internal", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    clock->Add(new wxRadioButton(this, kIdClockExternal, "External"), 0, wxLEFT, 8);
    sizer->Add(clock, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(new wxCheckBox(this, kIdLargeKeypad, "Display large key pad on PLC\n    (Defaults to smaller one)"), 0,
               wxALL, 8);
    SetSizer(sizer);
}

bool CProjectAttributesPage1::OnInitDialog()
{
    CProjectAttributesPageBase::OnInitDialog();
    const CProjectAttributes& attributes = Attributes();
    // Same order as the labels and kSpinFields: power-up screen, alarm display time, alarm list
    // size, display saver time, default language.
    const std::array<int, 5> values{attributes.m_powerUpScreen.GetValue(), attributes.m_nAlarmDisplayTime,
                                    attributes.m_nAlarmListSize, attributes.m_displaySaverTime.GetValue(),
                                    attributes.m_nDefaultLanguage};
    for (size_t i = 0; i < kSpinFields.size(); ++i) {
        if (auto* edit = FindCtrl<wxTextCtrl>(kSpinFields[i].edit))
            edit->ChangeValue(std::to_string(values[i]));
        if (auto* spin = FindCtrl<wxSpinButton>(kSpinFields[i].spin))
            spin->SetValue(values[i]);
    }
    // Only a stored 1 selects Yes; any other value selects No.
    CheckRadioButton(kIdBeeperYes, kIdBeeperNo, attributes.m_bBeeperEnabled == 1 ? kIdBeeperYes : kIdBeeperNo);
    CheckRadioButton(kIdClockExternal, kIdClockInternal,
                     attributes.m_nClockSource == 0 ? kIdClockInternal : kIdClockExternal);
    CheckDlgButton(kIdLargeKeypad, attributes.m_bLargeKeypadOnPlc ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    // On panels whose resolution code is not 0 the large keypad option is cleared and cannot be
    // changed.
    if (GetPanel().GetPanelResolution(GetAttributesSheet()->m_nPanelType) != 0) {
        CheckDlgButton(kIdLargeKeypad, plat::ui::BST_UNCHECKED);
        EnableDlgItem(kIdLargeKeypad, false);
    }
    // From here on text events validate; before it the text changes made while loading are not
    // checked.
    m_bInitialized = true;
    Layout();
    return true;
}

bool CProjectAttributesPage1::ValidateSpinValue(size_t field)
{
    // Skipped before initialization and for out-of-range field indexes, treated as accepted.
    if (!m_bInitialized || field >= kSpinFields.size())
        return true;
    const SpinField& spinField = kSpinFields[field];
    auto* edit = FindCtrl<wxTextCtrl>(spinField.edit);
    if (edit == nullptr)
        return true;
    const CSpinValueCheck check = CheckSpinValue(plat::ui::FromWx(edit->GetValue()), spinField.lower, spinField.upper);
    // The rewritten text goes in with ChangeValue, which sends no text event, so the check does
    // not run again on its own output.
    if (check.replaceText) {
        edit->ChangeValue(plat::ui::ToWx(check.text));
        edit->SetInsertionPointEnd();
        edit->SetFocus();
    }
    if (check.showRangeMessage)
        theApp().AppMessageBoxFormat(kValueRangeTextId, plat::MB_OK, spinField.lower, spinField.upper);
    // The spin follows the edit only while the value is within the spin's range.
    if (auto* spin = FindCtrl<wxSpinButton>(spinField.spin)) {
        const int value = AttributesTextNumber(plat::ui::FromWx(edit->GetValue()));
        if (value >= spinField.lower && value <= spinField.upper)
            spin->SetValue(value);
    }
    return check.accepted;
}

void CProjectAttributesPage1::OnOK()
{
    CProjectAttributes& attributes = Attributes();
    std::array<int, 5> values{};
    for (size_t i = 0; i < kSpinFields.size(); ++i)
        values[i] = AttributesTextNumber(GetDlgItemText(kSpinFields[i].edit));
    attributes.m_powerUpScreen.SetValue(values[0]);
    attributes.m_nAlarmDisplayTime = static_cast<uint8_t>(values[1]);
    attributes.m_nAlarmListSize = static_cast<uint8_t>(values[2]);
    // A non-zero saver time is taken from the spin button, which holds the last in-range value; 0
    // is stored as typed.
    int saver = values[3];
    if (saver != 0)
        if (auto* spin = FindCtrl<wxSpinButton>(kSpinFields[3].spin))
            saver = spin->GetValue();
    attributes.m_displaySaverTime.SetValue(saver);
    attributes.m_nDefaultLanguage = static_cast<uint8_t>(values[4]);
    attributes.m_bBeeperEnabled = IsDlgButtonChecked(kIdBeeperYes) == plat::ui::BST_CHECKED ? 1 : 0;
    // Internal clock is stored as 0, external as 1.
    attributes.m_nClockSource = IsDlgButtonChecked(kIdClockInternal) == plat::ui::BST_CHECKED ? 0 : 1;
    attributes.m_bLargeKeypadOnPlc = IsDlgButtonChecked(kIdLargeKeypad) == plat::ui::BST_CHECKED ? 1 : 0;
}

// ---- Printer ----------------------------------------------------------------------------

CProjectAttributesPage2::CProjectAttributesPage2(wxWindow* book)
    : CProjectAttributesPageBase(book, kDialogId, "Printer")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* baud = new wxBoxSizer(wxHORIZONTAL);
    baud->Add(new wxStaticText(this, wxID_ANY, "Baud Rate"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // The selection index, 0 to 5, is what is stored as the printer baud rate.
    baud->Add(AttributesChoice(this, kIdBaudRate, {"1200", "2400", "4800", "9600", "19200", "38400"}));
    sizer->Add(baud, 0, wxALL, 8);
    // Adds a labelled row of radio buttons; the first in each call starts a new group so the rows
    // are independent.
    auto radios = [this, sizer](const char* label, std::initializer_list<std::pair<int, const char*>> items) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        bool first = true;
        for (const auto& [id, text] : items) {
            row->Add(new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0), 0,
                     wxRIGHT, 8);
            first = false;
        }
        sizer->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    };
    radios("Parity", {{kIdParityNone, "None"}, {kIdParityEven, "Even"}, {kIdParityOdd, "Odd"}});
    radios("Data Bits", {{kIdSevenBits, "Seven"}, {kIdEightBits, "Eight"}});
    radios("Stop Bits", {{kIdOneStop, "One"}, {kIdTwoStop, "Two"}});
    sizer->Add(new wxCheckBox(this, kIdRequireCts, "Require CTS"), 0, wxLEFT | wxBOTTOM, 8);
    sizer->Add(new wxCheckBox(this, kIdControlRts, "Control RTS"), 0, wxLEFT | wxBOTTOM, 8);
    sizer->Add(new wxCheckBox(this, kIdRs485, "Select RS485"), 0, wxLEFT | wxBOTTOM, 8);
    auto* tag = new wxBoxSizer(wxHORIZONTAL);
    tag->Add(new wxStaticText(this, wxID_ANY, "Bar Code Reader Tag"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    tag->Add(new CTagComboBox(this, kIdBarCodeTag, wxSize(200, -1)));
    sizer->Add(tag, 0, wxALL, 8);
    SetSizer(sizer);
}

bool CProjectAttributesPage2::OnInitDialog()
{
    CProjectAttributesPageBase::OnInitDialog();
    const CProjectAttributes& attributes = Attributes();
    SetDlgItemSel(kIdBaudRate, attributes.m_nPrinterBaudRate);
    // Stored parity 2 is even, 1 is odd, anything else none.
    CheckRadioButton(kIdParityNone, kIdParityOdd,
                     attributes.m_nPrinterParity == 2 ? kIdParityEven
                                                      : (attributes.m_nPrinterParity == 1 ? kIdParityOdd : kIdParityNone));
    CheckRadioButton(kIdSevenBits, kIdEightBits, attributes.m_nPrinterDataBits == 1 ? kIdEightBits : kIdSevenBits);
    CheckRadioButton(kIdOneStop, kIdTwoStop, attributes.m_nPrinterStopBits == 1 ? kIdTwoStop : kIdOneStop);
    CheckDlgButton(kIdRequireCts, attributes.m_bPrinterRequiresCts ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdControlRts, attributes.m_bPrinterControlsRts ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdRs485, attributes.m_bPrinterRs485 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    // The tag id is copied into a member because the combo is bound to its address.
    m_nBarCodeTag = attributes.m_barCodeTag.GetValue();
    m_tagControl.Init(this, 1, Tags());
    // One combo, index 0, bound to the bar code tag with its kind and caption.
    m_tagControl.BindCombo(0, &m_nBarCodeTag, kBarCodeTagKind, GetDlgItem(kIdBarCodeTag),
                           plat::StringTable::Instance().Load(kBarCodeTagTextId));
    Layout();
    return true;
}

void CProjectAttributesPage2::OnOK()
{
    CProjectAttributes& attributes = Attributes();
    // No baud selection (-1) is stored as 0.
    attributes.m_nPrinterBaudRate = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdBaudRate)));
    attributes.m_nPrinterParity = IsDlgButtonChecked(kIdParityEven) ? 2 : (IsDlgButtonChecked(kIdParityOdd) ? 1 : 0);
    attributes.m_nPrinterDataBits = IsDlgButtonChecked(kIdEightBits) ? 1 : 0;
    attributes.m_nPrinterStopBits = IsDlgButtonChecked(kIdTwoStop) ? 1 : 0;
    attributes.m_bPrinterRequiresCts = IsDlgButtonChecked(kIdRequireCts) ? 1 : 0;
    attributes.m_bPrinterControlsRts = IsDlgButtonChecked(kIdControlRts) ? 1 : 0;
    attributes.m_bPrinterRs485 = IsDlgButtonChecked(kIdRs485) ? 1 : 0;
    // The tag is read back from the combo text through the sheet's tag utilities.
    attributes.m_barCodeTag.SetValue(
        static_cast<int32_t>(Tags()->GetTagIdFromCombo(GetTagComboText(GetDlgItem(kIdBarCodeTag)))));
}

// ---- Passwords --------------------------------------------------------------------------

CProjectAttributesPage3::CProjectAttributesPage3(wxWindow* book)
    : CProjectAttributesPageBase(book, kDialogId, "Passwords")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_rows.Build(this, sizer);
    SetSizer(sizer);
}

bool CProjectAttributesPage3::OnInitDialog()
{
    CProjectAttributesPageBase::OnInitDialog();
    // The captions use the "Protection" text followed by a space as their prefix.
    m_rows.Init(Attributes(), Tags(), plat::StringTable::Instance().Load(2707) + " ");
    Layout();
    return true;
}

bool CProjectAttributesPage3::OnKillActive()
{
    // Names are stored on every page change, and the tag check runs only if that succeeds.
    if (!m_rows.StoreNames(Attributes()))
        return false;
    return m_rows.m_tagControl.OnKillActive(0) != 0;
}

bool CProjectAttributesPage3::OnApply()
{
    // Tag rows are checked first, then passwords stored, then names; the first failure stops the
    // apply.
    if (!m_rows.CheckTagRows())
        return false;
    if (!m_rows.StorePasswords(Attributes()))
        return false;
    return m_rows.StoreNames(Attributes());
}

void CProjectAttributesPage3::OnOK()
{
    // The apply result is ignored here.
    OnApply();
}

// ---- system tags ------------------------------------------------------------------------

const std::array<CSystemTagCombo, 11> CProjectAttributesPage5::kCombos{{
    {1329, "Current Screen (word)", &CProjectAttributes::m_currentScreenTag, 33, 3424, false},
    {1458, "Good Communication Toggle (Discrete)", &CProjectAttributes::m_watchdogTag, 75, 3425, false},
    {1459, "Low Battery (Discrete)", &CProjectAttributes::m_lowBatteryTag, 74, 3426, false},
    {1460, "Screen Buffer Overflow (Discrete)", &CProjectAttributes::m_screenBufferOverflowTag, 73, 3427, false},
    {1461, "Popup Keypad (Discrete)", &CProjectAttributes::m_popupKeypadTag, 72, 3428, false},
    {1462, "Current Language Number (word)", &CProjectAttributes::m_currentLanguageTag, 70, 3429, false},
    {1463, "Error Code Value (word)", &CProjectAttributes::m_plc1ErrorCodeTag, 35, 3430, false},
    {1464, "PLC Error  (Discrete)", &CProjectAttributes::m_plc1ErrorFlagTag, 34, 3431, false},
    {1470, "Error Code Value (word)", &CProjectAttributes::m_plc2ErrorCodeTag, 35, 3432, true},
    {1471, "PLC Error  (Discrete)", &CProjectAttributes::m_plc2ErrorFlagTag, 34, 3431, true},
    {1465, "Switch to Screen Number (Map To Internal Tag Only)", &CProjectAttributes::m_panelSwitchScreenTag, 32, 3434,
     false},
}};

// Each row gives the combo id, the label, the attribute member, the kind passed to BindCombo, the
// caption text id and whether the row belongs to PLC 2. Combo ids only need to be unique within
// one page.
const std::array<CSystemTagCombo, 8> CProjectAttributesPage6::kCombos{{
    {1464, "Switch to Screen Number (word)", &CProjectAttributes::m_switchScreenTag, 32, 3440, false},
    {1330, "Beeper On / Off (Discrete)", &CProjectAttributes::m_beeperTag, 65, 3435, false},
    {1331, "Increase Clock by 1 hour (Discrete)", &CProjectAttributes::m_incrementClockTag, 69, 3439, false},
    {1332, "Decrease Clock by 1 hour (Discrete)", &CProjectAttributes::m_decrementClockTag, 68, 3438, false},
    {1333, "Clear Alarm History (Discrete)", &CProjectAttributes::m_clearAlarmHistoryTag, 66, 3437, false},
    {1334, "Clear Alarm Count (Discrete)", &CProjectAttributes::m_clearAlarmCountTag, 67, 3436, false},
    {1002, "Trigger Screen Saver (Discrete)", &CProjectAttributes::m_triggerScreenSaverTag, 71, 3441, false},
    {1003, "Select Current Language (word)", &CProjectAttributes::m_languageSelectTag, 70, 3429, false},
}};

// Builds a two-column grid of label and tag combo for the given rows; the rows array must outlive
// the page, as it is read again in OnInitDialog and OnOK.
CSystemTagsPage::CSystemTagsPage(wxWindow* book, int dialogId, std::string title, const CSystemTagCombo* combos,
                                 size_t count)
    : CProjectAttributesPageBase(book, dialogId, std::move(title)), m_pCombos(combos), m_nCount(count)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    for (size_t i = 0; i < count; ++i) {
        // The PLC 2 labels have ids of their own, for showing and hiding.
        const int labelId = combos[i].plc2 ? (combos[i].comboId == 1470 ? CProjectAttributesPage5::kIdPlc2CodeLabel
                                                                         : CProjectAttributesPage5::kIdPlc2FlagLabel)
                                           : wxID_ANY;
        // The error tags of each PLC stand under its own heading.
        if (dialogId == CProjectAttributesPage5::kDialogId && (combos[i].comboId == 1463 || combos[i].comboId == 1470)) {
            // On the Panel to PLC page a heading row with an empty second column is inserted
            // before each PLC's error code combo.
            const bool second = combos[i].comboId == 1470;
            grid->Add(new wxStaticText(this, second ? CProjectAttributesPage5::kIdPlc2Group : wxID_ANY,
                                       second ? "PLC 2" : "PLC 1"));
            grid->AddSpacer(0);
        }
        grid->Add(new wxStaticText(this, labelId, combos[i].label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new CTagComboBox(this, combos[i].comboId, wxSize(200, -1)));
    }
    sizer->Add(grid, 0, wxALL, 8);
    SetSizer(sizer);
}

bool CSystemTagsPage::IsShownCombo(size_t index) const
{
    // PLC 2 rows count as shown only with a dual driver loaded.
    return !m_pCombos[index].plc2 || GetProgramLoader().IsDualDriver();
}

bool CSystemTagsPage::OnInitDialog()
{
    CProjectAttributesPageBase::OnInitDialog();
    const CProjectAttributes& attributes = Attributes();
    // The tag control gets one slot per row, in table order.
    m_tagControl.Init(this, static_cast<int>(m_nCount), Tags());
    for (size_t i = 0; i < m_nCount; ++i) {
        // Each tag id is kept in m_tagIds, whose element address is what the combo is bound to.
        m_tagIds[i] = (attributes.*(m_pCombos[i].field)).GetValue();
        m_tagControl.BindCombo(static_cast<int>(i), &m_tagIds[i], m_pCombos[i].operandKind,
                               GetDlgItem(m_pCombos[i].comboId),
                               plat::StringTable::Instance().Load(m_pCombos[i].captionId));
    }
    Layout();
    return true;
}

void CSystemTagsPage::OnOK()
{
    CProjectAttributes& attributes = Attributes();
    for (size_t i = 0; i < m_nCount; ++i) {
        // A hidden combo keeps the stored tag.
        if (!IsShownCombo(i))
            continue;
        // Hidden rows were skipped above, so a single-driver project keeps its PLC 2 tags
        // unchanged.
        const uint32_t tagId = Tags()->GetTagIdFromCombo(GetTagComboText(GetDlgItem(m_pCombos[i].comboId)));
        (attributes.*(m_pCombos[i].field)).SetValue(static_cast<int32_t>(tagId));
    }
}

CProjectAttributesPage5::CProjectAttributesPage5(wxWindow* book)
    : CSystemTagsPage(book, kDialogId, "Panel to PLC", kCombos.data(), kCombos.size())
{
}

bool CProjectAttributesPage5::OnInitDialog()
{
    // The base binds every combo first, including the PLC 2 ones that may be hidden below.
    CSystemTagsPage::OnInitDialog();
    const bool dual = GetProgramLoader().IsDualDriver();
    // PLC 2 combos, their labels and the PLC 2 heading are shown only with a dual driver.
    for (int id : {1470, 1471, kIdPlc2CodeLabel, kIdPlc2FlagLabel, kIdPlc2Group})
        ShowDlgItem(id, dual);
    Layout();
    return true;
}

CProjectAttributesPage6::CProjectAttributesPage6(wxWindow* book)
    : CSystemTagsPage(book, kDialogId, "PLC to PLC", kCombos.data(), kCombos.size())
{
}

// ---- Language ---------------------------------------------------------------------------

CProjectAttributesPage7::CProjectAttributesPage7(wxWindow* book)
    : CProjectAttributesPageBase(book, kDialogId, "Language")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    // Two empty cells place the System Language heading over the third column.
    grid->Add(new wxStaticText(this, wxID_ANY, wxString()));
    grid->Add(new wxStaticText(this, wxID_ANY, wxString()));
    grid->Add(new wxStaticText(this, kIdSystemLanguageLabel, "System Language"));
    for (size_t i = 0; i < kNameIds.size(); ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Language #%d", static_cast<int>(i + 1))), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, kNameIds[i], wxString(), wxDefaultPosition, wxSize(160, -1));
        edit->SetMaxLength(CProjectAttributes::kLanguageNameChars);
        grid->Add(edit);
        // The choice ids run consecutively from kFirstSystemLanguageCombo, one per language.
        grid->Add(new wxChoice(this, kFirstSystemLanguageCombo + static_cast<int>(i)));
    }
    sizer->Add(grid, 0, wxALL, 8);
    SetSizer(sizer);
}

bool CProjectAttributesPage7::OnInitDialog()
{
    CProjectAttributesPageBase::OnInitDialog();
    for (size_t i = 0; i < kNameIds.size(); ++i) {
        SetDlgItemText(kNameIds[i], Attributes().m_strLanguageNames[i]);
        // The system language choices and their heading are hidden on every initialization.
        ShowDlgItem(kFirstSystemLanguageCombo + static_cast<int>(i), false);
    }
    ShowDlgItem(kIdSystemLanguageLabel, false);
    Layout();
    return true;
}

void CProjectAttributesPage7::OnOK()
{
    CProjectAttributes& attributes = Attributes();
    for (size_t i = 0; i < kNameIds.size(); ++i) {
        attributes.m_strLanguageNames[i] =
            app_text::CutToChars(GetDlgItemText(kNameIds[i]), CProjectAttributes::kLanguageNameChars);
        // The combos are never filled: no selection, stored as 255.
        attributes.m_languageSystemCodes[i] =
            static_cast<uint8_t>(GetDlgItemSel(kFirstSystemLanguageCombo + static_cast<int>(i)));
    }
}

// ---- Ports ------------------------------------------------------------------------------

CProjectAttributesPage8::CProjectAttributesPage8(wxWindow* book) : CProjectAttributesPageBase(book, kDialogId, "Ports")
{
    static constexpr std::array<const char*, 6> labels{"Computer Interface", "PLC 1 Driver", "PLC 2 Driver",
                                                       "Printer", "Slave", "Bar Code Reader"};
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    for (size_t i = 0; i < kRoleIds.size(); ++i) {
        // Only the PLC 2 label gets its own id so it can be hidden with its choice.
        grid->Add(new wxStaticText(this, i == 2 ? kIdPlc2Label : wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        auto* choice = new wxChoice(this, kRoleIds[i]);
        // Every role choice offers the same five entries, in stored-role order.
        for (const char* name : kPortRoleNames)
            choice->Append(name);
        grid->Add(choice);
    }
    sizer->Add(grid, 0, wxALL, 8);
    SetSizer(sizer);
}

bool CProjectAttributesPage8::OnInitDialog()
{
    CProjectAttributesPageBase::OnInitDialog();
    // Stored roles outside the list show as "NOT USED".
    for (size_t i = 0; i < kRoleIds.size(); ++i)
        SetDlgItemSel(kRoleIds[i], Attributes().m_portRoles[i] < kPortRoleNames.size() ? Attributes().m_portRoles[i] : 0);
    const bool dual = GetProgramLoader().IsDualDriver();
    // The PLC 2 driver row is visible only with a dual driver.
    ShowDlgItem(kRoleIds[2], dual);
    ShowDlgItem(kIdPlc2Label, dual);
    Layout();
    return true;
}

bool CProjectAttributesPage8::OnApply()
{
    std::array<int, kPortRoleNames.size()> counts{};
    // Only the first five choices are counted; "NOT USED" (0) may repeat freely. If COM1 is picked
    // for Computer Interface and Printer, counts[1] is 2.
    for (size_t i = 0; i < 5; ++i) {
        const int role = GetDlgItemSel(kRoleIds[i]);
        if (role >= 0 && role < static_cast<int>(counts.size()))
            ++counts[static_cast<size_t>(role)];
    }
    // Checked in this order: COM1, COM2, COM3, then the PLC port.
    for (const auto& [role, textId] : {std::pair{1, kCom1TwiceTextId}, std::pair{3, kCom2TwiceTextId},
                                       std::pair{4, kCom3TwiceTextId}, std::pair{2, kPlcPortTwiceTextId}}) {
        // The first duplicated port reports its message and blocks the apply; no roles are stored
        // then.
        if (counts[static_cast<size_t>(role)] >= 2) {
            theApp().AppMessageBoxById(textId, plat::MB_ICONINFORMATION);
            return false;
        }
    }
    // All six choices are stored, with no selection stored as 0.
    for (size_t i = 0; i < kRoleIds.size(); ++i)
        Attributes().m_portRoles[i] = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kRoleIds[i])));
    return true;
}

// ---- the sheet --------------------------------------------------------------------------

CProjectAttributesSheet::CProjectAttributesSheet(const std::string& caption, wxWindow* parent, int firstPage)
    : IdSheet(parent, caption), m_nPanelType(g_nPanelType)
{
    // The start page is set before the pages are added.
    SetStartPage(firstPage);
    AddPages();
}

void CProjectAttributesSheet::AddPages()
{
    // Tags load before the pages exist so their combos can be filled from them.
    m_TagUtil.LoadProjectTags();
    // Pages edit this copy; the application's attributes change only in CompleteModal.
    m_attributes = ApplicationProjectAttributes();
    wxWindow* book = GetBookCtrl();
    AddPage(m_pPage1 = new CProjectAttributesPage1(book));
    AddPage(m_pPage2 = new CProjectAttributesPage2(book));
    AddPage(m_pPage3 = new CProjectAttributesPage3(book));
    AddPage(m_pPage5 = new CProjectAttributesPage5(book));
    AddPage(m_pPage6 = new CProjectAttributesPage6(book));
    AddPage(m_pPage7 = new CProjectAttributesPage7(book));
    AddPage(m_pPage8 = new CProjectAttributesPage8(book));
    // The protection page keeps its own mask, copied in here and copied back in CompleteModal.
    m_pProtectionPage = new CProtectionPage(book);
    m_pProtectionPage->m_bProjectAttributesMode = true;
    m_pProtectionPage->m_nProtectionMask = m_attributes.m_nAlarmProtectionMask;
    m_pProtectionPage->SetPageTitle(plat::StringTable::Instance().Load(kAlarmProtectionTextId));
    AddPage(m_pProtectionPage);
}

bool CProjectAttributesSheet::OnInitDialog()
{
    return IdSheet::OnInitDialog();
}

void CProjectAttributesSheet::EnableTagNotifications(uint8_t enable)
{
    // Only these four pages carry tag controls; all of them exist once AddPages has run.
    for (CProjectAttributesPageBase* page :
         std::initializer_list<CProjectAttributesPageBase*>{m_pPage2, m_pPage3, m_pPage5, m_pPage6})
        if (CTagControl* control = page->GetTagControl())
            control->SetNotificationsEnabled(enable);
}

int CProjectAttributesSheet::DoModalAndApply()
{
    return CompleteModal(DoModal());
}

int CProjectAttributesSheet::CompleteModal(int result)
{
    // Any result other than IDOK leaves the application attributes and the project tags untouched.
    if (result != plat::IDOK)
        return result;
    g_bProjectAttributesChanged = true;
    m_TagUtil.SaveProjectTags();
    // The mask is taken from the protection page because that page does not write into
    // m_attributes itself.
    m_attributes.m_nAlarmProtectionMask = m_pProtectionPage->m_nProtectionMask;
    // The whole edited copy replaces the application's attributes at once.
    ApplicationProjectAttributes() = m_attributes;
    return result;
}

namespace {

std::function<bool()>& ProjectAttributesTransferSlot()
{
    // One transfer function for the whole program, empty until SetProjectAttributesTransfer is
    // called.
    static std::function<bool()> transfer;
    return transfer;
}

}  // namespace

void SetProjectAttributesTransfer(std::function<bool()> transfer)
{
    // Passing an empty function turns the transfer off again.
    ProjectAttributesTransferSlot() = std::move(transfer);
}

void FinishProjectAttributesCommand(int result)
{
    if (result != plat::IDOK)
        return;
    // Transfers only after OK, in online edit mode, and when a transfer function is set.
    if (theApp().m_nProjectMode != PROJECT_MODE_ONLINE_EDIT || !ProjectAttributesTransferSlot())
        return;
    wxBusyCursor wait;
    // The mark stays until the PLC has the attributes.
    if (ProjectAttributesTransferSlot()())
        g_bProjectAttributesChanged = false;
}

int RunProjectAttributesSheet(wxWindow* parent, uint32_t panelType)
{
    CProjectAttributesSheet sheet("Project Attributes", parent);
    // Set after construction but before DoModal, so it is in place when the pages run
    // OnInitDialog.
    sheet.m_nPanelType = panelType;
    const int result = sheet.DoModalAndApply();
    FinishProjectAttributesCommand(result);
    return result;
}
