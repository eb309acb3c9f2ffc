#include "credential_cipher.h"

#include <cstdint>
#include <cstring>

#include "common/hex_text.h"

namespace alertcore {
namespace {

constexpr size_t kBlock = 16;

}  // namespace

std::string EncipherCredential(CipherKitAesEcbFn encrypt, const std::string& value,
                               const std::string& key_text) {
  if (encrypt == nullptr || value.empty() || key_text.empty()) return "";
  const size_t length = std::min(value.size(), kMaxCredentialBytes - 1);
  const size_t blocks = (length + kBlock - 1) / kBlock;
  uint8_t plain[kMaxCredentialBytes] = {};
  uint8_t cipher[kMaxCredentialBytes] = {};
  std::memcpy(plain, value.data(), length);
  if (encrypt(128, plain, cipher, static_cast<int>(blocks), key_text.data(),
              static_cast<int>(key_text.size())) != CIPHERKIT_OK)
    return "";
  std::string hex;
  common::AppendHex(cipher, blocks * kBlock, &hex);
  return hex;
}

std::string DecipherCredential(CipherKitAesEcbFn decrypt, const std::string& hex,
                               const std::string& key_text) {
  const size_t bytes = hex.size() / 2;
  if (decrypt == nullptr || bytes == 0 || bytes > kMaxCredentialBytes || key_text.empty())
    return "";
  uint8_t cipher[kMaxCredentialBytes] = {};
  if (!common::ReadHexBytes(hex, bytes, cipher)) return "";
  // A last partial block is deciphered with the zero bytes that follow it.
  const size_t blocks = bytes / kBlock + (bytes % kBlock != 0 ? 1 : 0);
  uint8_t plain[kMaxCredentialBytes] = {};
  if (decrypt(128, cipher, plain, static_cast<int>(blocks), key_text.data(),
              static_cast<int>(key_text.size())) != CIPHERKIT_OK)
    return "";
  if (!common::IsZeroPaddedText(plain, blocks * kBlock)) return "";
  return std::string(reinterpret_cast<const char*>(plain), strnlen(reinterpret_cast<const char*>(plain), kMaxCredentialBytes - 1));
}

}  // namespace alertcore
