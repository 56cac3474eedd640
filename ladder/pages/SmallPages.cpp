/*
 * Property pages for five small instructions: find min/max, flasher, format conversion, data type
 * conversion and for loop, all built on CLadInstructionPage. Each page works the same way. The
 * constructor only lays out controls, and InitPage casts m_pElement to its element type and binds
 * tag combos to the element's id fields through a CTagControl whose slot indexes the later
 * validation uses. OnApply then validates those slots, stores the remaining fields and ends with
 * the base OnApply. Find min/max and flasher also own a combo set and a member list view, so their
 * reserved-tag list is rebuilt on activation and when the driving tag changes. The flasher and
 * for-loop source radios write the choice into the element at once, so OnApply tests the element
 * and not the radios.
 */
#include "ladder/pages/SmallPages.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/ConversionElements.h"
#include "ladder/elements/ForNext.h"
#include "ladder/elements/RateElements.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

// Adds MB_OK to the given icon; callers pass 0 for no icon.
void SmallPageStandardMessage(const std::string& text, uint32_t icon)
{
    plat::ShowMessageBox({text, {}, plat::MB_OK | icon});
}

// A report-style list with grid lines; InitPage wraps it in a CLadMemberListView for the reserved
// tags.
wxListCtrl* SmallPageReservedList(wxWindow* page, int id)
{
    auto* list = new wxListCtrl(page, id, wxDefaultPosition, wxSize(280, 90), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    return list;
}

// Adds two grid cells, a label and then a tag combo with the given id, so a two-column grid gets
// one row per call.
void SmallPageTagRow(CLadInstructionPage& page, wxSizer& grid, const char* label, int id)
{
    grid.Add(new wxStaticText(&page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid.Add(new CTagComboBox(&page, id, wxSize(180, -1)));
}

}  // namespace

// ---- find min max ------------------------------------------------------------------------------

CLadFindMinMaxPage::CLadFindMinMaxPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY, "Finds the maximum and minimum value that an Input has ever reached.");
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    SmallPageTagRow(*this, *grid, "Input Tag", kIdInput);
    SmallPageTagRow(*this, *grid, "Reset Tag", kIdReset);
    SmallPageTagRow(*this, *grid, "Minimum Value Tag", kIdMinimum);
    SmallPageTagRow(*this, *grid, "Maximum Value Tag", kIdMaximum);
    PageSizer().Add(grid, 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY, "Reserved Tags and Addresses");
    PageSizer().Add(SmallPageReservedList(this, kIdReserved), 0, wxALL, 6);
}

// The slots are 0 input, 1 minimum, 2 maximum and 3 reset, and OnApply validates them in the order
// 0, 3, 1, 2. The page owns the combo set and the list view and hands them to the tag utilities;
// RefreshReserved later asks those utilities to rebuild the list.
void CLadFindMinMaxPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawFindMinMax*>(m_pElement);
    if (element == nullptr)
        return;
    m_pTagControl = &AddTagControl(4);
    m_pTagControl->BindCombo(0, &element->m_nTagId[0], 90, GetDlgItem(kIdInput), "Input");
    m_pTagControl->BindCombo(1, &element->m_nTagId[1], 91, GetDlgItem(kIdMinimum), "Minimum");
    m_pTagControl->BindCombo(2, &element->m_nTagId[2], 91, GetDlgItem(kIdMaximum), "Maximum");
    m_pTagControl->BindCombo(3, &element->m_nTagId[3], 114, GetDlgItem(kIdReset), "Reset");
    m_pComboSet = std::make_unique<CLadTagComboSet>(*m_pTagControl);
    m_pListView = std::make_unique<CLadMemberListView>(GetDlgItem(kIdReserved));
    if (CTagDialogUtilities* tags = GetTagUtil())
        tags->Setup(0, TAG_MEMBER_RESERVED, 1, m_pComboSet.get(), m_pListView.get());
}

// Rebuilds the reserved members and returns whether any were created; OnApply refuses OK when none
// were. It also limits the minimum and maximum combos to the input tag's data type, and passes 255
// when no input is set.
bool CLadFindMinMaxPage::RefreshReserved()
{
    auto* element = dynamic_cast<CLadDrawFindMinMax*>(m_pElement);
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr)
        return false;
    bool error = false;
    const bool any = !tags->CreateMemberTagsAndList(error, 0).empty();
    const uint32_t type = element->m_nTagId[0] != 0 ? tags->GetTagDataType(element->m_nTagId[0], 90, true) : 255;
    for (int id : {kIdMinimum, kIdMaximum})
        if (auto* combo = dynamic_cast<CTagComboBox*>(GetDlgItem(id)))
            combo->SetAllowedDataType(type);
    return any;
}

// Rebuilds only once the page is marked initialized, and only after the base activation has run.
bool CLadFindMinMaxPage::OnSetActive()
{
    const bool result = CLadInstructionPage::OnSetActive();
    if (m_bInitialized != 0)
        RefreshReserved();
    return result;
}

// Only the input slot drives the reserved list and the allowed types.
void CLadFindMinMaxPage::OnTagChanged(CTagControl&, int index)
{
    if (index == 0)
        RefreshReserved();
}

bool CLadFindMinMaxPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawFindMinMax*>(m_pElement);
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    if (!m_pTagControl->ValidateTag(0, true))
        return false;
    // The data type comes from the input tag, so that tag is validated first. The minimum and
    // maximum tags are then compared against this type.
    element->m_nDataType = tags->GetTagDataType(element->m_nTagId[0], 90, true);
    if (!RefreshReserved())
        return false;
    if (!m_pTagControl->ValidateTag(3, true))
        return false;
    // The display format is reset to the default for the input's type each time OK gets this far.
    element->m_nDisplayFormat =
        static_cast<int32_t>(CValueTypeUtilities(static_cast<uint32_t>(element->m_nDataType)).GetDefaultDisplayFormat());
    const std::pair<int, const char*> results[] = {{1, "Minimum"}, {2, "Maximum"}};
    for (const auto& [index, name] : results) {
        if (!m_pTagControl->ValidateTag(index, true))
            return false;
        // For example, an S16 input with a U16 maximum shows "Maximum's tag data type doesn't
        // match with Input Tag data type" and focuses the maximum combo.
        if (tags->GetTagDataType(element->m_nTagId[static_cast<size_t>(index)], 91, true) != element->m_nDataType) {
            SmallPageStandardMessage(FormatString("%s's tag data type doesn't match with Input Tag data type", name),
                                     plat::MB_ICONSTOP);
            FocusItem(index == 1 ? kIdMinimum : kIdMaximum);
            return false;
        }
    }
    return CLadInstructionPage::OnApply();
}

// ---- flasher ----------------------------------------------------------------------------------

CLadFlasherPage::CLadFlasherPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY, "Turns a discrete on/off at a settable rate of time.");
    auto* base = new wxFlexGridSizer(2, 4, 6);
    SmallPageTagRow(*this, *base, "Base Tag", kIdBase);
    PageSizer().Add(base, 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY, "Reserved Internal Calculation Tag (total of 3 reserve tag address needed)");
    PageSizer().Add(SmallPageReservedList(this, kIdReserved), 0, wxALL, 6);
    // The code below uses ids counted from kIdRateTag: +0 is the tag radio, +1 the constant radio,
    // +2 the combo, +3 the constant edit, and +4 is enabled together with the edit.
    auto* rate = new wxFlexGridSizer(6, 4, 6);
    AddTagOrConstantRow(this, rate, "Flash Rate", kIdRateTag);
    PageSizer().Add(rate, 0, wxALL, 6);
    auto* bottom = new wxFlexGridSizer(2, 4, 6);
    AddText(*bottom, wxID_ANY, "Time Base");
    // The choice's row index is the stored time base, from 0 (MSec) to 3 (Sec).
    const wxString bases[] = {"MSec", "10 MSec", "100 MSec", "Sec"};
    bottom->Add(new wxChoice(this, kIdTimeBase, wxDefaultPosition, wxSize(110, -1), 4, bases));
    SmallPageTagRow(*this, *bottom, "Output Tag", kIdOutput);
    PageSizer().Add(bottom, 0, wxALL, 6);
    for (int id : {kIdRateTag, kIdRateTag + 1})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyRateRule(); }, id);
}

void CLadFlasherPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawFlasher*>(m_pElement);
    if (element == nullptr)
        return;
    // A stored time base above 3 shows as Sec, row 3.
    SetDlgItemSel(kIdTimeBase, std::min<int>(element->m_nTimeBase, 3));
    m_pTagControl = &AddTagControl(3);
    // The slots are 0 for the rate tag, 1 for the base and 2 for the output; OnApply validates
    // them in the order 1, 0, 2.
    m_pTagControl->BindCombo(0, &element->m_nRateTagId, 97, GetDlgItem(kIdRateTag + 2), "Flasher Rate");
    m_pTagControl->BindCombo(1, &element->m_nOperand1TagId, 90, GetDlgItem(kIdBase), "Base");
    m_pComboSet = std::make_unique<CLadTagComboSet>(*m_pTagControl);
    m_pListView = std::make_unique<CLadMemberListView>(GetDlgItem(kIdReserved));
    if (CTagDialogUtilities* tags = GetTagUtil())
        tags->Setup(1, TAG_MEMBER_RESERVED, 2, m_pComboSet.get(), m_pListView.get());
    m_pTagControl->BindCombo(2, &element->m_nOutputTagId, 114, GetDlgItem(kIdOutput), "Output");
    SetTagNameCaption(GetDlgItem(kIdRateTag), {});
    // The radio and the constant text follow IsRateTag; the constant is shown as U16 in decimal.
    const bool tag = element->IsRateTag();
    CheckRadioButton(kIdRateTag, kIdRateTag + 1, tag ? kIdRateTag : kIdRateTag + 1);
    if (!tag) {
        int32_t format = 0;
        SetDlgItemText(kIdRateTag + 3, FormatLadderConstant(element->m_rateConstant, UNSIGNED_INT_16, format));
    }
    // Runs last, so the enabled state and m_nRateSource match the radio that was just set.
    ApplyRateRule();
}

// Writes the radio choice into m_nRateSource at once. The combo is enabled only for a tag source;
// the edit and its companion control only for a constant.
void CLadFlasherPage::ApplyRateRule()
{
    const bool tag = IsDlgButtonChecked(kIdRateTag) == plat::ui::BST_CHECKED;
    if (auto* element = dynamic_cast<CLadDrawFlasher*>(m_pElement))
        element->m_nRateSource = tag ? 1 : 0;
    EnableDlgItem(kIdRateTag + 3, !tag);
    EnableDlgItem(kIdRateTag + 4, !tag);
    EnableDlgItem(kIdRateTag + 2, tag);
}

// Rebuilds the reserved list and returns whether it is non-empty. Rows 0 and 1 stay normal, and
// every row from index 2 on is greyed.
bool CLadFlasherPage::RefreshReserved()
{
    CTagDialogUtilities* tags = GetTagUtil();
    if (tags == nullptr)
        return false;
    bool error = false;
    const bool any = !tags->CreateMemberTagsAndList(error, 1).empty();
    if (auto* list = FindCtrl<wxListCtrl>(kIdReserved))
        for (long row = 2; row < list->GetItemCount(); ++row)
            SetListRowGrey(list, row, true);
    return any;
}

bool CLadFlasherPage::OnSetActive()
{
    const bool result = CLadInstructionPage::OnSetActive();
    if (m_bInitialized != 0)
        RefreshReserved();
    return result;
}

// Slot 1, the base tag, drives the reserved list.
void CLadFlasherPage::OnTagChanged(CTagControl&, int index)
{
    if (index == 1)
        RefreshReserved();
}

bool CLadFlasherPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawFlasher*>(m_pElement);
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // No selection (-1) stores 0.
    element->m_nTimeBase = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdTimeBase)));
    // The base tag is validated, and the reserved list must be non-empty, before the rate is
    // looked at.
    if (!m_pTagControl->ValidateTag(1, true) || !RefreshReserved())
        return false;
    if (element->IsRateTag()) {
        if (!m_pTagControl->ValidateTag(0, true))
            return false;
    } else {
        int32_t format = 0;
        ValueImage value{};
        // The rate constant is always parsed as U16 in decimal, for example "500". Text that does
        // not parse stops OK and focuses the edit.
        if (!ParseLadderConstant(GetDlgItemText(kIdRateTag + 3), UNSIGNED_INT_16, format, value)) {
            SmallPageStandardMessage("Flasher Rate Value is not Valid.", plat::MB_ICONSTOP);
            FocusItem(kIdRateTag + 3);
            return false;
        }
        element->m_rateConstant = value;
    }
    if (!m_pTagControl->ValidateTag(2, true))
        return false;
    // The element's data type comes from the base tag, not from the rate or the output.
    element->m_nDataType = tags->GetTagDataType(element->m_nOperand1TagId, 90, true);
    // Only the chosen source survives: a tag source clears the constant, and a constant source
    // releases the rate tag and zeroes its id.
    if (element->IsRateTag()) {
        element->m_rateConstant = {};
    } else {
        if (element->m_nRateTagId != 0)
            tags->ReleaseTag(element->m_nRateTagId, true);
        element->m_nRateTagId = 0;
    }
    return CLadInstructionPage::OnApply();
}

// ---- format conversion ------------------------------------------------------------------------

CLadFormatConversionPage::CLadFormatConversionPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY, "Converts number formats between Binary, Gray Code and BCD.");
    const char* conversions[] = {"Binary to Gray Code", "Gray Code to Binary", "Binary to BCD", "BCD to Binary"};
    auto* convert = new wxBoxSizer(wxVERTICAL);
    // The radio ids run consecutively from kIdConversionFirst, and each offset equals the stored
    // conversion code, 0 to 3.
    for (int i = 0; i < 4; ++i)
        convert->Add(new wxRadioButton(this, kIdConversionFirst + i, conversions[i], wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0));
    PageSizer().Add(convert, 0, wxALL, 6);
    auto* tags = new wxFlexGridSizer(2, 4, 6);
    SmallPageTagRow(*this, *tags, "Convert FROM ", kIdFrom);
    SmallPageTagRow(*this, *tags, "Convert TO ", kIdTo);
    PageSizer().Add(tags, 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY, "Both Source and Destination are 16 Bit Numbers.");
}

void CLadFormatConversionPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawFormatConversion*>(m_pElement);
    if (element == nullptr)
        return;
    m_pTagControl = &AddTagControl(2);
    m_pTagControl->BindCombo(0, &element->m_nSourceTagId, 110, GetDlgItem(kIdFrom), "Convert FROM");
    m_pTagControl->BindCombo(1, &element->m_nResultTagId, 110, GetDlgItem(kIdTo), "Convert TO");
    // A stored code of 4 or more shows as code 1, Gray Code to Binary.
    const int code = element->m_nConversionCode < 4 ? element->m_nConversionCode : 1;
    CheckRadioButton(kIdConversionFirst, kIdConversionFirst + 3, kIdConversionFirst + code);
}

// When the FROM tag changes, the TO combo is limited to its type, or given 255 when FROM is empty.
void CLadFormatConversionPage::OnTagChanged(CTagControl&, int index)
{
    auto* element = dynamic_cast<CLadDrawFormatConversion*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    if (index != 0 || element == nullptr || tags == nullptr)
        return;
    const uint32_t type = element->m_nSourceTagId != 0 ? tags->GetTagDataType(element->m_nSourceTagId, 110, true) : 255;
    if (auto* combo = dynamic_cast<CTagComboBox*>(GetDlgItem(kIdTo)))
        combo->SetAllowedDataType(type);
}

bool CLadFormatConversionPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawFormatConversion*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    if (!m_pTagControl->ValidateAllTags())
        return false;
    // A zero result, meaning no radio was found, keeps the stored code; otherwise the offset from
    // the first id is stored.
    if (const int checked = GetCheckedRadioButton(kIdConversionFirst, kIdConversionFirst + 3); checked != 0)
        element->m_nConversionCode = static_cast<uint8_t>(checked - kIdConversionFirst);
    // If either lookup fails, OK stops with "Invalid tags".
    const CTagList* from = tags->GetTagById(element->m_nSourceTagId, true);
    const CTagList* to = tags->GetTagById(element->m_nResultTagId, true);
    if (from == nullptr || to == nullptr) {
        SmallPageStandardMessage("Invalid tags", 0);
        return false;
    }
    // Both tags must share one type, and that type becomes the element's data type.
    if (from->m_nDataType != to->m_nDataType) {
        LadderPageMessage("Convert TO tag data type doesn't match with Convert FROM tag data type", plat::MB_ICONSTOP);
        return false;
    }
    element->m_nDataType = from->m_nDataType;
    return CLadInstructionPage::OnApply();
}

// ---- data type conversion ---------------------------------------------------------------------

CLadConversionPage::CLadConversionPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction details")
{
    AddText(PageSizer(), wxID_ANY, "Copy value of Source to Result, and convert to the data type of  Result tag");
    auto* tags = new wxFlexGridSizer(2, 4, 6);
    SmallPageTagRow(*this, *tags, "Source", kIdSource);
    SmallPageTagRow(*this, *tags, "Result", kIdResult);
    PageSizer().Add(tags, 0, wxALL, 6);
    // The float and ASCII group labels have their own ids, so ApplyOptionRule can enable them
    // together with their controls.
    AddText(PageSizer(), kIdFloatGroup, "If Source is float type");
    auto* round = new wxBoxSizer(wxHORIZONTAL);
    round->Add(new wxRadioButton(this, kIdRound, "Round Converted value to nearest integer", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP),
               0, wxALL, 4);
    round->Add(new wxRadioButton(this, kIdTruncate, "Truncate"), 0, wxALL, 4);
    PageSizer().Add(round);
    AddText(PageSizer(), kIdAsciiGroup, "If Result is ASCII type");
    auto* ascii = new wxFlexGridSizer(2, 4, 6);
    AddText(*ascii, kIdDigitsLabel, "Number of digits");
    ascii->Add(new wxTextCtrl(this, kIdDigits, wxString(), wxDefaultPosition, wxSize(70, -1)));
    AddText(*ascii, kIdDecimalLabel, "Decimal position");
    ascii->Add(new wxTextCtrl(this, kIdDecimal, wxString(), wxDefaultPosition, wxSize(70, -1)));
    AddText(*ascii, kIdJustifyLabel, "Justification");
    // The row index of the justification choice is stored as m_nJustification, 0 to 2.
    const wxString justifications[] = {"Leading Zeros", "Leading Spaces", "Trailing Spaces"};
    ascii->Add(new wxChoice(this, kIdJustify, wxDefaultPosition, wxSize(150, -1), 3, justifications));
    PageSizer().Add(ascii, 0, wxALL, 6);
}

void CLadConversionPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawConversion*>(m_pElement);
    if (element == nullptr)
        return;
    m_pTagControl = &AddTagControl(2);
    // The operand kinds come from the element, not from fixed values, and OnApply reads the data
    // types with the same kinds.
    m_pTagControl->BindCombo(0, &element->m_nSourceTagId, element->m_nSourceOperandKind, GetDlgItem(kIdSource), "Source");
    m_pTagControl->BindCombo(1, &element->m_nResultTagId, element->m_nResultOperandKind, GetDlgItem(kIdResult), "Result");
    SetDlgItemInt(kIdDigits, element->m_nDigits);
    SetDlgItemInt(kIdDecimal, element->m_nDecimalPosition);
    // Stored values outside 0 to 2 are clamped for display.
    SetDlgItemSel(kIdJustify, std::clamp(element->m_nJustification, 0, 2));
    // Only m_bRound == 1 selects Round; any other value shows Truncate.
    CheckRadioButton(kIdRound, kIdTruncate, element->m_bRound == 1 ? kIdRound : kIdTruncate);
    ApplyOptionRule();
}

// Works from the element's tag ids. The rounding options are enabled only for a FLOATING_PT_32
// source, and the digit options only for an ASCII_STRING result. The result combo is limited to
// the six listed types minus the source's own: a U16 source allows ASCII, float, U32, S32 and S16,
// and with no source all six are allowed.
void CLadConversionPage::ApplyOptionRule()
{
    auto* element = dynamic_cast<CLadDrawConversion*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr)
        return;
    const CTagList* source = tags->GetTagById(element->m_nSourceTagId, true);
    const CTagList* result = tags->GetTagById(element->m_nResultTagId, true);
    const bool floatSource = source != nullptr && source->m_nDataType == FLOATING_PT_32;
    for (int id : {kIdFloatGroup, kIdRound, kIdTruncate})
        EnableDlgItem(id, floatSource);
    const bool asciiResult = result != nullptr && result->m_nDataType == ASCII_STRING;
    for (int id : {kIdAsciiGroup, kIdDigitsLabel, kIdDigits, kIdDecimalLabel, kIdDecimal, kIdJustifyLabel, kIdJustify})
        EnableDlgItem(id, asciiResult);
    std::vector<uint32_t> types;
    for (uint32_t type : {ASCII_STRING, FLOATING_PT_32, UNSIGNED_INT_32, SIGNED_INT_32, SIGNED_INT_16, UNSIGNED_INT_16})
        if (source == nullptr || source->m_nDataType != type)
            types.push_back(type);
    if (auto* combo = dynamic_cast<CTagComboBox*>(GetDlgItem(kIdResult)))
        combo->SetAllowedDataTypes(types);
}

// Re-applies the rules after the base handling when the page is left; the base result is returned
// unchanged.
bool CLadConversionPage::OnKillActive()
{
    const bool result = CLadInstructionPage::OnKillActive();
    ApplyOptionRule();
    return result;
}

bool CLadConversionPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawConversion*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // Both tags must be valid before their types are read. Equal types are refused, which matches
    // the result combo leaving out the source's type.
    if (!m_pTagControl->ValidateTag(0, true) || !m_pTagControl->ValidateTag(1, true))
        return false;
    element->m_nSourceDataType = tags->GetTagDataType(element->m_nSourceTagId, element->m_nSourceOperandKind, true);
    element->m_nResultDataType = tags->GetTagDataType(element->m_nResultTagId, element->m_nResultOperandKind, true);
    if (element->m_nSourceDataType == element->m_nResultDataType) {
        LadderPageMessage("Both tags can not have the same data type", plat::MB_ICONSTOP);
        return false;
    }
    // Unreadable text counts as 0, which passes both range checks below.
    auto readNumber = [this](int id) {
        bool ok = false;
        const int value = GetDlgItemInt(id, &ok);
        return ok ? value : 0;
    };
    element->m_nDigits = readNumber(kIdDigits);
    // For example, 256 is refused and 255 is allowed.
    if (element->m_nDigits >= 256) {
        LadderPageMessage("Total digits can not be more than 255", 0);
        return false;
    }
    element->m_nDecimalPosition = readNumber(kIdDecimal);
    // For example, 8 digits with decimal position 9 is refused; a position equal to the digit
    // count is allowed.
    if (element->m_nDecimalPosition > element->m_nDigits) {
        LadderPageMessage("Decimal position value can not be more than number of digits", 0);
        return false;
    }
    // The string length is reset and is set only for an ASCII result, from the result tag's
    // character count. A result tag of 6 characters therefore refuses 8 digits.
    element->m_nResultStringLength = 0;
    if (element->m_nResultDataType == ASCII_STRING) {
        const CTagList* result = tags->GetTagById(element->m_nResultTagId, true);
        element->m_nResultStringLength = static_cast<uint8_t>(result != nullptr ? result->m_nCharCount : 0);
        if (element->m_nDigits > element->m_nResultStringLength) {
            LadderPageMessage("Number of digits should be less than or equal to number of characters defined in result tag",
                              0);
            return false;
        }
    }
    // No selection stores 0, Leading Zeros.
    element->m_nJustification = std::max(0, GetDlgItemSel(kIdJustify));
    element->m_bRound = IsDlgButtonChecked(kIdRound) == plat::ui::BST_CHECKED ? 1 : 0;
    return CLadInstructionPage::OnApply();
}

// ---- for loop ---------------------------------------------------------------------------------

CLadForPage::CLadForPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY,
            "Will repeat all logic between For Loop in and Next Statement for the inputed amount of counts.\n\nNote: "
            "Need to use Next statement.");
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->Add(new wxRadioButton(this, kIdTag, "Tag Name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    grid->Add(new CTagComboBox(this, kIdCombo, wxSize(180, -1)));
    grid->Add(new wxRadioButton(this, kIdConstant, "Constant"));
    // A digits-only filter with at most 5 characters, so no sign or decimal point can be typed.
    auto* edit = new wxTextCtrl(this, kIdEdit, wxString(), wxDefaultPosition, wxSize(80, -1), wxTE_RIGHT,
                                wxTextValidator(wxFILTER_DIGITS));
    edit->SetMaxLength(5);
    grid->Add(edit);
    PageSizer().Add(grid, 0, wxALL, 6);
    for (int id : {kIdTag, kIdConstant})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSourceClicked(); }, id);
}

void CLadForPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawForElement*>(m_pElement);
    if (element == nullptr)
        return;
    SetTagNameCaption(GetDlgItem(kIdTag), {});
    m_pTagControl = &AddTagControl(1);
    // The page's only slot is the loop count tag.
    m_pTagControl->BindCombo(0, &element->m_nTagId, 96, GetDlgItem(kIdCombo), "Loop Count Tag");
    const bool tag = element->IsTagLoopCount();
    CheckRadioButton(kIdTag, kIdConstant, tag ? kIdTag : kIdConstant);
    EnableDlgItem(kIdCombo, tag);
    EnableDlgItem(kIdEdit, !tag);
    // The constant is shown in the element's data type and display format, the same pair OnApply
    // parses it with.
    if (!tag)
        SetDlgItemText(kIdEdit, FormatLadderConstant(element->m_constant, element->m_nDataType, element->m_nDisplayFormat));
}

void CLadForPage::OnSourceClicked()
{
    // Writes the choice to m_nIsTag at once, so OnKillActive and OnApply see the current radio.
    const bool tag = IsDlgButtonChecked(kIdTag) == plat::ui::BST_CHECKED;
    if (auto* element = dynamic_cast<CLadDrawForElement*>(m_pElement))
        element->m_nIsTag = tag ? 1 : 0;
    // A combo left for the constant is not resolved.
    if (m_pTagControl != nullptr)
        m_pTagControl->SetNotificationsEnabled(tag ? 1 : 0);
    EnableDlgItem(kIdCombo, tag);
    EnableDlgItem(kIdEdit, !tag);
}

// A constant source skips the base checks when the page is left; a tag source goes through them.
bool CLadForPage::OnKillActive()
{
    auto* element = dynamic_cast<CLadDrawForElement*>(m_pElement);
    if (element != nullptr && !element->IsTagLoopCount())
        return true;
    return CLadInstructionPage::OnKillActive();
}

bool CLadForPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawForElement*>(m_pElement);
    if (element == nullptr)
        return CLadInstructionPage::OnApply();
    // A tag source only needs non-empty combo text here. A constant source releases any bound tag
    // and zeroes the id before it parses the text.
    if (element->IsTagLoopCount()) {
        if (ComboText(kIdCombo).empty()) {
            SmallPageStandardMessage("Please specify tag!", 0);
            return false;
        }
    } else {
        if (element->m_nTagId != 0 && GetTagUtil() != nullptr)
            GetTagUtil()->ReleaseTag(element->m_nTagId, true);
        element->m_nTagId = 0;
        ValueImage value{};
        if (!ParseLadderConstant(GetDlgItemText(kIdEdit), element->m_nDataType, element->m_nDisplayFormat, value)) {
            SmallPageStandardMessage("Value out of range!", 0);
            return false;
        }
        element->m_constant = value;
    }
    return CLadInstructionPage::OnApply();
}
