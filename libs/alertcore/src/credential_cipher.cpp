/*
 * Turns a mail credential into hexadecimal cipher text and back, using cipherkit functions that
 * the caller passes in. Both directions work in zeroed buffers of 256 bytes, and those zeros
 * supply the padding of the last block. Callers get no reason for a failure: an empty text stands
 * for it, just as it does for an empty value.
 */
#include "credential_cipher.h"

#include <cstdint>
#include <cstring>

namespace alertcore {
namespace {

constexpr size_t kBlock = 16;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A deciphered value is a text of printable bytes followed only by zero padding.
bool IsPaddedText(const uint8_t* bytes, size_t size) {
  size_t length = 0;
  while (length < size && bytes[length] != 0) {
    if (bytes[length] < 0x20 || bytes[length] == 0x7F) return false;
    ++length;
  }
  // Nothing but zeros may follow the first zero: "ab", 0, 0 passes, while "ab", 0, "c" is refused.
  for (size_t i = length; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

std::string EncipherCredential(CipherKitAesEcbFn encrypt, const std::string& value,
                               const std::string& key_text) {
  if (encrypt == nullptr || value.empty() || key_text.empty()) return "";
  // At most 255 bytes are kept, so the buffer still ends in a zero byte. A value of 20 bytes takes
  // (20 + 15) / 16 = 2 blocks and gives 64 digits.
  const size_t length = std::min(value.size(), kMaxCredentialBytes - 1);
  const size_t blocks = (length + kBlock - 1) / kBlock;
  uint8_t plain[kMaxCredentialBytes] = {};
  uint8_t cipher[kMaxCredentialBytes] = {};
  std::memcpy(plain, value.data(), length);
  if (encrypt(128, plain, cipher, static_cast<int>(blocks), key_text.data(),
              static_cast<int>(key_text.size())) != CIPHERKIT_OK)
    return "";
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < blocks * kBlock; ++i) {
    hex += kDigits[cipher[i] >> 4];
    hex += kDigits[cipher[i] & 0x0F];
  }
  return hex;
}

std::string DecipherCredential(CipherKitAesEcbFn decrypt, const std::string& hex,
                               const std::string& key_text) {
  const size_t bytes = hex.size() / 2;
  // 512 digits give 256 bytes, which exactly fill the buffer below.
  if (decrypt == nullptr || bytes == 0 || bytes > kMaxCredentialBytes || key_text.empty())
    return "";
  uint8_t cipher[kMaxCredentialBytes] = {};
  for (size_t i = 0; i < bytes; ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return "";
    cipher[i] = static_cast<uint8_t>(high << 4 | low);
  }
  // A last partial block is deciphered with the zero bytes that follow it.
  const size_t blocks = bytes / kBlock + (bytes % kBlock != 0 ? 1 : 0);
  uint8_t plain[kMaxCredentialBytes] = {};
  if (decrypt(128, cipher, plain, static_cast<int>(blocks), key_text.data(),
              static_cast<int>(key_text.size())) != CIPHERKIT_OK)
    return "";
  if (!IsPaddedText(plain, blocks * kBlock)) return "";
  // A deciphered text may fill all 256 bytes with no zero, so the search stops at 255, the length
  // EncipherCredential keeps.
  return std::string(reinterpret_cast<const char*>(plain), strnlen(reinterpret_cast<const char*>(plain), kMaxCredentialBytes - 1));
}

}  // namespace alertcore
