// The proxy password of the main settings record is kept protected at rest inside its
// 256-byte field: AES-128 in counter mode (built on cipherkit's ECB) under a random
// installation key (common/installation_key.h). A protected field starts
// with the marker byte 0x01; any other field is a plain text written by an older version,
// read as it stands and protected at the next store.
#pragma once
#include <string>

#include "common/installation_key.h"

namespace prefstore {

inline constexpr size_t kProxyPasswordProtectedMax = 240;   // characters

// Fills the field from a plain password (an empty one leaves the field zero). 0, or -1 when
// the password is too long or cannot be protected (the field is then unchanged).
int ProtectProxyPassword(const char* plain, char field[256]);
// The plain text of a field; false when a protected field cannot be opened.
bool RevealProxyPassword(const char field[256], std::string* plain);

}  // namespace prefstore
