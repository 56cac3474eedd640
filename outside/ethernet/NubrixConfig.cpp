// The stand-in library's configuration entry points. The configuration is
// its text; a fresh one names the panel port on this machine. Having no
// windows of its own, the library confirms the configuration as it stands
// when asked to edit it (the text can be changed in the archive file).
#include "outside/ethernet/NubrixConfigApi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#define NUBRIX_CONFIG_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int32_t Nubrix_SetConfiguration(const char* text);

namespace {

std::mutex g_configMutex;
std::string g_configText;

}  // namespace

NUBRIX_CONFIG_EXPORT void SetLanguage(int32_t /*language*/) {}

NUBRIX_CONFIG_EXPORT int32_t QvInitCommConfig()
{
    std::lock_guard lock(g_configMutex);
    g_configText = "DEVICE 127.0.0.1 10001\n";
    return 1;
}

NUBRIX_CONFIG_EXPORT int32_t QvSendCommConfigData(const uint8_t* data, uint32_t size)
{
    if (data == nullptr && size != 0)
        return 0;
    std::lock_guard lock(g_configMutex);
    g_configText.assign(reinterpret_cast<const char*>(data), size);
    // The text ends at its first zero byte, as a text does.
    g_configText.resize(std::strlen(g_configText.c_str()));
    return 1;
}

NUBRIX_CONFIG_EXPORT int32_t QvEditCommConfig(int32_t /*parent*/, int32_t /*mode*/)
{
    std::lock_guard lock(g_configMutex);
    return g_configText.empty() ? 0 : 1;
}

NUBRIX_CONFIG_EXPORT uint16_t QvSendConfigFileSize()
{
    std::lock_guard lock(g_configMutex);
    return static_cast<uint16_t>(std::min<size_t>(g_configText.size(), 0xFFFD));
}

NUBRIX_CONFIG_EXPORT int32_t QvArchiveCommConfigData(uint8_t* buffer)
{
    if (buffer == nullptr)
        return 0;
    std::lock_guard lock(g_configMutex);
    std::memcpy(buffer, g_configText.data(), std::min<size_t>(g_configText.size(), 0xFFFD));
    return 1;
}

NUBRIX_CONFIG_EXPORT int32_t QvCommitToPanel()
{
    std::string text;
    {
        std::lock_guard lock(g_configMutex);
        text = g_configText;
    }
    return Nubrix_SetConfiguration(text.c_str());
}
