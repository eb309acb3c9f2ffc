/*
 * Encrypts and decrypts the proxy password inside its 256-byte settings field. Byte 0 holds the
 * marker, byte 1 the length, bytes 8 to 15 the nonce, and the text starts at byte 16. Both
 * directions run the same XOR in ApplyKeyStream, so key, nonce and block counter must be identical
 * for a field to open again.
 */
#include "proxy_password_protection.h"

#include <cstdint>
#include <cstring>
#include <random>

#include "cipherkit_binding.h"
#include "common/installation_key.h"

namespace prefstore {
namespace {

constexpr uint8_t kMarker = 0x01;
constexpr size_t kLengthOffset = 1;
constexpr size_t kNonceOffset = 8;
constexpr size_t kNonceSize = 8;
constexpr size_t kTextOffset = 16;

void RandomBytes(uint8_t* out, size_t n) {
  std::random_device source;
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(source());
}

// The installation key; made on first use.
bool LoadKey(uint8_t key[16], bool create) { return Read_InstallationKey(key, create); }

// XORs text with the key stream of (nonce, block counter).
bool ApplyKeyStream(const CipherKitBinding& cipher, const uint8_t key[16],
                    const uint8_t nonce[kNonceSize], uint8_t* text, size_t length) {
  // Each 16-byte block gets its own key stream. A text of 20 characters takes two rounds, and the
  // second uses only 4 bytes of its stream.
  for (size_t block = 0; block * 16 < length; ++block) {
    uint8_t counter[16] = {};
    std::memcpy(counter, nonce, kNonceSize);
    for (int i = 0; i < 8; ++i) counter[8 + i] = uint8_t(uint64_t(block) >> (8 * i));
    uint8_t stream[16];
    if (cipher.EncryptAes128(counter, stream, 1, key) != 0) return false;
    for (size_t i = 0; i < 16 && block * 16 + i < length; ++i) text[block * 16 + i] ^= stream[i];
  }
  return true;
}

}  // namespace

int ProtectProxyPassword(const char* plain, char field[256]) {
  const size_t length = std::strlen(plain);
  if (length == 0) {
    std::memset(field, 0, 256);
    return 0;
  }
  // The limit of 240 is the 256-byte field less the 16 bytes before the text; it also fits the
  // single length byte.
  if (length > kProxyPasswordProtectedMax) return -1;
  CipherKitBinding cipher;
  uint8_t key[16];
  if (!cipher.IsBound() || !LoadKey(key, true)) return -1;
  uint8_t protected_field[256] = {};
  protected_field[0] = kMarker;
  protected_field[kLengthOffset] = uint8_t(length);
  // Each store needs a fresh nonce, because repeating one under the same key repeats the key
  // stream.
  RandomBytes(protected_field + kNonceOffset, kNonceSize);
  std::memcpy(protected_field + kTextOffset, plain, length);
  if (!ApplyKeyStream(cipher, key, protected_field + kNonceOffset, protected_field + kTextOffset,
                      length)) {
    return -1;
  }
  // The caller's field is written only now, so every failure above leaves it as it was.
  std::memcpy(field, protected_field, 256);
  return 0;
}

bool RevealProxyPassword(const char field[256], std::string* plain) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(field);
  if (bytes[0] != kMarker) {
    *plain = std::string(field, strnlen(field, 255));
    return true;
  }
  plain->clear();
  const size_t length = bytes[kLengthOffset];
  // The length comes from the stored field, so it is checked before it drives the copy: 16 + 240
  // ends exactly at the field's end.
  if (length > kProxyPasswordProtectedMax) return false;
  CipherKitBinding cipher;
  uint8_t key[16];
  // No key is created here, since a new one could not open a field written under another.
  if (!cipher.IsBound() || !LoadKey(key, false)) return false;
  uint8_t text[256];
  std::memcpy(text, bytes + kTextOffset, length);
  if (!ApplyKeyStream(cipher, key, bytes + kNonceOffset, text, length)) return false;
  plain->assign(reinterpret_cast<const char*>(text), length);
  return true;
}

}  // namespace prefstore
