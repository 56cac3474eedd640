#pragma once
// Texts by string id, printf-style formatting, and the allocation check of the
// fatal-error path. Formats always come from the program's own string table
// or from literals, never from data.

#include <cstdarg>
#include <cstdint>
#include <string>

/// The text of a string id (empty when it has none) formatted with the arguments.
[[nodiscard]] std::string LoadFormattedString(uint32_t stringId, ...);
[[nodiscard]] std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[nodiscard]] std::string VFormatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

/// The decimal value of a text by atoi's rules (leading blanks, optional sign,
/// digits up to the first non-digit; 0 when there are none). Values beyond
/// 32 bits are held at the nearest limit.
[[nodiscard]] int32_t StringToInt(std::string text);

/// Sends a null pointer just returned by an allocation to the fatal-error path
/// (code 0). The caller must not use a null pointer afterwards.
void CheckAllocation(const void* pointer);
