/*
 * Provides the helpers behind the communication selection: the target address for the network
 * modes, whether a serial port is the device's virtual port, keeping the selected port valid when
 * the port list changes, and a check of the wireless access point. The port helpers work on
 * CSerialComm's shared port lists and the global selected port; a device change reloads the list
 * and refills an open selection panel. The wireless check asks the access point for its SSID over
 * plain HTTP on a non-blocking socket with timeouts. WifiScanText turns a list of scanned SSIDs
 * into the message for the user.
 */
#include "comm/ui/CommSelection.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "comm/StatusIdRecord.h"
#include "comm/ui/CommSelectionDlg.h"
#include "outside/comm/SerialComm.h"

namespace {

// Case-insensitive, byte by byte; the cast to unsigned char keeps tolower defined for bytes above
// 127.
bool CommSelectionSameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// A socket closed when it goes.
struct CommSelectionSocket {
    // -1 means no socket, so a return before socket() succeeds closes nothing.
    int fd = -1;
    ~CommSelectionSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

bool GetCommTargetAddress(std::array<uint8_t, 4>& address, int32_t& port)
{
    // Serial and any other modes have no network target and return false, leaving address and port
    // unchanged.
    switch (g_nComMode) {
    case COM_MODE_ETHERNET:
        address = theApp().m_ipAddress;
        port = theApp().m_nEthernetPort;
        return true;
    case COM_MODE_SIMULATOR:
        address = {127, 0, 0, 1};
        port = theApp().m_nEthernetPort;
        return true;
    case COM_MODE_WIFI:
        address = {192, 168, 4, 1};
        port = 10001;
        return true;
    default:
        return false;
    }
}

bool IsVirtualComPort(const std::string& portName, bool useStatus)
{
    // With useStatus, a set top bit in the device status record decides at once, before the port
    // list is consulted.
    if (useStatus && (ProgramStatusIdRecord().bytes[27] & 0x80) != 0)
        return true;
    // The port's own name is not part of a USB product text here, as it is
    // in the friendly names of other systems: the product text alone counts.
    const std::string friendly = "Virtual Com Port (" + portName + ")";
    // Only USB entries from the expected manufacturer whose name matches the port, ignoring case,
    // are checked; either the product text or the description may carry the virtual-port text,
    // with or without the port in brackets.
    for (const auto& info : CSerialComm::m_arrCOMPortInfo) {
        if (!info.usb || info.usbManufacturer != "Kyx" || !CommSelectionSameText(info.name, portName))
            continue;
        for (const std::string& text : {info.usbProduct, info.description})
            if (CommSelectionSameText(text, friendly) || CommSelectionSameText(text, "Virtual Com Port"))
                return true;
    }
    return false;
}

// Keeps the selection valid. A single port is always chosen; with two or more ports, a selection
// not in the list falls back to the first; an empty list keeps the selection. Example: ports A and
// B with selection b keeps b, and selection C becomes A.
std::string FollowPortList(const std::vector<std::string>& ports, const std::string& selected)
{
    if (ports.size() == 1)
        return ports.front();
    if (ports.size() >= 2 &&
        std::none_of(ports.begin(), ports.end(), [&](const std::string& p) { return CommSelectionSameText(p, selected); }))
        return ports.front();
    return selected;
}

void OnCommDeviceChange(uint32_t eventCode, uint32_t deviceType)
{
    // Only the listed event codes for the two listed device types cause a reload; any other
    // notification is ignored.
    if ((eventCode != 0x8000 && eventCode != 0x8004) || (deviceType != 3 && deviceType != 5))
        return;
    (void)RefreshCommPorts();
    // The combo is refilled whether or not the list changed, but only when a selection panel is
    // open.
    if (CCommSelectionDlg* panel = CurrentCommSelectionPanel())
        panel->FillPortCombo();
}

bool RefreshCommPorts()
{
    // The old list is copied before the reload, so the return value tells whether the ports or
    // their order changed.
    const std::vector<std::string> before = CSerialComm::m_arrCOMPortNames;
    CSerialComm::LoadCOMPorts();
    g_strComPort = FollowPortList(CSerialComm::m_arrCOMPortNames, g_strComPort);
    return CSerialComm::m_arrCOMPortNames != before;
}

// Takes the value after the fixed key up to the next quote, or to the end of the text when no
// quote follows. A missing key gives an empty string, and longer values are cut to 49 characters.
std::string ParseAccessPointSsid(const std::string& answer)
{
    static constexpr const char* kKey = "{ \"ap_ssid\": \"";
    const size_t at = answer.find(kKey);
    if (at == std::string::npos)
        return {};
    const size_t first = at + std::strlen(kKey);
    const size_t end = answer.find('"', first);
    std::string ssid = answer.substr(first, end == std::string::npos ? std::string::npos : end - first);
    if (ssid.size() > 49)
        ssid.resize(49);
    return ssid;
}

std::string QueryAccessPointSsid(const std::string& address, int port, int timeoutMs)
{
    CommSelectionSocket sock;
    sock.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock.fd < 0)
        return {};
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return {};
    // The socket is made non-blocking so that poll and timeoutMs bound the connect, instead of the
    // system's own connect timeout.
    const int flags = ::fcntl(sock.fd, F_GETFL, 0);
    ::fcntl(sock.fd, F_SETFL, flags | O_NONBLOCK);
    if (::connect(sock.fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 && errno != EINPROGRESS)
        return {};
    pollfd waitFor{sock.fd, POLLOUT, 0};
    // Writable within the timeout means the connect finished, though not necessarily successfully;
    // SO_ERROR below tells which.
    if (::poll(&waitFor, 1, timeoutMs) != 1)
        return {};
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(sock.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return {};
    static constexpr char kRequest[] = "GET /wifi/apinfo HTTP/1.1\r\n\r\n";
    // The minus one leaves out the terminating NUL. MSG_NOSIGNAL keeps a closed peer from raising
    // SIGPIPE, and a short send counts as failure.
    if (::send(sock.fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kRequest - 1))
        return {};
    // There are at most three reads, each waiting up to timeoutMs, so together with the connect
    // the call can take up to four timeouts. Each chunk is parsed on its own, and the first chunk
    // that yields an SSID wins.
    for (int piece = 0; piece < 3; ++piece) {
        pollfd readable{sock.fd, POLLIN, 0};
        if (::poll(&readable, 1, timeoutMs) != 1)
            return {};
        char buffer[1024];
        const ssize_t got = ::recv(sock.fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return {};
        if (std::string ssid = ParseAccessPointSsid(std::string(buffer, static_cast<size_t>(got))); !ssid.empty())
            return ssid;
    }
    return {};
}

CWifiCheckResult WifiScanText(const std::vector<std::string>& ssids, const std::string& current)
{
    // Keeps only the SSIDs with the device prefix and a total length of 10 to 32 characters.
    std::vector<std::string> list;
    for (const auto& ssid : ssids)
        if (ssid.rfind("Kyx_", 0) == 0 && ssid.size() >= 10 && ssid.size() <= 32)
            list.push_back(ssid);
    std::string listText;
    if (list.empty()) {
        listText = "Kyx WiFi Access Point not available.";
    } else if (list.size() == 1) {
        listText = "Available Kyx WiFi Access Point: " + list.front();
    } else {
        listText = "Available Kyx WiFi Access Points : \n";
        for (const auto& ssid : list)
            listText += "\t" + ssid + "\n";
    }
    CWifiCheckResult result;
    // When not connected, the text is the list text alone if nothing was found, and otherwise a
    // not-connected line above the list. When connected to a listed SSID, connected is true and
    // the list is not shown. When connected elsewhere, the text names the other SSID and then
    // shows the list.
    if (current.empty()) {
        result.text = list.empty() ? listText : "Not Connected to Kyx WiFi Access Point.\n\n" + listText;
    } else if (std::find(list.begin(), list.end(), current) != list.end()) {
        result.connected = true;
        result.text = "Connected to Kyx WiFi SSID : " + current;
    } else {
        result.text = "Connected to SSID : " + current + ".\nNot an Kyx WiFi Access Point.\n\n" + listText;
    }
    return result;
}

namespace {

bool CommSelectionHasWirelessAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    // Stops at the first IPv4 interface with a nonzero address that has a wireless directory in
    // sysfs; the error_code overload keeps a missing path from throwing.
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        std::error_code ec;
        found = in->sin_addr.s_addr != 0 &&
                std::filesystem::exists(std::filesystem::path("/sys/class/net") / entry->ifa_name / "wireless", ec);
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace

CWifiCheckResult RunWifiCheck()
{
    CWifiCheckResult result;
    // Without a wireless IPv4 interface, the result stays not connected with empty text and no
    // connection is tried.
    if (!CommSelectionHasWirelessAddress())
        return result;
    // No wireless scanning library here: the access point itself is asked.
    const std::string ssid = QueryAccessPointSsid("192.168.4.1", 80, 10000);
    // Any nonempty SSID counts as connected; unlike WifiScanText, this check does not test the
    // name against the device prefix.
    if (!ssid.empty()) {
        result.connected = true;
        result.text = "Connected to Kyx WiFi SSID : " + ssid;
    }
    return result;
}
