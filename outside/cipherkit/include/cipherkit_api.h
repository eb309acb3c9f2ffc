// The exports of cipherkit.so as callers bind them with dlsym.
//
// cipherkit is loaded by name for one operation at a time; callers look the functions up
// and call them through these pointer types. Every function returns 0 on success and one
// of the negative codes below otherwise; output buffers are left untouched on failure.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
  CIPHERKIT_OK = 0,
  CIPHERKIT_E_ARGUMENT = -1,  // null buffer, negative or too large count, empty key
  CIPHERKIT_E_KEYSIZE = -2,   // key size other than 128 bits
  CIPHERKIT_E_CRYPTO = -3     // the crypto provider refused the operation
};

// SHA1(data, length, digest): the 20-byte SHA-1 digest of length bytes at data.
// data may be null only when length is 0.
typedef int (*CipherKitSha1Fn)(const void* data, int length, unsigned char* digest);

// EncryptAES_ECB / DecryptAES_ECB(keyBits, input, output, blocks, key, keyLength):
// AES-128 in ECB mode over blocks whole 16-byte blocks, no padding. keyBits must be 128.
// A key of exactly 16 bytes is the AES key itself; a key text of any other (non-zero)
// length is turned into the AES key by the fixed derivation described in README.md.
// input and output may be the same buffer. Zero blocks is a successful no-op.
typedef int (*CipherKitAesEcbFn)(int keyBits, const void* input, void* output, int blocks,
                                 const void* key, int keyLength);

#ifdef __cplusplus
}
#endif
