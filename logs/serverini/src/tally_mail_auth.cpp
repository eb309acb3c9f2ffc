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

const CredentialKeySetting& SettingOf(int key) {
  return key == kIniSmtpUserName ? credential_keys::kTallySmtpUserName : credential_keys::kTallySmtpPassword;
}

// A credential read under the key texts alone is kept under the installation's key from now
// on; one that cannot be enciphered (no installation key) stays as it is stored.
void StoreAgain(CServerIni& ini, int key, const std::string& plain) {
  std::string current;
  if (EncipherStoredCredential(SettingOf(key), plain, &current) == 0) ini.WriteString(key, current);
}

// A stored credential deciphered into the field; the field stays as it was when the value
// cannot be deciphered, and becomes empty for an empty value.
void LoadCredential(CServerIni& ini, int key, char* field) {
  std::string stored;
  ini.ReadString(key, &stored);
  if (stored.empty()) {
    field[0] = '\0';
    return;
  }
  std::string plain;
  bool older_form = false;
  if (DecipherStoredCredential(SettingOf(key), stored, &plain, &older_form) != 0) return;
  CopyToField(plain, field);
  if (older_form) StoreAgain(ini, key, plain);
}

}  // namespace

std::string TallyCredentialForAgents(CServerIni* ini, int key) {
  const CredentialKeySetting& setting = SettingOf(key);
  std::string stored;
  ini->ReadString(key, &stored);
  if (stored.empty()) return stored;
  std::string plain;
  bool older_form = false;
  if (DecipherStoredCredential(setting, stored, &plain, &older_form) != 0) return std::string();
  if (older_form) {
    // The protocol's form already: it goes as it stands, and the file keeps it under the
    // installation's key from now on.
    StoreAgain(*ini, key, plain);
    return stored;
  }
  std::string hex;
  EncipherWithKeyText(Read_CredentialKeyText(setting), plain, &hex);
  return hex;
}

void StoreOlderTallyCredentialsAgain(CServerIni* ini) {
  for (const int key : {kIniSmtpUserName, kIniSmtpPassword}) {
    std::string stored, plain;
    ini->ReadString(key, &stored);
    bool older_form = false;
    if (!stored.empty() && DecipherStoredCredential(SettingOf(key), stored, &plain, &older_form) == 0 &&
        older_form)
      StoreAgain(*ini, key, plain);
  }
}

bool StoreTallyMailAuth(const std::string& ini_path, const MailAuthInfo& info) {
  // Both enciphered before anything is written: a credential that cannot be is never stored
  // empty in place of its value.
  std::string user, password;
  if (EncipherStoredCredential(SettingOf(kIniSmtpUserName), FieldText(info.smtpUser), &user) != 0 ||
      EncipherStoredCredential(SettingOf(kIniSmtpPassword), FieldText(info.smtpPassword), &password) != 0)
    return false;
  CServerIni ini(ini_path);
  bool written = ini.WriteInt(kIniSmtpAuthType, info.authenticationType);
  written = ini.WriteString(kIniSmtpUserName, user) && written;
  written = ini.WriteString(kIniSmtpPassword, password) && written;
  written = ini.WriteString(kIniSmtpDomainName, FieldText(info.ntlmDomain)) && written;
  written = ini.WriteInt(kIniSmtpUseNtlm, info.useNtlm != 0 ? 1 : 0) && written;
  written = ini.WriteInt(kIniSmtpEncryptionType, info.smtpEncryption) && written;
  return ini.WriteInt(kIniSmtpUseCertificate, info.smtpCertificateCheck != 0 ? 1 : 0) && written;
}

void LoadTallyMailAuth(const std::string& ini_path, MailAuthInfo* info) {
  if (info == nullptr) return;
  CServerIni ini(ini_path);
  ini.ReadInt(kIniSmtpAuthType, &info->authenticationType);
  LoadCredential(ini, kIniSmtpUserName, info->smtpUser);
  LoadCredential(ini, kIniSmtpPassword, info->smtpPassword);
  std::string domain;
  ini.ReadString(kIniSmtpDomainName, &domain);
  CopyToField(domain, info->ntlmDomain);
  ini.ReadInt(kIniSmtpUseNtlm, &info->useNtlm);
  ini.ReadInt(kIniSmtpEncryptionType, &info->smtpEncryption);
  ini.ReadInt(kIniSmtpUseCertificate, &info->smtpCertificateCheck);
}
