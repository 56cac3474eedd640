#pragma once
// What the network setup files share: reading a project's setup file, and
// the address bytes of a tag as the PLC reads them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Reads a setup file whole. False when it is missing (errorText untouched:
/// a project older than the setup) or cannot be read (errorText says why).
bool ReadSetupFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* errorText);

/// The address bytes of a tag: bit flag (0x80 + the bit inside a register,
/// else 0), memory type, word address high and low; false, with zeros, when
/// the tag is not in the project.
bool EipTagAddress(uint32_t tagId, std::array<uint8_t, 4>& address);
