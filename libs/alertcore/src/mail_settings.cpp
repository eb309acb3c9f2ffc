/*
 * Moves the mail server settings between three forms: the MailSettings object, the fixed-size
 * fields of MailAuthInfo and a text file with one value per line. In the file only the position of
 * a line tells which value it holds, so reader and writer depend on the same order. Reading starts
 * from the defaults and changes a field only when its line exists. User names and passwords pass
 * through the credential cipher in both directions, and a failure there is reported per credential
 * on reading but stops the whole write.
 */
#include "mail_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/credential_cipher.h"
#include "common/credential_keys.h"
#include "common/mail_auth_info.h"
#include "common/mail_password_placeholder.h"
#include "line_file.h"
#include "notification_admin.h"
#include "platform/replace_file.h"

namespace alertcore {
namespace {

constexpr size_t kLongLineLimit = 4096;
// The mark, the check value and 512 digits: the most a credential of 255 characters takes.
constexpr size_t kMaxStoredCredential = 1 + 8 + 2 * 256;

// Only an empty text gives the fallback. Text without a leading number gives 0, because strtol
// converts nothing: with fallback 25, "" gives 25 and "abc" gives 0.
int32_t Number(const std::string& text, int32_t fallback) {
  if (text.empty()) return fallback;
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// An existing but empty line gives 0, whereas a missing line never gets here and leaves the field
// at its default.
int32_t Flag(const std::string& text) { return Number(text, 0) != 0 ? 1 : 0; }

// The length is bounded at 255, so a field without a terminator is not read past its end.
std::string Copy(const char* field) { return std::string(field, strnlen(field, kMaxMailText - 1)); }

// The field must have room for 256 bytes: up to 255 characters are copied and the terminator
// follows them, so a longer text is cut.
void Put(char* field, const std::string& text) {
  const size_t n = std::min(text.size(), kMaxMailText - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

MailSettings::MailSettings()
    : smtpPassword(kMailPasswordPlaceholder), popPassword(kMailPasswordPlaceholder) {}

std::string FieldText(const char* text, size_t max) {
  if (text == nullptr) return "";
  std::string out;
  for (const char* p = text; *p != '\0' && *p != '\r' && *p != '\n' && out.size() < max; ++p)
    out += *p;
  return out;
}

// Clearing the structure first leaves no old bytes behind the terminators of shorter texts. Sender
// and language are not passed on.
void MailSettings::ToAuthInfo(MailAuthInfo* info) const {
  std::memset(info, 0, sizeof *info);
  info->authenticationType = authMethod;
  Put(info->smtpServer, smtpServer);
  info->smtpPort = smtpPort;
  Put(info->smtpUser, smtpUser);
  Put(info->smtpPassword, smtpPassword);
  Put(info->ntlmDomain, ntlmDomain);
  info->useNtlm = ntlm;
  Put(info->popServer, popServer);
  Put(info->popUser, popUser);
  Put(info->popPassword, popPassword);
  info->popPort = popPort;
  info->useApop = apop;
  info->smtpEncryption = smtpEncryption;
  info->smtpCertificateCheck = smtpCertificateCheck;
  info->popEncryption = popEncryption;
  info->popCertificateCheck = popCertificateCheck;
}

// Copy bounds each text and FieldText then cuts it at a line break. The second step matters for
// the file: a line break inside a value would shift every line after it. Sender and language keep
// their values, and the flags are reduced to 0 or 1.
void MailSettings::FromAuthInfo(const MailAuthInfo& info) {
  authMethod = info.authenticationType;
  smtpServer = FieldText(Copy(info.smtpServer).c_str(), kMaxMailText);
  smtpPort = info.smtpPort;
  smtpUser = FieldText(Copy(info.smtpUser).c_str(), kMaxMailText);
  smtpPassword = FieldText(Copy(info.smtpPassword).c_str(), kMaxMailText);
  ntlmDomain = FieldText(Copy(info.ntlmDomain).c_str(), kMaxMailText);
  ntlm = info.useNtlm != 0 ? 1 : 0;
  popServer = FieldText(Copy(info.popServer).c_str(), kMaxMailText);
  popUser = FieldText(Copy(info.popUser).c_str(), kMaxMailText);
  popPassword = FieldText(Copy(info.popPassword).c_str(), kMaxMailText);
  popPort = info.popPort;
  apop = info.useApop != 0 ? 1 : 0;
  smtpEncryption = info.smtpEncryption;
  smtpCertificateCheck = info.smtpCertificateCheck != 0 ? 1 : 0;
  popEncryption = info.popEncryption;
  popCertificateCheck = info.popCertificateCheck != 0 ? 1 : 0;
}

// The bits are those of MailSettingsRead::undeciphered, so a caller can combine both masks to find
// credentials that are empty because they could not be deciphered.
unsigned EmptyCredentials(const MailSettings& s) {
  return (s.smtpUser.empty() ? kSmtpUserCredential : 0u) |
         (s.smtpPassword.empty() ? kSmtpPasswordCredential : 0u) |
         (s.popUser.empty() ? kPopUserCredential : 0u) |
         (s.popPassword.empty() ? kPopPasswordCredential : 0u);
}

bool ReadMailSettingsFile(const std::string& path, MailSettings* settings, MailSettingsRead* read) {
  MailSettingsRead found;
  LineFile file(path);
  if (!file.is_open()) return false;
  std::vector<std::string> lines;
  std::string line;
  // Lines 1 and 2 are read up to 256 characters, the others up to 4096.
  while (lines.size() < 18 && file.ReadLine(&line, lines.size() < 2 ? kMaxMailText : kLongLineLimit))
    lines.push_back(line);
  // The values gather in a local object and are copied out together at the end, so fields without
  // a line get defaults rather than what the caller's object held before.
  MailSettings s;
  // Takes line numbers counted from 1, as in the file's layout, and gives null for a line the file
  // does not have.
  auto at = [&](size_t n) -> const std::string* { return n <= lines.size() ? &lines[n - 1] : nullptr; };
  auto text = [&](size_t n, std::string* field) {
    if (const std::string* l = at(n)) *field = Cut(*l, kMaxMailText - 1);
  };
  auto number = [&](size_t n, int32_t* field, int32_t fallback) {
    if (const std::string* l = at(n)) *field = Number(*l, fallback);
  };
  auto flag = [&](size_t n, int32_t* field) {
    if (const std::string* l = at(n)) *field = Flag(*l);
  };
  // A credential that fails to decipher only sets its bit and the read goes on, so the other
  // settings stay usable. One that was stored empty is no failure and sets no bit.
  auto secret = [&](size_t n, const CredentialKeySetting& key, unsigned bit, std::string* field) {
    const std::string* l = at(n);
    if (l == nullptr) return;
    bool older = false;
    const int result = DecipherStoredCredential(key, Cut(*l, kMaxStoredCredential), field, &older);
    if (result != 0 && result != kCredentialEmpty) found.undeciphered |= bit;  // read as empty
    if (older) found.olderForm = true;
  };
  text(1, &s.smtpServer);
  text(2, &s.sender);
  number(3, &s.language, 1);
  number(4, &s.smtpPort, kDefaultSmtpPort);
  text(5, &s.popServer);
  number(6, &s.popPort, kDefaultPopPort);
  number(7, &s.authMethod, 0);
  flag(8, &s.apop);
  secret(9, credential_keys::kNotifySmtpUserName, kSmtpUserCredential, &s.smtpUser);
  secret(10, credential_keys::kNotifySmtpPassword, kSmtpPasswordCredential, &s.smtpPassword);
  secret(11, credential_keys::kNotifyPopUserName, kPopUserCredential, &s.popUser);
  secret(12, credential_keys::kNotifyPopPassword, kPopPasswordCredential, &s.popPassword);
  flag(13, &s.ntlm);
  text(14, &s.ntlmDomain);
  number(15, &s.smtpEncryption, 0);
  flag(16, &s.smtpCertificateCheck);
  number(17, &s.popEncryption, 0);
  flag(18, &s.popCertificateCheck);
  *settings = s;
  if (read != nullptr) *read = found;
  return true;
}

bool WriteMailSettingsFile(const std::string& path, const MailSettings& s) {
  bool enciphered = true;
  // Runs inside the list of lines below, where it cannot end the function, so a failure is
  // remembered in the flag and tested once all lines are built.
  auto secret = [&](const std::string& value, const CredentialKeySetting& key) {
    std::string stored;
    if (EncipherStoredCredential(key, Cut(value, kMaxCredentialBytes), &stored) != 0) enciphered = false;
    return stored;
  };
  const std::string lines[] = {
      s.smtpServer, s.sender, std::to_string(s.language), std::to_string(s.smtpPort),
      s.popServer, std::to_string(s.popPort), std::to_string(s.authMethod), std::to_string(s.apop),
      secret(s.smtpUser, credential_keys::kNotifySmtpUserName),
      secret(s.smtpPassword, credential_keys::kNotifySmtpPassword),
      secret(s.popUser, credential_keys::kNotifyPopUserName),
      secret(s.popPassword, credential_keys::kNotifyPopPassword),
      std::to_string(s.ntlm), s.ntlmDomain, std::to_string(s.smtpEncryption),
      std::to_string(s.smtpCertificateCheck), std::to_string(s.popEncryption),
      std::to_string(s.popCertificateCheck)};
  // A credential that cannot be enciphered is never stored empty in place of its value.
  if (!enciphered) return false;
  plat::ReplacingFileWriter writer(path, plat::FileAccess::kShared);
  for (const std::string& line : lines) writer.Write(line + "\n");
  return writer.Commit();
}

}  // namespace alertcore
