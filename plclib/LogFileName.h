#pragma once
// The one check of a log file's base name, shared by the Log Data to File
// page, the element's verification and the simulator that creates the file:
// a name that passes is safe to use as one plain file inside the log folder.
//
// Rules, checked in this order:
//   1. not empty;
//   2. at most kMaxLogFileNameBytes bytes (the text as given: UTF-8 in the
//      editor, the tag's bytes in the simulator);
//   3. not "." or "..", and not starting with a dot;
//   4. no control character (bytes 0x00-0x1F and 0x7F);
//   5. none of [ ] = * ? < > | " : / and backslash;
//   6. not one of the device and system names ("CON", "LPT1", "$Mft", ...),
//      compared without regard to case.
// Plain C++ with no dependency, so that the simulator links it as well.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kMaxLogFileNameBytes = 32;

enum class LogFileNameError {
    None,
    Empty,
    TooLong,
    DotName,             ///< "." or ".."
    LeadingDot,
    ControlCharacter,
    ForbiddenCharacter,  ///< the character is in the result
    ReservedName,        ///< the reserved name, as listed, is in the result
};

struct LogFileNameCheck {
    LogFileNameError error = LogFileNameError::None;
    char character = 0;        ///< ForbiddenCharacter
    std::string reservedName;  ///< ReservedName: the name as the list spells it

    [[nodiscard]] bool IsValid() const { return error == LogFileNameError::None; }
};

/// Checks a base name by the rules above; the first rule broken is reported.
[[nodiscard]] LogFileNameCheck CheckLogFileName(std::string_view name);

/// The message the user sees for a refused name ("Please Enter Fixed File
/// Name", "Please Enter Valid Fixed File Name.\n..."); empty for a valid one.
[[nodiscard]] std::string LogFileNameErrorText(const LogFileNameCheck& check);
