#pragma once
// Small text helpers of the shell's own code.

#include <string>
#include <string_view>

namespace app_text {

/// Removes blanks, tabs and line ends at both ends.
[[nodiscard]] std::string Trim(std::string_view text);
/// ASCII lower case (names and keywords of the system are ASCII).
[[nodiscard]] std::string Lower(std::string_view text);
[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b);
[[nodiscard]] bool EndsWithNoCase(std::string_view text, std::string_view suffix);
/// The text cut to at most maxChars characters (UTF-8 code points), as a fixed
/// text field of that width holds it.
[[nodiscard]] std::string CutToChars(std::string text, size_t maxChars);

}  // namespace app_text
