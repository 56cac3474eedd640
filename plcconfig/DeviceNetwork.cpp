#include "plcconfig/DeviceNetwork.h"

#include <filesystem>

#include "app/ProjectFiles.h"
#include "platform/base/File.h"
#include "tags/PlcMemoryType.h"

namespace {

void PutNetworkWord(std::vector<uint8_t>& bytes, int32_t value)
{
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
}

int32_t GetNetworkWord(const std::vector<uint8_t>& bytes, size_t at) { return (bytes[at] << 8) | bytes[at + 1]; }

}  // namespace

void CLadNetworkMapData::ComputeEnd()
{
    const bool discrete = IsPlcMemoryTypeDiscrete(static_cast<uint8_t>(m_nMemoryType));
    const int32_t totalBytes = discrete ? m_nCount / 8 : m_nCount * 2;
    const int32_t totalBits = discrete ? m_nCount % 8 : 0;
    const int32_t span = totalBytes * 8 + totalBits;
    const int32_t lastBit = m_nNetworkOffset * 16 + m_nStartBit + span - 1;
    m_nEndOffset = lastBit / 16;
    m_nEndBit = lastBit < 0 ? 0 : lastBit % 16;
}

void CLadNetworkMapData::WriteRecord(std::vector<uint8_t>& bytes) const
{
    PutNetworkWord(bytes, m_nMemoryType);
    PutNetworkWord(bytes, m_nStartAddress - 1);
    PutNetworkWord(bytes, m_nCount);
    PutNetworkWord(bytes, m_nNetworkOffset);
    bytes.push_back(static_cast<uint8_t>(m_nStartBit & 0xFF));
    bytes.push_back(m_nDirection ? 1 : 0);
}

void CLadNetworkMapData::ReadRecord(const std::vector<uint8_t>& bytes, size_t& position)
{
    m_nMemoryType = GetNetworkWord(bytes, position);
    m_nStartAddress = GetNetworkWord(bytes, position + 2) + 1;
    m_nCount = GetNetworkWord(bytes, position + 4);
    m_nNetworkOffset = GetNetworkWord(bytes, position + 6);
    m_nStartBit = bytes[position + 8];
    m_nDirection = bytes[position + 9] ? 1 : 0;
    position += kRecordSize;
    ComputeEnd();
}

CLadDeviceNetwork::CLadDeviceNetwork(const CLadDeviceNetwork& other) { *this = other; }

CLadDeviceNetwork& CLadDeviceNetwork::operator=(const CLadDeviceNetwork& other)
{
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
    m_serverAddresses = other.m_serverAddresses;
    m_nTimeZoneDifference = other.m_nTimeZoneDifference;
    m_nNtpPollTime = other.m_nNtpPollTime;
    m_bConfigureEthernet = other.m_bConfigureEthernet;
    m_mapEntries.clear();
    for (const auto& entry : other.m_mapEntries)
        m_mapEntries.push_back(std::make_unique<CLadNetworkMapData>(*entry));
    return *this;
}

void CLadDeviceNetwork::Reset() { *this = CLadDeviceNetwork(); }

std::vector<uint8_t> CLadDeviceNetwork::BuildAttributeString() const
{
    std::vector<uint8_t> bytes = {0, 3, static_cast<uint8_t>(m_nNetworkType)};
    auto append = [&bytes](const auto& octets) { bytes.insert(bytes.end(), octets.begin(), octets.end()); };
    switch (m_nNetworkType) {
    case DEVICE_NETWORK_DEVICENET:
    case DEVICE_NETWORK_PROFIBUS:
        bytes.push_back(static_cast<uint8_t>(m_nDataTimeout));
        bytes.push_back(static_cast<uint8_t>(m_nPollTime));
        PutNetworkWord(bytes, m_nInputWords * 2);
        PutNetworkWord(bytes, m_nOutputWords * 2);
        bytes.push_back(0);
        bytes.push_back(static_cast<uint8_t>(m_nNodeAddress));
        bytes.push_back(m_nNetworkType == DEVICE_NETWORK_DEVICENET ? m_nBaudRate : 0);
        if (m_nNetworkType == DEVICE_NETWORK_PROFIBUS)
            bytes.push_back(0);
        break;
    case DEVICE_NETWORK_ETHERNET:
        if (!m_bConfigureEthernet)
            break;
        append(m_ipAddress);
        append(m_subnetMask);
        append(m_gateway);
        bytes.push_back(0xFF);
        bytes.push_back(0xFF);
        bytes.push_back(static_cast<uint8_t>(m_nDataTimeout));
        bytes.push_back(static_cast<uint8_t>(m_nPollTime));
        append(m_serverAddresses);
        bytes.push_back(0xFF);
        PutNetworkWord(bytes, m_nTimeZoneDifference);
        PutNetworkWord(bytes, m_nNtpPollTime);
        break;
    default:
        break;
    }
    bytes[0] = static_cast<uint8_t>(bytes.size() >> 8);
    bytes[1] = static_cast<uint8_t>(bytes.size() & 0xFF);
    return bytes;
}

bool CLadDeviceNetwork::ReadAttributeString(const std::vector<uint8_t>& bytes, size_t& position)
{
    if (position + 3 > bytes.size())
        return false;
    const size_t length = static_cast<size_t>(GetNetworkWord(bytes, position));
    if (length < 3 || position + length > bytes.size())
        return false;
    const size_t at = position;
    m_nNetworkType = bytes[at + 2];
    switch (m_nNetworkType) {
    case DEVICE_NETWORK_DEVICENET:
    case DEVICE_NETWORK_PROFIBUS:
        if (length < 12)
            return false;
        m_nDataTimeout = bytes[at + 3];
        m_nPollTime = bytes[at + 4];
        m_nInputWords = GetNetworkWord(bytes, at + 5) / 2;
        m_nOutputWords = GetNetworkWord(bytes, at + 7) / 2;
        m_nNodeAddress = bytes[at + 10];
        if (m_nNetworkType == DEVICE_NETWORK_DEVICENET)
            m_nBaudRate = bytes[at + 11];
        break;
    case DEVICE_NETWORK_ETHERNET:
        m_bConfigureEthernet = length >= 36 ? 1 : 0;
        if (!m_bConfigureEthernet)
            break;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 3), 4, m_ipAddress.begin());
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 7), 4, m_subnetMask.begin());
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 11), 4, m_gateway.begin());
        m_nDataTimeout = bytes[at + 17];
        m_nPollTime = bytes[at + 18];
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 19), 12, m_serverAddresses.begin());
        m_nTimeZoneDifference = static_cast<int16_t>(GetNetworkWord(bytes, at + 32));
        m_nNtpPollTime = GetNetworkWord(bytes, at + 34);
        break;
    default:
        break;
    }
    position += length;
    return true;
}

std::vector<uint8_t> CLadDeviceNetwork::BuildMapBlock() const
{
    std::vector<uint8_t> entries;
    uint8_t written = 0;
    for (const auto& entry : m_mapEntries) {
        const int32_t words = entry->m_nDirection == 0 ? m_nInputWords : m_nOutputWords;
        if (entry->m_nEndOffset >= words || written == 255)
            continue;
        entry->WriteRecord(entries);
        ++written;
    }
    // The count is that of the entries written, so the block reads back whole.
    std::vector<uint8_t> block;
    PutNetworkWord(block, static_cast<int32_t>(3 + entries.size()));
    block.push_back(written);
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}

bool CLadDeviceNetwork::ReadMapBlock(const std::vector<uint8_t>& bytes, size_t& position)
{
    m_mapEntries.clear();
    if (position + 3 > bytes.size())
        return false;
    const size_t length = static_cast<size_t>(GetNetworkWord(bytes, position));
    const size_t count = bytes[position + 2];
    if (length < 3 || position + length > bytes.size() || count * CLadNetworkMapData::kRecordSize > length - 3)
        return false;
    size_t at = position + 3;
    for (size_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<CLadNetworkMapData>();
        entry->ReadRecord(bytes, at);
        m_mapEntries.push_back(std::move(entry));
    }
    position += length;
    return true;
}

bool SaveDeviceNetworks(const std::string& projectPath, const CLadDeviceNetwork& ethernet,
                        const CLadDeviceNetwork& fieldbus, std::string* errorText)
{
    std::vector<uint8_t> bytes = ethernet.BuildAttributeString();
    const auto second = fieldbus.BuildAttributeString();
    bytes.insert(bytes.end(), second.begin(), second.end());
    const auto map = fieldbus.BuildMapBlock();
    bytes.insert(bytes.end(), map.begin(), map.end());
    return plat::AtomicReplace(GetProjectFileName(projectPath, PFK_DEVICE_NETWORKS), bytes, errorText);
}

bool LoadDeviceNetworks(const std::string& projectPath, CLadDeviceNetwork& ethernet, CLadDeviceNetwork& fieldbus)
{
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(GetProjectFileName(projectPath, PFK_DEVICE_NETWORKS), bytes) || bytes.size() < 2)
        return true;
    size_t position = 0;
    return ethernet.ReadAttributeString(bytes, position) && fieldbus.ReadAttributeString(bytes, position) &&
           fieldbus.ReadMapBlock(bytes, position);
}
