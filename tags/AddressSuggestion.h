#pragma once
// The program-wide start addresses from which automatic addresses are
// searched: the first S bit and the first R word, both 1-based.

#include <cstdint>
#include <string>

struct CAddressSuggestionStart {
    uint32_t nSBitStart = 1;
    uint32_t nRWordStart = 1;
};
/// The values for the program run (both 1 at start).
[[nodiscard]] CAddressSuggestionStart& AddressSuggestionStart();

/// Checks a start address typed for memory type S or R against that type's
/// address range (the typed text read as a number, unsigned; a text that is
/// no number is 0). True with the number in value; false with the message
/// "Valid address range for %s Memory type is %d to %d" in message.
bool CheckSuggestionStartAddress(uint8_t memoryTypeCode, const std::string& text, uint32_t& value,
                                 std::string& message);
