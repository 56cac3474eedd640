#pragma once
// The project's one store of tag usages: the entries of every producer,
// grouped by source (ladder screens by their number, the setups by their
// command ids), rebuilt per source, counted per tag ID for the tag list
// pane's copies, and shown by the docked cross-reference pane.
//
// The index sits below the ladder editor and the screen editor: the ladder
// registers how its screens are listed, and every other producer (screen
// objects, setups) registers a collector under its source id.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tags/usage/TagUsage.h"

class CTagList;

/// What the index asks of the cross-reference pane.
class ITagCrossRefPane {
public:
    virtual ~ITagCrossRefPane() = default;
    /// Whether the pane's window exists.
    [[nodiscard]] virtual bool HasPaneWindow() const = 0;
    virtual void RefreshFromIndex() = 0;
};

/// The active view as the index sees it.
struct CTagUsageViewInfo {
    const void* view = nullptr;  ///< which view it is
    bool isLadder = false;
    bool hasDocument = false;
    /// The ladder document's change stamp (0: never stamped).
    uint32_t changeStamp = 0;
    /// The screen number of the ladder document.
    int32_t screenKind = 0;
    /// Lists the usages of the in-memory screen the view shows.
    std::function<void(CTagUsageList& entries)> listScreen;
};

/// Remembers the last view an update was asked for and its document's change stamp.
class CViewChangeTracker {
public:
    explicit CViewChangeTracker(uint32_t stamp) : m_nStamp(stamp) {}
    /// False when the same ladder view comes again and its document's stamp
    /// is not zero and not newer than the stored one; true otherwise, the
    /// view and its stamp (0 for other views) then stored.
    bool Update(const CTagUsageViewInfo* view);

    const void* m_pLastView = nullptr;
    uint32_t m_nStamp;
};

/// How the ladder program is listed; registered by the ladder editor.
struct CTagUsageLadderSource {
    /// The collection pass over the main, interrupt and every subroutine
    /// screen (open windows' screens first), counting each use; false when
    /// a screen cannot be read.
    std::function<bool(CTagUsageList& entries)> listAllScreens;
    /// The entries of one screen number: its open window's screen, else the
    /// stored one; false when the stored screen cannot be read.
    std::function<bool(int32_t kind, CTagUsageList& entries)> listScreen;
    /// Number and title ("Subroutine Logic - %s") of subroutine `index` of
    /// the ladder logic; false past the end.
    std::function<bool(size_t index, int32_t& number, std::string& title)> subroutine;
    /// Shows the logic of the kind and selects the element at rung, row, column.
    std::function<void(int32_t kind, int32_t rung, int32_t row, int32_t column)> goToElement;
};

class CTagUsageIndex {
public:
    CTagUsageIndex();
    ~CTagUsageIndex();
    CTagUsageIndex(const CTagUsageIndex&) = delete;
    CTagUsageIndex& operator=(const CTagUsageIndex&) = delete;

    /// Rebuilds the entries of one source (0 all of them, 255 none: the
    /// pane is only refreshed). A ladder view given in place of a source
    /// stands for its screen, and is skipped when unchanged since the last
    /// call. Then recounts and refreshes the pane.
    void UpdateSource(int32_t sourceId, const CTagUsageViewInfo* view = nullptr, ITagCrossRefPane* pane = nullptr);
    /// 0 deletes every entry; another id the entries of that source.
    void RemoveEntries(int32_t sourceId);
    void RefreshPane();
    /// The counted tags' use counts become their numbers of entries.
    void RecountUsage();
    /// The project tag list's use counts become the numbers of entries.
    void ApplyUseCounts();
    /// Mode 0: subroutine `number` was deleted (the others may be
    /// renumbered); mode 1: it was renamed.
    void OnSubroutinesChanged(int mode, int32_t number);
    /// Mode 0: ladder entries titled like subroutine `index` take its
    /// number; mode 1: ladder entries of its number take its title. False
    /// for an index outside the subroutine list.
    bool SyncSubroutineEntries(int mode, size_t index);

    /// The collection pass over the whole project into a list of the
    /// caller's: setups, ladder screens and the other registered producers,
    /// in that order; each project tag's use count becomes its number of
    /// entries. False when a ladder screen cannot be read.
    bool CollectAll(CTagUsageList& entries) const;
    /// The entries of the index with that tag ID, in order.
    [[nodiscard]] std::vector<CTagUsageEntry*> EntriesOfTag(uint32_t tagId) const;
    /// The cached tag records go: the project tag list was replaced.
    void ForgetCachedTags();

    void SetLadderSource(CTagUsageLadderSource source) { m_ladder = std::move(source); }
    [[nodiscard]] const CTagUsageLadderSource& LadderSource() const { return m_ladder; }
    /// A producer of entries of a source (one of the setup ids, or -1 for
    /// producers such as screen objects that only a full rebuild renews).
    /// The collector appends its entries, each through SetLocation.
    void RegisterProducer(int32_t sourceId, std::function<void(CTagUsageList& entries)> collect);
    /// Drops the producers of a source.
    void UnregisterProducers(int32_t sourceId);

    CViewChangeTracker m_tracker;
    CTagUsageList m_entries;
    ITagCrossRefPane* m_pPane = nullptr;                  ///< not owned
    std::vector<CTagList*>* m_pCountedTags = nullptr;  ///< not owned
    std::map<uint32_t, uint32_t> m_counts;

private:
    struct Producer {
        int32_t sourceId;
        std::function<void(CTagUsageList&)> collect;
    };
    void CollectProducers(CTagUsageList& entries, bool setups, int32_t onlySource) const;

    CTagUsageLadderSource m_ladder;
    std::vector<Producer> m_producers;
};

/// The program's one index.
[[nodiscard]] CTagUsageIndex& GetTagUsageIndex();

/// Rung, row and column of a ladder entry's item text ("NAME - Rung :3,
/// Row:2, Column: B[-ROLE]"); false when it holds fewer than three parts.
bool ParseLadderUsagePosition(const std::string& item, int32_t& rung, int32_t& row, int32_t& column);
/// The jump of a double-clicked usage: a ladder entry shows its logic with
/// the element selected; other entries go nowhere.
void GoToTagUsage(const CTagUsageEntry* entry);
