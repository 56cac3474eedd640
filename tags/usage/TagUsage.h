#pragma once
// Tag usages: one record per tag reference that a ladder element, screen
// object or configuration holds, and the state of a running tag replace
// through which every visited reference is routed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tags/ExpressionToken.h"

class CTagList;

/// Sources an entry belongs to (ladder screens use their screen number 1-254).
enum TAG_USAGE_SOURCE : int32_t {
    TAG_USAGE_SOURCE_NONE = -1,
    TAG_USAGE_SOURCE_ALL = 0,
    TAG_USAGE_SOURCE_MAIN_LOGIC = 1,
    TAG_USAGE_SOURCE_INTERRUPT_LOGIC = 2,
    TAG_USAGE_SOURCE_REFRESH_ONLY = 255,
    TAG_USAGE_SOURCE_MESSAGE_DATABASE = 33601,
    TAG_USAGE_SOURCE_PID_LOOP = 33650,
    TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER = 33717,
    TAG_USAGE_SOURCE_SPARKPLUG = 33719,
    TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER = 33734,
};

/// Entry kinds.
enum TAG_USAGE_KIND : uint32_t {
    TAG_USAGE_KIND_OTHER = 0,
    TAG_USAGE_KIND_LADDER = 2,
};

class CTagUsageEntry {
public:
    CTagUsageEntry() = default;

    /// Stores the location. A ladder entry given "<screen number> - <title>"
    /// keeps the title and takes the number as its source; an entry of
    /// another producer takes the source whose caption begins the location.
    /// An empty item text becomes the location.
    void SetLocation(const std::string& location);
    /// The tag record of m_tagId in the project tag list, looked up once and
    /// cached; null when there is none.
    [[nodiscard]] CTagList* GetTag();

    uint32_t m_tagId = 0;
    std::string m_item;
    int32_t m_imageKey = -1;
    CTagList* m_pTag = nullptr;  ///< not owned
    uint32_t m_kind = TAG_USAGE_KIND_OTHER;
    uint32_t m_serial = 0;
    int32_t m_sourceId = TAG_USAGE_SOURCE_NONE;
    std::string m_location;
};

/// A list of usage entries; the list owns them.
using CTagUsageList = std::vector<std::unique_ptr<CTagUsageEntry>>;

/// State of a tag replace, set up by the dialog that runs it.
struct TagReplaceState {
    /// Tag being replaced -> its replacement; null while no replace runs.
    const std::map<CTagList*, CTagList*>* activeMap = nullptr;
    /// 1-based number of the reference visited next.
    uint32_t visitCounter = 1;
    /// Entries the user chose to replace in (not owned); empty: every visit.
    std::vector<CTagUsageEntry*> targets;
    /// Target entries whose reference may not be replaced (not owned).
    std::vector<CTagUsageEntry*> skipped;
};

/// The program's one replace state.
[[nodiscard]] TagReplaceState& GetTagReplaceState();

/// Routes one visited tag reference through a running replace. False when
/// no replace runs (the caller then remaps as usual); otherwise replaces the
/// ID when the visit is a target that may be replaced and names a tag of the
/// map, moves one use count from the old tag to the new one, counts the
/// visit and answers true.
bool ReplaceTagReference(uint32_t* tagId, bool cannotReplace);

/// The application's old-to-new tag ID pairs, filled while pasted, copied or
/// imported objects are renumbered.
struct CTagIdRemapList {
    bool active = false;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  ///< {old ID, new ID}
};
[[nodiscard]] CTagIdRemapList& GetTagIdRemapList();

/// Replaces tagId by its new ID when the remap list is active and holds it;
/// true when it was replaced.
bool RemapTagIdFromRemapList(uint32_t& tagId);
/// Lets the tag records' copy remapping (expression tokens) read the same
/// remap list as the ladder elements; called once at start-up.
void InstallTagIdCopyRemap();

/// Appends one usage entry per tag reference of an expression, in order, for
/// the tag cross reference.
void ListExpressionTagReferences(CTagUsageList& entries, const CExpressionTokenList& tokens,
                                 const std::string& location, const std::string& item);
