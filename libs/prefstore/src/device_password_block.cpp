/*
 * Interleaves the salt with the password's digest (scheme 0) or the padded password (scheme 1),
 * then encrypts the whole with AES-128. The key is the first 16 bytes of the key text's SHA-1; the
 * 4 bytes left over go into the block itself.
 */
#include "device_password_block.h"

#include <cstring>
#include <random>

#include "cipherkit_binding.h"

namespace prefstore {
namespace {

void Put(uint8_t* block, int offset, const uint8_t* from, int count) {
  std::memcpy(block + offset, from, count);
}

}  // namespace

int BuildDevicePasswordBlock(int scheme, const uint8_t salt[20], const char* password,
                             const char* key_text, uint8_t out[64]) {
  if (scheme != 0 && scheme != 1) return -1;
  if (password == nullptr) password = "";
  if (key_text == nullptr) key_text = "";
  const int password_length = int(std::strlen(password));
  // Keeps the copy into the 32-byte p below within bounds; scheme 0 takes longer passwords, as it
  // stores only their digest.
  if (scheme == 1 && password_length > kPasswordBlockMaxPassword) return -1;

  CipherKitBinding cipher;
  uint8_t k[20];
  if (cipher.Sha1(key_text, int(std::strlen(key_text)), k) != 0) return -2;

  uint8_t block[64] = {};
  int size;
  const uint8_t* s = salt;
  if (scheme == 0) {
    uint8_t d[20];
    if (cipher.Sha1(password, password_length, d) != 0) return -1;
    // The pieces run without a gap: 8+8+8+8+4+4+4+4 = 48 bytes, three AES blocks.
    Put(block, 0, s, 8);
    Put(block, 8, d, 8);
    Put(block, 16, s + 8, 8);
    Put(block, 24, d + 8, 8);
    Put(block, 32, s + 16, 4);
    Put(block, 36, k + 16, 4);
    Put(block, 40, d + 16, 4);
    Put(block, 44, k + 16, 4);
    size = kPasswordBlockScheme0Size;
  } else {
    uint8_t p[32];
    std::memcpy(p, password, password_length);
    std::random_device random;
    // A 5-byte password leaves p[5] to p[31] random, so the length stored at 52 is what separates
    // password from filler.
    for (int i = password_length; i < 32; ++i) p[i] = uint8_t(random() % 255);
    const uint8_t length = uint8_t(password_length);
    const uint8_t lengths[4] = {length, length, length, length};
    Put(block, 0, s, 8);
    Put(block, 8, p, 8);
    Put(block, 16, s + 8, 8);
    Put(block, 24, p + 8, 8);
    Put(block, 32, s + 16, 4);
    Put(block, 36, k + 16, 4);
    Put(block, 40, p + 16, 8);
    Put(block, 48, s + 16, 4);
    Put(block, 52, lengths, 4);
    Put(block, 56, p + 24, 8);
    size = kPasswordBlockScheme1Size;
  }
  // The count is in 16-byte blocks: 48 gives 3, 64 gives 4.
  if (cipher.EncryptAes128(block, out, size / 16, k) != 0) return -1;
  return size;
}

}  // namespace prefstore
