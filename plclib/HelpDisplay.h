#pragma once
// The help layer: the PLC utility library shows help through a handler that
// the GUI registers at start-up; with none registered every request fails.

#include <cstdint>
#include <functional>
#include <string>

/// Help commands passed to the handler.
inline constexpr uint32_t HELP_DISPLAY_TOPIC = 0;  ///< the help file's start page
inline constexpr uint32_t HELP_CONTEXT = 15;       ///< the topic of a context id

struct HelpRequest {
    void* window = nullptr;  ///< the window asking, may be null
    std::string helpFile;
    uint32_t command = HELP_DISPLAY_TOPIC;
    uint32_t contextId = 0;  ///< for HELP_CONTEXT
};

/// Shows the help; true when a help window shows the request.
using HelpDisplayHandler = std::function<bool(const HelpRequest&)>;

/// Installs the handler; returns the previous one.
HelpDisplayHandler SetHelpDisplayHandler(HelpDisplayHandler handler);
/// Passes the request to the handler; false with none installed.
bool ShowHelp(const HelpRequest& request);
