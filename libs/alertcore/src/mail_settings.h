// The mail server settings of the notification manager and their file "ntfmail.dat" in the
// notification folder: 18 lines, one value each, the SMTP and POP user and password
// enciphered (common/credential_cipher.h). The file holds credentials, so it is readable and
// writable by owner and group only.
#pragma once

#include <cstdint>
#include <string>

#include "library_bindings.h"

struct MailAuthInfo;

namespace alertcore {

inline constexpr char kMailSettingsFile[] = "ntfmail.dat";
inline constexpr size_t kMaxMailText = 256;      // server, sender and credential fields
inline constexpr int32_t kDefaultSmtpPort = 25;
inline constexpr int32_t kDefaultPopPort = 110;
inline constexpr int32_t kMailTimeoutSeconds = 30;

struct MailSettings {
  std::string smtpServer;
  std::string sender;
  int32_t language = 1;
  int32_t smtpPort = kDefaultSmtpPort;
  std::string popServer;
  int32_t popPort = kDefaultPopPort;
  int32_t authMethod = 0;        // 0 none, 1 SMTP-AUTH, 2 POP before SMTP
  int32_t apop = 0;
  std::string smtpUser;
  std::string smtpPassword;      // the password placeholder while none was set
  std::string popUser;
  std::string popPassword;
  int32_t ntlm = 0;
  std::string ntlmDomain;
  int32_t smtpEncryption = 0;    // 0 none, 1 SSL, 2 TLS
  int32_t smtpCertificateCheck = 1;  // on unless the user turns it off
  int32_t popEncryption = 0;
  int32_t popCertificateCheck = 1;

  MailSettings();
  bool operator==(const MailSettings&) const = default;

  void ToAuthInfo(MailAuthInfo* info) const;     // passwords in plain text
  void FromAuthInfo(const MailAuthInfo& info);   // every field, the server and port included
};

// The four stored credentials (user names and passwords of SMTP and POP).
enum MailCredential : unsigned {
  kSmtpUserCredential = 1u << 0,
  kSmtpPasswordCredential = 1u << 1,
  kPopUserCredential = 1u << 2,
  kPopPasswordCredential = 1u << 3,
};

// What a read found besides the values.
struct MailSettingsRead {
  bool olderForm = false;    // a credential still in the older form: the caller stores it anew
  unsigned undeciphered = 0;  // MailCredential bits of credentials that could not be deciphered
                              // (no key, another installation's key, damaged): read as empty
};

// Reads the file; false when it cannot be opened (the settings are left as they were). A file
// that ends early leaves the remaining fields at their defaults.
bool ReadMailSettingsFile(const std::string& path, MailSettings* settings,
                          MailSettingsRead* read = nullptr);

// The MailCredential bits whose value in `settings` is empty.
unsigned EmptyCredentials(const MailSettings& settings);

// Replaces the file with the settings; false when it cannot be written, and when a credential
// cannot be enciphered (then nothing is written: the stored values stay).
bool WriteMailSettingsFile(const std::string& path, const MailSettings& settings);

// A text as a one-line field: cut at its first line break and to at most max characters.
std::string FieldText(const char* text, size_t max);

}  // namespace alertcore
