/*
 * Edits a non-linear scale instruction: an Input operand, an Output tag and a table of reference
 * points, each point an input and an output that is either a tag or a constant. The page holds the
 * element and a CLadEntryTable of the points. It opens CLadScaleNonLinearPointsEntryDlg, which
 * edits one point at a time in a copy and writes it into the element's point array only on its OK.
 * That write also sorts the points and refreshes the page's table. While the dialog is open, the
 * page locks the data type, base and Input tag, because the points' constants are parsed in that
 * type and base. OnApply checks the whole element, then clears unused slots and the unused half of
 * each operand.
 */
#include "ladder/pages/ScalePages.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Passed as the kind argument to each point combo binding and each point tag type lookup; the
// Output tag uses 91 instead.
constexpr int kScaleValueKind = 90;

// Display format 2 gives the octal caption, 3 the hex caption, and any other value the decimal
// caption.
const char* ScaleBaseCaption(int32_t displayFormat)
{
    return displayFormat == 2 ? "(In Octal)" : displayFormat == 3 ? "(In Hex)" : "(In Decimal)";
}

// Table cell text: a tag operand shows its tag name, a constant shows its value in the element's
// data type and display format.
std::string ScaleOperandText(const CTagDialogUtilities* tags, CLadDrawScaleNonLinear& element,
                             const CValueOperand& operand)
{
    return operand.IsTag() ? EntryTagName(tags, operand.tagId)
                           : FormatLadderConstant(operand.constant, element.m_nDataType, element.m_nDisplayFormat);
}

}  // namespace

// Only the first UsedPoints entries are touched. Constant inputs move ahead of tag inputs, and
// then the constants are sorted ascending under the element's data type; both steps are stable.
// Example: inputs [tag A, 5, tag B, 2] partition to [5, 2, A, B] and sort to [2, 5, A, B].
void SortScalePoints(CLadDrawScaleNonLinear& element)
{
    const auto begin = element.m_points.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(element.UsedPoints());
    const auto tags = std::stable_partition(begin, end, [](const CScalePoint& point) { return !point.input.IsTag(); });
    const CValueTypeUtilities values(static_cast<uint32_t>(element.m_nDataType));
    std::stable_sort(begin, tags, [&](const CScalePoint& a, const CScalePoint& b) {
        return values.CompareValueBytes(a.input.constant, b.input.constant) < 0;
    });
}

// ---- the points dialog ------------------------------------------------------------------------

CLadScaleNonLinearPointsEntryDlg::CLadScaleNonLinearPointsEntryDlg(CLadScaleNonLinearPage& page,
                                                                   CTagDialogUtilities* tags)
    : CLadEntryDlg(&page, kDialogId, tags), m_page(page)
{
    // Builds two identical groups, side 0 for the input and side 1 for the output, each as a
    // three-column grid: tag radio, combo and spacer, then constant radio, edit and base caption.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int side = 0; side < 2; ++side) {
        // The "Point 1" captions are only initial text; LoadEntry rewrites them with the real
        // point number.
        auto* group = new wxStaticBoxSizer(new wxStaticBox(this, SideId(side, kOffGroup), "Point 1 Input"),
                                           wxVERTICAL);
        wxWindow* box = group->GetStaticBox();
        auto* grid = new wxFlexGridSizer(3, 4, 6);
        grid->Add(new wxRadioButton(box, SideId(side, kOffTag), "Tag Name", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP),
                  0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new CTagComboBox(box, SideId(side, kOffCombo), wxSize(180, -1)));
        grid->AddSpacer(1);
        grid->Add(new wxRadioButton(box, SideId(side, kOffConstant), "Constant"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(box, SideId(side, kOffEdit), wxString(), wxDefaultPosition, wxSize(180, -1)));
        grid->Add(new wxStaticText(box, SideId(side, kOffCaption), "(In Decimal)"), 0, wxALIGN_CENTER_VERTICAL);
        group->Add(grid, 0, wxALL, 6);
        sizer->Add(group, 0, wxALL | wxEXPAND, 8);
        for (int offset : {kOffTag, kOffConstant})
            Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplySourceRule(); }, SideId(side, offset));
    }
    sizer->Add(CreateEntryButtons(), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(sizer);
}

bool CLadScaleNonLinearPointsEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // The two tag slots write picks straight into m_point's tag ids, so the element is untouched
    // until OK stores the point.
    m_tagControl.Init(this, 2, m_pTags);
    m_tagControl.BindCombo(0, &m_point.input.tagId, kScaleValueKind, GetDlgItem(SideId(0, kOffCombo)), "Point 1 Input");
    m_tagControl.BindCombo(1, &m_point.output.tagId, kScaleValueKind, GetDlgItem(SideId(1, kOffCombo)),
                           "Point 1 Output");
    Load(m_nIndex);
    return true;
}

void CLadScaleNonLinearPointsEntryDlg::LoadEntry(int index)
{
    CLadDrawScaleNonLinear* element = m_page.Element();
    if (element == nullptr)
        return;
    // number is the point number used in the captions; a negative m_nIndex afterwards means a new
    // point, which starts from an empty CScalePoint.
    const int number = PlaceEntry(index, element->UsedPoints(), CLadScaleNonLinearPage::kMaxPoints,
                                  "Maximum Points Limit reached.\nSelecting first point.", "Add Point %d",
                                  "Edit Point %d");
    m_point = m_nIndex < 0 ? CScalePoint{} : element->m_points[static_cast<size_t>(m_nIndex)];

    const CValueOperand* operands[] = {&m_point.input, &m_point.output};
    for (int side = 0; side < 2; ++side) {
        const CValueOperand& operand = *operands[side];
        const std::string caption = FormatString(side == 0 ? "Point %d Input" : "Point %d Output", number);
        SetDlgItemText(SideId(side, kOffGroup), caption);
        // Stored so the tag control and OnOK's messages name this point's side.
        m_tagControl.m_pCaptions[static_cast<size_t>(side)] = caption;
        CheckRadioButton(SideId(side, kOffTag), SideId(side, kOffConstant),
                         SideId(side, operand.IsTag() ? kOffTag : kOffConstant));
        SetDlgItemText(SideId(side, kOffEdit),
                       operand.IsTag() ? std::string()
                                       : FormatLadderConstant(operand.constant, element->m_nDataType,
                                                              element->m_nDisplayFormat));
        SetDlgItemText(SideId(side, kOffCaption), ScaleBaseCaption(element->m_nDisplayFormat));
        // Limits each combo to tags of the element's data type.
        if (auto* combo = dynamic_cast<CTagComboBox*>(GetDlgItem(SideId(side, kOffCombo))))
            combo->SetAllowedDataType(static_cast<uint32_t>(element->m_nDataType));
    }
    m_tagControl.FillAllTagCombos();
    ApplySourceRule();
    if (wxWindow* focus = GetDlgItem(SideId(0, m_point.input.IsTag() ? kOffCombo : kOffEdit)))
        focus->SetFocus();
}

// Reads the radios into each operand's source (1 for tag, 0 for constant) and enables the combo
// for a tag, or the edit and caption for a constant. It runs on radio clicks, on load and before
// OnOK reads the operands.
void CLadScaleNonLinearPointsEntryDlg::ApplySourceRule()
{
    CValueOperand* operands[] = {&m_point.input, &m_point.output};
    for (int side = 0; side < 2; ++side) {
        const bool tag = IsDlgButtonChecked(SideId(side, kOffTag)) == plat::ui::BST_CHECKED;
        operands[side]->source = tag ? 1 : 0;
        EnableDlgItem(SideId(side, kOffCombo), tag);
        EnableDlgItem(SideId(side, kOffEdit), !tag);
        EnableDlgItem(SideId(side, kOffCaption), !tag);
    }
}

void CLadScaleNonLinearPointsEntryDlg::OnOK()
{
    CLadDrawScaleNonLinear* element = m_page.Element();
    // Nothing is stored when the tag control reports failure.
    if (element == nullptr || m_tagControl.OnKillActive() == 0)
        return;
    ApplySourceRule();
    CValueOperand* operands[] = {&m_point.input, &m_point.output};
    for (int side = 0; side < 2; ++side) {
        CValueOperand& operand = *operands[side];
        const std::string& caption = m_tagControl.m_pCaptions[static_cast<size_t>(side)];
        if (operand.IsTag()) {
            if (!m_tagControl.ValidateTag(side, true))
                return;
            // A point tag must have exactly the element's data type, the same rule OnApply applies
            // to the Output tag.
            if (m_pTags->GetTagDataType(operand.tagId, kScaleValueKind, true) != element->m_nDataType) {
                theApp().AppMessageBox(caption + "'s tag data type doesn't match with Input Tag data type",
                                       plat::MB_OK | plat::MB_ICONSTOP);
                ActivateControlPage(GetDlgItem(SideId(side, kOffCombo)));
                return;
            }
            continue;
        }
        ValueImage value{};
        // The constant is parsed in the element's type and base, which OpenEntry froze while the
        // dialog is open.
        if (!ParseLadderConstant(GetDlgItemText(SideId(side, kOffEdit)), element->m_nDataType,
                                 element->m_nDisplayFormat, value)) {
            theApp().AppMessageBox(caption + " Value is not Valid.", plat::MB_OK | plat::MB_ICONSTOP);
            ActivateControlPage(GetDlgItem(SideId(side, kOffEdit)));
            return;
        }
        operand.constant = value;
    }
    const size_t count = element->UsedPoints();
    const size_t slot = m_nIndex >= 0 ? static_cast<size_t>(m_nIndex) : count;
    // An edit writes back to m_nIndex; an add appends at count. Example: with count equal to
    // kMaxPoints, an add returns without storing.
    if (slot >= kScalePointCapacity || (m_nIndex < 0 && count >= CLadScaleNonLinearPage::kMaxPoints))
        return;
    // Keeps only the half the source selects: a tag operand loses its constant, a constant operand
    // drops its tag.
    for (CValueOperand* operand : operands) {
        if (operand->IsTag())
            operand->constant = {};
        else
            DropTag(operand->tagId);
    }
    element->m_points[slot] = m_point;
    if (slot >= count)
        element->m_nPointCount = static_cast<uint8_t>(slot + 1);
    KeepPicks();
    // Sorting can move the stored point to another row, so the table is rebuilt from the element
    // afterwards.
    SortScalePoints(*element);
    m_page.RefreshRows();
    // For an add the last row is scrolled into view.
    m_page.Table().EnsureVisible(m_nIndex >= 0 ? m_nIndex : static_cast<int>(element->UsedPoints()) - 1);
    m_page.Table().UpdateButtons();
    // After an add m_nIndex is still negative, so the dialog reloads ready for another new point.
    Load(m_nIndex);
}

// ---- the page -------------------------------------------------------------------------------

CLadScaleNonLinearPage::CLadScaleNonLinearPage(wxWindow* book)
    : CLadValueOperandsPage(book, kDialogId,
                            "Scales the Input Value to the Output Value non-linearly using up to 10 reference "
                            "points.\nIt is scaled linearly in between every 2 points.",
                            {{"Input Tag", "Input", true}}, {{"Output Tag", "Output", 91, true}}, 0)
{
    // Callbacks the table uses: open or add a row, delete, load a clicked row into an open dialog,
    // report whether the dialog is open, and count the used points.
    CLadEntryTable::Actions actions;
    actions.open = [this](int row, bool add) { OpenEntry(row, add); };
    actions.remove = [this] { OnDelete(); };
    actions.click = [this](int row) {
        if (m_pEntry != nullptr)
            m_pEntry->Load(row);
    };
    actions.entryOpen = [this] { return m_pEntry != nullptr; };
    actions.count = [this] { return Element() != nullptr ? Element()->UsedPoints() : 0; };
    // Three buttons (add, edit, delete) with their captions; kMaxPoints is passed as the table's
    // point limit.
    m_pTable = std::make_unique<CLadEntryTable>(this, PageSizer(), kIdPointList,
                                                std::array<int, 3>{kIdAdd, kIdEdit, kIdDelete},
                                                std::array<const char*, 3>{"Add Point", "Edit Point", "Delete Point(s)"},
                                                440, kMaxPoints, std::move(actions));
    AddText(PageSizer(), wxID_ANY, "Output and Points must be of same data type.");
}

CLadScaleNonLinearPage::~CLadScaleNonLinearPage()
{
    // m_pEntry is cleared before the dialog is destroyed, so the page no longer refers to it.
    if (CLadScaleNonLinearPointsEntryDlg* entry = std::exchange(m_pEntry, nullptr))
        entry->Destroy();
}

CLadDrawScaleNonLinear* CLadScaleNonLinearPage::Element() const
{
    return dynamic_cast<CLadDrawScaleNonLinear*>(m_pElement);
}

void CLadScaleNonLinearPage::InitPage()
{
    CLadDrawScaleNonLinear* element = Element();
    if (element == nullptr)
        return;
    // The shared value-operand base reads these pointers, so they must be set before
    // InitValueRows.
    m_pDataType = &element->m_nDataType;
    m_pDisplayFormat = &element->m_nDisplayFormat;
    m_operands = {&element->m_input};
    m_resultTags = {&element->m_nOutputTagId};
    InitValueRows();
    StoreTypeAndFormat();
    // RefreshRows fills these five columns: label, input kind, input, output kind, output.
    m_pTable->AddColumns({{"Points", 50}, {"Input Type", 70}, {"Input", 70}, {"Output Type", 70}, {"Output", 70}});
    RefreshRows();
    m_pTable->UpdateButtons();
}

void CLadScaleNonLinearPage::OnTagChanged(CTagControl& control, int index)
{
    CLadValueOperandsPage::OnTagChanged(control, index);
    // Changing the Input tag (index 0) can change the type and base, so they are stored again.
    if (index == 0 && m_pDataType != nullptr)
        StoreTypeAndFormat();
}

void CLadScaleNonLinearPage::RefreshRows()
{
    CLadDrawScaleNonLinear* element = Element();
    if (element == nullptr)
        return;
    const CTagDialogUtilities* tags = GetTagUtil();
    // One row per used point, labelled from 1.
    m_pTable->SetRows(static_cast<int>(element->UsedPoints()), [&](int row) {
        const CScalePoint& point = element->m_points[static_cast<size_t>(row)];
        return std::vector<std::string>{FormatString("Point %d", row + 1), point.input.IsTag() ? "TAG" : "CONST",
                                        ScaleOperandText(tags, *element, point.input),
                                        point.output.IsTag() ? "TAG" : "CONST",
                                        ScaleOperandText(tags, *element, point.output)};
    });
}

void CLadScaleNonLinearPage::OpenEntry(int row, bool add)
{
    if (Element() == nullptr || m_pTagControl == nullptr)
        return;
    // An invalid Input tag blocks opening, because the point entries depend on its type.
    if (m_operands[0]->IsTag() && !m_pTagControl->ValidateTag(0, add))
        return;
    // The dialog reads the type and base the points are entered in.
    StoreTypeAndFormat();
    // Format, data type and Input combo stay disabled until OnEntryClosed, so every point is
    // entered in one type and base.
    for (int id : {static_cast<int>(kIdFormat), static_cast<int>(kIdDataType), ValueId(0, kOffCombo)})
        EnableDlgItem(id, false);
    OpenEntryDialog(
        m_pEntry, row, *this, *m_pTable,
        [this] { return new CLadScaleNonLinearPointsEntryDlg(*this, GetTagUtil()); }, [this] { OnEntryClosed(); });
}

void CLadScaleNonLinearPage::OnEntryClosed()
{
    m_pEntry = nullptr;
    EnableDlgItem(kIdFormat, true);
    // Only the format control is re-enabled directly; ApplyRadioRule sets the state of the rest.
    ApplyRadioRule();
}

void CLadScaleNonLinearPage::OnDelete()
{
    CLadDrawScaleNonLinear* element = Element();
    const std::vector<int> rows = m_pTable->SelectedRows();
    // With no selection, or when the element is missing, nothing is asked or deleted.
    if (element == nullptr || rows.empty())
        return;
    if (theApp().AppMessageBox("Do you want to delete selected Point(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return;
    // The open dialog is released before rows shift and reloaded as a new point afterwards.
    if (m_pEntry != nullptr)
        m_pEntry->Release();
    CTagDialogUtilities* tags = GetTagUtil();
    // RemoveEntryRows returns the new count; the callback releases both tag uses of each removed
    // point.
    element->m_nPointCount = static_cast<uint8_t>(
        RemoveEntryRows(element->m_points, element->UsedPoints(), rows, [tags](const CScalePoint& point) {
            ReleaseEntryTagUse(tags, point.input.tagId);
            ReleaseEntryTagUse(tags, point.output.tagId);
        }));
    m_pTable->SelectRow(-1);
    RefreshRows();
    if (m_pEntry != nullptr)
        m_pEntry->Load(-1);
    m_pTable->UpdateButtons();
}

bool CLadScaleNonLinearPage::OnApply()
{
    CLadDrawScaleNonLinear* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    // Without the element, the tag utilities or the tag control, only the base apply runs, with
    // none of the checks below.
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    StoreTypeAndFormat();
    // Checks run in order and stop at the first failure: Input, Output tag, Output type, point
    // count, then each point's tag types.
    if (element->m_input.IsTag()) {
        if (!CheckTag(0) || !CheckTagType(0, "Input tag data type doesn't match with selected data type for element"))
            return false;
    } else if (!CheckConstant(0, "Input Value is not Valid.", plat::MB_ICONSTOP)) {
        return false;
    }
    if (!CheckResult(0))
        return false;
    if (tags->GetTagDataType(element->m_nOutputTagId, 91, true) != element->m_nDataType) {
        LadderPageMessage("Output tag data type doesn't match with Input data type", plat::MB_ICONSTOP);
        FocusItem(kIdResultFirst);
        return false;
    }
    // Linear scaling between points needs at least two points.
    if (element->UsedPoints() < 2) {
        LadderPageMessage("Atleast 2 points has to be defined.", plat::MB_ICONSTOP);
        return false;
    }
    for (size_t i = 0; i < element->UsedPoints(); ++i) {
        const CScalePoint& point = element->m_points[i];
        const std::pair<const CValueOperand*, const char*> sides[] = {
            {&point.input, "Point %d Input tag data type doesn't match with Input data type"},
            {&point.output, "Point %d Output tag data type doesn't match with Input data type"}};
        for (const auto& [operand, message] : sides)
            if (operand->IsTag() && tags->GetTagDataType(operand->tagId, kScaleValueKind, true) != element->m_nDataType) {
                LadderPageMessage(FormatString(message, static_cast<int>(i) + 1), plat::MB_ICONSTOP);
                return false;
            }
    }
    // A point being entered but not stored is abandoned with its picks.
    if (m_pEntry != nullptr)
        m_pEntry->OnCancel();
    // Every slot up to kScalePointCapacity is normalized: unused slots are reset, and a used
    // operand keeps only its source's half.
    for (size_t i = 0; i < kScalePointCapacity; ++i) {
        CScalePoint& point = element->m_points[i];
        if (i >= element->UsedPoints()) {
            point = CScalePoint{};
            continue;
        }
        for (CValueOperand* operand : {&point.input, &point.output}) {
            if (operand->IsTag()) {
                operand->constant = {};
            } else {
                // A constant refers to no tag any more.
                ReleaseEntryTagUse(tags, operand->tagId);
                operand->tagId = 0;
            }
        }
    }
    ClearUnusedHalves();
    return CLadInstructionPage::OnApply();
}
