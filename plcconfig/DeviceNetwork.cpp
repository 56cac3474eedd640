/*
 * Serializes the PLC's device-network records and the fieldbus memory map, and checks the values
 * the settings pages and the entry dialog accept. A map entry becomes a 10-byte record, and
 * ComputeEnd derives its end offset and end bit again whenever it is read. CLadDeviceNetwork owns
 * its entries through unique_ptr and builds its variable-length attribute record and its map list
 * from its fields. SaveDeviceNetworks assembles the Ethernet attributes, the fieldbus attributes
 * and the fieldbus map list in memory before replacing the file, and LoadDeviceNetworks reads them
 * back in that order. The check functions return a user message, empty when the value passes.
 */
#include "plcconfig/DeviceNetwork.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "app/ProjectFiles.h"
#include "platform/base/File.h"
#include "tags/PlcMemoryType.h"

namespace {

// Appends the low 16 bits, high byte first; a negative value such as -60 goes out as 0xFF 0xC4.
void PutNetworkWord(std::vector<uint8_t>& bytes, int32_t value)
{
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Gives an unsigned 0..65535 value; callers that need a negative value cast it to int16_t.
int32_t GetNetworkWord(const uint8_t* bytes) { return (bytes[0] << 8) | bytes[1]; }

template <size_t N>
void AppendOctets(std::vector<uint8_t>& bytes, const std::array<uint8_t, N>& octets)
{
    bytes.insert(bytes.end(), octets.begin(), octets.end());
}

// Linear search of g_PlcMemoryTypes by code; gives null when no type has the code, which
// ValidateMapEntry reports as an invalid memory type.
const PLC_MEMORY_TYPE* NetworkMapMemoryType(int32_t code)
{
    for (const auto& type : g_PlcMemoryTypes)
        if (type.code == code)
            return &type;
    return nullptr;
}

std::string NetworkMapText(const char* format, int first, int second)
{
    char text[160];
    // snprintf cuts text longer than the 160-byte buffer instead of overrunning it.
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- map entries

bool CLadNetworkMapData::IsDiscrete() const { return IsPlcMemoryTypeDiscrete(static_cast<uint8_t>(m_nMemoryType)); }

// A discrete count is in bits: 20 bits give 2 whole bytes here and 4 bits from TotalBits. A
// register count of 3 gives 6 bytes.
int32_t CLadNetworkMapData::TotalBytes() const { return IsDiscrete() ? m_nCount / 8 : m_nCount * 2; }

int32_t CLadNetworkMapData::TotalBits() const { return IsDiscrete() ? m_nCount % 8 : 0; }

void CLadNetworkMapData::ComputeEnd()
{
    // The span in bits, rebuilt from whole bytes plus leftover bits: the count itself for discrete
    // types, count × 16 for register types.
    const int32_t span = TotalBytes() * 8 + TotalBits();
    // Example: offset 2, start bit 5, 20 discrete bits give last bit 32 + 5 + 19 = 56, so end
    // offset 3 and end bit 8. Three registers at offset 2, bit 0 end at bit 79, which is offset 4,
    // bit 15.
    const int32_t lastBit = m_nNetworkOffset * 16 + m_nStartBit + span - 1;
    m_nEndOffset = lastBit / 16;
    // A count of 0 at offset 0, bit 0 gives last bit -1. The division truncates toward zero to
    // offset 0, and the guard keeps the end bit at 0 rather than -1.
    m_nEndBit = lastBit < 0 ? 0 : lastBit % 16;
}

bool CLadNetworkMapData::Overlaps(const CLadNetworkMapData& other) const
{
    // Entries of opposite directions sit in different areas, so they never collide.
    if (m_nDirection != other.m_nDirection)
        return false;
    auto range = [](const CLadNetworkMapData& e) {
        // Register entries ignore the start bit and cover whole words. int64_t keeps offset × 16
        // and the sums from overflowing int32_t.
        const int64_t first = int64_t{e.m_nNetworkOffset} * 16 + (e.IsDiscrete() ? e.m_nStartBit : 0);
        const int64_t last = e.IsDiscrete() ? first + e.m_nCount - 1 : (int64_t{e.m_nNetworkOffset} + e.m_nCount) * 16 - 1;
        return std::pair{first, last};
    };
    const auto [a1, a2] = range(*this);
    const auto [b1, b2] = range(other);
    // Two inclusive ranges intersect when each starts no later than the other ends. Example:
    // discrete bits 20..27 (offset 1, bit 4, count 8) meet a one-register entry at offset 1, which
    // covers bits 16..31.
    return a1 <= b2 && b1 <= a2;
}

size_t CLadNetworkMapData::WriteToFile(std::vector<uint8_t>& bytes) const
{
    // Four 16-bit words and two bytes make the 10 bytes of kRecordSize. The end offset and end bit
    // are not stored.
    PutNetworkWord(bytes, m_nMemoryType);
    // Stored zero-based; ReadFromFile adds the 1 back.
    PutNetworkWord(bytes, m_nStartAddress - 1);
    PutNetworkWord(bytes, m_nCount);
    PutNetworkWord(bytes, m_nNetworkOffset);
    bytes.push_back(static_cast<uint8_t>(m_nStartBit & 0xFF));
    // Any nonzero direction is written as 1.
    bytes.push_back(m_nDirection ? 1 : 0);
    return kRecordSize;
}

bool CLadNetworkMapData::WriteToFile(plat::ByteStream& file) const
{
    std::vector<uint8_t> bytes;
    WriteToFile(bytes);
    return file.Write(bytes);
}

bool CLadNetworkMapData::ReadFromFile(plat::ByteStream& file)
{
    std::array<uint8_t, kRecordSize> r{};
    // On a short read the entry keeps its old fields.
    if (!file.Read(r))
        return false;
    m_nMemoryType = GetNetworkWord(&r[0]);
    m_nStartAddress = GetNetworkWord(&r[2]) + 1;
    m_nCount = GetNetworkWord(&r[4]);
    m_nNetworkOffset = GetNetworkWord(&r[6]);
    m_nStartBit = r[8];
    m_nDirection = r[9] ? 1 : 0;
    // Needed because the record carries no end fields. Without it, m_nEndOffset stays stale, and
    // BuildMapEntries and MapAreasCutBy would judge the entry by old values.
    ComputeEnd();
    return true;
}

// ---------------------------------------------------------------- the record

CLadDeviceNetwork::CLadDeviceNetwork(const CLadDeviceNetwork& other) { *this = other; }

// Deep copy: each entry is cloned into a new unique_ptr, so the two records share no entries.
CLadDeviceNetwork& CLadDeviceNetwork::operator=(const CLadDeviceNetwork& other)
{
    // Without this check, clearing m_mapEntries would destroy the very entries about to be copied.
    if (this == &other)
        return *this;
    m_nNetworkType = other.m_nNetworkType;
    m_nDataTimeout = other.m_nDataTimeout;
    m_nPollTime = other.m_nPollTime;
    m_nInputWords = other.m_nInputWords;
    m_nOutputWords = other.m_nOutputWords;
    m_nNodeAddress = other.m_nNodeAddress;
    m_nBaudRate = other.m_nBaudRate;
    m_ipAddress = other.m_ipAddress;
    m_subnetMask = other.m_subnetMask;
    m_gateway = other.m_gateway;
    m_dnsServer1 = other.m_dnsServer1;
    m_dnsServer2 = other.m_dnsServer2;
    m_ntpServer = other.m_ntpServer;
    m_nTimeZoneDifference = other.m_nTimeZoneDifference;
    m_nNtpPollTime = other.m_nNtpPollTime;
    m_bConfigureEthernet = other.m_bConfigureEthernet;
    m_mapEntries.clear();
    for (const auto& entry : other.m_mapEntries)
        m_mapEntries.push_back(std::make_unique<CLadNetworkMapData>(*entry));
    return *this;
}

bool CLadDeviceNetwork::IsEqual(const CLadDeviceNetwork& other) const
{
    const auto fields = [](const CLadDeviceNetwork& n) {
        return std::tie(n.m_nNetworkType, n.m_nDataTimeout, n.m_nPollTime, n.m_nInputWords, n.m_nOutputWords,
                        n.m_nNodeAddress, n.m_nBaudRate, n.m_ipAddress, n.m_subnetMask, n.m_gateway, n.m_dnsServer1,
                        n.m_dnsServer2, n.m_ntpServer, n.m_nTimeZoneDifference, n.m_nNtpPollTime,
                        n.m_bConfigureEthernet);
    };
    // Entries compare by their stored fields only; the derived end offset and end bit are left
    // out.
    const auto entry = [](const CLadNetworkMapData& e) {
        return std::tie(e.m_nMemoryType, e.m_nStartAddress, e.m_nCount, e.m_nNetworkOffset, e.m_nStartBit,
                        e.m_nDirection);
    };
    // The four-iterator std::equal treats lists of different length as unequal, and it compares
    // entries in order.
    return fields(*this) == fields(other) &&
           std::equal(m_mapEntries.begin(), m_mapEntries.end(), other.m_mapEntries.begin(), other.m_mapEntries.end(),
                      [&entry](const auto& a, const auto& b) { return entry(*a) == entry(*b); });
}

void CLadDeviceNetwork::SetDefaults()
{
    // The same values as the member initializers, so a new record and a reset one compare equal.
    m_nNetworkType = DEVICE_NETWORK_NONE;
    m_nDataTimeout = 30;
    m_nPollTime = 0;
    m_nInputWords = 16;
    m_nOutputWords = 16;
    m_nNodeAddress = 1;
    m_nBaudRate = 0;
    m_ipAddress = m_subnetMask = m_gateway = m_dnsServer1 = m_dnsServer2 = m_ntpServer = {};
    m_nTimeZoneDifference = 0;
    m_nNtpPollTime = 0;
    m_bConfigureEthernet = 0;
    m_mapEntries.clear();
}

std::vector<uint8_t> CLadDeviceNetwork::BuildAttributeRecord() const
{
    // Bytes 0 and 1 receive the length once the size is known, and byte 2 holds the type. A record
    // of type none, or an Ethernet record that is not to be configured, stays 3 bytes long.
    std::vector<uint8_t> bytes = {0, 0, static_cast<uint8_t>(m_nNetworkType)};
    if (m_nNetworkType == DEVICE_NETWORK_ETHERNET) {
        if (m_bConfigureEthernet) {
            // Configured Ethernet layout: IP at 3, mask at 7, gateway at 11, two 0xFF at 15,
            // timeout at 17, poll time at 18, DNS servers at 19 and 23, NTP at 27, 0xFF at 31,
            // time zone at 32, NTP poll at 34. That makes 36 bytes, the offsets ReadAttributes
            // reads.
            AppendOctets(bytes, m_ipAddress);
            AppendOctets(bytes, m_subnetMask);
            AppendOctets(bytes, m_gateway);
            bytes.insert(bytes.end(), {0xFF, 0xFF});
            // Only the low byte of the timeout and of the poll time is kept.
            bytes.push_back(static_cast<uint8_t>(m_nDataTimeout));
            bytes.push_back(static_cast<uint8_t>(m_nPollTime));
            AppendOctets(bytes, m_dnsServer1);
            AppendOctets(bytes, m_dnsServer2);
            AppendOctets(bytes, m_ntpServer);
            bytes.push_back(0xFF);
            PutNetworkWord(bytes, m_nTimeZoneDifference);
            PutNetworkWord(bytes, m_nNtpPollTime);
        }
    } else if (m_nNetworkType != DEVICE_NETWORK_NONE) {
        bytes.push_back(static_cast<uint8_t>(m_nDataTimeout));
        bytes.push_back(static_cast<uint8_t>(m_nPollTime));
        // The word counts go out as byte counts; ReadAttributes halves them again.
        PutNetworkWord(bytes, m_nInputWords * 2);
        PutNetworkWord(bytes, m_nOutputWords * 2);
        // Fieldbus layout: timeout at 3, poll time at 4, input bytes at 5, output bytes at 7, a
        // zero at 9 and the node address at 10. That makes 11 bytes, 12 with the DeviceNet baud
        // rate, 13 with Profibus's two zero bytes.
        bytes.push_back(0);
        bytes.push_back(static_cast<uint8_t>(m_nNodeAddress));
        if (m_nNetworkType == DEVICE_NETWORK_DEVICENET)
            bytes.push_back(m_nBaudRate);
        else if (m_nNetworkType == DEVICE_NETWORK_PROFIBUS)
            bytes.insert(bytes.end(), {0, 0});
    }
    // The length counts its own two bytes and the type byte.
    bytes[0] = static_cast<uint8_t>(bytes.size() >> 8);
    bytes[1] = static_cast<uint8_t>(bytes.size() & 0xFF);
    return bytes;
}

bool CLadDeviceNetwork::WriteAttributes(plat::ByteStream& file) const { return file.Write(BuildAttributeRecord()); }

bool CLadDeviceNetwork::ReadAttributes(plat::ByteStream& file)
{
    // Set first so that every early false leaves the type at none.
    m_nNetworkType = DEVICE_NETWORK_NONE;
    const uint64_t start = file.Tell();
    // At least three bytes must remain from the position: two for the length and one for the type.
    if (!(start + 2 < file.Length()))
        return false;
    std::array<uint8_t, 2> head{};
    if (!file.Read(head))
        return false;
    const size_t length = static_cast<size_t>(GetNetworkWord(head.data()));
    // The length is measured from the record's start and includes the 2-byte head. A length that
    // reaches past the file's end is refused before any field is touched.
    if (length <= 2 || start + length > file.Length())
        return false;
    std::vector<uint8_t> r(length);
    // The head is copied in so that indexes into r match BuildAttributeRecord's offsets.
    std::copy(head.begin(), head.end(), r.begin());
    if (!file.Read(std::span(r).subspan(2)))
        return false;
    const int32_t type = r[2];
    m_nNetworkType = type;
    // A record shorter than its type's layout gives only the fields it holds.
    auto has = [length](size_t end) { return end <= length; };
    auto octets = [&r](std::array<uint8_t, 4>& field, size_t at) { std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(at), 4, field.begin()); };
    if (type == DEVICE_NETWORK_ETHERNET) {
        // A 3-byte Ethernet record is the unconfigured one; any longer record marks Ethernet as
        // configured.
        m_bConfigureEthernet = length == 3 ? 0 : 1;
        if (has(15)) {
            octets(m_ipAddress, 3);
            octets(m_subnetMask, 7);
            octets(m_gateway, 11);
        }
        if (has(19)) {
            m_nDataTimeout = r[17];
            m_nPollTime = r[18];
        }
        // The DNS servers need 27 bytes and the NTP block all 36 bytes; a shorter record keeps the
        // old values.
        if (length >= 27) {
            octets(m_dnsServer1, 19);
            octets(m_dnsServer2, 23);
        }
        if (length >= 36) {
            octets(m_ntpServer, 27);
            // The int16_t cast restores a negative time zone difference that PutNetworkWord wrote.
            m_nTimeZoneDifference = static_cast<int16_t>(GetNetworkWord(&r[32]));
            m_nNtpPollTime = GetNetworkWord(&r[34]);
        }
    } else if (type != DEVICE_NETWORK_NONE && has(11)) {
        m_nDataTimeout = r[3];
        m_nPollTime = r[4];
        m_nInputWords = GetNetworkWord(&r[5]) / 2;
        m_nOutputWords = GetNetworkWord(&r[7]) / 2;
        m_nNodeAddress = r[10];
        if (type == DEVICE_NETWORK_DEVICENET && has(12))
            m_nBaudRate = r[11];
    }
    // Gives true even when the record held only part of its type's fields.
    return true;
}

std::vector<uint8_t> CLadDeviceNetwork::BuildMapEntries() const
{
    std::vector<uint8_t> entries;
    uint8_t written = 0;
    for (const auto& entry : m_mapEntries) {
        // Entries that end beyond their area are left out, as is every entry after the 255th one
        // written. Skipped entries leave no gap in the count.
        if (entry->m_nEndOffset >= AreaWords(entry->m_nDirection) || written == kMaxMapEntries)
            continue;
        entry->WriteToFile(entries);
        ++written;
    }
    // The count is that of the entries written, so the list reads back whole.
    std::vector<uint8_t> block;
    // The length counts the two length bytes and the count byte: two entries give 3 + 20 = 23.
    PutNetworkWord(block, static_cast<int32_t>(3 + entries.size()));
    block.push_back(written);
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}

bool CLadDeviceNetwork::WriteMapEntries(plat::ByteStream& file) const { return file.Write(BuildMapEntries()); }

bool CLadDeviceNetwork::ReadMapEntries(plat::ByteStream& file)
{
    // The 3-byte head holds the length word and the count. Only the count at byte 2 is used; it
    // drives the loop.
    std::array<uint8_t, 3> head{};
    if (!file.Read(head))
        return false;
    // Cleared only after the head is read, so a missing head leaves the map as it was.
    m_mapEntries.clear();
    for (uint8_t i = 0; i < head[2]; ++i) {
        auto entry = std::make_unique<CLadNetworkMapData>();
        // A short record stops the loop and keeps the entries read before it.
        if (!entry->ReadFromFile(file))
            return false;
        m_mapEntries.push_back(std::move(entry));
    }
    return true;
}

bool SaveDeviceNetworks(const std::string& projectPath, const CLadDeviceNetwork& ethernet,
                        const CLadDeviceNetwork& fieldbus, std::string* errorText)
{
    plat::MemoryFile file;
    // Everything is assembled in a memory file first, so a failing record leaves the project file
    // untouched. Only the fieldbus record's map is written.
    if (!ethernet.WriteAttributes(file) || !fieldbus.WriteAttributes(file) || !fieldbus.WriteMapEntries(file))
        return false;
    return plat::AtomicReplace(GetProjectFileName(projectPath, PFK_DEVICE_NETWORKS), file.Bytes(), errorText);
}

bool LoadDeviceNetworks(const std::string& projectPath, CLadDeviceNetwork& ethernet, CLadDeviceNetwork& fieldbus)
{
    std::vector<uint8_t> bytes;
    // A missing or nearly empty file is not an error: gives true with both records unchanged.
    if (!plat::ReadWholeFile(GetProjectFileName(projectPath, PFK_DEVICE_NETWORKS), bytes) || bytes.size() < 2)
        return true;
    plat::MemoryFile file(std::move(bytes));
    // Kept in separate constants so the fieldbus record is read even when the Ethernet one fails.
    // The map list is read only when both reads succeed.
    const bool first = ethernet.ReadAttributes(file);
    const bool second = fieldbus.ReadAttributes(file);
    return first && second && fieldbus.ReadMapEntries(file);
}

// ---------------------------------------------------------------- settings checks

CNetworkSettingCheck CheckNetworkSettings(const CLadDeviceNetwork& network)
{
    const bool deviceNet = network.m_nNetworkType == DEVICE_NETWORK_DEVICENET;
    // Ethernet and none have no word counts or node address to check.
    if (!deviceNet && network.m_nNetworkType != DEVICE_NETWORK_PROFIBUS)
        return {};
    const int32_t in = network.m_nInputWords, out = network.m_nOutputWords;
    if (deviceNet) {
        // DeviceNet accepts 1..127 words in each direction. The first failing check is returned.
        if (in < 1 || in > 127)
            return {"Invalid value for Consumed Words!", NETWORK_FIELD_INPUT_WORDS};
        if (out < 1 || out > 127)
            return {"Invalid value for Produced Words!", NETWORK_FIELD_OUTPUT_WORDS};
    } else {
        // Profibus accepts 0..122 words each way. A sum of 209 or more is refused, so 122 + 86 =
        // 208 passes and 122 + 87 does not.
        if (in < 0 || in > 122)
            return {"Invalid value for Input Words!", NETWORK_FIELD_INPUT_WORDS};
        if (out < 0 || out > 122)
            return {"Invalid value for Output Words!", NETWORK_FIELD_OUTPUT_WORDS};
        if (in + out >= 209)
            return {"The sum of Input and Output must be less than 208", NETWORK_FIELD_INPUT_WORDS};
    }
    const int32_t node = network.m_nNodeAddress;
    // DeviceNet node addresses run 0..63, Profibus ones 1..125.
    if (deviceNet ? (node < 0 || node > 63) : (node < 1 || node > 125))
        return {"Invalid Node address", NETWORK_FIELD_NODE_ADDRESS};
    return {};
}

std::string CheckMapPageAreas(const CLadDeviceNetwork& network)
{
    if (network.m_nNetworkType != DEVICE_NETWORK_DEVICENET)
        return {};
    // An area above 128 words keeps the memory map page closed.
    if (network.m_nInputWords > CLadDeviceNetwork::kMaxDeviceNetAreaWords)
        return "The Maximum Input Word for DeviceNet is 128";
    if (network.m_nOutputWords > CLadDeviceNetwork::kMaxDeviceNetAreaWords)
        return "The Maximum Output Word for DeviceNet is 128";
    return {};
}

std::string MapAreasCutBy(const CLadDeviceNetwork& network, int32_t inputWords, int32_t outputWords)
{
    bool input = false, output = false;
    for (const auto& entry : network.m_mapEntries) {
        const int32_t words = entry->m_nDirection == 0 ? inputWords : outputWords;
        // An entry needs m_nEndOffset + 1 words: end offset 15 fits an area of 16 words but not
        // one of 15. The stored end offset is used, so ComputeEnd must have run.
        if (entry->m_nEndOffset + 1 > words)
            (entry->m_nDirection == 0 ? input : output) = true;
    }
    if (input && output)
        return "'Network to PLC' and 'PLC to Network' map areas";
    if (input)
        return "'Network to PLC' map area";
    if (output)
        return "'PLC to Network' map area";
    return {};
}

void ApplyMapAreaSizes(CLadDeviceNetwork& network, int32_t inputWords, int32_t outputWords)
{
    auto& entries = network.m_mapEntries;
    // The same rule as MapAreasCutBy, so the entries it named are exactly the ones deleted.
    // remove_if keeps the order of the remaining entries.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const auto& entry) {
                                     const int32_t words = entry->m_nDirection == 0 ? inputWords : outputWords;
                                     return entry->m_nEndOffset + 1 > words;
                                 }),
                  entries.end());
    network.m_nInputWords = inputWords;
    network.m_nOutputWords = outputWords;
}

// ---------------------------------------------------------------- entry checks, export and import

std::string ValidateMapEntry(const CLadDeviceNetwork& network, const CLadNetworkMapData& entry, int editedIndex)
{
    const PLC_MEMORY_TYPE* type = NetworkMapMemoryType(entry.m_nMemoryType);
    if (type == nullptr)
        return "Invalid memory type";
    // The type's sizeInWords serves as the last valid address.
    const int first = type->firstAddress, last = type->sizeInWords;
    if (entry.m_nStartAddress < first || entry.m_nStartAddress > last)
        return NetworkMapText("The Start at address should be in between %d and %d", first, last);
    // Checked before the count. A count of 0 at the first address fails here, with an end address
    // one below the first.
    if (entry.EndAddress() < first || entry.EndAddress() > last)
        return NetworkMapText("The End at address should be in between %d and %d", first, last);
    if (entry.m_nCount < 1)
        return "Start Address cannot be greater than End Address!";
    // The entry at editedIndex is skipped, so an edited entry is not refused for overlapping its
    // own old range.
    for (size_t i = 0; i < network.m_mapEntries.size(); ++i)
        if (static_cast<int>(i) != editedIndex && network.m_mapEntries[i]->Overlaps(entry))
            return "This range is already defined";
    const int words = network.AreaWords(entry.m_nDirection);
    // ComputeEnd runs on a copy because entry is const and its own end fields may be stale.
    CLadNetworkMapData computed = entry;
    computed.ComputeEnd();
    if (computed.m_nEndOffset >= words || entry.m_nNetworkOffset < 0)
        return NetworkMapText("Offset should be in between %d and %d", 0, words - 1);
    // Only an added entry counts against the limit; replacing an entry leaves the number of
    // entries unchanged.
    if (editedIndex < 0 && network.m_mapEntries.size() >= CLadDeviceNetwork::kMaxMapEntries)
        return "Map entry could not be added because the maximum number of map entries (255) has been reached!";
    return {};
}

bool ExportMemoryMap(const std::filesystem::path& path, const CLadDeviceNetwork& network, std::string* errorText)
{
    // The count is one byte, so entries after the 255th are dropped. Unlike BuildMapEntries, no
    // entry is left out for lying outside its area.
    const size_t count = std::min(network.m_mapEntries.size(), CLadDeviceNetwork::kMaxMapEntries);
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(count)};
    for (size_t i = 0; i < count; ++i)
        network.m_mapEntries[i]->WriteToFile(bytes);
    return plat::AtomicReplace(path, bytes, errorText);
}

bool ImportMemoryMap(const std::filesystem::path& path, CLadDeviceNetwork& network, std::string* errorText)
{
    // Stores the message only when the caller passed a string, and always gives false.
    auto fail = [errorText](std::string text) {
        if (errorText != nullptr)
            *errorText = std::move(text);
        return false;
    };
    std::vector<uint8_t> bytes;
    std::string readError;
    if (!plat::ReadWholeFile(path, bytes, &readError))
        return fail(readError);
    // The size must be exactly one count byte plus 10 bytes per entry. A count of 3 needs 31
    // bytes, so extra or missing bytes are refused before any parsing.
    if (bytes.empty() || bytes.size() != 1 + size_t{bytes[0]} * CLadNetworkMapData::kRecordSize)
        return fail("The memory map file is damaged.");
    plat::MemoryFile file(std::move(bytes));
    uint8_t count = 0;
    (void)file.ReadByte(count);
    // A copy with an empty map checks each entry against the word counts of network and against
    // the file's earlier entries. Overlaps inside the file and the 255-entry limit are caught this
    // way.
    CLadDeviceNetwork imported = network;
    imported.m_mapEntries.clear();
    for (uint8_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<CLadNetworkMapData>();
        if (!entry->ReadFromFile(file))
            return fail("The memory map file is damaged.");
        if (std::string message = ValidateMapEntry(imported, *entry); !message.empty())
            return fail(message);
        imported.m_mapEntries.push_back(std::move(entry));
    }
    // Reached only when every entry has passed, so the map of network changes entirely or not at
    // all.
    network.m_mapEntries = std::move(imported.m_mapEntries);
    return true;
}
