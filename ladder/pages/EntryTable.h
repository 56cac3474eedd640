#pragma once
// What the pages with a table of rows share: the report list with its Add,
// Edit and Delete buttons, context menu and Delete key, and the modeless
// entry dialog in which one row is added or edited. A stored row goes into
// the element at once and the dialog stays open for the next one; only
// stored rows hold uses of their tags.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/IdDialog.h"
#include "tags/ui/TagControls.h"

class wxListCtrl;
class wxSizer;
class wxWindow;

class CLadEntryTable {
public:
    struct Actions {
        /// Open the entry dialog at the row, or for a new row with -1;
        /// add is true for the Add button.
        std::function<void(int row, bool add)> open;
        /// Ask, then remove the selected rows.
        std::function<void()> remove;
        /// The user selected a row.
        std::function<void(int row)> click;
        /// Whether the entry dialog exists (the context menu waits for it).
        std::function<bool()> entryOpen;
        /// Rows the element holds.
        std::function<size_t()> count;
    };
    /// The list and a row of the three buttons, added to the sizer.
    CLadEntryTable(wxWindow* page, wxSizer& sizer, int listId, std::array<int, 3> buttonIds,
                   const std::array<const char*, 3>& captions, int width, size_t capacity, Actions actions);

    void AddColumns(std::initializer_list<std::pair<const char*, int>> columns);
    /// Makes the list hold count rows and sets the cells of each.
    void SetRows(int count, const std::function<std::vector<std::string>(int row)>& cells);
    [[nodiscard]] std::vector<int> SelectedRows() const;
    /// Selects the one row (none for -1) without reporting it as the user's click.
    void SelectRow(int row);
    void EnsureVisible(int row);
    /// Add while fewer rows than the capacity exist, Edit with exactly one
    /// selected row, Delete with at least one.
    void UpdateButtons();
    /// The dialog at the first selected row, or for a new row.
    void OpenSelected();
    [[nodiscard]] wxListCtrl* List() const { return m_pList; }
    [[nodiscard]] size_t Capacity() const { return m_nCapacity; }

private:
    wxWindow* m_pPage;
    wxListCtrl* m_pList;
    std::array<int, 3> m_buttonIds;
    size_t m_nCapacity;
    Actions m_actions;
    bool m_bSelecting = false;
};

/// Removes the rows (0-based, of the first count entries) from the table:
/// later entries move up, the freed slots take the default entry. Each
/// removed entry is handed to dropped first. Returns the remaining count.
template <class Entry, size_t N, class Dropped>
size_t RemoveEntryRows(std::array<Entry, N>& entries, size_t count, const std::vector<int>& rows, Dropped dropped)
{
    std::vector<Entry> kept;
    for (size_t i = 0; i < count && i < N; ++i) {
        bool removed = false;
        for (int row : rows)
            removed = removed || static_cast<size_t>(row) == i;
        if (removed)
            dropped(entries[i]);
        else
            kept.push_back(entries[i]);
    }
    entries.fill(Entry{});
    for (size_t i = 0; i < kept.size(); ++i)
        entries[i] = kept[i];
    return kept.size();
}

/// Counts a use of the tag in the working tag list (nothing for 0).
void AddEntryTagUse(CTagDialogUtilities* tags, uint32_t tagId, int operandKind);
/// Releases a use of the tag (nothing for 0).
void ReleaseEntryTagUse(CTagDialogUtilities* tags, uint32_t tagId);
/// The tag's name, empty when there is none.
[[nodiscard]] std::string EntryTagName(const CTagDialogUtilities* tags, uint32_t tagId);
/// The characters of the tag, -1 when there is no such tag.
[[nodiscard]] int EntryTagCharacters(const CTagDialogUtilities* tags, uint32_t tagId);

/// The modeless entry dialog of a table page. Its tag control is bound by
/// the dialog to the tag fields of its working entry; loading another entry
/// or closing gives back the uses the picks took since the entry was loaded.
class CLadEntryDlg : public plat::ui::IdDialog {
public:
    CLadEntryDlg(wxWindow* page, int dialogId, CTagDialogUtilities* tags);

    /// Shows the entry at the index, or a new entry for -1.
    void Load(int index);
    /// Gives back the picks and lets go of the entry shown, whose slot is about to go.
    void Release();
    /// Notifications off, the page told, the picks given back, the window gone.
    void OnCancel() override;

    /// The entry shown: its index, -1 for a new one.
    int m_nIndex = -1;
    /// The page forgets the dialog.
    std::function<void()> m_fnClosed;
    /// The page selects its first row.
    std::function<void()> m_fnSelectFirst;
    CTagControl m_tagControl;

protected:
    /// Fills the working entry and the controls for the index (-1 new).
    virtual void LoadEntry(int index) = 0;
    /// Sets m_nIndex for the index asked for (-1 new) among count entries
    /// and the caption and OK button from the add or edit text ("%d": the
    /// entry's number, which it returns). A new entry asked for with the
    /// table full shows fullMessage and edits the first row instead.
    int PlaceEntry(int index, size_t count, size_t capacity, const char* fullMessage, const char* addCaption,
                   const char* editCaption);
    /// The OK button (its caption set by PlaceEntry) and Cancel, in a row.
    wxSizer* CreateEntryButtons();
    /// The entry was stored: its tags keep their uses.
    void KeepPicks();
    /// A stored operand that is no tag any more lets go of its tag.
    void DropTag(uint32_t& tagId);

    CTagDialogUtilities* m_pTags;

private:
    void UndoPicks();
    std::vector<uint32_t> m_loadedTagIds;
    bool m_bLoading = false;
};

/// The page's modeless entry dialog at the row (-1 new): an open one loads
/// the row; else the one make gives is told how to leave the page (closed)
/// and to select the first row, initialised, and shown when the page is.
template <class Dialog, class Make>
void OpenEntryDialog(Dialog*& entry, int row, wxWindow& page, CLadEntryTable& table, Make make,
                     std::function<void()> closed)
{
    if (entry != nullptr) {
        entry->Load(row);
        return;
    }
    entry = make();
    entry->m_fnClosed = std::move(closed);
    entry->m_fnSelectFirst = [&table] { table.SelectRow(0); };
    entry->m_nIndex = row;
    entry->OnInitDialog();
    if (page.IsShownOnScreen())
        entry->Show();
}
