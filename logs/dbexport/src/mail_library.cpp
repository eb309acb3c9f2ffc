/*
 * Loads the mail library and fills the function pointers of one mail mode. Bind goes back through
 * Unbind when an entry point is missing, so a set module_ means that all four pointers of the mode
 * are there.
 */
#include "mail_library.h"

#include "platform/library.h"

namespace sqlexport {

namespace {
constexpr char kMailLibrary[] = "./mailkit.dll";
}  // namespace

bool MailLibrary::Bind(bool full_mode) {
  // Frees an earlier module first, so no pointer of the other mode outlives a second Bind.
  Unbind();
  module_ = plat::LoadLibraryByName(kMailLibrary);
  if (module_ == nullptr) return false;
  const char* names[] = {"WinsockStart", "WinsockClose",
                         full_mode ? "CheckMailServerEx" : "CheckMailServer",
                         full_mode ? "SendMailEx" : "SendAttachedMail"};
  // Filled in the order of names: slot 2 is the server check and slot 3 the send function,
  // whichever mode is bound.
  void* slots[4] = {};
  if (!plat::BindExports(module_, names, slots, 4)) {
    Unbind();
    return false;
  }
  winsock_start = reinterpret_cast<MailkitWinsockStartFn>(slots[0]);
  winsock_close = reinterpret_cast<MailkitWinsockCloseFn>(slots[1]);
  if (full_mode) {
    check_mail_server_ex = reinterpret_cast<MailkitCheckMailServerExFn>(slots[2]);
    send_mail_ex = reinterpret_cast<MailkitSendMailExFn>(slots[3]);
  } else {
    check_mail_server = reinterpret_cast<MailkitCheckMailServerFn>(slots[2]);
    send_attached_mail = reinterpret_cast<MailkitSendAttachedMailFn>(slots[3]);
  }
  return true;
}

void MailLibrary::Unbind() {
  winsock_start = nullptr;
  winsock_close = nullptr;
  check_mail_server_ex = nullptr;
  send_mail_ex = nullptr;
  check_mail_server = nullptr;
  send_attached_mail = nullptr;
  if (module_ != nullptr) plat::FreeLibraryModule(module_);
  module_ = nullptr;
}

}  // namespace sqlexport
