#include "smtp_client.h"

#include "mailkit/mailkit.h"
#include "pop_login.h"
#include "result_codes.h"

#include <cstring>
#include <ctime>

namespace mailkit {
namespace {

// libcurl skips SMTP AUTH without a word when the server does not offer it at all. A
// caller who asked for it must not have the mail go out unauthenticated, nor be told that
// the check worked. (A reused connection was logged in when it was opened.)
bool LoginMissing(const CommandTrace& trace, const ServerSettings& settings) {
  return settings.auth == AuthMethod::kSmtpAuth && trace.greeted() && !trace.login_sent();
}

// The message on its way out, handed to libcurl piece by piece.
struct UploadSource {
  std::string text;
  const CommandTrace* trace = nullptr;
  const ServerSettings* settings = nullptr;
  std::size_t sent = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* source_pointer) {
  auto* source = static_cast<UploadSource*>(source_pointer);
  // Breaking off inside DATA leaves the server without a message.
  if (LoginMissing(*source->trace, *source->settings)) return CURL_READFUNC_ABORT;
  const std::size_t room = size * count;
  const std::size_t left = source->text.size() - source->sent;
  const std::size_t now = left < room ? left : room;
  std::memcpy(buffer, source->text.data() + source->sent, now);
  source->sent += now;
  return now;
}

size_t DiscardAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// NTLM with the domain as libcurl reads it ("DOMAIN\user"); else PLAIN or LOGIN.
CURLcode SetSmtpLogin(CurlTransfer& transfer, const ServerSettings& settings) {
  if (settings.auth != AuthMethod::kSmtpAuth) return CURLE_OK;
  if (settings.ntlm) {
    const std::string user = settings.ntlm_domain.empty()
                                 ? settings.user
                                 : settings.ntlm_domain + "\\" + settings.user;
    return transfer.Login(user, settings.password, "AUTH=NTLM");
  }
  return transfer.Login(settings.user, settings.password, "AUTH=PLAIN;AUTH=LOGIN");
}

// The server, TLS and login of an SMTP handle; the POP login first when asked.
int PrepareSmtp(CurlTransfer& transfer, const ServerSettings& settings) {
  if (!transfer.ok()) return MAILKIT_E_INTERNAL;
  if (settings.auth == AuthMethod::kPopBeforeSmtp) {
    const int pop = LogInToPopServer(settings);
    if (pop != MAILKIT_OK) return pop;
  }
  CURLcode code = transfer.Connect(MailProtocol::kSmtp, settings.smtp, settings.timeout_seconds);
  if (code == CURLE_OK) code = SetSmtpLogin(transfer, settings);
  if (code == CURLE_OK) {
    code = curl_easy_setopt(transfer.handle(), CURLOPT_WRITEFUNCTION, &DiscardAnswer);
  }
  return code == CURLE_OK ? MAILKIT_OK : SmtpResult(code, CommandTrace());
}

int Outcome(CURLcode code, const CurlTransfer& transfer, const ServerSettings& settings) {
  // No TLS where it was required (also before a login on a plain connection): 80.
  if (code != CURLE_USE_SSL_FAILED && LoginMissing(transfer.trace(), settings))
    return MAILKIT_E_SMTP_AUTH_UNSUPPORTED;
  return SmtpResult(code, transfer.trace());
}

int PerformMail(CurlTransfer& transfer, const ServerSettings& settings,
                const OutgoingMail& mail) {
  CURL* handle = transfer.handle();
  UploadSource source{BuildMessage(mail, std::time(nullptr), RandomToken()), &transfer.trace(),
                      &settings};
  curl_slist* recipients = curl_slist_append(nullptr, ("<" + mail.recipient + ">").c_str());
  if (recipients == nullptr) return MAILKIT_E_INTERNAL;
  const CURLcode results[] = {
      curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr),
      curl_easy_setopt(handle, CURLOPT_NOBODY, 0L),
      curl_easy_setopt(handle, CURLOPT_MAIL_FROM,
                       mail.sender.empty() ? "<>" : ("<" + mail.sender + ">").c_str()),
      curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients),
      curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L),
      curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadUpload),
      curl_easy_setopt(handle, CURLOPT_READDATA, &source),
      curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE,
                       static_cast<curl_off_t>(source.text.size())),
  };
  CURLcode code = CURLE_OK;
  for (CURLcode result : results) {
    if (code == CURLE_OK) code = result;
  }
  if (code == CURLE_OK) code = transfer.Perform();
  // The handle must not point at the list or the source once they are gone.
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, nullptr);
  curl_easy_setopt(handle, CURLOPT_READDATA, nullptr);
  curl_slist_free_all(recipients);
  return Outcome(code, transfer, settings);
}

}  // namespace

int CheckSmtpServer(const ServerSettings& settings) {
  CurlTransfer transfer;
  int result = PrepareSmtp(transfer, settings);
  if (result != MAILKIT_OK) return result;
  // Connect-only: greeting, EHLO, STARTTLS and AUTH, then QUIT of our own.
  CURLcode code = curl_easy_setopt(transfer.handle(), CURLOPT_CONNECT_ONLY, 1L);
  if (code == CURLE_OK) code = transfer.Perform();
  result = Outcome(code, transfer, settings);
  if (code == CURLE_OK) transfer.Quit();
  return result;
}

int SendOneMail(const ServerSettings& settings, const OutgoingMail& mail) {
  CurlTransfer transfer;
  const int result = PrepareSmtp(transfer, settings);
  if (result != MAILKIT_OK) return result;
  return PerformMail(transfer, settings, mail);
}

int SmtpConnection::Open(ServerSettings settings, std::unique_ptr<SmtpConnection>& connection) {
  connection.reset();
  std::unique_ptr<SmtpConnection> opened(new SmtpConnection(std::move(settings)));
  CurlTransfer& transfer = opened->transfer_;
  int result = PrepareSmtp(transfer, opened->settings_);
  if (result != MAILKIT_OK) return result;
  // A NOOP logs in and leaves the connection open in the handle for the mails to come.
  CURLcode code = curl_easy_setopt(transfer.handle(), CURLOPT_CUSTOMREQUEST, "NOOP");
  if (code == CURLE_OK) code = curl_easy_setopt(transfer.handle(), CURLOPT_NOBODY, 1L);
  if (code == CURLE_OK) code = transfer.Perform();
  result = Outcome(code, transfer, opened->settings_);
  if (result == MAILKIT_OK) connection = std::move(opened);
  return result;
}

int SmtpConnection::Send(const OutgoingMail& mail) {
  return PerformMail(transfer_, settings_, mail);
}

}  // namespace mailkit
