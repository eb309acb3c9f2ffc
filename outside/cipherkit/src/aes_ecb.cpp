/*
 * Runs whole 16-byte blocks through one OpenSSL cipher context, in the direction the caller picks.
 * The context carries the expanded key across every slice, and each slice's result gates the next.
 * Success needs the initialisation, each update and the final call to succeed, and the context is
 * freed either way.
 */
#include "aes_ecb.h"

#include <openssl/evp.h>

#include <climits>

namespace cipherkit {
namespace {

constexpr std::size_t kBlockSize = 16;
// EVP takes int lengths; large runs are fed in slices that stay whole blocks.
constexpr std::size_t kSliceBytes = (INT_MAX / kBlockSize) * kBlockSize;

}  // namespace

bool TransformAesEcb(AesDirection direction, const AesKey& key, const std::uint8_t* input,
                     std::uint8_t* output, std::size_t blocks) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (context == nullptr) return false;
  const int encrypt = direction == AesDirection::Encrypt ? 1 : 0;
  // Padding must be off before data flows: otherwise encryption would add a 16-byte block beyond
  // the output size, and decryption would hold back its last block.
  bool done = EVP_CipherInit_ex(context, EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                                encrypt) == 1 &&
              EVP_CIPHER_CTX_set_padding(context, 0) == 1;
  std::size_t remaining = blocks * kBlockSize;
  std::size_t offset = 0;
  while (done && remaining > 0) {
    const std::size_t slice = remaining < kSliceBytes ? remaining : kSliceBytes;
    int written = 0;
    done = EVP_CipherUpdate(context, output + offset, &written, input + offset,
                            static_cast<int>(slice)) == 1 &&
           static_cast<std::size_t>(written) == slice;
    offset += slice;
    remaining -= slice;
  }
  if (done) {
    int tail = 0;
    done = EVP_CipherFinal_ex(context, output + offset, &tail) == 1 && tail == 0;
  }
  EVP_CIPHER_CTX_free(context);
  return done;
}

}  // namespace cipherkit
