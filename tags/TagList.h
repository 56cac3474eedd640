#pragma once
// One tag of a project (CTagList), the owning list of tag records, and the
// operations on one record or a plain list of records.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tags/ExpressionToken.h"
#include "tags/ValueTypeUtilities.h"

class CTagDeviceCommands;
class CTagDialogUtilities;
class CTagListArray;

namespace plat {
class ByteStream;
}

/// IO type codes: where a tag's value lives.
enum TAG_IO_TYPE : int32_t {
    TAG_IO_PLC1 = 1,
    TAG_IO_PLC2 = 2,
    TAG_IO_INTERNAL = 3,
    TAG_IO_EXPRESSION = 4,
};

/// Access codes.
enum TAG_ACCESS : uint8_t {
    TAG_ACCESS_READ_WRITE = 0,
    TAG_ACCESS_READ_ONLY = 1,
    TAG_ACCESS_WRITE_ONLY = 2,
};

/// Highest tag ID the files and rung records can hold.
inline constexpr uint32_t kMaxTagId = 0xFFFF;
/// Tag names are at most this long.
inline constexpr size_t kMaxTagNameLength = 40;
/// Bytes of a parsed address: memory type, word high, word low, bit or 255.
inline constexpr size_t kAddressByteCount = 4;
inline constexpr uint8_t kWholeWordBit = 255;

/// The online fields as one copy, taken under the online lock.
struct CTagOnlineSnapshot {
    ValueImage value{};
    std::string text;
    uint8_t status = 0;
};

/// One item of the online context menu of a discrete tag.
struct CTagOnlineMenuItem {
    uint32_t commandId = 0;  ///< 0 for a separator
    std::string label;
};

/// Online menu commands.
enum TAG_ONLINE_COMMAND : uint32_t {
    ID_TAG_SET_ON = 6024,
    ID_TAG_SET_OFF = 6025,
    ID_TAG_FORCE_ON = 6026,
    ID_TAG_FORCE_OFF = 6027,
    ID_TAG_FORCE_RELEASE = 6028,
    ID_TAG_TOGGLE = 6029,
};

/// Modes of WriteValueOnline.
enum TAG_WRITE_MODE : int {
    TAG_WRITE = 0,
    TAG_FORCE = 1,
    TAG_RELEASE_FORCE = 2,
};

class CTagList {
public:
    CTagList();
    CTagList(const CTagList& other);
    CTagList& operator=(const CTagList&) = delete;
    virtual ~CTagList();

    void Reset();
    /// Copies every field but the compiled expression; the parsed address
    /// becomes a fresh 4-byte buffer (zeros when the source has none).
    void CopyFrom(const CTagList& source);
    void ClearInitialValue();
    void ClearOnlineValue();
    void FreeAddressBytes();
    /// Four bytes from the pointer, or zeros for null; the count is ignored.
    void SetAddressBytes(int32_t count, const uint8_t* bytes);
    [[nodiscard]] bool HasAddressBytes() const { return m_pAddressBytes.has_value(); }
    /// The parsed address, or null.
    [[nodiscard]] const uint8_t* GetAddressBytes() const { return m_pAddressBytes ? m_pAddressBytes->data() : nullptr; }
    [[nodiscard]] uint16_t GetWordAddress() const;

    [[nodiscard]] uint32_t GetByteSize() const;
    [[nodiscard]] std::string GetDataTypeName() const;
    [[nodiscard]] uint32_t GetDataTypeColor() const;
    /// Discrete tags with a parsed address: stores byte 3 and answers whether
    /// it names a bit inside a register. Other tags: false.
    bool GetAddressBit(uint8_t* bitIndex) const;
    [[nodiscard]] bool IsEqual(const CTagList& other) const;

    [[nodiscard]] uint32_t GetInitialValueRecordSize() const;
    /// Writes the initial-value record at the offset, growing the buffer as
    /// needed; returns its length, 0 without an initial value.
    uint16_t WriteInitialValueRecord(std::vector<uint8_t>& buffer, size_t offset) const;
    void ApplyInitialValueToMemoryImage() const;
    /// One documentation line: address (or internal, or expression), data
    /// type and access.
    [[nodiscard]] std::string GetDescriptionText() const;

    // Online values. The monitoring thread writes them while the user
    // interface reads them: both go through the online lock.
    [[nodiscard]] CTagOnlineSnapshot GetOnlineSnapshot() const;
    void SetOnlineSnapshot(const CTagOnlineSnapshot& snapshot);
    [[nodiscard]] bool GetOnlineBitState() const;
    [[nodiscard]] bool IsForcedOnline() const;
    /// Empty while offline.
    [[nodiscard]] std::string GetOnlineValueText(uint32_t displayFormat) const;
    /// The same text whether or not the editor is online, for a reader of its own (Monitor Tags).
    [[nodiscard]] std::string FormatOnlineValueText(uint32_t displayFormat) const;
    /// The Set and Force commands of a discrete tag's context menu, in order
    /// (empty for other tags); remembers the tag for OnTagOnlineMenuCommand.
    [[nodiscard]] std::vector<CTagOnlineMenuItem> AppendOnlineMenuItems(bool withName) const;
    /// Writes, forces or releases the value on the running PLC.
    bool WriteValueOnline(CTagDeviceCommands* device, std::string text, int mode) const;

    // Expression tags.
    /// Compiles the tokens (with the assignment to the base tag in front when
    /// the tag has one) into the PLC's postfix program in the compiled field.
    bool CompileExpression();
    /// The tokens as stored and compiled: with a tag reference to the base
    /// tag and an assignment in front when the tag has a base tag.
    [[nodiscard]] CExpressionTokenList GetAssignmentTokens() const;
    /// Names and data types of the tokens from the project tag list, the
    /// expression text when empty, and the base tag's name.
    void RefreshExpressionTexts();
    /// The same, looking the tags up in the given list.
    void RefreshExpressionTexts(const CTagListArray& tags);
    /// Resolves the tag references and the base tag by name (second list
    /// first); false with the first missing name in missingName.
    bool ResolveExpressionTagsByName(std::string* missingName, const CTagListArray& first,
                                     const CTagListArray& second);

    // The record in the tag database file.
    /// False (nothing written) when the project has no PLC driver for the
    /// tag's port, when the expression cannot be encoded, or on a write error.
    [[nodiscard]] bool WriteRecord(plat::ByteStream& file) const;
    /// Reads a record of the given file version for the position's IO type;
    /// addresses are rebuilt through the tag access object (one of its own
    /// when null). False when the port has no driver, the record is cut short
    /// or damaged.
    [[nodiscard]] bool ReadRecord(plat::ByteStream& file, int32_t ioType, uint8_t version,
                                  CTagDialogUtilities* access = nullptr);

    // Fields, in record order.
    int32_t m_nAddressByteCount = -1;
    uint32_t m_nUsageClass = 0;
    uint32_t m_nUseCount = 0;
    uint32_t m_nTagId = 0;
    std::string m_strName;
    uint8_t m_nDataType = 0;
    uint8_t m_nAccess = 0;
    std::string m_strAddress;
    int32_t m_nCharCount = 0;
    ValueImage m_initialValue{};
    std::string m_strInitialText;
    uint8_t m_bRetentive = 0;
    uint8_t m_bHasInitialValue = 0;
    int32_t m_nIoType = TAG_IO_PLC1;
    std::string m_strBaseTagName;
    uint8_t m_bReferenceFlag = 0;
    uint8_t m_bNoBaseTag = 1;
    std::string m_strExpression;
    uint32_t m_nBaseTagId = 0;
    CExpressionTokenList m_expressionTokens;
    /// Words the compiled code may take.
    static constexpr size_t kCompiledExpressionWords = 300;
    /// In PLC order: each word holds its two bytes exchanged. Empty until the
    /// expression is compiled, so that the many tags without one stay small.
    std::vector<uint16_t> m_compiledExpression;
    uint16_t m_nCompiledLength = 0;

private:
    /// The parsed address when the tag has one; held in the record, so that
    /// the many tags of a project do not each allocate four bytes.
    std::optional<std::array<uint8_t, kAddressByteCount>> m_pAddressBytes;
    // Online fields: only through the online lock.
    ValueImage m_onlineValue{};
    std::string m_strOnlineText;
    uint8_t m_nOnlineStatus = 0;
};

/// An ordered list of tag records. It owns them, except for a view list,
/// which holds records another list owns (the online manager's monitored tags).
class CTagListArray {
public:
    explicit CTagListArray(bool owning = true) : m_bOwning(owning) {}
    ~CTagListArray() { DeleteAll(); }
    CTagListArray(const CTagListArray&) = delete;
    CTagListArray& operator=(const CTagListArray&) = delete;

    [[nodiscard]] bool IsOwning() const { return m_bOwning; }
    [[nodiscard]] size_t size() const { return m_tags.size(); }
    [[nodiscard]] bool empty() const { return m_tags.empty(); }
    [[nodiscard]] CTagList* operator[](size_t index) const { return m_tags[index]; }
    [[nodiscard]] auto begin() const { return m_tags.begin(); }
    [[nodiscard]] auto end() const { return m_tags.end(); }

    /// Room for this many records in all, so that adding up to them moves nothing.
    void Reserve(size_t count);
    /// Appends a record the list takes over (owning lists only).
    CTagList* Add(std::unique_ptr<CTagList> tag);
    /// Appends a record another list owns (view lists only).
    void AddView(CTagList* tag);
    /// Takes the record out of the list; the caller gets it (null from a view).
    std::unique_ptr<CTagList> Remove(size_t index);
    /// Deletes the owned records and empties the list.
    void DeleteAll();
    /// Called before owned records are deleted (by DeleteAll or the
    /// destructor), so that holders of pointers into the list let go first.
    void SetBeforeDeleteHook(std::function<void()> hook) { m_beforeDelete = std::move(hook); }
    /// Re-orders the records (the same records, another order).
    void Reorder(std::vector<CTagList*> order);

    /// The first record in list order that has the ID, or null; constant time
    /// through the index by ID the list keeps.
    [[nodiscard]] CTagList* FindById(uint32_t tagId) const;
    /// Gives a record of the list another ID and keeps the index by ID; an ID
    /// written straight into the record is caught at its next lookup only.
    void Renumber(CTagList* tag, uint32_t tagId);

private:
    /// Enters the record under its ID unless another holds the place; IDs
    /// past kMaxTagId, which no file holds, are not indexed.
    bool IndexPut(CTagList* tag) const;
    void IndexAdded(CTagList* tag);
    void IndexRemoved(const CTagList* tag);
    void RebuildIndex() const;

    bool m_bOwning;
    std::function<void()> m_beforeDelete;
    std::vector<CTagList*> m_tags;
    std::vector<std::unique_ptr<CTagList>> m_owned;
    // By ID, the first record with it (null: none). Stale only after a change
    // that can alter which of several records sharing an ID comes first.
    mutable std::vector<CTagList*> m_byId;
    mutable bool m_bIndexStale = false;
    bool m_bSharedIds = false;
};

// Free functions on tag lists.
void DeleteAllTags(CTagListArray& list);
void CopyTagList(const CTagListArray& source, CTagListArray& destination);
void ResetTagUsage(CTagListArray& list);
/// The ID of the first record of the second list whose name matches (case
/// ignored), else of the first list, else -1.
[[nodiscard]] int64_t FindTagIdInLists(const std::string& name, const CTagListArray& first,
                                       const CTagListArray& second);
/// Takes every record of the type out of the list without deleting it.
size_t RemoveTagsByDataType(CTagListArray& list, uint8_t dataType, std::vector<std::unique_ptr<CTagList>>& removed);
std::unique_ptr<CTagList> RemoveTagById(CTagListArray& list, uint32_t tagId);
[[nodiscard]] bool HasOutOfRangeSystemAddress(const CTagListArray& list);
/// Renames references to a tag inside every expression tag; counts the tags
/// changed and, when indexes is given, appends their list positions.
void CountExpressionTagsUsing(std::vector<size_t>* indexes, int& count, CTagListArray& list,
                              const std::string& oldName, const std::string& newName);
/// Passes the IDs inside expression tags whose reference flag is set through
/// RemapTagIdForCopy.
void RenumberExpressionTagIds(CTagListArray& list);
/// RefreshExpressionTexts on every expression tag, with the tags of the list itself.
void RefreshAllExpressionTexts(CTagListArray& list);
/// A name in the stored form of tag names: ASCII letters upper case.
[[nodiscard]] std::string UpperTagName(std::string name);
/// Name of an access code: "ROnly", "WOnly", else "R/W".
[[nodiscard]] std::string GetAccessName(uint32_t access);

/// Asks the tag list pane to refresh for a list; the pane registers itself
/// (and refreshes only for the project list).
void SetTagListPaneRefresh(std::function<void(const CTagListArray& list)> refresh);
/// Asks the registered pane to refresh for the list.
void RefreshTagListPane(const CTagListArray& list);
/// Whether the editor is online (the online manager registers its query).
void SetOnlineQuery(std::function<bool()> isOnline);
[[nodiscard]] bool IsOnline();
