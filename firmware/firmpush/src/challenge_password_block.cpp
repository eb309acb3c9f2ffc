#include "challenge_password_block.h"

#include <sys/random.h>

#include <cstring>

#include "cipherkit_api.h"
#include "common/scoped_library.h"

namespace firmpush {

namespace {

constexpr size_t kDigestSize = 20;

bool RandomBytes(uint8_t* out, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::getrandom(out + filled, size - filled, 0);
    if (got <= 0) return false;
    filled += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool BuildChallengePasswordBlock(const std::string& password, const uint8_t (&challenge)[kChallengeSize],
                                 uint8_t (&block)[kPasswordBlockSize]) {
  if (password.size() > kLongestBlockPassword) return false;
  ScopedLibrary cipherkit("cipherkit.dll");
  const auto sha1 = cipherkit.Get<CipherKitSha1Fn>("SHA1");
  if (sha1 == nullptr) return false;
  uint8_t password_digest[kDigestSize];
  uint8_t random[kDigestSize];
  uint8_t random_digest[kDigestSize];
  if (sha1(password.data(), static_cast<int>(password.size()), password_digest) != CIPHERKIT_OK ||
      !RandomBytes(random, sizeof random) ||
      sha1(random, sizeof random, random_digest) != CIPHERKIT_OK)
    return false;
  uint8_t proof_input[kDigestSize + kChallengeSize + kDigestSize];
  std::memcpy(proof_input, random_digest, kDigestSize);
  std::memcpy(proof_input + kDigestSize, challenge, kChallengeSize);
  std::memcpy(proof_input + kDigestSize + kChallengeSize, password_digest, kDigestSize);
  uint8_t proof[kDigestSize];
  if (sha1(proof_input, sizeof proof_input, proof) != CIPHERKIT_OK) return false;
  std::memcpy(block, challenge, kChallengeSize);
  std::memcpy(block + kChallengeSize, random_digest, kDigestSize);
  std::memcpy(block + kChallengeSize + kDigestSize, proof, kDigestSize);
  return true;
}

}  // namespace firmpush
