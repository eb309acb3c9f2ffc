#include "curl_transfer.h"

#include "mailkit/mailkit.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace mailkit {
namespace {

const char* SchemeOf(MailProtocol protocol, Encryption encryption) {
  const bool tls = encryption == Encryption::kTls;
  if (protocol == MailProtocol::kSmtp) return tls ? "smtps" : "smtp";
  return tls ? "pop3s" : "pop3";
}

// The URL of the server, built part by part so that libcurl checks the host name.
CURLcode ServerUrl(MailProtocol protocol, const Endpoint& endpoint, std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), &curl_url_cleanup);
  if (!parts) return CURLE_OUT_OF_MEMORY;
  const bool ipv6 = endpoint.host.find(':') != std::string::npos;
  const std::string host = ipv6 ? "[" + endpoint.host + "]" : endpoint.host;
  const std::string port = std::to_string(endpoint.port);
  if (curl_url_set(parts.get(), CURLUPART_SCHEME, SchemeOf(protocol, endpoint.encryption), 0) ||
      curl_url_set(parts.get(), CURLUPART_HOST, host.c_str(), 0) ||
      curl_url_set(parts.get(), CURLUPART_PORT, port.c_str(), 0)) {
    return CURLE_URL_MALFORMAT;
  }
  char* text = nullptr;
  if (curl_url_get(parts.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return CURLE_URL_MALFORMAT;
  url = text;
  curl_free(text);
  return CURLE_OK;
}

// STARTTLS (STLS): required when asked for or when a login follows on a plain connection,
// taken when offered on any other plain connection, never on TLS from the first byte.
long StartTlsUse(const Endpoint& endpoint) {
  switch (endpoint.encryption) {
    case Encryption::kStartTls: return CURLUSESSL_ALL;
    case Encryption::kTls: return CURLUSESSL_NONE;
    case Encryption::kNone: break;
  }
  return endpoint.upgrade == PlainUpgrade::kRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY;
}

}  // namespace

CurlTransfer::CurlTransfer() {
  if (global_.ok()) handle_ = curl_easy_init();
  const char* ca_file = std::getenv(MAILKIT_CA_FILE_VARIABLE);
  if (ca_file != nullptr) ca_file_ = ca_file;
}

CurlTransfer::~CurlTransfer() {
  // Ends the session politely (QUIT) when one is open.
  if (handle_ != nullptr) curl_easy_cleanup(handle_);
}

CURLcode CurlTransfer::Connect(MailProtocol protocol, const Endpoint& endpoint,
                               int timeout_seconds) {
  std::string url;
  CURLcode code = ServerUrl(protocol, endpoint, url);
  if (code != CURLE_OK) return code;
  const bool check = endpoint.check_certificate;
  const long timeout = timeout_seconds;
  timeout_seconds_ = timeout_seconds;
  check_certificate_ = check;
  const CURLcode results[] = {
      curl_easy_setopt(handle_, CURLOPT_URL, url.c_str()),
      curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR,
                       protocol == MailProtocol::kSmtp ? "smtp,smtps" : "pop3,pop3s"),
      // The mail servers are reached directly, never through a proxy from the environment.
      curl_easy_setopt(handle_, CURLOPT_PROXY, ""),
      curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L),
      curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, timeout),
      curl_easy_setopt(handle_, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout),
      // A transfer that stalls for the time-out ends; a long one that moves goes on.
      curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L),
      curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, timeout),
      curl_easy_setopt(handle_, CURLOPT_USE_SSL, StartTlsUse(endpoint)),
      curl_easy_setopt(handle_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)),
      curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, check ? 1L : 0L),
      curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, check ? 2L : 0L),
      curl_easy_setopt(handle_, CURLOPT_SSL_CTX_FUNCTION, &CurlTransfer::OnTlsContext),
      curl_easy_setopt(handle_, CURLOPT_SSL_CTX_DATA, this),
      // The debug callback is how the trace learns the commands; nothing is printed.
      curl_easy_setopt(handle_, CURLOPT_DEBUGFUNCTION, &CurlTransfer::OnDebug),
      curl_easy_setopt(handle_, CURLOPT_DEBUGDATA, this),
      curl_easy_setopt(handle_, CURLOPT_VERBOSE, 1L),
  };
  for (CURLcode result : results) {
    if (result != CURLE_OK) return result;
  }
  return CURLE_OK;
}

CURLcode CurlTransfer::Login(const std::string& user, const SecretText& password,
                             const std::string& login_options) {
  CURLcode code = curl_easy_setopt(handle_, CURLOPT_USERNAME, user.c_str());
  if (code == CURLE_OK) code = curl_easy_setopt(handle_, CURLOPT_PASSWORD, password.c_str());
  if (code == CURLE_OK && !login_options.empty()) {
    code = curl_easy_setopt(handle_, CURLOPT_LOGIN_OPTIONS, login_options.c_str());
  }
  return code;
}

CURLcode CurlTransfer::Perform() {
  trace_.Reset();
  return curl_easy_perform(handle_);
}

void CurlTransfer::Quit() {
  curl_socket_t socket = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(handle_, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
      socket == CURL_SOCKET_BAD) {
    return;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds_);
  auto wait_for = [&](short events) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{socket, events, 0};
    return poll(&descriptor, 1, static_cast<int>(left.count())) > 0;
  };
  static const char kQuit[] = "QUIT\r\n";
  std::size_t sent_total = 0;
  while (sent_total < sizeof kQuit - 1) {
    std::size_t sent = 0;
    const CURLcode code =
        curl_easy_send(handle_, kQuit + sent_total, sizeof kQuit - 1 - sent_total, &sent);
    if (code == CURLE_AGAIN && wait_for(POLLOUT)) continue;
    if (code != CURLE_OK) return;
    sent_total += sent;
  }
  char answer[512];
  for (;;) {
    std::size_t received = 0;
    const CURLcode code = curl_easy_recv(handle_, answer, sizeof answer, &received);
    if (code == CURLE_AGAIN && wait_for(POLLIN)) continue;
    // The answer's line end, an error or the end of the connection: done either way.
    if (code != CURLE_OK || received == 0 || std::memchr(answer, '\n', received) != nullptr) {
      return;
    }
  }
}

int CurlTransfer::OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (type == CURLINFO_HEADER_OUT) transfer->trace_.NoteSent(data, size);
  if (type == CURLINFO_HEADER_IN) transfer->trace_.NoteReceived();
  return 0;
}

// Adds the test CA file's certificates to the store that libcurl filled from the system.
CURLcode CurlTransfer::OnTlsContext(CURL*, void* tls_context, void* self) {
  const auto* transfer = static_cast<const CurlTransfer*>(self);
  if (transfer->ca_file_.empty() || !transfer->check_certificate_) return CURLE_OK;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(tls_context));
  if (store == nullptr || X509_STORE_load_file(store, transfer->ca_file_.c_str()) != 1) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

}  // namespace mailkit
