#pragma once
// The rules of the small tag dialogs, apart from their windows: the name,
// character count and initial value of a tag added on the spot, the default
// data types, and the column choice of a tag sheet import.

#include <cstdint>
#include <span>
#include <string>

#include "tags/ValueTypeUtilities.h"

class CTagDialogUtilities;

/// The name of a new tag, trimmed and upper case, into name; 0 when it can
/// be used, else the message: 2371 empty, 2369 taken (compared without
/// regard to case) in the local list.
[[nodiscard]] uint32_t CheckNewTagName(const CTagDialogUtilities& access, const std::string& typed, std::string& name);
/// Strings hold an even number of 2 to 126 characters: 0, else 2373.
[[nodiscard]] uint32_t CheckStringCharacterCount(int32_t count);
/// The initial value of a new tag: 0, 2375 when the initial-value records
/// would no longer fit, else 2374 for a text the type does not take (a
/// string longer than its characters, a number outside the type).
[[nodiscard]] uint32_t CheckNewTagInitialValue(const CTagDialogUtilities& access, uint8_t dataType, int32_t charCount,
                                               const std::string& text);
/// The raw value image of a valid initial value text (zero for strings).
[[nodiscard]] ValueImage InitialValueImage(uint8_t dataType, const std::string& text);

/// The default data types of new tags: the first becomes the type, the
/// second too unless the type is DISCRETE or ASCII_STRING.
void SetDefaultTagDataType(uint8_t dataType);
/// DISCRETE, FLOATING_PT_32 and ASCII_STRING are not taken by every object:
/// choosing one as the default asks first.
[[nodiscard]] bool DefaultDataTypeNeedsConfirmation(uint8_t dataType);

/// True when two of the chosen columns are the same.
[[nodiscard]] bool HasRepeatedColumn(std::span<const int32_t> columns);
