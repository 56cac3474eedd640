/*
 * Edits a working copy of the project's message database in a list dialog, together with a
 * modeless details window for one message (or for the shared attributes of several messages) and a
 * paste dialog. RunMessageDatabaseCommand copies the project list into CMsgDatabaseDlg::messages,
 * and copies it back only when the dialog ends with OK after a change. The list dialog and the
 * details window point at each other: the list opens the details window, reloads it when the
 * selection changes and unhooks it on destruction, while the details window writes applied
 * messages into the owner's messages and rows. Language texts are switched through the shared
 * helpers SelectLanguageText and StepLanguageText.
 */
#include "databases/ui/MsgDatabaseDlg.h"

#include <algorithm>
#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/TarvoApp.h"
#include "app/project/ProjectLifecycle.h"
#include "app/sheets/ColourPicker.h"
#include "databases/EditingLanguage.h"
#include "databases/ui/MessageDialogStrings.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"

namespace {

// Character size names indexed by charSize; the size choice lists them in this order, so the
// selected index is the stored charSize.
constexpr std::array<const char*, 10> kMsgDbFontNames = {"6x8",   "8x16",  "8x32",  "8x64",  "16x16",
                                                        "16x32", "16x64", "32x16", "32x32", "32x64"};
// Stored numbers are offset by kFirstPanelMessageNumber and shown as 1 to 999; for example, the
// stored value kFirstPanelMessageNumber + 5 is shown as 5.
constexpr uint32_t kMsgDbFirstNumber = kFirstPanelMessageNumber + 1;
constexpr uint32_t kMsgDbLastNumber = kFirstPanelMessageNumber + 999;

std::string MsgDbLoad(uint32_t id) { return plat::StringTable::Instance().Load(id); }

// A size outside the table gives an empty caption instead of an out-of-range index.
std::string MsgDbFontName(int32_t size)
{
    return size >= 0 && size < static_cast<int32_t>(kMsgDbFontNames.size()) ? kMsgDbFontNames[static_cast<size_t>(size)]
                                                                            : std::string();
}

// The stored colour keeps red in the low byte, then green, then blue; for example, 0x0000FF gives
// pure red.
wxColour MsgDbWxColour(uint32_t value)
{
    return {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
            static_cast<unsigned char>((value >> 16) & 0xFF)};
}

// A function-local static, so the runner exists on first use; it stays empty until
// SetMsgPasteRunner installs one.
CMsgPasteRunner& MsgDbPasteRunner()
{
    static CMsgPasteRunner runner;
    return runner;
}

/// The typed number of an edit, 0 when it holds none.
int MsgDbEditNumber(wxWindow* edit)
{
    auto* text = dynamic_cast<wxTextCtrl*>(edit);
    if (text == nullptr)
        return 0;
    const std::string typed = plat::ui::FromWx(text->GetValue());
    char* end = nullptr;
    const long value = std::strtol(typed.c_str(), &end, 10);
    return !typed.empty() && end != nullptr && *end == '\0' && value >= 0 && value < 100000 ? static_cast<int>(value)
                                                                                           : 0;
}

void MsgDbSetText(wxWindow* window, const std::string& text)
{
    // ChangeValue sets the text without sending wxEVT_TEXT, so loading a control does not re-enter
    // the text handlers.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        edit->ChangeValue(plat::ui::ToWx(text));
}

std::string MsgDbGetText(wxWindow* window)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(window);
    return edit != nullptr ? plat::ui::FromWx(edit->GetValue()) : std::string();
}

}  // namespace

// ---- the language edit and spin ------------------------------------------------------------

void SelectLanguageText(std::span<std::string> texts, wxWindow* textEdit, wxWindow* languageEdit,
                        int32_t& languageCount, int32_t& currentLanguage, wxWindow* redraw)
{
    // An emptied language edit is ignored, so the user can clear it and type a new number without
    // an error on the empty text.
    if (MsgDbGetText(languageEdit).empty())
        return;
    const int typed = MsgDbEditNumber(languageEdit);
    // A language can be chosen up to one past the defined count, capped by the number of slots;
    // for example, with 3 languages defined and 9 slots, 1 to 4 are accepted, and choosing 4
    // raises the count to 4.
    const int highest = std::min<int>(languageCount + 1, static_cast<int>(texts.size()));
    if (typed >= 1 && typed <= highest) {
        // The text being left is saved into its slot before the edit shows the new language's
        // text.
        if (currentLanguage >= 1 && currentLanguage <= static_cast<int32_t>(texts.size()))
            texts[static_cast<size_t>(currentLanguage - 1)] = MsgDbGetText(textEdit);
        currentLanguage = typed;
        if (typed == languageCount + 1)
            languageCount = typed;
        MsgDbSetText(textEdit, texts[static_cast<size_t>(typed - 1)]);
        if (redraw != nullptr)
            redraw->Refresh();
        return;
    }
    // A refused number gets one of three messages: above 9 the range message, 0 (no valid number)
    // the invalid message, otherwise the gap message; for example, typing 6 with 3 languages
    // defined reports 6 and 5.
    if (typed > 9)
        theApp().AppMessageBoxById(IDS_MSGDLG_LANGUAGE_RANGE, plat::MB_OK | plat::MB_ICONINFORMATION);
    else if (typed == 0)
        theApp().AppMessageBoxById(IDS_MSGDLG_LANGUAGE_INVALID, plat::MB_OK | plat::MB_ICONINFORMATION);
    else
        theApp().AppMessageBoxFormat(IDS_MSGDLG_LANGUAGE_ORDER, plat::MB_OK | plat::MB_ICONINFORMATION, typed,
                                     typed - 1);
    // The edit goes back to the current language and is selected, so the user can type again at
    // once.
    MsgDbSetText(languageEdit, std::to_string(currentLanguage));
    if (auto* edit = dynamic_cast<wxTextCtrl*>(languageEdit)) {
        edit->SetFocus();
        edit->SelectAll();
    }
}

void StepLanguageText(std::span<std::string> texts, wxWindow* textEdit, wxWindow* languageEdit,
                      int32_t& languageCount, int32_t& currentLanguage, int step, wxWindow* redraw)
{
    const int count = static_cast<int>(texts.size());
    if (currentLanguage >= 1 && currentLanguage <= count)
        texts[static_cast<size_t>(currentLanguage - 1)] = MsgDbGetText(textEdit);
    // Only the sign of step counts: a negative step moves one down, a zero or positive step one
    // up, clamped to the slots; for example, stepping up from 9 of 9 slots stays at 9. Stepping
    // can raise the defined count only by one at a time.
    currentLanguage = std::clamp(currentLanguage + (step < 0 ? -1 : 1), 1, count);
    if (currentLanguage > languageCount)
        languageCount = currentLanguage;
    MsgDbSetText(textEdit, texts[static_cast<size_t>(currentLanguage - 1)]);
    MsgDbSetText(languageEdit, std::to_string(currentLanguage));
    if (redraw != nullptr)
        redraw->Refresh();
}

// ---- the message database dialog -----------------------------------------------------------

std::array<uint16_t, 9>& CMsgDatabaseDlg::ColumnWidths()
{
    // Shared by every instance of the dialog, so the widths saved in OnOK carry over to the next
    // opening; the nine entries match the nine columns.
    static std::array<uint16_t, 9> widths = {50, 45, 70, 80, 45, 80, 45, 55, 300};
    return widths;
}

CMsgDatabaseDlg::CMsgDatabaseDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Message Database", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* info = new wxBoxSizer(wxHORIZONTAL);
    info->Add(new wxStaticText(this, wxID_ANY, "Number of messages :"), 0, wxRIGHT, 4);
    info->Add(new wxStaticText(this, kIdCount, "0", wxDefaultPosition, wxSize(50, -1)), 0, wxRIGHT, 20);
    info->Add(new wxStaticText(this, wxID_ANY, "Current editing language :"), 0, wxRIGHT, 4);
    info->Add(new wxStaticText(this, kIdLanguage, "1", wxDefaultPosition, wxSize(30, -1)));
    sizer->Add(info, 0, wxALL, 8);
    auto* list = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(760, 320), wxLC_REPORT | wxLC_HRULES |
                                                                                       wxLC_VRULES);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdAddEdit, "&Add / Edit"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdDelete, "&Delete"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdSetDefault, "Set as Default Message attributes"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdToDefault, "Change attributes to Default attributes"), 0, wxRIGHT, 6);
    sizer->Add(buttons, 0, wxALL, 8);
    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    closing->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 6);
    closing->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(closing, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    // Colour cells are shown as 40 by 12 images, one per distinct colour; AssignImageList hands
    // ownership of the image list to the list control.
    m_pImages = new wxImageList(40, 12, false);
    list->AssignImageList(m_pImages, wxIMAGE_LIST_SMALL);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddEdit(); }, kIdAddEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, kIdSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeToDefault(); }, kIdToDefault);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAddEdit(); }, kMenuAddEdit);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDelete(); }, kMenuDelete);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCopy(); }, kMenuCopy);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPaste(); }, kMenuPaste);
    // m_bSelecting suppresses both the second event of a click and the events raised by the
    // dialog's own selection changes, which set the flag around their work.
    const auto selection = [this](wxListEvent& event) {
        event.Skip();
        if (m_bSelecting)
            return;
        // A click deselects the old row and then selects the new one: act once.
        m_bSelecting = true;
        // Handled once the queued events have run, so OnSelectionChanged sees the final selection.
        CallAfter([this] {
            m_bSelecting = false;
            OnSelectionChanged();
        });
    };
    list->Bind(wxEVT_LIST_ITEM_SELECTED, selection);
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, selection);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnAddEdit(); });
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) { ShowContextMenu(); });
    // Delete, Ctrl+C and Ctrl+V are handled here; any other key goes on to the list's default
    // handling.
    list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        const int code = event.GetKeyCode();
        if (code == WXK_DELETE)
            OnDelete();
        else if (wxGetKeyState(WXK_CONTROL) && (code == 'C' || code == 'c'))
            OnCopy();
        else if (wxGetKeyState(WXK_CONTROL) && (code == 'V' || code == 'v'))
            OnPaste();
        else
            event.Skip();
    });
}

CMsgDatabaseDlg::~CMsgDatabaseDlg()
{
    // The details window is left as an uninitialised window without an owner pointer, so its
    // handlers that test initialised do nothing.
    if (detailsDialog != nullptr) {
        detailsDialog->initialised = false;
        detailsDialog = nullptr;
    }
}

wxListCtrl* CMsgDatabaseDlg::List() const { return FindCtrl<wxListCtrl>(kIdList); }

bool CMsgDatabaseDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    wxListCtrl* list = List();
    list->ClearAll();
    // Nine columns over eight caption ids: id 2732 ("Blink") titles both the text blink column and
    // the background blink column.
    const std::array<uint32_t, 9> captions = {2728, 2729, 2730, 2731, 2732, 2733, 2732, 2734, 2735};
    for (size_t i = 0; i < captions.size(); ++i)
        list->InsertColumn(static_cast<long>(i), plat::ui::ToWx(MsgDbLoad(captions[i])), wxLIST_FORMAT_LEFT,
                           ColumnWidths()[i]);
    SetDlgItemInt(kIdLanguage, CurrentEditingLanguage());
    // Nothing is selected yet, so the buttons that act on a selection start disabled.
    for (const int id : {kIdDelete, kIdSetDefault, kIdToDefault})
        EnableDlgItem(id, false);
    RebuildRows();
    return true;
}

// Images are cached by colour value, so each distinct colour adds only one bitmap to the image
// list.
int CMsgDatabaseDlg::ColourImage(uint32_t colour)
{
    if (const auto found = m_colourImages.find(colour); found != m_colourImages.end())
        return found->second;
    wxBitmap bitmap(40, 12);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(MsgDbWxColour(colour)));
        dc.Clear();
    }
    const int index = m_pImages->Add(bitmap);
    m_colourImages.emplace(colour, index);
    return index;
}

void CMsgDatabaseDlg::SetRow(long row, const CMessageDatabaseList& constMessage)
{
    // The const_cast lets SetRow store the language it shows into the message itself.
    auto& message = const_cast<CMessageDatabaseList&>(constMessage);
    wxListCtrl* list = List();
    // A row at or beyond the list's end is appended, so RebuildRows can fill an emptied list by
    // index.
    if (row >= list->GetItemCount())
        row = list->InsertItem(list->GetItemCount(), wxString());
    // Shows the current editing language, falling back to language 1 when the message defines
    // fewer; for example, editing language 3 on a message with 2 languages shows language 1.
    message.shownLanguage = message.languageCount < CurrentEditingLanguage() ? 1 : CurrentEditingLanguage();
    const auto number = static_cast<int>(message.messageNumber) - static_cast<int>(kFirstPanelMessageNumber);
    list->SetItem(row, 0, wxString::Format("%d", number));
    list->SetItem(row, 1, plat::ui::ToWx(message.GetPrintText()));
    list->SetItem(row, 2, plat::ui::ToWx(MsgDbFontName(message.charSize)));
    list->SetItem(row, 3, wxString(), ColourImage(message.textColour));
    list->SetItem(row, 4, plat::ui::ToWx(message.GetTextBlinkText()));
    list->SetItem(row, 5, wxString(), ColourImage(message.backgroundColour));
    list->SetItem(row, 6, plat::ui::ToWx(message.GetBackgroundBlinkText()));
    list->SetItem(row, 7, wxString::Format("%d", message.shownLanguage));
    // shownLanguage is 1-based here, so slot shownLanguage - 1 holds its text.
    list->SetItem(row, 8,
                  plat::ui::ToWx(message.languages[static_cast<size_t>(message.shownLanguage - 1)].text));
    list->SetItemBackgroundColour(row, *wxWHITE);
    SetDlgItemInt(kIdCount, static_cast<int>(messages.size()));
    Redraw();
}

void CMsgDatabaseDlg::RebuildRows()
{
    wxListCtrl* list = List();
    // m_bSelecting is saved and restored, so the rebuild raises no selection handling, even when
    // it runs inside a selection handler.
    const bool was = m_bSelecting;
    m_bSelecting = true;
    list->DeleteAllItems();
    for (size_t i = 0; i < messages.size(); ++i)
        SetRow(static_cast<long>(i), *messages[i]);
    m_bSelecting = was;
    SetDlgItemInt(kIdCount, static_cast<int>(messages.size()));
    UpdateButtons();
}

void CMsgDatabaseDlg::Redraw()
{
    if (previewWindow != nullptr)
        previewWindow->Refresh();
}

std::vector<long> CMsgDatabaseDlg::SelectedRows() const
{
    std::vector<long> rows;
    const wxListCtrl* list = List();
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void CMsgDatabaseDlg::SelectRows(const std::vector<long>& rows)
{
    wxListCtrl* list = List();
    const bool was = m_bSelecting;
    m_bSelecting = true;
    // Each row is set explicitly: a selected row also gets focus, while an unselected row loses
    // only its selection and keeps its focus state.
    for (long row = 0; row < list->GetItemCount(); ++row) {
        const bool select = std::find(rows.begin(), rows.end(), row) != rows.end();
        list->SetItemState(row, select ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                           wxLIST_STATE_SELECTED | (select ? wxLIST_STATE_FOCUSED : 0));
    }
    if (!rows.empty())
        list->EnsureVisible(rows.front());
    m_bSelecting = was;
    // Called directly because the flag suppressed the events raised by the state changes above.
    OnSelectionChanged();
}

// Rows and messages share indices, so the index of a message is also its row; -1 when no message
// has that number.
long CMsgDatabaseDlg::RowOfNumber(uint32_t messageNumber) const
{
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i]->messageNumber == messageNumber)
            return static_cast<long>(i);
    return -1;
}

void CMsgDatabaseDlg::UpdateButtons()
{
    const size_t count = SelectedRows().size();
    EnableDlgItem(kIdDelete, count > 0);
    // Set as Default needs exactly one selected row; Delete and Change to Default work on any
    // selection.
    EnableDlgItem(kIdSetDefault, count == 1);
    EnableDlgItem(kIdToDefault, count > 0);
}

void CMsgDatabaseDlg::OnSelectionChanged()
{
    const std::vector<long> rows = SelectedRows();
    UpdateButtons();
    // selectedIndex, when the caller set it, receives the first selected row, or -1 when nothing
    // is selected.
    if (selectedIndex != nullptr)
        *selectedIndex = rows.empty() ? -1 : static_cast<int>(rows.front());
    // The details window follows the first selected row; with nothing selected it keeps the
    // message it has.
    if (detailsDialog != nullptr && !rows.empty()) {
        detailsDialog->targetNumber = messages[static_cast<size_t>(rows.front())]->messageNumber;
        detailsDialog->Load();
    }
    Redraw();
}

void CMsgDatabaseDlg::OnAddEdit()
{
    const std::vector<long> rows = SelectedRows();
    // Targets the first selected message, else the number one past the last message's number, else
    // the first number.
    uint32_t target = kMsgDbFirstNumber;
    if (!rows.empty())
        target = messages[static_cast<size_t>(rows.front())]->messageNumber;
    else if (!messages.empty())
        target = messages.back()->messageNumber + 1;
    // The details window is modeless and created once; later calls reuse it and reload it onto the
    // target.
    if (detailsDialog == nullptr) {
        detailsDialog = new CMsgDetailsEntryDlg(*this);
        detailsDialog->targetNumber = target;
        // OnInitDialog is called directly before Show, so the spin ranges are set and the target
        // is loaded before the window appears.
        detailsDialog->OnInitDialog();
        detailsDialog->Show();
    } else {
        detailsDialog->targetNumber = target;
        detailsDialog->focusText = true;
        detailsDialog->Load();
        detailsDialog->Raise();
    }
}

void CMsgDatabaseDlg::OnDelete()
{
    const std::vector<long> rows = SelectedRows();
    if (rows.empty())
        return;
    if (theApp().AppMessageBoxById(IDS_MSGDLG_DELETE_SELECTED, plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return;
    wxListCtrl* list = List();
    const bool was = m_bSelecting;
    m_bSelecting = true;
    // Rows are erased from the highest index down, so each erasure leaves the indices still to
    // come unchanged; SelectedRows returns them in ascending order.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        messages.erase(messages.begin() + *row);
        list->DeleteItem(*row);
    }
    m_bSelecting = was;
    modified = true;
    SetDlgItemInt(kIdCount, static_cast<int>(messages.size()));
    UpdateButtons();
    // The details window reloads because its message may have been deleted; if its number is gone
    // it switches to adding that number.
    if (detailsDialog != nullptr)
        detailsDialog->Load();
    Redraw();
}

void CMsgDatabaseDlg::OnCopy()
{
    // Copying replaces the clipboard; each entry is a new message built from the selected one.
    CMessageDatabaseListArray& clipboard = MessageClipboard();
    clipboard.clear();
    for (const long row : SelectedRows())
        clipboard.push_back(std::make_unique<CMessageDatabaseList>(messages[static_cast<size_t>(row)].get()));
}

void CMsgDatabaseDlg::OnPaste()
{
    CMsgPasteDlg paste(this);
    // An installed runner answers in place of the modal run.
    const int answer = MsgDbPasteRunner() ? MsgDbPasteRunner()(paste) : paste.DoModal();
    if (answer != plat::IDOK)
        return;
    for (const auto& copied : MessageClipboard()) {
        // Pasted messages keep their spacing: the copied stored number n goes to n + start - 1, so
        // start 1 keeps each number and start 3 moves each up by 2.
        const uint32_t number = copied->messageNumber + paste.startNumber - 1;
        if (const long row = RowOfNumber(number); row >= 0) {
            CMessageDatabaseList& existing = *messages[static_cast<size_t>(row)];
            // Mode 1 asks for each clash, mode 2 overwrites, mode 3 keeps the existing message.
            bool replace = paste.mode == 2;
            if (paste.mode == 1) {
                const std::string shown = std::to_string(number - kFirstPanelMessageNumber);
                replace = theApp().AppMessageBoxFormat(IDS_MSGDLG_REPLACE_MESSAGE, plat::MB_YESNO | plat::MB_ICONQUESTION,
                                                       shown.c_str(), existing.languages[0].text.c_str(),
                                                       copied->languages[0].text.c_str()) == plat::IDYES;
            }
            if (replace) {
                (void)existing.Copy(*copied);
                // The number is assigned after Copy, so the message ends at the target number
                // whatever Copy wrote.
                existing.messageNumber = number;
            }
            continue;
        }
        // A free number gets a new message inserted in order; RebuildRows then redraws every row
        // once.
        auto message = std::make_unique<CMessageDatabaseList>(copied.get());
        message->messageNumber = number;
        InsertMessageSorted(messages, std::move(message));
    }
    RebuildRows();
    // The list is marked modified even when every clash was kept.
    modified = true;
}

CMsgDatabaseDlg::MenuState CMsgDatabaseDlg::ContextMenuState() const
{
    const bool selection = !SelectedRows().empty();
    // Delete and Copy need a selection, and Paste needs a non-empty clipboard; Add/Edit is always
    // enabled.
    return {selection, selection, !MessageClipboard().empty()};
}

void CMsgDatabaseDlg::ShowContextMenu()
{
    // No context menu while the details window is open.
    if (detailsDialog != nullptr)
        return;
    const MenuState state = ContextMenuState();
    wxMenu menu;
    menu.Append(kMenuAddEdit, "Add/Edit");
    menu.Append(kMenuDelete, "Delete");
    menu.Append(kMenuCopy, plat::ui::ToWx("&" + MsgDbLoad(IDS_MSGDLG_COPY)));
    menu.Append(kMenuPaste, plat::ui::ToWx("&" + MsgDbLoad(IDS_MSGDLG_PASTE)));
    menu.Enable(kMenuDelete, state.deleteEnabled);
    menu.Enable(kMenuCopy, state.copyEnabled);
    menu.Enable(kMenuPaste, state.pasteEnabled);
    PopupMenu(&menu);
}

void CMsgDatabaseDlg::OnSetDefault()
{
    const std::vector<long> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    (void)DefaultMessageDatabaseEntry().Copy(*messages[static_cast<size_t>(rows.front())]);
    Redraw();
}

void CMsgDatabaseDlg::OnChangeToDefault()
{
    const CMessageDatabaseList& defaults = DefaultMessageDatabaseEntry();
    // Only the attributes come from the default entry; the numbers and texts of the messages stay
    // as they are.
    for (const long row : SelectedRows()) {
        CMessageDatabaseList& message = *messages[static_cast<size_t>(row)];
        message.printMessage = defaults.printMessage;
        message.trailerFlag = defaults.trailerFlag;
        message.textBlink = defaults.textBlink;
        message.backgroundBlink = defaults.backgroundBlink;
        message.charSize = defaults.charSize;
        message.textColour = defaults.textColour;
        message.backgroundColour = defaults.backgroundColour;
        SetRow(row, message);
        modified = true;
    }
    Redraw();
}

void CMsgDatabaseDlg::OnOK()
{
    // With too many messages the dialog stays open after the message box.
    if (messages.size() > kMaxMessages) {
        theApp().AppMessageBoxFormat(IDS_MSGDLG_TOO_MANY_MESSAGES, plat::MB_OK | plat::MB_ICONSTOP,
                                     static_cast<int>(kMaxMessages));
        return;
    }
    wxListCtrl* list = List();
    // Column widths are saved only on OK, clamped to the uint16 range.
    for (size_t i = 0; i < ColumnWidths().size() && static_cast<int>(i) < list->GetColumnCount(); ++i)
        ColumnWidths()[i] = static_cast<uint16_t>(std::clamp(list->GetColumnWidth(static_cast<int>(i)), 0, 0xFFFF));
    EndDialog(plat::IDOK);
}

void CMsgDatabaseDlg::OnCancel()
{
    // Asks only when something changed; answering No keeps the dialog open.
    if (modified && theApp().AppMessageBoxById(IDS_MSGDLG_LOSE_CHANGES, plat::MB_YESNO | plat::MB_ICONQUESTION) !=
                        plat::IDYES)
        return;
    EndDialog(plat::IDCANCEL);
}

// ---- the details dialog ------------------------------------------------------------------

CMsgDetailsEntryDlg::CMsgDetailsEntryDlg(CMsgDatabaseDlg& ownerDialog)
    : IdDialog(&ownerDialog, kDialogId, "Message Details"), owner(ownerDialog)
{
    // Number and language each get an edit with a spin button; the spin events are vetoed below,
    // so the handlers set the spin values themselves.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* numbers = new wxBoxSizer(wxHORIZONTAL);
    numbers->Add(new wxStaticText(this, wxID_ANY, "Message #"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    numbers->Add(new wxTextCtrl(this, kIdNumberEdit, wxString(), wxDefaultPosition, wxSize(60, -1)));
    numbers->Add(new wxSpinButton(this, kIdNumberSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
                 wxRIGHT, 20);
    numbers->Add(new wxStaticText(this, wxID_ANY, "Language"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    numbers->Add(new wxTextCtrl(this, kIdLanguageEdit, wxString(), wxDefaultPosition, wxSize(40, -1)));
    numbers->Add(new wxSpinButton(this, kIdLanguageSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL));
    sizer->Add(numbers, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Message Text"), 0, wxLEFT | wxRIGHT, 8);
    auto* text = new wxTextCtrl(this, kIdText, wxString(), wxDefaultPosition, wxSize(420, -1));
    text->SetMaxLength(kMaxMessageTextLength);
    sizer->Add(text, 0, wxALL | wxEXPAND, 8);
    auto* grid = new wxFlexGridSizer(3, 6, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, "Character Size"), 0, wxALIGN_CENTER_VERTICAL);
    auto* sizes = new wxChoice(this, kIdCharSize);
    for (const char* name : kMsgDbFontNames)
        sizes->Append(name);
    grid->Add(sizes);
    grid->Add(new wxCheckBox(this, kIdPrint, "&Print"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, "Text Color"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new CColourPicker(this, kIdTextColour, wxDefaultPosition, wxSize(70, 24)));
    grid->Add(new wxCheckBox(this, kIdTextBlink, "&Blink"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, "Background Color"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new CColourPicker(this, kIdBackgroundColour, wxDefaultPosition, wxSize(70, 24)));
    grid->Add(new wxCheckBox(this, kIdBackgroundBlink, "&Blink"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(grid, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdApply, "&Apply Changes"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdClose, "&Close"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kIdApply);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); }, kIdText);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnLanguageEdited(); }, kIdLanguageEdit);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNumberEdited(); }, kIdNumberEdit);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCharSize(); }, kIdCharSize);
    for (const int id : {kIdPrint, kIdTextBlink, kIdBackgroundBlink})
        Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCheck(id); }, id);
    // The spin handlers call OnLanguageSpin or OnNumberSpin with +1 or -1.
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { OnLanguageSpin(1); event.Veto(); }, kIdLanguageSpin);
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { OnLanguageSpin(-1); event.Veto(); }, kIdLanguageSpin);
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { OnNumberSpin(1); event.Veto(); }, kIdNumberSpin);
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { OnNumberSpin(-1); event.Veto(); }, kIdNumberSpin);
}

bool CMsgDetailsEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const wxRect frame = owner.GetScreenRect();
    const wxPoint centre(frame.x + frame.width / 2, frame.y + frame.height / 2);
    // Placed at half the coordinates of the owner's centre; for example, an owner centred at (800,
    // 600) puts this window's corner at (400, 300).
    Move(centre.x / 2, centre.y / 2);
    if (auto* spin = FindCtrl<wxSpinButton>(kIdNumberSpin))
        spin->SetRange(1, 999);
    if (auto* spin = FindCtrl<wxSpinButton>(kIdLanguageSpin))
        spin->SetRange(1, 9);
    for (const int id : {kIdTextColour, kIdBackgroundColour})
        if (auto* picker = FindCtrl<CColourPicker>(id))
            picker->m_bLiveTrack = true;
    Load();
    return true;
}

// Sets the spin and the edit together; ChangeValue keeps the edit from sending its own number
// event.
void CMsgDetailsEntryDlg::SetNumberControl(int number)
{
    if (auto* spin = FindCtrl<wxSpinButton>(kIdNumberSpin))
        spin->SetValue(number);
    MsgDbSetText(GetDlgItem(kIdNumberEdit), std::to_string(number));
}

void CMsgDetailsEntryDlg::Load()
{
    // initialised is false while loading, so the handlers ignore any change events the load
    // causes.
    initialised = false;
    selectedRows = owner.SelectedRows();
    // With several rows selected only the shared attributes can be edited; text, language and
    // number are disabled.
    const bool single = selectedRows.size() < 2;
    for (const int id : {kIdText, kIdLanguageEdit, kIdLanguageSpin, kIdNumberEdit, kIdNumberSpin})
        EnableDlgItem(id, single);

    const CMessageDatabaseList* found = nullptr;
    uint32_t freeNumber = kMsgDbFirstNumber;
    // One pass finds the target and the lowest free number, counting up while the stored numbers
    // follow each other from the first; for example, first, first + 1 and first + 3 leave first +
    // 2 free.
    for (const auto& message : owner.messages) {
        if (message->messageNumber == targetNumber) {
            found = message.get();
            break;
        }
        if (freeNumber == message->messageNumber)
            ++freeNumber;
    }
    // When the target is absent and no number up to the last is free, the limit message is shown
    // and the first message is loaded instead.
    if (found == nullptr && freeNumber > kMsgDbLastNumber) {
        owner.Disable();
        theApp().AppMessageBoxById(IDS_MSGDLG_MAX_MESSAGES_ADD, plat::MB_OK | plat::MB_ICONINFORMATION);
        owner.Enable();
        targetNumber = kMsgDbFirstNumber;
        if (!owner.messages.empty())
            found = owner.messages.front().get();
    }
    // Add mode when the target has no message; the fresh entry takes the target, or the free
    // number when the target lies beyond the last number.
    addMode = found == nullptr;
    if (found != nullptr) {
        (void)working.Copy(*found);
        targetNumber = found->messageNumber;
    } else {
        working = CMessageDatabaseList(false);
        if (targetNumber > kMsgDbLastNumber)
            targetNumber = freeNumber;
        working.messageNumber = targetNumber;
    }
    // The shown number is relative to kFirstPanelMessageNumber, both in the title and in the
    // number edit.
    const int shown = static_cast<int>(targetNumber - kFirstPanelMessageNumber);
    SetTitle(wxString::Format("%s #%d", plat::ui::ToWx(MsgDbLoad(addMode ? IDS_MSGDLG_ADD_NEW_MESSAGE
                                                                            : IDS_MSGDLG_EDIT_MESSAGE)),
                              shown));
    // The Apply button reads Add New Message in add mode and Apply Changes otherwise.
    SetDlgItemText(kIdApply, "&" + MsgDbLoad(addMode ? IDS_MSGDLG_ADD_NEW_MESSAGE : IDS_MSGDLG_APPLY_CHANGES));

    SetDlgItemSel(kIdCharSize, working.charSize);
    CheckDlgButton(kIdTextBlink, working.textBlink != 0 ? 1 : 0);
    CheckDlgButton(kIdBackgroundBlink, working.backgroundBlink != 0 ? 1 : 0);
    CheckDlgButton(kIdPrint, working.printMessage != 0 ? 1 : 0);
    if (auto* picker = FindCtrl<CColourPicker>(kIdTextColour))
        picker->SetColour(working.textColour);
    if (auto* picker = FindCtrl<CColourPicker>(kIdBackgroundColour))
        picker->SetColour(working.backgroundColour);
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = working.languages[i].text;
    // Clamped so that the text index below stays inside the slots.
    working.shownLanguage = std::clamp(working.shownLanguage, 1, static_cast<int32_t>(texts.size()));
    MsgDbSetText(GetDlgItem(kIdLanguageEdit), std::to_string(working.shownLanguage));
    if (auto* spin = FindCtrl<wxSpinButton>(kIdLanguageSpin))
        spin->SetValue(working.shownLanguage);
    MsgDbSetText(GetDlgItem(kIdText), texts[static_cast<size_t>(working.shownLanguage - 1)]);
    SetNumberControl(shown);
    (void)reference.Copy(working);
    if (focusText)
        if (wxWindow* edit = GetDlgItem(kIdText))
            edit->SetFocus();
    initialised = true;
}

void CMsgDetailsEntryDlg::ReadControls()
{
    if (auto* picker = FindCtrl<CColourPicker>(kIdTextColour))
        working.textColour = picker->GetColour();
    if (auto* picker = FindCtrl<CColourPicker>(kIdBackgroundColour))
        working.backgroundColour = picker->GetColour();
    // The visible text is saved into its slot first, in case it changed while the handlers were
    // off.
    if (working.shownLanguage >= 1 && working.shownLanguage <= static_cast<int32_t>(texts.size()))
        texts[static_cast<size_t>(working.shownLanguage - 1)] = MsgDbGetText(GetDlgItem(kIdText));
    for (size_t i = 0; i < texts.size(); ++i)
        working.languages[i].text = texts[i];
}

void CMsgDetailsEntryDlg::OnTextChanged()
{
    // Keeps the current language's slot up to date with every keystroke.
    if (initialised && working.shownLanguage >= 1 && working.shownLanguage <= static_cast<int32_t>(texts.size()))
        texts[static_cast<size_t>(working.shownLanguage - 1)] = MsgDbGetText(GetDlgItem(kIdText));
}

void CMsgDetailsEntryDlg::OnLanguageEdited()
{
    if (!initialised)
        return;
    // Off while switching, so the events the switch raises are ignored.
    initialised = false;
    SelectLanguageText(texts, GetDlgItem(kIdText), GetDlgItem(kIdLanguageEdit), working.languageCount,
                       working.shownLanguage);
    if (auto* spin = FindCtrl<wxSpinButton>(kIdLanguageSpin))
        spin->SetValue(working.shownLanguage);
    initialised = true;
}

void CMsgDetailsEntryDlg::OnLanguageSpin(int step)
{
    if (!initialised)
        return;
    initialised = false;
    StepLanguageText(texts, GetDlgItem(kIdText), GetDlgItem(kIdLanguageEdit), working.languageCount,
                     working.shownLanguage, step);
    if (auto* spin = FindCtrl<wxSpinButton>(kIdLanguageSpin))
        spin->SetValue(working.shownLanguage);
    initialised = true;
}

void CMsgDetailsEntryDlg::OnCharSize()
{
    if (const int index = GetDlgItemSel(kIdCharSize); initialised && index >= 0)
        working.charSize = index;
}

void CMsgDetailsEntryDlg::OnCheck(int id)
{
    if (!initialised)
        return;
    // Each click toggles the stored flag rather than reading the box; Load sets the boxes from the
    // same flags, so the two stay in step.
    uint8_t& flag = id == kIdPrint ? working.printMessage : id == kIdTextBlink ? working.textBlink
                                                                                : working.backgroundBlink;
    flag = flag != 0 ? 0 : 1;
}

void CMsgDetailsEntryDlg::OnNumberEdited()
{
    if (!initialised)
        return;
    const int value = MsgDbEditNumber(GetDlgItem(kIdNumberEdit));
    // Only 1 to 999 moves the window; other text is left for the user to finish.
    if (value < 1 || value > 999)
        return;
    if (auto* spin = FindCtrl<wxSpinButton>(kIdNumberSpin))
        spin->SetValue(value);
    targetNumber = static_cast<uint32_t>(value) + kFirstPanelMessageNumber;
    // focusText is off, so a reload caused by typing leaves the focus in the number edit.
    focusText = false;
    // An existing number selects its row, which reloads this window through the owner's selection
    // handling; a free number clears the list selection and loads an empty entry in add mode.
    if (const long row = owner.RowOfNumber(targetNumber); row >= 0) {
        owner.SelectRows({row});
        // A row already selected alone makes no change that reloads this window.
        if (working.messageNumber != targetNumber)
            Load();
    } else {
        wxListCtrl* list = owner.List();
        for (long r = 0; r < list->GetItemCount(); ++r)
            list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
        Load();
    }
    focusText = true;
}

void CMsgDetailsEntryDlg::OnNumberSpin(int step)
{
    // Spinning wraps: up from 999 goes to 1 and down from 1 goes to 999; an invalid edit counts as
    // 0, so up gives 1 and down gives 999.
    int value = MsgDbEditNumber(GetDlgItem(kIdNumberEdit)) + step;
    if (value > 999)
        value = 1;
    if (value < 1)
        value = 999;
    SetNumberControl(value);
    OnNumberEdited();
}

void CMsgDetailsEntryDlg::OnApply()
{
    // Apply also makes the message the default entry and the new reference, so a later Close does
    // not warn.
    ReadControls();
    (void)reference.Copy(working);
    (void)DefaultMessageDatabaseEntry().Copy(working);
    if (selectedRows.size() < 2) {
        // An existing message is overwritten in place and its row redrawn.
        if (const long row = owner.RowOfNumber(working.messageNumber); row >= 0) {
            (void)owner.messages[static_cast<size_t>(row)]->Copy(working);
            owner.SetRow(row, *owner.messages[static_cast<size_t>(row)]);
            owner.List()->EnsureVisible(row);
        } else {
            // A new message is inserted in order, and every row from its place to the end is
            // rewritten, because each of them moves down by one.
            InsertMessageSorted(owner.messages, std::make_unique<CMessageDatabaseList>(&working));
            const long at = owner.RowOfNumber(working.messageNumber);
            for (long i = at; i < static_cast<long>(owner.messages.size()); ++i)
                owner.SetRow(i, *owner.messages[static_cast<size_t>(i)]);
            owner.List()->EnsureVisible(at);
            owner.modified = true;
            const int shown = static_cast<int>(working.messageNumber - kFirstPanelMessageNumber);
            // After an add the window moves on to the next number, wrapping from 999 to 1.
            SetNumberControl(shown >= 999 ? 1 : shown + 1);
            OnNumberEdited();
            // The next message is typed at once, not into the button just pressed.
            if (wxWindow* edit = GetDlgItem(kIdText); edit != nullptr && edit->IsEnabled())
                edit->SetFocus();
        }
    } else {
        // With several rows selected only the attributes reach each message; texts and numbers
        // stay as they are.
        for (const long row : selectedRows) {
            if (row < 0 || row >= static_cast<long>(owner.messages.size()))
                continue;
            CMessageDatabaseList& message = *owner.messages[static_cast<size_t>(row)];
            message.textColour = working.textColour;
            message.backgroundColour = working.backgroundColour;
            message.charSize = working.charSize;
            message.printMessage = working.printMessage;
            message.textBlink = working.textBlink;
            message.backgroundBlink = working.backgroundBlink;
            owner.SetRow(row, message);
        }
    }
    owner.modified = true;
}

void CMsgDetailsEntryDlg::OnCancel()
{
    ReadControls();
    // Warns only when the controls differ from the loaded or last applied state; No keeps the
    // window open.
    if (!working.IsSameAs(reference)) {
        owner.Disable();
        const int answer = theApp().AppMessageBoxById(IDS_MSGDLG_CLOSE_LOSES, plat::MB_YESNO | plat::MB_ICONQUESTION);
        owner.Enable();
        if (answer != plat::IDYES)
            return;
    }
    initialised = false;
    // Clearing the owner's pointer makes OnAddEdit create a fresh window next time; Destroy is
    // used because the window is modeless.
    owner.detailsDialog = nullptr;
    Destroy();
}

// ---- the paste dialog --------------------------------------------------------------------

CMsgPasteDlg::CMsgPasteDlg(wxWindow* parent) : IdDialog(parent, kDialogId, "Paste")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* start = new wxBoxSizer(wxHORIZONTAL);
    start->Add(new wxStaticText(this, kIdPrompt, "Please specify the message number to start copying to :"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    start->Add(new wxTextCtrl(this, kIdStart, "1", wxDefaultPosition, wxSize(60, -1)));
    sizer->Add(start, 0, wxALL, 10);
    sizer->Add(new wxRadioButton(this, kIdConfirm, "Confirm before overwritting", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP),
               0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(new wxRadioButton(this, kIdOverwrite, "Overwrite without confirmation"), 0,
               wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(new wxRadioButton(this, kIdKeep, "Do not overwrite"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
    // A radio click updates mode at once; OnOK reads the checked button again anyway.
    for (const auto& [id, value] : {std::pair{kIdConfirm, 1}, std::pair{kIdOverwrite, 2}, std::pair{kIdKeep, 3}})
        Bind(wxEVT_RADIOBUTTON, [this, value](wxCommandEvent&) { mode = value; }, id);
}

bool CMsgPasteDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    SetTitle("Paste Messgaes");
    SetDlgItemText(kIdPrompt, "Please specify the message number to start copying to :");
    CheckRadioButton(kIdConfirm, kIdKeep, kIdConfirm);
    // Each opening starts in confirm mode.
    mode = 1;
    return true;
}

void CMsgPasteDlg::OnOK()
{
    const int checked = GetCheckedRadioButton(kIdConfirm, kIdKeep);
    mode = checked == kIdOverwrite ? 2 : checked == kIdKeep ? 3 : 1;
    // The start must be a positive whole number; MsgDbEditNumber gives 0 for anything else, and
    // the dialog stays open after the message.
    const int value = MsgDbEditNumber(GetDlgItem(kIdStart));
    if (value < 1) {
        theApp().AppMessageBoxById(IDS_MSGDLG_NUMBER_INVALID, plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    startNumber = static_cast<uint32_t>(value);
    EndDialog(plat::IDOK);
}

// Returns the previous runner, so a caller that installs one can put the old one back.
CMsgPasteRunner SetMsgPasteRunner(CMsgPasteRunner runner)
{
    CMsgPasteRunner previous = std::move(MsgDbPasteRunner());
    MsgDbPasteRunner() = std::move(runner);
    return previous;
}

// ---- the command ---------------------------------------------------------------------------

bool RunMessageDatabaseCommand(wxWindow* parent)
{
    CMsgDatabaseDlg dialog(parent);
    // The dialog edits a copy; the project database changes only on OK after a change, and the
    // function returns false otherwise.
    CopyMessageDatabaseList(MessageDatabase(), dialog.messages);
    if (dialog.DoModal() != plat::IDOK || !dialog.modified)
        return false;
    CopyMessageDatabaseList(dialog.messages, MessageDatabase());
    SetProjectModified();
    return true;
}
