// One libcurl easy handle set up for a mail server: URL, TLS and certificate checks,
// time-outs, no proxy, and a command trace. The handle keeps libcurl's global state alive
// for as long as it lives.
#pragma once

#include "command_trace.h"
#include "server_settings.h"

#include <curl/curl.h>

#include <string>

namespace mailkit {

// Keeps libcurl's global state (its TLS library among it) set up; counted by libcurl.
class CurlGlobalUse {
 public:
  CurlGlobalUse() : ok_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
  ~CurlGlobalUse() {
    if (ok_) curl_global_cleanup();
  }
  CurlGlobalUse(const CurlGlobalUse&) = delete;
  CurlGlobalUse& operator=(const CurlGlobalUse&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

enum class MailProtocol { kSmtp, kPop };

class CurlTransfer {
 public:
  CurlTransfer();
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  bool ok() const { return handle_ != nullptr; }
  CURL* handle() const { return handle_; }
  const CommandTrace& trace() const { return trace_; }

  // The server, its TLS and the time-outs. CURLE_OK, or what libcurl refused.
  CURLcode Connect(MailProtocol protocol, const Endpoint& endpoint, int timeout_seconds);
  // User, password and the SASL choice ("AUTH=PLAIN;AUTH=LOGIN", "AUTH=+APOP", ...).
  CURLcode Login(const std::string& user, const SecretText& password,
                 const std::string& login_options);
  // Runs the transfer as set up; the trace starts afresh.
  CURLcode Perform();
  // Ends the session of a connect-only transfer with QUIT and waits (up to the time-out)
  // for the answer: libcurl would close such a connection without a word.
  void Quit();

 private:
  static int OnDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* self);
  static CURLcode OnTlsContext(CURL* handle, void* tls_context, void* self);

  CurlGlobalUse global_;
  CURL* handle_ = nullptr;
  CommandTrace trace_;
  std::string ca_file_;
  bool check_certificate_ = false;
  int timeout_seconds_ = 30;
};

}  // namespace mailkit
