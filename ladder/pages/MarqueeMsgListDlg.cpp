/*
 * Implements the modal list that edits a working copy of the PLC marquee message database, with
 * the default message (number 0) kept in front and each list row showing the message at the same
 * index of m_messages. Selection changes, Add/Edit and row activation feed one modeless entry
 * dialog through OpenMessage. Delete, Paste and the attribute buttons change m_messages directly,
 * set m_bModified, and keep the working tag list's use counts in step through CountMessageTagUses.
 * Column widths, the window rectangle, the clipboard and the paste asker live in function-local
 * statics that outlast each dialog. EditLadderMessageDatabase copies the database in, runs the
 * dialog, and copies it back only after OK with a change.
 */
#include "ladder/pages/MarqueeMsgListDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectLifecycle.h"
#include "databases/EditingLanguage.h"
#include "databases/MessageText.h"
#include "ladder/pages/EntryTable.h"
#include "ladder/pages/MarqueeMsgEntryDlg.h"
#include "online/ProjectTransfer.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

// Slots in the shared 12-entry width array that this list reads and writes; the other slots are
// never touched here.
constexpr size_t kMarqueeListSlotNumber = 0;
constexpr size_t kMarqueeListSlotText = 8;
constexpr size_t kMarqueeListSlotGroup = 10;
constexpr size_t kMarqueeListSlotUnit = 11;
// Maps list column index c to its width slot, so its order must match the captions in
// OnInitDialog.
constexpr std::array<size_t, 4> kMarqueeListSlots{kMarqueeListSlotNumber, kMarqueeListSlotText, kMarqueeListSlotGroup,
                                                  kMarqueeListSlotUnit};
// Stored into the clipboard's descriptor on every Copy.
constexpr std::array<uint32_t, 3> kMarqueeClipboardDescriptor{0, 2, 6};

/// The paste dialog: the first number to paste to and the overwrite choice.
bool MarqueeListAskPaste(wxWindow* parent, MarqueePasteChoice& choice)
{
    // The fields are prefilled from choice, and choice is written back only on a valid OK, so
    // Cancel leaves the caller's proposed values as they were.
    plat::ui::IdDialog dialog(parent, wxID_ANY, "Paste Messages");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(&dialog, wxID_ANY, "Paste starting at Msg.#"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* first = new wxTextCtrl(&dialog, wxID_ANY, wxString::Format("%u", choice.firstNumber));
    row->Add(first, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxALL, 8);
    // The radio order matches the MarqueePasteChoice::overwrite values 0, 1 and 2, so the
    // selection index is stored as is.
    const wxString modes[] = {"Confirm before overwritting", "Overwrite without confirmation", "Do not overwrite"};
    auto* mode = new wxRadioBox(&dialog, wxID_ANY, "Existing messages", wxDefaultPosition, wxDefaultSize, 3, modes, 1);
    mode->SetSelection(choice.overwrite);
    column->Add(mode, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(column);
    // An invalid number shows a message and the dialog opens again, so only Cancel leaves the loop
    // without a result.
    while (dialog.DoModal() == plat::IDOK) {
        unsigned long number = 0;
        // Accepts 1 through 0xFFFFFFFF; where unsigned long is 64 bits, "4294967296" is rejected
        // rather than cut down, and "0" or "abc" also fail.
        if (first->GetValue().ToULong(&number) && number >= 1 && number <= 0xFFFFFFFFUL) {
            choice.firstNumber = static_cast<uint32_t>(number);
            choice.overwrite = mode->GetSelection();
            return true;
        }
        theApp().AppMessageBox("Message number is invalid.", plat::MB_OK | plat::MB_ICONINFORMATION);
    }
    return false;
}

MarqueePasteAsker& MarqueeListPasteAsker()
{
    // Held in a static so SetMarqueePasteAsker can swap what OnPaste calls.
    static MarqueePasteAsker asker = MarqueeListAskPaste;
    return asker;
}

}  // namespace

std::array<uint16_t, 12>& MessageListColumnWidths()
{
    // These widths persist across dialog instances for the program's run; OnOK writes the list's
    // four slots back.
    static std::array<uint16_t, 12> widths{60, 80, 80, 80, 80, 80, 80, 80, 360, 80, 70, 70};
    return widths;
}

MarqueeListPlacement& MarqueeMessageListPlacement()
{
    // saved stays false until the first OK, so the first open keeps the fitted size.
    static MarqueeListPlacement placement;
    return placement;
}

MarqueeMessageClipboard& MarqueeClipboard()
{
    // Outlives the dialog, so messages copied in one session can be pasted into a later one.
    static MarqueeMessageClipboard clipboard;
    return clipboard;
}

MarqueePasteAsker SetMarqueePasteAsker(MarqueePasteAsker asker)
{
    // The current asker is moved out before the new one goes in; an empty asker restores the
    // built-in dialog, and returning the previous one lets a test put it back.
    MarqueePasteAsker previous = std::move(MarqueeListPasteAsker());
    MarqueeListPasteAsker() = asker ? std::move(asker) : MarqueePasteAsker(MarqueeListAskPaste);
    return previous;
}

void CountMessageTagUses(CTagDialogUtilities* tags, const std::array<std::string, kMessageLanguageCount>& texts,
                         bool add)
{
    // A null tag list makes this a no-op, so callers need not check m_pTags.
    if (tags == nullptr)
        return;
    for (const std::string& text : texts) {
        std::array<uint32_t, kMaxEmbeddedCommands> tagIds{};
        std::array<int, kMaxEmbeddedCommands> kinds{};
        // Only the first count entries are filled; kinds matter only when adding, since a release
        // needs just the tag id.
        const int32_t count = GetMessageEmbeddedTags(text, tagIds, &kinds);
        for (int32_t i = 0; i < count; ++i) {
            const auto k = static_cast<size_t>(i);
            if (add)
                AddEntryTagUse(tags, tagIds[k], kinds[k]);
            else
                ReleaseEntryTagUse(tags, tagIds[k]);
        }
    }
}

// Builds the layout and routes the buttons, list events and context-menu ids to the handlers
// below.
CLadSendMarqueeMsgDlg::CLadSendMarqueeMsgDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Ladder Message Database", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    labels->Add(new wxStaticText(this, wxID_ANY, "Total Messages:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    labels->Add(new wxStaticText(this, kIdCount, "0", wxDefaultPosition, wxSize(80, -1)), 0, wxALIGN_CENTER_VERTICAL);
    labels->AddStretchSpacer();
    labels->Add(new wxStaticText(this, kIdLanguage, wxString(), wxDefaultPosition, wxSize(260, -1)), 0,
                wxALIGN_CENTER_VERTICAL);
    column->Add(labels, 0, wxEXPAND | wxALL, 6);
    m_pList = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(640, 300), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    column->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* attributes = new wxBoxSizer(wxHORIZONTAL);
    attributes->Add(new wxButton(this, kIdSetDefault, "Set as Default Message attributes"), 0, wxRIGHT, 6);
    attributes->Add(new wxButton(this, kIdToDefault, "Change attributes to Default attributes"));
    column->Add(attributes, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdAddEdit, "&Add / Edit"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdDelete, "&Delete"), 0, wxRIGHT, 24);
    buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdHelp, "&Help"));
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    SetSizerAndFit(column);
    // The fitted size becomes the minimum, which OnInitDialog also uses to clamp a saved
    // rectangle.
    SetMinSize(GetSize());

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddEdit(); }, kIdAddEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, kIdSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeToDefault(); }, kIdToDefault);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kHelpContext); }, kIdHelp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    // Skip lets the list keep its own handling; the m_bUpdating guard ignores selection events
    // raised by code, whose callers update the buttons once when they finish.
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { e.Skip(); if (!m_bUpdating) OnSelectionChanged(); });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { e.Skip(); if (!m_bUpdating) OnSelectionChanged(); });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CLadSendMarqueeMsgDlg::OnItemActivated, this);
    m_pList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CLadSendMarqueeMsgDlg::OnRightClick, this);
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, &CLadSendMarqueeMsgDlg::OnListKey, this);
    // Context-menu items reach the same handlers as the matching buttons and keys.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAddEdit(); }, kIdMenuAddEdit);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDelete(); }, kIdMenuDelete);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCopy(); }, kIdMenuCopy);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPaste(); }, kIdMenuPaste);
}

CLadSendMarqueeMsgDlg::~CLadSendMarqueeMsgDlg()
{
    // Closing here, as well as in OnOK and OnCancel, covers a dialog destroyed by any other path.
    CloseEntry();
}

void CLadSendMarqueeMsgDlg::CloseEntry()
{
    // The entry dialog gives its tag uses back while this dialog is whole.
    if (CLadSendMarqueeMsgDetailsEntryDlg1* entry = m_pEntry) {
        // The member is cleared before the delete, so a CloseEntry reached again during the
        // deletion finds nothing to delete.
        m_pEntry = nullptr;
        delete entry;
    }
}

bool CLadSendMarqueeMsgDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const auto& widths = MessageListColumnWidths();
    const char* const captions[] = {"Msg.#", "Msg Text", "Group #", "Unit #"};
    // Msg.# and Msg Text are left-aligned; Group # and Unit # are right-aligned.
    for (size_t c = 0; c < kMarqueeListSlots.size(); ++c)
        m_pList->AppendColumn(captions[c], c == 0 ? wxLIST_FORMAT_LEFT : c == 1 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT,
                              widths[kMarqueeListSlots[c]]);
    const MarqueeListPlacement& placement = MarqueeMessageListPlacement();
    if (placement.saved) {
        // The stored rectangle is grown to at least the minimum size, so a small saved size cannot
        // clip the layout.
        const wxRect rect(wxPoint(placement.rect[0], placement.rect[1]), wxPoint(placement.rect[2], placement.rect[3]));
        const wxSize min = GetMinSize();
        SetSize(rect.GetLeft(), rect.GetTop(), std::max(rect.GetWidth(), min.GetWidth()),
                std::max(rect.GetHeight(), min.GetHeight()));
    }
    SetDlgItemText(kIdLanguage, FormatString("Current Editing Language: %d", CurrentEditingLanguage()));
    // The list always starts with the default message.
    if (m_messages.empty() || m_messages.front()->messageNumber != 0) {
        auto fallback = std::make_unique<CMsgObjDBList>(false);
        fallback->messageNumber = 0;
        m_messages.insert(m_messages.begin(), std::move(fallback));
    }
    RebuildRows();
    // Nothing is selected yet, so the selection-dependent buttons start disabled.
    EnableDlgItem(kIdDelete, false);
    EnableDlgItem(kIdSetDefault, false);
    EnableDlgItem(kIdToDefault, false);
    return true;
}

bool CLadSendMarqueeMsgDlg::CountWithinLimit(size_t count) const
{
    // A count equal to kMarqueeMaxMessages is still allowed; one more shows a stop box and returns
    // false.
    if (count <= kMarqueeMaxMessages)
        return true;
    theApp().AppMessageBox(
        FormatString("Number of messages are more than max limit(%u).", static_cast<unsigned>(kMarqueeMaxMessages)),
        plat::MB_OK | plat::MB_ICONSTOP);
    return false;
}

void CLadSendMarqueeMsgDlg::OnOK()
{
    if (!CountWithinLimit(m_messages.size()))
        return;
    auto& widths = MessageListColumnWidths();
    // Each column width is clamped to 0 through 65535 before narrowing, so a width of -1 is stored
    // as 0.
    for (size_t c = 0; c < kMarqueeListSlots.size(); ++c)
        widths[kMarqueeListSlots[c]] = static_cast<uint16_t>(std::clamp(m_pList->GetColumnWidth(static_cast<int>(c)), 0, 0xFFFF));
    const wxRect rect = GetRect();
    // Right and bottom are stored one past the window's last pixel.
    MarqueeMessageListPlacement() = {{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1}, true};
    // Before the caller keeps the working tags: the entry's unapplied edits give their uses back.
    CloseEntry();
    EndDialog(plat::IDOK);
}

void CLadSendMarqueeMsgDlg::OnCancel()
{
    // The question is asked only after a change; answering No keeps the dialog open.
    if (m_bModified && theApp().AppMessageBox("You would loose all the modifications done.\nDo you want to continue?",
                                              plat::MB_YESNO) != plat::IDYES)
        return;
    CloseEntry();
    EndDialog(plat::IDCANCEL);
}

// ---- rows ------------------------------------------------------------------------------------

uint32_t CLadSendMarqueeMsgDlg::RowNumber(int row) const
{
    // A row outside the messages yields 0, the default message's number, so checks against 0 treat
    // a bad row like the default.
    return row >= 0 && static_cast<size_t>(row) < m_messages.size() ? m_messages[static_cast<size_t>(row)]->messageNumber
                                                                     : 0;
}

void CLadSendMarqueeMsgDlg::RefreshRow(size_t index)
{
    if (index >= m_messages.size())
        return;
    CMsgObjDBList& entry = *m_messages[index];
    const auto row = static_cast<long>(index);
    // A row is appended only past the end; RebuildRows refreshes in index order, so each missing
    // row lands exactly at its index, and the placeholder text is overwritten below.
    if (row >= m_pList->GetItemCount())
        m_pList->InsertItem(m_pList->GetItemCount(), "fixed");
    // Numbers are shown and compared whole: the PLC keeps 32 bits.
    entry.value = entry.messageNumber;
    m_pList->SetItem(row, 0, entry.messageNumber == 0 ? wxString("Default") : wxString::Format("%u", entry.messageNumber));
    // Line ends show as the pilcrow the marquee tools print for them.
    std::string text = entry.GetMarqueeCodeText(false);
    // The search resumes at the replaced position, and because the inserted bytes are not the
    // searched byte, the loop moves past each replacement.
    for (size_t at = text.find('\x14'); at != std::string::npos; at = text.find('\x14', at))
        text.replace(at, 1, "\xC2\xB6");
    m_pList->SetItem(row, 1, plat::ui::ToWx(text));
    m_pList->SetItem(row, 2, wxString::Format("%u", entry.groupNumber));
    m_pList->SetItem(row, 3, wxString::Format("%u", entry.unitNumber));
    UpdateCountLabel();
}

void CLadSendMarqueeMsgDlg::RebuildRows()
{
    // Suppresses the list's selection events while rows are deleted and rewritten.
    m_bUpdating = true;
    const std::vector<int> selected = SelectedRows();
    // Trailing rows go first, so the row count equals the message count; the remaining rows are
    // rewritten in place.
    while (m_pList->GetItemCount() > static_cast<int>(m_messages.size()))
        m_pList->DeleteItem(m_pList->GetItemCount() - 1);
    for (size_t i = 0; i < m_messages.size(); ++i)
        RefreshRow(i);
    UpdateCountLabel();
    m_bUpdating = false;
    (void)selected;
}

void CLadSendMarqueeMsgDlg::UpdateCountLabel()
{
    SetDlgItemText(kIdCount, std::to_string(m_messages.size()));
}

void CLadSendMarqueeMsgDlg::EnsureVisible(int row)
{
    if (row >= 0 && row < m_pList->GetItemCount())
        m_pList->EnsureVisible(row);
}

std::vector<int> CLadSendMarqueeMsgDlg::SelectedRows() const
{
    std::vector<int> rows;
    // GetNextItem walks the selected rows in ascending index order, so front() is the lowest
    // selected row.
    for (long row = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_pList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(row));
    return rows;
}

bool CLadSendMarqueeMsgDlg::SelectNumber(uint32_t number)
{
    // Every row gets both its selected and focused state set or cleared, so with duplicate numbers
    // all matching rows end up selected; the buttons update once at the end.
    m_bUpdating = true;
    bool matched = false;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        const bool match = RowNumber(row) == number;
        matched = matched || match;
        m_pList->SetItemState(row, match ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (match)
            m_pList->EnsureVisible(row);
    }
    m_bUpdating = false;
    OnSelectionChangedButtons();
    return matched;
}

void CLadSendMarqueeMsgDlg::DeselectRow(int row)
{
    m_bUpdating = true;
    // Only the selected bit is cleared; the focus stays where it was.
    m_pList->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    m_bUpdating = false;
    OnSelectionChangedButtons();
}

void CLadSendMarqueeMsgDlg::SelectOnly(int row)
{
    m_bUpdating = true;
    for (int r = 0; r < m_pList->GetItemCount(); ++r)
        m_pList->SetItemState(r, r == row ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_bUpdating = false;
    OnSelectionChangedButtons();
}

void CLadSendMarqueeMsgDlg::OnSelectionChangedButtons()
{
    const std::vector<int> rows = SelectedRows();
    // Delete depends on the lowest selected row only: with rows 0 and 3 selected and the default
    // at row 0, Delete is disabled. Set as Default needs exactly one row.
    EnableDlgItem(kIdDelete, !rows.empty() && RowNumber(rows.front()) != 0);
    EnableDlgItem(kIdToDefault, !rows.empty());
    EnableDlgItem(kIdSetDefault, rows.size() == 1);
}

void CLadSendMarqueeMsgDlg::OnSelectionChanged()
{
    OnSelectionChangedButtons();
    // The entry dialog is reloaded only if it already exists; a selection change never creates it.
    if (m_pEntry != nullptr)
        OpenMessage(false);
}

// ---- commands --------------------------------------------------------------------------------

void CLadSendMarqueeMsgDlg::OpenMessage(bool show)
{
    // With show false, only an existing entry dialog is refreshed.
    if (m_pEntry == nullptr && !show)
        return;
    if (m_pEntry == nullptr) {
        // Created lazily with the working tag list, and shown only while this dialog is on screen.
        m_pEntry = new CLadSendMarqueeMsgDetailsEntryDlg1(*this, m_pTags);
        m_pEntry->OnInitDialog();
        if (IsShown())
            m_pEntry->Show();
    }
    const std::vector<int> rows = SelectedRows();
    CLadSendMarqueeMsgDetailsEntryDlg1& entry = *m_pEntry;
    if (rows.empty()) {
        entry.m_bAdding = true;
        entry.m_bDefaultMessage = false;
        // With no selection the entry adds a new message one past the last number, e.g. 13 when
        // the last is 12, or 0 for an empty list.
        entry.m_nTypedNumber = m_messages.empty() ? 0 : m_messages.back()->messageNumber + 1;
    } else {
        entry.m_bAdding = false;
        entry.m_nTypedNumber = RowNumber(rows.front());
        // Editing uses the lowest selected row; number 0 marks the default message.
        entry.m_bDefaultMessage = entry.m_nTypedNumber == 0;
    }
    entry.LoadMessage(true);
    if (show && IsShown())
        entry.Raise();
}

void CLadSendMarqueeMsgDlg::OnAddEdit() { OpenMessage(true); }

void CLadSendMarqueeMsgDlg::OnItemActivated(wxListEvent&) { OpenMessage(true); }

void CLadSendMarqueeMsgDlg::OnDelete()
{
    if (SelectedRows().empty())
        return;
    if (theApp().AppMessageBox("Do you want to delete selected message(s)?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return;
    bool metDefault = false;
    bool deleted = false;
    m_bUpdating = true;
    // The selection is read again after each erase because deleting a row shifts the later
    // indices. With rows 2 and 5 selected, row 2 goes, then the former row 5, now row 4, goes.
    for (std::vector<int> rows = SelectedRows(); !rows.empty(); rows = SelectedRows()) {
        const auto index = static_cast<size_t>(rows.front());
        // Reaching the default message stops the loop, and it is not deleted; a selected default
        // at the front means nothing is deleted.
        if (m_messages[index]->messageNumber == 0) {
            metDefault = true;
            break;
        }
        // The message's tag uses are released before it leaves the list.
        CountMessageTagUses(m_pTags, m_messages[index]->texts, false);
        m_messages.erase(m_messages.begin() + static_cast<long>(index));
        m_pList->DeleteItem(static_cast<long>(index));
        m_bModified = true;
        deleted = true;
        UpdateCountLabel();
    }
    m_bUpdating = false;
    OnSelectionChangedButtons();
    // The entry dialog reloads only when something was deleted and the default message was not
    // reached.
    if (!metDefault && deleted && m_pEntry != nullptr)
        OpenMessage(false);
}

void CLadSendMarqueeMsgDlg::OnCopy()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    MarqueeMessageClipboard& clipboard = MarqueeClipboard();
    // Each Copy replaces the clipboard with new messages built from the selected rows, in row
    // order.
    clipboard.messages.clear();
    clipboard.descriptor = kMarqueeClipboardDescriptor;
    for (int row : rows)
        clipboard.messages.push_back(std::make_unique<CMsgObjDBList>(m_messages[static_cast<size_t>(row)].get()));
}

void CLadSendMarqueeMsgDlg::OnPaste()
{
    MarqueeMessageClipboard& clipboard = MarqueeClipboard();
    if (clipboard.messages.empty())
        return;
    MarqueePasteChoice choice;
    // Proposes one past the last number, never below 1; an empty list proposes 1.
    choice.firstNumber = m_messages.empty() ? 1 : std::max<uint32_t>(m_messages.back()->messageNumber + 1, 1);
    if (!MarqueeListPasteAsker()(this, choice))
        return;
    // Renumbered from the first number on, keeping the gaps between them.
    uint32_t lowest = 0xFFFFFFFF;
    for (const auto& message : clipboard.messages)
        lowest = std::min(lowest, message->messageNumber);
    CMsgObjDBListArray pasted;
    for (const auto& message : clipboard.messages) {
        const uint64_t number = uint64_t{choice.firstNumber} + (message->messageNumber - lowest);
        // Numbers past 32 bits are skipped, e.g. an offset of 10 from a first number of
        // 4294967290.
        if (number > 0xFFFFFFFFULL)
            continue;
        auto copy = std::make_unique<CMsgObjDBList>(message.get());
        copy->messageNumber = static_cast<uint32_t>(number);
        copy->value = copy->messageNumber;
        const bool exists = std::any_of(m_messages.begin(), m_messages.end(),
                                        [&](const auto& entry) { return entry->messageNumber == copy->messageNumber; });
        // In mode 2, colliding numbers are dropped here, before anything in the list changes.
        if (exists && choice.overwrite == 2)
            continue;
        pasted.push_back(std::move(copy));
    }
    for (auto& message : pasted) {
        const auto same = std::find_if(m_messages.begin(), m_messages.end(),
                                       [&](const auto& entry) { return entry->messageNumber == message->messageNumber; });
        if (same != m_messages.end()) {
            // Mode 0 asks for each collision, and No skips that message; mode 1 replaces without
            // asking.
            if (choice.overwrite == 0) {
                const std::string question = FormatString(
                    "%s\n\nExisting Msg:\n%s\n\nReplace With:\n%s\n\nDo you want to replace Msg?",
                    ("Msg.#: " + std::to_string(message->messageNumber)).c_str(),
                    (*same)->GetDisplayText((*same)->shownLanguage - 1, m_pTags).c_str(),
                    message->GetDisplayText(message->shownLanguage - 1, m_pTags).c_str());
                if (theApp().AppMessageBox(question, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
                    continue;
            }
            // The replaced message's tag uses are released and the new one's added, so the counts
            // stay paired.
            CountMessageTagUses(m_pTags, (*same)->texts, false);
            CountMessageTagUses(m_pTags, message->texts, true);
            *same = std::move(message);
            continue;
        }
        // Only new numbers are checked against the limit; a failure drops this and every later
        // pasted message, replacements included.
        if (!CountWithinLimit(m_messages.size() + 1))
            break;
        CountMessageTagUses(m_pTags, message->texts, true);
        // Inserted before the first larger number, or appended when none is larger, so an
        // ascending list stays ascending.
        const auto larger = std::find_if(m_messages.begin(), m_messages.end(),
                                         [&](const auto& entry) { return entry->messageNumber > message->messageNumber; });
        m_messages.insert(larger, std::move(message));
    }
    RebuildRows();
    // Set whenever the asker returned true, even when every message was skipped.
    m_bModified = true;
    UpdateCountLabel();
}

void CLadSendMarqueeMsgDlg::OnSetDefault()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() == 1)
        DefaultMsgObjEntry().Copy(*m_messages[static_cast<size_t>(rows.front())]);
}

void CLadSendMarqueeMsgDlg::OnChangeToDefault()
{
    const CMsgObjDBList& defaults = DefaultMsgObjEntry();
    // Copies display attributes and group and unit numbers only; texts and message numbers stay,
    // so tag uses need no change.
    for (int row : SelectedRows()) {
        CMsgObjDBList& entry = *m_messages[static_cast<size_t>(row)];
        entry.backgroundColour = defaults.backgroundColour;
        entry.textColour = defaults.textColour;
        entry.charSize = defaults.charSize;
        entry.textBlink = defaults.textBlink;
        entry.backgroundBlink = defaults.backgroundBlink;
        entry.addressMode = defaults.addressMode;
        entry.positionMode = defaults.positionMode;
        entry.startLine = defaults.startLine;
        entry.startColumn = defaults.startColumn;
        entry.displayMode = defaults.displayMode;
        entry.hoursMarker = defaults.hoursMarker;
        entry.clearMode = defaults.clearMode;
        entry.groupNumber = defaults.groupNumber;
        entry.unitNumber = defaults.unitNumber;
        RefreshRow(static_cast<size_t>(row));
        m_bModified = true;
    }
}

void CLadSendMarqueeMsgDlg::OnRightClick(wxListEvent&)
{
    // No context menu while the entry dialog is open.
    if (m_pEntry != nullptr)
        return;
    const std::vector<int> rows = SelectedRows();
    wxMenu menu;
    menu.Append(kIdMenuAddEdit, "Add/Edit");
    menu.Append(kIdMenuDelete, "Delete");
    menu.Append(kIdMenuCopy, "&Copy");
    menu.Append(kIdMenuPaste, "&Paste");
    menu.Enable(kIdMenuDelete, !rows.empty() && RowNumber(rows.front()) != 0);
    menu.Enable(kIdMenuCopy, !rows.empty());
    menu.Enable(kIdMenuPaste, !MarqueeClipboard().messages.empty());
    PopupMenu(&menu);
}

void CLadSendMarqueeMsgDlg::OnListKey(wxListEvent& event)
{
    const int key = event.GetKeyCode();
    // Ctrl is read from the live key state; other keys are skipped so the list handles them.
    if (key == WXK_DELETE)
        OnDelete();
    else if (wxGetKeyState(WXK_CONTROL) && (key == 'C' || key == 'c'))
        OnCopy();
    else if (wxGetKeyState(WXK_CONTROL) && (key == 'V' || key == 'v'))
        OnPaste();
    else
        event.Skip();
}

bool EditLadderMessageDatabase(wxWindow* parent, CTagDialogUtilities* tags, const std::function<void()>& keepTags)
{
    // The dialog edits its own copy; Cancel, or OK without a change, returns false and leaves the
    // PLC database untouched.
    CLadSendMarqueeMsgDlg dialog(parent);
    dialog.m_pTags = tags;
    CopyMsgObjDBList(PlcMessageDatabase(), dialog.m_messages);
    if (dialog.DoModal() != plat::IDOK || !dialog.m_bModified)
        return false;
    CopyMsgObjDBList(dialog.m_messages, PlcMessageDatabase());
    // keepTags runs only after the copy-back, so working tags are kept only when the database
    // changed.
    if (keepTags)
        keepTags();
    SetProjectModified();
    GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_MESSAGE_DATABASE);
    // When EditorViewMode() is 2, the change is also flagged in OnlineEditMarks.
    if (EditorViewMode() == 2)
        OnlineEditMarks().messageDatabaseModified = true;
    return true;
}

bool RunLadderMessageDatabaseCommand(wxWindow* parent)
{
    // Tags are loaded fresh for each run, and SaveProjectTags runs only through keepTags after a
    // change.
    CTagDialogUtilities tags;
    tags.LoadProjectTags();
    return EditLadderMessageDatabase(parent, &tags, [&tags] { tags.SaveProjectTags(); });
}
