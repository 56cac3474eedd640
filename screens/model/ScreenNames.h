#pragma once
// The checks that dialogs and property pages apply to a screen name or a
// screen number typed by the user.

#include <string>

/// The longest screen name, in characters.
inline constexpr int kMaxScreenNameChars = 32;

/// Trimmed of white space, a name of at most 32 characters is valid; a
/// longer one is said ("Screen name must be less than 32 characters.").
bool IsScreenNameLengthValid(const std::string& name);
/// A name that can also name a file or folder: not empty, no tab, blank or
/// full stop at either end, none of the characters " * / : < > ? \ |.
/// Unless quiet, a refusal shows one message. Characters of codes 128 and
/// above are allowed.
bool IsValidScreenNameChars(const std::string& text, bool quiet);
/// Trimmed of white space: an empty text is said ("Error M07_1:  Invalid
/// Screen Name.") and invalid; otherwise its leading digits (as atoi reads
/// them) must give 1 to 999, and a number out of range is refused silently.
bool ValidateScreenNumber(const std::string& text);
