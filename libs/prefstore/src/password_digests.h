// Checks of a password, or of a token derived from its stored digest, against one digest of
// the main settings record (administrator, discovery, all-devices filter).
#pragma once
#include <cstdint>

#include "md5.h"

namespace prefstore {

// MD5( first || second || the 32 lower-case hex digits of the stored digest ).
Md5Digest PasswordToken(const uint8_t stored[16], const char* first, const char* second);

struct PasswordProof {
  bool proved = false;
  Md5Digest token{};   // valid when proved
};

// Token check when a token is given, else password check when a password is given.
PasswordProof ProvePassword(const uint8_t stored[16], const char* password, const uint8_t* token,
                            const char* first, const char* second);

}  // namespace prefstore
