/*
 * Builds a block that proves knowledge of a password for a given challenge without containing the
 * password. MakePasswordBlock loads the cipher library, hashes the password and fresh random
 * bytes, joins both digests with the challenge into a proof, and frees the library again. Sha1 can
 * also be called by itself and then loads the library on demand, leaving it loaded until it is
 * freed or the object is destroyed.
 */
#include "common/crypted_passwd.h"

#include <sys/random.h>

#include <cstring>

#include "platform/library.h"

namespace {

constexpr size_t kDigestSize = 20;

// The system's cryptographic random source; false when it cannot fill the buffer.
bool RandomBytes(uint8_t* out, size_t size) {
  // getrandom may deliver fewer bytes than asked for, so the loop goes on behind those already
  // filled.
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::getrandom(out + filled, size - filled, 0);
    if (got <= 0) return false;
    filled += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

CCryptedPasswd::~CCryptedPasswd() { FreeCryptoLibrary(); }

// Both exports are required: if either is missing, the module is released again and the load
// fails. A module already held is reused, so repeated calls do not load it twice.
bool CCryptedPasswd::LoadCryptoLibrary() {
  if (module_ == nullptr) module_ = plat::LoadLibraryByName("cipherkit.dll");
  if (module_ == nullptr) return false;
  sha1_ = reinterpret_cast<CipherKitSha1Fn>(plat::GetLibraryExport(module_, "SHA1"));
  encrypt_aes_ecb_ =
      reinterpret_cast<CipherKitAesEcbFn>(plat::GetLibraryExport(module_, "EncryptAES_ECB"));
  if (sha1_ != nullptr && encrypt_aes_ecb_ != nullptr) return true;
  FreeCryptoLibrary();
  return false;
}

void CCryptedPasswd::FreeCryptoLibrary() {
  if (module_ != nullptr) plat::FreeLibraryModule(module_);
  // Clearing the pointers makes the next Sha1 call load the library again instead of calling into
  // a freed module.
  module_ = nullptr;
  sha1_ = nullptr;
  encrypt_aes_ecb_ = nullptr;
}

int CCryptedPasswd::Sha1(const void* data, int length, uint8_t* out) {
  if (sha1_ == nullptr && !LoadCryptoLibrary()) return -100;
  if (out == nullptr) return -102;
  sha1_(data, length, out);  // the library's own result is not looked at
  return 0;
}

// Returns 1 when the block is built and 0 on failure, unlike Sha1, where 0 is success. out needs
// kPasswordChallengeSize + 40 bytes: the challenge, the digest of the random bytes, then the
// proof.
int CCryptedPasswd::MakePasswordBlock(const std::string& password, const uint8_t* challenge,
                                      uint8_t* out, size_t longest) {
  if (challenge == nullptr || out == nullptr || password.size() > longest) return 0;
  if (!LoadCryptoLibrary()) return 0;
  uint8_t password_digest[kDigestSize];
  uint8_t random[kDigestSize];
  uint8_t random_digest[kDigestSize];
  uint8_t proof_input[kDigestSize + kPasswordChallengeSize + kDigestSize];
  uint8_t proof[kDigestSize];
  bool built = Sha1(password.data(), static_cast<int>(password.size()), password_digest) == 0 &&
               RandomBytes(random, sizeof random) &&
               Sha1(random, sizeof random, random_digest) == 0;
  if (built) {
    // The order of the parts is fixed: random digest, challenge, password digest. Whoever checks
    // the proof must hash them in the same order.
    std::memcpy(proof_input, random_digest, kDigestSize);
    std::memcpy(proof_input + kDigestSize, challenge, kPasswordChallengeSize);
    std::memcpy(proof_input + kDigestSize + kPasswordChallengeSize, password_digest, kDigestSize);
    built = Sha1(proof_input, sizeof proof_input, proof) == 0;
  }
  // out is written after all steps have succeeded, so a failure leaves it untouched.
  if (built) {
    std::memcpy(out, challenge, kPasswordChallengeSize);
    std::memcpy(out + kPasswordChallengeSize, random_digest, kDigestSize);
    std::memcpy(out + kPasswordChallengeSize + kDigestSize, proof, kDigestSize);
  }
  FreeCryptoLibrary();
  return built ? 1 : 0;
}
