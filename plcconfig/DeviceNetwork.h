#pragma once
// Device-network settings of the PLC: a fieldbus slave (DeviceNet, Profibus)
// or its own Ethernet port, with the fieldbus memory map. Stored in the
// project's ".net" file: the Ethernet record's attribute record, the fieldbus
// record's attribute record, then the fieldbus map list (numbers high byte first).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class ByteStream;
}

enum DEVICE_NETWORK_TYPE : int32_t {
    DEVICE_NETWORK_NONE = 0,
    DEVICE_NETWORK_ETHERNET = 1,
    DEVICE_NETWORK_DEVICENET = 2,
    DEVICE_NETWORK_PROFIBUS = 3,
};

/// One entry of a fieldbus memory map; its record is 10 bytes: memory type,
/// start address − 1, count, network offset (16-bit each), start bit, direction.
class CLadNetworkMapData {
public:
    static constexpr size_t kRecordSize = 10;

    CLadNetworkMapData() = default;
    CLadNetworkMapData(const CLadNetworkMapData&) = default;
    CLadNetworkMapData& operator=(const CLadNetworkMapData&) = default;
    virtual ~CLadNetworkMapData() = default;

    void Reset() { *this = CLadNetworkMapData(); }
    /// Computes the end offset and end bit from the other fields.
    void ComputeEnd();
    /// Appends the 10-byte record; returns its size.
    size_t WriteToFile(std::vector<uint8_t>& bytes) const;
    [[nodiscard]] bool WriteToFile(plat::ByteStream& file) const;
    /// Reads a record and computes the end; false when 10 bytes are not there.
    [[nodiscard]] bool ReadFromFile(plat::ByteStream& file);

    [[nodiscard]] int32_t EndAddress() const { return m_nStartAddress + m_nCount - 1; }
    /// count × 2 for register types, count / 8 for discrete types.
    [[nodiscard]] int32_t TotalBytes() const;
    /// count modulo 8 for discrete types, 0 for register types.
    [[nodiscard]] int32_t TotalBits() const;
    [[nodiscard]] bool IsDiscrete() const;
    /// Same direction and intersecting network bit ranges.
    [[nodiscard]] bool Overlaps(const CLadNetworkMapData& other) const;

    int32_t m_nMemoryType = 0;
    int32_t m_nStartAddress = 0;
    int32_t m_nCount = 0;
    int32_t m_nNetworkOffset = 0;
    int32_t m_nStartBit = 0;
    uint8_t m_nDirection = 0;  ///< 0 network to PLC, 1 PLC to network
    int32_t m_nEndOffset = 0;
    int32_t m_nEndBit = 0;
};

class CLadDeviceNetwork {
public:
    static constexpr size_t kMaxMapEntries = 255;
    static constexpr int32_t kMaxDeviceNetAreaWords = 128;

    CLadDeviceNetwork() { SetDefaults(); }
    CLadDeviceNetwork(const CLadDeviceNetwork& other);
    CLadDeviceNetwork& operator=(const CLadDeviceNetwork& other);
    virtual ~CLadDeviceNetwork() = default;

    /// Every field to its default, the map emptied.
    void SetDefaults();
    /// The attribute record sent to the PLC and stored in the ".net" file;
    /// its length field equals its size.
    [[nodiscard]] std::vector<uint8_t> BuildAttributeRecord() const;
    [[nodiscard]] bool WriteAttributes(plat::ByteStream& file) const;
    /// Reads one attribute record at the file's position. A record shorter
    /// than 3 bytes or running past the file's end leaves the type at 0 (the
    /// other fields as they were) and gives false. Fields the record does not
    /// hold keep their values; the position ends behind the record.
    bool ReadAttributes(plat::ByteStream& file);
    /// The map list: length (3 + 10 per entry), count, the entries inside their area.
    [[nodiscard]] std::vector<uint8_t> BuildMapEntries() const;
    [[nodiscard]] bool WriteMapEntries(plat::ByteStream& file) const;
    /// Replaces the map by the entries of the map list at the position; false,
    /// with the entries read so far, when the count runs past the file.
    bool ReadMapEntries(plat::ByteStream& file);
    /// Every field and every map entry alike.
    [[nodiscard]] bool IsEqual(const CLadDeviceNetwork& other) const;
    /// The word count of a map area (direction 0 input, 1 output).
    [[nodiscard]] int32_t AreaWords(uint8_t direction) const { return direction == 0 ? m_nInputWords : m_nOutputWords; }

    int32_t m_nNetworkType = DEVICE_NETWORK_NONE;
    int32_t m_nDataTimeout = 30;
    int32_t m_nPollTime = 0;
    int32_t m_nInputWords = 16;
    int32_t m_nOutputWords = 16;
    int32_t m_nNodeAddress = 1;
    uint8_t m_nBaudRate = 0;
    std::array<uint8_t, 4> m_ipAddress{};
    std::array<uint8_t, 4> m_subnetMask{};
    std::array<uint8_t, 4> m_gateway{};
    std::array<uint8_t, 4> m_dnsServer1{};
    std::array<uint8_t, 4> m_dnsServer2{};
    std::array<uint8_t, 4> m_ntpServer{};
    int32_t m_nTimeZoneDifference = 0;
    int32_t m_nNtpPollTime = 0;
    uint8_t m_bConfigureEthernet = 0;
    std::vector<std::unique_ptr<CLadNetworkMapData>> m_mapEntries;
};

/// Writes the ".net" file of a project path: Ethernet record, fieldbus record
/// and the fieldbus map list. False, with errorText, keeps the old file.
bool SaveDeviceNetworks(const std::string& projectPath, const CLadDeviceNetwork& ethernet,
                        const CLadDeviceNetwork& fieldbus, std::string* errorText = nullptr);
/// Reads the ".net" file; a missing file or one shorter than 2 bytes leaves
/// both records as they are. False when the file is damaged (what was read stays).
bool LoadDeviceNetworks(const std::string& projectPath, CLadDeviceNetwork& ethernet, CLadDeviceNetwork& fieldbus);

// ---- the settings as the network type page takes them

/// Which value a refused setting names (the page puts the focus there).
enum NETWORK_SETTING_FIELD : int { NETWORK_FIELD_NONE, NETWORK_FIELD_INPUT_WORDS, NETWORK_FIELD_OUTPUT_WORDS,
                                   NETWORK_FIELD_NODE_ADDRESS };
struct CNetworkSettingCheck {
    std::string message;  ///< empty when the settings pass
    NETWORK_SETTING_FIELD field = NETWORK_FIELD_NONE;
};
/// The word counts and the node address of a DeviceNet or Profibus record,
/// in the order the page checks them on Apply; other types pass.
[[nodiscard]] CNetworkSettingCheck CheckNetworkSettings(const CLadDeviceNetwork& network);
/// The memory map page opens only for DeviceNet areas of at most 128 words:
/// the refusal, or empty.
[[nodiscard]] std::string CheckMapPageAreas(const CLadDeviceNetwork& network);
/// The map areas the new word counts would cut entries from: "'Network to
/// PLC' and 'PLC to Network' map areas", "'Network to PLC' map area", "'PLC
/// to Network' map area", or empty when every entry still fits.
[[nodiscard]] std::string MapAreasCutBy(const CLadDeviceNetwork& network, int32_t inputWords, int32_t outputWords);
/// Takes the new word counts, deleting the entries that end beyond their area.
void ApplyMapAreaSizes(CLadDeviceNetwork& network, int32_t inputWords, int32_t outputWords);

// ---- memory map entries as the entry dialog takes them

/// The check of an entry before it is added (editedIndex -1) or replaces the
/// entry at editedIndex: address range of its memory type, start not above
/// end, no overlap in its direction, end offset inside its area, room under
/// the 255-entry limit. Empty when it passes, else the user message.
[[nodiscard]] std::string ValidateMapEntry(const CLadDeviceNetwork& network, const CLadNetworkMapData& entry,
                                           int editedIndex = -1);
/// Writes the count byte and every entry record to the file the user chose.
bool ExportMemoryMap(const std::filesystem::path& path, const CLadDeviceNetwork& network,
                     std::string* errorText = nullptr);
/// Replaces the map by the file's entries, each checked as ValidateMapEntry
/// checks an added one. A damaged file or a refused entry leaves the map as
/// it was and gives false with the message.
bool ImportMemoryMap(const std::filesystem::path& path, CLadDeviceNetwork& network, std::string* errorText = nullptr);
