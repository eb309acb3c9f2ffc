#include "mail_credentials.h"

#include <cstdint>
#include <cstring>

#include "common/hex_text.h"
#include "library_bindings.h"

namespace jobledger {

namespace {

constexpr size_t kBlock = 16;
constexpr size_t kBufferSize = 256;

}  // namespace

bool IsStorableCredential(const std::string& plain) {
  return plain.size() <= kMaxCredentialLength &&
         common::IsZeroPaddedText(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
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
  common::AppendHex(output, blocks * kBlock, hex);
  return 0;
}

int DecryptCredential(const std::string& hex, const std::string& key_text, std::string* plain) {
  plain->clear();
  if (hex.empty()) return kCredentialEmpty;
  if (hex.size() / 2 > kBufferSize) return kCredentialTooLong;
  if (hex.size() % (2 * kBlock) != 0) return kCredentialDamaged;
  uint8_t input[kBufferSize] = {};
  const size_t bytes = hex.size() / 2;
  if (!common::ReadHexBytes(hex, bytes, input)) return kCredentialDamaged;
  const CipherKitAesEcbFn decrypt = OpenLibraries().decryptAes;
  if (decrypt == nullptr) return kCredentialNoCipher;
  uint8_t output[kBufferSize] = {};
  const int result = decrypt(128, input, output, static_cast<int>(bytes / kBlock),
                             key_text.data(), static_cast<int>(key_text.size()));
  if (result != 0) return result;
  if (!common::IsZeroPaddedText(output, bytes)) return kCredentialDamaged;
  plain->assign(reinterpret_cast<const char*>(output), strnlen(reinterpret_cast<const char*>(output), bytes));
  return 0;
}

}  // namespace jobledger
