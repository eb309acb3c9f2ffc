// The mail step of every report: the binding of the mail library (with the device list
// store's CSV list maker), the settings one report is mailed with, the mail frame around a
// report, the server check and the sending of one report to each of its recipients.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log_settings.h"
#include "mailkit/mailkit.h"
#include "rosterlib/rosterlib_api.h"

namespace jobledger {

// The mail settings of one report, filled from the log settings; texts at most 255 bytes.
// The credentials are the plain texts and live only in memory.
struct ReportMailSettings {
  int32_t maxRecords = 0;  // carried along; the mail step does not read it
  std::string subject;
  std::string attachmentName;
  std::string recipients;  // addresses separated by ';'
  std::string sender;
  std::string smtpServer;
  int32_t port = 25;
  int32_t authenticationMethod = 0;
  int32_t ntlmFlag = 0;
  std::string user;
  std::string password;
  std::string ntlmDomain;
  int32_t encryptionType = 0;
  int32_t certificateFlag = 0;
};

// The record of a report: the mail server block of the settings, the sender, the given
// recipients, subject and attachment name, each text cut to 255 bytes.
ReportMailSettings MailSettingsFor(const LogSettings& settings, const std::string& recipients,
                                   const std::string& subject, const std::string& attachment);

// The five entry points a report uses.
struct MailFunctions {
  MailkitSendMailExFn sendMailEx = nullptr;
  MailkitCheckMailServerExFn checkMailServerEx = nullptr;
  MailkitWinsockStartFn winsockStart = nullptr;
  MailkitWinsockCloseFn winsockClose = nullptr;
  Make_CSVListFile_fn makeCsvListFile = nullptr;
};

// Loads "./mailkit.dll" and "./rosterlib.dll" and looks the five entry points up anew, under
// a lock. 0, or -1 when a library or an entry point is missing; *out gets what was bound.
// The libraries stay loaded until this library is unloaded.
int BindMailLibrary(MailFunctions* out);

// The mailer text of every report mail: "Pelorin Ver." and the product version.
std::string MailerText();

// The addresses a report goes to, in order: the pieces of the recipients field sorted
// bytewise, each distinct piece once, only pieces that hold an at sign, each cut to 255 bytes.
std::vector<std::string> ReportRecipients(const std::string& recipients);

// WinsockStart for the length of one report, WinsockClose on every way out.
class MailFrame {
 public:
  explicit MailFrame(const MailFunctions& mail);
  ~MailFrame();
  MailFrame(const MailFrame&) = delete;
  MailFrame& operator=(const MailFrame&) = delete;

 private:
  const MailFunctions& mail_;
};

// 0 when the mail library accepts the server (connect, TLS and login as set), else -1.
int CheckMailServer(const MailFunctions& mail, const ReportMailSettings& settings);

// Sends the text as an attachment under the settings' name to each recipient, one mail
// each; a refused mail does not stop the others. 0, or -1 when no working memory.
int SendReportMail(const MailFunctions& mail, const ReportMailSettings& settings,
                   const std::string& text);

}  // namespace jobledger
