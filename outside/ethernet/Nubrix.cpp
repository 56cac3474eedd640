// Stand-in for the maker's Ethernet library: holds the device configuration
// that the configuration library reads from a file, answers address look-ups
// of the Ethernet-family PLC drivers and the driver compatibility question.
#include "outside/ethernet/EthernetApi.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#define NUBRIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Entry {
    std::string name;  // upper case
    NubrixAddress address;
};

std::mutex g_mutex;
std::vector<Entry> g_entries;
bool g_configured = false;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool ParseLine(const std::string& line, Entry& entry)
{
    std::istringstream in(line);
    std::string name;
    long type = -1, word = -1, bit = 255, access = 0;
    if (!(in >> name >> type >> word))
        return false;
    if (!(in >> bit))
        bit = 255;
    else if (!(in >> access))
        access = 0;
    if (type < 0 || type > 255 || word < 0 || word > 0xFFFF || (bit > 15 && bit != 255) || access < 0 || access > 2)
        return false;
    entry.name = Upper(name);
    entry.address = NubrixAddress{static_cast<uint8_t>(type), static_cast<uint16_t>(word), static_cast<uint8_t>(bit),
                                  static_cast<uint8_t>(access)};
    return true;
}

}  // namespace

NUBRIX_EXPORT uint32_t Nubrix_ApiVersion() { return NUBRIX_API_VERSION; }

// Only the maker's Ethernet family itself takes over a configured device.
NUBRIX_EXPORT int32_t IsDriverCompatible(uint8_t manufacturerCode, uint8_t modelCode)
{
    return manufacturerCode == 0x21 && modelCode == 1 ? 1 : 0;
}

NUBRIX_EXPORT int32_t Nubrix_SetConfiguration(const char* text)
{
    if (text == nullptr)
        return 0;
    std::vector<Entry> entries;
    bool allUnderstood = true;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        Entry entry;
        if (ParseLine(line, entry))
            entries.push_back(std::move(entry));
        else
            allUnderstood = false;
    }
    std::lock_guard lock(g_mutex);
    g_entries = std::move(entries);
    g_configured = true;
    return allUnderstood ? 1 : 0;
}

NUBRIX_EXPORT int32_t Nubrix_IsConfigured()
{
    std::lock_guard lock(g_mutex);
    return g_configured ? 1 : 0;
}

NUBRIX_EXPORT int32_t Nubrix_FindAddress(const char* name, NubrixAddress* address)
{
    if (name == nullptr || address == nullptr)
        return 0;
    const std::string wanted = Upper(name);
    std::lock_guard lock(g_mutex);
    for (const Entry& entry : g_entries) {
        if (entry.name == wanted) {
            *address = entry.address;
            return 1;
        }
    }
    return 0;
}

NUBRIX_EXPORT int32_t Nubrix_NameOfAddress(const NubrixAddress* address, char* text, uint32_t capacity)
{
    if (address == nullptr || text == nullptr || capacity == 0)
        return 0;
    std::lock_guard lock(g_mutex);
    for (const Entry& entry : g_entries) {
        const NubrixAddress& a = entry.address;
        if (a.memoryType == address->memoryType && a.word == address->word && a.bit == address->bit) {
            std::snprintf(text, capacity, "%s", entry.name.c_str());
            return 1;
        }
    }
    return 0;
}
