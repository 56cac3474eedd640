#pragma once
// What the command layer needs of the application above it: the
// communication settings, the message box with the product-word rewriting,
// and the online manager's mode and exit from debug mode. The application
// registers its own at start-up; until then the defaults below serve
// (settings from CommDefaultSettings(), messages straight to the platform's
// message box, the online manager offline).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CCommInterface;
namespace plat { class DynamicLibrary; }

/// Communication modes (the program-wide setting).
enum class CommModeSetting : int32_t {
    Serial = 0,
    Ethernet = 1,
    Simulator = 2,
    WifiAccessPoint = 3,
    Modem = 4,
    Nubrix = 5,
};

/// The settings that opening a connection reads (registry section "Communication").
struct CommSettings {
    int32_t comMode = 0;
    /// Set from mode 5; it, not the mode, selects the Nubrix connection.
    bool nubrix = false;
    const plat::DynamicLibrary* nubrixModule = nullptr;  ///< not owned
    std::string comPort;
    std::array<uint8_t, 4> ipAddress{192, 168, 0, 1};
    int32_t ethernetPort = 49999;
    /// The panel's WiFi access point and the port the connection dialog names for it.
    std::array<uint8_t, 4> wifiAddress{192, 168, 4, 1};
    int32_t wifiPort = 10001;
};

struct CommServices {
    std::function<CommSettings()> settings;
    /// Shows a message (text, message-box type, string id or 0); returns the button.
    std::function<int(const std::string&, uint32_t, uint32_t)> messageBox;
    /// The online manager's mode: 0 none, 1 monitor, 2 debug.
    std::function<int()> onlineMode;
    /// Takes the PLC out of debug mode through the given connection.
    std::function<void(CCommInterface&)> exitDebugMode;
    /// The editor's online state: 0 offline, 1 reading for going online, 2 online.
    std::function<int()> editorOnlineState;
};

/// Installs the services; members left empty keep their defaults.
void SetCommServices(CommServices services);
/// The settings used while no settings service is installed.
[[nodiscard]] CommSettings& CommDefaultSettings();

/// Messages of the command layer raised on the calling thread go to the sink
/// instead of a message box while it is set (a worker thread hands them to
/// the user interface rather than wait on it); the answer is then IDOK.
using CommMessageSink = std::function<void(const std::string& text, uint32_t type, uint32_t stringId)>;
void SetThreadCommMessageSink(CommMessageSink sink);

// The services as the layer calls them.
[[nodiscard]] CommSettings CurrentCommSettings();
int CommMessageBox(const std::string& text, uint32_t type, uint32_t stringId = 0);
[[nodiscard]] int CurrentOnlineMode();
[[nodiscard]] int CurrentEditorOnlineState();
void ExitDebugModeOn(CCommInterface& comm);
