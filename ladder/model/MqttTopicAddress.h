#pragma once
// Where an MQTT publish instruction's topic lies in the MQTT settings file,
// as the address resolution writes it into the instruction: the network
// configuration answers; the element library installs the lookup so that the
// model resolves it without linking that configuration.

#include <cstdint>
#include <functional>

/// The topic's file offset; 0 when no topic has the ID.
using MqttTopicAddressLookup = std::function<uint16_t(uint32_t topicId)>;

/// An empty lookup resolves every topic to 0.
void SetMqttTopicAddressLookup(MqttTopicAddressLookup lookup);
