#include "sha1_digest.h"

#include <openssl/evp.h>

#include <cstring>

namespace cipherkit {

bool ComputeSha1(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
  unsigned char result[EVP_MAX_MD_SIZE];
  unsigned int resultLength = 0;
  // EVP_Digest does not accept a null pointer even for an empty input.
  static const std::uint8_t kNothing = 0;
  if (EVP_Digest(length == 0 ? &kNothing : data, length, result, &resultLength, EVP_sha1(),
                 nullptr) != 1 ||
      resultLength != 20) {
    return false;
  }
  std::memcpy(digest, result, 20);
  return true;
}

}  // namespace cipherkit
