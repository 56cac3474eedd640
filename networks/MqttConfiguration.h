#pragma once
// The project's MQTT configuration: the broker the PLC publishes to and the
// topic list that an MQTT publish instruction's topic ID refers to. Its
// settings file (".mqt") is byte for byte the device file "BROKER.DAT": a
// 10-byte header, the 470-byte broker record, a 2-byte topic count, then one
// 102-byte entry per topic (2-byte ID and a 100-byte block holding the
// name, a zero, the retain and the QoS bytes). Numbers high byte first.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {
class ByteStream;
}
class CCommInterface;

struct MqttTopic {
    std::string name;    ///< at most 64 characters
    uint8_t retain = 0;  ///< 0 or 1
    uint8_t qos = 0;     ///< 0 or 1
    uint32_t topicId = 1;  ///< unique within the list; stays when others are deleted
};

/// One broker, 470 bytes in files; also the broker of the Sparkplug setup.
/// Texts are zero-terminated in their full width in the file.
struct MqttBrokerSettings {
    static constexpr size_t kRecordSize = 470;
    static constexpr size_t kAddressSize = 128, kBrokerNameSize = 128, kClientIdSize = 96, kReservedNameSize = 14,
                            kUserNameSize = 32, kPasswordSize = 32, kCertificateNameSize = 14;

    std::string address = "192.168.0.1";  ///< dotted IPv4
    std::string brokerName;               ///< host name; only the Sparkplug broker list sets it
    uint32_t port = 1883;
    uint32_t keepAlive = 30;  ///< seconds
    std::string clientId;
    std::string reservedName1;
    std::string reservedName2;
    uint32_t reservedValue = 0;
    uint32_t tlsMode = 0;  ///< Sparkplug: 0 none, 1 debugging library, 2 TLS
    std::string userName;
    /// Kept in the clear: the PLC reads this very file to log in.
    std::string password;
    uint32_t tlsVersion = 0;  ///< 0 none, 16 TLS 1.0, 17 TLS 1.1, 18 TLS 1.2
    uint32_t verifyHostname = 0;
    std::string caCertificateName;  ///< device file name of the CA certificate, or empty

    friend bool operator==(const MqttBrokerSettings&, const MqttBrokerSettings&) = default;
};

/// Reads the 470-byte record into the broker, which starts from the
/// defaults; false when the stream ends first (the fields read stay).
bool ReadBrokerSettings(plat::ByteStream& file, MqttBrokerSettings& broker);
/// Writes the 470-byte record; false when the stream refuses.
bool WriteBrokerSettings(plat::ByteStream& file, const MqttBrokerSettings& broker);

// The fields of the settings files (also the Sparkplug file's): a number as
// its low 16 bits high byte first; a text in its full width, at most width - 1
// characters, zero-padded. Each is false when the stream ends or refuses.
bool MqttWriteNumber(plat::ByteStream& file, uint32_t value);
bool MqttReadNumber(plat::ByteStream& file, uint32_t& value);
bool MqttWriteText(plat::ByteStream& file, const std::string& text, size_t width);
bool MqttReadText(plat::ByteStream& file, std::string& text, size_t width);
/// The text of a field up to its first zero (or its width).
[[nodiscard]] std::string MqttTextOf(const uint8_t* data, size_t width);

class CMqttConfiguration {
public:
    static constexpr size_t kHeaderSize = 10;
    static constexpr size_t kTopicBlockSize = 100;
    static constexpr const char* kDeviceFileName = "BROKER.DAT";

    /// The default broker; the topic list emptied.
    void ResetToDefaults()
    {
        broker = MqttBrokerSettings{};
        topics.clear();
    }
    /// File offset of the broker record: 10.
    [[nodiscard]] static uint32_t GetBrokerRecordOffset() { return kHeaderSize; }
    /// File offset of the topic's 100-byte block, 484 + 102 x its list index;
    /// 0 when no topic has the ID.
    [[nodiscard]] uint32_t GetTopicFileOffset(uint32_t topicId) const;

    /// The settings file of a project path; empty: the open project's.
    [[nodiscard]] static std::string GetSettingsFilePath(const std::string& projectPath = {});
    /// Reads the open project's settings file, from the defaults. False when
    /// it is missing or damaged; a damaged one (it exists but ends early)
    /// also says so in errorText and keeps what was read.
    bool LoadSettingsFile(std::string* errorText = nullptr);
    /// Writes the settings file of the project path (empty: the open
    /// project's) by atomic replace; false keeps the old file.
    bool SaveSettingsFile(const std::string& projectPath = {}, std::string* errorText = nullptr) const;
    /// The file's bytes, and reading them back (false as LoadSettingsFile).
    [[nodiscard]] std::vector<uint8_t> SettingsFileBytes() const;
    bool ReadSettingsBytes(const std::vector<uint8_t>& bytes, std::string* errorText = nullptr);
    /// Sends the open project's settings file to drive 'R' as "BROKER.DAT".
    bool SendSettingsFile(CCommInterface& comm) const;

    /// The topic count and entries; the new format has the 100-byte blocks,
    /// the older one zero-terminated names.
    bool WriteTopics(plat::ByteStream& file) const;
    bool ReadTopics(plat::ByteStream& file, bool newFormat);

    /// Shows the "MQTT Setup" sheet on a working copy and keeps its edits
    /// when it is closed with OK; false when it was cancelled or no setup
    /// sheet is registered.
    bool EditSetup();

    MqttBrokerSettings broker;
    std::vector<MqttTopic> topics;
};

/// The "MQTT Setup" sheet, run on the copy it is given; true on OK.
using MqttSetupEditor = std::function<bool(CMqttConfiguration& workingCopy)>;
/// Registered by the setup sheet's owner; returns the previous editor.
MqttSetupEditor SetMqttSetupEditor(MqttSetupEditor editor);
[[nodiscard]] bool HasMqttSetupEditor();

/// The program's one configuration.
[[nodiscard]] CMqttConfiguration& GetMqttConfiguration();
