/*
 * Validates a log file base name against an ordered series of rules and turns the first failure
 * into the message the user sees. CheckLogFileName stops at the first broken rule, so ".." reports
 * DotName rather than LeadingDot, and a name that is too long is never scanned for characters.
 * LogFileNameErrorText then builds its text from the error plus the character or reserved name
 * that the check stored.
 */
#include "plclib/LogFileName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Only whole names are compared, so "CON" is refused but "CON.txt" and "LPT5" pass; the entry as
// spelled here is what the result reports.
constexpr std::array<const char*, 31> kLogFileReservedNames{
    "LPT1",     "$MFTMirr", "$ObjId",  "CON",     "LPT2",    "$LogFile", "$Reparse", "PRN",
    "LPT3",     "$Volume",  "AUX",     "LPT4",    "$AttrDef", "CLOCK$",  "LST",      "$Bitmap",
    "NUL",      "KEYBD$",   "$Boot",   "COM1",    "SCREEN$", "$BadClus", "COM2",     "$IDLE$",
    "$Secure",  "COM3",     "CONFIG$", "$Upcase", "COM4",    "$Mft",     "$Extend",
};

constexpr std::string_view kLogFileForbiddenCharacters = "[]=*?<>|\":/\\";

// Compares byte by byte through toupper; the unsigned char casts keep bytes above 0x7F from
// reaching toupper as negative values.
bool LogFileNameEqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

LogFileNameCheck CheckLogFileName(std::string_view name)
{
    LogFileNameCheck check;
    if (name.empty()) {
        check.error = LogFileNameError::Empty;
    } else if (name.size() > kMaxLogFileNameBytes) {
        check.error = LogFileNameError::TooLong;
    } else if (name == "." || name == "..") {
        check.error = LogFileNameError::DotName;
    } else if (name.front() == '.') {
        check.error = LogFileNameError::LeadingDot;
    } else if (std::any_of(name.begin(), name.end(), [](char c) {
                   const auto b = static_cast<unsigned char>(c);
                   return b < 0x20 || b == 0x7F;
               })) {
        check.error = LogFileNameError::ControlCharacter;
    } else if (const size_t at = name.find_first_of(kLogFileForbiddenCharacters); at != std::string_view::npos) {
        check.error = LogFileNameError::ForbiddenCharacter;
        check.character = name[at];
    } else {
        for (const char* reserved : kLogFileReservedNames)
            if (LogFileNameEqualsIgnoringCase(name, reserved)) {
                check.error = LogFileNameError::ReservedName;
                check.reservedName = reserved;
                break;
            }
    }
    return check;
}

std::string LogFileNameErrorText(const LogFileNameCheck& check)
{
    // Every refusal except Empty opens with this line; Empty uses its own one-line prompt.
    const std::string invalid = "Please Enter Valid Fixed File Name.\n";
    switch (check.error) {
    case LogFileNameError::None:
        return {};
    case LogFileNameError::Empty:
        return "Please Enter Fixed File Name";
    case LogFileNameError::TooLong:
        return invalid + "Fixed File Name can have at most " + std::to_string(kMaxLogFileNameBytes) + " characters.";
    case LogFileNameError::DotName:
        return invalid + "Fixed File Name can not be \".\" or \"..\".";
    case LogFileNameError::LeadingDot:
        return invalid + "Fixed File Name can not start with \".\".";
    case LogFileNameError::ControlCharacter:
        return invalid + "Fixed File Name should not contain control characters.";
    case LogFileNameError::ForbiddenCharacter:
        // The page's own wording, spelling kept.
        return invalid + "Fixed File Name should not conatin \"" + std::string(1, check.character) + "\"";
    case LogFileNameError::ReservedName:
        return invalid + "Fixed File Name can not be " + check.reservedName + ".";
    }
    return {};
}
