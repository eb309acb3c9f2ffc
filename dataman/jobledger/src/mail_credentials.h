// The SMTP user name, password and NTLM domain are stored only encrypted: the plain text,
// padded with zero bytes to whole 16-byte blocks, encrypted with AES-128 in ECB mode through
// cipherkit under the credential's key text (an installation setting, common/credential_keys.h)
// and written as lower-case hexadecimal, 32 digits per block. An empty text is stored empty.
#pragma once

#include <string>

#include "common/credential_keys.h"

namespace jobledger {

// Longest credential: 7 blocks, whose 224 digits fit every 256-byte buffer on the way.
inline constexpr size_t kMaxCredentialLength = 112;

// Results of DecryptCredential besides cipherkit's own.
inline constexpr int kCredentialEmpty = 1;      // nothing stored
inline constexpr int kCredentialTooLong = 2;    // 514 digits or more
inline constexpr int kCredentialDamaged = 3;    // no hexadecimal text of whole blocks, or no text inside
inline constexpr int kCredentialNoCipher = -100;  // cipherkit is not bound

// True for credentials of at most 112 characters without control characters: exactly the
// texts that DecryptCredential gives back.
bool IsStorableCredential(const std::string& plain);

// cipherkit's result (0 on success); *hex is empty unless it succeeded.
int EncryptCredential(const std::string& plain, const std::string& key_text, std::string* hex);

// 0 with the plain text; otherwise an empty text and kCredentialEmpty, kCredentialTooLong,
// kCredentialDamaged or cipherkit's failure. Digits of either case are read.
int DecryptCredential(const std::string& hex, const std::string& key_text, std::string* plain);

}  // namespace jobledger
