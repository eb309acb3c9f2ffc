// The SMTP user name, password and NTLM domain are stored only enciphered, in the one stored
// form of the installation's mail credentials (common/credential_cipher.h).
#pragma once

#include <string>

#include "common/credential_cipher.h"

namespace jobledger {

// Longest credential: 7 blocks, whose digits fit every 256-byte buffer on the way.
inline constexpr size_t kMaxCredentialLength = 112;

// True for credentials of at most 112 characters without control characters: exactly the
// texts that DecipherStoredCredential gives back.
bool IsStorableCredential(const std::string& plain);

}  // namespace jobledger
