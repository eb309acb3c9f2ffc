/*
 * Turns credentials into hex text and back with AES-ECB from a library loaded for each call. The
 * stored form is a mark, the check value in hex and the enciphered blocks in hex, under a key
 * hashed from the installation key and a key text. Stored text without the mark is the older form,
 * enciphered directly under the key text. The two key-text functions at the end use that same
 * direct scheme and add neither mark nor check value. All four public functions clear their output
 * first and share Encipher and Decipher for the block work.
 */
#include "common/credential_cipher.h"

#include <cstdint>
#include <cstring>

#include "cipherkit_api.h"
#include "common/hex_text.h"
#include "common/installation_key.h"
#include "common/scoped_library.h"

namespace {

constexpr char kCipherLibrary[] = "cipherkit.dll";
constexpr size_t kBlock = 16;
// Room for 16 blocks, which is 512 hex digits of enciphered text.
constexpr size_t kBufferSize = 256;
constexpr size_t kAesKeySize = 16;
constexpr size_t kCheckSize = 4;
constexpr size_t kCheckDigits = 2 * kCheckSize;

// The key of one credential and its check value, which tells a wrong key (another
// installation's, or a key file replaced since) from the right one.
struct CredentialKey {
  uint8_t aes[kAesKeySize];
  uint8_t check[kCheckSize];
  ~CredentialKey() {
    std::memset(aes, 0, sizeof aes);
  }
};

// Members are initialised in the order they are declared, so library has to stay first: the three
// lookups below use it. The function pointers are good for as long as this object holds the
// library.
struct Cipher {
  ScopedLibrary library{kCipherLibrary};
  CipherKitAesEcbFn encrypt = library.Get<CipherKitAesEcbFn>("EncryptAES_ECB");
  CipherKitAesEcbFn decrypt = library.Get<CipherKitAesEcbFn>("DecryptAES_ECB");
  CipherKitSha1Fn sha1 = library.Get<CipherKitSha1Fn>("SHA1");
  bool bound() const { return encrypt != nullptr && decrypt != nullptr && sha1 != nullptr; }
};

// The credential's key: SHA-1(installation key | key text), its first 16 bytes the AES key,
// the next 4 the check value.
int MakeCredentialKey(const Cipher& cipher, const CredentialKeySetting& setting, bool create,
                      CredentialKey* key) {
  uint8_t installation[kInstallationKeySize];
  // The enciphering side passes create as true and the deciphering side false, because stored text
  // can be read back under no other key than the one that made it.
  if (!Read_InstallationKey(installation, create)) return kCredentialNoKey;
  std::string material(reinterpret_cast<const char*>(installation), sizeof installation);
  // The key text is part of the hash, so changing the setting makes credentials stored earlier
  // fail with kCredentialWrongKey.
  material += Read_CredentialKeyText(setting);
  uint8_t digest[20];
  const int result = cipher.sha1(material.data(), static_cast<int>(material.size()), digest);
  std::memset(&material[0], 0, material.size());
  std::memset(installation, 0, sizeof installation);
  if (result != CIPHERKIT_OK) return result;
  std::memcpy(key->aes, digest, kAesKeySize);
  std::memcpy(key->check, digest + kAesKeySize, kCheckSize);
  std::memset(digest, 0, sizeof digest);
  return 0;
}

// Pads the text with zero bytes to whole blocks and writes two hex digits per byte. A text of 17
// bytes takes 2 blocks and gives 64 digits. Empty text gives empty hex and success.
int Encipher(const Cipher& cipher, const void* key, size_t key_size, const std::string& plain,
             std::string* hex) {
  hex->clear();
  if (plain.size() > kMaxCredentialBytes) return CIPHERKIT_E_ARGUMENT;
  if (plain.empty()) return 0;
  uint8_t input[kBufferSize] = {};
  uint8_t output[kBufferSize] = {};
  std::memcpy(input, plain.data(), plain.size());
  // Rounds up to whole blocks: 16 bytes give (16 + 15) / 16 = 1, and 17 bytes give 2.
  const size_t blocks = (plain.size() + kBlock - 1) / kBlock;
  const int result = cipher.encrypt(128, input, output, static_cast<int>(blocks), key,
                                    static_cast<int>(key_size));
  std::memset(input, 0, sizeof input);
  if (result != CIPHERKIT_OK) return result;
  common::AppendHex(output, blocks * kBlock, hex);
  return 0;
}

// Reverses Encipher. Empty input is reported as kCredentialEmpty rather than as an empty text, so
// a caller can tell that nothing was stored.
int Decipher(const Cipher& cipher, const void* key, size_t key_size, const std::string& hex,
             std::string* plain) {
  plain->clear();
  if (hex.empty()) return kCredentialEmpty;
  const size_t bytes = hex.size() / 2;
  // This has to come before the digits are read, as input holds kBufferSize bytes.
  if (bytes > kBufferSize) return kCredentialTooLong;
  uint8_t input[kBufferSize] = {};
  if (bytes == 0 || !common::ReadHexBytes(hex, bytes, input)) return kCredentialDamaged;
  // A partial last block is completed by the zeros already in input: 20 bytes are deciphered as 2
  // blocks.
  const size_t blocks = (bytes + kBlock - 1) / kBlock;
  uint8_t output[kBufferSize] = {};
  const int result = cipher.decrypt(128, input, output, static_cast<int>(blocks), key,
                                    static_cast<int>(key_size));
  if (result != CIPHERKIT_OK) return result;
  // With the older form and with plain key texts there is no check value, so this padding test is
  // what turns away output that is no text.
  if (!common::IsZeroPaddedText(output, blocks * kBlock)) return kCredentialDamaged;
  // A text that fills its last block has no NUL behind it, so the length search is bounded by the
  // block bytes.
  plain->assign(reinterpret_cast<const char*>(output),
                strnlen(reinterpret_cast<const char*>(output), blocks * kBlock));
  std::memset(output, 0, sizeof output);
  return 0;
}

}  // namespace

// Stores an empty credential as empty text, without needing the library or a key. Otherwise stored
// is filled after every step has succeeded, so a failure leaves it empty. A text of 10 bytes
// becomes 1 mark, 8 check digits and 32 digits of one block, 41 characters in all.
int EncipherStoredCredential(const CredentialKeySetting& setting, const std::string& plain,
                             std::string* stored) {
  stored->clear();
  if (plain.empty()) return 0;
  if (plain.size() > kMaxCredentialBytes) return CIPHERKIT_E_ARGUMENT;
  const Cipher cipher;
  if (!cipher.bound()) return kCredentialNoCipher;
  CredentialKey key;
  int result = MakeCredentialKey(cipher, setting, true, &key);
  if (result != 0) return result;
  std::string hex;
  result = Encipher(cipher, key.aes, sizeof key.aes, plain, &hex);
  if (result != 0) return result;
  *stored = kCredentialMark;
  common::AppendHex(key.check, sizeof key.check, stored);
  *stored += hex;
  return 0;
}

// Chooses the form by the first character. older_form becomes true when an unmarked text was
// deciphered successfully, which lets the caller recognise a credential still held in that form.
int DecipherStoredCredential(const CredentialKeySetting& setting, const std::string& stored,
                             std::string* plain, bool* older_form) {
  plain->clear();
  *older_form = false;
  if (stored.empty()) return kCredentialEmpty;
  const Cipher cipher;
  if (!cipher.bound()) return kCredentialNoCipher;
  if (stored[0] != kCredentialMark) {
    const std::string key_text = Read_CredentialKeyText(setting);
    const int result = Decipher(cipher, key_text.data(), key_text.size(), stored, plain);
    *older_form = result == 0;
    return result;
  }
  // The stored form is the check value and whole blocks.
  if (stored.size() <= 1 + kCheckDigits) return kCredentialDamaged;
  const std::string hex = stored.substr(1 + kCheckDigits);
  // Encipher writes whole blocks of 32 digits, so any other length means that the text was cut or
  // altered.
  if (hex.size() % (2 * kBlock) != 0) return kCredentialDamaged;
  if (hex.size() / 2 > kBufferSize) return kCredentialTooLong;
  uint8_t check[kCheckSize];
  if (!common::ReadHexBytes(stored.substr(1, kCheckDigits), kCheckSize, check)) return kCredentialDamaged;
  CredentialKey key;
  const int result = MakeCredentialKey(cipher, setting, false, &key);
  if (result != 0) return result;
  // Comparing before deciphering separates a wrong key from damaged text, which would otherwise
  // both show up as unreadable output.
  if (std::memcmp(check, key.check, kCheckSize) != 0) return kCredentialWrongKey;
  return Decipher(cipher, key.aes, sizeof key.aes, hex, plain);
}

// Uses the bytes of key_text as the key without hashing them. A missing library is reported ahead
// of an empty key text.
int EncipherWithKeyText(const std::string& key_text, const std::string& plain, std::string* hex) {
  hex->clear();
  const Cipher cipher;
  if (!cipher.bound()) return kCredentialNoCipher;
  if (key_text.empty()) return CIPHERKIT_E_ARGUMENT;
  return Encipher(cipher, key_text.data(), key_text.size(), plain, hex);
}

// Counterpart of EncipherWithKeyText, for bare hex without a mark. Both sides must use the same
// key text.
int DecipherWithKeyText(const std::string& key_text, const std::string& hex, std::string* plain) {
  plain->clear();
  const Cipher cipher;
  if (!cipher.bound()) return kCredentialNoCipher;
  if (key_text.empty()) return CIPHERKIT_E_ARGUMENT;
  return Decipher(cipher, key_text.data(), key_text.size(), hex, plain);
}
