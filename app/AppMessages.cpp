/*
 * Builds message-box texts and shows the boxes. Formatting goes through VFormatString, which
 * FormatString, LoadFormattedString and AppMessageBoxFormat each reach with their own va_list.
 * Texts looked up by string id come from the plat::StringTable singleton. The three AppMessageBox
 * methods pass their text through ShowRewritten, so the program loader's ChangeStr rewrites it
 * before display; the fatal-error boxes do not go through it. OnFatalError sets the fatal flag,
 * for code 9 also saves settings and posts a quit, then shows two boxes and asks the main window
 * to close. CheckAllocation sends a null pointer there with code 0.
 */
#include "app/AppMessages.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/AppStrings.h"
#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"

namespace {

constexpr const char* kMissingStringText = "Unable to load error string from resources.";

// The text is rewritten by the program loader's ChangeStr before display, while helpId and
// stringId travel in the request unchanged. The return value is whatever the platform box returns.
int ShowRewritten(const std::string& text, uint32_t type, uint32_t helpId, uint32_t stringId)
{
    plat::MessageBoxRequest request;
    request.text = GetProgramLoader().ChangeStr(text);
    request.type = type;
    request.helpId = helpId;
    request.stringId = stringId;
    return plat::ShowMessageBox(request);
}

/// The detail text of a fatal-error code, 0 when the code has none.
uint32_t FatalErrorDetailId(int32_t code)
{
    // Codes 8, 9, 11 and 15, and anything below 0 or above 16, get no detail line. Codes 6 and 14
    // share the writing text.
    switch (code) {
    case 0: return IDS_FATAL_LOW_MEMORY;
    case 1: return IDS_FATAL_CREATING;
    case 2: return IDS_FATAL_OPENING;
    case 3: return IDS_FATAL_CLOSING;
    case 4: return IDS_FATAL_SAVING;
    case 5: return IDS_FATAL_OPENING_SCREEN;
    case 6: return IDS_FATAL_WRITING;
    case 7: return IDS_FATAL_READING;
    case 10: return IDS_FATAL_DOWNLOADING;
    case 12: return IDS_FATAL_RENAMING_SCREEN;
    case 13: return IDS_FATAL_SAVING_ATTRIBUTES;
    case 14: return IDS_FATAL_WRITING;
    case 16: return IDS_FATAL_CROSS_REFERENCE;
    default: return 0;
    }
}

}  // namespace

std::string VFormatString(const char* format, va_list args)
{
    // The buffer starts at 256 characters. vsnprintf is given size() + 1 because the slot past
    // size() holds the string's terminating null, so all size() characters can be filled.
    std::string result(256, '\0');
    for (;;) {
        va_list attempt;
        // vsnprintf consumes the list it is given, so each pass works on a fresh copy and args
        // stays usable for a retry.
        va_copy(attempt, args);
        const int needed = std::vsnprintf(result.data(), result.size() + 1, format, attempt);
        va_end(attempt);
        // A negative result means an encoding or format error, and the caller gets an empty
        // string.
        if (needed < 0)
            return {};
        if (static_cast<size_t>(needed) <= result.size()) {
            result.resize(static_cast<size_t>(needed));
            return result;
        }
        // Example: an output of 300 characters returns 300, which is more than 256, so the buffer
        // becomes exactly 300 characters and the second pass fits.
        result.assign(static_cast<size_t>(needed), '\0');
    }
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

std::string LoadFormattedString(uint32_t stringId, ...)
{
    const std::string format = plat::StringTable::Instance().Load(stringId);
    va_list args;
    va_start(args, stringId);
    std::string result = VFormatString(format.c_str(), args);
    va_end(args);
    return result;
}

int32_t StringToInt(std::string text)
{
    // Text with no leading digits gives 0. strtoll itself saturates at the long long limits, and
    // the clamps below then hold the value at 32 bits: "3000000000" gives INT32_MAX.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

void CheckAllocation(const void* pointer)
{
    if (pointer == nullptr)
        theApp().OnFatalError(0);
}

int CTarvoApp::AppMessageBox(const std::string& text, uint32_t type, uint32_t helpId)
{
    return ShowRewritten(text, type, helpId, 0);
}

int CTarvoApp::AppMessageBoxById(uint32_t stringId, uint32_t type, uint32_t helpId)
{
    return ShowRewritten(plat::StringTable::Instance().Load(stringId), type, helpId, stringId);
}

int CTarvoApp::AppMessageBoxFormat(uint32_t stringId, uint32_t type, ...)
{
    // Find, unlike Load, tells a missing id apart from an empty text. On a miss a fixed box is
    // shown instead, and the caller gets the platform's safe answer for the requested button type
    // rather than the user's click.
    const std::optional<std::string> format = plat::StringTable::Instance().Find(stringId);
    if (!format) {
        ShowRewritten(kMissingStringText, plat::MB_OK, 0, stringId);
        return plat::SafeAnswerFor(type);
    }
    va_list args;
    va_start(args, type);
    const std::string text = VFormatString(format->c_str(), args);
    va_end(args);
    return ShowRewritten(text, type, 0, stringId);
}

void CTarvoApp::OnFatalError(int32_t code)
{
    m_bFatalErrorRaised = true;
    // Only code 9 saves settings and posts a quit before the boxes; the boxes and the close
    // request below still follow for it.
    if (code == 9) {
        // Before the registry root is set there is nothing to save to.
        if (HasSettingsProfile())
            SaveSettings();
        WindowHooks().PostQuitMessage(0);
    }
    const plat::StringTable& strings = plat::StringTable::Instance();
    plat::MessageBoxRequest problem;
    problem.text = strings.Load(IDS_FATAL_PROBLEM);
    // The fixed text says nothing of what happened; the code's own text does.
    if (const uint32_t detail = FatalErrorDetailId(code); detail != 0)
        problem.text += "\n" + strings.Load(detail);
    problem.caption = strings.Load(IDS_FATAL_CAPTION);
    problem.type = plat::MB_OK | plat::MB_ICONEXCLAMATION;
    problem.stringId = IDS_FATAL_PROBLEM;
    plat::ShowMessageBox(problem);

    plat::MessageBoxRequest exiting;
    exiting.text = strings.Load(IDS_FATAL_EXITING);
    exiting.caption = problem.caption;
    exiting.type = plat::MB_OK | plat::MB_ICONSTOP;
    exiting.stringId = IDS_FATAL_EXITING;
    plat::ShowMessageBox(exiting);

    // The close request is posted only after both boxes have been shown.
    WindowHooks().PostCloseMainWindow();
}
