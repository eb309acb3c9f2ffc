#include "mail_credentials.h"

#include <cstdint>
#include <cstring>

#include "library_bindings.h"

namespace jobledger {

namespace {

constexpr size_t kBlock = 16;
constexpr size_t kBufferSize = 256;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decrypted credential is a text followed only by its zero padding; anything else (a
// wrong key, damaged digits) decrypts to bytes that are no text.
bool IsPaddedText(const uint8_t* bytes, size_t size) {
  size_t length = 0;
  while (length < size && bytes[length] != 0) {
    if (bytes[length] < 0x20 || bytes[length] == 0x7F) return false;
    ++length;
  }
  for (size_t i = length; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

bool IsStorableCredential(const std::string& plain) {
  return plain.size() <= kMaxCredentialLength &&
         IsPaddedText(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
}

int EncryptCredential(const std::string& plain, const std::string& key_text, std::string* hex) {
  hex->clear();
  const CipherKitAesEcbFn encrypt = OpenLibraries().encryptAes;
  if (encrypt == nullptr) return kCredentialNoCipher;
  if (plain.size() > kMaxCredentialLength) return CIPHERKIT_E_ARGUMENT;
  uint8_t input[kBufferSize] = {};
  uint8_t output[kBufferSize] = {};
  std::memcpy(input, plain.data(), plain.size());
  const size_t blocks = (plain.size() + kBlock - 1) / kBlock;
  const int result = encrypt(128, input, output, static_cast<int>(blocks), key_text.data(),
                             static_cast<int>(key_text.size()));
  if (result != 0) return result;
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < blocks * kBlock; ++i) {
    *hex += kDigits[output[i] >> 4];
    *hex += kDigits[output[i] & 0x0F];
  }
  return 0;
}

int DecryptCredential(const std::string& hex, const std::string& key_text, std::string* plain) {
  plain->clear();
  if (hex.empty()) return kCredentialEmpty;
  if (hex.size() / 2 > kBufferSize) return kCredentialTooLong;
  if (hex.size() % (2 * kBlock) != 0) return kCredentialDamaged;
  uint8_t input[kBufferSize] = {};
  const size_t bytes = hex.size() / 2;
  for (size_t i = 0; i < bytes; ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return kCredentialDamaged;
    input[i] = static_cast<uint8_t>(high << 4 | low);
  }
  const CipherKitAesEcbFn decrypt = OpenLibraries().decryptAes;
  if (decrypt == nullptr) return kCredentialNoCipher;
  uint8_t output[kBufferSize] = {};
  const int result = decrypt(128, input, output, static_cast<int>(bytes / kBlock),
                             key_text.data(), static_cast<int>(key_text.size()));
  if (result != 0) return result;
  if (!IsPaddedText(output, bytes)) return kCredentialDamaged;
  plain->assign(reinterpret_cast<const char*>(output), strnlen(reinterpret_cast<const char*>(output), bytes));
  return 0;
}

}  // namespace jobledger
