#include "networks/MqttConfiguration.h"

uint32_t CMqttConfiguration::GetTopicFileOffset(uint32_t topicId) const
{
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].topicId == topicId)
            return static_cast<uint32_t>(484 + 102 * i);
    return 0;
}

CMqttConfiguration& GetMqttConfiguration()
{
    static CMqttConfiguration configuration;
    return configuration;
}
