#include "aes_key.h"

#include <openssl/evp.h>

#include <cstring>

namespace cipherkit {
namespace {

// The label keeps this digest apart from any other SHA-256 of the same text. The NUL
// included after it separates label and key text unambiguously.
constexpr char kDerivationLabel[] = "pelorin/cipherkit/key-v1";

}  // namespace

bool MakeAesKey(const std::uint8_t* key, std::size_t keyLength, AesKey& aesKey) {
  if (keyLength == aesKey.size()) {
    std::memcpy(aesKey.data(), key, aesKey.size());
    return true;
  }
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  const bool done = EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(context, kDerivationLabel, sizeof kDerivationLabel) == 1 &&
                    EVP_DigestUpdate(context, key, keyLength) == 1 &&
                    EVP_DigestFinal_ex(context, digest, &digestLength) == 1 &&
                    digestLength >= aesKey.size();
  EVP_MD_CTX_free(context);
  if (!done) return false;
  std::memcpy(aesKey.data(), digest, aesKey.size());
  OPENSSL_cleanse(digest, sizeof digest);
  return true;
}

void WipeAesKey(AesKey& aesKey) { OPENSSL_cleanse(aesKey.data(), aesKey.size()); }

}  // namespace cipherkit
