// What the tests pass to mailkit: the peer's server and one set of the common arguments.
#pragma once

#include "mailkit/mailkit.h"
#include "mailkit_binding.h"
#include "testsupport/mail_peer.h"

#include <string>

// The common arguments in the callers' order, filled for a peer.
struct ServerArguments {
  std::string server;
  int port = 0;
  int timeout = 10;
  int auth = MAILKIT_AUTH_NONE;
  int ntlm = 0;
  // A pointer and not a string, so that a test can pass null, meaning no domain at all, as well as
  // a text.
  const char* domain = nullptr;
  std::string user;
  std::string password;
  std::string pop_server;
  int pop_port = 0;
  int apop = 0;
  int smtp_encryption = MAILKIT_ENCRYPTION_NONE;
  // Zero leaves the server's certificate unchecked, 1 has it checked.
  int smtp_certificate = 0;
  int pop_encryption = MAILKIT_ENCRYPTION_NONE;
  int pop_certificate = 0;

  // Gives a plain connection without a login. The POP address is filled in as well, so that
  // WithPopBeforeSmtp needs to add just the login.
  static ServerArguments For(const testmail::MailPeer& peer) {
    ServerArguments arguments;
    arguments.server = peer.host();
    arguments.port = peer.smtp_port();
    arguments.pop_server = peer.host();
    arguments.pop_port = peer.pop_port();
    return arguments;
  }
  // Returns the object itself, so a test can chain it and then spoil one field:
  // WithSmtpAuth().password = "wrong" changes the same object.
  ServerArguments& WithSmtpAuth() {
    auth = MAILKIT_AUTH_SMTP;
    user = testmail::kUser;
    password = testmail::kPassword;
    return *this;
  }
  ServerArguments& WithPopBeforeSmtp(int apop_flag = 0) {
    auth = MAILKIT_AUTH_POP_BEFORE_SMTP;
    user = testmail::kUser;
    password = testmail::kPassword;
    apop = apop_flag;
    return *this;
  }
};

// The calls, argument by argument as the callers make them.
inline int Check(const MailkitBinding& kit, const ServerArguments& a) {
  return kit.CheckMailServerEx(a.server.c_str(), a.port, a.timeout, a.auth, a.ntlm, a.domain,
                               a.user.c_str(), a.password.c_str(), a.pop_server.c_str(),
                               a.pop_port, a.apop, a.smtp_encryption, a.smtp_certificate,
                               a.pop_encryption, a.pop_certificate);
}

// The defaults form a complete, acceptable mail. attachment is a plain pointer whose text must
// outlive the struct; null sends the content as the body.
struct MailArguments {
  std::string content = "Report text\n";
  std::string subject = "Report";
  std::string recipient = "admin@example.test";
  std::string sender = "pelorin@example.test";
  const char* attachment = "net_prn_log.csv";
  std::string mailer = "Pelorin Ver.3.00.0000";
};

inline int Send(const MailkitBinding& kit, const ServerArguments& a, const MailArguments& m) {
  // The declared size is larger than the text: the default content of 12 characters gives 13 * 3 +
  // 4096 = 4135.
  const int size = static_cast<int>(m.content.size() + 1) * 3 + 4096;
  std::string buffer = m.content;
  // Padding with NULs makes the buffer really as long as the size passed, and the first NUL marks
  // the end of the content.
  buffer.resize(static_cast<std::size_t>(size), '\0');
  return kit.SendMailEx(buffer.c_str(), m.subject.c_str(), m.recipient.c_str(), 1,
                        a.server.c_str(), a.port, a.timeout, m.sender.c_str(), m.attachment,
                        size, a.auth, a.ntlm, a.domain, a.user.c_str(), a.password.c_str(),
                        a.pop_server.c_str(), a.pop_port, a.apop, a.smtp_encryption,
                        a.smtp_certificate, a.pop_encryption, a.pop_certificate,
                        m.mailer.c_str());
}

// The sender is fixed here for the whole batch; SendMailSingle takes no sender.
inline int Open(const MailkitBinding& kit, const ServerArguments& a, const char* sender) {
  return kit.OpenSMTPConnection(a.server.c_str(), a.port, a.timeout, sender, a.auth, a.ntlm,
                                a.domain, a.user.c_str(), a.password.c_str(),
                                a.pop_server.c_str(), a.pop_port, a.apop, a.smtp_encryption,
                                a.smtp_certificate, a.pop_encryption, a.pop_certificate);
}
