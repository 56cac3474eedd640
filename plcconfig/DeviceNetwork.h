#pragma once
// Device-network settings of the PLC: a fieldbus slave (DeviceNet, Profibus)
// or its own Ethernet port, with the fieldbus memory map. Stored in the
// project's ".net" file: the Ethernet record's attribute string, the fieldbus
// record's attribute string, then the fieldbus map block (numbers high byte first).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    void WriteRecord(std::vector<uint8_t>& bytes) const;
    /// Reads a record at position (10 bytes must be there) and computes the end.
    void ReadRecord(const std::vector<uint8_t>& bytes, size_t& position);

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
    CLadDeviceNetwork() = default;
    CLadDeviceNetwork(const CLadDeviceNetwork& other);
    CLadDeviceNetwork& operator=(const CLadDeviceNetwork& other);
    virtual ~CLadDeviceNetwork() = default;

    void Reset();
    /// The attribute string sent to the PLC and stored in the ".net" file.
    [[nodiscard]] std::vector<uint8_t> BuildAttributeString() const;
    /// Reads an attribute string at position; false when it is cut short or
    /// its length is below 3.
    bool ReadAttributeString(const std::vector<uint8_t>& bytes, size_t& position);
    /// The map block: length, count, the entries that lie inside their area.
    [[nodiscard]] std::vector<uint8_t> BuildMapBlock() const;
    bool ReadMapBlock(const std::vector<uint8_t>& bytes, size_t& position);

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
    std::array<uint8_t, 12> m_serverAddresses{};  ///< DNS and NTP servers
    int32_t m_nTimeZoneDifference = 0;
    int32_t m_nNtpPollTime = 0;
    uint8_t m_bConfigureEthernet = 0;
    std::vector<std::unique_ptr<CLadNetworkMapData>> m_mapEntries;
};

/// Writes the ".net" file of a project path: Ethernet record, fieldbus record
/// and the fieldbus map block. False, with errorText, keeps the old file.
bool SaveDeviceNetworks(const std::string& projectPath, const CLadDeviceNetwork& ethernet,
                        const CLadDeviceNetwork& fieldbus, std::string* errorText = nullptr);
/// Reads the ".net" file; a missing or short file leaves both records as
/// they are. False when the file is damaged (what was read before stays).
bool LoadDeviceNetworks(const std::string& projectPath, CLadDeviceNetwork& ethernet, CLadDeviceNetwork& fieldbus);
