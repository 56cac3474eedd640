/*
 * Implements the tag record, the list that holds tags, and helpers that work on lists. CTagList
 * keeps a tag's name, type, address bytes, initial value and expression data, and Reset, CopyFrom
 * and the copy constructor set and copy these together. CTagListArray either owns its tags through
 * m_owned or only views them, and keeps m_tags in list order. Beside that it keeps an index from
 * each ID to the first record holding it, rebuilt lazily when a flag marks it stale, for example
 * after shared IDs meet a removal or a reorder. The free helpers copy, search and prune lists and
 * call a registered pane-refresh callback, which, like the online query, does nothing when unset.
 */
#include "tags/TagList.h"

#include <strings.h>

#include <algorithm>
#include <mutex>

#include "app/AppMessages.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagsStrings.h"

namespace {

std::function<void(const CTagListArray&)>& PaneRefresh()
{
    // The pane-refresh and online callbacks live in function-local statics, set through
    // SetTagListPaneRefresh and SetOnlineQuery.
    static std::function<void(const CTagListArray&)> refresh;
    return refresh;
}

std::function<bool()>& OnlineQuery()
{
    static std::function<bool()> query;
    return query;
}

void RefreshPane(const CTagListArray& list)
{
    if (PaneRefresh())
        PaneRefresh()(list);
}

}  // namespace

// ---- CTagList ------------------------------------------------------------

// The members start as Reset leaves them.
CTagList::CTagList() = default;

CTagList::CTagList(const CTagList& other)
{
    Reset();
    CopyFrom(other);
}

CTagList::~CTagList() = default;

void CTagList::Reset()
{
    m_nUsageClass = 0;
    m_nUseCount = 0;
    m_nTagId = 0;
    m_nCharCount = 0;
    m_nBaseTagId = 0;
    m_strName.clear();
    m_strAddress.clear();
    m_strBaseTagName.clear();
    m_strExpression.clear();
    m_nDataType = 0;
    m_nAccess = 0;
    FreeAddressBytes();
    m_nIoType = TAG_IO_PLC1;
    m_bNoBaseTag = 1;
    m_bReferenceFlag = 0;
    m_expressionTokens.clear();
    ClearInitialValue();
    ClearOnlineValue();
}

void CTagList::CopyFrom(const CTagList& source)
{
    // Copying a tag onto itself does nothing.
    if (&source == this)
        return;
    m_nUsageClass = source.m_nUsageClass;
    m_nUseCount = source.m_nUseCount;
    m_nTagId = source.m_nTagId;
    m_strName = source.m_strName;
    m_nDataType = source.m_nDataType;
    m_nAccess = source.m_nAccess;
    m_strAddress = source.m_strAddress;
    m_nCharCount = source.m_nCharCount;
    // SetAddressBytes always stores kAddressByteCount bytes, zeros when the source has none.
    SetAddressBytes(4, source.GetAddressBytes());
    m_initialValue = source.m_initialValue;
    m_strInitialText = source.m_strInitialText;
    m_bRetentive = source.m_bRetentive;
    m_bHasInitialValue = source.m_bHasInitialValue;
    m_nIoType = source.m_nIoType;
    m_strBaseTagName = source.m_strBaseTagName;
    m_bReferenceFlag = source.m_bReferenceFlag;
    SetOnlineSnapshot(source.GetOnlineSnapshot());
    m_bNoBaseTag = source.m_bNoBaseTag;
    m_strExpression = source.m_strExpression;
    m_nBaseTagId = source.m_nBaseTagId;
    m_expressionTokens = source.m_expressionTokens;
}

void CTagList::ClearInitialValue()
{
    m_initialValue = {};
    m_strInitialText.clear();
    m_bRetentive = 0;
    m_bHasInitialValue = 0;
}

void CTagList::ClearOnlineValue() { SetOnlineSnapshot(CTagOnlineSnapshot{}); }

void CTagList::FreeAddressBytes()
{
    m_pAddressBytes.reset();
    m_nAddressByteCount = -1;
}

// The count argument is ignored: kAddressByteCount bytes are always stored, all zero for null
// bytes, while FreeAddressBytes marks the count as -1.
void CTagList::SetAddressBytes(int32_t, const uint8_t* bytes)
{
    std::array<uint8_t, kAddressByteCount> buffer{};  // copied first: bytes may be our own
    if (bytes != nullptr)
        std::copy(bytes, bytes + kAddressByteCount, buffer.begin());
    m_pAddressBytes = buffer;
    m_nAddressByteCount = static_cast<int32_t>(kAddressByteCount);
}

uint16_t CTagList::GetWordAddress() const
{
    const uint8_t* address = GetAddressBytes();
    // The word address is byte 1 as the high byte and byte 2 as the low one: 0x01 and 0x2C give
    // 300.
    return address == nullptr ? 0 : static_cast<uint16_t>((address[1] << 8) | address[2]);
}

uint32_t CTagList::GetByteSize() const
{
    // A negative character count is taken as 0.
    return GetDataTypeValueSize(m_nDataType, static_cast<uint32_t>(std::max(m_nCharCount, 0)));
}

std::string CTagList::GetDataTypeName() const { return ::GetDataTypeName(m_nDataType); }

uint32_t CTagList::GetDataTypeColor() const { return ::GetDataTypeColor(m_nDataType); }

bool CTagList::GetAddressBit(uint8_t* bitIndex) const
{
    if (m_nDataType != DISCRETE || !HasAddressBytes())
        return false;
    // Byte 3 holds the bit index, written out even when it marks the whole word; only an index
    // below kWholeWordBit counts as a single bit.
    const uint8_t bit = GetAddressBytes()[3];
    if (bitIndex != nullptr)
        *bitIndex = bit;
    return bit < kWholeWordBit;
}

bool CTagList::IsEqual(const CTagList& other) const
{
    // Access, initial value, use counts and address bytes are left out of the comparison.
    return m_nTagId == other.m_nTagId && m_nCharCount == other.m_nCharCount && m_strAddress == other.m_strAddress &&
           m_strName == other.m_strName && m_nDataType == other.m_nDataType && m_nIoType == other.m_nIoType &&
           m_bNoBaseTag == other.m_bNoBaseTag && m_nBaseTagId == other.m_nBaseTagId &&
           m_bReferenceFlag == other.m_bReferenceFlag && m_strBaseTagName == other.m_strBaseTagName &&
           m_strExpression == other.m_strExpression;
}

uint32_t CTagList::GetInitialValueRecordSize() const
{
    // A record is 3 header bytes followed by the value.
    return m_bHasInitialValue != 0 ? GetByteSize() + 3 : 0;
}

uint16_t CTagList::WriteInitialValueRecord(std::vector<uint8_t>& buffer, size_t offset) const
{
    if (m_bHasInitialValue == 0)
        return 0;
    const uint32_t size = GetByteSize();
    // A short buffer is grown with zeros; a longer one keeps its size.
    if (buffer.size() < offset + size + 3)
        buffer.resize(offset + size + 3, 0);
    uint8_t* record = buffer.data() + offset;
    // Only the low 16 bits of the ID are written, low byte first, and byte 2 holds the retentive
    // flag.
    record[0] = static_cast<uint8_t>(m_nTagId & 0xFF);
    record[1] = static_cast<uint8_t>((m_nTagId >> 8) & 0xFF);
    record[2] = m_bRetentive != 0 ? 1 : 0;
    if (m_nDataType == ASCII_STRING) {
        // String text is cut or zero-padded to the value size.
        for (uint32_t i = 0; i < size; ++i)
            record[3 + i] = i < m_strInitialText.size() ? static_cast<uint8_t>(m_strInitialText[i]) : 0;
    } else {
        // Other types copy at most the stored value's bytes; any further bytes keep what the
        // buffer held.
        for (uint32_t i = 0; i < size && i < m_initialValue.size(); ++i)
            record[3 + i] = m_initialValue[i];
    }
    // The length written is returned: a 4-byte value gives 7.
    return static_cast<uint16_t>(size + 3);
}

void CTagList::ApplyInitialValueToMemoryImage() const
{
    if (m_bHasInitialValue == 0)
        return;
    SetPlcMemoryValueAtAddress(GetAddressBytes(), m_initialValue, m_nDataType, m_strInitialText,
                               static_cast<uint32_t>(std::max(m_nCharCount, 0)));
}

std::string CTagList::GetDescriptionText() const
{
    const plat::StringTable& strings = plat::StringTable::Instance();
    const std::string address = strings.Load(IDS_ADDRESS);
    std::string text;
    if (m_nIoType == TAG_IO_INTERNAL) {
        text = address + " = <" + strings.Load(IDS_INTERNAL) + ">";
    } else if (m_nIoType == TAG_IO_EXPRESSION) {
        const std::string raw = FormatString("%s =[ %s ]", strings.Load(IDS_EXPRESSION).c_str(), m_strExpression.c_str());
        // Menus and list controls take a single '&' for a mnemonic.
        for (char c : raw) {
            text += c;
            if (c == '&')
                text += '&';
        }
    } else {
        text = FormatString("%s = %s", address.c_str(), m_strAddress.c_str());
    }
    // Every form ends with the data type code name and the access name.
    return text + "; DataType = " + GetDataTypeCodeName(m_nDataType) + "; IOType = " + GetAccessName(m_nAccess);
}

// ---- CTagListArray --------------------------------------------------------

void CTagListArray::Reserve(size_t count)
{
    m_tags.reserve(count);
    // Only an owning list reserves its ownership vector.
    if (m_bOwning)
        m_owned.reserve(count);
}

CTagList* CTagListArray::Add(std::unique_ptr<CTagList> tag)
{
    CTagList* raw = tag.get();
    // A non-owning list or a null tag adds nothing and returns null, and the passed tag is then
    // destroyed with its pointer.
    if (!m_bOwning || raw == nullptr)
        return nullptr;
    m_owned.push_back(std::move(tag));
    m_tags.push_back(raw);
    IndexAdded(raw);
    return raw;
}

void CTagListArray::AddView(CTagList* tag)
{
    // Only a non-owning list takes views; an owning list ignores them.
    if (!m_bOwning && tag != nullptr) {
        m_tags.push_back(tag);
        IndexAdded(tag);
    }
}

std::unique_ptr<CTagList> CTagListArray::Remove(size_t index)
{
    if (index >= m_tags.size())
        return nullptr;
    // The record leaves the order and the index first; a viewing list then returns null, since it
    // owned nothing.
    CTagList* raw = m_tags[index];
    m_tags.erase(m_tags.begin() + static_cast<std::ptrdiff_t>(index));
    IndexRemoved(raw);
    if (!m_bOwning)
        return nullptr;
    // The owning pointer is found by address and handed to the caller.
    const auto it = std::find_if(m_owned.begin(), m_owned.end(), [raw](const auto& p) { return p.get() == raw; });
    std::unique_ptr<CTagList> taken = std::move(*it);
    m_owned.erase(it);
    return taken;
}

void CTagListArray::DeleteAll()
{
    // The before-delete callback runs only when owned tags exist.
    if (!m_owned.empty() && m_beforeDelete)
        m_beforeDelete();
    m_tags.clear();
    m_owned.clear();
    m_byId.clear();
    // An empty index cannot be stale, and the shared-ID flag starts over.
    m_bIndexStale = false;
    m_bSharedIds = false;
}

void CTagListArray::Reorder(std::vector<CTagList*> order)
{
    // Only the size is checked; the new order is taken as it is.
    if (order.size() != m_tags.size())
        return;
    m_tags = std::move(order);
    // Only the first of several records with one ID can change.
    if (m_bSharedIds)
        m_bIndexStale = true;
}

CTagList* CTagListArray::FindById(uint32_t tagId) const
{
    // IDs above kMaxTagId are never indexed, so they are searched in list order.
    if (tagId > kMaxTagId) {
        // No file holds such an ID: not indexed, so looked for in order.
        const auto it = std::find_if(m_tags.begin(), m_tags.end(),
                                     [tagId](const CTagList* tag) { return tag->m_nTagId == tagId; });
        return it != m_tags.end() ? *it : nullptr;
    }
    if (m_bIndexStale)
        RebuildIndex();
    CTagList* tag = tagId < m_byId.size() ? m_byId[tagId] : nullptr;
    // A slot whose record now carries another ID shows that IDs were changed outside the list, so
    // the index is rebuilt and the lookup is tried once more.
    if (tag != nullptr && tag->m_nTagId != tagId) {
        RebuildIndex();
        tag = tagId < m_byId.size() ? m_byId[tagId] : nullptr;
    }
    return tag;
}

void CTagListArray::Renumber(CTagList* tag, uint32_t tagId)
{
    if (tag == nullptr || tag->m_nTagId == tagId)
        return;
    // The record leaves the index under its old ID before it gets the new one.
    IndexRemoved(tag);
    tag->m_nTagId = tagId;
    // Another record with the ID: which comes first depends on the list order.
    if (!m_bIndexStale && !IndexPut(tag)) {
        m_bSharedIds = true;
        m_bIndexStale = true;
    }
}

bool CTagListArray::IndexPut(CTagList* tag) const
{
    const uint32_t id = tag->m_nTagId;
    if (id > kMaxTagId)
        return true;
    if (id >= m_byId.size())
        m_byId.resize(std::min<size_t>(std::max<size_t>(id + 1, m_byId.size() * 2), size_t{kMaxTagId} + 1), nullptr);
    // An occupied slot keeps its earlier record and reports the clash.
    if (m_byId[id] != nullptr)
        return false;
    m_byId[id] = tag;
    return true;
}

void CTagListArray::IndexAdded(CTagList* tag)
{
    // Appended: an ID already indexed keeps its earlier record.
    if (!IndexPut(tag))
        m_bSharedIds = true;
}

void CTagListArray::IndexRemoved(const CTagList* tag)
{
    const uint32_t id = tag->m_nTagId;
    // The slot is cleared only when it holds this very record.
    if (id < m_byId.size() && m_byId[id] == tag) {
        m_byId[id] = nullptr;
        // Another record with the ID may stand behind it.
        if (m_bSharedIds)
            m_bIndexStale = true;
        return;
    }
    // Not indexed under its ID: a later record of a shared ID, or an ID
    // written straight into the record, whose old entry must not outlive it.
    m_bIndexStale = true;
}

void CTagListArray::RebuildIndex() const
{
    // Rebuilding in list order makes the first record of each ID the indexed one.
    m_byId.clear();
    for (CTagList* tag : m_tags)
        (void)IndexPut(tag);
    m_bIndexStale = false;
}

// ---- free functions ------------------------------------------------------

void DeleteAllTags(CTagListArray& list)
{
    list.DeleteAll();
    RefreshPane(list);
}

void CopyTagList(const CTagListArray& source, CTagListArray& destination)
{
    if (&source == &destination)
        return;
    destination.DeleteAll();
    // The destination gets its own copies of every source tag.
    for (const CTagList* tag : source)
        destination.Add(std::make_unique<CTagList>(*tag));
    RefreshPane(destination);
}

void ResetTagUsage(CTagListArray& list)
{
    for (CTagList* tag : list) {
        tag->m_nUseCount = 0;
        tag->m_nUsageClass = 0;
    }
}

int64_t FindTagIdInLists(const std::string& name, const CTagListArray& first, const CTagListArray& second)
{
    // The second list is searched before the first, names compare without case, and the first
    // match wins: a name in both lists gives the second list's ID.
    for (const CTagListArray* list : {&second, &first})
        for (const CTagList* tag : *list)
            if (strcasecmp(tag->m_strName.c_str(), name.c_str()) == 0)
                return tag->m_nTagId;
    return -1;
}

size_t RemoveTagsByDataType(CTagListArray& list, uint8_t dataType, std::vector<std::unique_ptr<CTagList>>& removed)
{
    size_t count = 0;
    // Going backwards keeps the remaining indices valid, and inserting at the front keeps the
    // removed tags in list order.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i]->m_nDataType == dataType) {
            removed.insert(removed.begin(), list.Remove(i));
            ++count;
        }
    }
    return count;
}

std::unique_ptr<CTagList> RemoveTagById(CTagListArray& list, uint32_t tagId)
{
    const CTagList* tag = list.FindById(tagId);
    if (tag == nullptr)
        return nullptr;
    // The record's position is found by pointer, so the first record holding that ID is the one
    // removed.
    const auto it = std::find(list.begin(), list.end(), tag);
    return list.Remove(static_cast<size_t>(it - list.begin()));
}

bool HasOutOfRangeSystemAddress(const CTagListArray& list)
{
    for (const CTagList* tag : list) {
        const uint8_t* address = tag->GetAddressBytes();
        if (address == nullptr)
            continue;
        const uint16_t word = tag->GetWordAddress();
        // SD words above 16 and SR words above 20 are out of range.
        if ((address[0] == PLC_MEMORY_SD && word > 16) || (address[0] == PLC_MEMORY_SR && word > 20))
            return true;
    }
    return false;
}

std::string GetAccessName(uint32_t access)
{
    switch (access) {
    case TAG_ACCESS_READ_ONLY: return "ROnly";
    case TAG_ACCESS_WRITE_ONLY: return "WOnly";
    // Any access value other than the two read and write-only ones is named "R/W".
    default: return "R/W";
    }
}

void SetTagListPaneRefresh(std::function<void(const CTagListArray&)> refresh) { PaneRefresh() = std::move(refresh); }

void SetOnlineQuery(std::function<bool()> isOnline) { OnlineQuery() = std::move(isOnline); }

// Without a registered query the program counts as offline.
bool IsOnline() { return OnlineQuery() && OnlineQuery()(); }

void RefreshTagListPane(const CTagListArray& list) { RefreshPane(list); }

std::string UpperTagName(std::string name)
{
    // Only ASCII letters are changed; all other bytes stay as they are.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}
