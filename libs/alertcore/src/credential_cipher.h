// The enciphered form of the mail credentials in "ntfmail.dat": lower-case hexadecimal text
// of the AES-128-ECB cipher text (cipherkit) of the value read in whole 16-byte blocks, zero
// padded; an empty value is an empty text. The key texts are installation settings
// (common/credential_keys.h).
#pragma once

#include <string>

#include "cipherkit_api.h"

namespace alertcore {

inline constexpr size_t kMaxCredentialBytes = 256;

// The hexadecimal text; empty for an empty value, or when cipherkit is missing or fails.
std::string EncipherCredential(CipherKitAesEcbFn encrypt, const std::string& value,
                               const std::string& key_text);

// The value; empty when the text is empty or not hexadecimal, holds more than 256 bytes, or
// does not decipher to a text (a wrong key, damaged digits), or when cipherkit is missing.
std::string DecipherCredential(CipherKitAesEcbFn decrypt, const std::string& hex,
                               const std::string& key_text);

}  // namespace alertcore
