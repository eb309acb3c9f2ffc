// An independent check of stored credentials (tests link OpenSSL::Crypto): cipherkit's documented key derivation and
// AES-128-ECB computed here with OpenSSL, not through the library under test.
#pragma once

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <string>

namespace testsupport {

namespace oracle_detail {

inline std::string Hex(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

// Zero-padded to whole blocks, AES-128-ECB under the raw key, lower-case hex.
inline std::string EncryptPadded(const std::string& plain, const unsigned char key[16]) {
  std::string padded = plain;
  padded.resize((plain.size() + 15) / 16 * 16, '\0');
  std::string cipher(padded.size(), '\0');
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, key, nullptr);
  EVP_CIPHER_CTX_set_padding(context, 0);
  EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                    reinterpret_cast<const unsigned char*>(padded.data()),
                    static_cast<int>(padded.size()));
  EVP_CIPHER_CTX_free(context);
  return Hex(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size());
}

}  // namespace oracle_detail

// The older form of a credential (and the agent protocol's): zero-padded to whole blocks,
// encrypted under the key text alone, lower-case hex.
inline std::string OracleEncrypt(const std::string& plain, const std::string& key_text) {
  const std::string label = std::string("pelorin/cipherkit/key-v1") + '\0' + key_text;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(label.data()), label.size(), digest);
  return oracle_detail::EncryptPadded(plain, digest);
}

// The stored form under an installation key (the 16 bytes of "ovpkey.dat"): '*', the check
// value (SHA-1(installation key | key text) bytes 16..19) and the text under its bytes 0..15.
inline std::string OracleStored(const std::string& plain, const std::string& key_text,
                                const std::string& installation_key) {
  if (plain.empty()) return "";
  const std::string material = installation_key + key_text;
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(material.data()), material.size(), digest);
  return "*" + oracle_detail::Hex(digest + 16, 4) + oracle_detail::EncryptPadded(plain, digest);
}

}  // namespace testsupport
