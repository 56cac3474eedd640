/*
 * Implements the instruction pages whose operands are rows that each hold a tag or a constant,
 * plus optional result tag combos. These are the compare, compare values, math and bitwise,
 * not/absolute/move/fill, ramp generator, scale linear and limit pages. The shared base lays out
 * the rows, and each derived InitPage points m_pDataType, m_pDisplayFormat, m_operands and
 * m_resultTags at its element's fields before calling InitValueRows. From then on, the base's
 * radio, type, caption and check methods all work through those pointers. Each derived OnApply
 * calls StoreTypeAndFormat and runs its checks in its own order; some then clear each operand's
 * unused half before the base OnApply.
 */
#include "ladder/pages/ComparePages.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "ladder/elements/CompareElements.h"
#include "ladder/elements/MathElements.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/RampGen.h"
#include "ladder/elements/ScaleElements.h"
#include "tags/PlcMemoryType.h"
#include "platform/ui/WxString.h"


// ---- the shared rows --------------------------------------------------------------------------

CLadValueOperandsPage::CLadValueOperandsPage(wxWindow* book, int dialogId, const std::string& text,
                                             std::vector<ValueRow> rows, std::vector<ResultRow> results,
                                             size_t inputRow)
    : CLadInstructionPage(book, dialogId, "Instruction Details"), m_rows(std::move(rows)),
      m_results(std::move(results)), m_nInputRow(inputRow)
{
    // The description goes under kIdFormula so that InitPage can replace it for each element kind.
    AddText(PageSizer(), kIdFormula, text);
    auto* types = new wxBoxSizer(wxHORIZONTAL);
    AddText(*types, wxID_ANY, "Data Type");
    types->Add(new wxChoice(this, kIdDataType, wxDefaultPosition, wxSize(kDataTypeChoiceWidth, -1)), 0, wxALL, 4);
    AddText(*types, kIdFormatLabel, "Display all values in");
    types->Add(new wxChoice(this, kIdFormat, wxDefaultPosition, wxSize(100, -1)), 0, wxALL, 4);
    PageSizer().Add(types);
    auto* grid = new wxFlexGridSizer(6, 4, 6);
    // Row r's controls take ids counting up from ValueId(r, kOffTag), and each row's two radios
    // rerun ApplyRadioRule.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        AddTagOrConstantRow(this, grid, m_rows[row].label, ValueId(row, kOffTag));
        for (int offset : {kOffTag, kOffConstant})
            Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyRadioRule(); }, ValueId(row, offset));
        // A hidden row keeps only its combo, and the radio, init and check code treat it as a tag.
        if (m_rows[row].hidden)
            for (int offset : {kOffTag, kOffConstant, kOffEdit, kOffCaption})
                ShowDlgItem(ValueId(row, offset), false);
    }
    PageSizer().Add(grid, 0, wxALL, 6);
    // Result combos take ids kIdResultFirst + i and get tag control slots after the rows.
    if (!m_results.empty()) {
        auto* results = new wxFlexGridSizer(2, 4, 6);
        for (size_t i = 0; i < m_results.size(); ++i) {
            results->Add(new wxStaticText(this, wxID_ANY, plat::ui::ToWx(m_results[i].label)), 0,
                         wxALIGN_CENTER_VERTICAL);
            results->Add(new CTagComboBox(this, kIdResultFirst + static_cast<int>(i), wxSize(170, -1)));
        }
        PageSizer().Add(results, 0, wxALL, 6);
    }
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyDataTypeRule(false); }, kIdDataType);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateCaptions(); }, kIdFormat);
}

void CLadValueOperandsPage::InitValueRows()
{
    // The derived InitPage must first set the type pointer and supply one operand per row.
    // Otherwise no tag control is made, and each OnApply falls back to the base page.
    if (m_pDataType == nullptr || m_operands.size() != m_rows.size())
        return;
    // Slots hold the rows first (slot = row), then the results (slot = row count + i).
    m_pTagControl = &AddTagControl(static_cast<int>(m_rows.size() + m_results.size()));
    for (size_t row = 0; row < m_rows.size(); ++row)
        m_pTagControl->BindCombo(static_cast<int>(row), &m_operands[row]->tagId, RowKind(row),
                                 GetDlgItem(ValueId(row, kOffCombo)), m_rows[row].tagCaption);
    // Only results that have a matching element field get bound.
    for (size_t i = 0; i < m_results.size() && i < m_resultTags.size(); ++i)
        m_pTagControl->BindCombo(static_cast<int>(m_rows.size() + i), m_resultTags[i], m_results[i].operandKind,
                                 GetDlgItem(kIdResultFirst + static_cast<int>(i)), m_results[i].caption);
    FillDataTypeChoice(kIdDataType, *m_pDataType, m_nValueKind);
    FillFormatChoice(kIdFormat, static_cast<uint32_t>(*m_pDisplayFormat), *m_pDataType);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        SetTagNameCaption(GetDlgItem(ValueId(row, kOffTag)), {});
        // Hidden rows are always shown as tags, regardless of the stored source.
        const bool tag = m_rows[row].hidden || m_operands[row]->IsTag();
        CheckDlgButton(ValueId(row, tag ? kOffTag : kOffConstant), plat::ui::BST_CHECKED);
        // A row with its own operand kind shows its constant in that kind's default type with
        // format 0, independent of the page's type. Other rows use the page's type and format.
        if (!tag && m_rows[row].operandKind != 0) {
            int32_t format = 0;
            SetDlgItemText(ValueId(row, kOffEdit),
                           FormatLadderConstant(m_operands[row]->constant,
                                                CTagDialogUtilities::GetDefaultDataType(m_rows[row].operandKind), format));
        } else if (!tag) {
            SetDlgItemText(ValueId(row, kOffEdit),
                           FormatLadderConstant(m_operands[row]->constant, *m_pDataType, *m_pDisplayFormat));
        }
    }
    // Running the radio rule stores each row's source, then sets the type choice and the combo
    // filters.
    ApplyRadioRule();
}

void CLadValueOperandsPage::ApplyRadioRule()
{
    if (m_operands.size() != m_rows.size())
        return;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const bool tag = m_rows[row].hidden || IsDlgButtonChecked(ValueId(row, kOffTag)) == plat::ui::BST_CHECKED;
        // Each operand's source is updated in the element as the radios change.
        m_operands[row]->source = tag ? 1 : 0;
        EnableDlgItem(ValueId(row, kOffEdit), !tag);
        EnableDlgItem(ValueId(row, kOffCaption), !tag);
        EnableDlgItem(ValueId(row, kOffCombo), tag);
    }
    // The type choice is free only while the input row holds a constant; otherwise the input tag's
    // type decides.
    EnableDlgItem(kIdDataType, !m_operands[m_nInputRow]->IsTag());
    ApplyDataTypeRule(true);
}

void CLadValueOperandsPage::ApplyDataTypeRule(bool followInput)
{
    CTagDialogUtilities* tags = GetTagUtil();
    if (m_operands.size() != m_rows.size())
        return;
    const CValueOperand& input = *m_operands[m_nInputRow];
    // A tag id of 0 leaves the choice as it is.
    if (followInput && tags != nullptr && input.IsTag() && input.tagId != 0)
        SelectDataTypeChoice(GetDlgItem(kIdDataType), tags->GetTagDataType(input.tagId, m_nValueKind, true));
    const int dataType = GetDataTypeChoice(kIdDataType);
    FillFormatChoice(kIdFormat, GetFormatChoice(kIdFormat, dataType), dataType);
    UpdateCaptions();
    // The input row and rows with their own operand kind stay unfiltered; all other rows accept
    // only the chosen type.
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (row != m_nInputRow && m_rows[row].operandKind == 0)
            if (auto* combo = dynamic_cast<CTagComboBox*>(GetDlgItem(ValueId(row, kOffCombo))))
                combo->SetAllowedDataType(static_cast<uint32_t>(dataType));
    // Only results flagged to follow the type are filtered; the others keep whatever their combo
    // allows.
    for (size_t i = 0; i < m_results.size(); ++i)
        if (m_results[i].followsType)
            if (auto* combo = dynamic_cast<CTagComboBox*>(GetDlgItem(kIdResultFirst + static_cast<int>(i))))
                combo->SetAllowedDataType(static_cast<uint32_t>(dataType));
}

void CLadValueOperandsPage::UpdateCaptions()
{
    // Rows with their own operand kind always read "(In Decimal)", matching how InitValueRows and
    // CheckConstant handle them with format 0.
    const char* caption = FormatCaptionOfSelection(GetDlgItemSel(kIdFormat));
    for (size_t row = 0; row < m_rows.size(); ++row)
        SetDlgItemText(ValueId(row, kOffCaption), m_rows[row].operandKind != 0 ? "(In Decimal)" : caption);
}

void CLadValueOperandsPage::OnTagChanged(CTagControl&, int index)
{
    // Row and slot indices coincide, so this fires only when the input row's tag changes.
    if (static_cast<size_t>(index) == m_nInputRow)
        ApplyDataTypeRule(true);
}

// Callers check m_pDataType before calling. The element's type and format are written here, before
// any validation.
void CLadValueOperandsPage::StoreTypeAndFormat()
{
    *m_pDataType = GetDataTypeChoice(kIdDataType);
    *m_pDisplayFormat = static_cast<int32_t>(GetFormatChoice(kIdFormat, *m_pDataType));
}

bool CLadValueOperandsPage::CheckConstant(size_t row, const std::string& message, uint32_t icon)
{
    ValueImage value{};
    int32_t ownFormat = 0;
    // Rows with their own operand kind parse in that kind's default type with format 0; other rows
    // use the stored type and format.
    const bool own = m_rows[row].operandKind != 0;
    const int dataType = own ? CTagDialogUtilities::GetDefaultDataType(m_rows[row].operandKind) : *m_pDataType;
    if (!ParseLadderConstant(GetDlgItemText(ValueId(row, kOffEdit)), dataType, own ? ownFormat : *m_pDisplayFormat,
                             value)) {
        LadderPageMessage(message, icon);
        FocusItem(ValueId(row, kOffEdit));
        return false;
    }
    // The operand's constant is replaced only when parsing succeeds.
    m_operands[row]->constant = value;
    return true;
}

bool CLadValueOperandsPage::CheckTagType(size_t row, const std::string& message)
{
    const CTagDialogUtilities* tags = GetTagUtil();
    // Without tag utilities the type check passes.
    if (tags != nullptr && tags->GetTagDataType(m_operands[row]->tagId, m_nValueKind, true) != *m_pDataType) {
        LadderPageMessage(message, plat::MB_ICONSTOP);
        FocusItem(ValueId(row, kOffCombo));
        return false;
    }
    return true;
}

bool CLadValueOperandsPage::CheckAllRows()
{
    // Rows are checked top to bottom and the first failure stops the loop, so rows above it may
    // already hold their newly parsed constants.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const std::string& name = m_rows[row].tagCaption;
        if (m_operands[row]->IsTag()) {
            // Rows with their own operand kind skip the type match because their type is not the
            // page's type.
            if (!CheckTag(row) ||
                (m_rows[row].operandKind == 0 &&
                 !CheckTagType(row, name + "'s tag data type doesn't match with selected data type for element")))
                return false;
        } else if (!CheckConstant(row, name + " Value is not Valid.", plat::MB_ICONSTOP)) {
            return false;
        }
    }
    return true;
}

void CLadValueOperandsPage::ClearUnusedHalves()
{
    // After this, a tag operand stores no constant, and a constant operand stores tag id 0.
    for (CValueOperand* operand : m_operands) {
        if (operand->IsTag())
            operand->constant = {};
        else
            operand->tagId = 0;
    }
}

// ---- compare -----------------------------------------------------------------------------------

CLadCompPage::CLadCompPage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId, FormulaText(14),
                            {{"Input 1", "Input 1", false}, {"Input 2", "Input 2", false}}, {}, 0)
{
    AddText(PageSizer(), wxID_ANY, "Input 2 must be of same data type");
    // Input 1 starts without a constant option; InitPage decides per element.
    EnableDlgItem(ValueId(0, kOffConstant), false);
}

std::string CLadCompPage::FormulaText(int32_t kind)
{
    static const char* const operators[] = {"=", "!=", ">", "<", ">=", "<="};
    // Kinds 14 to 19 pick an operator in table order, and any other kind falls back to "=". For
    // kind 16 the index is 2, so the text reads Input 1 > Input 2.
    const int index = kind >= 14 && kind <= 19 ? kind - 14 : 0;
    return FormatString("Compares 2 Inputs and power flows out when Input 1 %s Input 2.", operators[index]);
}

void CLadCompPage::InitPage()
{
    // A non-compare element leaves the page unbound; OnApply then sees m_pDataType null and defers
    // to the base.
    auto* element = dynamic_cast<CLadDrawCompElements*>(m_pElement);
    if (element == nullptr)
        return;
    // The constructor used kind 14's text; here it is replaced with the text for the element's own
    // kind.
    SetDlgItemText(kIdFormula, FormulaText(element->m_nKind));
    // Through these pointers the base rows read and write the element directly.
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    m_operands = {&element->m_inputs[0], &element->m_inputs[1]};
    InitValueRows();
    // An element that holds a constant Input 1 may still switch it back.
    EnableDlgItem(ValueId(0, kOffConstant), !element->m_inputs[0].IsTag());
}

bool CLadCompPage::OnApply()
{
    if (m_pDataType == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    StoreTypeAndFormat();
    // Constant errors on this page use an information icon, unlike the stop icon CheckAllRows
    // uses.
    const char* invalid[] = {"Input 1 value is not valid.", "Input 2 value is not valid."};
    for (size_t row = 0; row < 2; ++row) {
        // Every tag and constant is checked before any tag type is compared with the chosen type.
        if (m_operands[row]->IsTag() ? !CheckTag(row) : !CheckConstant(row, invalid[row], plat::MB_ICONINFORMATION))
            return false;
    }
    for (size_t row = 0; row < 2; ++row)
        if (m_operands[row]->IsTag() &&
            !CheckTagType(row, FormatString("Input %d's tag data type doesn't match with selected data type for element",
                                            static_cast<int>(row) + 1)))
            return false;
    return CLadInstructionPage::OnApply();
}

// ---- compare values ------------------------------------------------------------------------------

CLadCompareValuesPage::CLadCompareValuesPage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId,
                            "Compares 2 Inputs and evaluates whether Input 1 (>, <, =) Input 2. Turns on discretes "
                            "correspondingly.",
                            {{"Input 1", "Input 1", true}, {"Input 2", "Input 2", false}},
                            {{"Greater Than Tag  (Input 1 > Input 2)", "Greater Than"},
                             {"Equal To Tag  (Input 1 = Input 2)", "Equal To"},
                             {"Less Than Tag  (Input 1 < Input 2)", "Less Than"}},
                            0)
{
    AddText(PageSizer(), wxID_ANY, "Input 2 must be of same data type.");
}

void CLadCompareValuesPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawCompareValues*>(m_pElement);
    if (element == nullptr)
        return;
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    m_operands = {&element->m_inputs[0], &element->m_inputs[1]};
    // Three result pointers, in the same order as the three result rows.
    m_resultTags = {&element->m_nOutputTagId[0], &element->m_nOutputTagId[1], &element->m_nOutputTagId[2]};
    InitValueRows();
}

bool CLadCompareValuesPage::OnApply()
{
    if (m_pDataType == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    StoreTypeAndFormat();
    // Result tags are checked only after every input row passes, and unused halves are cleared
    // only after all checks pass.
    if (!CheckAllRows())
        return false;
    for (size_t i = 0; i < m_results.size(); ++i)
        if (!CheckResult(i))
            return false;
    ClearUnusedHalves();
    return CLadInstructionPage::OnApply();
}

// ---- math and bitwise -------------------------------------------------------------------------

CLadMathBitwisePage::CLadMathBitwisePage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId, DescriptionText(21),
                            {{"Input 1", "Input 1", false}, {"Input 2", "Input 2", false}},
                            {{"Save Result in (Res)", "Result", 91, true}}, 0)
{
    AddText(PageSizer(), wxID_ANY, "Input 2 and Result must be of same data type.");
    EnableDlgItem(ValueId(0, kOffConstant), false);
}

std::string CLadMathBitwisePage::DescriptionText(int32_t kind)
{
    const std::string bitwise = "Does operation for each individual bit of the Input 1 and Input 2.";
    switch (kind) {
    // Kinds 12 and 13 have full texts of their own, with no formula line.
    case 12:
        return "Shifts bits of Input 1 left by the amount in Input 2, outputs in Result.\nShifted bits of left end are "
               "shifted into the right side.\n\nEx: 10101 shifted by 2 left -> 10110";
    case 13:
        return "Shifts bits of Input 1 right by the amount in Input 2, outputs in Result.\nShifted bits of right end "
               "are shifted into the left side.\n\nEx: 10101 shifted by 2 right -> 01101";
    default:
        break;
    }
    // Maps the kind to the operator shown in the formula, and kinds without an entry leave it
    // empty. For kind 23 the first line reads "Result = Input 1  x  Input 2".
    const char* op = kind == 6 ? "&&" : kind == 7 ? "|" : kind == 8 ? "^|" : kind == 10 ? "<<" : kind == 11 ? ">>"
                   : kind == 21 ? "+" : kind == 22 ? "-" : kind == 23 ? "x" : kind == 24 ? "/" : kind == 25 ? "%" : "";
    std::string text = std::string("Result = Input 1  ") + op + "  Input 2\n";
    // Kinds 6 to 8 add the per-bit rule, 10 and 11 the shift explanation, and 25 the remainder
    // line.
    if (kind >= 6 && kind <= 8)
        text += bitwise + "\n\n(Input 1 Bit 0) " + op + " (Input 2 Bit 0) -> Result Bit 0";
    else if (kind == 10)
        text += "Shifts bits of Input 1 left by the amount in Input 2, outputs in Result.\nShifted bits of left end are "
                "dropped.\n\nEx: 0110 shifted by 2 left -> 1000";
    else if (kind == 11)
        text += "Shifts bits of Input 1 right by the amount in Input 2, outputs in Result.\nShifted bits of right end "
                "are dropped.\n\nEx: 0110 shifted by 2 right -> 0001";
    else if (kind == 25)
        text += "\nResult = Remainder of (Input 1 / Input 2)";
    return text;
}

void CLadMathBitwisePage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawMathBitwiseElements*>(m_pElement);
    if (element == nullptr)
        return;
    SetDlgItemText(kIdFormula, DescriptionText(element->m_nKind));
    // The input kind and the result's kind come from the element, overriding the result kind the
    // constructor set.
    m_nValueKind = element->m_nInputOperandKind;
    m_results[0].operandKind = element->m_nResultOperandKind;
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    m_operands = {&element->m_inputs[0], &element->m_inputs[1]};
    m_resultTags = {&element->m_nResultTagId};
    InitValueRows();
    // A constant Input 1 is allowed only for kinds 22, 24 and 25, whose formula operators are -, /
    // and %.
    const bool constantAllowed = element->m_nKind == 22 || element->m_nKind == 24 || element->m_nKind == 25;
    EnableDlgItem(ValueId(0, kOffConstant), constantAllowed);
}

bool CLadMathBitwisePage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawMathBitwiseElements*>(m_pElement);
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    StoreTypeAndFormat();
    const char* invalid[] = {"Input 1 value is not valid.", "Input 2 value is not valid."};
    // Both inputs are checked first, then the result tag, then the input tag types.
    for (size_t row = 0; row < 2; ++row)
        if (m_operands[row]->IsTag() ? !CheckTag(row) : !CheckConstant(row, invalid[row], plat::MB_ICONINFORMATION))
            return false;
    if (!CheckResult(0))
        return false;
    for (size_t row = 0; row < 2; ++row)
        if (m_operands[row]->IsTag() &&
            !CheckTagType(row, FormatString("Input %d's tag data type doesn't match with selected data type for element",
                                            static_cast<int>(row) + 1)))
            return false;
    const CTagDialogUtilities* tags = GetTagUtil();
    // The result tag must have the chosen type, read with the element's result operand kind.
    if (tags->GetTagDataType(element->m_nResultTagId, element->m_nResultOperandKind, true) != element->m_nDataType) {
        LadderPageMessage("Result tag data type doesn't match with selected data type for element", plat::MB_ICONSTOP);
        FocusItem(kIdResultFirst);
        return false;
    }
    return CLadInstructionPage::OnApply();
}

// ---- not, absolute, move and fill ----------------------------------------------------------------

CLadNotAbsolutePage::CLadNotAbsolutePage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId, DescriptionText(27), {{"Source (Src)", "Source", false}},
                            {{"Destination (Dest)", "Result", 91, true}}, 0)
{
    // The count field is built for every kind but shown only for fill.
    auto* count = new wxBoxSizer(wxHORIZONTAL);
    AddText(*count, kIdCountLabel, "Number of elements to move");
    count->Add(new wxTextCtrl(this, kIdCount, wxString(), wxDefaultPosition, wxSize(80, -1)), 0, wxALL, 4);
    PageSizer().Add(count, 0, wxALL, 4);
    AddText(PageSizer(), wxID_ANY, "Destination must be of same data type");
}

std::string CLadNotAbsolutePage::DescriptionText(int32_t kind)
{
    // Kinds without text return an empty string, and InitPage then hides the formula.
    switch (kind) {
    case 9:
        return "Result = ! Source\nDoes operation for each individual bit of the Source.\t!(Source Bit 0) -> Result Bit 0";
    case 26:
        return "Result = Absolute value of Source";
    case 27:
        return "Move (copy) data from Source to Destination";
    case 29:
        return "Fill a block of memory area with the value from Source. The block starts at the address of "
               "\"Destination\", and continues for numbers of elements.";
    default:
        return {};
    }
}

void CLadNotAbsolutePage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawNotAbsMove*>(m_pElement);
    if (element == nullptr)
        return;
    const int32_t kind = element->m_nKind;
    const std::string text = DescriptionText(kind);
    SetDlgItemText(kIdFormula, text);
    ShowDlgItem(kIdFormula, !text.empty());
    m_nValueKind = element->m_nSourceOperandKind;
    m_results[0].operandKind = element->m_nResultOperandKind;
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    m_operands = {&element->m_source};
    m_resultTags = {&element->m_nResultTagId};
    // The absolute value always takes a tag and has no number base.
    const bool absolute = kind == 26;
    // Set before InitValueRows so the source row is both shown and stored as a tag.
    m_rows[0].hidden = absolute;
    if (absolute)
        for (int id : {ValueId(0, kOffTag), ValueId(0, kOffConstant), ValueId(0, kOffEdit), ValueId(0, kOffCaption),
                       kIdFormatLabel, static_cast<int>(kIdFormat)})
            ShowDlgItem(id, false);
    InitValueRows();
    SetDlgItemText(kIdCount, std::to_string(element->m_nCount));
    // Only kind 29, fill, shows the element count.
    ShowDlgItem(kIdCount, kind == 29);
    ShowDlgItem(kIdCountLabel, kind == 29);
}

bool CLadNotAbsolutePage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawNotAbsMove*>(m_pElement);
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    StoreTypeAndFormat();
    // A constant source that fails to parse gets "Input 1" wording and an information icon.
    if (m_operands[0]->IsTag() ? !CheckTag(0) : !CheckConstant(0, "Input 1 value is not valid.", plat::MB_ICONINFORMATION))
        return false;
    if (!CheckResult(0))
        return false;
    if (m_operands[0]->IsTag() &&
        !CheckTagType(0, "Source's tag data type doesn't match with selected data type for element"))
        return false;
    if (tags->GetTagDataType(element->m_nResultTagId, element->m_nResultOperandKind, true) != element->m_nDataType) {
        LadderPageMessage("Result tag data type doesn't match with selected data type for element", plat::MB_ICONSTOP);
        FocusItem(kIdResultFirst);
        return false;
    }
    bool ok = false;
    const int count = plat::ui::ParseItemInt(GetDlgItemText(kIdCount), false, &ok);
    // The count is range-checked for every kind, even when its field is hidden. An empty,
    // non-numeric, zero or above-65535 value is rejected.
    if (!ok || count < 1 || count > 65535) {
        LadderPageMessage("Please enter an integer between 1 and 65535.", plat::MB_ICONEXCLAMATION);
        FocusItem(kIdCount);
        return false;
    }
    // Fill adds two limits: no more than kMaxFillCount elements, and the destination block must
    // fit within the PLC address limit.
    if (element->m_nKind == 29) {
        if (count > kMaxFillCount) {
            LadderPageMessage("Invalid Number of Elements\nMaximun number of elements allowed is 128!", plat::MB_ICONSTOP);
            FocusItem(kIdCount);
            return false;
        }
        const CTagList* destination = tags->GetTagById(element->m_nResultTagId, true);
        const uint8_t* address = destination != nullptr ? destination->GetAddressBytes() : nullptr;
        // The limit check is skipped when the destination tag's address starts with the XR or
        // HASH_R memory type. A missing tag or address does not skip it.
        const bool unlimited = address != nullptr && (address[0] == PLC_MEMORY_XR || address[0] == PLC_MEMORY_HASH_R);
        if (!unlimited && !IsTagWithinPlcLimit(*tags, element->m_nResultTagId, static_cast<uint32_t>(count))) {
            LadderPageMessage("Moving elements to destination register results in exceeding destination address limit. "
                              "Please reduce number of elements to move or lower the address limit",
                              plat::MB_ICONSTOP);
            return false;
        }
    }
    // The count is stored only after all checks pass.
    element->m_nCount = count;
    return CLadInstructionPage::OnApply();
}

// ---- ramp generator -----------------------------------------------------------------------------

CLadRampGenPage::CLadRampGenPage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId, "Increments/Decrements an output value at a constant rate.",
                            {{"Maximum Output", "Max Output", false},
                             {"Minimum Output", "Min Output", false},
                             {"Ramp Rate Count", "Ramp Rate Count", false},
                             {"Ramp Rate Time", "Ramp Rate Time", false, 97}},
                            {{"Current Output Tag", "Current Output", 91, true}, {"Overflow Tag", "Overflow", 114}}, 0)
{
    auto* timeBase = new wxBoxSizer(wxHORIZONTAL);
    AddText(*timeBase, wxID_ANY, "Time Base");
    const wxString bases[] = {"MSec", "10 MSec", "100 MSec", "Sec"};
    timeBase->Add(new wxChoice(this, kIdTimeBase, wxDefaultPosition, wxSize(110, -1), 4, bases), 0, wxALL, 4);
    PageSizer().Add(timeBase);
    AddText(PageSizer(), wxID_ANY, "Reserved Tags for internal calculations\n(3 tags after Output Tag address needed)");
    PageSizer().Add(new wxListCtrl(this, kIdReserved, wxDefaultPosition, wxSize(280, 90), wxLC_REPORT), 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY, "Minimum Output, Ramp Rate Count and Current Output Tag must be of same data type.");
}

void CLadRampGenPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawRampGen*>(m_pElement);
    if (element == nullptr)
        return;
    // A stored time base above 3 is clamped to the last entry.
    SetDlgItemSel(kIdTimeBase, std::min<int>(element->m_nRampTimeBase, 3));
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    // The four operands follow row order; the element also holds a fifth operand that this page
    // does not show.
    m_operands = {&element->m_operands[0], &element->m_operands[1], &element->m_operands[2], &element->m_operands[3]};
    m_resultTags = {&element->m_nCurrentOutputTagId, &element->m_nOverflowTagId};
    InitValueRows();
    // Must come after InitValueRows, which creates m_pTagControl.
    m_pComboSet = std::make_unique<CLadTagComboSet>(*m_pTagControl);
    m_pListView = std::make_unique<CLadMemberListView>(GetDlgItem(kIdReserved));
    // m_rows.size() is the slot of the first result, Current Output, and 3 reserved tags are
    // requested after it.
    if (CTagDialogUtilities* tags = GetTagUtil())
        tags->Setup(static_cast<int>(m_rows.size()), TAG_MEMBER_RESERVED, 3, m_pComboSet.get(), m_pListView.get());
}

bool CLadRampGenPage::RefreshReserved()
{
    CTagDialogUtilities* tags = GetTagUtil();
    if (tags == nullptr)
        return false;
    bool error = false;
    // Reserved tags follow the Current Output slot; an empty list makes OnApply fail.
    const bool any = !tags->CreateMemberTagsAndList(error, static_cast<int>(m_rows.size())).empty();
    // List rows from index 3 on are greyed, leaving the first three in normal text.
    if (auto* list = FindCtrl<wxListCtrl>(kIdReserved))
        for (long row = 3; row < list->GetItemCount(); ++row)
            SetListRowGrey(list, row, true);
    return any;
}

bool CLadRampGenPage::OnSetActive()
{
    const bool result = CLadValueOperandsPage::OnSetActive();
    // Once initialized, each activation refreshes the type filter and the reserved list.
    if (m_bInitialized != 0) {
        ApplyDataTypeRule(true);
        RefreshReserved();
    }
    return result;
}

void CLadRampGenPage::OnTagChanged(CTagControl& control, int index)
{
    // The base still handles the input row; a change in the Current Output slot also refreshes the
    // reserved list.
    CLadValueOperandsPage::OnTagChanged(control, index);
    if (static_cast<size_t>(index) == m_rows.size())
        RefreshReserved();
}

bool CLadRampGenPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawRampGen*>(m_pElement);
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // No selection reads as -1 and is stored as 0.
    element->m_nRampTimeBase = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdTimeBase)));
    StoreTypeAndFormat();
    if (!CheckAllRows())
        return false;
    if (!CheckResult(0))
        return false;
    // Current Output must have the chosen type.
    if (tags->GetTagDataType(element->m_nCurrentOutputTagId, 91, true) != element->m_nDataType) {
        LadderPageMessage("Current Output's tag data type doesn't match with selected data type for element",
                          plat::MB_ICONSTOP);
        FocusItem(kIdResultFirst);
        return false;
    }
    // Reserved tags must exist before the overflow tag is checked.
    if (!RefreshReserved() || !CheckResult(1))
        return false;
    ClearUnusedHalves();
    // The fifth operand is kept only for soft start elements; otherwise both of its halves are
    // zeroed.
    if (!element->IsSoftStart()) {
        element->m_operands[4].constant = {};
        element->m_operands[4].tagId = 0;
    }
    return CLadInstructionPage::OnApply();
}

// ---- scale linear -------------------------------------------------------------------------------

CLadScaleLinearPage::CLadScaleLinearPage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId, "Scales the Input Value to the Output Value using a 2 point reference.",
                            {{"Input Tag", "Input", true},
                             {"Point 1 Input", "Point 1 Input", false},
                             {"Point 2 Input", "Point 2 Input", false},
                             {"Point 1 Output", "Point 1 Output", false},
                             {"Point 2 Output", "Point 2 Output", false}},
                            {{"Output Tag", "Output", 91, true}}, 0)
{
    // The example lies on the line through (1, 10) and (5, 50). The slope is 40 / 4 = 10, so input
    // 53 gives 10 + 10 × 52 = 530.
    AddText(PageSizer(), wxID_ANY,
            "Point 1:    Input Value = 1, Output Value = 10\nPoint 2:    Input Value = 5, Output Value = 50");
    AddText(PageSizer(), wxID_ANY, "Result:     If Input Value = 53, then Output Value = 530");
    AddText(PageSizer(), wxID_ANY,
            "Point 1 Input, Point 1 Output, Point 2 Input and Point 2 Output must be of same data type.");
}

void CLadScaleLinearPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawScaleLinear*>(m_pElement);
    if (element == nullptr)
        return;
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    // The element's operands are taken in order, and their count must equal the five rows or
    // InitValueRows does nothing.
    for (CValueOperand& operand : element->m_operands)
        m_operands.push_back(&operand);
    m_resultTags = {&element->m_nOutputTagId};
    InitValueRows();
}

bool CLadScaleLinearPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawScaleLinear*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    StoreTypeAndFormat();
    // Results are checked only after every row passes.
    if (!CheckAllRows() || !CheckResult(0))
        return false;
    if (tags->GetTagDataType(element->m_nOutputTagId, 91, true) != element->m_nDataType) {
        LadderPageMessage("Output's tag data type doesn't match with selected data type for element", plat::MB_ICONSTOP);
        FocusItem(kIdResultFirst);
        return false;
    }
    ClearUnusedHalves();
    return CLadInstructionPage::OnApply();
}

// ---- limit -----------------------------------------------------------------------------------

CLadLimitPage::CLadLimitPage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId,
                            "If Input value is within the Low and High Limits, power flows through the instruction.\n"
                            "Low <= Input <= High",
                            {{"Low Limit", "Low Limit", false}, {"Input", "Input Tag", false},
                             {"High Limit", "High Limit", false}},
                            {}, 1)
{
    AddText(PageSizer(), wxID_ANY, "Input and High and Low Limit must be of same data type");
}

void CLadLimitPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawLimit*>(m_pElement);
    if (element == nullptr)
        return;
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    // Low, Input and High in row order; row 1 is the input that drives the data type.
    m_operands = {&element->m_operands[0], &element->m_operands[1], &element->m_operands[2]};
    InitValueRows();
}

bool CLadLimitPage::OnApply()
{
    if (m_pDataType == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    StoreTypeAndFormat();
    // Input is checked first, then Low, then High, so the Low/High order check runs once both
    // limits have been parsed.
    const std::pair<size_t, const char*> order[] = {{1, "Input Constant Value is not valid"},
                                                    {0, "Low Limit Constant Value is not valid"},
                                                    {2, "High Limit Constant Value is not valid"}};
    for (const auto& [row, message] : order) {
        if (m_operands[row]->IsTag() ? !CheckTag(row) : !CheckConstant(row, message, plat::MB_ICONSTOP))
            return false;
        // Only two constant limits are compared. Low equal to High passes, while Low 10 with High
        // 5 is rejected with focus on High's edit.
        if (row == 2 && !m_operands[0]->IsTag() && !m_operands[2]->IsTag()) {
            const CValueTypeUtilities values(static_cast<uint32_t>(*m_pDataType));
            if (values.CompareValueBytes(m_operands[0]->constant, m_operands[2]->constant) > 0) {
                LadderPageMessage("Low Limit Constant is greater than High Limit Constant!", plat::MB_ICONSTOP);
                FocusItem(ValueId(2, kOffEdit));
                return false;
            }
        }
    }
    // Type checks run for every tag row, after all parsing.
    const char* names[] = {"Low Limit", "Input", "High Limit"};
    for (size_t row = 0; row < 3; ++row)
        if (m_operands[row]->IsTag() &&
            !CheckTagType(row, std::string(names[row]) + "'s tag data type doesn't match with selected data type for element"))
            return false;
    return CLadInstructionPage::OnApply();
}
