/*
 * Reads and writes the MQTT settings file: a header whose first byte selects the topic format, the
 * broker record, then the topic list. Numbers go to the file as 16-bit values high byte first, and
 * texts as fixed-width Windows-1252 fields. MqttBrokerFields lists the broker fields once, and the
 * read and write paths pass it their own handlers, so both keep the same order. One static
 * configuration is edited through a copy that replaces it only on OK, saved by atomic replacement
 * and copied to drive R of the device.
 */
#include "networks/MqttConfiguration.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "comm/PlcFileClient.h"
#include "networks/SetupFiles.h"
#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "tags/LsbMsb.h"

namespace {

MqttSetupEditor& MqttSetupEditorSlot()
{
    static MqttSetupEditor editor;
    return editor;
}

}  // namespace

// A 32-bit field goes to the file as its low 16 bits, high byte first.
bool MqttWriteNumber(plat::ByteStream& file, uint32_t value)
{
    // Bits above 16 are lost: 70000 (0x11170) is written as 0x1170 = 4464.
    return CLsbMsb::WriteValue(file, static_cast<int32_t>(value & 0xFFFF), CLsbMsb::HighByteFirst);
}

bool MqttReadNumber(plat::ByteStream& file, uint32_t& value)
{
    uint16_t read = 0;
    if (!CLsbMsb::ReadValue(file, read, CLsbMsb::HighByteFirst))
        return false;
    // A read widens to 32 bits, so the upper half is always zero after it.
    value = read;
    return true;
}

// A text in its full width: its characters (at most width - 1), then zeros.
bool MqttWriteText(plat::ByteStream& file, const std::string& text, size_t width)
{
    // The output is always width bytes with a zero last byte, so a 10-wide field holds at most 9
    // characters. The cut counts bytes after conversion to Windows-1252.
    std::vector<uint8_t> field(width, 0);
    const std::string bytes = plat::Utf8ToCp1252(text);
    std::copy_n(bytes.begin(), std::min(bytes.size(), width - 1), field.begin());
    return file.Write(field.data(), field.size());
}

std::string MqttTextOf(const uint8_t* data, size_t width)
{
    // The text stops at the first zero, or at width when there is none.
    const auto* end = std::find(data, data + width, uint8_t{0});
    return plat::Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(end - data)));
}

bool MqttReadText(plat::ByteStream& file, std::string& text, size_t width)
{
    std::vector<uint8_t> field(width, 0);
    if (!file.Read(field.data(), field.size()))
        return false;
    text = MqttTextOf(field.data(), width);
    return true;
}

namespace {

// The broker record's fields in file order, for both directions: text fields
// with their widths, numbers as 32-bit values.
template <class Broker, class Text, class Number>
bool MqttBrokerFields(Broker& broker, Text text, Number number)
{
    using B = MqttBrokerSettings;
    // The && chain stops at the first failing field. Reading and writing share this order, so any
    // change here changes the file layout in both directions.
    return text(broker.address, B::kAddressSize) && text(broker.brokerName, B::kBrokerNameSize) &&
           number(broker.port) && number(broker.keepAlive) && text(broker.clientId, B::kClientIdSize) &&
           text(broker.reservedName1, B::kReservedNameSize) && text(broker.reservedName2, B::kReservedNameSize) &&
           number(broker.reservedValue) && number(broker.tlsMode) && text(broker.userName, B::kUserNameSize) &&
           text(broker.password, B::kPasswordSize) && number(broker.tlsVersion) && number(broker.verifyHostname) &&
           text(broker.caCertificateName, B::kCertificateNameSize);
}

}  // namespace

bool ReadBrokerSettings(plat::ByteStream& file, MqttBrokerSettings& broker)
{
    // The reset means fields not reached after a failed read keep their defaults.
    broker = MqttBrokerSettings{};
    return MqttBrokerFields(
        broker, [&file](std::string& text, size_t width) { return MqttReadText(file, text, width); },
        [&file](uint32_t& value) { return MqttReadNumber(file, value); });
}

bool WriteBrokerSettings(plat::ByteStream& file, const MqttBrokerSettings& broker)
{
    return MqttBrokerFields(
        broker, [&file](const std::string& text, size_t width) { return MqttWriteText(file, text, width); },
        [&file](uint32_t value) { return MqttWriteNumber(file, value); });
}

// Returns the file offset of a topic's block. It skips the header, the broker record and the
// 2-byte count, then for each topic the 2-byte id and, unless it matches, the block. The first
// topic's block is at header + record + 4; the second at header + record + 6 + block size. An
// unknown id gives 0.
uint32_t CMqttConfiguration::GetTopicFileOffset(uint32_t topicId) const
{
    uint32_t offset = kHeaderSize + MqttBrokerSettings::kRecordSize + 2;
    for (const MqttTopic& topic : topics) {
        offset += 2;
        if (topic.topicId == topicId)
            return offset;
        offset += kTopicBlockSize;
    }
    return 0;
}

bool CMqttConfiguration::WriteTopics(plat::ByteStream& file) const
{
    if (!MqttWriteNumber(file, static_cast<uint32_t>(topics.size())))
        return false;
    for (const MqttTopic& topic : topics) {
        std::array<uint8_t, kTopicBlockSize> block{};
        const std::string name = plat::Utf8ToCp1252(topic.name);
        // The name, its zero, then the two flags: the name keeps room for them.
        const size_t length = std::min(name.size(), kTopicBlockSize - 3);
        std::copy_n(name.begin(), length, block.begin());
        // block[length] stays zero from the value initialisation and ends the name.
        block[length + 1] = topic.retain;
        block[length + 2] = topic.qos;
        if (!MqttWriteNumber(file, topic.topicId) || !file.Write(block.data(), block.size()))
            return false;
    }
    return true;
}

bool CMqttConfiguration::ReadTopics(plat::ByteStream& file, bool newFormat)
{
    topics.clear();
    uint32_t count = 0;
    if (!MqttReadNumber(file, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        MqttTopic topic;
        if (!MqttReadNumber(file, topic.topicId))
            return false;
        // The new format keeps the name and flags in the fixed block, with the flags just after
        // the name's zero. The old format has a zero-ended name of any length followed by two flag
        // bytes; that name is cut to 255 bytes before conversion.
        if (newFormat) {
            std::array<uint8_t, kTopicBlockSize> block{};
            if (!file.Read(block.data(), block.size()))
                return false;
            topic.name = MqttTextOf(block.data(), block.size());
            const auto zero = static_cast<size_t>(std::find(block.begin(), block.end(), uint8_t{0}) - block.begin());
            // When the block has no zero, zero equals the block size and both flags become 0.
            topic.retain = zero + 1 < block.size() ? block[zero + 1] : 0;
            topic.qos = zero + 2 < block.size() ? block[zero + 2] : 0;
        } else {
            std::string name;
            if (!plat::ReadZeroEndedBytes(file, name) || !file.ReadByte(topic.retain) || !file.ReadByte(topic.qos))
                return false;
            topic.name = plat::Cp1252ToUtf8(name.substr(0, 255));
        }
        topics.push_back(std::move(topic));
    }
    return true;
}

std::vector<uint8_t> CMqttConfiguration::SettingsFileBytes() const
{
    plat::MemoryFile file;
    std::array<uint8_t, kHeaderSize> header{};
    // A first header byte of 1 marks the fixed-block topic format that WriteTopics writes; reading
    // treats any nonzero byte the same way.
    header[0] = 1;
    // A memory buffer takes every write.
    [[maybe_unused]] const bool written =
        file.Write(header.data(), header.size()) && WriteBrokerSettings(file, broker) && WriteTopics(file);
    return file.TakeBytes();
}

bool CMqttConfiguration::ReadSettingsBytes(const std::vector<uint8_t>& bytes, std::string* errorText)
{
    // The reset means a short file leaves everything after the failing point at its defaults.
    ResetToDefaults();
    plat::MemoryFile file(bytes);
    std::array<uint8_t, kHeaderSize> header{};
    const bool complete = file.Read(header.data(), header.size()) && ReadBrokerSettings(file, broker) &&
                          ReadTopics(file, header[0] != 0);
    if (!complete && errorText != nullptr)
        *errorText = "The MQTT settings file ends before its " +
                     std::string(file.Tell() < kHeaderSize ? "header" : (file.Tell() < 480 ? "broker record" : "topics")) +
                     " (" + std::to_string(bytes.size()) + " bytes).";
    return complete;
}

std::string CMqttConfiguration::GetSettingsFilePath(const std::string& projectPath)
{
    // An empty project path falls back to the open project's path.
    return GetProjectFileName(projectPath.empty() ? g_strProjectPath : projectPath, PFK_MQTT);
}

bool CMqttConfiguration::LoadSettingsFile(std::string* errorText)
{
    ResetToDefaults();
    std::vector<uint8_t> bytes;
    return ReadSetupFile(GetSettingsFilePath(), bytes, errorText) && ReadSettingsBytes(bytes, errorText);
}

bool ReadSetupFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* errorText)
{
    std::error_code error;
    // A file that does not exist, or whose check fails, gives false and leaves errorText
    // untouched. LoadSettingsFile then keeps its defaults.
    if (!std::filesystem::exists(path, error))
        return false;
    std::string readError;
    if (plat::ReadWholeFile(path, bytes, &readError))
        return true;
    if (errorText != nullptr)
        *errorText = readError;
    return false;
}

bool CMqttConfiguration::SaveSettingsFile(const std::string& projectPath, std::string* errorText) const
{
    // The whole file is built in memory first and handed to AtomicReplace in one piece.
    return plat::AtomicReplace(GetSettingsFilePath(projectPath), SettingsFileBytes(), errorText);
}

bool CMqttConfiguration::SendSettingsFile(CCommInterface& comm) const
{
    CPlcFileClient client(&comm);
    // The file is sent from disk, not from these settings, so changes not yet saved are not sent.
    return client.SelectDrive('R') && client.CopyFileToDevice(kDeviceFileName, GetSettingsFilePath());
}

CMqttConfiguration& GetMqttConfiguration()
{
    static CMqttConfiguration configuration;
    return configuration;
}

bool CMqttConfiguration::EditSetup()
{
    if (!MqttSetupEditorSlot())
        return false;
    // The editor works on a copy; cancelling leaves this configuration unchanged.
    CMqttConfiguration workingCopy = *this;
    if (!MqttSetupEditorSlot()(workingCopy))
        return false;
    *this = std::move(workingCopy);
    return true;
}

MqttSetupEditor SetMqttSetupEditor(MqttSetupEditor editor)
{
    // Returns the previous editor, so a caller can restore it.
    return std::exchange(MqttSetupEditorSlot(), std::move(editor));
}

bool HasMqttSetupEditor() { return static_cast<bool>(MqttSetupEditorSlot()); }
