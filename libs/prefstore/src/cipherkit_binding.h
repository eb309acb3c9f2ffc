// The outside crypto library cipherkit, loaded by name for the length of one operation.
#pragma once
#include <cstdint>

namespace prefstore {

inline constexpr int kCipherUnbound = -100;     // the export could not be found
inline constexpr int kCipherNullOutput = -102;  // SHA1 without an output buffer

class CipherKitBinding {
 public:
  CipherKitBinding();
  ~CipherKitBinding();
  CipherKitBinding(const CipherKitBinding&) = delete;
  CipherKitBinding& operator=(const CipherKitBinding&) = delete;

  bool IsBound() const { return sha1_ && encrypt_ && decrypt_; }
  // The library's own result: 0 on success.
  int Sha1(const void* data, int length, uint8_t digest[20]) const;
  int EncryptAes128(const void* input, void* output, int blocks, const uint8_t key[16]) const;
  int DecryptAes128(const void* input, void* output, int blocks, const uint8_t key[16]) const;

 private:
  void* module_ = nullptr;
  int (*sha1_)(const void*, int, unsigned char*) = nullptr;
  int (*encrypt_)(int, const void*, void*, int, const void*, int) = nullptr;
  int (*decrypt_)(int, const void*, void*, int, const void*, int) = nullptr;
};

}  // namespace prefstore
