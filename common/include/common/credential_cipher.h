// The one cipher of the stored mail credentials (the print log manager's "LogSetting.ini",
// the notification manager's "ntfmail.dat" and the log collection server's "server.ini").
//
// Stored form: '*', the key's check value (8 digits), then lower-case hexadecimal text, 32
// digits per 16-byte block, of the credential padded with zero bytes to whole blocks and
// enciphered with AES-128 in ECB mode (cipherkit) under a key made from the installation's
// random key (installation_key.h) and the credential's key text (credential_keys.h):
// SHA-1(installation key | key text) gives the AES key (its first 16 bytes) and the check
// value (the next 4), which tells a wrong key from the right one. An empty credential is
// stored as an empty text.
//
// Older form: the same hexadecimal text without the '*', enciphered under the key text
// alone, which the program itself holds. It is still read (and then reported, so that the
// caller stores the credential again in the stored form), and it is the form the agent
// protocol carries to the log collection server's agents, which know only the key texts.
#pragma once

#include <cstddef>
#include <string>

#include "common/credential_keys.h"

inline constexpr char kCredentialMark = '*';
// Longest credential: it fills a 256-byte text field with its terminator.
inline constexpr size_t kMaxCredentialBytes = 255;

// Results besides 0 and cipherkit's own failures.
inline constexpr int kCredentialEmpty = 1;      // nothing stored
inline constexpr int kCredentialTooLong = 2;    // more than 256 enciphered bytes
inline constexpr int kCredentialDamaged = 3;    // no hexadecimal text, or no text inside
inline constexpr int kCredentialNoCipher = -100;  // cipherkit or its exports are missing
inline constexpr int kCredentialNoKey = -101;     // the installation key cannot be had
inline constexpr int kCredentialWrongKey = -102;  // stored under another installation key

// The stored form of plain (empty for an empty text). 0, or a failure with *stored empty;
// a text over kMaxCredentialBytes is CIPHERKIT_E_ARGUMENT.
int EncipherStoredCredential(const CredentialKeySetting& setting, const std::string& plain,
                             std::string* stored);

// The plain text of a stored credential in either form. 0 with *older_form telling whether
// it was the older form (store it again); otherwise *plain is empty and the result one of the
// above (kCredentialEmpty for an empty text).
int DecipherStoredCredential(const CredentialKeySetting& setting, const std::string& stored,
                             std::string* plain, bool* older_form);

// The older form under a key text, for peers that know only the key texts (agents). 0 or a
// failure with *hex empty.
int EncipherWithKeyText(const std::string& key_text, const std::string& plain, std::string* hex);
// Its counterpart: whole digit pairs are read (a trailing odd digit is ignored), a last
// partial block is deciphered with zero bytes after it.
int DecipherWithKeyText(const std::string& key_text, const std::string& hex, std::string* plain);
