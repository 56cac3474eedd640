/*
 * Builds the three pages of the drum instruction: a general page for the drum type, time base,
 * preset step, control tags and each step's count and output bits, and pages of output tags and
 * event tags that share one base of combo rows. The general page writes the drum type, time base
 * and preset step into the element as soon as they are clicked, while counts and output bits are
 * copied from the controls only in OnApply. Choosing "Timed With Event" disables the steps from
 * kDrumEventSteps on and adds the events page to the sheet; choosing "Timed Only" removes it
 * again. OnApply also reads the output tag IDs that the outputs page binds, so bits in use need
 * tags there.
 */
#include "ladder/pages/DrumPages.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "ladder/elements/Drum.h"
#include "platform/ui/QvSmallControls.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

// Width in pixels of one output box; the box offsets of each strip and the number labels above
// them both use it, so each number sits over its box.
constexpr int kDrumBoxPitch = 18;

// Output bit (0-based) of a box: box 0 at the left is bit 16.
constexpr size_t DrumBitOfBox(size_t box) { return kDrumOutputs - 1 - box; }

}  // namespace

// ---- general --------------------------------------------------------------------------------

CLadDrumGeneralPage::CLadDrumGeneralPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* type = new wxBoxSizer(wxVERTICAL);
    // The two drum types form one radio group; the time bases form a second group, started by
    // wxRB_GROUP on the first time base.
    type->Add(new wxRadioButton(this, kIdTimedOnly, "Timed Only", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    type->Add(new wxRadioButton(this, kIdTimedWithEvent, "Timed With Event"));
    top->Add(type, 0, wxALL, 4);
    auto* base = new wxBoxSizer(wxVERTICAL);
    const char* bases[] = {"1 MSec", "10 MSec", "100 MSec", "1 Sec"};
    for (int i = 0; i < 4; ++i)
        base->Add(new wxRadioButton(this, kIdTimeBaseFirst + i, bases[i], wxDefaultPosition, wxDefaultSize,
                                    i == 0 ? wxRB_GROUP : 0));
    top->Add(base, 0, wxALL, 4);
    auto* tags = new wxFlexGridSizer(2, 2, 4);
    AddText(*tags, wxID_ANY, "Preset Step");
    // Items 0..15, so the selection index equals the preset step; InitPage selects nothing for a
    // stored value of 16 or more.
    auto* preset = new wxChoice(this, kIdPresetStep, wxDefaultPosition, wxSize(60, -1));
    for (int step = 0; step < 16; ++step)
        preset->Append(wxString::Format("%d", step));
    tags->Add(preset);
    const std::pair<int, const char*> tagRows[] = {
        {kIdReset, "Reset Tag"}, {kIdJog, "Jog Tag"}, {kIdCurrentStep, "Current Step Tag"},
        {kIdCurrentCount, "Current Count Tag"}};
    for (const auto& [id, label] : tagRows) {
        AddText(*tags, wxID_ANY, label);
        tags->Add(new CTagComboBox(this, id, wxSize(160, -1)));
    }
    top->Add(tags, 0, wxALL, 4);
    PageSizer().Add(top);

    auto* steps = new wxFlexGridSizer(3, 2, 6);
    AddText(*steps, wxID_ANY, "Step #");
    AddText(*steps, wxID_ANY, "Counts");
    // One number over each box, "16" at the left to "01" at the right.
    auto* header = new wxBoxSizer(wxVERTICAL);
    header->Add(new wxStaticText(this, wxID_ANY, "Outputs"));
    auto* numbers = new wxBoxSizer(wxHORIZONTAL);
    // The spacer and the fixed-width labels line the numbers up with the boxes of the strips
    // below.
    numbers->AddSpacer(5);
    for (int k = 16; k >= 1; --k) {
        auto* number = new wxStaticText(this, wxID_ANY, wxString::Format("%02d", k), wxDefaultPosition,
                                        wxSize(kDrumBoxPitch, -1), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        number->SetFont(number->GetFont().Smaller());
        numbers->Add(number);
    }
    header->Add(numbers);
    steps->Add(header);
    // Left offsets of the sixteen boxes of each strip, one pitch apart: box 3 starts at 3 × 18 =
    // 54 pixels.
    std::array<int, 16> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = static_cast<int>(i) * kDrumBoxPitch;
    for (size_t step = 0; step < kDrumSteps; ++step) {
        const int row = static_cast<int>(step);
        steps->Add(new wxStaticText(this, kIdStepLabelFirst + row, wxString::Format("%d", row)), 0,
                   wxALIGN_CENTER_VERTICAL);
        // Digits only and at most five characters; that still lets 99999 through, so OnApply
        // checks the 0..65535 range.
        auto* count = new wxTextCtrl(this, kIdCountFirst + row, wxString(), wxDefaultPosition, wxSize(60, -1), 0,
                                     wxTextValidator(wxFILTER_DIGITS));
        count->SetMaxLength(5);
        steps->Add(count);
        auto* strip = new plat::ui::CCheckBoxGroupCtrl;
        strip->Create(this, kIdStripFirst + row, wxDefaultPosition, wxSize(16 * kDrumBoxPitch + 24, 22));
        strip->Setup(boxes);
        steps->Add(strip);
    }
    PageSizer().Add(steps, 0, wxALL, 4);

    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnDrumType(0); }, kIdTimedOnly);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnDrumType(1); }, kIdTimedWithEvent);
    for (int i = 0; i < 4; ++i)
        Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnTimeBase(i); }, kIdTimeBaseFirst + i);
    // The preset step is stored when chosen; with no selection, index -1, it stores 0.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (CLadDrawDrumElement* element = Element())
            element->m_nPresetStep = static_cast<uint8_t>(std::max(0, GetDlgItemSel(kIdPresetStep)));
    }, kIdPresetStep);
}

CLadDrawDrumElement* CLadDrumGeneralPage::Element() const
{
    return dynamic_cast<CLadDrawDrumElement*>(m_pElement);
}

plat::ui::CCheckBoxGroupCtrl* CLadDrumGeneralPage::Strip(size_t step) const
{
    return FindCtrl<plat::ui::CCheckBoxGroupCtrl>(kIdStripFirst + static_cast<int>(step));
}

// The request is kept because ApplyDrumType hands it to the events page it creates later.
void CLadDrumGeneralPage::SetRequest(const CLadderSheetRequest& request)
{
    CLadInstructionPage::SetRequest(request);
    m_request = request;
}

void CLadDrumGeneralPage::InitPage()
{
    CLadDrawDrumElement* element = Element();
    if (element == nullptr)
        return;
    // Any drum type other than 1 shows as Timed Only; a time base of 4 or more leaves the
    // time-base buttons unchanged.
    CheckRadioButton(kIdTimedOnly, kIdTimedWithEvent, element->m_nDrumType == 1 ? kIdTimedWithEvent : kIdTimedOnly);
    if (element->m_nTimeBase < 4)
        CheckRadioButton(kIdTimeBaseFirst, kIdTimeBaseFirst + 3, kIdTimeBaseFirst + element->m_nTimeBase);
    SetDlgItemSel(kIdPresetStep, element->m_nPresetStep < 16 ? element->m_nPresetStep : -1);
    // Each tag gets its own one-slot tag control, which binds the combo to the element's tag-ID
    // field with its operand kind and name.
    const std::pair<int, std::pair<uint32_t*, std::pair<int, const char*>>> tags[] = {
        {kIdReset, {&element->m_nResetTagId, {3, "Reset Tag"}}},
        {kIdJog, {&element->m_nJogTagId, {3, "Jog Tag"}}},
        {kIdCurrentStep, {&element->m_nStepTagId, {97, "Current Step Tag"}}},
        {kIdCurrentCount, {&element->m_nCountTagId, {97, "Current Count Tag"}}}};
    for (const auto& [id, binding] : tags)
        AddTagControl(1).BindCombo(0, binding.first, binding.second.first, GetDlgItem(id), binding.second.second);
    for (size_t step = 0; step < kDrumSteps; ++step) {
        // Counts come from StepCount and output bits go through DrumBitOfBox, so the leftmost box
        // shows the element's highest bit.
        SetDlgItemText(kIdCountFirst + static_cast<int>(step), std::to_string(element->StepCount(step)));
        if (plat::ui::CCheckBoxGroupCtrl* strip = Strip(step))
            for (size_t box = 0; box < kDrumOutputs; ++box)
                strip->m_arrChecked[box] = element->m_stepOutputs[step][DrumBitOfBox(box)] != 0 ? 1 : 0;
    }
    // Sets the enabled rows and the events page to match the loaded drum type.
    ApplyDrumType();
}

void CLadDrumGeneralPage::OnDrumType(uint8_t type)
{
    // The type is stored first because ApplyDrumType reads it from the element.
    if (CLadDrawDrumElement* element = Element())
        element->m_nDrumType = type;
    ApplyDrumType();
}

void CLadDrumGeneralPage::OnTimeBase(int index)
{
    if (CLadDrawDrumElement* element = Element())
        element->m_nTimeBase = static_cast<uint8_t>(index);
}

void CLadDrumGeneralPage::ApplyDrumType()
{
    CLadDrawDrumElement* element = Element();
    if (element == nullptr)
        return;
    const bool withEvents = element->IsTimedWithEvent();
    // Only rows from kDrumEventSteps on change; the first rows stay enabled for both types.
    for (size_t step = kDrumEventSteps; step < kDrumSteps; ++step) {
        const int row = static_cast<int>(step);
        EnableDlgItem(kIdStepLabelFirst + row, !withEvents);
        EnableDlgItem(kIdCountFirst + row, !withEvents);
        if (plat::ui::CCheckBoxGroupCtrl* strip = Strip(step)) {
            if (withEvents)
                strip->Disable();
            else
                strip->Enable();
        }
    }
    CCircleSheet* sheet = GetCircleSheet();
    if (sheet == nullptr)
        return;
    // The page-count tests and the m_pEventsPage check keep a repeated click on the same type from
    // adding or removing the events page twice.
    if (withEvents && sheet->GetPageCount() == 2 && m_pEventsPage == nullptr) {
        m_pEventsPage = new CLadDrumEventsPage(sheet->GetBookCtrl());
        m_pEventsPage->SetRequest(m_request);
        sheet->AddPage(m_pEventsPage);
    } else if (!withEvents && sheet->GetPageCount() > 2 && m_pEventsPage != nullptr) {
        // m_pEventsPage is set to null as the page is removed, so switching back later creates a
        // fresh page.
        sheet->RemovePage(std::exchange(m_pEventsPage, nullptr));
    }
}

void CLadDrumGeneralPage::WriteStepsToElement()
{
    // Needs a non-null Element(); OnApply calls this only after checking it. An empty count is
    // converted as "0", and each box goes back to its bit through DrumBitOfBox.
    CLadDrawDrumElement* element = Element();
    const CValueTypeUtilities counts(UNSIGNED_INT_16);
    for (size_t step = 0; step < kDrumSteps; ++step) {
        std::string text = GetDlgItemText(kIdCountFirst + static_cast<int>(step));
        counts.TextToBytes(text.empty() ? "0" : text, element->m_stepCount[step]);
        if (plat::ui::CCheckBoxGroupCtrl* strip = Strip(step))
            for (size_t box = 0; box < kDrumOutputs; ++box)
                element->m_stepOutputs[step][DrumBitOfBox(box)] = strip->m_arrChecked[box] != 0 ? 1 : 0;
    }
}

bool CLadDrumGeneralPage::OnApply()
{
    CLadDrawDrumElement* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr)
        return CLadInstructionPage::OnApply();
    // Steps are written first because the output-bit check below reads m_stepOutputs from the
    // element; a refused apply keeps the values written here.
    WriteStepsToElement();
    auto warn = [](const std::string& text) {
        LadderPageMessage(text, plat::MB_ICONEXCLAMATION);
        return false;
    };
    // The drum type and time base are checked against the ranges their radio buttons give, 0..1
    // and 0..3.
    if (element->m_nDrumType >= 2)
        return warn(FormatString("Invalid value [%d] for drum type!", element->m_nDrumType));
    if (element->m_nTimeBase >= 4)
        return warn(FormatString("Invalid value [%d] for time base!", element->m_nTimeBase));
    const bool withEvents = element->IsTimedWithEvent();
    // With events, a preset step of 12 is refused with the 0-to-9 message; without events, 12
    // passes.
    if (element->m_nPresetStep > (withEvents ? 9 : 15))
        return warn(FormatString(withEvents ? "Invalid value [%d] for Preset Step!\nMust be between 0 and 9."
                                            : "Invalid value [%d] for Preset Step!\nMust be between 0 and 15.",
                                 element->m_nPresetStep));
    if (ComboText(kIdReset).empty())
        return warn("Reset tag must be specified!");
    // A jog tag is optional, but a chosen one must pass CheckJogTag; any non-empty text it returns
    // is shown as the refusal.
    if (element->m_nJogTagId != 0) {
        const std::string refusal = CLadDrawDrumElement::CheckJogTag(tags->GetTagById(element->m_nJogTagId, true));
        if (!refusal.empty()) {
            LadderPageMessage(refusal, plat::MB_ICONSTOP);
            FocusItem(kIdJog);
            return false;
        }
    }
    if (ComboText(kIdCurrentStep).empty())
        return warn("Current Step tag must be specified!");
    if (ComboText(kIdCurrentCount).empty())
        return warn("Current Count tag must be specified!");

    // Only the steps in use are checked: kDrumEventSteps of them with events, all kDrumSteps
    // without.
    const size_t used = withEvents ? kDrumEventSteps : kDrumSteps;
    bool anyCount = false;
    for (size_t step = 0; step < used; ++step) {
        const int id = kIdCountFirst + static_cast<int>(step);
        const std::string text = GetDlgItemText(id);
        if (text.empty()) {
            LadderPageMessage(FormatString("Step %d Counts must be specified!", static_cast<int>(step)), 0);
            FocusItem(id);
            return false;
        }
        bool ok = false;
        // Refuses text that does not parse or lies outside 0..65535 and focuses that count; after
        // the loop, at least one used step must count above 0.
        const int value = plat::ui::ParseItemInt(text, true, &ok);
        if (!ok || value < 0 || value > 65535) {
            LadderPageMessage("Count values must be between 0 and 65535!", 0);
            FocusItem(id);
            return false;
        }
        anyCount = anyCount || value != 0;
    }
    if (!anyCount) {
        LadderPageMessage("At least one of the step counts must have a non-zero value!", 0);
        FocusItem(kIdCountFirst);
        return false;
    }
    std::vector<int> missing;
    bool anyBit = false;
    // A bit is on when any used step has it checked; every bit that is on needs an output tag ID
    // other than 0.
    for (size_t bit = 0; bit < kDrumOutputs; ++bit) {
        bool on = false;
        for (size_t step = 0; step < used; ++step)
            on = on || element->m_stepOutputs[step][bit] != 0;
        anyBit = anyBit || on;
        if (on && element->m_nOutputTagId[bit] == 0)
            missing.push_back(static_cast<int>(bit) + 1);
    }
    if (!anyBit) {
        LadderPageMessage("No output bits checked!", 0);
        return false;
    }
    if (!missing.empty()) {
        // Bits are shown 1-based and padded to two digits below 10: missing bits 0 and 11 read
        // "01, 12", with plural wording for more than one.
        std::string list;
        for (int bit : missing)
            list += (list.empty() ? "" : ", ") + (bit < 10 ? FormatString("%02d", bit) : std::to_string(bit));
        const bool one = missing.size() == 1;
        LadderPageMessage(std::string("Output ") + (one ? "tag " : "tags ") + "for " + (one ? "bit " : "bits ") + list +
                              " must be defined in the Outputs page!",
                          0);
        return false;
    }
    return CLadInstructionPage::OnApply();
}

// ---- outputs and events ----------------------------------------------------------------------

CLadDrumTagsPage::CLadDrumTagsPage(wxWindow* book, int dialogId, std::string title, int firstComboId,
                                   const char* heading, size_t boundRows)
    : CLadInstructionPage(book, dialogId, std::move(title)), m_nFirstComboId(firstComboId), m_nBoundRows(boundRows)
{
    auto* grid = new wxFlexGridSizer(2, 2, 8);
    AddText(*grid, wxID_ANY, heading);
    // The outputs page labels its rows "01" to "16" and the events page "1" to "16"; the dialog ID
    // picks which.
    AddText(*grid, wxID_ANY, dialogId == CLadDrumOutputsPage::kDialogId ? "Output Tags" : "Event Tags");
    for (int row = 0; row < 16; ++row) {
        const std::string label = dialogId == CLadDrumOutputsPage::kDialogId ? FormatString("%02d", row + 1)
                                                                             : std::to_string(row + 1);
        grid->Add(new wxStaticText(this, wxID_ANY, plat::ui::ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new CTagComboBox(this, firstComboId + row, wxSize(180, -1)));
    }
    PageSizer().Add(grid, 0, wxALL, 6);
}

// tagIds must hold at least m_nBoundRows entries; rows past that count are hidden and bound to
// nothing.
void CLadDrumTagsPage::BindRows(uint32_t* tagIds, int operandKind, const char* nameFormat)
{
    for (size_t row = 0; row < 16; ++row) {
        const int id = m_nFirstComboId + static_cast<int>(row);
        if (row >= m_nBoundRows) {
            ShowDlgItem(id, false);
            continue;
        }
        // Each row gets its own one-slot tag control; with "Output Tag %d", row 0 is named "Output
        // Tag 1".
        AddTagControl(1).BindCombo(0, &tagIds[row], operandKind, GetDlgItem(id),
                                   FormatString(nameFormat, static_cast<int>(row) + 1));
    }
}

CLadDrumOutputsPage::CLadDrumOutputsPage(wxWindow* book)
    : CLadDrumTagsPage(book, kDialogId, "Outputs", kIdOutputFirst, "Bit #", kDrumOutputs)
{
}

void CLadDrumOutputsPage::InitPage()
{
    // Rows are bound only when the page's element is a drum element; otherwise the combos stay
    // unbound.
    if (auto* element = dynamic_cast<CLadDrawDrumElement*>(m_pElement))
        BindRows(element->m_nOutputTagId.data(), 3, "Output Tag %d");
}

CLadDrumEventsPage::CLadDrumEventsPage(wxWindow* book)
    : CLadDrumTagsPage(book, kDialogId, "Events", kIdEventFirst, "Step #", kDrumEventSteps)
{
}

void CLadDrumEventsPage::InitPage()
{
    if (auto* element = dynamic_cast<CLadDrawDrumElement*>(m_pElement))
        BindRows(element->m_nEventTagId.data(), 5, "Event Tag %d");
}
