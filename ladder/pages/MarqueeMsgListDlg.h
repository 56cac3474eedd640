#pragma once
// "Ladder Message Database": the modal list of the send-to-marquee messages,
// edited on the dialog's own copy of the database. Its callers copy the list
// back only after OK with the modified flag set. One message at a time is
// edited in the modeless entry dialog, which the list creates on first use.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "databases/MsgObjDBList.h"
#include "platform/ui/IdDialog.h"

class wxListCtrl;
class wxListEvent;
class CTagDialogUtilities;
class CLadSendMarqueeMsgDetailsEntryDlg1;

/// The largest number of messages the list holds.
inline constexpr uint64_t kMarqueeMaxMessages = 4294967294ULL;

/// The column widths shared by the message lists of the program, by column meaning.
[[nodiscard]] std::array<uint16_t, 12>& MessageListColumnWidths();
/// The window rectangle (left, top, right, bottom) of the last OK, and whether one was saved.
struct MarqueeListPlacement {
    std::array<int, 4> rect{};
    bool saved = false;
};
[[nodiscard]] MarqueeListPlacement& MarqueeMessageListPlacement();
/// The messages copied by the list's Copy, with their three descriptor values.
struct MarqueeMessageClipboard {
    CMsgObjDBListArray messages;
    std::array<uint32_t, 3> descriptor{};
};
[[nodiscard]] MarqueeMessageClipboard& MarqueeClipboard();

/// Releases (add false) or adds one use in the working tag list for every
/// tag the fields of the entry's texts refer to.
void CountMessageTagUses(CTagDialogUtilities* tags, const std::array<std::string, kMessageLanguageCount>& texts,
                         bool add);

/// What Paste asks of the user: the first number to paste to and how to
/// treat numbers that exist. Returns false on Cancel.
struct MarqueePasteChoice {
    uint32_t firstNumber = 1;
    int overwrite = 0;  ///< 0 confirm before overwriting, 1 overwrite without confirmation, 2 do not overwrite
};
using MarqueePasteAsker = std::function<bool(wxWindow* parent, MarqueePasteChoice& choice)>;
/// In place of the paste dialog (tests); returns the previous one.
MarqueePasteAsker SetMarqueePasteAsker(MarqueePasteAsker asker);

class CLadSendMarqueeMsgDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 735;
    static constexpr int kIdList = 7350;
    static constexpr int kIdAddEdit = 7351;
    static constexpr int kIdDelete = 7352;
    static constexpr int kIdSetDefault = 7353;
    static constexpr int kIdToDefault = 7354;
    static constexpr int kIdHelp = 7355;
    static constexpr int kIdCount = 7356;
    static constexpr int kIdLanguage = 7357;
    static constexpr int kHelpContext = 16213;
    /// Context menu items.
    static constexpr int kIdMenuAddEdit = 7360;
    static constexpr int kIdMenuDelete = 7361;
    static constexpr int kIdMenuCopy = 7362;
    static constexpr int kIdMenuPaste = 7363;

    explicit CLadSendMarqueeMsgDlg(wxWindow* parent);
    ~CLadSendMarqueeMsgDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    /// Add / Edit: the entry dialog for the first selected row, or a new message.
    void OnAddEdit();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    void OnSetDefault();
    void OnChangeToDefault();
    /// Button states after a selection change; loads the entry dialog when open.
    void OnSelectionChanged();
    /// Delete and the two attribute buttons for the selection.
    void OnSelectionChangedButtons();

    // ---- what the entry dialog uses
    [[nodiscard]] std::vector<int> SelectedRows() const;
    /// Selects the rows whose message number is the number, deselects the
    /// others; true when one matched.
    bool SelectNumber(uint32_t number);
    void DeselectRow(int row);
    void SelectOnly(int row);
    /// Fills (or adds) the row of the message at the index.
    void RefreshRow(size_t index);
    void EnsureVisible(int row);
    void UpdateCountLabel();
    /// Every row again from the messages.
    void RebuildRows();
    /// The message number of the row (rows show the messages in order).
    [[nodiscard]] uint32_t RowNumber(int row) const;
    /// The entry dialog has gone.
    void EntryClosed() { m_pEntry = nullptr; }
    /// Ends the entry dialog, if open.
    void CloseEntry();

    [[nodiscard]] wxListCtrl* List() const { return m_pList; }
    [[nodiscard]] CLadSendMarqueeMsgDetailsEntryDlg1* Entry() const { return m_pEntry; }

    CMsgObjDBListArray m_messages;
    bool m_bModified = false;
    CTagDialogUtilities* m_pTags = nullptr;

private:
    void OpenMessage(bool show);
    void OnItemActivated(wxListEvent& event);
    void OnRightClick(wxListEvent& event);
    void OnListKey(wxListEvent& event);
    [[nodiscard]] bool CountWithinLimit(size_t count) const;

    wxListCtrl* m_pList = nullptr;
    CLadSendMarqueeMsgDetailsEntryDlg1* m_pEntry = nullptr;  // a window of its own
    bool m_bUpdating = false;
};

/// The dialog on a copy of the PLC message database with the working tag
/// list; after OK with a change, copies the list back, lets keepTags take the
/// working tags back, marks the project modified, refreshes the message
/// database uses of the cross reference and, online, marks the change for
/// the online-edit download. True when the database changed.
bool EditLadderMessageDatabase(wxWindow* parent, CTagDialogUtilities* tags,
                               const std::function<void()>& keepTags = {});
/// Setup > Message Database... of the PLC products: the dialog on a working
/// copy of the project tags, which are kept after a change.
bool RunLadderMessageDatabaseCommand(wxWindow* parent);
