// The exports of httpkit.so: argument checks and guarded calls of the two requests.
#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string>

#include "common/export_guard.h"
#include "http_transfer.h"
#include "httpkit/httpkit_api.h"
#include "platform/folders.h"

namespace {

// A file name is a name, never a path of its own.
bool UsableFileName(const char* name) {
  return name != nullptr && *name != '\0' && std::strpbrk(name, "/\\") == nullptr &&
         std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

int32_t DownloadInto(const char* url, const char* folder, const char* file_name,
                     const httpkit::RequestOptions& options, httpkit::AnswerFlags* answer = nullptr) {
  if (!httpkit::UsableAddress(url) || folder == nullptr || !UsableFileName(file_name))
    return HTTPKIT_E_ARGUMENT;
  // The folder ends with its separator ("C:\dir\", "/srv/dir/"); an empty folder is the
  // current one.
  const std::string path = plat::NativePath(std::string(folder) + file_name);
  return httpkit::Download(url, path, options, answer);
}

std::mutex start_lock;
int starts = 0;

}  // namespace

HTTPKIT_API int32_t GetHttpDataSizeWithAuthEx(const char* url, int32_t* size) {
  return common::GuardExport<int32_t>(HTTPKIT_E_LIBRARY, [&]() -> int32_t {
    if (!httpkit::UsableAddress(url)) return HTTPKIT_E_ARGUMENT;
    return httpkit::RequestSize(url, httpkit::RequestOptions{}, size);
  });
}

HTTPKIT_API int32_t GetHttpDataWithAuthEx(const char* url, int32_t /*reserved*/,
                                          const char* folder, const char* file_name) {
  return common::GuardExport<int32_t>(HTTPKIT_E_LIBRARY, [&] {
    return DownloadInto(url, folder, file_name, httpkit::RequestOptions{});
  });
}

HTTPKIT_API int32_t GetHttpDataWithAuth(const char* url, int32_t /*reserved*/, const char* folder,
                                        const char* file_name, const char* user,
                                        const char* password, int32_t mode, int32_t* flags) {
  return common::GuardExport<int32_t>(HTTPKIT_E_LIBRARY, [&] {
    httpkit::RequestOptions options;
    options.settings_proxy = flags != nullptr && (*flags & HTTPKIT_FLAG_SETTINGS_PROXY) != 0;
    if (mode == HTTPKIT_PROXY_CREDENTIALS || mode == HTTPKIT_SERVER_CREDENTIALS) {
      options.credentials.mode = mode;
      options.credentials.user = user != nullptr ? user : "";
      options.credentials.password = password != nullptr ? password : "";
    }
    httpkit::AnswerFlags answer;
    const int32_t result = DownloadInto(url, folder, file_name, options, &answer);
    if (flags != nullptr) *flags = answer.bits;
    return result;
  });
}

// The HTTP engine's start and end; counted, so that nested pairs are harmless. A request
// made without a start still works (the engine starts itself).
HTTPKIT_API int32_t WinsockStart(void) {
  return common::GuardExport<int32_t>(0, [&] {
    std::lock_guard<std::mutex> hold(start_lock);
    if (starts == 0 && curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 0;
    ++starts;
    return 1;
  });
}

HTTPKIT_API int32_t WinsockClose(void) {
  return common::GuardExport<int32_t>(-1, [&] {
    std::lock_guard<std::mutex> hold(start_lock);
    if (starts == 0) return -1;
    if (--starts == 0) curl_global_cleanup();
    return 0;
  });
}
