/*
 * The "Create Object" page records whether a screen object should be created for one of an
 * element's operands, and the contact and coil page edits the single tag of a contact or coil. The
 * Create Object page writes each control change straight into the element's m_createObject request
 * through StoreRequest. On apply it asks the sheet's first page, when that is another instruction
 * page, to accept the chosen operand and object kind, and it takes that page's tag ID for the
 * operand. The contact and coil page resets the request's choices on init. On apply it checks the
 * edge contact rule and the object kind against the tag's data type, then stores the tag ID in the
 * request.
 */
#include "ladder/pages/CreateObjectPage.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ladder/elements/DiscElements.h"
#include "platform/ui/WxString.h"

namespace {

// Replaces the items and selects content.selection, with a negative selection falling back to the
// first item; a selection past the end, or an empty list, leaves nothing selected. E.g. 3 items
// with selection -1 selects item 0, and selection 5 selects none.
void FillChoiceFromContent(wxChoice* choice, const CLadderComboContent& content)
{
    if (choice == nullptr)
        return;
    choice->Clear();
    for (const std::string& item : content.items)
        choice->Append(plat::ui::ToWx(item));
    const int selection = content.selection >= 0 ? content.selection : 0;
    if (selection < static_cast<int>(choice->GetCount()))
        choice->SetSelection(selection);
}

}  // namespace

// ---- "Create Object" ------------------------------------------------------------------------

CLadSelectObjPage::CLadSelectObjPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Create Object")
{
    auto* create = new wxCheckBox(this, kIdCreate, "Create Object");
    PageSizer().Add(create, 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    AddText(*grid, wxID_ANY, "Operand");
    grid->Add(new wxChoice(this, kIdOperand, wxDefaultPosition, wxSize(180, -1)));
    AddText(*grid, wxID_ANY, "Object Type");
    grid->Add(new wxChoice(this, kIdObjectType, wxDefaultPosition, wxSize(180, -1)));
    AddText(*grid, wxID_ANY, "Target Screen");
    grid->Add(new wxTextCtrl(this, kIdTargetScreen, wxString(), wxDefaultPosition, wxSize(180, -1)));
    PageSizer().Add(grid, 0, wxALL, 8);
    create->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { StoreRequest(); });
    for (int id : {kIdOperand, kIdObjectType})
        Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { StoreRequest(); }, id);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { StoreRequest(); }, kIdTargetScreen);
}

void CLadSelectObjPage::InitPage()
{
    if (m_pElement == nullptr)
        return;
    CLadderComboContent operands;
    m_pElement->FillOperandCombo(operands);
    FillChoiceFromContent(FindCtrl<wxChoice>(kIdOperand), operands);
    CLadderComboContent types;
    m_pElement->FillTagTypeCombo(types);
    FillChoiceFromContent(FindCtrl<wxChoice>(kIdObjectType), types);
    const CCreateObjectRequest& request = m_pElement->m_createObject;
    CheckDlgButton(kIdCreate, request.requested != 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    // ChangeValue sends no wxEVT_TEXT, so filling the field here does not run StoreRequest.
    if (auto* text = FindCtrl<wxTextCtrl>(kIdTargetScreen))
        text->ChangeValue(plat::ui::ToWx(request.targetScreen));
}

void CLadSelectObjPage::StoreRequest()
{
    // Events fired while the controls are still being filled would otherwise overwrite the stored
    // request with half-set controls.
    if (m_pElement == nullptr || m_bInitialized == 0)
        return;
    CCreateObjectRequest& request = m_pElement->m_createObject;
    request.requested = IsDlgButtonChecked(kIdCreate) == plat::ui::BST_CHECKED ? 1 : 0;
    // A negative selection is stored as index 0.
    request.operandIndex = std::max(0, GetDlgItemSel(kIdOperand));
    request.objectTypeIndex = std::max(0, GetDlgItemSel(kIdObjectType));
    // The kind is derived from the type index by the element, so the two fields stay consistent.
    request.objectKind = m_pElement->GetTagTypeForIndex(request.objectTypeIndex);
    request.targetScreen = GetDlgItemText(kIdTargetScreen);
}

bool CLadSelectObjPage::OnApply()
{
    // Stores first, so the request matches the controls even when no change event has fired since
    // init.
    StoreRequest();
    if (m_pElement != nullptr && m_pElement->m_createObject.requested != 0) {
        CCreateObjectRequest& request = m_pElement->m_createObject;
        // Only sheet page 0 is consulted, and only when it is an instruction page other than this
        // one; otherwise the request is applied unchecked.
        auto* owner = GetCircleSheet() != nullptr ? dynamic_cast<CLadInstructionPage*>(GetCircleSheet()->GetPage(0))
                                                  : nullptr;
        if (owner != nullptr && owner != this) {
            if (!owner->AcceptCreateObject(request.operandIndex, request.objectKind))
                return false;
            // A zero tag ID from the owner leaves the request's earlier tag ID unchanged.
            if (const uint32_t tagId = owner->GetOperandTagId(request.operandIndex); tagId != 0)
                request.tagId = tagId;
        }
    }
    return CLadInstructionPage::OnApply();
}

void AddCreateObjectPage(CCircleSheet& sheet, const CLadderSheetRequest& request)
{
    // The page is added at most once per sheet, and not at all when the element lists no operands.
    if (request.element == nullptr || sheet.FindPage<CLadSelectObjPage>() != nullptr)
        return;
    CLadderComboContent operands;
    request.element->FillOperandCombo(operands);
    if (operands.items.empty())
        return;
    auto* page = new CLadSelectObjPage(sheet.GetBookCtrl());
    sheet.AddPage(page);
}

// ---- contacts and coils ---------------------------------------------------------------------

CLadderDisPage::CLadderDisPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddText(*row, kIdLabel, "Enter Tag Name / Address");
    AddTagCombo(*row, kIdTagCombo, 220);
    PageSizer().Add(row, 0, wxALL, 8);
    auto* address = new wxBoxSizer(wxHORIZONTAL);
    AddText(*address, kIdAddressLabel, "PLC Address")->Hide();
    auto* edit = new wxTextCtrl(this, kIdAddress, wxString());
    edit->Hide();
    address->Add(edit);
    PageSizer().Add(address, 0, wxALL, 8);
}

void CLadderDisPage::SetRequest(const CLadderSheetRequest& request)
{
    CLadInstructionPage::SetRequest(request);
    // Without a tag ID from the request, the page edits its own m_nOwnTagId, so m_pTagId is never
    // null.
    m_pTagId = request.tagId != nullptr ? request.tagId : &m_nOwnTagId;
}

void CLadderDisPage::InitPage()
{
    if (m_pElement != nullptr) {
        CCreateObjectRequest& request = m_pElement->m_createObject;
        // Each init clears the create choice and both indexes; the object kind and target screen
        // keep their old values.
        request.requested = 0;
        request.operandIndex = 0;
        request.objectTypeIndex = 0;
    }
    SetTagNameCaption(GetDlgItem(kIdLabel), {});
    m_pTagControl = &AddTagControl(1);
    const bool coil = m_pElement != nullptr && m_pElement->IsOutputInstruction();
    // The single combo uses the coil operand kind for output instructions and the contact kind
    // otherwise.
    m_pTagControl->BindCombo(0, m_pTagId, coil ? kOperandKindCoil : kOperandKindContact, GetDlgItem(kIdTagCombo),
                             "Element");
}

bool CLadderDisPage::OnApply()
{
    if (m_pTagControl != nullptr && !m_pTagControl->ValidateAllTags())
        return false;
    const CTagDialogUtilities* tags = GetTagUtil();
    const CTagList* tag = tags != nullptr ? tags->GetTagById(*m_pTagId, true) : nullptr;
    if (m_pElement != nullptr) {
        // An empty string accepts the tag; any other text is the refusal shown to the user.
        const std::string refusal = CLadDrawDiscElements::CheckEdgeContactAddress(m_pElement->m_nKind, tag);
        if (!refusal.empty()) {
            LadderPageMessage(refusal, plat::MB_ICONSTOP);
            FocusItem(kIdTagCombo);
            return false;
        }
        CCreateObjectRequest& request = m_pElement->m_createObject;
        if (request.requested != 0) {
            // A missing tag is checked as data type -1.
            if (!ObjectKindAcceptsDataType(tag != nullptr ? tag->m_nDataType : -1, request.objectKind))
                return false;
            request.tagId = *m_pTagId;
        }
    }
    return CLadInstructionPage::OnApply();
}
