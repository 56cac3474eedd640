#pragma once
// The language, 1 to 9, whose texts the editors of multi-language texts show
// and edit.

#include <cstdint>
#include <string>
#include <vector>

/// The program-wide editing language, 1 to 9.
[[nodiscard]] int32_t& CurrentEditingLanguage();

/// The nine entries of the language choice: "%d - " and the name of language
/// i from the project attributes.
[[nodiscard]] std::vector<std::string> EditingLanguageChoices();

/// The language a message list shows a message in: the editing language
/// when the message has that many languages, else 1.
[[nodiscard]] int32_t ListedLanguage(int32_t languageCount);
