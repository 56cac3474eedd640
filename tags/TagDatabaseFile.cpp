/*
 * Reads and writes the binary tag database file in the layout given in TagDatabaseFile.h, and
 * reports progress through one process-wide set of callbacks. Writing sorts a copy of the tag
 * pointers into the four IO groups. It then builds the head and every record in one memory buffer,
 * lets the attribute-family driver form each tag's run-time attributes along the way, and only
 * then replaces the file atomically. Reading loads the whole file into memory, checks the head
 * according to its version, and decodes each group with CTagList::ReadRecord into records of its
 * own. Those records replace the list only when every one of them decoded, and both directions
 * then store the file version in TagProgramState().
 */
#include "tags/TagDatabaseFile.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/ExpressionCode.h"
#include "tags/LsbMsb.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/TagsStrings.h"

namespace {

constexpr uint8_t kAttributeMfgCode = 0x29;
/// Bytes of a record besides its texts, code and value, with room to spare.
constexpr size_t kTagRecordFixedRoom = 48;

/// The driver of the port in the list (the application's when null).
const CPlcDetails* DriverOfPort(int32_t port, const CPlcDetailsList* drivers = nullptr)
{
    // A null list falls back to the application's list only when one exists; otherwise the tag has
    // no driver and the callers refuse the record.
    if (drivers == nullptr && HasPlcDetailsList())
        drivers = &GetPlcDetailsList();
    // Port 2 is served only when the list holds at least two drivers, so a single-driver project
    // has no driver for PLC 2 tags.
    if (drivers == nullptr || (port == 2 && drivers->GetCount() < 2))
        return nullptr;
    return drivers->GetDriver(port);
}

/// Internal and expression tags use the driver of port 1.
const CPlcDetails* DriverOfTag(int32_t ioType, const CPlcDetailsList* drivers = nullptr)
{
    // Every IO type other than TAG_IO_PLC2 maps to port 1.
    return DriverOfPort(ioType == TAG_IO_PLC2 ? 2 : 1, drivers);
}

// Writes the text followed by its terminating zero byte; pure ASCII goes out unchanged, any other
// text is passed through plat::Utf8ToCp1252 first, and ReadZeroEnded reverses this.
bool WriteZeroEnded(plat::ByteStream& file, const std::string& utf8)
{
    if (plat::IsAscii(utf8))
        return file.Write(utf8.c_str(), utf8.size() + 1);  // with its 0
    const std::string bytes = plat::Utf8ToCp1252(utf8);
    return file.Write(bytes.c_str(), bytes.size() + 1);
}

/// A text ended by a zero byte; false when the file ends first.
bool ReadZeroEnded(plat::ByteStream& file, std::string& utf8)
{
    utf8.clear();
    if (!plat::ReadZeroEndedBytes(file, utf8))
        return false;
    // ASCII bytes are left alone, so only texts holding other bytes go through Cp1252ToUtf8,
    // mirroring WriteZeroEnded.
    if (!plat::IsAscii(utf8))
        utf8 = plat::Cp1252ToUtf8(utf8);
    return true;
}

// Keeps only the low byte of the value, so an address size of 3 becomes the byte 3 and any higher
// bits are dropped.
bool WriteByteValue(plat::ByteStream& file, uint32_t value) { return file.WriteByte(static_cast<uint8_t>(value)); }

// Defaults to the open project's path; the reader passes the context's project path instead.
std::string AttributeFilePath(const std::string& projectPath = g_strProjectPath)
{
    return GetProjectFileName(projectPath, PFK_DRIVER_ATTRIBUTES);
}

// One generic error serves both directions for head, limit and I/O failures.
void ShowFileError() { theApp().AppMessageBoxById(IDS_TAG_DATABASE_FILE_ERROR, plat::MB_ICONSTOP); }

/// The records in file order: internal, PLC 1, PLC 2, expression, each
/// group in address order.
std::vector<CTagList*> FileOrder(const CTagListArray& list, uint32_t counts[4])
{
    // The sort works on a copy of the pointers, so the caller's list keeps its order; counts must
    // arrive zeroed because they are only incremented here.
    std::vector<CTagList*> order(list.begin(), list.end());
    CTagDialogUtilities::SortTagsInIoGroups("TagAddress", true, order);
    for (const CTagList* tag : order)
        ++counts[GetTagIoGroup(tag->m_nIoType)];
    return order;
}

// A function-local static, so the callbacks exist on first use and SetTagFileProgress replaces
// them for every later job.
CTagFileProgress& TagFileProgress()
{
    static CTagFileProgress progress;
    return progress;
}

/// Reports a job's records as they are done, once per percent, and ends the report on every path.
class TagFileProgressScope {
public:
    explicit TagFileProgressScope(size_t total) : m_total(total)
    {
        if (TagFileProgress().begin)
            TagFileProgress().begin();
    }
    ~TagFileProgressScope()
    {
        if (TagFileProgress().end)
            TagFileProgress().end();
    }
    TagFileProgressScope(const TagFileProgressScope&) = delete;
    TagFileProgressScope& operator=(const TagFileProgressScope&) = delete;
    void Done(size_t count)
    {
        // Percent of records done, e.g. 6 of 250 gives 600 / 250 = 2; an empty job reports 100 as
        // soon as Done is called.
        const int percent = m_total == 0 ? 100 : static_cast<int>(count * 100 / m_total);
        // A step is reported only when the percent changes, so 250 records give at most 101 calls
        // (0 to 100) rather than 251.
        if (percent != m_nLast && TagFileProgress().step)
            TagFileProgress().step(percent);
        m_nLast = percent;
    }

private:
    size_t m_total;
    // Starts at -1 so that the first Done always reports, even at 0 percent.
    int m_nLast = -1;
};

}  // namespace

// An empty struct turns the report off, since each callback is tested before use.
void SetTagFileProgress(CTagFileProgress progress) { TagFileProgress() = std::move(progress); }

// ---- one record ----------------------------------------------------------------

bool CTagList::WriteRecord(plat::ByteStream& file) const
{
    // A tag whose port has no driver, or whose ID exceeds kMaxTagId, cannot be encoded;
    // WriteTagDatabaseFile then names the tag and stops.
    const CPlcDetails* driver = DriverOfTag(m_nIoType);
    if (driver == nullptr || m_nTagId > kMaxTagId)
        return false;
    // The value-size byte holds the character count for strings and the driver's discrete size for
    // discrete tags; other types use their data type's size.
    uint32_t valueSize = GetDataTypeValueSize(m_nDataType);
    if (m_nDataType == ASCII_STRING) {
        if (m_nCharCount < 0 || m_nCharCount > 127)  // stored in a signed byte
            return false;
        valueSize = static_cast<uint32_t>(m_nCharCount);
    } else if (m_nDataType == DISCRETE) {
        valueSize = driver->Details().nDiscreteSize;
    }
    ExpressionWords words;
    // Expression tags are compiled to code words before anything is buffered, so a failed compile
    // writes nothing; EXPR_END closes the word list.
    if (m_nIoType == TAG_IO_EXPRESSION) {
        if (!ExpressionTokensToCode(GetAssignmentTokens(), words))
            return false;
        words.push_back(EXPR_END);
    }
    // The record goes out whole or not at all. One buffer serves every record
    // a thread writes, so that a file of many records does not allocate for each.
    thread_local plat::MemoryFile record;
    // Empties the shared buffer left over from the previous record.
    record.SetLength(0);
    // Usage class and use count (stored as 0), IO type, ID, access, data type, value size.
    std::array<uint8_t, 12> head{};
    // Bytes 0 to 5 stay zero, and the ID goes low byte first into bytes 7 and 8, e.g. ID 300 is
    // stored as 0x2C, 0x01.
    head[6] = static_cast<uint8_t>(m_nIoType);
    CLsbMsb(CLsbMsb::LowByteFirst, static_cast<int32_t>(m_nTagId)).StoreTo(std::span(head).subspan(7, 2));
    head[9] = m_nAccess;
    head[10] = m_nDataType;
    head[11] = static_cast<uint8_t>(valueSize);
    bool ok = record.Write(head.data(), head.size());
    // PLC tags carry exactly the driver's address size in raw bytes, zeros when the tag has none;
    // the reader uses the same size to know how much to read.
    if (m_nIoType == TAG_IO_PLC1 || m_nIoType == TAG_IO_PLC2) {
        const uint32_t addressSize = driver->Details().GetAddressSize();
        if (addressSize > kAddressByteCount)
            return false;
        const uint8_t zeros[kAddressByteCount] = {};
        const uint8_t* address = HasAddressBytes() ? GetAddressBytes() : zeros;
        ok = ok && record.Write(address, addressSize);
    } else if (m_nIoType == TAG_IO_EXPRESSION) {
        ok = ok && record.WriteByte(m_bNoBaseTag != 0 ? 1 : 0) && WriteZeroEnded(record, m_strExpression);
        for (uint16_t word : words)
            ok = ok && CLsbMsb::WriteValue(record, word);
    }
    // The initial-value flag follows the name; the retentive flag and the value follow only when
    // it is set, which is what ReadRecord expects from version 1 on.
    ok = ok && WriteZeroEnded(record, m_strName) && record.WriteByte(m_bHasInitialValue != 0 ? 1 : 0);
    if (m_bHasInitialValue != 0) {
        ok = ok && record.WriteByte(m_bRetentive != 0 ? 1 : 0);
        // A string's initial value is padded or cut to exactly valueSize bytes, e.g. a count of 8
        // and the text "AB" give A, B and six zero bytes.
        if (m_nDataType == ASCII_STRING) {
            std::string text = plat::Utf8ToCp1252(m_strInitialText);
            text.resize(valueSize, '\0');
            ok = ok && record.Write(text.data(), text.size());
        } else {
            const CValueTypeUtilities value(m_nDataType);
            // Other values must be written in full, checked against the byte count the type
            // reports.
            ok = ok && value.WriteValueToFile(&record, m_initialValue) == value.GetFileValueSize();
        }
    }
    // Only a fully built record reaches the caller's stream.
    return ok && file.Write(record.Bytes().data(), record.Bytes().size());
}

bool CTagList::ReadRecord(plat::ByteStream& file, int32_t ioType, uint8_t version, CTagDialogUtilities* access)
{
    // Usage class, use count, from version 1 the IO type (the position decides
    // the type), ID, access, data type, value size; before version 2 four
    // reserved bytes. Read in one go, like the writer's head.
    std::array<uint8_t, 16> head{};
    // The ID moves one byte later when the IO type byte is present; the bytes read are 15 for
    // version 0 (6 + 5 + 4), 16 for version 1 (7 + 5 + 4) and 12 for version 2, all within the
    // 16-byte head.
    const size_t idAt = version >= 1 ? 7 : 6;
    if (!file.Read(head.data(), idAt + 5 + (version < 2 ? 4 : 0)))
        return false;
    CLsbMsb word;
    word.LoadFrom(std::span<const uint8_t>(head).subspan(0, 2));
    m_nUsageClass = word.GetValue();
    CLsbMsbFourBytes count;
    count.LoadFrom(std::span<const uint8_t>(head).subspan(2, 4));
    m_nUseCount = count.GetValue();
    // The IO type comes from the group being read, not from the record's own byte.
    m_nIoType = ioType;
    std::unique_ptr<CTagDialogUtilities> own;
    // Without utilities from the caller, a temporary one owned by own supplies the drivers and
    // rebuilds addresses.
    if (access == nullptr) {
        own = std::make_unique<CTagDialogUtilities>();
        access = own.get();
    }
    const CPlcDetails* driver = DriverOfTag(ioType, access->GetDrivers());
    if (driver == nullptr)
        return false;
    word.LoadFrom(std::span<const uint8_t>(head).subspan(idAt, 2));
    const uint16_t tagId = word.GetValue();
    m_nAccess = head[idAt + 2];
    m_nDataType = head[idAt + 3];
    const uint8_t valueSize = head[idAt + 4];
    uint8_t byte = 0;
    // Data type codes above ASCII_STRING are refused as damage.
    if (m_nDataType > ASCII_STRING)
        return false;
    m_nTagId = tagId;
    // The value-size byte is taken as a signed count, so a size above 127 turns negative and a
    // string tag carrying one is refused further down.
    m_nCharCount = static_cast<int8_t>(valueSize);

    const bool plcTag = ioType == TAG_IO_PLC1 || ioType == TAG_IO_PLC2;
    if (!plcTag)
        SetAddressBytes(4, nullptr);
    if (plcTag) {
        const uint32_t addressSize = driver->Details().GetAddressSize();
        uint8_t address[kAddressByteCount] = {};
        const bool read = addressSize <= kAddressByteCount && file.Read(address, addressSize);
        SetAddressBytes(4, address);  // zeros where the read failed
        if (!read)
            return false;
        // The address text is not stored in the file; it is rebuilt from the raw bytes with the
        // port driver's module and details.
        m_strAddress = access->RebuildAddress(address, driver->GetModule(), driver->Details(), m_nDataType == DISCRETE);
    } else if (ioType == TAG_IO_EXPRESSION) {
        if (!file.ReadByte(byte) || !ReadZeroEnded(file, m_strExpression) ||
            !ReadExpressionTokens(file, m_expressionTokens))
            return false;
        m_nBaseTagId = 0;
        // A leading tag token followed by an assign token names the base tag and is taken off the
        // token list, e.g. TAG(5), ASSIGN, ... leaves base ID 5 and the remaining tokens; without
        // that pair the base ID is 0 and the tag has no base.
        if (m_expressionTokens.size() >= 2 && m_expressionTokens[0].m_nCode == EXPR_TAG &&
            m_expressionTokens[1].m_nCode == EXPR_ASSIGN) {
            m_nBaseTagId = m_expressionTokens[0].m_nTagId;
            m_expressionTokens.erase(m_expressionTokens.begin(), m_expressionTokens.begin() + 2);
        }
        m_bNoBaseTag = m_nBaseTagId == 0 ? 1 : 0;
    }
    if (!ReadZeroEnded(file, m_strName))
        return false;

    // Version 0 records end after the name, so their initial value stays cleared.
    ClearInitialValue();
    if (version < 1)
        return true;
    if (!file.ReadByte(byte))
        return false;
    if (byte == 0)
        return true;
    m_bHasInitialValue = 1;
    if (!file.ReadByte(byte))
        return false;
    m_bRetentive = byte != 0 ? 1 : 0;
    // Strings read exactly the character count and keep the text up to the first zero byte,
    // undoing the writer's padding.
    if (m_nDataType == ASCII_STRING) {
        if (m_nCharCount < 0)
            return false;
        std::string text(static_cast<size_t>(m_nCharCount), '\0');
        if (!file.Read(text.data(), text.size()))
            return false;
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        m_strInitialText += plat::Cp1252ToUtf8(text);
        return true;
    }
    const CValueTypeUtilities value(m_nDataType);
    // Other types read their fixed file size, checked against the size the type reports.
    return value.ReadValueFromFile(&file, m_initialValue) == value.GetFileValueSize();
}

// ---- the file ----------------------------------------------------------------

bool WriteTagDatabaseFile(const std::string& path, const CTagListArray& list)
{
    uint32_t counts[4] = {};  // internal, PLC 1, PLC 2, expression
    const std::vector<CTagList*> order = FileOrder(list, counts);
    uint32_t highest = 0;
    // The highest ID over all tags goes into the head.
    for (const CTagList* tag : order)
        highest = std::max(highest, tag->m_nTagId);

    // When a driver is missing, its codes come from an empty details record, and port 2's
    // address-size byte is written as 0.
    const CPlcDetails* driver1 = DriverOfPort(1);
    const CPlcDetails* driver2 = DriverOfPort(2);
    const CPlcDetailsRecord none{};
    const CPlcDetailsRecord& details1 = driver1 != nullptr ? driver1->Details() : none;
    const CPlcDetailsRecord& details2 = driver2 != nullptr ? driver2->Details() : none;

    plat::MemoryFile data;
    // The reserve is an estimate to avoid regrowth: 32 bytes of head plus 48 per record plus each
    // name and expression length.
    size_t room = 32;  // the header
    for (const CTagList* tag : order)
        room += kTagRecordFixedRoom + tag->m_strName.size() + tag->m_strExpression.size();
    data.Reserve(room);
    // The head follows the version 2 layout in the header; it is written into memory before the
    // limits are checked, and nothing reaches the file until the end.
    bool ok = data.WriteByte(details1.nMfgCode) && data.WriteByte(details1.nModelCode) &&
              data.WriteByte(kTagFileVersion) && data.WriteByte(details2.nMfgCode) &&
              data.WriteByte(details2.nModelCode) && CLsbMsb::WriteValue(data, static_cast<int32_t>(highest)) &&
              CLsbMsb::WriteValue(data, counts[0]) && CLsbMsb::WriteValue(data, counts[1]) &&
              WriteByteValue(data, details1.GetAddressSize()) && CLsbMsb::WriteValue(data, counts[2]) &&
              WriteByteValue(data, driver2 != nullptr ? details2.GetAddressSize() : 0) &&
              CLsbMsb::WriteValue(data, counts[3]);
    // Each count and the highest ID must fit in two bytes, e.g. 65536 internal tags refuse the
    // whole file.
    if (!ok || highest > kMaxTagId || std::any_of(counts, counts + 4, [](uint32_t n) { return n > 0xFFFF; })) {
        ShowFileError();
        return false;
    }

    // The driver of the attribute family forms every tag's run-time
    // attributes into the project's attribute file.
    const CPlcDriverLibrary* attributes = HasPlcDetailsList() ? GetPlcDetailsList().GetMfgCode29Module() : nullptr;
    // Each attribute export is optional; reset and form run only when both exist, and the
    // attribute file is created only when all three do.
    const auto reset = attributes ? attributes->Function<PlcResetConfigAttributesFn>(
                                        PLCDRV_EXPORT_RESET_CONFIG_ATTRIBUTES) : nullptr;
    const auto form = attributes ? attributes->Function<PlcFormConfigAttributesFn>(
                                       PLCDRV_EXPORT_FORM_CONFIG_ATTRIBUTES) : nullptr;
    const auto create = attributes ? attributes->Function<PlcAttributeFileFn>(PLCDRV_EXPORT_CREATE_ATR_FILE) : nullptr;
    const std::string attributePath = AttributeFilePath();
    if (reset != nullptr && form != nullptr)
        reset();
    // The scope ends the progress report on every return path, including the errors below.
    TagFileProgressScope progress(order.size());
    size_t done = 0;
    for (const CTagList* tag : order) {
        // Reports before each record and once more after the loop, so the last step is 100
        // percent.
        progress.Done(done++);
        if (reset != nullptr && form != nullptr) {
            const uint8_t zeros[kAddressByteCount] = {};
            // A zero result from form stops the write before the tag file is touched.
            if (form(tag->m_strAddress.c_str(), tag->m_nDataType, attributePath.c_str(),
                     tag->HasAddressBytes() ? tag->GetAddressBytes() : zeros, tag->GetByteSize()) == 0) {
                theApp().AppMessageBox("Error in forming RTA Attributes");
                return false;
            }
        }
        if (!tag->WriteRecord(data)) {
            theApp().AppMessageBox(FormatString("The tag \"%s\" could not be written to the tag database file.",
                                                tag->m_strName.c_str()),
                                   plat::MB_ICONSTOP);
            return false;
        }
    }
    progress.Done(done);
    if (create != nullptr && reset != nullptr && form != nullptr)
        create(attributePath.c_str());

    // The bytes become the file only on Commit, so any failure leaves the previous file in place.
    plat::AtomicFileWriter writer(path);
    if (!writer.Open() || !writer.Stream().Write(data.Bytes().data(), data.Bytes().size()) || !writer.Commit()) {
        ShowFileError();
        return false;
    }
    TagProgramState().nTagFileVersion = kTagFileVersion;
    return true;
}

bool ReadTagDatabaseFile(const std::string& path, CTagListArray& list)
{
    // An empty context means the application's drivers and the open project.
    return ReadTagDatabaseFileWithDrivers(path, list, CTagDriverContext{});
}

bool ReadTagDatabaseFileWithDrivers(const std::string& path, CTagListArray& list, const CTagDriverContext& context)
{
    CTagDialogUtilities access;
    access.SetDriverContext(context);
    const CPlcDetailsList* drivers = access.GetDrivers();
    std::vector<uint8_t> bytes;
    // The whole file is read at once; every later read is from memory.
    if (!plat::ReadWholeFile(path, bytes)) {
        ShowFileError();
        return false;
    }
    plat::MemoryFile file(std::move(bytes));
    uint8_t identity[3] = {};  // mfg, model, version
    uint16_t counts[4] = {};   // internal, PLC 1, PLC 2, expression
    uint16_t highest = 0;
    uint8_t addressSize[2] = {};
    const auto fail = [] {
        ShowFileError();
        return false;
    };
    // A file with a newer version than kTagFileVersion is refused.
    if (!file.Read(identity, 3) || identity[2] > kTagFileVersion)
        return fail();
    const uint8_t version = identity[2];
    if (version == 0) {
        // Version 0 has 3 + 2 + 2 + 2 + 23 = 32 head bytes, and the 23 are skipped.
        uint8_t ignored[23];
        if (!CLsbMsb::ReadValue(file, highest) || !CLsbMsb::ReadValue(file, counts[0]) ||
            !CLsbMsb::ReadValue(file, counts[1]) || !file.Read(ignored, sizeof ignored))
            return fail();
    } else {
        // Version 1 reads 15 head bytes and leaves the expression count at 0; version 2 reads that
        // count as well, for 17 bytes.
        uint8_t identity2[2];
        if (!file.Read(identity2, 2) || !CLsbMsb::ReadValue(file, highest) || !CLsbMsb::ReadValue(file, counts[0]) ||
            !CLsbMsb::ReadValue(file, counts[1]) || !file.ReadByte(addressSize[0]) ||
            !CLsbMsb::ReadValue(file, counts[2]) || !file.ReadByte(addressSize[1]))
            return fail();
        if (version == 2 && !CLsbMsb::ReadValue(file, counts[3]))
            return fail();
        // The address-size bytes are not checked: a project saved with another
        // driver is read with the selected one's sizes, and a record that does
        // not fit refuses the file whole below.
    }

    // Before any record is read, the attribute driver of the context, if it has one, gets to reset
    // its rebuilt indexes for that project's attribute file.
    if (const CPlcDriverLibrary* attributes = drivers != nullptr ? drivers->GetMfgCode29Module() : nullptr)
        if (const auto rebuild = attributes->Function<PlcResetRebuildIndexesFn>(PLCDRV_EXPORT_RESET_REBUILD_INDEXES))
            rebuild(AttributeFilePath(access.GetDriverProjectPath()).c_str());

    // Read into records of our own first, so that a damaged file leaves the list untouched.
    const int32_t ioTypes[4] = {TAG_IO_INTERNAL, TAG_IO_PLC1, TAG_IO_PLC2, TAG_IO_EXPRESSION};
    std::vector<std::unique_ptr<CTagList>> records;
    // The counts are uint16_t, so the total is summed in size_t.
    const size_t total = static_cast<size_t>(counts[0]) + counts[1] + counts[2] + counts[3];
    records.reserve(total);
    TagFileProgressScope progress(total);
    for (int group = 0; group < 4; ++group) {
        for (uint32_t i = 0; i < counts[group]; ++i) {
            progress.Done(records.size());
            auto tag = std::make_unique<CTagList>();
            // A record that fails stops the load before DeleteAllTags, so the list stays as it
            // was.
            if (!tag->ReadRecord(file, ioTypes[group], version, &access))
                return fail();
            tag->m_nIoType = ioTypes[group];
            records.push_back(std::move(tag));
        }
    }
    progress.Done(records.size());
    // Only now is the old content dropped; the records are moved in and the list takes ownership
    // of them.
    DeleteAllTags(list);
    list.Reserve(records.size());
    for (auto& tag : records)
        list.Add(std::move(tag));
    // Expression texts are refreshed once the whole list is in place.
    RefreshAllExpressionTexts(list);
    TagProgramState().nTagFileVersion = version;
    return true;
}

// ---- the project's file ----------------------------------------------------------

bool CTagDialogUtilities::WriteTagDatabaseFile(const std::string& path)
{
    // Sorts the project list itself by "TagAddress" before writing; the file order comes from
    // FileOrder either way.
    CTagDialogUtilities().SortTagList("TagAddress", false, true);
    return ::WriteTagDatabaseFile(path, GetProjectTagList());
}

bool CTagDialogUtilities::ReadTagDatabaseFile(const std::string& path)
{
    return ::ReadTagDatabaseFile(path, GetProjectTagList());
}
