#pragma once
// The choice of connection: the program-wide communication values, the
// target address of the network kinds, the serial port list with its USB
// details, and the WiFi access-point check.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The address and port of the network kinds: Ethernet the stored ones, the
/// simulator 127.0.0.1 with the stored port, WiFi 192.168.4.1 port 10001.
/// False for the other kinds.
bool GetCommTargetAddress(std::array<uint8_t, 4>& address, int32_t& port);

/// True when useStatus is set and the last status id reported a USB link
/// (bit 7 of byte 27), or when the port is a USB port whose manufacturer is
/// "Kyx" and whose product text is "Virtual Com Port" (or "Virtual Com
/// Port (<port>)").
bool IsVirtualComPort(const std::string& portName, bool useStatus);

/// After a device arrived or went: the port list is read again and the
/// selected port follows it (one port: that one; several without the
/// selected one: the first). Events other than arrival (0x8000) and
/// remove-complete (0x8004) of ports (3) or device interfaces (5) change
/// nothing. The open connection panel shows the new list.
void OnCommDeviceChange(uint32_t eventCode, uint32_t deviceType);
/// Reads the port list again and lets the selected port follow it; true
/// when the list changed. The device-change notice and the open panel's
/// watch (no such notice reaches a program here) both use it.
bool RefreshCommPorts();
/// The selected port after the list changed (the rule above).
[[nodiscard]] std::string FollowPortList(const std::vector<std::string>& ports, const std::string& selected);

/// The SSID in an access point's answer to "GET /wifi/apinfo": the text after
/// {"ap_ssid": " up to the next double quote, at most 49 characters; empty
/// without the key.
[[nodiscard]] std::string ParseAccessPointSsid(const std::string& answer);
/// Asks the access point at address:port (80) for its SSID; at most
/// timeoutMs to connect. Empty when nothing answers.
[[nodiscard]] std::string QueryAccessPointSsid(const std::string& address, int port, int timeoutMs);

/// What the WiFi check found: the text shown and whether the PC is
/// connected to an access point of the product family.
struct CWifiCheckResult {
    std::string text;
    bool connected = false;
};
/// The scan's text from the access points seen ("Kyx_" SSIDs of at least ten
/// characters count) and the SSID of the network the PC is on (may be empty).
[[nodiscard]] CWifiCheckResult WifiScanText(const std::vector<std::string>& ssids, const std::string& current);
/// The whole check: the wireless adapters and the networks they see, else the
/// access point itself.
[[nodiscard]] CWifiCheckResult RunWifiCheck();
