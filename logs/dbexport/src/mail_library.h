// BindMailLibrary: the mail library "mailkit" loaded by name, with the entry points one mail
// mode needs: full mode SendMailEx and CheckMailServerEx, plain mode SendAttachedMail and
// CheckMailServer (bound, never called), WinsockStart and WinsockClose in both.
#pragma once

#include "mailkit/mailkit.h"

namespace sqlexport {

class MailLibrary {
 public:
  MailLibrary() = default;
  ~MailLibrary() { Unbind(); }
  MailLibrary(const MailLibrary&) = delete;
  MailLibrary& operator=(const MailLibrary&) = delete;

  // Loads the library and binds every entry point of the mode, or none. true when bound.
  bool Bind(bool full_mode);
  void Unbind();
  bool bound() const { return module_ != nullptr; }

  MailkitWinsockStartFn winsock_start = nullptr;
  MailkitWinsockCloseFn winsock_close = nullptr;
  MailkitCheckMailServerExFn check_mail_server_ex = nullptr;
  MailkitSendMailExFn send_mail_ex = nullptr;
  MailkitCheckMailServerFn check_mail_server = nullptr;
  MailkitSendAttachedMailFn send_attached_mail = nullptr;

 private:
  void* module_ = nullptr;
};

}  // namespace sqlexport
