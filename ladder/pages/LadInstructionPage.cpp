/*
 * Shared machinery for ladder instruction pages, plus free helpers for captions, constants and
 * data type choices. A page builds its controls in its constructor and InitPage. OnInitDialog runs
 * InitPage once and then sets m_bInitialized, which gates every tag-change notice and combo
 * refill. Leaving a page asks each owned tag control to resolve its text; a veto keeps the page
 * open. RunLadderPropertySheet builds the sheet, gives each instruction page the request's element
 * and view, and then runs it modally or through a test driver. The last two classes adapt a tag
 * control's combos and a report list to the member-tag creation interfaces.
 */
#include "ladder/pages/LadInstructionPage.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/pages/CreateObjectPage.h"
#include "ladder/pages/HelpPage.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

// Vertical box sizers refuse a vertical alignment.
int LadderPageItemFlags(const wxSizer& sizer)
{
    const auto* box = dynamic_cast<const wxBoxSizer*>(&sizer);
    // Every other sizer, such as a horizontal box or a grid, also gets vertical centering. All
    // sizers get the wxALL border.
    return wxALL | (box != nullptr && box->GetOrientation() == wxVERTICAL ? 0 : wxALIGN_CENTER_VERTICAL);
}

CLadderSheetDriver& LadderSheetDriver()
{
    // The driver is built empty on first use; an empty std::function tests false in
    // RunLadderPropertySheet.
    static CLadderSheetDriver driver;
    return driver;
}

}  // namespace

void SetTagNameCaption(wxWindow* control, const std::string& prefix)
{
    if (control == nullptr)
        return;
    // For example, the prefix "Source" gives "Source Tag Name".
    control->SetLabel(plat::ui::ToWx(prefix.empty() ? std::string("Tag Name") : prefix + " Tag Name"));
}

const char* FormatCaptionOfSelection(int selection)
{
    // Any other index, including -1 for no selection, gives decimal.
    return selection == 1 ? "(In Hex)" : selection == 2 ? "(In Octal)" : "(In Decimal)";
}

std::string FormatLadderConstant(const ValueImage& value, int dataType, int32_t& displayFormat)
{
    // The format is copied to the unsigned form the utility takes. Whatever the constructor leaves
    // in it is written back to the caller.
    auto format = static_cast<uint32_t>(displayFormat);
    const CValueTypeUtilities utility(static_cast<uint32_t>(dataType), format);
    displayFormat = static_cast<int32_t>(format);
    return utility.BytesToText(value);
}

bool ParseLadderConstant(const std::string& text, int dataType, int32_t& displayFormat, ValueImage& value)
{
    auto format = static_cast<uint32_t>(displayFormat);
    const CValueTypeUtilities utility(static_cast<uint32_t>(dataType), format);
    displayFormat = static_cast<int32_t>(format);
    return utility.TextToBytes(text, value);
}

void LadderPageMessage(const std::string& text, uint32_t icon)
{
    theApp().AppMessageBox(text, plat::MB_OK | icon);
}

bool ObjectKindAcceptsDataType(int dataType, int objectKind)
{
    // Word objects show numbers, text objects strings, the rest a bit.
    const bool wordObject = objectKind == 16 || objectKind == 20;
    const bool textObject = objectKind == 24 || objectKind == 34;
    // Kinds outside 10 to 42 are refused silently. Inside that range, kind 16 with a DISCRETE tag
    // shows the message and answers false, while kind 30 with DISCRETE answers true.
    if (objectKind < 10 || objectKind > 42)
        return false;
    bool accepted = true;
    if (textObject)
        accepted = dataType == ASCII_STRING;
    else if (wordObject)
        accepted = dataType != DISCRETE && dataType != ASCII_STRING;
    else
        accepted = dataType == DISCRETE;
    if (!accepted)
        LadderPageMessage(FormatString("%s can not be attached to a tag of this data type.",
                                       GetObjectTypeName(objectKind).c_str()),
                          plat::MB_ICONSTOP);
    return accepted;
}

// ---- the page base ------------------------------------------------------------------------

CLadInstructionPage::CLadInstructionPage(wxWindow* book, int dialogId, std::string title)
    : CCircleSheetPage(book, dialogId, std::move(title)), m_pSizer(new wxBoxSizer(wxVERTICAL))
{
    // The page owns this vertical sizer. PageSizer hands it to the Add helpers, so controls stack
    // top to bottom in the order added.
    SetSizer(m_pSizer);
}

CLadInstructionPage::~CLadInstructionPage() = default;

void CLadInstructionPage::SetRequest(const CLadderSheetRequest& request)
{
    // Both pointers are only stored, never owned, and may be null.
    m_pElement = request.element;
    m_pView = request.view;
}

bool CLadInstructionPage::OnInitDialog()
{
    CCircleSheetPage::OnInitDialog();
    // InitPage runs before Layout so that controls it adds are placed. The flag is set last, so
    // tag-change notices raised while filling are ignored.
    InitPage();
    Layout();
    m_bInitialized = 1;
    return true;
}

bool CLadInstructionPage::OnSetActive()
{
    // Combos are not refilled before the first initialisation. After it, they are refilled on
    // every activation of the page.
    if (m_bInitialized != 0)
        for (const auto& control : m_tagControls)
            control->FillAllTagCombos();
    return CCircleSheetPage::OnSetActive();
}

bool CLadInstructionPage::OnKillActive()
{
    for (const auto& control : m_tagControls) {
        // The index is captured before OnKillActive, so OnTagChanged receives the operand being
        // edited when the page was left.
        const int editIndex = control->m_nEditIndex;
        const int result = control->OnKillActive();
        // A result of 0 keeps the page active and leaves the remaining controls unasked. A result
        // of 2 reports a changed tag.
        if (result == 0)
            return false;
        if (result == 2 && m_bInitialized != 0)
            OnTagChanged(*control, editIndex);
    }
    return CCircleSheetPage::OnKillActive();
}

bool CLadInstructionPage::ShowElementHelp()
{
    // This answers false when the page has no element.
    return m_pElement != nullptr && m_pElement->ShowInstructionHelp();
}

CTagControl& CLadInstructionPage::AddTagControl(int count)
{
    // The page owns each control through the vector. The raw pointer captured below stays valid
    // when the vector grows, because only the unique_ptr moves, not the control.
    auto control = std::make_unique<CTagControl>();
    control->Init(this, count, GetTagUtil());
    CTagControl* raw = control.get();
    raw->m_fnNotified = [this, raw](int index, int, int result) {
        // Like OnKillActive, this reports only result 2 and only after initialisation.
        if (result == 2 && m_bInitialized != 0)
            OnTagChanged(*raw, index);
    };
    RegisterTagControl(raw);
    m_tagControls.push_back(std::move(control));
    return *raw;
}

wxStaticText* CLadInstructionPage::AddText(wxSizer& sizer, int id, const std::string& text)
{
    auto* label = new wxStaticText(this, id, plat::ui::ToWx(text));
    sizer.Add(label, 0, LadderPageItemFlags(sizer), 4);
    return label;
}

CTagComboBox* CLadInstructionPage::AddTagCombo(wxSizer& sizer, int id, int width)
{
    auto* combo = new CTagComboBox(this, id, wxSize(width, -1));
    sizer.Add(combo, 0, LadderPageItemFlags(sizer), 4);
    return combo;
}

void CLadInstructionPage::FillDataTypeChoice(int comboId, int dataType, int operandKind)
{
    wxWindow* combo = GetDlgItem(comboId);
    // The items are emptied first, so each call starts FillDataTypeCombo from an empty list.
    if (wxItemContainer* items = TagComboItems(combo))
        items->Clear();
    FillDataTypeCombo(combo, dataType, operandKind);
}

int CLadInstructionPage::GetDataTypeChoice(int comboId) const
{
    return GetDataTypeFromCombo(GetDlgItem(comboId));
}

void CLadInstructionPage::FillFormatChoice(int comboId, uint32_t displayFormat, int dataType)
{
    auto* choice = FindCtrl<wxChoice>(comboId);
    // Without a choice control or an element, the choice is left untouched.
    if (choice == nullptr || m_pElement == nullptr)
        return;
    CLadderComboContent content;
    m_pElement->FillFormatCombo(content, displayFormat, dataType);
    choice->Clear();
    for (const std::string& item : content.items)
        choice->Append(plat::ui::ToWx(item));
    // The selection is applied only when it is a valid index. Otherwise the cleared choice keeps
    // no selection.
    if (content.selection >= 0 && content.selection < static_cast<int>(choice->GetCount()))
        choice->SetSelection(content.selection);
}

uint32_t CLadInstructionPage::GetFormatChoice(int comboId, int dataType) const
{
    CLadderComboContent content;
    // The choice's entries and selection are rebuilt into the same content shape FillFormatCombo
    // produced. Without a choice, the content stays empty.
    if (auto* choice = FindCtrl<wxChoice>(comboId)) {
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            content.items.push_back(plat::ui::FromWx(choice->GetString(i)));
        content.selection = choice->GetSelection();
    }
    // Without an element, the free ladder conversion reads the content instead.
    return m_pElement != nullptr ? m_pElement->GetFormatFromCombo(content, dataType)
                                 : GetLadderFormatFromCombo(content, dataType);
}

void CLadInstructionPage::FocusItem(int id) const
{
    ActivateControlPage(GetDlgItem(id));
}

std::string CLadInstructionPage::ComboText(int id) const
{
    return GetTagComboText(GetDlgItem(id));
}

// ---- the sheet runner ---------------------------------------------------------------------

CLadderSheetDriver SetLadderSheetDriver(CLadderSheetDriver driver)
{
    // The current driver is moved out before the new one is stored, so a caller can restore it
    // later.
    CLadderSheetDriver previous = std::move(LadderSheetDriver());
    LadderSheetDriver() = std::move(driver);
    return previous;
}

bool RunLadderPropertySheet(CLadderSheetRequest& request)
{
    CCircleSheet sheet(request.caption, nullptr, 0, request.sheetKind, 1);
    // A sheet whose own instruction page does not exist opens nothing, as
    // one without pages: its help page alone edits nothing.
    bool editable = false;
    // The sheet is editable when any page is not a help page. A sheet with no pages, or only a
    // help page, opens nothing and answers false.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        editable = editable || dynamic_cast<CLadInstructionHelpPage*>(sheet.GetPage(i)) == nullptr;
    if (!editable)
        return false;
    // The create-object page is added after the check, so it alone never makes a sheet editable.
    AddCreateObjectPage(sheet, request);
    // Every page derived from CLadInstructionPage gets the request, help pages included.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CLadInstructionPage*>(sheet.GetPage(i)))
            page->SetRequest(request);
    // A set driver drives the built sheet, and the value it returns ends the sheet through
    // CompleteModal. Without a driver, the sheet runs its own modal loop.
    const int result = LadderSheetDriver() ? sheet.CompleteModal(LadderSheetDriver()(sheet)) : sheet.RunModal();
    return result == plat::IDOK;
}

// ---- tag combos for member creation ---------------------------------------------------------

wxWindow* CLadTagComboSet::Combo(int comboIndex) const
{
    // Out-of-range indexes give null. The accessors below then answer -1 for the selection, 0 for
    // the count, and empty text or caption.
    if (comboIndex < 0 || comboIndex >= m_control.m_nCount)
        return nullptr;
    return m_control.m_ppCombos[static_cast<size_t>(comboIndex)];
}

bool CLadTagComboSet::HasCombo(int comboIndex) const { return Combo(comboIndex) != nullptr; }

int CLadTagComboSet::GetSelection(int comboIndex) const
{
    wxItemContainer* items = TagComboItems(Combo(comboIndex));
    return items != nullptr ? items->GetSelection() : -1;
}

int CLadTagComboSet::GetItemCount(int comboIndex) const
{
    wxItemContainer* items = TagComboItems(Combo(comboIndex));
    return items != nullptr ? static_cast<int>(items->GetCount()) : 0;
}

std::string CLadTagComboSet::GetItemText(int comboIndex, int item) const
{
    wxItemContainer* items = TagComboItems(Combo(comboIndex));
    if (items == nullptr || item < 0 || item >= static_cast<int>(items->GetCount()))
        return {};
    return plat::ui::FromWx(items->GetString(static_cast<unsigned>(item)));
}

CTagList* CLadTagComboSet::GetItemTag(int comboIndex, int item) const
{
    // A CTagComboBox answers the tag itself. Any other combo is looked up by its item's text in
    // the control's tag utilities, giving null when there are none.
    if (auto* combo = dynamic_cast<CTagComboBox*>(Combo(comboIndex)))
        return combo->GetItemTag(item);
    const CTagDialogUtilities* tags = m_control.m_pTagUtil;
    return tags != nullptr ? tags->FindTagByName(GetItemText(comboIndex, item), true) : nullptr;
}

std::string CLadTagComboSet::GetEditText(int comboIndex) const { return GetTagComboText(Combo(comboIndex)); }

std::string CLadTagComboSet::GetCaption(int comboIndex) const
{
    return HasCombo(comboIndex) ? m_control.m_pCaptions[static_cast<size_t>(comboIndex)] : std::string();
}

void CLadTagComboSet::SetFocus(int comboIndex)
{
    if (wxWindow* combo = Combo(comboIndex))
        ActivateControlPage(combo);
}

void SetListRowGrey(wxWindow* list, long row, bool grey)
{
    auto* report = dynamic_cast<wxListCtrl*>(list);
    // Non-list windows and out-of-range rows are ignored. Ungreying paints the list's own
    // background colour back.
    if (report == nullptr || row < 0 || row >= report->GetItemCount())
        return;
    report->SetItemBackgroundColour(row, grey ? wxColour(192, 192, 192) : report->GetBackgroundColour());
}

void AddTagOrConstantRow(wxWindow* page, wxSizer* grid, const std::string& label, int firstId)
{
    grid->Add(new wxStaticText(page, wxID_ANY, plat::ui::ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
    // wxRB_GROUP starts a new radio group at each row, so every row's two buttons toggle each
    // other and not another row's.
    grid->Add(new wxRadioButton(page, firstId, "Tag Name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new CTagComboBox(page, firstId + 2, wxSize(170, -1)));
    grid->Add(new wxRadioButton(page, firstId + 1, "Constant"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(page, firstId + 3, wxString(), wxDefaultPosition, wxSize(90, -1)));
    grid->Add(new wxStaticText(page, firstId + 4, "(In Decimal)"), 0, wxALIGN_CENTER_VERTICAL);
}

bool SelectDataTypeChoice(wxWindow* combo, int dataType)
{
    wxItemContainer* items = TagComboItems(combo);
    // Entries must carry the data type as untyped client data, stored as a pointer-sized integer.
    // Without client data, nothing is selected.
    if (items == nullptr || !items->HasClientUntypedData())
        return false;
    for (unsigned i = 0; i < items->GetCount(); ++i)
        if (reinterpret_cast<uintptr_t>(items->GetClientData(i)) == static_cast<uintptr_t>(dataType)) {
            items->SetSelection(static_cast<int>(i));
            return true;
        }
    return false;
}

// ---- member tag list ------------------------------------------------------------------------

void CLadMemberListView::DeleteAllItems()
{
    // Each adapter method does nothing, or answers 0, when the window is not a wxListCtrl.
    if (auto* list = dynamic_cast<wxListCtrl*>(m_pList))
        list->DeleteAllItems();
}

int CLadMemberListView::GetColumnCount() const
{
    auto* list = dynamic_cast<wxListCtrl*>(m_pList);
    return list != nullptr ? list->GetColumnCount() : 0;
}

void CLadMemberListView::AddColumn(const std::string& caption, int width)
{
    if (auto* list = dynamic_cast<wxListCtrl*>(m_pList))
        list->AppendColumn(plat::ui::ToWx(caption), wxLIST_FORMAT_LEFT, width);
}

void CLadMemberListView::AddRow(const std::string& name, const std::string& address)
{
    auto* list = dynamic_cast<wxListCtrl*>(m_pList);
    if (list == nullptr)
        return;
    // The row is appended at the end. The address is written only when a second column exists.
    const long row = list->InsertItem(list->GetItemCount(), plat::ui::ToWx(name));
    if (list->GetColumnCount() > 1)
        list->SetItem(row, 1, plat::ui::ToWx(address));
}

void CLadMemberListView::AutoSizeColumns()
{
    if (auto* list = dynamic_cast<wxListCtrl*>(m_pList))
        for (int column = 0; column < list->GetColumnCount(); ++column)
            list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}
