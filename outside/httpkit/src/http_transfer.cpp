/*
 * Runs one libcurl easy request per call. Request builds the handle with address, trust, proxy and
 * credentials; RequestSize performs it without a body, while Download ties a FileSink to it
 * through the body and progress callbacks. libcurl calls these from inside curl_easy_perform, and
 * they leave their verdict in the sink's failed and aborted flags. Those flags are looked at
 * before the curl code, since a transfer stopped by a callback would otherwise pass for a broken
 * one.
 */
#include "http_transfer.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstring>
#include <memory>

#include "common/curl_trust.h"
#include "connection_settings.h"
#include "download_progress.h"
#include "httpkit/httpkit_api.h"
#include "platform/replace_file.h"

namespace httpkit {

namespace {

constexpr size_t kLongestAddress = 4096;
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallLimitBytesPerSecond = 1;
// A transfer below 1 byte per second for 60 seconds is ended by libcurl and becomes
// HTTPKIT_E_TRANSFER. No limit is set on the total time, so a slow download that keeps moving may
// take as long as it needs.
constexpr long kStallSeconds = 60;
constexpr char kUserAgent[] = "Pelorin-httpkit/1.0";

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

// The status of the last answer received, or 0 when none has arrived, which IsSuccess rejects.
long StatusOf(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// No connection at all: the name, the address, the TLS handshake or the certificate.
int32_t FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HTTPKIT_E_UNREACHABLE;
    default:
      return HTTPKIT_E_TRANSFER;
  }
}

// The settings of every request: where it goes, whom it trusts, what it may wait.
class Request {
 public:
  // When curl_easy_init fails the handle stays null and no option is set; callers must test get()
  // before using it. libcurl copies the text options, so url and options need not outlive the
  // constructor.
  Request(const std::string& url, const RequestOptions& options)
      : curl_(curl_easy_init()), trust_file_(common::ExtraTrustFile()) {
    if (curl_ == nullptr) return;
    CURL* c = curl_.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would disturb a host program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kStallLimitBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    common::VerifyPeer(c, trust_file_);
    SetProxy(options);
    if (options.credentials.mode == HTTPKIT_SERVER_CREDENTIALS) {
      // With CURLAUTH_ANY libcurl first learns from the server's 401 which ways it accepts and
      // then repeats the request with credentials, so one call may make more than one round trip.
      curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
      curl_easy_setopt(c, CURLOPT_USERNAME, options.credentials.user.c_str());
      curl_easy_setopt(c, CURLOPT_PASSWORD, options.credentials.password.c_str());
    }
  }
  CURL* get() const { return curl_.get(); }

 private:
  // The settings store's proxy when asked for and switched on; never one from the
  // environment (an empty proxy text switches those off).
  void SetProxy(const RequestOptions& options) {
    CURL* c = curl_.get();
    const ProxySettings proxy = options.settings_proxy ? ReadSettingsProxy() : ProxySettings{};
    if (!proxy.use) {
      curl_easy_setopt(c, CURLOPT_PROXY, "");
      return;
    }
    proxy_ = proxy;
    // The caller's pair replaces the stored one as a whole. An empty user name therefore also
    // drops the stored login, because the test further down then sets no proxy authentication.
    if (options.credentials.mode == HTTPKIT_PROXY_CREDENTIALS) {
      proxy_.user = options.credentials.user;
      proxy_.password = options.credentials.password;
    }
    curl_easy_setopt(c, CURLOPT_PROXY, proxy_.server.c_str());
    // Port 0 leaves the choice to a port inside the server text or to libcurl's default.
    if (proxy_.port != 0) curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(proxy_.port));
    if (!proxy_.user.empty()) {
      curl_easy_setopt(c, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
      curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy_.user.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy_.password.c_str());
    }
  }

  Curl curl_;
  std::string trust_file_;
  ProxySettings proxy_;
};

// The body of a 2xx answer goes into the replacing writer; other bodies are dropped.
struct FileSink {
  CURL* curl = nullptr;
  std::string path;
  std::unique_ptr<plat::ReplacingFileWriter> writer;
  bool failed = false;
  DownloadProgress progress;
  bool aborted = false;

  // Creates the writer at the first need: the first bytes of a 2xx body, or Outcome when the body
  // was empty. Answers with another status never get a writer. A failure sticks, so later calls
  // keep returning false.
  bool Open() {
    if (writer == nullptr) writer = std::make_unique<plat::ReplacingFileWriter>(path, plat::FileAccess::kKeepOrOwner);
    failed = failed || !writer->ok();
    return !failed;
  }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  FileSink* sink = static_cast<FileSink*>(user);
  const size_t bytes = size * count;
  // Claims the bytes as taken, so that the transfer runs to its end and a 404 comes back as its
  // status and not as a write error.
  if (!IsSuccess(StatusOf(sink->curl))) return bytes;
  if (!sink->Open() || !sink->writer->Write(data, bytes)) {
    sink->failed = true;
    return 0;   // ends the transfer with a write error
  }
  return bytes;
}

// libcurl also calls this while no bytes arrive, so an abort is noticed during a stall. The
// expected size is 0 while unknown, which Update ignores; a nonzero return ends the transfer.
int ShowProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
  FileSink* sink = static_cast<FileSink*>(user);
  sink->progress.Update(received, expected);
  if (sink->progress.AbortRequested()) {
    sink->aborted = true;
    return 1;
  }
  return 0;
}

// The download's result; a 2xx answer that arrived whole is committed under its name (an
// empty body still makes an empty file).
int32_t Outcome(CURLcode code, FileSink* sink) {
  // Comes first because libcurl reports the refused write as an error of its own, which FailureOf
  // would turn into HTTPKIT_E_TRANSFER.
  if (sink->failed) return HTTPKIT_E_LOCAL_FILE;
  if (code != CURLE_OK) {
    // A proxy that would not open the tunnel answered with a status of its own.
    long tunnel = 0;
    curl_easy_getinfo(sink->curl, CURLINFO_HTTP_CONNECTCODE, &tunnel);
    // 0 means that no tunnel was asked for, and 200 that it opened and the failure came later;
    // both fall through to the curl code.
    if (tunnel >= 300 && tunnel <= 599) return static_cast<int32_t>(tunnel);
    return FailureOf(code);
  }
  const int32_t status = static_cast<int32_t>(StatusOf(sink->curl));
  if (IsSuccess(status) && (!sink->Open() || !sink->writer->Commit())) return HTTPKIT_E_LOCAL_FILE;
  return status;
}

// Bit 0 when the answer's question for credentials named a way of authentication.
int32_t AnswerBitsOf(CURL* curl, int32_t status) {
  long available = 0;
  // The result may also be a negative code or another status; then neither query runs and the bits
  // stay 0.
  if (status == 401) curl_easy_getinfo(curl, CURLINFO_HTTPAUTH_AVAIL, &available);
  if (status == 407) curl_easy_getinfo(curl, CURLINFO_PROXYAUTH_AVAIL, &available);
  return available != 0 ? HTTPKIT_ANSWER_CREDENTIALS : 0;
}

}  // namespace

bool UsableAddress(const char* url) {
  if (url == nullptr) return false;
  const size_t length = std::strlen(url);
  if (length == 0 || length > kLongestAddress) return false;
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

int32_t RequestSize(const std::string& url, const RequestOptions& options, int32_t* size) {
  Request request(url, options);
  if (request.get() == nullptr) return HTTPKIT_E_LIBRARY;
  curl_easy_setopt(request.get(), CURLOPT_NOBODY, 1L);
  const CURLcode code = curl_easy_perform(request.get());
  if (code != CURLE_OK) return FailureOf(code);
  curl_off_t length = -1;
  curl_easy_getinfo(request.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // An unannounced length stays at -1 and leaves *size alone. The status plays no part here, so
  // callers must look at the returned status before relying on the size.
  if (size != nullptr && length >= 0 && length <= INT32_MAX) *size = static_cast<int32_t>(length);
  return static_cast<int32_t>(StatusOf(request.get()));
}

int32_t Download(const std::string& url, const std::string& path, const RequestOptions& options,
                 AnswerFlags* answer) {
  // Declared before the request, so it is destroyed after the curl handle whose callbacks point to
  // it.
  FileSink sink;
  if (sink.progress.AbortRequested()) return HTTPKIT_E_ABORTED;
  Request request(url, options);
  if (request.get() == nullptr) return HTTPKIT_E_LIBRARY;
  sink.curl = request.get();
  sink.path = path;
  curl_easy_setopt(request.get(), CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(request.get(), CURLOPT_WRITEDATA, &sink);
  // Progress reports are off by default in libcurl; without this line ShowProgress would not run
  // and an abort would go unnoticed.
  curl_easy_setopt(request.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(request.get(), CURLOPT_XFERINFOFUNCTION, ShowProgress);
  curl_easy_setopt(request.get(), CURLOPT_XFERINFODATA, &sink);
  const CURLcode code = curl_easy_perform(request.get());
  if (sink.aborted) return HTTPKIT_E_ABORTED;   // the creator asked for the stop: no end mark
  const int32_t result = Outcome(code, &sink);
  if (answer != nullptr) answer->bits = AnswerBitsOf(request.get(), result);
  // Must follow Outcome, which commits the file: whoever sees kDownloadSaved may then expect it
  // under its own name.
  sink.progress.Finish(IsSuccess(result));
  return result;
}

}  // namespace httpkit
