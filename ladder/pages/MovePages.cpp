/*
 * Builds and runs three instruction detail pages: the bit move between a register and discretes,
 * the move of a typed table of constants, and one page shared by the string and block kinds. Each
 * constructor only lays out controls. InitPage then casts m_pElement, fills the controls from it
 * and creates the CTagControl that binds the tag combos. Event handlers and OnTagChanged keep
 * dependent controls in step as the user edits. OnApply validates, writes back to the element and
 * returns false to keep the page open, or hands over to the base OnApply; a page whose element,
 * tag utilities or tag control is missing goes straight to the base.
 */
#include "ladder/pages/MovePages.h"

#include <cctype>

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "ladder/elements/MoveElements.h"
#include "ladder/elements/StringBlock.h"
#include "tags/PlcMemoryType.h"
#include "platform/ui/WxString.h"

namespace {

// Operand kinds passed to BindCombo for the bit-move combos: the source kinds go to combos 0 and
// 1, the destination kinds to combos 2 and 3, in that order.
constexpr int kMoveSourceKinds[] = {111, 5};
constexpr int kMoveDestinationKinds[] = {110, 114};
// Longest piece SplitConstantLines keeps; a longer line is cut after its last blank within the
// first 100 characters, or at 100 when there is none.
constexpr size_t kMoveLineLimit = 100;

}  // namespace

// ---- move bit ----------------------------------------------------------------------------------

CLadMoveBitPage::CLadMoveBitPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY,
            "This instruction copies bits from one register to contiguous discrete addresses and vice versa.");
    // wxRB_GROUP on the first radio starts the group, so the two mode buttons exclude each other.
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    modes->Add(new wxRadioButton(this, kIdRegisterToDiscretes, "Map Register bits to Discretes", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP),
               0, wxALL, 4);
    modes->Add(new wxRadioButton(this, kIdDiscretesToRegister, "Map Discretes to Register"), 0, wxALL, 4);
    PageSizer().Add(modes);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    AddText(*grid, kIdSourceGroup, "Source Register (Src)");
    AddText(*grid, kIdDestinationGroup, "Destination Discrete (Dest)");
    auto* source = new wxFlexGridSizer(2, 4, 4);
    auto* destination = new wxFlexGridSizer(2, 4, 4);
    AddText(*source, wxID_ANY, "Tag Name");
    // Each side has two overlaid combos, and OnMode shows one of each pair: +0 register source, +1
    // discrete source, +2 register destination, +3 discrete destination.
    auto* sourceCombos = new wxBoxSizer(wxVERTICAL);
    AddTagCombo(*sourceCombos, kIdComboFirst, 170);
    AddTagCombo(*sourceCombos, kIdComboFirst + 1, 170);
    source->Add(sourceCombos);
    AddText(*destination, wxID_ANY, "Tag Name");
    auto* destinationCombos = new wxBoxSizer(wxVERTICAL);
    AddTagCombo(*destinationCombos, kIdComboFirst + 2, 170);
    AddTagCombo(*destinationCombos, kIdComboFirst + 3, 170);
    destination->Add(destinationCombos);
    AddText(*source, wxID_ANY, "Number of Bits");
    // Item n-1 holds n bits, so the selection plus one is the bit count wherever it is read.
    auto* bits = new wxChoice(this, kIdNumberOfBits, wxDefaultPosition, wxSize(60, -1));
    for (int n = 1; n <= 16; ++n)
        bits->Append(wxString::Format("%d", n));
    source->Add(bits);
    AddText(*source, wxID_ANY, "Start Bit Number");
    // Two start-bit lists whose item index equals the bit number; only one is shown per mode, and
    // StartBitCombo tells which.
    auto* startRegister = new wxChoice(this, kIdStartBitRegister, wxDefaultPosition, wxSize(60, -1));
    auto* startDiscrete = new wxChoice(this, kIdStartBitDiscrete, wxDefaultPosition, wxSize(60, -1));
    for (int n = 0; n < 16; ++n) {
        startRegister->Append(wxString::Format("%d", n));
        startDiscrete->Append(wxString::Format("%d", n));
    }
    source->Add(startRegister);
    AddText(*source, wxID_ANY, "End Address");
    // Read-only; UpdateEndAddress writes the last discrete address here or in the destination box.
    source->Add(new wxTextCtrl(this, kIdEndAddressSource, wxString(), wxDefaultPosition, wxSize(90, -1), wxTE_READONLY));
    AddText(*destination, wxID_ANY, "Start Bit Number");
    destination->Add(startDiscrete);
    AddText(*destination, wxID_ANY, "End Address");
    destination->Add(new wxTextCtrl(this, kIdEndAddressDestination, wxString(), wxDefaultPosition, wxSize(90, -1),
                                    wxTE_READONLY));
    grid->Add(source);
    grid->Add(destination);
    PageSizer().Add(grid, 0, wxALL, 6);
    // Both help lines are empty until OnMode fills them for the current mode.
    AddText(PageSizer(), kIdText1, {});
    AddText(PageSizer(), kIdText2, {});
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMode(0); }, kIdRegisterToDiscretes);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMode(1); }, kIdDiscretesToRegister);
    // A new bit count moves the end address, so it is recomputed at once.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateEndAddress(); }, kIdNumberOfBits);
}

void CLadMoveBitPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawMoveBitElement*>(m_pElement);
    if (element == nullptr)
        return;
    // 0 maps register bits to discretes, 1 maps discretes to a register; the same value is the
    // radio index and the argument of OnMode.
    const int mode = element->IsDiscretesToRegister() ? 1 : 0;
    // The page's own variables: the element's tags go into the mode's pair.
    m_tagIds = {};
    m_tagIds[static_cast<size_t>(mode)] = element->m_nSourceTagId;
    m_tagIds[static_cast<size_t>(mode == 0 ? 3 : 2)] = element->m_nDestinationTagId;
    // The tag control is created here rather than in the constructor, so OnApply returns to the
    // base page while it is still null.
    m_pTagControl = &AddTagControl(4);
    const char* captions[] = {"Source", "Source", "Destination", "Destination"};
    const int kinds[] = {kMoveSourceKinds[0], kMoveSourceKinds[1], kMoveDestinationKinds[0], kMoveDestinationKinds[1]};
    for (int i = 0; i < 4; ++i)
        m_pTagControl->BindCombo(i, &m_tagIds[static_cast<size_t>(i)], kinds[i], GetDlgItem(kIdComboFirst + i),
                                 captions[i]);
    // Clamping keeps any stored count on a real item: 0 selects item 0 (1 bit), 20 selects item 15
    // (16 bits).
    SetDlgItemSel(kIdNumberOfBits, std::clamp(element->m_nNumberOfBits, 1, 16) - 1);
    CheckRadioButton(kIdRegisterToDiscretes, kIdDiscretesToRegister,
                     mode == 0 ? kIdRegisterToDiscretes : kIdDiscretesToRegister);
    // Runs the mode handler to show the right controls, fill the start bit and compute the end
    // address.
    OnMode(static_cast<uint8_t>(mode));
}

int CLadMoveBitPage::StartBitCombo() const
{
    auto* element = dynamic_cast<CLadDrawMoveBitElement*>(m_pElement);
    // Decides by the element's direction, which OnMode writes before it calls this method.
    return element != nullptr && element->IsDiscretesToRegister() ? kIdStartBitDiscrete : kIdStartBitRegister;
}

void CLadMoveBitPage::OnMode(uint8_t mode)
{
    auto* element = dynamic_cast<CLadDrawMoveBitElement*>(m_pElement);
    if (element == nullptr)
        return;
    // Written first, because StartBitCombo and UpdateEndAddress ask the element for its direction
    // rather than taking the mode argument.
    element->m_bDirection = mode;
    const bool toRegister = mode != 0;
    SetDlgItemText(kIdSourceGroup, toRegister ? "Source Discrete (Src)" : "Source Register (Src)");
    SetDlgItemText(kIdDestinationGroup, toRegister ? "Destination Register (Dest)" : "Destination Discrete (Dest)");
    // Register-to-discretes shows combos 0 and 3; discretes-to-register shows combos 1 and 2.
    ShowDlgItem(kIdComboFirst, !toRegister);
    ShowDlgItem(kIdComboFirst + 1, toRegister);
    ShowDlgItem(kIdComboFirst + 2, toRegister);
    ShowDlgItem(kIdComboFirst + 3, !toRegister);
    ShowDlgItem(kIdStartBitRegister, !toRegister);
    ShowDlgItem(kIdStartBitDiscrete, toRegister);
    ShowDlgItem(kIdEndAddressDestination, !toRegister);
    ShowDlgItem(kIdEndAddressSource, toRegister);
    SetDlgItemText(kIdText1, toRegister ? "Move from Contiguous addresses starting with Source Tag/address"
                                        : "\"No.of Bits\" starting from \"Start Bit\" will be moved");
    SetDlgItemText(kIdText2, toRegister ? "Move \"No.of Bits\" to Destination Tag/address Register starting from "
                                          "\"Start Bit Number\""
                                        : "Move to Contiguous addresses starting with Destination Tag/address");
    // Only the visible start-bit list is set; the hidden one keeps its earlier selection.
    SetDlgItemSel(StartBitCombo(), std::clamp(element->m_nStartBit, 0, 15));
    UpdateEndAddress();
    // Labels changed length and controls were shown or hidden, so the sizers must be laid out
    // again.
    Layout();
}

// Keeps the address's leading letters in upper case and adds bits - 1 to the number that follows,
// up to a '/' or the end: "c20/1" with 4 bits gives "C23", "x101" with 8 bits gives "X108".
std::string CLadMoveBitPage::EndAddressText(const std::string& address, int bits)
{
    size_t letters = 0;
    while (letters < address.size() && std::isalpha(static_cast<unsigned char>(address[letters])) != 0)
        ++letters;
    // An address that starts with no letter is returned unchanged.
    if (letters == 0)
        return address;
    std::string prefix = address.substr(0, letters);
    for (char& c : prefix)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // When there is no '/', find returns npos and the length wraps to a huge value, so substr
    // takes the rest of the string.
    const std::string number = address.substr(letters, address.find('/', letters) - letters);
    return FormatString("%s%d", prefix.c_str(), StringToInt(number) + bits - 1);
}

void CLadMoveBitPage::UpdateEndAddress()
{
    auto* element = dynamic_cast<CLadDrawMoveBitElement*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr)
        return;
    const bool toRegister = element->IsDiscretesToRegister();
    // The discrete operand is slot 1 (source) in discretes-to-register mode and slot 3
    // (destination) otherwise.
    const CTagList* discrete = tags->GetTagById(m_tagIds[toRegister ? 1 : 3], true);
    const std::string text =
        discrete != nullptr ? EndAddressText(discrete->m_strAddress, GetDlgItemSel(kIdNumberOfBits) + 1) : std::string();
    SetDlgItemText(toRegister ? kIdEndAddressSource : kIdEndAddressDestination, text);
}

bool CLadMoveBitPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawMoveBitElement*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    const bool toRegister = element->IsDiscretesToRegister();
    // Only the two combos visible in the current mode are validated and stored.
    const int sourceIndex = toRegister ? 1 : 0;
    const int destinationIndex = toRegister ? 2 : 3;
    if (!m_pTagControl->ValidateTag(sourceIndex, true) || !m_pTagControl->ValidateTag(destinationIndex, true))
        return false;
    element->m_nSourceTagId = m_tagIds[static_cast<size_t>(sourceIndex)];
    element->m_nDestinationTagId = m_tagIds[static_cast<size_t>(destinationIndex)];
    // max guards against a list with no selection, whose index is -1.
    element->m_nStartBit = std::max(0, GetDlgItemSel(StartBitCombo()));
    const int discreteIndex = toRegister ? 1 : 3;
    const CTagList* discrete = tags->GetTagById(m_tagIds[static_cast<size_t>(discreteIndex)], true);
    uint8_t bit = 0;
    // A discrete operand whose address names a bit inside a register is refused and its combo
    // focused.
    if (discrete != nullptr && discrete->GetAddressBit(&bit)) {
        plat::ShowMessageBox({"Tag \"" + discrete->m_strName + "\" can not be used.\nAddress should not be Bit within Register",
                              {}, plat::MB_OK | plat::MB_ICONSTOP});
        FocusItem(kIdComboFirst + discreteIndex);
        return false;
    }
    element->m_nNumberOfBits = GetDlgItemSel(kIdNumberOfBits) + 1;
    // Start bit plus count may not pass 16: start 10 with 8 bits gives 18, refused with the range
    // 0-8.
    if (element->m_nStartBit + element->m_nNumberOfBits > 16) {
        plat::ShowMessageBox({FormatString("Invalid Start Bit number!\nValid Start Bit number range for the selected "
                                           "Number of bits is 0-%d",
                                           16 - element->m_nNumberOfBits)});
        FocusItem(StartBitCombo());
        return false;
    }
    return CLadInstructionPage::OnApply();
}

// ---- move table of constants -------------------------------------------------------------------

CLadMoveConstantDataPage::CLadMoveConstantDataPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    AddText(PageSizer(), wxID_ANY,
            "Move-Table-of-Constants instruction moves (copies) the table of constants entered by the user to memory "
            "area starting at the address of Destination.");
    // Three columns: caption, control, and a third cell used only by the base caption.
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    AddText(*grid, wxID_ANY, "Enter Constants (Src)");
    grid->Add(new wxTextCtrl(this, kIdConstants, wxString(), wxDefaultPosition, wxSize(160, 140), wxTE_MULTILINE));
    // Shows the number base of the format selection and is relabelled whenever the format changes.
    AddText(*grid, kIdBaseCaption, "(In Decimal)");
    AddText(*grid, wxID_ANY, "Destination (Dest)");
    AddTagCombo(*grid, kIdDestination, 180);
    grid->AddSpacer(1);
    AddText(*grid, wxID_ANY, "Data Type");
    // Disabled in InitPage; it follows the destination tag's data type through OnTagChanged.
    grid->Add(new wxChoice(this, kIdDataType, wxDefaultPosition, wxSize(kDataTypeChoiceWidth, -1)));
    grid->AddSpacer(1);
    AddText(*grid, wxID_ANY, "Display all values in");
    grid->Add(new wxChoice(this, kIdFormat, wxDefaultPosition, wxSize(100, -1)));
    PageSizer().Add(grid, 0, wxALL, 6);
    AddText(PageSizer(), wxID_ANY,
            "The maximum number of constants that can be entered is 100 for 16-bit data types and 50 for 32-bit && "
            "floating data types.");
    // Changing the format only relabels the caption; typed constants are not rewritten, and
    // OnApply parses them in the format then selected.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        SetDlgItemText(kIdBaseCaption, FormatCaptionOfSelection(GetDlgItemSel(kIdFormat)));
    }, kIdFormat);
}

void CLadMoveConstantDataPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawMoveConstantData*>(m_pElement);
    if (element == nullptr)
        return;
    // The combo is bound to the element's own destination field, which OnTagChanged and OnApply
    // then read.
    m_pTagControl = &AddTagControl(1);
    m_pTagControl->BindCombo(0, &element->m_nDestinationTagId, element->m_nDestinationOperandKind,
                             GetDlgItem(kIdDestination), "Destination");
    FillDataTypeChoice(kIdDataType, element->m_nDataType, 91);
    EnableDlgItem(kIdDataType, false);
    FillFormatChoice(kIdFormat, static_cast<uint32_t>(element->m_nDisplayFormat), element->m_nDataType);
    SetDlgItemText(kIdBaseCaption, FormatCaptionOfSelection(GetDlgItemSel(kIdFormat)));
    std::string text;
    // One constant per line with CRLF; the break after the last value is dropped again by
    // SplitConstantLines.
    for (const ValueImage& value : element->m_constants)
        text += FormatLadderConstant(value, element->m_nDataType, element->m_nDisplayFormat) + "\r\n";
    if (auto* edit = FindCtrl<wxTextCtrl>(kIdConstants))
        edit->ChangeValue(plat::ui::ToWx(text));
}

// The page has one combo, so the control and index are ignored.
void CLadMoveConstantDataPage::OnTagChanged(CTagControl&, int)
{
    auto* element = dynamic_cast<CLadDrawMoveConstantData*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    // A cleared destination (id 0) leaves the data type and format as they are.
    if (element == nullptr || tags == nullptr || element->m_nDestinationTagId == 0)
        return;
    SelectDataTypeChoice(GetDlgItem(kIdDataType), tags->GetTagDataType(element->m_nDestinationTagId, 91, true));
    const int dataType = GetDataTypeChoice(kIdDataType);
    // The format list is refilled for the new type, passing the format choice as read for that
    // type.
    FillFormatChoice(kIdFormat, GetFormatChoice(kIdFormat, dataType), dataType);
    SetDlgItemText(kIdBaseCaption, FormatCaptionOfSelection(GetDlgItemSel(kIdFormat)));
}

// Splits at '\n' only, so a '\r' stays at the end of its line until OnApply trims it.
std::vector<std::string> CLadMoveConstantDataPage::SplitConstantLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= lets empty text yield one empty line, which the final pop removes, giving no lines.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (line.size() > kMoveLineLimit) {
            // find_last_of from position 99 searches positions 0 to 99: a blank at 60 cuts after
            // 61 characters; 250 characters with no blank give pieces of 100, 100 and 50.
            const size_t blank = line.find_last_of(' ', kMoveLineLimit - 1);
            const size_t cut = blank != std::string::npos ? blank + 1 : kMoveLineLimit;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The text's last line break ends a line; it starts none.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // "1\r\n2\r\n" gives "1\r", "2\r" and a trailing empty line that is popped, so two lines.
    return lines;
}

bool CLadMoveConstantDataPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawMoveConstantData*>(m_pElement);
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // Data type and format are stored before any check, so parsing below uses the page's
    // selections.
    element->m_nDataType = GetDataTypeChoice(kIdDataType);
    element->m_nDisplayFormat = static_cast<int32_t>(GetFormatChoice(kIdFormat, element->m_nDataType));
    if (!m_pTagControl->ValidateTag(0, true))
        return false;
    // The destination tag's data type must equal the table's data type.
    if (tags->GetTagDataType(element->m_nDestinationTagId, 91, true) != element->m_nDataType) {
        LadderPageMessage("Result tag data type doesn't match with selected data type for element", plat::MB_ICONSTOP);
        return false;
    }
    element->m_constants.clear();
    // Cut pieces and blank lines both count toward the maximum, since the count is taken before
    // blanks are skipped.
    const std::vector<std::string> lines = SplitConstantLines(GetDlgItemText(kIdConstants));
    // The table holds no more than its capacity: a longer one is refused, never cut or written past.
    const size_t maximum = element->MaxConstants();
    if (lines.size() > maximum) {
        LadderPageMessage(FormatString("Number of values exceeds maximum allowed %d values", static_cast<int>(maximum)),
                          plat::MB_ICONSTOP);
        return false;
    }
    for (const std::string& line : lines) {
        const std::string trimmed = app_text::Trim(line);
        // Blank lines produce no constant.
        if (trimmed.empty())
            continue;
        ValueImage value{};
        if (!ParseLadderConstant(trimmed, element->m_nDataType, element->m_nDisplayFormat, value)) {
            LadderPageMessage(FormatString("Value \" %s \" is invalid", trimmed.c_str()), plat::MB_ICONINFORMATION);
            FocusItem(kIdConstants);
            return false;
        }
        element->m_constants.push_back(value);
    }
    // The destination plus one register per constant must stay within the PLC address limit.
    if (!IsTagWithinPlcLimit(*tags, element->m_nDestinationTagId, static_cast<uint32_t>(element->m_constants.size()))) {
        LadderPageMessage("Moving constant values to destination register results in exceeding destination address "
                          "limit. Please reduce number of values to move or lower the address limit",
                          plat::MB_ICONSTOP);
        return false;
    }
    return CLadInstructionPage::OnApply();
}

// ---- string block ------------------------------------------------------------------------------

namespace {
// Width in pixels at which the description label wraps.
constexpr int kStringBlockDescriptionWidth = 520;
}  // namespace

CLadStringBlockPage::CLadStringBlockPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    // Empty here; InitPage sets the text for the instruction kind or hides the label.
    AddText(PageSizer(), kIdDescription, {});
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    AddText(*grid, kIdFirstGroup, "Source (Src)");
    AddTagCombo(*grid, kIdFirst, 180);
    AddText(*grid, kIdSecondGroup, "Destination (Dest)");
    AddTagCombo(*grid, kIdSecond, 180);
    AddText(*grid, kIdCountLabel, "Number of elements to move");
    grid->Add(new wxTextCtrl(this, kIdCount, wxString(), wxDefaultPosition, wxSize(80, -1)));
    AddText(*grid, kIdDataTypeLabel, "Data Type");
    grid->Add(new wxChoice(this, kIdDataType, wxDefaultPosition, wxSize(kDataTypeChoiceWidth, -1)));
    AddText(*grid, kIdFormatLabel, "Display Type");
    grid->Add(new wxChoice(this, kIdFormat, wxDefaultPosition, wxSize(100, -1)));
    PageSizer().Add(grid, 0, wxALL, 6);
    AddText(PageSizer(), kIdNote, "Destination must be of same data type");
}

void CLadStringBlockPage::InitPage()
{
    auto* element = dynamic_cast<CLadDrawStringBlock*>(m_pElement);
    if (element == nullptr)
        return;
    // Kind 28 is the block move, 36 the string move, 37 the string compare and 38 the string
    // length, going by the descriptions below; any other kind gets no description.
    const int32_t kind = element->m_nKind;
    const char* description = kind == 28 ? "Move (copy) a block of \"Number-of-Elements\" starting from the address of "
                                           "\"Source\" to the memory area starting at the address of \"Destination\""
                              : kind == 36 ? "Move up to \"Number-of-Characters\" starting from Source Address to the "
                                             "memory area starting from Destination Address. Each register holds two "
                                             "characters."
                              : kind == 37 ? "String compare instruction compares two strings. If the strings are "
                                             "identical, Power flows through the instruction."
                              : kind == 38 ? "Instruction computes Length of a null-terminated string stored at an "
                                             "address starting at String."
                                           : "";
    SetDlgItemText(kIdDescription, description);
    // The descriptions are long single sentences: unwrapped they stretch the sheet across the screen.
    if (auto* label = dynamic_cast<wxStaticText*>(GetDlgItem(kIdDescription)))
        label->Wrap(kStringBlockDescriptionWidth);
    // A kind with no description hides the label instead of leaving an empty gap.
    ShowDlgItem(kIdDescription, *description != '\0');
    SetDlgItemText(kIdFirstGroup, kind == 37 ? "Source 1 (Src1)" : kind == 38 ? "String (Str)" : "Source (Src)");
    SetDlgItemText(kIdSecondGroup, kind == 37   ? "Source 2 (Src2)"
                                   : kind == 38 ? "Save Length in (Len)"
                                                : "Destination (Dest)");
    SetDlgItemText(kIdNote, kind == 37 ? "Source 2 must be of same data type" : "Destination must be of same data type");
    // The length kind has no note, count field or count label.
    ShowDlgItem(kIdNote, kind != 38);
    SetDlgItemText(kIdCountLabel, kind == 28 ? "Number of elements to move" : "Number of characters");
    ShowDlgItem(kIdCountLabel, kind != 38);
    ShowDlgItem(kIdCount, kind != 38);
    // Data type and display type apply to the block move only.
    for (int id : {kIdDataTypeLabel, kIdDataType, kIdFormatLabel, kIdFormat})
        ShowDlgItem(id, kind == 28);
    m_pTagControl = &AddTagControl(2);
    // Both operand combos are bound straight to the element's fields.
    m_pTagControl->BindCombo(0, &element->m_nOperand1TagId, element->m_nOperand1Kind, GetDlgItem(kIdFirst), "Source");
    m_pTagControl->BindCombo(1, &element->m_nOperand2TagId, element->m_nOperand2Kind, GetDlgItem(kIdSecond), "Result");
    // The data type list is filled only for the block move, and kept disabled because the source
    // tag sets it.
    if (kind == 28) {
        FillDataTypeChoice(kIdDataType, element->m_nDataType, element->m_nOperand1Kind);
        EnableDlgItem(kIdDataType, false);
        FillFormatChoice(kIdFormat, static_cast<uint32_t>(element->m_nDisplayFormat), element->m_nDataType);
    }
    // The stored count is written for every kind, though the length kind hides the field.
    SetDlgItemText(kIdCount, std::to_string(element->m_nCount));
}

void CLadStringBlockPage::OnTagChanged(CTagControl&, int index)
{
    auto* element = dynamic_cast<CLadDrawStringBlock*>(m_pElement);
    const CTagDialogUtilities* tags = GetTagUtil();
    // Only a change of the first operand sets the data type.
    if (index != 0 || element == nullptr || tags == nullptr)
        return;
    if (element->m_nOperand1TagId != 0)
        SelectDataTypeChoice(GetDlgItem(kIdDataType),
                             tags->GetTagDataType(element->m_nOperand1TagId, element->m_nOperand1Kind, true));
    const int dataType = GetDataTypeChoice(kIdDataType);
    FillFormatChoice(kIdFormat, GetFormatChoice(kIdFormat, dataType), dataType);
    // For a block move the destination combo is told the source's data type so it offers matching
    // tags.
    if (element->IsMoveBlock())
        if (auto* second = dynamic_cast<CTagComboBox*>(GetDlgItem(kIdSecond)))
            second->SetAllowedDataType(static_cast<uint32_t>(dataType));
}

bool CLadStringBlockPage::OnApply()
{
    auto* element = dynamic_cast<CLadDrawStringBlock*>(m_pElement);
    CTagDialogUtilities* tags = GetTagUtil();
    if (element == nullptr || tags == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // Both operands are validated for every kind.
    if (!m_pTagControl->ValidateAllTags())
        return false;
    const int32_t kind = element->m_nKind;
    int count = element->m_nCount;
    // The length kind keeps its stored count; the other kinds parse the field and require 1 to
    // 65535.
    if (kind != 38) {
        bool ok = false;
        count = plat::ui::ParseItemInt(GetDlgItemText(kIdCount), false, &ok);
        if (!ok || count < 1 || count > 65535) {
            LadderPageMessage("Please enter an integer between 1 and 65535.", plat::MB_ICONEXCLAMATION);
            FocusItem(kIdCount);
            return false;
        }
    }
    // Block moves have the lower cap kMaxBlockCount.
    if (kind == 28 && count > kMaxBlockCount) {
        LadderPageMessage("Invalid Number of Elements\nMaximun number of elements allowed is 128!", plat::MB_ICONSTOP);
        FocusItem(kIdCount);
        return false;
    }
    element->m_nCount = count;
    // Either tag may be null; the checks below treat null on their own terms.
    const CTagList* first = tags->GetTagById(element->m_nOperand1TagId, true);
    const CTagList* second = tags->GetTagById(element->m_nOperand2TagId, true);
    // Both operands of a block move must have the page's data type.
    if (kind == 28) {
        element->m_nDataType = GetDataTypeChoice(kIdDataType);
        element->m_nDisplayFormat = static_cast<int32_t>(GetFormatChoice(kIdFormat, element->m_nDataType));
        if (tags->GetTagDataType(element->m_nOperand1TagId, element->m_nOperand1Kind, true) != element->m_nDataType) {
            LadderPageMessage("Source's tag data type doesn't match with selected data type for element", plat::MB_ICONSTOP);
            return false;
        }
        if (tags->GetTagDataType(element->m_nOperand2TagId, element->m_nOperand2Kind, true) != element->m_nDataType) {
            LadderPageMessage("Result tag data type doesn't match with selected data type for element", plat::MB_ICONSTOP);
            return false;
        }
    }
    if (kind == 36) {
        const int firstChars = first != nullptr ? first->m_nCharCount : 0;
        // A missing source counts as 0 characters and is refused; a missing destination is not
        // checked. Source 20 and destination 10 characters with a count of 12 is refused.
        if (count > firstChars || (second != nullptr && count > second->m_nCharCount)) {
            LadderPageMessage("Number of characters being moved should be less than number of characters defined in both "
                              "source and destination addresses.",
                              plat::MB_ICONSTOP);
            return false;
        }
    }
    if (kind == 28) {
        // Tags whose address starts with PLC_MEMORY_XR or PLC_MEMORY_HASH_R skip the address limit
        // check below.
        auto unlimited = [](const CTagList* tag) {
            const uint8_t* address = tag != nullptr ? tag->GetAddressBytes() : nullptr;
            return address != nullptr && (address[0] == PLC_MEMORY_XR || address[0] == PLC_MEMORY_HASH_R);
        };
        const auto elements = static_cast<uint32_t>(count);
        // Source and destination are each checked for room for count elements from their start
        // address.
        if (!unlimited(first) && !IsTagWithinPlcLimit(*tags, element->m_nOperand1TagId, elements)) {
            LadderPageMessage("Moving elements from source register results in exceeding source address limit. Please "
                              "reduce number of elements to move or lower the address limit",
                              plat::MB_ICONSTOP);
            return false;
        }
        if (!unlimited(second) && !IsTagWithinPlcLimit(*tags, element->m_nOperand2TagId, elements)) {
            LadderPageMessage("Moving elements to destination register results in exceeding destination address limit. "
                              "Please reduce number of elements to move or lower the address limit",
                              plat::MB_ICONSTOP);
            return false;
        }
    }
    return CLadInstructionPage::OnApply();
}
