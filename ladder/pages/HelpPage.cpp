/*
 * Fills an instruction's Help page with text chosen by the element's kind. The constructor creates
 * three hidden controls: a static label, a read-only rich text and a report list. InitPage shows
 * the ones the kind uses: the rich text for kind 70, the label for a kind that GetHelpText has
 * text for, and the status table as well for kind 84. LayoutControls fits the rich text and the
 * list to the client area on every size event and at the end of InitPage.
 */
#include "ladder/pages/HelpPage.h"

#include <array>

#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/WxString.h"

namespace {

// A row of the status table. Each column is stored as display text, and hex and dec give the same
// value in two bases.
struct HelpStatusRow {
    const char* status;
    const char* hex;
    const char* dec;
    const char* explanation;
};

// Nine rows, listed in this order. Each value is a single bit, for example "10" hex and "16" dec.
const std::array<HelpStatusRow, 9> kHelpStatusRows{{
    {"Enable ON", "1", "1", "The disable tag is OFF, instruction is enabled. Please see Disable Scan tag."},
    {"In Progress", "2", "2", "The instructions is attempting communication."},
    {"Finished", "4", "4", "The instruction is done."},
    {"Success", "8", "8", "The instruction has succeeded in its communication."},
    {"Ladder Logic Error", "10", "16", "Instruction is incorrectly formatted, redownload project."},
    {"Connect Error", "20", "32", "The connection parameters are incorrect please check the Explicit Message Error tag."},
    {"Queue Full", "40", "64", "Too many instructions are trying to communicate (max 64 at same time)"},
    {"Ladder Logic Error 2", "80", "128", "Instruction is incorrectly formatted, redownload project."},
    {"Disable ON", "100", "256", "The disable bit ON, instruction will not function. Please check Disable Scan tag."},
}};

// Stored the way the rich text keeps it: every quotation mark doubled.
constexpr const char* kHelpLogToFileStored =
    "The maximum file name is 32 characters including the extension and the appended character.\n\n"
    "The following characters are not allowed in the file name:\n[ ] = * ? < > | \"\" : / \\\n\n"
    "The following cannot be used as file names:\n"
    "(empty name)\tCON\tPRN\tAUX\nCLOCK$\tNUL\tCOM1\tCOM2\nCOM3\tCOM4\tLPT1\tLPT2\nLPT3\tLPT4\tLST\tKEYBD$\n"
    "SCREEN$\t$IDLE$\tCONFIG$\t$Mft\n$MftMirr\t$LogFile\t$Volume\t$AttrDef\n$Bitmap\t$Boot\t$BadClus\t$Secure\n"
    "$Upcase\t$Extend\t$Objid\t$Reparse\n\n"
    "When an invalid file name is found at run time, bit 0 (value 0x1) of the status word is set; it is cleared "
    "when the name is valid.";

}  // namespace

CLadInstructionHelpPage::CLadInstructionHelpPage(wxWindow* book) : CLadInstructionPage(book, kDialogId, "Help")
{
    // All three controls start hidden, and InitPage decides which ones appear.
    auto* text = new wxStaticText(this, kIdStatic, wxString(), wxPoint(10, 10), wxSize(460, 300));
    text->Hide();
    auto* rich = new wxTextCtrl(this, kIdRichEdit, wxString(), wxPoint(10, 1), wxSize(460, 300),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    rich->Hide();
    auto* list = new wxListCtrl(this, kIdList, wxPoint(10, 60), wxSize(460, 200), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    list->Hide();
    SetMinSize(wxSize(480, 320));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the default size handling run before the controls are fitted.
        event.Skip();
        LayoutControls();
    });
}

std::string CLadInstructionHelpPage::GetHelpText(int32_t kind)
{
    // A kind with no case gets an empty string, which InitPage takes to mean no label at all.
    switch (kind) {
    case 28:
        return "Move Block instruction moves a block of memory area.Source Tag or Address defines the starting area "
               "for move.Destination tag or address defines the starting address of the memory are where the data "
               "is moved to. Both Source and Destinations are of same datatype.\n\n\nExample:\n\nIf Source address "
               "is R20 and is of unsigned 16 bit,and Destination is address is R100, and number of elements are "
               "30,then block of registers R20-R49 will be copied to block of registersR100-R129.\n\nIf in the above "
               "example the data type was 32-bit (2 registers per element),then block of registers R20-R79 would be "
               "moved to R100-R159";
    case 29:
        return "Block Fill instruction fills a block of memory area.  The value to fill the block comes from the "
               "Source Tag or Address. The block consists of defined Number-of-elements, and starts at the address of "
               "Destination. Both Source and Destinations are of same data type.\n\nExample:\n\nIf Source address is "
               "R20 and has a value of 123, and is of type unsigned-32 bits (2 registers per element), and "
               "Destination is R50 with number-of-elements equal to 10, the instruction would fill 10 elements (2 "
               "registers per element for 32 bit data types) with value 123. Effectively Register R50-R51 constitute "
               "element 1 of the block and would have 123 in it (0 in R50, 123 in R51), and so on.";
    case 30:
        return "Move Table of Constants instruction copies the table of constants to the memory area starting at the "
               "Destination address.\n\nThe first constant goes to Destination, the second to Destination plus one "
               "data type size, and so on. Each constant occupies the registers of the Destination's data type: 1 "
               "register for 16-bit types, 2 registers for 32-bit and floating point types.";
    case 36:
        return "The String Move instruction moves a string from one block to another. \n\nString would typically "
               "occupy multiple registers, with each register holding two characters. Source defines the starting "
               "address of string to be moved. String is moved to block with address starting at Destination.";
    case 37:
        return "\nString compare instruction compares two strings. If the strings are identical, Power flows "
               "through the instruction.";
    case 38:
        return "\nInstruction computes Length of a null-terminated string stored at an address starting at String.";
    case 64:
        return "The instruction computes a message number, looks the message up in the central message database and "
               "sends it to the Brevon marquee. When the number is not found, the selected action applies.\n\n"
               "Message number = (( Source AND MASK)  >> number of right 0s in MASK) + Offset\n\nExample:\nSource = "
               "0x1234, MASK = 0xFFF0\nSource AND MASK = 0x1230\nShifted right by 4 = 0x0123\nMessage number = "
               "0x0123 + Offset";
    case 65:
        return "This instruction converts the format of a 16 - Bit Number. Number formats\nsupported are BCD, Binary "
               "and Gray Code";
    case 66:
        return "Register bits to discretes\t\tDiscretes to register\n\n"
               "Moving two registers from R20 to discretes from O10:\tMoving discretes from I9 to R50:\n"
               "O10 = bit 0 (lsb) of R20\t\t\tbit 0 of R50 = I9\n"
               "O11 = bit 1 of R20\t\t\t\tbit 1 of R50 = I10\n"
               "...\t\t\t\t\t...\n"
               "O25 = bit 15 (msb) of R20\t\t\tbit 15 of R50 = I24\n"
               "O26 = bit 0 of R21";
    case 84:
        return "Here is a full list of possible status for the Explicit Message Instruction.\nThe status tag is "
               "unsigned int.";
    default:
        return {};
    }
}

std::string CLadInstructionHelpPage::GetLogToFileText()
{
    std::string text = kHelpLogToFileStored;
    // Each doubled quotation mark loses one character: erasing at "at" leaves a single mark there,
    // and the search goes on after it. So `| "" :` becomes `| " :`, and a lone mark is kept.
    for (size_t at = text.find("\"\""); at != std::string::npos; at = text.find("\"\"", at + 1))
        text.erase(at, 1);
    return text;
}

void CLadInstructionHelpPage::InitPage()
{
    // Both text controls are hidden first, so a page set up again for another kind does not keep
    // the earlier text on show.
    ShowDlgItem(kIdStatic, false);
    ShowDlgItem(kIdRichEdit, false);
    // Without an element the page stays blank.
    if (m_pElement == nullptr)
        return;
    const int32_t kind = m_pElement->m_nKind;
    // Kind 70 shows the file-name rules in the disabled rich text, in the colour set below.
    if (kind == 70) {
        if (auto* rich = FindCtrl<wxTextCtrl>(kIdRichEdit)) {
            rich->ChangeValue(plat::ui::ToWx(GetLogToFileText()));
            rich->SetForegroundColour(wxColour(31, 73, 125));
            rich->Disable();
            rich->Show();
        }
    } else if (const std::string text = GetHelpText(kind); !text.empty()) {
        SetDlgItemText(kIdStatic, text);
        // The wrap width matches the label's width of 460 given in the constructor.
        if (auto* label = FindCtrl<wxStaticText>(kIdStatic))
            label->Wrap(460);
        ShowDlgItem(kIdStatic, true);
    }
    // Kind 84 shows its label text and, below it, the list, which was created at y 60.
    if (kind == 84)
        if (auto* list = FindCtrl<wxListCtrl>(kIdList)) {
            list->AppendColumn("Status", wxLIST_FORMAT_LEFT);
            list->AppendColumn("Value (Hex)", wxLIST_FORMAT_CENTRE);
            list->AppendColumn("Value (Dec)", wxLIST_FORMAT_CENTRE);
            list->AppendColumn("Explanation", wxLIST_FORMAT_LEFT);
            for (const HelpStatusRow& row : kHelpStatusRows) {
                const long item = list->InsertItem(list->GetItemCount(), row.status);
                list->SetItem(item, 1, row.hex);
                list->SetItem(item, 2, row.dec);
                list->SetItem(item, 3, row.explanation);
            }
            for (int column = 0; column < 4; ++column)
                list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
            list->Show();
        }
    // The list's height depends on its rows, which exist only once they have been filled in above.
    LayoutControls();
}

void CLadInstructionHelpPage::LayoutControls()
{
    const wxSize client = GetClientSize();
    if (auto* rich = FindCtrl<wxTextCtrl>(kIdRichEdit))
        rich->SetSize(10, 1, client.GetWidth() - 2, client.GetHeight() - 2);
    // An empty list is left at its size, because row 0 is needed to measure the row height.
    if (auto* list = FindCtrl<wxListCtrl>(kIdList); list != nullptr && list->GetItemCount() > 0) {
        wxRect firstRow;
        list->GetItemRect(0, firstRow);
        const int rowHeight = firstRow.GetHeight();
        // As high as its rows, measured by the height of one row.
        list->SetSize(10, list->GetPosition().y, client.GetWidth() - 20, (list->GetItemCount() + 1) * rowHeight);
    }
}
