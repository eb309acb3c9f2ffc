/*
 * Sends HTTPS requests to a device's web interface through libcurl and exchanges data sets under a
 * session token. Both forms of SendRequest end in Send, which sets up the handle anew for each
 * request; a wrapper keeps its handle, so later requests can reuse an open connection.
 * CreateSession has to succeed first, because the paths for data sets, events and the session's
 * end are built from the token it stores. Result and HTTP status are separate answers: 0 means a
 * whole reply arrived, even one with status 404.
 */
#include "fleetdesk/transfer/web_client.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/curl_trust.h"
#include "common/web_interface_port.h"
#include "fleetdesk/transfer/data_set_kind.h"
#include "fleetdesk/transfer/transfer_trace.h"

namespace fleetdesk {

namespace {

constexpr long kConnectTimeoutMs = 5000;
// A device that stops answering mid-request ends it after a minute without a byte, so a
// worker (and a window waiting for it) never waits for ever.
constexpr long kStallSeconds = 60;
constexpr char kUserAgent[] = "Pelorin";
constexpr char kCreateSessionPath[] = "/quaro_smp/create_session?lock_policy=all_function";
constexpr char kDeleteSessionPath[] = "/quaro_smp/session/delete?";
constexpr char kEventFetchPath[] = "/quaro_smp/session/event/fetch?";
// Even a piece made up of percent signs fits one trace line: EscapePercent turns each into 16
// characters, so 720 grow to 11520, well below the 32768-byte buffer in TransferTrace.
constexpr size_t kTracePiece = 720;

struct MethodLine {
  const char* verb;
  const char* header;
};
// Send indexes this table with the method number, so the rows must stay in the order of the
// kMethod constants. PUT and DELETE travel as POST with an override header.
constexpr MethodLine kMethods[] = {
    {"GET", "Content-Type:application/x-www-form-urlencoded"},
    {"POST", "Content-Type:application/x-www-form-urlencoded"},
    {"POST", "X-HTTP-Method-Override:PUT"},
    {"POST", "X-HTTP-Method-Override:DELETE"},
};

// Runs before the first handle is made; call_once keeps wrappers built on several threads at once
// from initialising libcurl twice.
void StartCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ReplySink {
  std::string* reply;
  bool too_long = false;
};

// Each piece counts up to its first zero byte, as the devices' readers always did.
size_t TakePiece(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<ReplySink*>(user);
  const size_t bytes = size * count;
  const size_t text = strnlen(data, bytes);
  if (sink->reply->size() + text > kMaxReplyBytes) {
    sink->too_long = true;
    return 0;   // ends the transfer with a write error
  }
  // The return value has to be the full byte count, since libcurl takes a smaller one as a failed
  // write: a 100-byte piece with a zero at offset 40 appends 40 bytes and returns 100.
  sink->reply->append(data, text);
  return bytes;
}

// libcurl keeps only the pointer to a header list, so this must live until the transfer has ended.
struct CurlSlist {
  curl_slist* list = nullptr;
  ~CurlSlist() { curl_slist_free_all(list); }
  void Add(const char* line) { list = curl_slist_append(list, line); }
};

}  // namespace

int WebInterfacePort() { return common::WebInterfacePort(); }

struct HttpRequestWrapper::Connection {
  Connection() : curl(curl_easy_init()), trust_file(common::ExtraTrustFile()) {}
  ~Connection() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
  CURL* curl;
  std::string trust_file;
};

namespace {

int Send(CURL* curl, const std::string& trust_file, int method, const std::string& host,
         const std::string& path, const std::string& user, const std::string& password,
         const std::string& body, int* status, std::string* reply) {
  *status = -1;
  reply->clear();
  if (method < kMethodGet || method > kMethodDelete || curl == nullptr) return -1;
  // Drops the options of the request before, such as its credentials and body pointer, but keeps
  // open connections for reuse.
  curl_easy_reset(curl);
  const std::string url =
      "https://" + host + ":" + std::to_string(WebInterfacePort()) + path;
  CurlSlist headers;
  headers.Add(kMethods[method].header);
  if (method >= kMethodPut) headers.Add("Content-Type:");   // the override line only
  headers.Add("Accept:");   // no accept types
  headers.Add("Expect:");   // one send: the body goes with the request
  ReplySink sink{reply};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  common::VerifyPeer(curl, trust_file);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, kMethods[method].verb);
  if (method == kMethodGet) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The body is not copied and must outlive the transfer; the explicit size lets zero bytes in
    // it through and sends an empty body with length 0.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  if (!user.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakePiece);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(curl);
  long http_status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http_status);
  if (http_status > 0) *status = static_cast<int>(http_status);
  if (code == CURLE_OK) return 0;
  // Tested first, because an overlong reply also comes with an HTTP status and would otherwise be
  // traced as a reading error.
  if (sink.too_long)
    TransferTrace(kTraceDetail, "P3HTTP: Reply above %zu bytes (%s)\n", kMaxReplyBytes, host.c_str());
  else if (http_status == 0)
    TransferTrace(kTraceDetail, "P3HTTP: Send failed %d (%s) (%s)\n", static_cast<int>(code),
                  curl_easy_strerror(code), host.c_str());
  else
    TransferTrace(kTraceDetail, "P3HTTP: Error on reading the reply %d (%s) (%s)\n",
                  static_cast<int>(code), curl_easy_strerror(code), host.c_str());
  return -1;
}

// A token is printable text without blanks; anything else counts as no session.
bool UsableToken(const std::string& token) {
  if (token.empty()) return false;
  // The token goes as it stands into the delete and event paths, so even a trailing newline is
  // enough to refuse it. The unsigned type keeps bytes from 0x80 up from turning negative and
  // failing the comparison.
  for (unsigned char c : token)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace

int SendRequest(int method, const std::string& host, const std::string& path,
                const std::string& user, const std::string& password, const std::string& body,
                int* status, std::string* reply) {
  HttpRequestWrapper client;
  return client.SendRequest(method, host, path, user, password, body, status, reply);
}

HttpRequestWrapper::HttpRequestWrapper() {
  StartCurlOnce();
  connection_ = std::make_unique<Connection>();
}

// Defaulted here because unique_ptr can destroy a Connection only where its definition is visible.
HttpRequestWrapper::~HttpRequestWrapper() = default;

int HttpRequestWrapper::SendRequest(int method, const std::string& host, const std::string& path,
                                    const std::string& user, const std::string& password,
                                    const std::string& body, int* status, std::string* reply) {
  return Send(connection_->curl, connection_->trust_file, method, host, path, user, password,
              body, status, reply);
}

// Returns 0 for a complete reply with, say, status 401 too, and then leaves token_ as it was, so
// callers have to check both values. A 200 reply without a usable token counts as a failure.
int HttpRequestWrapper::CreateSession(int* status) {
  std::string reply;
  const int result =
      SendRequest(kMethodPost, host_, kCreateSessionPath, user_, password_, "", status, &reply);
  if (result != 0 || *status != 200) return result;
  if (!UsableToken(reply)) {
    TransferTrace(kTraceDetail, "P3HTTP: The session reply holds no usable token (%s)\n",
                  host_.c_str());
    return -1;
  }
  token_ = reply;
  return 0;
}

int HttpRequestWrapper::DeleteSession(int* status) {
  std::string reply;
  return SendRequest(kMethodPost, host_, kDeleteSessionPath + token_, user_, password_, "",
                     status, &reply);
}

int HttpRequestWrapper::GetEventFetchPath(std::string* path) const {
  if (host_.empty() || token_.empty()) return -1;
  *path = kEventFetchPath + token_;
  return 0;
}

// *data is replaced only by a complete reply with status 200; a 404 returns 0 and leaves it
// untouched. Failed exchanges are traced as well, but an unknown kind returns before anything is
// sent.
int HttpRequestWrapper::RequestDataSet(int kind, int method, const std::string& body,
                                       int* status, std::string* data) {
  *status = -1;
  if (!IsDataSetKind(kind)) return -1;
  std::string reply;
  const int result =
      SendRequest(method, host_, DataSetPath(kind, token_), user_, password_, body, status, &reply);
  TraceExchange(kind, DataSetFileName(kind), body, reply, result, *status, host_);
  if (result == 0 && *status == 200) *data = std::move(reply);
  return result;
}

namespace {

void TraceBody(const char* caption, int kind, const std::string& text, const std::string& host) {
  TransferTrace(kTraceDetail, "P3HTTP: %s_BufferSize=%zu (%s)\n", caption, text.size(), host.c_str());
  if (kind == kClientKeyPair) {
    if (!text.empty())
      TransferTrace(kTraceDetail, "P3HTTP: %s Buffer[<key pair not traced>] (%s)\n", caption,
                    host.c_str());
    return;
  }
  // A text of 1500 bytes gives pieces 0 and 1 with 720 bytes and piece 2 with 60; an empty one
  // gives only the size line above.
  for (size_t at = 0, index = 0; at < text.size(); at += kTracePiece, ++index) {
    int replaced = 0;
    const std::string piece = EscapePercent(text.substr(at, kTracePiece), &replaced);
    TransferTrace(kTraceDetail, "P3HTTP: %s_Index=%zu [Percent Replaced Count=%d] Buffer[%s] (%s)\n",
                  caption, index, replaced, piece.c_str(), host.c_str());
  }
}

}  // namespace

void TraceExchange(int kind, const std::string& label, const std::string& sent,
                   const std::string& received, int result, int status,
                   const std::string& host) {
  TransferTrace(kTraceDetail, "P3HTTP: [%s]====> result=%d status=%d (%s)\n", label.c_str(),
                result, status, host.c_str());
  TraceBody("SendData", kind, sent, host);
  TraceBody("Receive Response", kind, received, host);
  TransferTrace(kTraceDetail, "P3HTTP: ====>[%s] (%s)\n", label.c_str(), host.c_str());
}

}  // namespace fleetdesk
