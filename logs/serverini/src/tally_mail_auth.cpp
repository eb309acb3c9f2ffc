#include "serverini/tally_mail_auth.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cipherkit_api.h"
#include "common/credential_keys.h"
#include "common/scoped_library.h"
#include "serverini/server_ini.h"

namespace {

constexpr char kCipherLibrary[] = "cipherkit.dll";
constexpr int kKeyBits = 128;
constexpr size_t kBlock = 16;
// The record's text fields: 255 characters and their terminator.
constexpr size_t kFieldSize = kMailAuthTextSize;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a fixed field up to its terminator (the whole field when it has none).
std::string FieldText(const char* field) { return std::string(field, strnlen(field, kFieldSize)); }

void CopyToField(const std::string& text, char* field) {
  const size_t length = std::min(text.size(), kFieldSize - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// A hexadecimal credential value deciphered into the field; the field stays as it was when
// the value cannot be deciphered, and becomes empty for an empty value.
void LoadCredential(CServerIni& ini, int key, const CredentialKeySetting& setting, char* field) {
  std::string stored;
  ini.ReadString(key, &stored);
  if (stored.empty()) {
    field[0] = '\0';
    return;
  }
  bool decrypted = false;
  const std::string plain = DecryptFromHex(stored, Read_CredentialKeyText(setting), &decrypted);
  if (decrypted) CopyToField(plain, field);
}

}  // namespace

std::string EncryptToHex(const std::string& plain, const std::string& key_text) {
  ScopedLibrary cipher(kCipherLibrary);
  auto encrypt = cipher.Get<CipherKitAesEcbFn>("EncryptAES_ECB");
  if (encrypt == nullptr || key_text.empty()) return std::string();
  const size_t length = std::min(plain.size(), kFieldSize - 1);
  const size_t blocks = (length + kBlock - 1) / kBlock;
  std::vector<uint8_t> input(blocks * kBlock, 0), output(blocks * kBlock, 0);
  std::memcpy(input.data(), plain.data(), length);
  if (encrypt(kKeyBits, input.data(), output.data(), int(blocks), key_text.data(),
              int(key_text.size())) != CIPHERKIT_OK)
    return std::string();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : output) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::string DecryptFromHex(const std::string& hex, const std::string& key_text, bool* decrypted) {
  *decrypted = false;
  ScopedLibrary cipher(kCipherLibrary);
  auto decrypt = cipher.Get<CipherKitAesEcbFn>("DecryptAES_ECB");
  if (decrypt == nullptr || key_text.empty()) return std::string();
  // Bounded by the field the plain text goes to: longer values were never written here.
  const size_t bytes = std::min(hex.size() / 2, kFieldSize);
  const size_t blocks = (bytes + kBlock - 1) / kBlock;
  std::vector<uint8_t> input(blocks * kBlock, 0), output(blocks * kBlock + 1, 0);
  for (size_t i = 0; i < bytes; ++i) {
    const int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::string();
    input[i] = uint8_t(high << 4 | low);
  }
  if (decrypt(kKeyBits, input.data(), output.data(), int(blocks), key_text.data(),
              int(key_text.size())) != CIPHERKIT_OK)
    return std::string();
  *decrypted = true;
  return std::string(reinterpret_cast<const char*>(output.data()));
}

void StoreTallyMailAuth(const std::string& ini_path, const MailAuthInfo& info) {
  CServerIni ini(ini_path);
  ini.WriteInt(kIniSmtpAuthType, info.authenticationType);
  ini.WriteString(kIniSmtpUserName,
                  EncryptToHex(FieldText(info.smtpUser),
                               Read_CredentialKeyText(credential_keys::kTallySmtpUserName)));
  ini.WriteString(kIniSmtpPassword,
                  EncryptToHex(FieldText(info.smtpPassword),
                               Read_CredentialKeyText(credential_keys::kTallySmtpPassword)));
  ini.WriteString(kIniSmtpDomainName, FieldText(info.ntlmDomain));
  ini.WriteInt(kIniSmtpUseNtlm, info.useNtlm != 0 ? 1 : 0);
  ini.WriteInt(kIniSmtpEncryptionType, info.smtpEncryption);
  ini.WriteInt(kIniSmtpUseCertificate, info.smtpCertificateCheck != 0 ? 1 : 0);
}

void LoadTallyMailAuth(const std::string& ini_path, MailAuthInfo* info) {
  if (info == nullptr) return;
  CServerIni ini(ini_path);
  ini.ReadInt(kIniSmtpAuthType, &info->authenticationType);
  LoadCredential(ini, kIniSmtpUserName, credential_keys::kTallySmtpUserName, info->smtpUser);
  LoadCredential(ini, kIniSmtpPassword, credential_keys::kTallySmtpPassword, info->smtpPassword);
  std::string domain;
  ini.ReadString(kIniSmtpDomainName, &domain);
  CopyToField(domain, info->ntlmDomain);
  ini.ReadInt(kIniSmtpUseNtlm, &info->useNtlm);
  ini.ReadInt(kIniSmtpEncryptionType, &info->smtpEncryption);
  ini.ReadInt(kIniSmtpUseCertificate, &info->smtpCertificateCheck);
}
