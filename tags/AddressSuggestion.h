#pragma once
// The rule of the address suggestion dialog, which edits the start
// addresses of the automatic address search (AutoAddressStart, TagAutoUtil.h).

#include <cstdint>
#include <string>

/// Checks a start address typed for memory type S or R against that type's
/// address range (the typed text read as a number, unsigned; a text that is
/// no number is 0). True with the number in value; false with the message
/// "Valid address range for %s Memory type is %d to %d" in message.
bool CheckSuggestionStartAddress(uint8_t memoryTypeCode, const std::string& text, uint32_t& value,
                                 std::string& message);
