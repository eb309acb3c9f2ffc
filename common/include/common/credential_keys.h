// The key texts under which stored mail credentials are encrypted (AES-128 through cipherkit,
// which derives the AES key from the text). They are settings of the installation, not part
// of the programs: a string value of the product key's subkey "Credential Keys" names the text
// to use; without the value (or with an empty one) the built-in text holds, so that files
// written with the built-in texts stay readable. Changing a value makes the credentials stored
// under the old text unreadable: they then load as empty values and must be entered again.
//
// Every program that stores or reads a credential takes its key text from here, by one of the
// settings below, so that writer and reader can never use different texts.
#pragma once

#include <string>

inline constexpr char kCredentialKeysSubkey[] = "Credential Keys";

struct CredentialKeySetting {
  const char* valueName;  // string value of the subkey "Credential Keys"
  const char* builtIn;    // the text when the value is missing or empty
};

namespace credential_keys {

// The print log manager's SMTP credentials in "LogSetting.ini".
inline constexpr CredentialKeySetting kLogSmtpUserName{"Log SMTP User Name", "QAV_KRWE_HIXOLN"};
inline constexpr CredentialKeySetting kLogSmtpPassword{"Log SMTP Password", "QAV_KRWE_ZINTEBAC"};
inline constexpr CredentialKeySetting kLogSmtpDomainName{"Log SMTP Domain Name",
                                                         "QAV_KRWE_FUBLEZ"};

// The tally server's SMTP credentials in "tally\server.ini" (the console stores them, the
// server hands them to its agents in their stored form).
inline constexpr CredentialKeySetting kTallySmtpUserName{"Tally SMTP User Name", "QARN_VELOSK"};
inline constexpr CredentialKeySetting kTallySmtpPassword{"Tally SMTP Password", "DRIL_KOFMUNTA"};

// The notification manager's SMTP and POP credentials in "notif\ntfmail.dat".
inline constexpr CredentialKeySetting kNotifySmtpUserName{"Notification SMTP User Name",
                                                          "YOC_KRWE_HIXOLN"};
inline constexpr CredentialKeySetting kNotifySmtpPassword{"Notification SMTP Password",
                                                          "YOC_KRWE_ZINTEBAC"};
inline constexpr CredentialKeySetting kNotifyPopUserName{"Notification POP User Name",
                                                         "YOC_BIJ_HIXOLN"};
inline constexpr CredentialKeySetting kNotifyPopPassword{"Notification POP Password",
                                                         "YOC_BIJ_ZINTEBAC"};

}  // namespace credential_keys

// The key text of the setting: the installation's value, else the built-in text.
std::string Read_CredentialKeyText(const CredentialKeySetting& setting);
