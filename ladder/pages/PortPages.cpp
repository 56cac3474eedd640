/*
 * Holds the serial port choice helpers and two ladder instruction pages. The helpers fill a
 * wxChoice with the primary and secondary ports, carrying each port code as client data, and map
 * codes to and from selections. CLadSendRecvPortPage edits send-to-port and receive-from-port
 * elements: it switches captions and texts by element kind and checks three tags and a maximum
 * character count. CLadOpenPortPage edits open-port elements (port settings, protocol, Modbus
 * slave ID and four character sequences in hex or ASCII). For close-port elements it shrinks to
 * the port choice. The parsed sequence bytes live in m_sequences, and the text boxes are re-read
 * only when the format changes or the page is applied.
 */
#include "ladder/pages/PortPages.h"

#include <algorithm>
#include <vector>

#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/base/Encoding.h"
#include "tags/DataTypes.h"
#include "ladder/elements/PortElements.h"
#include "platform/ui/WxString.h"

namespace {

// This is the upper bound that CLadSendRecvPortPage::OnApply checks; the lower bound is 0.
constexpr int kSendRecvMaxCharsLimit = 255;

}  // namespace

// ---- the port choice ---------------------------------------------------------------------------

wxWindow* AddLadderPortChoice(wxWindow* page, int id)
{
    auto* choice = new wxChoice(page, id);
    // The port code travels as client data, so GetLadderPortChoice returns the code rather than
    // the item index.
    choice->Append("Primary Port ( COM 1 )", reinterpret_cast<void*>(uintptr_t{kPortPrimary}));
    choice->Append("Secondary Port ( COM 2 )", reinterpret_cast<void*>(uintptr_t{kPortSecondary}));
    return choice;
}

void SelectLadderPortChoice(wxWindow* choice, uint8_t port)
{
    if (auto* items = dynamic_cast<wxChoice*>(choice))
        items->SetSelection(port != 0 ? 0 : 1);
}

uint8_t GetLadderPortChoice(wxWindow* choice)
{
    auto* items = dynamic_cast<wxChoice*>(choice);
    // When the window is not a wxChoice or nothing is selected, the primary port code is returned.
    if (items == nullptr || items->GetSelection() < 0)
        return kPortPrimary;
    return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(items->GetClientData(static_cast<unsigned>(items->GetSelection()))));
}

// ---- send to port / receive from port ---------------------------------------------------------

CLadSendRecvPortPage::CLadSendRecvPortPage(wxWindow* book)
    : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    // The text starts as a blank line pair, and InitPage writes the kind-specific description into
    // it.
    PageSizer().Add(new wxStaticText(this, kIdDescription, "\n"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    AddText(*grid, kIdStringLabel, "Source Tag Name");
    AddTagCombo(*grid, kIdStringTag, 220);
    AddText(*grid, kIdControlLabel, "Control Tag Name");
    AddTagCombo(*grid, kIdControlTag, 220);
    AddText(*grid, kIdCountLabel, "Character Count Tag Name");
    AddTagCombo(*grid, kIdCountTag, 220);
    AddText(*grid, wxID_ANY, "Maximum Characters");
    auto* maxChars = new wxTextCtrl(this, kIdMaxChars, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                                    wxTextValidator(wxFILTER_DIGITS));
    // Together with the digits-only validator this allows 0 to 999; OnApply narrows the range to
    // 0..255.
    maxChars->SetMaxLength(3);
    grid->Add(maxChars, 0, wxALL, 4);
    PageSizer().Add(grid, 0, wxALL, 6);
    PageSizer().Add(new wxCheckBox(this, kIdStartChar, "Send Start Character   "), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    PageSizer().Add(new wxCheckBox(this, kIdEndChar, "Send End Character    "), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* port = new wxBoxSizer(wxHORIZONTAL);
    AddText(*port, wxID_ANY, "Port");
    port->Add(AddLadderPortChoice(this, kIdPort), 0, wxALL, 4);
    PageSizer().Add(port, 0, wxALL, 6);
}

CLadDrawSendRecPort* CLadSendRecvPortPage::Element() const { return dynamic_cast<CLadDrawSendRecPort*>(m_pElement); }

void CLadSendRecvPortPage::InitPage()
{
    CLadDrawSendRecPort* element = Element();
    if (element == nullptr)
        return;
    // Kind 51 gets the send captions and texts, and every other kind gets the receive ones. The
    // same flag drives the description and the check box labels below.
    const bool send = element->m_nKind == 51;
    const char* stringCaption = send ? "Source" : "Destination";
    SetTagNameCaption(GetDlgItem(kIdStringLabel), stringCaption);
    SetTagNameCaption(GetDlgItem(kIdControlLabel), "Control");
    SetTagNameCaption(GetDlgItem(kIdCountLabel), "Character Count");
    // The string tag uses the string operand kind, while the control and count tags both use the
    // numeric operand kind.
    m_pTagControl = &AddTagControl(3);
    m_pTagControl->BindCombo(0, &element->m_nTagId[CLadDrawSendRecPort::kString], element->m_nStringOperandKind,
                             GetDlgItem(kIdStringTag), stringCaption);
    m_pTagControl->BindCombo(1, &element->m_nTagId[CLadDrawSendRecPort::kControl], element->m_nNumericOperandKind,
                             GetDlgItem(kIdControlTag), "Control");
    m_pTagControl->BindCombo(2, &element->m_nTagId[CLadDrawSendRecPort::kCount], element->m_nNumericOperandKind,
                             GetDlgItem(kIdCountTag), "Character Count");

    CheckDlgButton(kIdStartChar, element->m_bStartChar ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdEndChar, element->m_bEndChar ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    SetDlgItemInt(kIdMaxChars, element->m_nMaxChars);

    SetDlgItemText(kIdStartChar, send ? "Send Start Character   " : "Check for Start Character   ");
    SetDlgItemText(kIdEndChar, send ? "Send End Character    " : "Check for End Character    ");
    SetDlgItemText(kIdDescription,
                   send ? "Sends a string tag to the serial port.\nCommunication from serial port to other device will "
                          "be in ASCII."
                        : "Receives information from serial port, moves it into string tag.\nExpected communication "
                          "is in ASCII.");
    SelectLadderPortChoice(GetDlgItem(kIdPort), element->m_nPort);
}

bool CLadSendRecvPortPage::OnApply()
{
    CLadDrawSendRecPort* element = Element();
    if (element == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    // All three tags are validated before the count, and the first failure stops the apply.
    for (int index = 0; index < 3; ++index)
        if (!m_pTagControl->ValidateTag(index, true))
            return false;
    // The count is one byte: a larger one would reach the PLC cut short.
    bool ok = false;
    const int maxChars = GetDlgItemInt(kIdMaxChars, &ok, false);
    // A failed parse of an empty box is not refused here; any other text must parse and lie within
    // 0..255. For example, 300 is refused and 255 is stored.
    if ((!ok && !GetDlgItemText(kIdMaxChars).empty()) || maxChars < 0 || maxChars > kSendRecvMaxCharsLimit) {
        theApp().AppMessageBox("Maximum Characters Value is not valid", plat::MB_OK | plat::MB_ICONINFORMATION);
        FocusItem(kIdMaxChars);
        return false;
    }
    element->m_bEndChar = IsDlgButtonChecked(kIdEndChar) == plat::ui::BST_CHECKED;
    element->m_bStartChar = IsDlgButtonChecked(kIdStartChar) == plat::ui::BST_CHECKED;
    // The range check above keeps the value inside uint8_t.
    element->m_nMaxChars = static_cast<uint8_t>(maxChars);
    element->m_nPort = GetLadderPortChoice(GetDlgItem(kIdPort));
    return CLadInstructionPage::OnApply();
}

// ---- open port / close port ------------------------------------------------------------------

bool g_bOpenPortSequenceHex = true;

namespace {

// These values are item indexes in the Protocol combo: 0 is No Protocol, 1 is XOn / XOff and 3 is
// Modbus Slave (2 is Modbus Master).
constexpr uint8_t kOpenPortNoProtocol = 0;
constexpr uint8_t kOpenPortXonXoff = 1;
constexpr uint8_t kOpenPortModbusSlave = 3;
// FormatPortSequence shows at most this many characters, and ReadSequence refuses more.
constexpr size_t kOpenPortMaxSequence = 4;
// OnApply checks the Modbus slave ID against this inclusive range.
constexpr int kOpenPortMinSlaveId = 1;
constexpr int kOpenPortMaxSlaveId = 247;

struct OpenPortComboRow {
    const char* label;
    std::vector<const char*> items;
};

// The row order must match the kCombo indexes and ComboId. InitPage and OnApply pair element
// fields with combos by position: baud, stop bits, parity, data bits, mode, RTS, CTS and protocol.
// Each field stores its combo's item index.
const std::array<OpenPortComboRow, CLadOpenPortPage::kComboCount>& OpenPortComboRows()
{
    static const std::array<OpenPortComboRow, CLadOpenPortPage::kComboCount> rows{{
        {"Baud Rate", {"1200", "2400", "4800", "9600", "19200", "38400"}},
        {"Stop Bits", {"One", "Two"}},
        {"Parity", {"None", "Odd", "Even"}},
        {"Data Bits", {"Seven", "Eight"}},
        {"Select Mode", {"RS232", "RS422", "RS485"}},
        {"Control RTS", {"NO", "YES"}},
        {"Require CTS", {"NO", "YES"}},
        {"Protocol", {"No Protocol", "XOn / XOff", "Modbus Master", "Modbus Slave"}},
    }};
    return rows;
}

// These labels follow SequenceId order: send start, send end, receive start and receive end.
const char* const kOpenPortSequenceLabels[4] = {"Start Characters", "End Characters", "Receive Start Characters",
                                                "Receive End Characters"};

const char* const kOpenPortNote =
    "NOTE:\n1. Choose the format for the character sequence\n    (HEX or ASCII). MUST Select HEX format if NULL\n"
    "    (value 00) is one of the characters.  \n2. Enter maximum of 4 characters separated by\n    comma (no "
    "spaces). Example: a,b,c,d \n3. Each HEX character can be specified with 1 or 2\n    HEX digits. Example: "
    "1,2,03,4";

// Only No Protocol and XOn / XOff use character sequences. Modbus protocols and a missing
// selection (-1) hide and clear them.
bool OpenPortUsesSequences(int protocol) { return protocol == kOpenPortNoProtocol || protocol == kOpenPortXonXoff; }

}  // namespace

std::string FormatPortSequence(const CLadCharSequence& sequence, bool hex)
{
    std::string text;
    // The count is clamped, so a negative count gives empty text and a count above four shows only
    // four characters.
    const auto count = static_cast<size_t>(std::clamp<int32_t>(sequence.count, 0, kOpenPortMaxSequence));
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        const uint8_t byte = sequence.chars[i];
        // Hex shows each byte as two lowercase digits; for example, bytes 0x02 and 0x0d give
        // "02,0d". ASCII shows the byte as one Windows-1252 character converted to UTF-8.
        text += hex ? FormatString("%02x", byte) : plat::Cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
    }
    return text;
}

CLadOpenPortPage::CLadOpenPortPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Instruction Details")
{
    auto* port = new wxBoxSizer(wxHORIZONTAL);
    port->Add(new wxStaticText(this, kIdPortLabel, "Port"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    port->Add(AddLadderPortChoice(this, kIdPort), 0, wxALIGN_CENTER_VERTICAL);
    PageSizer().Add(port, 0, wxLEFT | wxTOP, 15);
    for (const auto& [id, text] :
         {std::pair{kIdIntro, "Opens the serial port of the PLC for third party communication. As soon as the port is "
                              "open for third party communication, program loader cannot communicate to PLC through "
                              "this serial port."},
          std::pair{kIdUsage, "Use with Sent To Serial Port, Receive From Serial Port, Send to Marquee, and/or Modbus "
                              "Master.\nNote: Only 1 open port command needed."}}) {
        auto* label = new wxStaticText(this, id, text);
        // The intro and usage texts wrap at 520 pixels.
        label->Wrap(520);
        PageSizer().Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    }

    // Two settings a row; the handshake lines, which the PLC ignores, are
    // hidden and pass through unchanged.
    auto* settings = new wxFlexGridSizer(4, 6, 10);
    auto* handshake = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < kComboCount; ++i) {
        const OpenPortComboRow& row = OpenPortComboRows()[static_cast<size_t>(i)];
        wxSizer* sizer = i == kComboRts || i == kComboCts ? static_cast<wxSizer*>(handshake) : settings;
        // Each combo's label takes the ID just below the combo's ID, and the sequence boxes below
        // follow the same rule, so ApplyProtocolRule can show or hide labels as ID - 1.
        auto* label = new wxStaticText(this, ComboId(i) - 1, row.label);
        sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        auto* choice = new wxChoice(this, ComboId(i));
        for (const char* item : row.items)
            choice->Append(item);
        choice->SetMinSize(wxSize(150, -1));
        sizer->Add(choice, 0, wxEXPAND);
        if (sizer == handshake) {
            label->Hide();
            choice->Hide();
        }
    }
    // ApplyProtocolRule shows the slave ID row only for Modbus Slave.
    settings->Add(new wxStaticText(this, kIdSlaveLabel, "Slave ID (1-247)"), 0, wxALIGN_CENTER_VERTICAL);
    settings->Add(new wxTextCtrl(this, kIdSlaveId, wxString(), wxDefaultPosition, wxSize(70, -1)));
    PageSizer().Add(settings, 0, wxALL, 10);
    PageSizer().Add(handshake);

    auto* format = new wxBoxSizer(wxHORIZONTAL);
    format->Add(new wxStaticText(this, kIdFormatGroup, "Enter/Display Char Sequence"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    format->Add(new wxRadioButton(this, kIdHex, "Hex", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    format->Add(new wxRadioButton(this, kIdAscii, "ASCII"), 0, wxALIGN_CENTER_VERTICAL);
    PageSizer().Add(format, 0, wxLEFT | wxRIGHT, 10);

    auto* sequences = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, kIdSendGroup, "Send Character Sequence"), 0, wxBOTTOM, 4);
    auto* grid = new wxGridBagSizer(6, 8);
    for (size_t i = 0; i < 4; ++i) {
        // Sequences 0 and 1 sit in grid rows 0 and 1, and sequences 2 and 3 drop to rows 3 and 4.
        // That leaves row 2 for the "same as start" check box.
        const int row = static_cast<int>(i < 2 ? i : i + 1);
        grid->Add(new wxStaticText(this, SequenceId(i) - 1, kOpenPortSequenceLabels[i]), wxGBPosition(row, 0),
                  wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, SequenceId(i), wxString(), wxDefaultPosition, wxSize(120, -1)),
                  wxGBPosition(row, 1));
    }
    grid->Add(new wxCheckBox(this, kIdReceiveSame, "Make Receive Sequence Same as Start"), wxGBPosition(2, 0),
              wxGBSpan(1, 2), wxTOP | wxBOTTOM, 4);
    left->Add(grid);
    sequences->Add(left, 0, wxRIGHT, 16);
    sequences->Add(new wxStaticText(this, kIdNote, kOpenPortNote));
    PageSizer().Add(sequences, 0, wxALL, 10);

    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFormatClicked(true); }, kIdHex);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFormatClicked(false); }, kIdAscii);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnProtocolSelected(); }, ComboId(kComboProtocol));
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnReceiveSameClicked(); }, kIdReceiveSame);
}

void CLadOpenPortPage::SetRequest(const CLadderSheetRequest& request)
{
    CLadInstructionPage::SetRequest(request);
    // Before the sheet takes its size from its pages.
    if (dynamic_cast<CLadDrawClosePort*>(m_pElement) != nullptr)
        ShrinkToPortChoice();
}

void CLadOpenPortPage::InitPage()
{
    // A close-port element shares this page and only its port is loaded.
    if (auto* closePort = dynamic_cast<CLadDrawClosePort*>(m_pElement)) {
        SelectLadderPortChoice(GetDlgItem(kIdPort), closePort->m_nPort);
        return;
    }
    auto* element = dynamic_cast<CLadDrawOpenPort*>(m_pElement);
    if (element == nullptr)
        return;
    SelectLadderPortChoice(GetDlgItem(kIdPort), element->m_nPort);
    const int32_t indexes[kComboCount] = {element->m_nBaudRate, element->m_nStopBits,   element->m_nParity,
                                          element->m_nDataBits, element->m_nMode,       element->m_nControlRts,
                                          element->m_nRequireCts, element->m_nProtocol};
    // Stored indexes outside a combo's item range are skipped, so that combo keeps its current
    // selection.
    for (int i = 0; i < kComboCount; ++i)
        if (indexes[i] >= 0 && indexes[i] < GetDlgItemCount(ComboId(i)))
            SetDlgItemSel(ComboId(i), indexes[i]);
    SetDlgItemInt(kIdSlaveId, element->m_nSlaveId, false);
    CheckDlgButton(kIdReceiveSame, element->m_bReceiveSameAsStart ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    // This must follow the check box update, because the rule enables the receive boxes from the
    // box's state.
    ApplyReceiveSameRule();
    m_sequences = {element->m_startChars, element->m_endChars, element->m_receiveStartChars,
                   element->m_receiveEndChars};
    // The hex/ASCII choice is not stored in the element; it is the format last applied on any
    // open-port page.
    m_bHex = g_bOpenPortSequenceHex;
    CheckRadioButton(kIdHex, kIdAscii, m_bHex ? kIdHex : kIdAscii);
    // ShowSequences reads the "same as start" box, so the box is set before it runs.
    ShowSequences();
    SetDlgItemText(kIdNote, kOpenPortNote);
    // This runs last so it sees the protocol selection set above.
    ApplyProtocolRule();
}

void CLadOpenPortPage::ShrinkToPortChoice()
{
    wxWindow* label = GetDlgItem(kIdPortLabel);
    wxWindow* choice = GetDlgItem(kIdPort);
    // Every child except the port label and port choice is hidden, including the controls that the
    // protocol rule would show.
    for (wxWindow* child : GetChildren())
        if (child != label && child != choice)
            child->Hide();
    // The port row stands 15 pixels in; 40 pixels are left right of the
    // combo and 10 below it.
    const wxSize row = PageSizer().GetMinSize();
    SetMinSize(wxSize(row.x + 40, row.y + 10));
}

bool CLadOpenPortPage::ReceiveSame() const { return IsDlgButtonChecked(kIdReceiveSame) == plat::ui::BST_CHECKED; }

void CLadOpenPortPage::ApplyReceiveSameRule()
{
    // When the receive sequence mirrors the start, the receive boxes and their labels are
    // disabled.
    const bool own = !ReceiveSame();
    for (size_t i = 2; i < 4; ++i) {
        EnableDlgItem(SequenceId(i) - 1, own);
        EnableDlgItem(SequenceId(i), own);
    }
}

void CLadOpenPortPage::OnReceiveSameClicked() { ApplyReceiveSameRule(); }

void CLadOpenPortPage::ShowSequences()
{
    const bool same = ReceiveSame();
    for (size_t i = 0; i < 4; ++i)
        SetDlgItemText(SequenceId(i), FormatPortSequence(m_sequences[same && i >= 2 ? i - 2 : i], m_bHex));
}

void CLadOpenPortPage::ApplyProtocolRule()
{
    // No selection gives -1, which hides both the slave ID and the sequence controls.
    const int protocol = GetDlgItemSel(ComboId(kComboProtocol));
    ShowDlgItem(kIdSlaveLabel, protocol == kOpenPortModbusSlave);
    ShowDlgItem(kIdSlaveId, protocol == kOpenPortModbusSlave);
    const bool sequences = OpenPortUsesSequences(protocol);
    for (int id : {kIdFormatGroup, kIdHex, kIdAscii, kIdSendGroup, kIdReceiveSame, kIdNote})
        ShowDlgItem(id, sequences);
    for (size_t i = 0; i < 4; ++i) {
        ShowDlgItem(SequenceId(i) - 1, sequences);
        ShowDlgItem(SequenceId(i), sequences);
    }
    // Layout lets the remaining controls close the space left by hidden ones.
    Layout();
}

void CLadOpenPortPage::OnProtocolSelected() { ApplyProtocolRule(); }

bool CLadOpenPortPage::ReadSequence(size_t index, bool hex, CLadCharSequence& sequence)
{
    const int id = SequenceId(index);
    const std::string text = GetDlgItemText(id);
    // Empty text yields a zero-count sequence and counts as valid.
    sequence = {};
    if (text.empty())
        return true;
    // A refusal shows its message in the box chosen by standardBox, focuses the offending text box
    // and makes the caller return false.
    const auto refuse = [this, id](const std::string& message, bool standardBox) {
        if (standardBox)
            plat::ShowMessageBox({message});
        else
            theApp().AppMessageBox(message, plat::MB_OK | plat::MB_ICONSTOP);
        FocusItem(id);
        return false;
    };
    // A trailing comma is refused before the split, which would otherwise produce an empty last
    // part.
    if (text.back() == ',')
        return refuse("No character after last comma!", false);
    // Splitting on commas gives one part per character, so "a,b,c" gives three parts and five
    // parts are refused below.
    std::vector<std::string> parts{std::string()};
    for (const char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() > kOpenPortMaxSequence)
        return refuse("Maximum of four characters can be defined", false);
    sequence.count = static_cast<int32_t>(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (hex) {
            int32_t format = 3;
            ValueImage value{};
            if (!ParseLadderConstant(part, UNSIGNED_INT_8, format, value))
                return refuse(FormatString("Sequence character \" %s \" is not a valid start character", part.c_str()),
                              true);
            // The hex part is parsed as an unsigned 8-bit constant, and its first value byte
            // becomes the character.
            sequence.chars[i] = value[0];
        } else {
            bool lossless = false;
            const std::string byte = plat::Utf8ToCp1252(part, &lossless);
            // An ASCII part must convert to exactly one Windows-1252 byte without loss: "a"
            // passes, while "ab" and an empty part between commas fail.
            if (byte.size() != 1 || !lossless)
                return refuse(FormatString("Sequence character \" %s \" is not a valid", part.c_str()), true);
            sequence.chars[i] = static_cast<uint8_t>(byte[0]);
        }
    }
    return true;
}

bool CLadOpenPortPage::ReadSequences(bool hex, std::array<CLadCharSequence, 4>& sequences)
{
    // With mirroring on, only the two send boxes are read, and the receive entries keep what the
    // caller passed in.
    const size_t count = ReceiveSame() ? 2 : 4;
    for (size_t i = 0; i < count; ++i)
        if (!ReadSequence(i, hex, sequences[i]))
            return false;
    return true;
}

void CLadOpenPortPage::OnFormatClicked(bool hex)
{
    if (hex == m_bHex)
        return;
    // Reading into a copy keeps m_sequences intact when a box fails to parse.
    std::array<CLadCharSequence, 4> read = m_sequences;
    // The boxes are re-read in the old format before being redrawn in the new one. For example,
    // hex "41" becomes ASCII "A". On failure the radio buttons return to the old format.
    if (!ReadSequences(m_bHex, read)) {
        CheckRadioButton(kIdHex, kIdAscii, m_bHex ? kIdHex : kIdAscii);
        return;
    }
    m_sequences = read;
    m_bHex = hex;
    ShowSequences();
}

bool CLadOpenPortPage::OnApply()
{
    // The port is read first because both element kinds store it.
    const uint8_t port = GetLadderPortChoice(GetDlgItem(kIdPort));
    if (auto* closePort = dynamic_cast<CLadDrawClosePort*>(m_pElement)) {
        closePort->m_nPort = port;
        return CLadInstructionPage::OnApply();
    }
    auto* element = dynamic_cast<CLadDrawOpenPort*>(m_pElement);
    if (element == nullptr)
        return CLadInstructionPage::OnApply();
    // Nothing restores this element on Cancel: every value is checked before
    // any is written.
    const int protocol = GetDlgItemSel(ComboId(kComboProtocol));
    const bool receiveSame = ReceiveSame();
    std::array<CLadCharSequence, 4> sequences{};
    // When the protocol uses no sequences they stay zeroed and are not read, so bad text in hidden
    // boxes cannot block the apply.
    if (OpenPortUsesSequences(protocol)) {
        if (!ReadSequences(m_bHex, sequences))
            return false;
        if (receiveSame) {
            sequences[2] = sequences[0];
            sequences[3] = sequences[1];
        }
    }
    // The slave ID keeps its stored value unless Modbus Slave is chosen.
    uint16_t slaveId = element->m_nSlaveId;
    if (protocol == kOpenPortModbusSlave) {
        bool ok = false;
        // The text is trimmed before parsing, so " 12 " gives 12, while 0 and 248 are refused.
        const int value = plat::ui::ParseItemInt(app_text::Trim(GetDlgItemText(kIdSlaveId)), false, &ok);
        if (!ok || value < kOpenPortMinSlaveId || value > kOpenPortMaxSlaveId) {
            theApp().AppMessageBox(" Invalid Input !  Valid Modbus Slave ID range is 1 - 247 .\n Please re-enter the "
                                   "value for Modbus Slave ID",
                                   plat::MB_OK | plat::MB_ICONSTOP);
            FocusItem(kIdSlaveId);
            return false;
        }
        slaveId = static_cast<uint16_t>(value);
    }

    element->m_nPort = port;
    // The protocol is left out of this list because its field is uint8_t; it is written separately
    // below.
    int32_t* indexes[kComboCount - 1] = {&element->m_nBaudRate, &element->m_nStopBits, &element->m_nParity,
                                         &element->m_nDataBits, &element->m_nMode,     &element->m_nControlRts,
                                         &element->m_nRequireCts};
    for (int i = 0; i < kComboCount - 1; ++i)
        if (const int selection = GetDlgItemSel(ComboId(i)); selection >= 0)
            *indexes[i] = selection;
    if (protocol >= 0)
        element->m_nProtocol = static_cast<uint8_t>(protocol);
    element->m_bReceiveSameAsStart = receiveSame;
    // The element's protocol is tested here, so when no protocol is selected the stored protocol
    // decides whether sequences are written or cleared.
    if (OpenPortUsesSequences(element->m_nProtocol)) {
        element->m_startChars = sequences[0];
        element->m_endChars = sequences[1];
        element->m_receiveStartChars = sequences[2];
        element->m_receiveEndChars = sequences[3];
    } else {
        element->ClearCharSequences();
    }
    element->m_nSlaveId = slaveId;
    // Only a checked ASCII button records ASCII; any other state records hex for the next
    // open-port page.
    g_bOpenPortSequenceHex = IsDlgButtonChecked(kIdAscii) != plat::ui::BST_CHECKED;
    return CLadInstructionPage::OnApply();
}
