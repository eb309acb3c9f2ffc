/*
 * Binds three exports of cipherkit at construction and forwards calls to them. A failed load
 * leaves the pointers null, and each method then returns kCipherUnbound, so a caller may test
 * IsBound first or rely on the results.
 */
#include "cipherkit_binding.h"

#include "common/library_utils.h"

namespace prefstore {

CipherKitBinding::CipherKitBinding() {
  module_ = Load_Library("./cipherkit.dll");
  if (module_ == nullptr) return;
  sha1_ = Get_LibraryFunction<decltype(sha1_)>(module_, "SHA1");
  encrypt_ = Get_LibraryFunction<decltype(encrypt_)>(module_, "EncryptAES_ECB");
  decrypt_ = Get_LibraryFunction<decltype(decrypt_)>(module_, "DecryptAES_ECB");
}

// The bound pointers lead into this module and end with it. Copying is deleted because two objects
// would free the same module.
CipherKitBinding::~CipherKitBinding() {
  if (module_ != nullptr) Free_Library(module_);
}

int CipherKitBinding::Sha1(const void* data, int length, uint8_t digest[20]) const {
  if (sha1_ == nullptr) return kCipherUnbound;
  if (digest == nullptr) return kCipherNullOutput;
  return sha1_(data, length, digest);
}

int CipherKitBinding::EncryptAes128(const void* input, void* output, int blocks,
                                    const uint8_t key[16]) const {
  if (encrypt_ == nullptr) return kCipherUnbound;
  // The key size is passed twice: 128 in bits and 16 in bytes.
  return encrypt_(128, input, output, blocks, key, 16);
}

int CipherKitBinding::DecryptAes128(const void* input, void* output, int blocks,
                                    const uint8_t key[16]) const {
  if (decrypt_ == nullptr) return kCipherUnbound;
  return decrypt_(128, input, output, blocks, key, 16);
}

}  // namespace prefstore
