#pragma once
// The working state of the Tag Database dialog without its window: the
// working copy of the tag list, the rows that pass the memory-type filter,
// the counts by IO type, sorting, find and replace in names, deleting with
// the use-count rules, duplicating, and the cell texts and colours of the
// grid. The dialog's grid follows through CTagDatabaseGrid.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "tags/DuplicateTagsChoice.h"
#include "tags/TagDialogUtilities.h"

/// The grid of the dialog as the working state drives it. Rows are indexes
/// into the view; the default does nothing and has nothing selected.
class CTagDatabaseGrid {
public:
    virtual ~CTagDatabaseGrid() = default;
    virtual void SetItemCount(size_t count) {}
    virtual void RefreshRow(long row) {}
    /// The selected rows, ascending.
    [[nodiscard]] virtual std::vector<long> GetSelectedRows() const { return {}; }
    /// Selects and focuses the row only (-1: clears the selection).
    virtual void SelectOnly(long row, bool ensureVisible) {}
    virtual void EnsureVisible(long row) {}
    virtual void UpdateTagCounts() {}
};

/// The memory-type filter check boxes, by memory type code 0-7, and the two
/// data type boxes.
struct CTagDatabaseFilter {
    std::array<bool, 8> memoryTypes{};
    bool bFloats = false;
    bool bStrings = false;
    [[nodiscard]] bool Any() const;
};

/// Colours of one grid row (Windows colour values, red in the low byte);
/// unset ones keep the list's own.
struct CTagRowColours {
    bool bText = false;
    uint32_t text = 0;
    bool bBackground = false;
    uint32_t background = 0;
};

/// The program-wide flag that the tag database changed; the PLC writers save
/// the tag database first and clear it.
[[nodiscard]] bool& TagDatabaseChangedFlag();

/// The places a tag is used (one line each), from the tag usage index that
/// registers itself; without it only the expression tags of the list that
/// refer to the tag are named.
void SetTagUsesLister(std::function<std::vector<std::string>(uint32_t tagId)> lister);
/// The uses of the tag: the registered lister's lines, then the expression
/// tags of the list that refer to it (by reference or as their write tag).
[[nodiscard]] std::vector<std::string> CollectTagUses(const CTagListArray& list, const CTagList& tag);

class CTagDatabaseView {
public:
    CTagDatabaseView();
    CTagDatabaseView(const CTagDatabaseView&) = delete;
    CTagDatabaseView& operator=(const CTagDatabaseView&) = delete;

    void SetGrid(CTagDatabaseGrid* grid) { m_pGrid = grid != nullptr ? grid : &m_noGrid; }
    [[nodiscard]] CTagDatabaseGrid& Grid() const { return *m_pGrid; }
    [[nodiscard]] CTagDialogUtilities& Access() { return m_tagAccess; }
    [[nodiscard]] CTagListArray& Working() { return m_tagAccess.LocalTags(); }
    [[nodiscard]] const CTagListArray& Working() const { return m_tagAccess.List(true); }

    /// Every tag of the working list into the counts and, when it passes the
    /// filter, the view, in list order.
    void LoadView();
    /// Empties the view and fills it again from the working list by the filter.
    void RebuildView();
    /// row -1: a tag new to the working list (counted); appended to the view
    /// when it passes the filter. A row: stored there, or taken out of the
    /// view when it no longer passes.
    void AddTagToView(CTagList* tag, long row, bool refresh);
    /// Takes the tag out of the working list and the view and deletes it.
    void RemoveTagFromView(CTagList* tag, long row);
    [[nodiscard]] bool PassesFilter(const CTagList& tag) const;
    /// Renames and re-addresses the members and bit tags of the tag; empty
    /// on success, else the message.
    std::string UpdateMemberTags(const CTagList& before, const CTagList& changed);
    /// Renames the references in the expression tags and redraws their rows.
    void UpdateExpressionsForNewName(const std::string& oldName, const std::string& newName);
    /// The free bits of the one selected register tag; empty otherwise.
    [[nodiscard]] std::vector<uint32_t> GetBitTagNumbers() const;
    [[nodiscard]] bool CanDuplicateSelection() const;
    [[nodiscard]] bool CanAddTag() const { return m_tagAccess.GetMaxTagId(true) < kMaxTagId; }

    /// Key "TagName", "TagDataType" or "TagAddress"; keeps the selected tag selected.
    void SortByKey(const std::string& key);
    /// The row of the next tag whose name holds the text (case ignored),
    /// after the first selected row; asks to start again at the end. -1: none.
    long FindNext(const std::string& text);
    /// One replace in a row's tag name (-1: the first selected row); the log
    /// entry, empty when nothing was logged.
    std::string ReplaceInTagName(int& counter, const std::string& find, const std::string& replace, long row);
    [[nodiscard]] static std::string FormatReplaceLogEntry(int counter, const std::string& reason,
                                                          const std::string& find, const CTagList* tag);
    /// Replace All over every row; the log.
    std::string ReplaceAll(const std::string& find, const std::string& replace,
                           const std::function<void(long row)>& progress = {});

    /// The Delete Selected Tags command after its question; true when
    /// something was removed.
    bool DeleteSelectedTags();
    /// The Delete Unused Tags command with its questions.
    bool DeleteUnusedTags();
    /// Duplicates the one selected tag by the choice; false when nothing was made.
    bool DuplicateTag(const CDuplicateTagsChoice& choice);

    [[nodiscard]] std::string GetCellText(long row, int column) const;
    [[nodiscard]] CTagRowColours GetRowColours(long row) const;
    /// The tag of the first selected row, or null.
    [[nodiscard]] CTagList* GetFirstSelectedTag() const;

    // Fields, as the dialog and its details window read and write them.
    bool m_bSortByName = true;
    bool m_bSortByAddress = true;
    bool m_bSortByDataType = true;
    bool m_bTagsDeleted = false;
    uint32_t m_nInternalTags = 0;
    uint32_t m_nExpressionTags = 0;
    uint32_t m_nAllTags = 0;
    uint32_t m_nPlc1Tags = 0;
    uint32_t m_nPlc2Tags = 0;
    int32_t m_nFindPosition = -1;
    bool m_bHighlightUnused = false;
    bool m_bHighlightIntExp = false;
    std::vector<CTagList*> m_view;
    bool m_bModified = false;
    std::vector<uint32_t> m_bitNumbers;
    CTagDatabaseFilter m_filter;

private:
    void CountTag(const CTagList& tag, int step);
    [[nodiscard]] long RowOf(const CTagList* tag) const;
    /// Removes an unused expression tag with its references; false when used.
    bool RemoveExpressionTag(CTagList* tag);
    /// Removes a tag with the members CanDeleteTag lists; false when it may not go.
    bool RemoveTagWithMembers(CTagList* tag);
    /// The refusal of a used tag: shown alone, or asked to continue.
    bool ReportUsedTag(const CTagList& tag, bool multi);

    CTagDialogUtilities m_tagAccess;
    /// The records removed by the running delete command (no longer to be touched).
    std::unordered_set<const CTagList*> m_removed;
    CTagDatabaseGrid m_noGrid;
    CTagDatabaseGrid* m_pGrid = &m_noGrid;
};

/// Registers the texts of the tag database and entry dialogs (owner "tag_database").
void RegisterTagDatabaseStrings();
