// The client of the devices' web interface: HTTPS requests to one device, its settings
// session, and the eleven data set kinds. One HttpRequestWrapper per worker (never shared
// between threads); its connection is kept alive between the requests of one job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fleetdesk {

// The verb and the one extra header line of each method, exactly as the devices expect them.
enum RequestMethod : int {
  kMethodGet = 0,     // "GET",  "Content-Type:application/x-www-form-urlencoded"
  kMethodPost = 1,    // "POST", "Content-Type:application/x-www-form-urlencoded"
  kMethodPut = 2,     // "POST", "X-HTTP-Method-Override:PUT"
  kMethodDelete = 3,  // "POST", "X-HTTP-Method-Override:DELETE"
};

// A reply longer than this ends the request with -1 (the largest data set seen is a few MB).
inline constexpr size_t kMaxReplyBytes = 16u * 1024 * 1024;
// The port of the devices' web interface: 443, or PELORIN_WEB_PORT (1..65535) for tests and
// demos that do not run as root.
int WebInterfacePort();

inline constexpr char kDeviceUserName[] = "admin";

// One request on a connection of its own. status receives the HTTP status (-1 until one is
// read), reply the body up to the first zero byte of each piece received. 0 when the whole
// reply was read, -1 on any failure (also a method outside 0..3, before anything is sent).
// An empty user sends no credentials; a user with an empty password sends both.
int SendRequest(int method, const std::string& host, const std::string& path,
                const std::string& user, const std::string& password, const std::string& body,
                int* status, std::string* reply);

class HttpRequestWrapper {
 public:
  HttpRequestWrapper();
  ~HttpRequestWrapper();
  HttpRequestWrapper(const HttpRequestWrapper&) = delete;
  HttpRequestWrapper& operator=(const HttpRequestWrapper&) = delete;

  void SetHost(const std::string& host) { host_ = host; }
  void SetPassword(const std::string& password) { password_ = password; }
  const std::string& Host() const { return host_; }

  // As the free SendRequest, on this object's kept-alive connection.
  int SendRequest(int method, const std::string& host, const std::string& path,
                  const std::string& user, const std::string& password,
                  const std::string& body, int* status, std::string* reply);

  // POST "/quaro_smp/create_session?lock_policy=all_function"; with result 0 and status 200
  // the reply becomes the session token. A reply that is empty or holds control characters
  // or blanks is no token: the result is then -1.
  int CreateSession(int* status);
  // POST "/quaro_smp/session/delete?" + token; the reply is dropped.
  int DeleteSession(int* status);
  // "/quaro_smp/session/event/fetch?" + token: 0, or -1 (path untouched) without host or
  // session.
  int GetEventFetchPath(std::string* path) const;
  // The kind's data path with the object's credentials; data receives the reply only for
  // result 0 and status 200. -1 without a request for a kind outside 0..10.
  int RequestDataSet(int kind, int method, const std::string& body, int* status,
                     std::string* data);
  bool HasSession() const { return !token_.empty(); }

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::string host_;
  std::string password_;
  std::string user_ = kDeviceUserName;
  std::string token_;
};

// Traces one exchange of a data set: sizes, result and status always; the bodies in pieces
// of at most 720 characters with every '%' escaped, except for kind 8 (the private key),
// whose bodies are never traced.
void TraceExchange(int kind, const std::string& label, const std::string& sent,
                   const std::string& received, int result, int status,
                   const std::string& host);

}  // namespace fleetdesk
