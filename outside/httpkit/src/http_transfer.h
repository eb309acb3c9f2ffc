// One HTTP(S) request of the library: a HEAD for a size, or a GET into a file that appears
// under its name only when it is complete. Redirects are answered, not followed.
#pragma once

#include <cstdint>
#include <string>

namespace httpkit {

struct Credentials {
  int32_t mode = 0;        // HTTPKIT_NO_CREDENTIALS, _PROXY_CREDENTIALS or _SERVER_CREDENTIALS
  std::string user;
  std::string password;
};

struct RequestOptions {
  bool settings_proxy = true;   // go through the settings store's proxy when it is on
  Credentials credentials;
};

// The HTTP status, or HTTPKIT_E_*; *size receives the announced length when it is known
// and fits 32 bits (otherwise it is left as it was).
int32_t RequestSize(const std::string& url, const RequestOptions& options, int32_t* size);

// What an answer asked of the caller: bit 0 (HTTPKIT_ANSWER_CREDENTIALS) when a 401 or 407
// named a way of authentication that a user name and password can answer.
struct AnswerFlags {
  int32_t bits = 0;
};

// Downloads into path (a native path). The HTTP status, or HTTPKIT_E_*; the file is kept
// only for a 2xx answer that arrived whole. A proxy that refuses the tunnel of an https
// address answers with its own status (407 when it wants credentials).
int32_t Download(const std::string& url, const std::string& path, const RequestOptions& options,
                 AnswerFlags* answer = nullptr);

// Checks of the arguments the exports share: an http:// or https:// address of a sane length.
bool UsableAddress(const char* url);

}  // namespace httpkit
