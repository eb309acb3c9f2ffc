// CSmtpAuthSettingDlg (dialog 242): how the system reaches its SMTP server, for one of three
// stores of the mail server record: the print log mails (jobledger), the notification mails
// (alertcore) or the tally server ("server.ini"). OK asks the mail library whether the server
// takes the new settings, on a worker while the windows keep painting, and stores them only
// when it does.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "common/mail_auth_info.h"
#include "common/scoped_library.h"
#include "winkit/catalog_text.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

enum MailSettingsTarget : int32_t {
  kLogMail = 0,
  kNotificationMail = 1,
  kTallyServerMail = 2,   // any other value too
};

enum SmtpAuthControl : int {
  kIdcSmtpServer = 2255,
  kIdcSmtpPort = 2256,
  kIdcAuthNone = 2259,
  kIdcAuthSmtp = 2260,
  kIdcUseNtlm = 2281,
  kIdcAuthGroup = 2262,
  kIdcSmtpUser = 2267,
  kIdcSmtpPassword = 2268,
  kIdcSmtpPasswordAgain = 2269,
  kIdcNtlmDomain = 2288,
  kIdcEncryptNone = 2291,
  kIdcEncryptSsl = 2292,
  kIdcEncryptTls = 2293,
  kIdcCheckCertificate = 2286,
};

inline constexpr int kSmtpServerMaxChars = 64;
inline constexpr int kSmtpUserMaxChars = 32;
inline constexpr int kSmtpPasswordMaxChars = 32;
inline constexpr int kNtlmDomainMaxChars = 15;
inline constexpr int kSmtpPortMaxDigits = 5;
inline constexpr int kMailCheckTimeoutSeconds = 30;

// The message a result of the mail library's server check shows; empty for 0.
std::string MailCheckMessage(int result);

// The port edit's key filter: a printable character is refused when the text without the
// selected part already holds 5 characters.
bool PortKeyAccepted(char16_t typed, size_t text_length, size_t selected_length);

// The edits, radios and check boxes as the view shows them.
struct SmtpAuthForm {
  std::u16string server, port, user, password, password_again, domain;
  int auth_method = 0;        // 0 none, 1 SMTP-AUTH
  bool ntlm = false;
  int encryption = 0;         // 0 none, 1 SSL, 2 TLS
  bool check_certificate = false;
};

// Which controls are enabled.
struct SmtpAuthEnabled {
  bool smtp_auth = false;     // group 2262 with user and passwords, server, port, NTLM box
  bool domain = false;        // 2287 / 2288
  bool certificate = false;   // 2286
  bool ok = true;
  bool buttons = true;        // OK and Cancel, off during the server check
};

class CSmtpAuthSettingDlg : public winkit::DialogController, public winkit::DialogTextTarget {
 public:
  CSmtpAuthSettingDlg();
  std::string Kind() const override { return "smtp-auth"; }

  // Set by the caller before the dialog runs and read back after IDOK.
  std::string server_name;
  int32_t port = 25;
  int32_t target = kLogMail;

  void OnInitDialog() override;
  bool OnOk() override;
  // Radios 2259 and 2260.
  void OnAuthMethod(int method);
  // Edits 2268 and 2269 changed (the form holds their texts).
  void OnPasswordChanged();
  void OnNtlm(bool checked);
  void OnEncryption(int encryption);

  bool SetControlText(int control_id, const std::u16string& text) override;
  std::u16string Text(int control_id) const;

  SmtpAuthForm form;
  SmtpAuthEnabled enabled;
  const MailAuthInfo& Record() const { return record_; }

 private:
  void LoadRecord();
  bool StoreRecord(const MailAuthInfo& record);
  // Whether the passwords of the form stand for the stored one or were typed.
  bool PasswordsAllowOk() const;
  bool TakeForm(MailAuthInfo* copy);
  bool Validate(const MailAuthInfo& copy);
  // -1 when the mail library or its check is missing.
  int CheckServer(const MailAuthInfo& copy);

  MailAuthInfo record_{};
  bool stored_password_ = false;   // the record holds a password of its own
  std::map<int, std::u16string> texts_;
};

}  // namespace fleetdesk
