// Stand-in for the maker's Ethernet library: holds the device configuration
// that the configuration library reads from a file, answers address look-ups
// of the Ethernet-family PLC drivers and the driver compatibility question,
// and carries the device command layer's frames to the configured device
// over TCP (a "DEVICE address port" line; the local simulator otherwise).
#include "outside/ethernet/EthernetApi.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <span>

#include "outside/comm/CommTransport.h"
#include "outside/comm/DeviceFrame.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// C names with default visibility, so the exports can be found by name when the library is loaded
// and the handle is filled.
#define NUBRIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One configured address; the name is stored upper-cased so look-ups can ignore case.
struct Entry {
    std::string name;  // upper case
    NubrixAddress address;
};

// Used as is when no DEVICE line is given; equality compares address and port to decide whether to
// reconnect.
struct DeviceTarget {
    std::string address = "127.0.0.1";
    int port = 49999;
    bool operator==(const DeviceTarget&) const = default;
};

// g_mutex guards g_entries, g_configured and g_target.
std::mutex g_mutex;
std::vector<Entry> g_entries;
bool g_configured = false;
DeviceTarget g_target;

// One connection at a time, reopened when the configured device changes.
std::mutex g_sendMutex;
// Guarded by g_sendMutex; g_transportTarget is the device this transport was created for.
std::unique_ptr<devcomm::TcpTransport> g_transport;
DeviceTarget g_transportTarget;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Accepts "DEVICE address port" with the keyword in any case; the port must be 1-65535, and words
// after it are ignored.
bool ParseDeviceLine(const std::string& line, DeviceTarget& target)
{
    std::istringstream in(line);
    std::string keyword;
    long port = 0;
    if (!(in >> keyword) || Upper(keyword) != "DEVICE" || !(in >> target.address >> port))
        return false;
    if (port < 1 || port > 65535)
        return false;
    target.port = static_cast<int>(port);
    return true;
}

// Reads "NAME TYPE WORD [BIT] [ACCESS]". A missing bit means 255, the whole word, and a missing
// access means 0, read/write. For example "Pump 3 100 4" gives PUMP, type 3, word 100, bit 4,
// access 0. Type outside 0-255, word outside 0-65535, bit outside 0-15 but not 255, or access
// outside 0-2 rejects the line.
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
    // Nonzero only for manufacturer 0x21 with model 1.
    return manufacturerCode == 0x21 && modelCode == 1 ? 1 : 0;
}

NUBRIX_EXPORT int32_t Nubrix_SetConfiguration(const char* text)
{
    if (text == nullptr)
        return 0;
    // Parses into locals and installs them together under the lock, so a look-up sees the old
    // configuration or the new one, never a mix.
    std::vector<Entry> entries;
    DeviceTarget target;
    bool allUnderstood = true;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // CR is stripped for CRLF files; blank lines and lines whose first non-blank character is
        // # are skipped.
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        Entry entry;
        std::istringstream first(line);
        std::string keyword;
        first >> keyword;
        if (Upper(keyword) == "DEVICE") {
            if (!ParseDeviceLine(line, target))
                allUnderstood = false;
        } else if (ParseLine(line, entry))
            entries.push_back(std::move(entry));
        else
            allUnderstood = false;
    }
    // The entries that parsed and the target are installed, and the flag set, even when some line
    // was not understood; the result only reports that.
    std::lock_guard lock(g_mutex);
    g_entries = std::move(entries);
    g_target = target;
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
    // With duplicate names the first entry in file order wins.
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
        // Access is not compared, so the first entry with the same type, word and bit is named;
        // snprintf cuts a long name to capacity - 1 bytes and terminates it.
        if (a.memoryType == address->memoryType && a.word == address->word && a.bit == address->bit) {
            std::snprintf(text, capacity, "%s", entry.name.c_str());
            return 1;
        }
    }
    return 0;
}

// One request frame out, one reply frame back into reply (room for a whole
// frame); nonzero when a reply frame stands there.
NUBRIX_EXPORT uint8_t QvSendPacketWithResp(const uint8_t* request, uint8_t* reply, uint32_t timeoutMs, uint8_t* work)
{
    // The request needs the start byte and a length byte of at least kMinLengthByte; request[1] +
    // 1 bytes are sent, so a length byte of 10 sends 11 bytes from request[0].
    if (request == nullptr || reply == nullptr || work == nullptr || request[0] != devframe::kStartByte ||
        request[1] < devframe::kMinLengthByte)
        return 0;
    DeviceTarget target;
    {
        std::lock_guard lock(g_mutex);
        target = g_target;
    }
    std::lock_guard lock(g_sendMutex);
    // A new transport is made when there is none or the configured device changed since it was
    // made.
    if (!g_transport || !(g_transportTarget == target)) {
        g_transport = std::make_unique<devcomm::TcpTransport>(target.address, target.port);
        g_transportTarget = target;
    }
    const std::atomic<bool> abort{false};
    std::vector<uint8_t> answer;
    // Capped at 60000 ms so the conversion to int cannot overflow.
    const int timeout = static_cast<int>(std::min<uint32_t>(timeoutMs, 60000));
    // Opened only when not open, so a transport closed after a failure is reopened by the next
    // call.
    int result = g_transport->IsOpen() ? 0 : g_transport->Open();
    if (result == 0)
        result = g_transport->Exchange(std::span(request, request[1] + 1u), answer, timeout, abort);
    // On any failure, or a reply shorter than 2 or longer than kMaxFrameBytes, the connection is
    // closed so the next call starts fresh, and reply is left untouched.
    if (result != 0 || answer.size() < 2 || answer.size() > devframe::kMaxFrameBytes) {
        g_transport->Close();
        return 0;
    }
    // The caller's reply buffer must hold up to kMaxFrameBytes bytes.
    std::copy(answer.begin(), answer.end(), reply);
    return 1;
}
