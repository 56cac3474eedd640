/*
 * Checks a screen name's length and characters and a screen number's range for dialogs, and
 * reports most refusals in a message box through the application object.
 */
#include "screens/model/ScreenNames.h"

#include <string_view>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "screens/model/AnnotationFile.h"

namespace {

constexpr const char* kScreenNameInvalidPath = "Error I02_1: Invalid file name or path.";
constexpr const char* kScreenNameSymbols = "Error I02_2: Invalid file name. Do not use symbols.";
constexpr const char* kScreenNameInvalid = "Error M07_1:  Invalid Screen Name.";
constexpr std::string_view kScreenNameForbidden = "\"*/:<>?\\|";

size_t ScreenNameCharCount(std::string_view utf8)
{
    size_t count = 0;
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so "é", two bytes, counts as one
    // character.
    for (unsigned char byte : utf8)
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

bool ScreenNameEdgeRefused(char c) { return c == '\t' || c == ' ' || c == '.'; }

}  // namespace

bool IsScreenNameLengthValid(const std::string& name)
{
    // Counted after trimming: 32 characters pass and 33 are refused.
    if (ScreenNameCharCount(app_text::Trim(name)) <= size_t(kMaxScreenNameChars))
        return true;
    theApp().AppMessageBox(FormatString("Screen name must be less than %d characters.", kMaxScreenNameChars),
                           plat::MB_OK | plat::MB_ICONINFORMATION);
    return false;
}

bool IsValidScreenNameChars(const std::string& text, bool quiet)
{
    const auto refuse = [&](const char* message, uint32_t icon) {
        if (!quiet)
            theApp().AppMessageBox(message, plat::MB_OK | icon);
        return false;
    };
    if (text.empty())
        return refuse(kScreenNameInvalidPath, plat::MB_ICONINFORMATION);
    // Checked on the untrimmed text, so a leading blank is refused here even though the length
    // check would trim it.
    if (ScreenNameEdgeRefused(text.front()) || ScreenNameEdgeRefused(text.back()))
        return refuse(kScreenNameSymbols, plat::MB_ICONINFORMATION);
    // Forbidden characters get the warning icon, while the edge cases above get the information
    // icon.
    if (text.find_first_of(kScreenNameForbidden) != std::string::npos)
        return refuse(kScreenNameSymbols, plat::MB_ICONWARNING);
    return true;
}

bool ValidateScreenNumber(const std::string& text)
{
    const std::string trimmed = app_text::Trim(text);
    if (trimmed.empty()) {
        theApp().AppMessageBox(kScreenNameInvalid, plat::MB_OK | plat::MB_ICONINFORMATION);
        return false;
    }
    const int number = TextToInt(trimmed);
    // Out of range returns false with no message: "0" and "1000" fail, "12" passes.
    return number >= 1 && number <= 999;
}
