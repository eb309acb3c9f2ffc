// The 60-byte challenge-response block of the devices' newer password scheme, one class for
// every program that logs in to such a device (the console, firmpush and the configurator):
//
//   block = challenge | SHA-1(R) | SHA-1(SHA-1(R) | challenge | SHA-1(password))
//
// with R 20 fresh bytes of the system's cryptographic random source. SHA-1 is cipherkit's,
// bound only for the duration of one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cipherkit_api.h"

inline constexpr size_t kPasswordChallengeSize = 20;
inline constexpr size_t kPasswordBlockSize = 60;
inline constexpr size_t kLongestBlockPassword = 32;

class CCryptedPasswd {
 public:
  CCryptedPasswd() = default;
  virtual ~CCryptedPasswd();
  CCryptedPasswd(const CCryptedPasswd&) = delete;
  CCryptedPasswd& operator=(const CCryptedPasswd&) = delete;

  // Builds the block into out[60]: 1, or 0 when the password is longer than 32 bytes,
  // cipherkit or its entry points are missing, or no random bytes can be had. Longer
  // passwords are refused rather than cut, so that a cut password never logs in by accident.
  // The console's check passes a larger `longest`: the password enters the block only through
  // its SHA-1, so the longer UTF-8 form of a 32-character password is hashed whole.
  int MakePasswordBlock(const std::string& password, const uint8_t* challenge, uint8_t* out,
                        size_t longest = kLongestBlockPassword);
  // SHA-1 of the bytes into out[20]: 0, -100 when cipherkit cannot be bound, -102 without
  // an output buffer. cipherkit stays bound afterwards when it was bound before.
  int Sha1(const void* data, int length, uint8_t* out);
  // Binds cipherkit: true only when it loads and exports SHA1 and EncryptAES_ECB.
  bool LoadCryptoLibrary();
  // Frees cipherkit and clears the entry points.
  void FreeCryptoLibrary();

 private:
  CipherKitSha1Fn sha1_ = nullptr;
  void* module_ = nullptr;
  CipherKitAesEcbFn encrypt_aes_ecb_ = nullptr;  // bound as the library's sign of life
};
