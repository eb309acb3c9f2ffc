#include "pop_login.h"

#include "curl_transfer.h"
#include "mailkit/mailkit.h"
#include "result_codes.h"

namespace mailkit {

int LogInToPopServer(const ServerSettings& settings) {
  CurlTransfer transfer;
  if (!transfer.ok()) return MAILKIT_E_INTERNAL;
  // APOP when asked (and only then required); otherwise libcurl logs in with the best the
  // server offers: a SASL mechanism, APOP when the greeting invites it, else USER and PASS.
  CURLcode code = transfer.Connect(MailProtocol::kPop, settings.pop, settings.timeout_seconds);
  if (code == CURLE_OK) {
    code = transfer.Login(settings.user, settings.password, settings.apop ? "AUTH=+APOP" : "");
  }
  // Connect-only: greeting, STLS and login, no mailbox command, then QUIT of our own.
  if (code == CURLE_OK) code = curl_easy_setopt(transfer.handle(), CURLOPT_CONNECT_ONLY, 1L);
  if (code == CURLE_OK) code = transfer.Perform();
  const int result = PopResult(code, transfer.trace(), settings.apop);
  if (code == CURLE_OK) transfer.Quit();
  return result;
}

}  // namespace mailkit
