#pragma once
// Small text helpers of the shell's own code.

#include <string>
#include <string_view>
#include <vector>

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

/// Appends the comma-separated fields of a CSV line: a field in double
/// quotes may hold commas, two double quotes in it stand for one, and the
/// separator after its closing quote goes with it. An empty last field is
/// not added. Returns the number of fields in the array.
size_t SplitCsvLine(const std::string& text, std::vector<std::string>& fields);
/// The field as a quoted CSV field: empty stays empty, otherwise each double
/// quote doubled and the whole in double quotes.
[[nodiscard]] std::string QuoteCsvField(const std::string& text);
