#pragma once
// The project's MQTT configuration as the ladder side needs it: the topic
// list that an MQTT publish instruction's topic ID refers to, and where the
// broker record and each topic lie in the settings file the PLC receives
// ("BROKER.DAT": a 10-byte header, the 470-byte broker record, a 2-byte topic
// count, then one 102-byte entry per topic: 2-byte ID and a 100-byte block
// holding the name).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MqttTopic {
    std::string name;    ///< at most 64 characters
    uint8_t retain = 0;  ///< 0 or 1
    uint8_t qos = 0;     ///< 0 or 1
    uint32_t topicId = 1;  ///< unique within the list; stays when others are deleted
};

/// The broker the PLC publishes to (the fields the ladder side shows).
struct MqttBrokerSettings {
    std::string address = "192.168.0.1";
    uint32_t port = 1883;
};

class CMqttConfiguration {
public:
    /// The default broker; the topic list emptied.
    void ResetToDefaults()
    {
        broker = MqttBrokerSettings{};
        topics.clear();
    }
    /// File offset of the broker record: 10.
    [[nodiscard]] static uint32_t GetBrokerRecordOffset() { return 10; }
    /// File offset of the topic's 100-byte block, 484 + 102 x its list index;
    /// 0 when no topic has the ID.
    [[nodiscard]] uint32_t GetTopicFileOffset(uint32_t topicId) const;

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
