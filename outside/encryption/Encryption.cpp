/*
 * Enciphers and deciphers short fields with libsodium's XChaCha20 stream, so the output is as long
 * as the input. The cipher key and nonce are both generic hashes of the key text under different
 * labels. The result depends only on data and key text. EncryptData and DecryptData share one
 * routine, because XOR with the same keystream undoes itself.
 */
#include "outside/encryption/Encryption.h"

#include <sodium.h>

#include <cstring>

namespace trellack {
namespace {

// A field is enciphered in place of its own bytes, so no nonce can travel with
// it: key and nonce both come from the key text, each hashed with its own label.
constexpr const char* kEncryptionKeyLabel = "field-cipher-key";
constexpr const char* kEncryptionNonceLabel = "field-cipher-nonce";

// The label is hashed before the key text, so one key text yields an unrelated cipher key and
// nonce; outLength is the size of the buffer being filled.
void HashKeyText(const char* key, const char* label, unsigned char* out, size_t outLength)
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, outLength);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(label), std::strlen(label));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(key), std::strlen(key));
    crypto_generichash_final(&state, out, outLength);
}

int ApplyFieldCipher(const uint8_t* data, uint32_t length, const char* key, int algorithm,
                     std::vector<uint8_t>& output)
{
    output.clear();
    // The algorithm is checked before the arguments, and the output is already cleared, so every
    // refusal leaves output empty.
    if (algorithm != kAlgorithmStream)
        return ENC_BAD_ALGORITHM;
    if (key == nullptr || key[0] == '\0' || (data == nullptr && length > 0))
        return ENC_BAD_ARGUMENT;
    if (sodium_init() < 0)
        return ENC_LIBRARY_FAILED;
    unsigned char cipherKey[crypto_stream_xchacha20_KEYBYTES];
    unsigned char nonce[crypto_stream_xchacha20_NONCEBYTES];
    HashKeyText(key, kEncryptionKeyLabel, cipherKey, sizeof cipherKey);
    HashKeyText(key, kEncryptionNonceLabel, nonce, sizeof nonce);
    // With length 0 the output stays empty and data is never read, so null data with zero length
    // is accepted.
    output.resize(length);
    if (length > 0)
        crypto_stream_xchacha20_xor(output.data(), data, length, nonce, cipherKey);
    // Wipes the derived key from the stack once the XOR is done.
    sodium_memzero(cipherKey, sizeof cipherKey);
    return ENC_OK;
}

}  // namespace

int EncryptData(const uint8_t* data, uint32_t length, const char* key, int algorithm, std::vector<uint8_t>& output)
{
    return ApplyFieldCipher(data, length, key, algorithm, output);
}

int DecryptData(const uint8_t* data, uint32_t length, const char* key, int algorithm, std::vector<uint8_t>& output)
{
    return ApplyFieldCipher(data, length, key, algorithm, output);
}

}  // namespace trellack
