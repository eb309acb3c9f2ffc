// The exported C functions of cipherkit.so. This file deliberately includes no OpenSSL
// header: libcrypto declares a SHA1 of its own with another signature.
#include "cipherkit_api.h"

#include "aes_ecb.h"
#include "aes_key.h"
#include "sha1_digest.h"

#include <cstdint>

namespace {

constexpr int kSupportedKeyBits = 128;

// Shared body of both AES exports. The order of the checks decides the result: a wrong key size
// wins over other bad arguments, and zero blocks succeeds with null buffers but still needs a key.
int RunAesEcb(cipherkit::AesDirection direction, int keyBits, const void* input, void* output,
              int blocks, const void* key, int keyLength) {
  if (keyBits != kSupportedKeyBits) return CIPHERKIT_E_KEYSIZE;
  // The sign checks must precede the casts to size_t below, where -5 would become a huge length.
  if (blocks < 0 || key == nullptr || keyLength <= 0) return CIPHERKIT_E_ARGUMENT;
  if (blocks == 0) return CIPHERKIT_OK;
  if (input == nullptr || output == nullptr) return CIPHERKIT_E_ARGUMENT;

  cipherkit::AesKey aesKey{};
  if (!cipherkit::MakeAesKey(static_cast<const std::uint8_t*>(key),
                             static_cast<std::size_t>(keyLength), aesKey)) {
    // No wipe is needed here, because MakeAesKey fills aesKey only when it succeeds.
    return CIPHERKIT_E_CRYPTO;
  }
  const bool done = cipherkit::TransformAesEcb(direction, aesKey,
                                               static_cast<const std::uint8_t*>(input),
                                               static_cast<std::uint8_t*>(output),
                                               static_cast<std::size_t>(blocks));
  // Runs before the result is looked at, so the key is cleared after a failed transform too.
  cipherkit::WipeAesKey(aesKey);
  return done ? CIPHERKIT_OK : CIPHERKIT_E_CRYPTO;
}

}  // namespace

extern "C" {

// Null data with length 0 passes the check and yields the digest of the empty message.
__attribute__((visibility("default"))) int SHA1(const void* data, int length,
                                                unsigned char* digest) {
  if (digest == nullptr || length < 0 || (data == nullptr && length > 0)) {
    return CIPHERKIT_E_ARGUMENT;
  }
  return cipherkit::ComputeSha1(static_cast<const std::uint8_t*>(data),
                                static_cast<std::size_t>(length), digest)
             ? CIPHERKIT_OK
             : CIPHERKIT_E_CRYPTO;
}

// Differs from DecryptAES_ECB only in direction, so the two give the same error codes for the same
// bad arguments.
__attribute__((visibility("default"))) int EncryptAES_ECB(int keyBits, const void* input,
                                                          void* output, int blocks,
                                                          const void* key, int keyLength) {
  return RunAesEcb(cipherkit::AesDirection::Encrypt, keyBits, input, output, blocks, key,
                   keyLength);
}

__attribute__((visibility("default"))) int DecryptAES_ECB(int keyBits, const void* input,
                                                          void* output, int blocks,
                                                          const void* key, int keyLength) {
  return RunAesEcb(cipherkit::AesDirection::Decrypt, keyBits, input, output, blocks, key,
                   keyLength);
}

}  // extern "C"
