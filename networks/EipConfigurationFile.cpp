// The ".eth" file and the PLC's four table files of the EtherNet/IP setup.

#include "networks/EipConfiguration.h"
#include "networks/SetupFiles.h"

#include <algorithm>
#include <filesystem>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "comm/PlcFileClient.h"
#include "networks/EipFirstVersion.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "plclib/Strivel.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Numbers high byte first; a value wider than its field keeps its low bits.
void EipPut16(std::vector<uint8_t>& out, uint32_t value)
{
    // The cast to uint8_t keeps only the low byte, so 0x12345 is written as 0x23 then 0x45.
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void EipPut32(std::vector<uint8_t>& out, uint32_t value)
{
    // The high half goes out first, so 0x01020304 becomes the bytes 01 02 03 04.
    EipPut16(out, value >> 16);
    EipPut16(out, value);
}

void EipPutZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, uint8_t{0}); }

// A text in its full width: at most width - 1 characters, then zeros.
void EipPutText(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    // The text is converted to code page 1252 before it is measured, so width counts converted
    // bytes. Width is expected to be at least 1. With width 16, a 20-byte text gives 15 bytes and
    // 1 zero, and a 3-byte text gives 3 bytes and 13 zeros.
    const std::string bytes = plat::Utf8ToCp1252(text);
    const size_t length = std::min(bytes.size(), width - 1);
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    // Exactly width bytes are written in every case, and the last one is always zero.
    EipPutZeros(out, width - length);
}

// Reads a record's fields in order; its bytes were checked to be all there.
class EipRecordReader {
public:
    // There is no bounds checking. Each ReadRecord wraps only bytes.first(kStoredSize), so the
    // fields read must add up to at most that size.
    explicit EipRecordReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    uint8_t Byte() { return m_bytes[m_at++]; }
    uint32_t U16()
    {
        // This is the same byte order EipPut16 writes.
        const uint32_t value = (uint32_t{m_bytes[m_at]} << 8) | m_bytes[m_at + 1];
        m_at += 2;
        return value;
    }
    uint32_t U32()
    {
        // The high half is read in its own statement. The two calls in (U16() << 16) | U16() would
        // have no fixed order, and the halves could be swapped.
        const uint32_t high = U16();
        return (high << 16) | U16();
    }
    // Skip passes over the padding that the writers fill with zeros. Whatever those bytes hold is
    // ignored on read.
    void Skip(size_t count) { m_at += count; }
    // The last byte of the field ends the text in any case.
    std::string Text(size_t width)
    {
        // Only the first width - 1 bytes are searched for a terminator. With width 16 and no zero
        // byte, the result has 15 characters, which matches what EipPutText can write.
        const auto field = m_bytes.subspan(m_at, width);
        m_at += width;
        const auto end = std::find(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(width - 1), uint8_t{0});
        return plat::Cp1252ToUtf8(std::string(field.begin(), end));
    }
    void Slots(std::span<CEIP_ValueOrTag> items)
    {
        // Each slot takes kStoredSize bytes from the cursor. The number of slots read is the size
        // of the array the record passes in.
        for (CEIP_ValueOrTag& item : items) {
            item.Read(m_bytes.subspan(m_at).first<CEIP_ValueOrTag::kStoredSize>());
            m_at += CEIP_ValueOrTag::kStoredSize;
        }
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

// This writes the slots in the same order Slots reads them back.
void EipPutSlots(std::vector<uint8_t>& out, std::span<const CEIP_ValueOrTag> items)
{
    for (const CEIP_ValueOrTag& item : items)
        item.Write(out);
}

// Both arrays are indexed by the table's position in the file: device, connection, assembly,
// field. kDeviceFileNames follows the same order.
constexpr const char* kEipTableNames[4] = {"device", "connection", "assembly", "field"};
constexpr size_t kEipRecordSizes[4] = {CEIP_Device::kStoredSize, CEIP_Connection::kStoredSize,
                                       CEIP_Assembly::kStoredSize, CEIP_Field::kStoredSize};

// Where one table's records lie in a ".eth" file.
struct EipTableSlice {
    // offset is the byte index of the table's first record, just past its count. count is the
    // number of records.
    size_t offset = 0;
    size_t count = 0;
};

// Finds the four tables after the file header; false with the name of the
// table that the bytes end in.
bool EipFindTables(std::span<const uint8_t> bytes, std::array<EipTableSlice, 4>& tables, std::string* errorText)
{
    // After the file header, each table has kTableHeaderSize ignored bytes, a 2-byte big-endian
    // count, and then count fixed-size records.
    size_t at = CEIP_Configuration::kFileHeaderSize;
    for (size_t table = 0; table < tables.size(); ++table) {
        const size_t countAt = at + CEIP_Configuration::kTableHeaderSize;
        // The count is read only when both of its bytes exist. Otherwise 0 is used, and the check
        // below fails anyway.
        const size_t count = countAt + 2 <= bytes.size() ? (size_t{bytes[countAt]} << 8) | bytes[countAt + 1] : 0;
        const size_t records = countAt + 2;
        // The first test guarantees that records is at most bytes.size(), so the subtraction
        // cannot wrap. The count is at most 0xFFFF, which keeps the product small.
        if (countAt + 2 > bytes.size() || bytes.size() - records < count * kEipRecordSizes[table]) {
            if (errorText != nullptr)
                *errorText = FormatString("The EtherNet/IP configuration file ends inside its %s table (%zu bytes).",
                                          kEipTableNames[table], bytes.size());
            return false;
        }
        // The next table starts right after this table's last record. Bytes after the fourth table
        // are not looked at.
        tables[table] = {records, count};
        at = records + count * kEipRecordSizes[table];
    }
    return true;
}

}  // namespace

// The names are in the same order as the tables: device, connection, assembly, field.
const std::array<const char*, 4> CEIP_Configuration::kDeviceFileNames = {"e_device.dat", "econnect.dat",
                                                                         "easembly.dat", "e__field.dat"};

// A fixed value is written as FF FF and then its 32 bits. A tag is written as its 4 address bytes
// and then its 16-bit id. Both forms have the same length.
void CEIP_ValueOrTag::Write(std::vector<uint8_t>& out) const
{
    if (kind == kFixed) {
        out.push_back(0xFF);
        out.push_back(0xFF);
        EipPut32(out, value);
        return;
    }
    std::array<uint8_t, 4> address{};
    // EipTagAddress fails for tag id 0 or for an id missing from the project tag list. In that
    // case the slot is written as zeros.
    if (!EipTagAddress(tagId, address)) {
        EipPutZeros(out, kStoredSize);
        return;
    }
    out.insert(out.end(), address.begin(), address.end());
    EipPut16(out, tagId);
}

void CEIP_ValueOrTag::Read(std::span<const uint8_t, kStoredSize> bytes)
{
    // Both forms keep their low 16 bits in bytes 4 and 5. For a tag, the address bytes 0 to 3 are
    // ignored because Write recomputes them from the current tag. An all-zero slot reads as a tag
    // with id 0.
    const uint32_t low = (uint32_t{bytes[4]} << 8) | bytes[5];
    if (bytes[0] == 0xFF && bytes[1] == 0xFF) {
        kind = kFixed;
        // For example, FF FF 00 01 00 02 reads as the fixed value 0x00010002, which is 65538.
        value = (((uint32_t{bytes[2]} << 8) | bytes[3]) << 16) | low;
        tagId = 0;
    } else {
        kind = kTag;
        tagId = low;
        value = 0;
    }
}

// The field order here must match ReadRecord exactly. Both sides depend on the record being
// kStoredSize bytes.
void CEIP_Device::WriteRecord(std::vector<uint8_t>& out) const
{
    EipPut16(out, reserved);
    out.push_back(number);
    out.push_back(flags);
    EipPut16(out, side);
    // The IP address and name are fixed-width text fields, so over-long text is cut to the field
    // width less one.
    EipPutText(out, ipAddress, kIpAddressSize);
    EipPutText(out, name, kNameSize);
    EipPut16(out, timeoutMs);
    EipPut16(out, port);
    EipPutSlots(out, items);
}

void CEIP_Device::ReadRecord(std::span<const uint8_t> bytes)
{
    // The caller must pass at least kStoredSize bytes. ReadTables slices exactly that many for
    // each record.
    EipRecordReader in(bytes.first(kStoredSize));
    reserved = in.U16();
    number = in.Byte();
    flags = in.Byte();
    side = in.U16();
    ipAddress = in.Text(kIpAddressSize);
    name = in.Text(kNameSize);
    timeoutMs = in.U16();
    port = in.U16();
    in.Slots(items);
}

void CEIP_Connection::WriteRecord(std::vector<uint8_t>& out) const
{
    EipPut16(out, reserved);
    // Five single-byte fields are followed by three zero pad bytes, which ReadRecord skips.
    out.insert(out.end(), {number, deviceNumber, outputRunProgram, inputRunProgram, explicitMessage});
    EipPutZeros(out, 3);
    EipPutSlots(out, items);
}

void CEIP_Connection::ReadRecord(std::span<const uint8_t> bytes)
{
    EipRecordReader in(bytes.first(kStoredSize));
    reserved = in.U16();
    number = in.Byte();
    deviceNumber = in.Byte();
    outputRunProgram = in.Byte();
    inputRunProgram = in.Byte();
    explicitMessage = in.Byte();
    in.Skip(3);
    in.Slots(items);
}

void CEIP_Assembly::WriteRecord(std::vector<uint8_t>& out) const
{
    EipPut16(out, reserved);
    out.push_back(number);
    out.push_back(connectionNumber);
    EipPut32(out, classId);
    EipPut32(out, pathInstance);
    EipPut32(out, attributeId);
    EipPut16(out, rpiMs);
    // instance is narrowed to its low byte here and read back with Byte(), so only values 0 to 255
    // come back unchanged.
    out.insert(out.end(), {static_cast<uint8_t>(instance), serviceId, multicast, includeStatusHeader, kind, dataMode});
    // Two zero bytes, useAttributeId and one more zero byte match the Skip(2), Byte, Skip(1)
    // sequence in ReadRecord.
    EipPutZeros(out, 2);
    out.push_back(useAttributeId);
    out.push_back(0);
    EipPutSlots(out, items);
}

void CEIP_Assembly::ReadRecord(std::span<const uint8_t> bytes)
{
    EipRecordReader in(bytes.first(kStoredSize));
    reserved = in.U16();
    number = in.Byte();
    connectionNumber = in.Byte();
    classId = in.U32();
    pathInstance = in.U32();
    attributeId = in.U32();
    rpiMs = in.U16();
    instance = in.Byte();
    serviceId = in.Byte();
    multicast = in.Byte();
    includeStatusHeader = in.Byte();
    kind = in.Byte();
    dataMode = in.Byte();
    in.Skip(2);
    useAttributeId = in.Byte();
    in.Skip(1);
    in.Slots(items);
}

// The bit flag, memory type and word address come from the tag's packed address, and the data type
// and size from the tag itself. With tag id 0 or an unknown tag nothing changes, so block fields
// keep their own memory type, address and size. For example, an address of {0x83, m, 0x01, 0x2C}
// gives bitFlag 0x83 and wordAddress 300.
void CEIP_Field::RefreshFromTag()
{
    const CTagList* tag = tagId != 0 ? GetProjectTagList().FindById(tagId) : nullptr;
    if (tag == nullptr)
        return;
    std::array<uint8_t, 4> address{};
    (void)EipTagAddress(tagId, address);
    bitFlag = address[0];
    dataType = tag->m_nDataType;
    memoryType = address[1];
    wordAddress = (uint32_t{address[2]} << 8) | address[3];
    size = tag->GetByteSize();
}

void CEIP_Field::WriteRecord(std::vector<uint8_t>& out) const
{
    // Eight leading zero bytes are written, and ReadRecord skips them.
    EipPutZeros(out, 8);
    EipPut16(out, number);
    out.push_back(assemblyNumber);
    out.push_back(bitOffset);
    EipPut16(out, wordOffset);
    // A zero pad byte follows memoryType, which is why ReadRecord has Skip(1) at this point.
    out.insert(out.end(), {bitFlag, dataType, memoryType, uint8_t{0}});
    EipPut16(out, wordAddress);
    EipPut16(out, size);
    EipPut16(out, tagId);
}

void CEIP_Field::ReadRecord(std::span<const uint8_t> bytes)
{
    EipRecordReader in(bytes.first(kStoredSize));
    in.Skip(8);
    number = in.U16();
    assemblyNumber = in.Byte();
    bitOffset = in.Byte();
    wordOffset = in.U16();
    bitFlag = in.Byte();
    dataType = in.Byte();
    memoryType = in.Byte();
    in.Skip(1);
    wordAddress = in.U16();
    size = in.U16();
    tagId = in.U16();
}

void CEIP_Configuration::WriteFileHeader(std::vector<uint8_t>& out)
{
    // The header is a big-endian version number followed by zeros up to kFileHeaderSize. Only the
    // version is read back.
    EipPut16(out, kFileVersion);
    EipPutZeros(out, kFileHeaderSize - 2);
}

bool CEIP_Configuration::ReadFileHeader(std::span<const uint8_t> bytes, uint16_t& version)
{
    if (bytes.size() < kFileHeaderSize)
        return false;
    // Only the first two bytes are decoded. The rest of the header is not checked.
    version = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

std::string CEIP_Configuration::GetFilePath(const std::string& projectPath)
{
    // An empty projectPath means the current project's path, g_strProjectPath.
    return GetProjectFileName(projectPath.empty() ? g_strProjectPath : projectPath, PFK_ETHERNET_IP);
}

std::vector<uint8_t> CEIP_Configuration::FileBytes()
{
    // Renumber runs before any record or link number is written.
    Renumber();
    std::vector<uint8_t> out;
    WriteFileHeader(out);

    // Each table in the order of its owners' numbers.
    const auto table = [&out](const auto& records) {
        EipPutZeros(out, kTableHeaderSize);
        EipPut16(out, static_cast<uint32_t>(records.size()));
        for (const auto* record : records)
            record->WriteRecord(out);
    };
    std::vector<const CEIP_Device*> deviceRecords;
    std::vector<const CEIP_Connection*> connectionRecords;
    // Devices follow the list order. Connections are grouped by device and keep each device's list
    // order.
    for (const auto& device : devices) {
        deviceRecords.push_back(device.get());
        for (const auto& connection : ConnectionsOf(device.get()))
            connectionRecords.push_back(connection.get());
    }
    std::vector<const CEIP_Connection*> byNumber = connectionRecords;
    // Assemblies are collected by walking the connections in number order. The stable sort keeps
    // list order among connections with the same number.
    std::stable_sort(byNumber.begin(), byNumber.end(), [](auto* a, auto* b) { return a->number < b->number; });
    std::vector<CEIP_Assembly*> assemblyRecords;
    for (const CEIP_Connection* connection : byNumber)
        for (const auto& assembly : AssembliesOf(connection))
            assemblyRecords.push_back(assembly.get());
    std::vector<CEIP_Assembly*> assembliesByNumber = assemblyRecords;
    std::stable_sort(assembliesByNumber.begin(), assembliesByNumber.end(),
                     [](auto* a, auto* b) { return a->number < b->number; });
    std::vector<const CEIP_Field*> fieldRecords;
    for (const CEIP_Assembly* assembly : assembliesByNumber) {
        const auto found = fields.find(assembly);
        if (found == fields.end())
            continue;
        // Fields are gathered in assembly-number order. An assembly with no entry in fields
        // contributes none.
        for (const auto& field : found->second) {
            // Refreshing each field before it is written makes a tag-linked field carry the tag's
            // current address, type and size.
            field->RefreshFromTag();
            fieldRecords.push_back(field.get());
        }
    }
    table(deviceRecords);
    table(connectionRecords);
    // The assembly table is written in collection order, grouped by connection number, rather than
    // in assembliesByNumber order.
    table(std::vector<const CEIP_Assembly*>(assemblyRecords.begin(), assemblyRecords.end()));
    table(fieldRecords);
    return out;
}

bool CEIP_Configuration::SaveToFile(const std::string& projectPath, std::string* errorText)
{
    // Limits are checked before anything is written. On failure a stop message box is shown, false
    // is returned, errorText is left untouched and the file is unchanged.
    const CEIP_Totals totals = CountTotals();
    if (const std::string limit = CheckLimits(totals.connections, totals.assemblies, totals.fields); !limit.empty()) {
        theApp().AppMessageBox(limit, plat::MB_OK | plat::MB_ICONSTOP);
        return false;
    }
    const std::string path = GetFilePath(projectPath);
    // A file that could not be read stays as it was until the setup is
    // committed: an empty configuration must not take its place.
    if (m_bKeepUnreadableFile && path == GetFilePath()) {
        std::error_code error;
        if (std::filesystem::exists(path, error))
            return true;
    }
    // The file is written through plat::AtomicReplace, which also fills errorText on failure.
    return plat::AtomicReplace(path, FileBytes(), errorText);
}

void CEIP_Configuration::LinkRecords(std::map<uint8_t, std::unique_ptr<CEIP_Device>>& deviceMap,
                                     std::map<uint8_t, std::unique_ptr<CEIP_Connection>>& connectionMap,
                                     std::map<uint8_t, std::unique_ptr<CEIP_Assembly>>& assemblyMap,
                                     CEIP_List<CEIP_Field>& fieldList)
{
    // A record whose owner is not in the file is dropped with what it owns,
    // so that every record kept sits in a list of an existing owner.
    std::map<uint8_t, CEIP_Device*> deviceByNumber;
    // Maps iterate in ascending number order, so devices are appended sorted by number.
    // ConnectionsOf is called for each device before any connection is added.
    for (auto& [number, device] : deviceMap) {
        deviceByNumber[number] = device.get();
        ConnectionsOf(device.get());
        devices.push_back(std::move(device));
    }
    std::map<uint8_t, CEIP_Connection*> connectionByNumber;
    for (auto& [number, connection] : connectionMap) {
        // A connection whose device number is not in the file is skipped. Because it never enters
        // connectionByNumber, its assemblies and their fields are skipped too. Skipped records are
        // freed with the caller's maps.
        const auto owner = deviceByNumber.find(connection->deviceNumber);
        if (owner == deviceByNumber.end())
            continue;
        connectionByNumber[number] = connection.get();
        ConnectionsOf(owner->second).push_back(std::move(connection));
    }
    std::map<uint8_t, CEIP_Assembly*> assemblyByNumber;
    for (auto& [number, assembly] : assemblyMap) {
        const auto owner = connectionByNumber.find(assembly->connectionNumber);
        if (owner == connectionByNumber.end())
            continue;
        assemblyByNumber[number] = assembly.get();
        AssembliesOf(owner->second).push_back(std::move(assembly));
    }
    // Only linked fields are moved out. The rest stay in fieldList and are freed with it.
    for (auto& field : fieldList) {
        const auto owner = assemblyByNumber.find(field->assemblyNumber);
        if (owner != assemblyByNumber.end())
            FieldsOf(owner->second).push_back(std::move(field));
    }
}

bool CEIP_Configuration::ReadTables(std::span<const uint8_t> bytes,
                                    std::map<uint8_t, std::unique_ptr<CEIP_Device>>& deviceMap,
                                    std::map<uint8_t, std::unique_ptr<CEIP_Connection>>& connectionMap,
                                    std::map<uint8_t, std::unique_ptr<CEIP_Assembly>>& assemblyMap,
                                    CEIP_List<CEIP_Field>& fieldList, std::string* errorText)
{
    std::array<EipTableSlice, 4> tables{};
    if (!EipFindTables(bytes, tables, errorText))
        return false;
    // Record index of a table starts at offset + index × record size. EipFindTables has already
    // checked that all these bytes exist.
    const auto records = [&bytes, &tables](size_t table, size_t index) {
        return bytes.subspan(tables[table].offset + index * kEipRecordSizes[table], kEipRecordSizes[table]);
    };
    // Later records replace earlier ones of the same number.
    for (size_t i = 0; i < tables[0].count; ++i) {
        // The constructor values are then overwritten by every field ReadRecord stores.
        auto device = std::make_unique<CEIP_Device>(CEIP_Device::kAdapterSide, 1);
        device->ReadRecord(records(0, i));
        deviceMap[device->number] = std::move(device);
    }
    for (size_t i = 0; i < tables[1].count; ++i) {
        auto connection = std::make_unique<CEIP_Connection>();
        connection->ReadRecord(records(1, i));
        connectionMap[connection->number] = std::move(connection);
    }
    for (size_t i = 0; i < tables[2].count; ++i) {
        auto assembly = std::make_unique<CEIP_Assembly>();
        assembly->ReadRecord(records(2, i));
        assemblyMap[assembly->number] = std::move(assembly);
    }
    for (size_t i = 0; i < tables[3].count; ++i) {
        auto field = std::make_unique<CEIP_Field>();
        field->ReadRecord(records(3, i));
        // Fields are kept in a list rather than a map, so every field record is kept, even when
        // numbers repeat.
        fieldList.push_back(std::move(field));
    }
    return true;
}

bool CEIP_Configuration::ReadFileBytes(std::span<const uint8_t> bytes, std::string* errorText)
{
    // Clearing first means that a failed read leaves an empty configuration.
    Clear();
    uint16_t version = 0;
    if (!ReadFileHeader(bytes, version)) {
        if (errorText != nullptr)
            *errorText = FormatString("The EtherNet/IP configuration file ends inside its header (%zu bytes).",
                                      bytes.size());
        return false;
    }
    // Version 0 goes to the first-version converter. Any other version is read as four tables
    // without being compared to kFileVersion.
    if (version == 0)
        return ConvertFirstVersion(bytes);

    std::map<uint8_t, std::unique_ptr<CEIP_Device>> deviceMap;
    std::map<uint8_t, std::unique_ptr<CEIP_Connection>> connectionMap;
    std::map<uint8_t, std::unique_ptr<CEIP_Assembly>> assemblyMap;
    CEIP_List<CEIP_Field> fieldList;
    if (!ReadTables(bytes, deviceMap, connectionMap, assemblyMap, fieldList, errorText))
        return false;
    // Linking happens only after all four tables have been read, so a truncated file adds no
    // records.
    LinkRecords(deviceMap, connectionMap, assemblyMap, fieldList);
    return true;
}

// Zero blocks or more than two blocks leave an empty configuration and still return true.
bool CEIP_Configuration::ConvertFirstVersion(std::span<const uint8_t> bytes)
{
    std::vector<CEIP_BlockHelper> blocks;
    ReadFirstVersionBlocks(bytes, blocks);
    if (blocks.empty() || blocks.size() > 2)
        return true;
    // Blocks with a nonzero kind fill output assembly 102, and the rest fill input assembly 101.
    auto input = std::make_unique<CEIP_Assembly>(CEIP_Assembly::kInput, 101);
    auto output = std::make_unique<CEIP_Assembly>(CEIP_Assembly::kOutput, 102);
    bool inputUsed = false;
    bool outputUsed = false;
    for (const CEIP_BlockHelper& block : blocks) {
        const bool toOutput = block.kind != 0;
        CEIP_Assembly& assembly = toOutput ? *output : *input;
        // If both blocks have the same kind, they share one assembly. The second block sets
        // dataMode and appends its fields after the first block's.
        bool& used = toOutput ? outputUsed : inputUsed;
        assembly.dataMode = block.dataMode != 0 ? CEIP_Assembly::kTagListMode : CEIP_Assembly::kBlockMode;
        // Fields are listed under the assembly's address, which stays the same after the
        // unique_ptr is moved into the connection's list.
        CEIP_List<CEIP_Field>& list = FieldsOf(&assembly);
        if (block.dataMode == 0) {
            auto field = std::make_unique<CEIP_Field>();
            field->memoryType = block.memoryType;
            field->wordAddress = block.startAddress;
            // A discrete memory type keeps sizeBits as it is. Any other type multiplies it by 16,
            // so 4 becomes 64.
            field->size = IsPlcMemoryTypeDiscrete(block.memoryType) ? block.sizeBits : block.sizeBits * 16;
            list.push_back(std::move(field));
            used = true;
        } else {
            for (const CEIP_MappedEntry& entry : block.entries) {
                auto field = std::make_unique<CEIP_Field>();
                field->wordOffset = entry.wordOffset;
                field->bitOffset = entry.bitOffset;
                field->tagId = entry.tagId;
                list.push_back(std::move(field));
            }
            // A block-mode block always marks its assembly as used. A tag-list block does so only
            // when it has entries.
            used = used || !block.entries.empty();
        }
    }
    // One adapter device numbered 1, with one default connection, receives the used assemblies.
    devices.push_back(std::make_unique<CEIP_Device>(CEIP_Device::kAdapterSide, 1));
    CEIP_List<CEIP_Connection>& deviceConnections = ConnectionsOf(devices.back().get());
    deviceConnections.push_back(std::make_unique<CEIP_Connection>());
    CEIP_List<CEIP_Assembly>& list = AssembliesOf(deviceConnections.back().get());
    for (auto* assembly : {&input, &output}) {
        const bool used = assembly == &input ? inputUsed : outputUsed;
        if (used)
            list.push_back(std::move(*assembly));
        else
            DeleteAssemblyFields(assembly->get());
    }
    return true;
}

bool CEIP_Configuration::LoadFromFile(std::string* errorText)
{
    // A missing file returns false with no error text and leaves m_bKeepUnreadableFile false, so
    // the next save writes a new file.
    Clear();
    m_bKeepUnreadableFile = false;
    const std::string path = GetFilePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    std::vector<uint8_t> bytes;
    std::string readError;
    if (!plat::ReadWholeFile(path, bytes, &readError)) {
        if (errorText != nullptr)
            *errorText = readError;
        // A failed read or parse sets m_bKeepUnreadableFile, so SaveToFile leaves that file in
        // place.
        m_bKeepUnreadableFile = true;
        return false;
    }
    if (!ReadFileBytes(bytes, errorText)) {
        // Clearing again means no part of the failed read remains.
        Clear();
        m_bKeepUnreadableFile = true;
        return false;
    }
    return true;
}

namespace {

// The device file client on a connection.
class EipPlcDeviceFiles final : public IEipDeviceFiles {
public:
    // The client keeps a pointer to comm, so comm must outlive this object.
    explicit EipPlcDeviceFiles(CCommInterface& comm) : m_client(&comm) {}
    bool SelectDrive(char driveLetter) override { return m_client.SelectDrive(driveLetter); }
    bool CopyFileToDevice(const std::string& deviceFileName, const std::string& localPath) override
    {
        return m_client.CopyFileToDevice(deviceFileName, localPath);
    }
    // The client cannot read a device file yet.
    bool CopyFileFromDevice(const std::string&, const std::string&) override { return false; }

private:
    CPlcFileClient m_client;
};

// A temporary file removed when it goes out of scope.
struct EipTemporaryFile {
    // The path is empty when no temporary name could be obtained. Callers check for that before
    // using it.
    EipTemporaryFile() : path(CStrivel().GetTemporaryFileName("eip")) {}
    ~EipTemporaryFile()
    {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing, and a failed removal is
        // ignored.
        if (!path.empty())
            std::filesystem::remove(path, error);
    }
    // Copying is disabled so that only one object ever removes the file.
    EipTemporaryFile(const EipTemporaryFile&) = delete;
    EipTemporaryFile& operator=(const EipTemporaryFile&) = delete;
    std::string path;
};

}  // namespace

std::unique_ptr<IEipDeviceFiles> MakePlcDeviceFiles(CCommInterface& comm)
{
    return std::make_unique<EipPlcDeviceFiles>(comm);
}

bool CEIP_Configuration::SendToDevice(CCommInterface& comm) const
{
    // The device-files object lives only for the duration of this call.
    return SendToDevice(*MakePlcDeviceFiles(comm));
}

// The saved project file is sent, not the in-memory configuration. Each table's records are sent
// without header or count to drive R, under the table's name from kDeviceFileNames.
bool CEIP_Configuration::SendToDevice(IEipDeviceFiles& device) const
{
    std::vector<uint8_t> bytes;
    // The version is read but not checked here.
    uint16_t version = 0;  // not checked: the tables are sent as they stand
    if (!plat::ReadWholeFile(GetFilePath(), bytes) || !ReadFileHeader(bytes, version))
        return false;
    std::array<EipTableSlice, 4> tables{};
    if (!EipFindTables(bytes, tables, nullptr))
        return false;
    const EipTemporaryFile temporary;
    if (temporary.path.empty())
        return false;
    for (size_t table = 0; table < tables.size(); ++table) {
        const auto slice = std::span<const uint8_t>(bytes).subspan(tables[table].offset,
                                                                   tables[table].count * kEipRecordSizes[table]);
        // The drive is selected before every copy. The loop stops at the first failure, and tables
        // already copied stay on the device.
        if (!plat::AtomicReplace(temporary.path, slice) || !device.SelectDrive('R') ||
            !device.CopyFileToDevice(kDeviceFileNames[table], temporary.path))
            return false;
    }
    return true;
}

// A whole file under kImportFileName is tried first. Otherwise the .eth file is rebuilt from the
// four table files with a fresh header.
bool CEIP_Configuration::ReadFromDevice(IEipDeviceFiles& device, const std::string& projectPath)
{
    if (!device.SelectDrive('R'))
        return false;
    const std::string path = GetFilePath(projectPath);
    if (device.CopyFileFromDevice(kImportFileName, path))
        return true;
    std::vector<uint8_t> out;
    WriteFileHeader(out);
    const EipTemporaryFile temporary;
    bool complete = !temporary.path.empty();
    // Because of the && chain, once a step fails no further device calls are made, and complete
    // stays false.
    for (size_t table = 0; table < kDeviceFileNames.size(); ++table) {
        std::vector<uint8_t> records;
        complete = complete && device.SelectDrive('R') &&
                   device.CopyFileFromDevice(kDeviceFileNames[table], temporary.path) &&
                   plat::ReadWholeFile(temporary.path, records);
        // A partial trailing record is dropped: with 20-byte records and 45 bytes, count is 2 and
        // 40 bytes are kept. The 0xFFFF cap fits the 16-bit count field.
        const size_t count = complete ? std::min<size_t>(records.size() / kEipRecordSizes[table], 0xFFFF) : 0;
        EipPutZeros(out, kTableHeaderSize);
        EipPut16(out, static_cast<uint32_t>(count));
        out.insert(out.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count * kEipRecordSizes[table]));
    }
    // AtomicReplace is evaluated first, so the file is written even when complete is false. In
    // that case the remaining tables are empty and the result is false.
    return plat::AtomicReplace(path, out) && complete;
}

bool EipTagAddress(uint32_t tagId, std::array<uint8_t, 4>& address)
{
    // Zeroing first means a false result leaves four zero bytes.
    address = {};
    const CTagList* tag = tagId != 0 ? GetProjectTagList().FindById(tagId) : nullptr;
    if (tag == nullptr)
        return false;
    uint8_t bit = 0;
    // A bit tag gets 0x80 plus its bit number in byte 0, so bit 5 becomes 0x85. Any other tag
    // leaves 0.
    if (tag->GetAddressBit(&bit))
        address[0] = static_cast<uint8_t>(0x80 + bit);
    // Bytes 1 to 3 are copied from the tag's address bytes when it has them. Otherwise they stay
    // zero.
    if (const uint8_t* bytes = tag->GetAddressBytes()) {
        address[1] = bytes[0];
        address[2] = bytes[1];
        address[3] = bytes[2];
    }
    return true;
}
