#include "serverini/tally_mail_auth.h"

#include <algorithm>
#include <cstring>

#include "common/credential_keys.h"
#include "common/credential_cipher.h"
#include "serverini/server_ini.h"

namespace {

// The record's text fields: 255 characters and their terminator.
constexpr size_t kFieldSize = kMailAuthTextSize;

// The text of a fixed field up to its terminator (the whole field when it has none).
std::string FieldText(const char* field) { return std::string(field, strnlen(field, kFieldSize)); }

void CopyToField(const std::string& text, char* field) {
  const size_t length = std::min(text.size(), kFieldSize - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string Stored(const std::string& plain, const CredentialKeySetting& setting) {
  std::string stored;
  EncipherStoredCredential(setting, plain, &stored);  // a failure stores an empty value
  return stored;
}

// A stored credential deciphered into the field; the field stays as it was when the value
// cannot be deciphered, and becomes empty for an empty value.
void LoadCredential(CServerIni& ini, int key, const CredentialKeySetting& setting, char* field) {
  std::string stored;
  ini.ReadString(key, &stored);
  if (stored.empty()) {
    field[0] = '\0';
    return;
  }
  std::string plain;
  bool older_form = false;
  if (DecipherStoredCredential(setting, stored, &plain, &older_form) != 0) return;
  CopyToField(plain, field);
  if (older_form) {
    // Read once under the key texts alone, from now on kept under the installation's key.
    ini.WriteString(key, Stored(plain, setting));
  }
}

}  // namespace

std::string TallyCredentialForAgents(CServerIni* ini, int key) {
  const CredentialKeySetting& setting = key == kIniSmtpUserName ? credential_keys::kTallySmtpUserName
                                                                : credential_keys::kTallySmtpPassword;
  std::string stored;
  ini->ReadString(key, &stored);
  // A value in the older form is the protocol's form already: it goes as it stands.
  if (stored.empty() || stored[0] != kCredentialMark) return stored;
  std::string plain;
  bool older_form = false;
  if (DecipherStoredCredential(setting, stored, &plain, &older_form) != 0) return std::string();
  std::string hex;
  EncipherWithKeyText(Read_CredentialKeyText(setting), plain, &hex);
  return hex;
}

void StoreTallyMailAuth(const std::string& ini_path, const MailAuthInfo& info) {
  CServerIni ini(ini_path);
  ini.WriteInt(kIniSmtpAuthType, info.authenticationType);
  ini.WriteString(kIniSmtpUserName, Stored(FieldText(info.smtpUser), credential_keys::kTallySmtpUserName));
  ini.WriteString(kIniSmtpPassword,
                  Stored(FieldText(info.smtpPassword), credential_keys::kTallySmtpPassword));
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
