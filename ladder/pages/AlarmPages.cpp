/*
 * Builds and runs two ladder instruction pages. The alarm page checks one input tag against four
 * set points, and each set point may be a tag or a constant. The change of value page takes a
 * sample rate, an input, an output and reserved tags. Each constructor lays out the controls and
 * binds radio and choice events; InitPage then ties the tag combos to the element's fields through
 * a CTagControl and loads the stored values. Radio clicks write each operand's tag-or-constant
 * source straight into the element. OnApply validates in a fixed order, stops at the first failure
 * with focus on that control, clears each operand's unused half and finally defers to the base
 * page.
 */
#include "ladder/pages/AlarmPages.h"

#include <array>

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "ladder/elements/Alarm.h"
#include "ladder/elements/RateElements.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

// Value operand names come first (index = operand), then the alarm tag names (index =
// kAlarmValueCount + i). The tag control slots and the error messages both rely on this order.
const std::array<const char*, kAlarmValueCount + kAlarmTagCount> kAlarmOperandNames{
    "Input", "High High", "High", "Low", "Low Low", "High High Alarm", "High Alarm", "Low Alarm", "Low Low Alarm"};
// One label per alarm tag combo, in the same order as the alarm names that follow the value names
// above.
const std::array<const char*, kAlarmTagCount> kAlarmTagLabels{
    "High High Alarm Tag  (Set when Input > HH)", "High Alarm Tag  (Set when Input > H)",
    "Low Alarm Tag  (Set when Input < L)", "Low Low Alarm Tag  (Set when Input < LL)"};

// GetDlgItem may return any window or none; the dynamic_cast turns both a null pointer and a
// non-combo window into a no-op.
void AlarmSetComboType(wxWindow* combo, int dataType)
{
    if (auto* tagCombo = dynamic_cast<CTagComboBox*>(combo))
        tagCombo->SetAllowedDataType(static_cast<uint32_t>(dataType));
}

}  // namespace

// ---- alarm ----------------------------------------------------------------------------------

CLadAlarmPage::CLadAlarmPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY,
            "Evaluates the current condition of an input, whether it is above or below certain setpoints (2 "
            "setpoints above and 2 below).");
    // The data type and display format choices start empty; InitPage fills them from the element.
    auto* types = new wxBoxSizer(wxHORIZONTAL);
    AddText(*types, wxID_ANY, "Data Type");
    types->Add(new wxChoice(this, kIdDataType, wxDefaultPosition, wxSize(kDataTypeChoiceWidth, -1)), 0, wxALL, 4);
    AddText(*types, wxID_ANY, "Display all values in");
    types->Add(new wxChoice(this, kIdFormat, wxDefaultPosition, wxSize(100, -1)), 0, wxALL, 4);
    PageSizer().Add(types);
    auto* grid = new wxFlexGridSizer(6, 4, 6);
    // Each row's controls take ids counting up from ValueId(operand, kOffTag). For operand 2 the
    // tag radio is 2210 + 20 + 0 = 2230 and its edit is 2233.
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand)
        AddTagOrConstantRow(this, grid, kAlarmOperandNames[operand], ValueId(operand, kOffTag));
    PageSizer().Add(grid, 0, wxALL, 6);
    auto* alarms = new wxFlexGridSizer(2, 4, 6);
    // Alarm combos get ids kIdAlarmFirst + i, which InitPage uses to find them again.
    for (size_t i = 0; i < kAlarmTagCount; ++i) {
        alarms->Add(new wxStaticText(this, wxID_ANY, kAlarmTagLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
        alarms->Add(new CTagComboBox(this, kIdAlarmFirst + static_cast<int>(i), wxSize(170, -1)));
    }
    PageSizer().Add(alarms, 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY, "High High, High, Low and Low Low must be of same data type.");
    // The input is always a tag.
    for (int offset : {kOffTag, kOffConstant, kOffEdit, kOffCaption})
        ShowDlgItem(ValueId(0, offset), false);

    // Either radio of any operand reruns the rule, and the rule rereads every row, not only the
    // one clicked.
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand)
        for (int offset : {kOffTag, kOffConstant})
            Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyRadioRule(); }, ValueId(operand, offset));
    // Passing false keeps a data type the user picked from being overwritten by the input tag's
    // type.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyDataTypeRule(false); }, kIdDataType);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateCaptions(); }, kIdFormat);
}

// Null when the page is not showing an alarm element; every method below returns early in that
// case.
CLadDrawAlarm* CLadAlarmPage::Element() const { return dynamic_cast<CLadDrawAlarm*>(m_pElement); }

void CLadAlarmPage::InitPage()
{
    CLadDrawAlarm* element = Element();
    if (element == nullptr)
        return;
    // Slots 0 to kAlarmValueCount - 1 hold the value operands and the alarm tags follow, so
    // OnTagChanged index 0 is always the input.
    m_pTagControl = &AddTagControl(static_cast<int>(kAlarmValueCount + kAlarmTagCount));
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand)
        m_pTagControl->BindCombo(static_cast<int>(operand), &element->m_nValueTagId[operand], kOperandKindAlarmValue,
                                 GetDlgItem(ValueId(operand, kOffCombo)), kAlarmOperandNames[operand]);
    for (size_t i = 0; i < kAlarmTagCount; ++i)
        m_pTagControl->BindCombo(static_cast<int>(kAlarmValueCount + i), &element->m_nAlarmTagId[i],
                                 kOperandKindAlarmTag, GetDlgItem(kIdAlarmFirst + static_cast<int>(i)),
                                 kAlarmOperandNames[kAlarmValueCount + i]);
    // The choices are loaded before the rows because the constants below are formatted in the
    // stored type and format.
    FillDataTypeChoice(kIdDataType, element->m_nDataType, kOperandKindAlarmValue);
    FillFormatChoice(kIdFormat, static_cast<uint32_t>(element->m_nDisplayFormat), element->m_nDataType);
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand) {
        SetTagNameCaption(GetDlgItem(ValueId(operand, kOffTag)), {});
        // A nonzero source means tag; only constant operands get their stored value written into
        // the edit.
        const bool tag = element->m_nValueSource[operand] != 0;
        CheckDlgButton(ValueId(operand, tag ? kOffTag : kOffConstant), plat::ui::BST_CHECKED);
        if (!tag)
            SetDlgItemText(ValueId(operand, kOffEdit),
                           FormatLadderConstant(element->m_valueConstant[operand], element->m_nDataType,
                                                element->m_nDisplayFormat));
    }
    // The input's stored source is ignored: its tag radio is checked so that ApplyRadioRule
    // records it as a tag.
    CheckDlgButton(ValueId(0, kOffTag), plat::ui::BST_CHECKED);
    ApplyRadioRule();
}

void CLadAlarmPage::ApplyRadioRule()
{
    CLadDrawAlarm* element = Element();
    if (element == nullptr)
        return;
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand) {
        // Operand 0 counts as a tag whatever its radios say, since they are hidden.
        const bool tag = operand == 0 || IsDlgButtonChecked(ValueId(operand, kOffTag)) == plat::ui::BST_CHECKED;
        // The element's source flag changes as soon as a radio is clicked, not only on apply.
        element->m_nValueSource[operand] = tag ? 1 : 0;
        EnableDlgItem(ValueId(operand, kOffEdit), !tag);
        EnableDlgItem(ValueId(operand, kOffCaption), !tag);
        EnableDlgItem(ValueId(operand, kOffCombo), tag);
    }
    // The loop above always stores 1 for operand 0, so this disables the data type choice and the
    // type follows the input tag.
    EnableDlgItem(kIdDataType, element->m_nValueSource[0] == 0);
    ApplyDataTypeRule(true);
}

void CLadAlarmPage::ApplyDataTypeRule(bool followInput)
{
    CLadDrawAlarm* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr)
        return;
    // The choice moves to the tag's type only when following the input and an input tag is set. A
    // cleared tag (id 0) leaves the current choice alone.
    if (followInput && tags != nullptr && element->m_nValueSource[0] != 0 && element->m_nValueTagId[0] != 0)
        SelectDataTypeChoice(GetDlgItem(kIdDataType),
                             tags->GetTagDataType(element->m_nValueTagId[0], kOperandKindAlarmValue, true));
    const int dataType = GetDataTypeChoice(kIdDataType);
    // The format list depends on the type, so it is refilled; the current format, read for the new
    // type, is passed in as the selection.
    FillFormatChoice(kIdFormat, GetFormatChoice(kIdFormat, dataType), dataType);
    UpdateCaptions();
    // Starting at 1 leaves the input combo open to any type, while the set point combos accept
    // only the chosen one.
    for (size_t operand = 1; operand < kAlarmValueCount; ++operand)
        AlarmSetComboType(GetDlgItem(ValueId(operand, kOffCombo)), dataType);
}

void CLadAlarmPage::UpdateCaptions()
{
    // All rows share one caption from the format selection, the hidden input row included.
    const char* caption = FormatCaptionOfSelection(GetDlgItemSel(kIdFormat));
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand)
        SetDlgItemText(ValueId(operand, kOffCaption), caption);
}

// Only a change of the input tag (slot 0) can change the data type; set point and alarm tag
// changes need nothing here.
void CLadAlarmPage::OnTagChanged(CTagControl&, int index)
{
    if (index == 0)
        ApplyDataTypeRule(true);
}

// Type and format are written to the element before any check, so they stay changed even when
// validation fails and false is returned.
bool CLadAlarmPage::OnApply()
{
    CLadDrawAlarm* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    // Without an element, tag utilities or a tag control there is nothing to check, and the base
    // page decides.
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    element->m_nDataType = GetDataTypeChoice(kIdDataType);
    element->m_nDisplayFormat = static_cast<int32_t>(GetFormatChoice(kIdFormat, element->m_nDataType));
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand) {
        const char* name = kAlarmOperandNames[operand];
        if (element->m_nValueSource[operand] != 0) {
            if (!m_pTagControl->ValidateTag(static_cast<int>(operand), true))
                return false;
            // Every tag operand, the input included, must have exactly the chosen data type.
            if (tags->GetTagDataType(element->m_nValueTagId[operand], kOperandKindAlarmValue, true) !=
                element->m_nDataType) {
                LadderPageMessage(FormatString("%s's tag data type doesn't match with selected data type for element",
                                               name),
                                  plat::MB_ICONSTOP);
                FocusItem(ValueId(operand, kOffCombo));
                return false;
            }
        } else {
            ValueImage value{};
            // Constants parse in the chosen type and format; the element's constant changes only
            // on success.
            if (!ParseLadderConstant(GetDlgItemText(ValueId(operand, kOffEdit)), element->m_nDataType,
                                     element->m_nDisplayFormat, value)) {
                LadderPageMessage(FormatString("%s Value is not Valid.", name), plat::MB_ICONSTOP);
                FocusItem(ValueId(operand, kOffEdit));
                return false;
            }
            element->m_valueConstant[operand] = value;
        }
    }
    const CValueTypeUtilities values(static_cast<uint32_t>(element->m_nDataType));
    // Adjacent set points are checked in pairs: High High with High, High with Low, and Low with
    // Low Low. A pair is skipped when either side is a tag.
    for (size_t first = 1; first + 1 < kAlarmValueCount; ++first) {
        const size_t second = first + 1;
        if (element->m_nValueSource[first] != 0 || element->m_nValueSource[second] != 0)
            continue;
        // The second value must be strictly below the first. With High High 90 and High 95 the
        // compare gives zero or less, the message names High, and focus goes to High's edit.
        if (values.CompareValueBytes(element->m_valueConstant[first], element->m_valueConstant[second]) <= 0) {
            LadderPageMessage(FormatString("%s vlaue should be less than %s value.", kAlarmOperandNames[second],
                                           kAlarmOperandNames[first]),
                              plat::MB_ICONSTOP);
            FocusItem(ValueId(second, kOffEdit));
            return false;
        }
    }
    // Alarm tags are validated only after all values and the set point order have passed.
    for (size_t i = 0; i < kAlarmTagCount; ++i)
        if (!m_pTagControl->ValidateTag(static_cast<int>(kAlarmValueCount + i), true))
            return false;
    // Each operand keeps only the half its source uses: tags drop the constant, and constants drop
    // the tag id.
    for (size_t operand = 0; operand < kAlarmValueCount; ++operand) {
        if (element->m_nValueSource[operand] != 0)
            element->m_valueConstant[operand] = {};
        else
            element->m_nValueTagId[operand] = 0;
    }
    return CLadInstructionPage::OnApply();
}

// ---- change of value ------------------------------------------------------------------------

CLadChangeValuePage::CLadChangeValuePage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY,
            "Finds the change of value of 1 input between two points of time.\n(Input at Time 2) - (Input at Time 1) "
            "= Change of Value where T2 > T1");
    // One tag-or-constant row for the sample rate, with ids from kIdRateTag onward in the same
    // offset order as the alarm rows.
    auto* grid = new wxFlexGridSizer(6, 4, 6);
    AddTagOrConstantRow(this, grid, "Sample Rate", kIdRateTag);
    PageSizer().Add(grid, 0, wxALL, 6);
    auto* timeBase = new wxBoxSizer(wxHORIZONTAL);
    AddText(*timeBase, wxID_ANY, "Time Base");
    // The choice index is what the element stores as its time base, from 0 to 3.
    const wxString bases[] = {"MSec", "10 MSec", "100 MSec", "Sec"};
    timeBase->Add(new wxChoice(this, kIdTimeBase, wxDefaultPosition, wxSize(110, -1), 4, bases), 0, wxALL, 4);
    PageSizer().Add(timeBase);
    auto* tags = new wxFlexGridSizer(2, 4, 6);
    AddText(*tags, wxID_ANY, "Input Tag");
    tags->Add(new CTagComboBox(this, kIdInput, wxSize(170, -1)));
    AddText(*tags, wxID_ANY, "Output Tag");
    tags->Add(new CTagComboBox(this, kIdOutput, wxSize(170, -1)));
    PageSizer().Add(tags, 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY, "Reserved Tags for internal calculations (4 tags after Input Tag address needed)");
    // Wrapped by a CLadMemberListView in InitPage and handed to the tag utilities.
    PageSizer().Add(new wxListCtrl(this, kIdReservedList, wxDefaultPosition, wxSize(300, 110), wxLC_REPORT), 0,
                    wxALL, 6);
    for (int id : {kIdRateTag, kIdRateConstant})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyRadioRule(); }, id);
}

CLadDrawChangeValue* CLadChangeValuePage::Element() const
{
    return dynamic_cast<CLadDrawChangeValue*>(m_pElement);
}

void CLadChangeValuePage::InitPage()
{
    CLadDrawChangeValue* element = Element();
    if (element == nullptr)
        return;
    // A stored time base above 3 is clamped to the last entry.
    SetDlgItemSel(kIdTimeBase, std::min<int>(element->m_nTimeBase, 3));
    // Slots are 0 for the sample rate, 1 for the input and 2 for the output. The operand kinds
    // passed here are the same ones later given to GetTagDataType.
    m_pTagControl = &AddTagControl(3);
    m_pTagControl->BindCombo(0, &element->m_nRateTagId, 97, GetDlgItem(kIdRateCombo), "Sample Rate");
    m_pTagControl->BindCombo(1, &element->m_nOperand1TagId, 90, GetDlgItem(kIdInput), "Input");
    m_pTagControl->BindCombo(2, &element->m_nOutputTagId, 91, GetDlgItem(kIdOutput), "Output");
    // The page owns the combo set and the list view; Setup receives only raw pointers to them.
    m_pComboSet = std::make_unique<CLadTagComboSet>(*m_pTagControl);
    m_pListView = std::make_unique<CLadMemberListView>(GetDlgItem(kIdReservedList));
    // Setup is given slot 1, the input, and a count of 4 reserved tags, matching the page text.
    if (CTagDialogUtilities* tags = GetTagUtil())
        tags->Setup(1, TAG_MEMBER_RESERVED, 4, m_pComboSet.get(), m_pListView.get());
    SetTagNameCaption(GetDlgItem(kIdRateTag), {});
    const bool tag = element->IsRateTag();
    CheckDlgButton(tag ? kIdRateTag : kIdRateConstant, plat::ui::BST_CHECKED);
    if (!tag) {
        int32_t format = 0;
        // The rate constant is always shown as a 16-bit unsigned value with format 0, whatever the
        // element's data type.
        SetDlgItemText(kIdRateEdit, FormatLadderConstant(element->m_rateConstant, UNSIGNED_INT_16, format));
    }
    ApplyRadioRule();
}

void CLadChangeValuePage::ApplyRadioRule()
{
    const bool tag = IsDlgButtonChecked(kIdRateTag) == plat::ui::BST_CHECKED;
    // As on the alarm page, the source flag is written to the element right away.
    if (CLadDrawChangeValue* element = Element())
        element->m_nRateSource = tag ? 1 : 0;
    EnableDlgItem(kIdRateEdit, !tag);
    EnableDlgItem(kIdRateCaption, !tag);
    EnableDlgItem(kIdRateCombo, tag);
}

bool CLadChangeValuePage::OnSetActive()
{
    const bool result = CLadInstructionPage::OnSetActive();
    // After initialization, every activation refreshes the reserved list and the output filter.
    if (m_bInitialized != 0)
        RefreshReservedTags();
    return result;
}

void CLadChangeValuePage::OnTagChanged(CTagControl&, int index)
{
    // Slot 1 is the input; its reserved tags and its type decide the output filter.
    if (index == 1)
        RefreshReservedTags();
}

bool CLadChangeValuePage::RefreshReservedTags()
{
    CLadDrawChangeValue* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr)
        return false;
    bool error = false;
    // Reserved tags are created after slot 1's tag; an empty list makes this return false.
    const std::vector<CTagList*> reserved = tags->CreateMemberTagsAndList(error, 1);
    // With no input tag, 255 is passed as the allowed type.
    const uint32_t inputType =
        element->m_nOperand1TagId != 0 ? tags->GetTagDataType(element->m_nOperand1TagId, 90, true) : 255;
    if (auto* output = dynamic_cast<CTagComboBox*>(GetDlgItem(kIdOutput)))
        output->SetAllowedDataType(inputType);
    return !reserved.empty();
}

bool CLadChangeValuePage::OnApply()
{
    CLadDrawChangeValue* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // No selection reads as -1 and is stored as 0.
    element->m_nTimeBase = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdTimeBase)));
    // The input is checked first because the reserved tags and the output type depend on it.
    if (!m_pTagControl->ValidateTag(1, true))
        return false;
    if (!RefreshReservedTags())
        return false;
    if (element->IsRateTag()) {
        if (!m_pTagControl->ValidateTag(0, true))
            return false;
    } else {
        int32_t format = 0;
        ValueImage value{};
        if (!ParseLadderConstant(GetDlgItemText(kIdRateEdit), UNSIGNED_INT_16, format, value)) {
            LadderPageMessage("Sample Rate Value is not Valid.", plat::MB_ICONSTOP);
            FocusItem(kIdRateEdit);
            return false;
        }
        element->m_rateConstant = value;
    }
    if (!m_pTagControl->ValidateTag(2, true))
        return false;
    // The output must match the input's type, and that type becomes the element's data type, since
    // this page has no type choice.
    const int inputType = tags->GetTagDataType(element->m_nOperand1TagId, 90, true);
    if (tags->GetTagDataType(element->m_nOutputTagId, 91, true) != inputType) {
        LadderPageMessage("Output's tag data type doesn't match with Input tag data type", plat::MB_ICONSTOP);
        FocusItem(kIdOutput);
        return false;
    }
    element->m_nDataType = inputType;
    // Only the rate half in use is kept.
    if (element->IsRateTag())
        element->m_rateConstant = {};
    else
        element->m_nRateTagId = 0;
    return CLadInstructionPage::OnApply();
}
