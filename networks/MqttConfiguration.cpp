#include "networks/MqttConfiguration.h"

#include <utility>

namespace {

MqttSetupEditor& MqttSetupEditorSlot()
{
    static MqttSetupEditor editor;
    return editor;
}

}  // namespace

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

bool CMqttConfiguration::EditSetup()
{
    if (!MqttSetupEditorSlot())
        return false;
    CMqttConfiguration workingCopy = *this;
    if (!MqttSetupEditorSlot()(workingCopy))
        return false;
    *this = std::move(workingCopy);
    return true;
}

MqttSetupEditor SetMqttSetupEditor(MqttSetupEditor editor)
{
    return std::exchange(MqttSetupEditorSlot(), std::move(editor));
}

bool HasMqttSetupEditor() { return static_cast<bool>(MqttSetupEditorSlot()); }
