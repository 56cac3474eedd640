#pragma once
// The project's Sparkplug B edge-node configuration: the node's identity,
// the broker list, the topic tree and the tags published as metrics. Its
// component file (".spa") is byte for byte the device file "SPARKP.DAT":
//
//   header (182)   10 zero bytes, broker records (listed + 1), the two
//                  publish switches, group/node/device ID (32 each), primary
//                  host ID (64), topic count, published-tag count, 0
//   brokers (470)  the general broker, then each listed broker carrying
//                  the general client ID
//   topics (68)    parent ID, topic ID, name (64)
//   tags (76)      topic ID, bit byte, memory type, word address (2), data
//                  type, flags, words (2), metric name (64), tag ID
//
// Every number is 16 bits, high byte first.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "networks/MqttConfiguration.h"
#include "tags/usage/TagUsage.h"

class CCommInterface;
class IEipDeviceFiles;
namespace plat {
class ByteStream;
}

/// The node's Sparkplug identity; 162 bytes in the device's tables.
struct SparkPlugNodeSettings {
    static constexpr size_t kIdSize = 32, kPrimaryHostIdSize = 64;

    uint8_t publishUsbHostTags = 0;  ///< 0 or 1: the device birth carries the USB host metrics
    uint8_t publishCpuCardTags = 0;  ///< 0 or 1: the device birth carries the CPU card metrics
    std::string groupId;             ///< at most 31 characters each
    std::string nodeId;
    std::string deviceId;            ///< also the name of the root topic
    std::string primaryHostId;       ///< at most 63 characters

    SparkPlugNodeSettings() { SetDefaults(); }
    SparkPlugNodeSettings(const SparkPlugNodeSettings&) = default;
    SparkPlugNodeSettings& operator=(const SparkPlugNodeSettings&) = default;
    /// Everything zero, the three IDs "Group ID", "Node ID" and "Device ID".
    void SetDefaults();
    friend bool operator==(const SparkPlugNodeSettings&, const SparkPlugNodeSettings&) = default;
};

struct SparkPlugTopic {
    static constexpr size_t kNameSize = 64;
    uint32_t topicId = 0;        ///< unique, from 1; 1 is the root (device) topic
    uint32_t parentTopicId = 0;  ///< 0 for the root
    std::string name;            ///< at most 63 characters
    friend bool operator==(const SparkPlugTopic&, const SparkPlugTopic&) = default;
};

/// Flag bits of a published tag.
enum SPARKPLUG_TAG_FLAG : uint8_t {
    SPARKPLUG_TAG_READ_WRITE = 0x01,  ///< clear: read-only
    SPARKPLUG_TAG_STORE = 0x02,
};

struct SparkPlugPublishTag {
    static constexpr size_t kMetricNameSize = 64;
    uint32_t topicId = 0;
    std::string metricName;  ///< at most 63 characters
    uint32_t tagId = 0;
    uint8_t flags = 0;       ///< SPARKPLUG_TAG_FLAG bits
    friend bool operator==(const SparkPlugPublishTag&, const SparkPlugPublishTag&) = default;
};

class CSparkPlugConfiguration {
public:
    static constexpr size_t kHeaderSize = 182, kTopicRecordSize = 68, kPublishTagRecordSize = 76;
    static constexpr size_t kMaxBrokers = 4, kMaxTopics = 16, kMaxPublishTags = 256;
    static constexpr const char* kDeviceFileName = "SPARKP.DAT";
    /// The setup command, also the cross-reference source of the published tags.
    static constexpr uint32_t kSetupCommandId = 33719;

    CSparkPlugConfiguration() { Reset(); }

    /// Node settings and general broker to their defaults, the lists emptied.
    void Reset();

    /// The Sparkplug component file of a base path; empty: the open project's.
    [[nodiscard]] static std::string GetFilePath(const std::string& basePath = {});
    /// Writes the whole configuration by atomic replace; false keeps the old
    /// file and says why in errorText.
    bool WriteFile(const std::string& basePath = {}, std::string* errorText = nullptr) const;
    /// Replaces the configuration by the open project's file (from the
    /// defaults). False when it is missing or damaged; a damaged one also says
    /// so in errorText and keeps the records read before the damage.
    bool ReadFile(std::string* errorText = nullptr);
    /// The file's bytes, and reading them back (false as ReadFile).
    [[nodiscard]] std::vector<uint8_t> FileBytes() const;
    bool ReadBytes(const std::vector<uint8_t>& bytes, std::string* errorText = nullptr);

    /// One published-tag record; the address bytes come from the project's tag.
    static bool WritePublishTag(plat::ByteStream& file, const SparkPlugPublishTag& tag);
    static bool ReadPublishTag(plat::ByteStream& file, SparkPlugPublishTag& tag);

    /// Copies the open project's file, as last saved, to drive 'R' as "SPARKP.DAT".
    static bool SendToDevice(CCommInterface& comm);
    static bool SendToDevice(IEipDeviceFiles& device);
    /// Fetches "SPARKP.DAT" into the component file of the base path; a
    /// device without it gives a default file. False only when the drive
    /// cannot be selected or no file can be written.
    static bool ReadFromDevice(IEipDeviceFiles& device, const std::string& basePath);

    /// The "Sparkplug Setup..." command: the setup sheet on a working copy,
    /// taken over on OK. False when cancelled or no sheet is registered.
    bool RunSetupSheet();
    /// Whether both birth payloads of this configuration fit the device's
    /// buffer; says so when not. No listed broker: no check, true.
    bool CheckPayloadSize() const;

    // Tag upkeep over every published tag, in list order.
    void AddTagUsageEntries(CTagUsageList& entries) const;
    void RemapTagIds();
    void ReleaseTagUses() const;
    void AddTagReferences();

    SparkPlugNodeSettings nodeSettings;
    MqttBrokerSettings generalBroker;
    std::vector<MqttBrokerSettings> brokers;
    std::vector<SparkPlugTopic> topics;
    std::vector<SparkPlugPublishTag> publishTags;

    friend bool operator==(const CSparkPlugConfiguration&, const CSparkPlugConfiguration&) = default;

private:
    /// Gives the file's topics one root named after the device ID when they
    /// have none, several, or one of another name.
    void ConvertRootTopic();
};

/// The "Sparkplug Setup" sheet, run on the working copy it is given; true on OK.
using SparkPlugSetupEditor = std::function<bool(CSparkPlugConfiguration& workingCopy)>;
/// Registered by the sheet's owner; returns the previous editor.
SparkPlugSetupEditor SetSparkPlugSetupEditor(SparkPlugSetupEditor editor);

/// The program's one configuration.
extern CSparkPlugConfiguration theSparkPlugConfiguration;
