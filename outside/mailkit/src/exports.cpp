// The exported C functions of mailkit.so: each reads its arguments into checked settings
// and a mail, then hands them to the SMTP side. No exception crosses these functions.
#include "common/export_guard.h"
#include "library_state.h"
#include "mailkit/mailkit.h"
#include "message_builder.h"
#include "server_settings.h"
#include "smtp_client.h"

#include <cstring>
#include <string>

// C linkage keeps each name unmangled, so that callers can bind it by its plain name; the
// visibility attribute exports it even when the library is built with hidden symbols.
#define MAILKIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using mailkit::CommonArguments;
using mailkit::OutgoingMail;
using mailkit::ServerSettings;

// The caller's content: up to its first NUL, and never beyond the size it declared (its
// buffer's size) when that is above 0.
std::string ContentOf(const char* content, int size) {
  if (content == nullptr) return std::string();
  // A positive size bounds the scan, so a buffer without a NUL is read no further than declared:
  // size 5 on "hello world" gives "hello", size 100 on "hi" gives "hi". With 0 or a negative size
  // only the NUL ends the text, so the caller must supply one.
  const std::size_t length = size > 0 ? strnlen(content, static_cast<std::size_t>(size))
                                      : std::strlen(content);
  return std::string(content, length);
}

// Shared by both check exports. The server is contacted only after the settings were accepted;
// otherwise the code from reading them goes straight back to the caller.
int CheckServer(const CommonArguments& arguments) {
  ServerSettings settings;
  const int read = mailkit::ReadServerSettings(arguments, settings);
  return read != MAILKIT_OK ? read : mailkit::CheckSmtpServer(settings);
}

// Shared by the two exports that send one mail by themselves; it leaves the batch connection
// alone. Settings are read before the mail, so when both are bad the caller gets the code for the
// settings. Sending starts only when both steps answered MAILKIT_OK.
int SendMail(const CommonArguments& arguments, const char* sender, const char* recipient,
             const char* subject, const char* mailer, const char* attachment,
             const char* content, int size) {
  ServerSettings settings;
  int result = mailkit::ReadServerSettings(arguments, settings);
  if (result != MAILKIT_OK) return result;
  OutgoingMail mail;
  result = mailkit::PrepareMail(sender, recipient, subject, mailer, attachment,
                                ContentOf(content, size), mail);
  return result != MAILKIT_OK ? result : mailkit::SendOneMail(settings, mail);
}

}  // namespace

MAILKIT_EXPORT int WinsockStart(void) {
  // 0 means failure here, because StartSockets answers 1 on success; the MAILKIT_E codes do not
  // apply to this export.
  return common::GuardExport(0, [] { return mailkit::StartSockets(); });
}

MAILKIT_EXPORT int WinsockClose(void) {
  // The failure value is -1, the same answer CloseSockets gives when no start is left.
  return common::GuardExport(-1, [] { return mailkit::CloseSockets(); });
}

MAILKIT_EXPORT int CheckMailServer(const char* server, int timeout) {
  return common::GuardExport(MAILKIT_E_INTERNAL, [&] {
    // Only the server and the time-out come from the caller; the other fields keep the defaults
    // that CommonArguments declares.
    CommonArguments arguments;
    arguments.server = server;
    arguments.timeout = timeout;
    return CheckServer(arguments);
  });
}

MAILKIT_EXPORT int CheckMailServerEx(const char* server, int port, int timeout, int authMethod,
                                     int ntlmFlag, const char* ntlmDomain, const char* user,
                                     const char* password, const char* popServer, int popPort,
                                     int apopFlag, int smtpEncryption, int smtpCertificateCheck,
                                     int popEncryption, int popCertificateCheck) {
  return common::GuardExport(MAILKIT_E_INTERNAL, [&] {
    // The values are matched to the fields by position. Many neighbours share the type int or
    // const char*, so two swapped entries would still compile; keep this list in step with the
    // struct and with the same list in SendMailEx and OpenSMTPConnection.
    const CommonArguments arguments{server,    port,           timeout,
                                    authMethod, ntlmFlag,      ntlmDomain,
                                    user,      password,       popServer,
                                    popPort,   apopFlag,       smtpEncryption,
                                    smtpCertificateCheck, popEncryption, popCertificateCheck};
    return CheckServer(arguments);
  });
}

// The language argument is ignored, but it must stay in the parameter list: callers bind through
// MailkitSendMailExFn, and dropping it would shift the arguments that follow.
MAILKIT_EXPORT int SendMailEx(const char* content, const char* subject, const char* recipient,
                              int /*language*/, const char* server, int port, int timeout,
                              const char* sender, const char* attachment, int contentSize,
                              int authMethod, int ntlmFlag, const char* ntlmDomain,
                              const char* user, const char* password, const char* popServer,
                              int popPort, int apopFlag, int smtpEncryption,
                              int smtpCertificateCheck, int popEncryption,
                              int popCertificateCheck, const char* mailer) {
  return common::GuardExport(MAILKIT_E_INTERNAL, [&] {
    const CommonArguments arguments{server,    port,           timeout,
                                    authMethod, ntlmFlag,      ntlmDomain,
                                    user,      password,       popServer,
                                    popPort,   apopFlag,       smtpEncryption,
                                    smtpCertificateCheck, popEncryption, popCertificateCheck};
    return SendMail(arguments, sender, recipient, subject, mailer, attachment, content,
                    contentSize);
  });
}

MAILKIT_EXPORT int SendAttachedMail(const char* content, const char* subject,
                                    const char* recipient, int /*language*/, const char* server,
                                    int timeout, const char* sender, const char* attachment,
                                    int contentSize) {
  return common::GuardExport(MAILKIT_E_INTERNAL, [&] {
    CommonArguments arguments;
    arguments.server = server;
    arguments.timeout = timeout;
    // This export has no mailer parameter, so null is passed in its place; the port, login and
    // encryption fields stay at their defaults.
    return SendMail(arguments, sender, recipient, subject, nullptr, attachment, content,
                    contentSize);
  });
}

MAILKIT_EXPORT int OpenSMTPConnection(const char* server, int port, int timeout,
                                      const char* sender, int authMethod, int ntlmFlag,
                                      const char* ntlmDomain, const char* user,
                                      const char* password, const char* popServer, int popPort,
                                      int apopFlag, int smtpEncryption, int smtpCertificateCheck,
                                      int popEncryption, int popCertificateCheck) {
  return common::GuardExport(MAILKIT_E_INTERNAL, [&] {
    // A batch left open ends here, whatever becomes of this one.
    mailkit::BatchConnection& batch = mailkit::BatchConnection::Instance();
    // Closing comes before the arguments are read, so a refused argument also leaves no batch
    // open, and a following SendMailSingle answers MAILKIT_E_NOT_OPEN rather than using the
    // earlier server.
    batch.Close();
    const CommonArguments arguments{server,    port,           timeout,
                                    authMethod, ntlmFlag,      ntlmDomain,
                                    user,      password,       popServer,
                                    popPort,   apopFlag,       smtpEncryption,
                                    smtpCertificateCheck, popEncryption, popCertificateCheck};
    ServerSettings settings;
    int result = mailkit::ReadServerSettings(arguments, settings);
    // The sender is checked now, so that no mail of the batch goes out with a bad one.
    OutgoingMail probe;
    if (result == MAILKIT_OK) {
      // The recipient "probe" only fills the place of a real one, and the content is empty. This
      // mail is never sent; just its sender is used afterwards.
      result = mailkit::PrepareMail(sender, "probe", nullptr, nullptr, nullptr, {}, probe);
    }
    if (result != MAILKIT_OK) return result;
    // The batch gets the sender as PrepareMail left it, not the raw argument. Close and Open take
    // the batch lock separately, so Open drops once more whatever another thread may have opened
    // in between.
    return batch.Open(std::move(settings), probe.sender);
  });
}

MAILKIT_EXPORT int SendMailSingle(const char* content, const char* subject,
                                  const char* recipient, int /*language*/,
                                  const char* attachment, int contentSize, const char* mailer) {
  return common::GuardExport(MAILKIT_E_INTERNAL, [&] {
    mailkit::BatchConnection& batch = mailkit::BatchConnection::Instance();
    OutgoingMail mail;
    // The sender is null because BatchConnection::Send fills in the one stored at opening. The
    // mail is prepared before the batch is looked at, so a refused argument is reported even when
    // no connection is open.
    const int result = mailkit::PrepareMail(nullptr, recipient, subject, mailer, attachment,
                                            ContentOf(content, contentSize), mail);
    return result != MAILKIT_OK ? result : batch.Send(mail);
  });
}

MAILKIT_EXPORT int CloseSMTPConnection(void) {
  return common::GuardExport(MAILKIT_E_INTERNAL, [] {
    // Closing without an open batch is no error: resetting an empty pointer does nothing and the
    // answer is still MAILKIT_OK, unlike WinsockClose, which answers -1 when nothing is left to
    // close.
    mailkit::BatchConnection::Instance().Close();
    return MAILKIT_OK;
  });
}
