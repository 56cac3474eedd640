#pragma once
// The tag auto-creation helper, the base of every tag access object: member
// tags of base tags (timer, counter, reserved, PID and bit members), automatic
// addresses for new tags, IO module tags and the IO tag update, system tags
// and the tag merge between projects.
//
// Every operation on a list takes bLocal: true for the owner's local list,
// false for the project list.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTagDialogUtilities;
class CTagList;
class CTagListArray;

/// Member kinds of a base tag.
enum TAG_MEMBER_KIND : int {
    TAG_MEMBER_NONE = 0,           ///< a plain tag
    TAG_MEMBER_BIT = 1,            ///< a bit of a register tag, "<register>.<0-15>"
    TAG_MEMBER_TIMER_COUNTER = 2,  ///< .ACC .RST .EN .DN .PRE
    TAG_MEMBER_RESERVED = 3,       ///< .RES1 to .RES4
    TAG_MEMBER_PID_REGISTER = 4,   ///< 32 registers of a PID loop
    TAG_MEMBER_PID_DISCRETE = 5,   ///< 8 bits of a PID loop
};

/// One base-tag combo of a page: which combo holds a base tag and what members it needs.
struct CBaseTagEntry {
    int32_t nComboIndex = 0;
    uint8_t nParameter = 0;
    int32_t nKind = TAG_MEMBER_NONE;
};

/// A tag of a list with its position in that list; {null, -1} for an empty slot.
struct CTagSlot {
    CTagList* pTag = nullptr;
    int64_t nPosition = -1;
};

/// One IO tag of the indexed IO tag lists.
struct CIoTagEntry {
    CTagList* pTag = nullptr;
    int64_t nPosition = -1;
    bool bFlag = false;
};

/// What the IO tag pass needs of one configured IO module (the hardware
/// configuration fills it from its module list).
struct CIoModulePoints {
    int32_t nPosition = 0;     ///< 0 for the first module
    int32_t nTypeCode = 0;
    int32_t nInputStart = 0;   ///< 1-based; 0 when the module has no inputs
    int32_t nOutputStart = 0;  ///< 1-based; 0 when the module has no outputs
    int32_t nInputCount = 0;
    int32_t nOutputCount = 0;
    /// The second range of a type-16 module (its own counts and starts); at most one.
    std::vector<CIoModulePoints> subModules;

    /// Type codes 0, 1, 2 and 12: points are I and O bits; otherwise IR and OR registers.
    [[nodiscard]] bool IsDiscrete() const;
};
using CIoModuleList = std::vector<CIoModulePoints>;

/// Where the IO tag operations take the project's module list when given
/// none; the hardware configuration registers it. Without it the project has
/// no modules.
void SetProjectIoModuleSource(std::function<CIoModuleList()> source);
[[nodiscard]] CIoModuleList GetProjectIoModules();

/// Shows a log in the tag log dialog with a caption; the dialog registers
/// itself. Without it the log goes to the plain log viewer
/// (SetTagLogViewer), else to the message box.
void SetTagLogDialog(std::function<void(const std::string& caption, const std::string& log)> dialog);
void ShowTagLog(const std::string& caption, const std::string& log);

/// The program-wide 1-based start addresses of the automatic address search:
/// the first R word and the first S bit. Both 1 at start; the address
/// suggestion dialog changes them.
struct CAutoAddressStart {
    uint32_t nFirstRegister = 1;
    uint32_t nFirstBit = 1;
};
[[nodiscard]] CAutoAddressStart& AutoAddressStart();

/// The tag combos of a page as the member creation sees them; the page's tag
/// control implements it. Combos are named by their index in the control.
class CTagComboSet {
public:
    virtual ~CTagComboSet() = default;
    [[nodiscard]] virtual bool HasCombo(int comboIndex) const = 0;
    /// The selected item, or -1.
    [[nodiscard]] virtual int GetSelection(int comboIndex) const = 0;
    [[nodiscard]] virtual int GetItemCount(int comboIndex) const = 0;
    [[nodiscard]] virtual std::string GetItemText(int comboIndex, int item) const = 0;
    /// The tag record an item stands for, or null.
    [[nodiscard]] virtual CTagList* GetItemTag(int comboIndex, int item) const = 0;
    [[nodiscard]] virtual std::string GetEditText(int comboIndex) const = 0;
    /// The combo's caption on the page, as messages name it.
    [[nodiscard]] virtual std::string GetCaption(int comboIndex) const = 0;
    virtual void SetFocus(int comboIndex) = 0;
    /// Refills every tag combo of the page.
    virtual void RefillAll() = 0;
};

/// The list of a page that shows the created members.
class CMemberTagListView {
public:
    virtual ~CMemberTagListView() = default;
    virtual void DeleteAllItems() = 0;
    [[nodiscard]] virtual int GetColumnCount() const = 0;
    virtual void SetGridLines() = 0;
    virtual void AddColumn(const std::string& caption, int width) = 0;
    virtual void AddRow(const std::string& name, const std::string& address) = 0;
    /// Sizes every column to its header and content.
    virtual void AutoSizeColumns() = 0;
};

/// One tag of another project needed in this one. The target ID stays 0
/// until the tag is merged.
struct CTagMergeItem {
    uint32_t nSourceTagId = 0;
    uint32_t nTargetTagId = 0;
};

/// The caller's merge: the items, the source (its local list holds the other
/// project's tags) and the target (its local list is the working copy of this
/// project's tags that receives them).
struct CTagMergeContext {
    std::vector<CTagMergeItem> items;
    CTagDialogUtilities* pSource = nullptr;
    CTagDialogUtilities* pTarget = nullptr;
};

class CTagAutoUtil {
public:
    explicit CTagAutoUtil(CTagDialogUtilities* owner);
    virtual ~CTagAutoUtil();
    CTagAutoUtil(const CTagAutoUtil&) = delete;
    CTagAutoUtil& operator=(const CTagAutoUtil&) = delete;

    [[nodiscard]] CTagDialogUtilities* GetOwner() const { return m_pOwner; }

    // ---- member tags -------------------------------------------------------------
    /// Empties the entries, appends {combo, parameter, kind}, stores the
    /// page's combos and member list; returns the list.
    CMemberTagListView* Setup(int comboIndex, int kind, uint8_t parameter, CTagComboSet* tagControl,
                              CMemberTagListView* listControl);
    void AddBaseTagEntry(int comboIndex, int kind, uint8_t parameter);
    [[nodiscard]] const std::vector<CBaseTagEntry>& GetBaseTagEntries() const { return m_baseTagEntries; }
    /// The last member offset L: kind 2 gives 2; kind 3 the parameter when 1
    /// or more, else 4; kinds 4 and 5 give 31 and 7; others 0.
    [[nodiscard]] static uint8_t GetMemberOffsetCount(int kind, int parameter);
    /// GetMemberOffsetCount of an entry; 0 for an index beyond the entries.
    [[nodiscard]] uint8_t GetEntryMemberOffsetCount(size_t entryIndex) const;
    /// "Timer/Counter Tag.", "Reserved Base Tag.", "PID Base Register Tag.",
    /// "PID Base Discrete Tag."; empty for 0, 1 and unknown kinds.
    [[nodiscard]] static std::string GetMemberKindName(int kind);
    [[nodiscard]] static std::vector<std::string> GetMemberSuffixes(int kind);
    /// The base's name followed by each suffix.
    [[nodiscard]] static std::vector<std::string> GetMemberNames(const CTagList& base, int kind);
    /// The member kind of a tag. A tag of kinds 2-5 is named exactly by an
    /// existing base tag (local list first, then the project list) and a
    /// member suffix, case ignored. A tag with '.' and no suffix is kind 1
    /// when its address is an R bit. baseName (may be null) gets the part
    /// before the first '.'.
    [[nodiscard]] int GetMemberKindOfTag(const CTagList& tag, std::string* baseName = nullptr) const;
    /// Not a member, not a system tag and not an IO tag.
    [[nodiscard]] bool IsPlainTag(const CTagList& tag) const;
    /// Empty, or the message why the name cannot name a base tag of the kind.
    [[nodiscard]] static std::string CheckBaseTagName(int kind, const std::string& name);
    /// Empty when the tag may serve as base tag of the kind, else the message.
    [[nodiscard]] static std::string CheckBaseTag(int kind, const CTagList* tag);
    static bool CheckBaseTagForKind(int kind, const CTagList* tag, std::string* message = nullptr);
    /// A base-tag combo offers only tags that may be its base; other combos all.
    [[nodiscard]] bool IsTagAllowedForCombo(const CTagList* tag, int comboIndex) const;
    /// The kind of the members that exist for the base (0: none; the vector
    /// is then left as it is), with one slot per member name of that kind.
    int FindExistingMembers(const CTagList& base, std::vector<CTagSlot>& members, bool bLocal) const;
    /// The tags named "<base>.<0-15>" (case ignored), for a base that passes
    /// the kind 0 check.
    [[nodiscard]] std::vector<CTagSlot> CollectBitMemberTags(const CTagList& base, bool bLocal) const;
    /// The bits 0-15 no bit member uses, sorted; empty when the base is no register.
    [[nodiscard]] std::vector<uint8_t> GetFreeBits(const CTagList& base, bool bLocal) const;
    /// A DISCRETE tag named "<register>.<0-15>" of an existing register tag
    /// becomes that bit of it: it takes the register's settings, keeping its
    /// own name, ID and use count. False, nothing changed, otherwise.
    bool MakeBitOfBaseTag(CTagList& tag, bool bLocal);
    /// Creates the missing members of the base. Empty on success, else the
    /// message; created tells whether a tag was added.
    std::string CreateMemberTags(CTagList* base, int kind, uint8_t parameter, std::vector<CTagSlot>& members,
                                 bool& created, bool bLocal);
    /// The members of the base in the combo of that index (the first entry
    /// when no entry has it), created where missing in the local list. A
    /// refused base is reported in a message box and error set.
    std::vector<CTagList*> CreateMemberTagsFromCombo(bool& error, int comboIndex);
    /// CreateMemberTagsFromCombo, then shows the members in the member list.
    std::vector<CTagList*> CreateMemberTagsAndList(bool& error, int comboIndex);
    /// Names, places and types the members in the slots after the base.
    std::string PrepareMemberTags(const CTagList& base, std::vector<CTagSlot>& members, int kind) const;
    /// Keeps the members and bit members of a stored base in step with its
    /// edited form (the stored one when null); appends them to the vector
    /// when given. Empty on success, else the message.
    std::string UpdateMembersOfBase(const CTagList& storedBase, const CTagList* editedBase,
                                    std::vector<CTagSlot>* members, bool bLocal);
    /// Whether the tag may be deleted; the members and bit members that go
    /// with a base tag are appended to the vector.
    bool CanDeleteTag(const CTagList& tag, std::vector<CTagSlot>& deletedWith, bool bLocal) const;

    // ---- automatic addresses -------------------------------------------------------
    /// Entries of the usage maps: one byte per R word and per S bit.
    static constexpr size_t kRegisterMapSize = 16384;
    static constexpr size_t kBitMapSize = 2048;
    void ClearUsageMaps();
    void AllocateUsageMaps();
    /// Marks the R words or the S bit a PLC 1 tag occupies as used or free.
    void MarkAddressUsage(const CTagList& tag, bool used, bool bLocal);
    /// Builds the maps from the list, leaving the current base, its members
    /// and bit members free so that they may keep their own addresses.
    void BuildAddressUsageMaps(const CTagList* currentBase, bool bLocal);
    /// The first free run of size entries at or after start (0-based), or
    /// -1. The last entry of a map is never handed out.
    [[nodiscard]] int32_t FindFreeRange(uint8_t memoryType, int32_t start, int32_t size) const;
    /// A free address for a value of the type: the address text and, when
    /// address is given, its four bytes. False when the maps are not built or
    /// nothing is free (then with the message when showMessage is set).
    bool AssignFreeAddress(uint8_t* address, std::string& text, uint8_t dataType, int32_t charCount,
                           bool showMessage);
    /// Gives a new tag without an address an automatic one: the bit of its
    /// register for "<register>.<bit>" names, else a free R range (numeric
    /// and string types) or S bit (DISCRETE) from the start addresses; only
    /// the address text is set. False when no address was given; a name
    /// with '.' that is no bit of a register gets none. With bLocal a full
    /// map reports its memory type in a message box.
    virtual bool ResolveNewTagAddress(CTagList& tag, bool bLocal);
    /// The tag combo whose typed text is being resolved into a tag, or -1.
    void SetEditedCombo(int comboIndex) { m_nEditedCombo = comboIndex; }
    [[nodiscard]] bool AreUsageMapsBuilt() const { return m_bUsageMapsBuilt; }
    [[nodiscard]] uint32_t GetMemberCount() const { return m_nMemberCount; }
    void SetMemberCount(uint32_t count) { m_nMemberCount = count; }

    // ---- IO module tags -------------------------------------------------------------
    /// I, O, IR and OR.
    [[nodiscard]] static bool IsIoMemoryType(uint8_t memoryType);
    [[nodiscard]] static bool IsIoTag(const CTagList& tag);
    /// An IO tag with '.' in its name that does not begin "M?.".
    [[nodiscard]] static bool IsModuleIoTag(const CTagList& tag);
    [[nodiscard]] static uint8_t GetIoMemoryType(bool discrete, bool input);
    /// The tag of a module point (0-based index), or null for a point without one.
    [[nodiscard]] static std::unique_ptr<CTagList> MakeIoPointTag(const CIoModulePoints& module, bool input,
                                                                  int32_t point);
    /// Indexes the IO tags with '.' in their names (strict: module IO tags) by memory type.
    void IndexIoTags(bool bLocal, bool strict);
    /// The indexed tag at the point's address, taken out of the index.
    CTagList* FindAndTakeIoTag(const CIoModulePoints& module, bool input, int32_t point);
    /// FindAndTakeIoTag for every input or output point of the module and its sub-module.
    std::vector<CTagList*> CollectModuleIoTags(const CIoModulePoints& module, bool input);
    /// Not an IO tag, or an unused one that no module point of the project holds.
    [[nodiscard]] bool IsIoTagDeletable(const CTagList& tag) const;
    /// "IR1, IR3, " of the indexed IO tags in [start, start + count), cut at 100 characters.
    [[nodiscard]] std::string GetIoAddressUsage(uint8_t memoryType, int32_t start, int32_t count) const;
    /// "I3, I4, " of the addresses in [start, start + count) that no indexed
    /// IO tag covers, cut at 100 characters; empty for other memory types.
    [[nodiscard]] std::string ListAddressesWithoutIoTag(uint8_t memoryType, int32_t start, int32_t count) const;
    /// (list, entry) of the first indexed IO tag of the name other than skip, or (-1, -1).
    [[nodiscard]] std::pair<int, int> FindIoTagByName(const std::string& name, const CTagList* skip) const;
    [[nodiscard]] std::string MakeUniqueIoTagName(const std::string& name, const CTagList* skip) const;
    /// Keeps a used tag whose IO point is gone as "WAS_<old name>" at a free internal address.
    void RenameAsWas(const std::string& oldName, CTagList& tag, bool bLocal);
    /// Brings the list's IO tags in line with the module points (the
    /// project's modules when null) and shows the changes in a log.
    void UpdateIoTags(bool bLocal, const CIoModuleList* modules);
    /// UpdateIoTags, then refreshes the tag list pane for the project list.
    void ApplyIoTagChanges(bool bLocal, const CIoModuleList* modules);
    [[nodiscard]] const std::vector<CIoTagEntry>& GetIoTagList(uint8_t memoryType) const;

    // ---- system tags -------------------------------------------------------------------
    static constexpr int kSystemTagCount = 36;
    [[nodiscard]] static bool IsSystemMemoryTag(const CTagList& tag);
    /// Row 1-36 of a system tag's name, or 0.
    [[nodiscard]] static int GetSystemTagIndex(const CTagList& tag);
    /// Creates the missing system tags and deletes unused unknown ones in SD and SR.
    void SyncSystemTags(bool bLocal);

    // ---- tag merge ------------------------------------------------------------------------
    /// Merges the context's tags into its target list; each item gets its target ID.
    void MergeProjectTags(CTagMergeContext& context);
    bool MergeTagFirstPass(CTagMergeItem& item);
    bool MergeTagSecondPass(CTagMergeItem& item);
    /// Both exist and agree in access, data type, name and address text (texts case ignored).
    [[nodiscard]] static bool IsSameTag(const CTagList* first, const CTagList* second);
    bool MapImportedTag(CTagMergeItem& item, const CTagList* source, CTagList* target);
    bool AddImportedTag(CTagMergeItem& item, const CTagList* tag);
    bool ImportTagWithMembers(CTagMergeItem& item, const CTagList* tag);
    bool ImportTagRenamed(CTagMergeItem& item, CTagList* tag);
    /// The name without '.', or with "_1" to "_998"; empty when none is free.
    [[nodiscard]] std::string MakeImportName(const std::string& name) const;

private:
    [[nodiscard]] CTagListArray& TagList(bool bLocal) const;
    /// The tag of the name in the local list, else in the project list.
    [[nodiscard]] CTagList* FindBaseByName(const std::string& name) const;
    [[nodiscard]] uint32_t GetNeededRangeSize(const CTagList& tag) const;
    [[nodiscard]] int FindEntryOfEditedCombo() const;
    void ClearIoTagLists();
    void RemoveFromList(CTagListArray& list, const CTagList* tag);

    CTagDialogUtilities* m_pOwner;
    CTagComboSet* m_pTagControl = nullptr;
    std::vector<CBaseTagEntry> m_baseTagEntries;
    CMemberTagListView* m_pListControl = nullptr;
    std::vector<CIoTagEntry> m_ioTagLists[5];
    /// Tag and "old name  [ old address ]", in the order of the changes.
    std::vector<std::pair<CTagList*, std::string>> m_changeMap;
    const CTagList* m_pCurrentBase = nullptr;
    uint32_t m_nMemberCount = 0;
    std::unique_ptr<uint8_t[]> m_pRegisterMap;
    std::unique_ptr<uint8_t[]> m_pBitMap;
    bool m_bUsageMapsBuilt = false;
    int m_nEditedCombo = -1;
    CTagMergeContext* m_pMergeContext = nullptr;
};
