/*
 * Reads or replaces a device's speed dials over HTTPS with libcurl. Each operation makes up to
 * three requests in a fixed order: one creates a session and yields a token, one carries the
 * address book, and one deletes the session. The token travels in the query of the last two. One
 * curl handle serves all the requests of an operation, and their outcomes are reduced to a
 * WebResult for the caller.
 */
#include "device_session.h"

#include <curl/curl.h>

#include <memory>

#include "common/curl_trust.h"
#include "common/web_interface_port.h"

namespace addrbook {

namespace {

constexpr char kUser[] = "admin";
constexpr char kCreateSessionPath[] = "/quaro_smp/create_session?lock_policy=all_function";
constexpr char kDeleteSessionPath[] = "/quaro_smp/session/delete?";
// The token goes between this and the query below: AB12 gives
// "/tavrino/address_book/dials?AB12&name=standard&type=speed".
constexpr char kSpeedDialsPath[] = "/tavrino/address_book/dials?";
constexpr char kSpeedDialsQuery[] = "&name=standard&type=speed";
constexpr long kConnectTimeoutMs = 5000;
constexpr long kStallSeconds = 60;
// Address books are text; a reply above this is no address book.
constexpr size_t kLongestReply = 64 * 1024 * 1024;
constexpr size_t kLongestToken = 256;

// The defaults describe a request that got nowhere. answered means that the transfer completed,
// not that the device agreed: a 404 is answered too, so callers check both fields.
struct Reply {
  long status = 0;
  bool answered = false;
  std::string body;
  bool too_long = false;
};

size_t TakePiece(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<Reply*>(user);
  const size_t n = size * count;
  // Returning less than was offered makes libcurl abort the transfer with an error, so an overlong
  // reply reaches the callers as not answered.
  if (reply->body.size() + n > kLongestReply) {
    reply->too_long = true;
    return 0;
  }
  reply->body.append(data, n);
  return n;
}

struct Curl {
  Curl() : handle(curl_easy_init()) {}
  ~Curl() {
    if (handle != nullptr) curl_easy_cleanup(handle);
  }
  CURL* handle;
};

// Holds the address, the password and the curl handle for one run of requests. The handle may be
// null when curl could not start; Send then returns the default Reply.
class Session {
 public:
  Session(const std::string& address, const std::string& password)
      : address_(address), password_(password), trust_(common::ExtraTrustFile()) {}

  Reply Post(const std::string& path, const std::string& body, bool credentials) {
    return Send(path, &body, credentials);
  }
  Reply Get(const std::string& path) { return Send(path, nullptr, true); }

 private:
  Reply Send(const std::string& path, const std::string* body, bool credentials) {
    Reply reply;
    if (curl_.handle == nullptr) return reply;
    CURL* c = curl_.handle;
    // Clears the options of the previous request but keeps its connection open for reuse. Without
    // this, the password set for one request would still be set for the deletion, which is meant
    // to go without it.
    curl_easy_reset(c);
    const std::string url = "https://" + address_ + ":" + std::to_string(common::WebInterfacePort()) + path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit of 1 byte per second, this ends a transfer that has stalled for 60
    // seconds. There is no limit on the total time, so a slow but moving transfer may finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    common::VerifyPeer(c, trust_);
    // An empty "Expect:" stops libcurl from announcing larger bodies and waiting for the device's
    // go-ahead. The list must live until the transfer is over, hence the late free.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (body != nullptr) {
      curl_easy_setopt(c, CURLOPT_POST, 1L);
      // libcurl keeps only the pointer, so the body must outlive curl_easy_perform. The explicit
      // size spares it from looking for a terminating zero.
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    } else {
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    if (credentials) {
      curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
      curl_easy_setopt(c, CURLOPT_USERNAME, kUser);
      curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakePiece);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    const CURLcode code = curl_easy_perform(c);
    curl_slist_free_all(headers);
    // Stays 0 when no response arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.answered = code == CURLE_OK;
    return reply;
  }

  std::string address_;
  std::string password_;
  std::string trust_;
  Curl curl_;
};

// A token is printable text without blanks.
bool UsableToken(const std::string& token) {
  // The token is put into later URLs unescaped, so a blank or control character would spoil the
  // request. "AB12" followed by a line end is refused.
  if (token.empty() || token.size() > kLongestToken) return false;
  for (unsigned char c : token)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

// Opens the session; kDone with the token.
WebResult Open(Session* session, std::string* token) {
  const Reply reply = session->Post(kCreateSessionPath, "", true);
  if (!reply.answered) return WebResult::kNoAnswer;
  if (reply.status == 401) return WebResult::kPasswordRefused;
  // Apart from 401, a failed opening counts as no answer, including a 200 whose body cannot serve
  // as a token.
  if (reply.status != 200 || !UsableToken(reply.body)) return WebResult::kNoAnswer;
  *token = reply.body;
  return WebResult::kDone;
}

// The reply is ignored, so a failed deletion does not change the result of the transfer before it.
void Close(Session* session, const std::string& token) { session->Post(kDeleteSessionPath + token, "", false); }

// A write is taken when the device answers 200 with status 100.
bool Accepted(const Reply& reply) {
  // This is a plain text search: the status element must appear exactly so, and a reply that also
  // holds an <entry> tag counts as refused.
  return reply.answered && reply.status == 200 && reply.body.find("<status>100</status>") != std::string::npos &&
         reply.body.find("<entry>") == std::string::npos;
}

}  // namespace

WebResult ReadSpeedDials(const std::string& address, const std::string& password, std::string* xml) {
  Session session(address, password);
  std::string token;
  const WebResult opened = Open(&session, &token);
  if (opened != WebResult::kDone) return opened;
  const Reply reply = session.Get(kSpeedDialsPath + token + kSpeedDialsQuery);
  // Closing comes before the reply is judged, so the session is also ended after a failed read.
  Close(&session, token);
  if (!reply.answered) return WebResult::kNoAnswer;
  // Even a 401 is kRefused here; kPasswordRefused comes from Open alone.
  if (reply.status != 200) return WebResult::kRefused;
  *xml = reply.body;
  return WebResult::kDone;
}

WebResult WriteSpeedDials(const std::string& address, const std::string& password, const std::string& xml) {
  Session session(address, password);
  std::string token;
  const WebResult opened = Open(&session, &token);
  if (opened != WebResult::kDone) return opened;
  const Reply reply = session.Post(kSpeedDialsPath + token + kSpeedDialsQuery, xml, true);
  Close(&session, token);
  if (!reply.answered) return WebResult::kNoAnswer;
  return Accepted(reply) ? WebResult::kDone : WebResult::kRefused;
}

}  // namespace addrbook
