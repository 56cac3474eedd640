#pragma once
// The outside encryption library: enciphers short fields whose stored size is
// the size of the plain text (the protection password of the PLC system
// attributes). The cipher is a stream cipher, so the output is exactly as long
// as the input; the key is a text setting, hashed into the cipher key.

#include <cstdint>
#include <string>
#include <vector>

namespace trellack {

/// The one algorithm selector the library serves.
inline constexpr int kAlgorithmStream = 4;

/// The key the editor uses until the setting says otherwise: six upper-case letters.
inline constexpr const char* kDefaultKey = "KESTRN";
/// Where the editor keeps the key: the section and value name of the settings.
inline constexpr const char* kKeySettingSection = "Lad System Attribute";
inline constexpr const char* kKeySettingName = "Protection Key";

/// Results; 0 is success.
enum EncryptionResult : int {
    ENC_OK = 0,
    ENC_BAD_ARGUMENT = 1,   ///< null data with a length, or no key
    ENC_BAD_ALGORITHM = 2,  ///< an algorithm selector other than kAlgorithmStream
    ENC_LIBRARY_FAILED = 3, ///< the cipher library could not be started
};

/// Enciphers length bytes of data under the key into output (resized to length).
[[nodiscard]] int EncryptData(const uint8_t* data, uint32_t length, const char* key, int algorithm,
                              std::vector<uint8_t>& output);
/// Deciphers what EncryptData wrote under the same key; output has length bytes.
[[nodiscard]] int DecryptData(const uint8_t* data, uint32_t length, const char* key, int algorithm,
                              std::vector<uint8_t>& output);

}  // namespace trellack
