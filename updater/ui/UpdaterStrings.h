#pragma once
// The updater's string table and its message box by string id.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/StringTable.h"
#include "updater/UpdaterLink.h"

namespace framsey {

void RegisterUpdaterStrings();
/// The text of a string id, empty when it has none.
[[nodiscard]] std::string LoadUpdaterString(uint32_t id);

/// The text formatted with the arguments (which are never taken as a format
/// themselves); empty when the id has no text.
template <typename... Args>
[[nodiscard]] std::string FormatUpdaterString(uint32_t id, Args... args)
{
    const std::string format = LoadUpdaterString(id);
    if (format.empty() || sizeof...(Args) == 0)
        return format;
    char text[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(text, sizeof text, format.c_str(), args...);
#pragma GCC diagnostic pop
    return text;
}

/// Shows the string's text, formatted with the arguments, with the box
/// style; the button pressed. An id without text shows "Unable to load
/// error string from resources.".
template <typename... Args>
int MessageBoxById(uint32_t id, uint32_t style, Args... args)
{
    const std::string text = FormatUpdaterString(id, args...);
    if (text.empty())
        return UpdaterMessage("Unable to load error string from resources.", style);
    return UpdaterMessage(text, style);
}

}  // namespace framsey
