/*
 * Mails one finished script. SendResultMail opens a mail session, in full mode checks the server
 * first, reads the script back from the user folder, builds body and subject, and hands them to
 * the send function of the mode together with the script's name. The library has to be bound for
 * the same mode as the options, and server and recipient have to be set, since all of these are
 * used without a test.
 */
#include "result_mail.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "common/message_manager.h"
#include "common/user_folder.h"
#include "sql_template.h"

namespace sqlexport {

namespace {

constexpr int kSendTimeout = 30;
constexpr char kMailer[] = "Pelorin Log";
constexpr size_t kMaxScriptBytes = 256 * 1024 * 1024;

const char* TextOrNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

// The whole script; false when it cannot be read, is empty or too large to mail.
bool ReadScript(const std::string& name, std::string* script) {
  std::FILE* file = Get_UserFolder().Open(name.c_str(), "rb");
  if (file == nullptr) return false;
  char block[65536];
  size_t got = 0;
  bool fits = true;
  while (fits && (got = std::fread(block, 1, sizeof block, file)) > 0) {
    // Tested before the block is appended, so the text in memory stays within the limit; a script
    // of exactly 268435456 bytes still fits.
    fits = script->size() + got <= kMaxScriptBytes;
    if (fits) script->append(block, got);
  }
  // The error flag has to be read before the file is closed. It tells a read error from the end of
  // the file, as fread returns 0 for both.
  const bool read = std::ferror(file) == 0 && fits;
  UserFolder::Close(file);
  return read && !script->empty();
}

// The size value handed with the body: the body buffer the mail is built in, three times
// the script and 4096 bytes.
int BodyBufferSize(size_t script_size) {
  // Computed in 64 bits and capped because the mail call takes an int. A script of 1000 bytes
  // gives 7096; the largest one ReadScript accepts gives 805310464, still below the cap.
  const uint64_t size = static_cast<uint64_t>(script_size) * 3 + 4096;
  return static_cast<int>(std::min<uint64_t>(size, INT_MAX));
}

// WinsockStart and WinsockClose around one mail.
class MailSession {
 public:
  // Keeps a reference only, so the library must stay bound until the session ends.
  explicit MailSession(const MailLibrary& library) : library_(library) { library_.winsock_start(); }
  ~MailSession() { library_.winsock_close(); }
  MailSession(const MailSession&) = delete;
  MailSession& operator=(const MailSession&) = delete;

 private:
  const MailLibrary& library_;
};

// For full mode only, since the plain mode leaves check_mail_server_ex null. The caller takes 0 as
// passed. Options that were not given are handed over as null, not as empty text.
int CheckServer(const ExportOptions& o, const MailLibrary& library) {
  return library.check_mail_server_ex(
      o.server->c_str(), o.port, o.timeout, o.auth_method, o.ntlm ? 1 : 0, TextOrNull(o.ntlm_domain),
      TextOrNull(o.user), TextOrNull(o.password), TextOrNull(o.pop_server), o.pop_port, o.apop ? 1 : 0,
      o.smtp_encryption, o.smtp_certificate_check ? 1 : 0, o.pop_encryption,
      o.pop_certificate_check ? 1 : 0);
}

}  // namespace

const char* SubjectId(int device_type, bool product) {
  switch (device_type) {
    case kDeviceNone: return product ? "PRO000100043" : "MES000120189";
    case kDeviceNetworkList: return product ? "PRO000100045" : "MES000120192";
    default: return product ? "PRO000100044" : "MES000120190";
  }
}

std::string MailSubject(int device_type, bool product, int language) {
  return Get_MessageText(SubjectId(device_type, product), language) +
         Get_MessageText(kSubjectEndId, language);
}

std::string MailBodyOf(const std::string& script) {
  std::string body;
  body.reserve(script.size() + script.size() / 16);
  for (size_t i = 0; i < script.size(); ++i) {
    // Only a line feed without a carriage return before it gets one: "a\nb\r\n" becomes
    // "a\r\nb\r\n".
    if (script[i] == '\n' && (i == 0 || script[i - 1] != '\r')) body += '\r';
    body += script[i];
  }
  return body;
}

// With port 587, "mail" becomes "mail:587" and "[::1]" becomes "[::1]:587", while "mail:2525"
// keeps its own port. "::1" has more than one colon, so it is taken as a bare IPv6 address and
// becomes "[::1]:587".
std::string ServerWithPort(const std::string& server, int port) {
  const std::string suffix = ":" + std::to_string(port);
  if (!server.empty() && server.front() == '[') {
    return server.find("]:") == std::string::npos ? server + suffix : server;
  }
  const size_t colons = std::count(server.begin(), server.end(), ':');
  if (colons == 0) return server + suffix;
  if (colons == 1) return server;
  return "[" + server + "]" + suffix;
}

MailOutcome SendResultMail(const ExportOptions& o, const MailLibrary& library,
                           const std::string& output_name, int device_type) {
  // Declared first so that its destructor closes Winsock on every way out, the early returns
  // included.
  MailSession session(library);
  if (o.full_mail && CheckServer(o, library) != 0) return MailOutcome::kServerCheckFailed;
  std::string script;
  if (!ReadScript(output_name, &script)) return MailOutcome::kNothingToSend;
  const std::string body = MailBodyOf(script);
  const std::string subject = MailSubject(device_type, o.product, o.language);
  // Measured on the script, not on the body. The body is at most twice as long, when every byte is
  // a bare line feed, so three times the script covers it.
  const int size = BodyBufferSize(script.size());
  int result = 0;
  if (o.full_mail) {
    result = library.send_mail_ex(
        body.c_str(), subject.c_str(), o.recipient->c_str(), o.language, o.server->c_str(), o.port,
        kSendTimeout, TextOrNull(o.sender), output_name.c_str(), size, o.auth_method, o.ntlm ? 1 : 0,
        TextOrNull(o.ntlm_domain), TextOrNull(o.user), TextOrNull(o.password), TextOrNull(o.pop_server),
        o.pop_port, o.apop ? 1 : 0, o.smtp_encryption, o.smtp_certificate_check ? 1 : 0,
        o.pop_encryption, o.pop_certificate_check ? 1 : 0, kMailer);
  } else {
    // The plain call has no port argument: a port other than the standard one travels in
    // the server text.
    const std::string server = o.port == 25 ? *o.server : ServerWithPort(*o.server, o.port);
    result = library.send_attached_mail(body.c_str(), subject.c_str(), o.recipient->c_str(),
                                        o.language, server.c_str(), kSendTimeout,
                                        TextOrNull(o.sender), output_name.c_str(), size);
  }
  return result == 0 ? MailOutcome::kSent : MailOutcome::kNotSent;
}

}  // namespace sqlexport
