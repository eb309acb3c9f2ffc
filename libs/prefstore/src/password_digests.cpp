/*
 * Proves knowledge of a password against its stored MD5 digest. The proof is either the password
 * itself or a token derived from the digest and two caller texts; a successful password check
 * hands back that token, which later calls with the same texts accept instead.
 */
#include "password_digests.h"

#include <cstring>
#include <string>


namespace prefstore {

Md5Digest PasswordToken(const uint8_t stored[16], const char* first, const char* second) {
  Md5Digest digest;
  std::memcpy(digest.data(), stored, 16);
  std::string material = first ? first : "";
  material += second ? second : "";
  material += Md5Hex(digest);
  return Md5(material.data(), material.size());
}

PasswordProof ProvePassword(const uint8_t stored[16], const char* password, const uint8_t* token,
                            const char* first, const char* second) {
  PasswordProof proof;
  const Md5Digest expected = PasswordToken(stored, first, second);
  if (token != nullptr) {
    if (std::memcmp(expected.data(), token, 16) == 0) {
      proof.proved = true;
      proof.token = expected;
      return proof;
    }
  }
  // A token that does not match is not final: the password, if given, is still tried.
  if (password != nullptr) {
    const Md5Digest digest = Md5Text(password);
    if (std::memcmp(digest.data(), stored, 16) == 0) {
      proof.proved = true;
      proof.token = expected;
    }
  }
  return proof;
}

}  // namespace prefstore
