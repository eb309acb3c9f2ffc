// An independent check of stored credentials (tests link OpenSSL::Crypto): cipherkit's documented key derivation and
// AES-128-ECB computed here with OpenSSL, not through the library under test.
#pragma once

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <string>

namespace testsupport {

// The stored form of a credential: zero-padded to whole blocks, encrypted, lower-case hex.
inline std::string OracleEncrypt(const std::string& plain, const std::string& key_text) {
  const std::string label = std::string("pelorin/cipherkit/key-v1") + '\0' + key_text;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(label.data()), label.size(), digest);
  std::string padded = plain;
  padded.resize((plain.size() + 15) / 16 * 16, '\0');
  std::string cipher(padded.size(), '\0');
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int length = 0;
  EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, digest, nullptr);
  EVP_CIPHER_CTX_set_padding(context, 0);
  EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                    reinterpret_cast<const unsigned char*>(padded.data()),
                    static_cast<int>(padded.size()));
  EVP_CIPHER_CTX_free(context);
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : cipher) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

}  // namespace testsupport
