/*
 * A property page for the advanced math instruction: it offers twelve operations, an input given
 * as a tag or as a floating-point constant, and a result tag. The constructor lays out the
 * controls and binds both source radio buttons to OnSourceClicked, which enables only the input
 * control that matches the choice. InitPage needs the page's element set; it loads the operation,
 * binds the tag combos to the element's input and result tag ids, and formats any constant.
 * OnApply checks the source and result tag, warning and returning false at the first problem, and
 * only after all checks writes back to the element.
 */
#include "ladder/pages/AdvMathPage.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "ladder/elements/MathElements.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

const char* const kAdvMathOperations[] = {"Square Root", "Log (Base 10)", "Exponent (e^Operand)", "Natural log (ln)",
                                          "SIN", "COS", "TAN", "Inverse-SIN", "Inverse-COS", "Inverse-TAN",
                                          "Convert to Radians", "Convert to Degrees"};

void AdvMathWarning(const char* text)
{
    LadderPageMessage(text, plat::MB_ICONEXCLAMATION);
}

}  // namespace

CAdvMathPage::CAdvMathPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY, "Result = Operation(Input)");
    auto* operation = new wxChoice(this, kIdOperation, wxDefaultPosition, wxSize(200, -1));
    for (const char* text : kAdvMathOperations)
        operation->Append(text);
    PageSizer().Add(operation, 0, wxALL, 6);
    auto* input = new wxFlexGridSizer(2, 4, 6);
    input->Add(new wxRadioButton(this, kIdAddress, "Address", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    input->Add(new CTagComboBox(this, kIdInput, wxSize(180, -1)));
    input->Add(new wxRadioButton(this, kIdConstant, "Constant"));
    input->Add(new wxTextCtrl(this, kIdConstantEdit, wxString(), wxDefaultPosition, wxSize(120, -1)));
    PageSizer().Add(input, 0, wxALL, 6);
    auto* result = new wxBoxSizer(wxHORIZONTAL);
    AddText(*result, wxID_ANY, "Result Tag");
    AddTagCombo(*result, kIdResult, 180);
    PageSizer().Add(result, 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY, "(Result tag must be of type floating point)");
    AddText(PageSizer(), wxID_ANY, "( Trigonometric Functions require Radians as the input )");
    for (int id : {kIdAddress, kIdConstant})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSourceClicked(); }, id);
}

void CAdvMathPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawAdvMathElement*>(m_pElement);
    if (element == nullptr)
        return;
    // A stored code of 12 or more has no list entry, so it shows as the first operation.
    SetDlgItemSel(kIdOperation, element->m_nFunctionCode < 12 ? element->m_nFunctionCode : 0);
    m_pInputControl = &AddTagControl(1);
    m_pInputControl->BindCombo(0, &element->m_nInputTagId, 90, GetDlgItem(kIdInput), "Input");
    const bool tag = element->IsInputTag();
    CheckRadioButton(kIdAddress, kIdConstant, tag ? kIdAddress : kIdConstant);
    int32_t format = 4;
    // A tag input shows an empty constant box.
    SetDlgItemText(kIdConstantEdit, tag ? std::string()
                                        : FormatLadderConstant(element->m_inputConstant, FLOATING_PT_32, format));
    EnableDlgItem(kIdInput, tag);
    EnableDlgItem(kIdConstantEdit, !tag);
    m_pResultControl = &AddTagControl(1);
    m_pResultControl->BindCombo(0, &element->m_nResultTagId, 113, GetDlgItem(kIdResult), "Result tag");
}

void CAdvMathPage::OnSourceClicked()
{
    const bool tag = IsDlgButtonChecked(kIdAddress) == plat::ui::BST_CHECKED;
    EnableDlgItem(kIdInput, tag);
    EnableDlgItem(kIdConstantEdit, !tag);
}

bool CAdvMathPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawAdvMathElement*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    // Without an advanced math element or tag utilities there is nothing to check here, so the
    // base page's apply decides.
    if (element == nullptr || tags == nullptr)
        return CLadInstructionPage::OnApply();
    const bool tag = IsDlgButtonChecked(kIdAddress) == plat::ui::BST_CHECKED;
    ValueImage constant{};
    if (tag) {
        if (ComboText(kIdInput).empty()) {
            AdvMathWarning("Input Tag not specified!");
            return false;
        }
        // Text in the combo is not enough; the bound id must name an existing tag.
        if (tags->GetTagById(element->m_nInputTagId, true) == nullptr) {
            AdvMathWarning("Input Tag was specified but is not valid!");
            return false;
        }
    } else {
        const std::string text = GetDlgItemText(kIdConstantEdit);
        int32_t format = 4;
        if (text.empty()) {
            AdvMathWarning("Constant value not specified!");
            return false;
        }
        if (!ParseLadderConstant(text, FLOATING_PT_32, format, constant)) {
            AdvMathWarning("Operator value is invalid!");
            return false;
        }
    }
    if (ComboText(kIdResult).empty()) {
        AdvMathWarning("Result Tag not specified!");
        return false;
    }
    if (tags->GetTagById(element->m_nResultTagId, true) == nullptr) {
        AdvMathWarning("Result Tag was specified but is not valid!");
        return false;
    }
    // A selection below 0, meaning none, is stored as function 0.
    element->m_nFunctionCode = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdOperation)));
    if (tag) {
        element->m_nInputSource = 1;
        // The operand type follows the input tag's data type. A constant input is always 32-bit
        // floating point.
        element->m_nOperandType = element->DataTypeToPlcCode(tags->GetTagDataType(element->m_nInputTagId, 90, true));
        element->m_inputConstant = {};
    } else {
        element->m_nInputSource = 0;
        element->m_nOperandType = element->DataTypeToPlcCode(FLOATING_PT_32);
        // The input tag goes, and with it its use.
        if (element->m_nInputTagId != 0)
            GetTagUtil()->ReleaseTag(element->m_nInputTagId, true);
        // After the release the id is cleared, so a later apply does not release the same tag
        // again.
        element->m_nInputTagId = 0;
        element->m_inputConstant = constant;
    }
    return CLadInstructionPage::OnApply();
}
