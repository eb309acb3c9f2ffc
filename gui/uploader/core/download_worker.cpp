#include "download_worker.h"

#include <stdlib.h>
#include <unistd.h>

#include "common/scoped_library.h"
#include "httpkit/httpkit_api.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "save_target.h"
#include "signature_check.h"

namespace uploader {

namespace {

constexpr char kSignatureSuffix[] = ".sig";
constexpr char kSignatureName[] = "update.sig";

bool IsSuccess(int32_t result) { return result >= 200 && result < 300; }

// httpkit's four functions, bound all or none.
struct HttpFunctions {
  explicit HttpFunctions(const ScopedLibrary& library)
      : start(library.Get<PFN_WinsockStart>("WinsockStart")),
        close(library.Get<PFN_WinsockClose>("WinsockClose")),
        get(library.Get<PFN_GetHttpDataWithAuthEx>("GetHttpDataWithAuthEx")),
        get_with_auth(library.Get<PFN_GetHttpDataWithAuth>("GetHttpDataWithAuth")) {}
  bool complete() const { return start && close && get && get_with_auth; }

  PFN_WinsockStart start;
  PFN_WinsockClose close;
  PFN_GetHttpDataWithAuthEx get;
  PFN_GetHttpDataWithAuth get_with_auth;
};

constexpr int32_t kServerAsks = 401;

int32_t FetchWith(const HttpFunctions& http, const DownloadOrder& order, const std::string& url,
                  const std::string& folder, const std::string& name, int32_t mode) {
  int32_t flags = 3;   // as the console passes it; bit 0 takes the settings store's proxy
  return http.get_with_auth(url.c_str(), 0, folder.c_str(), name.c_str(), order.user.c_str(),
                            order.password.c_str(), mode, &flags);
}

// The credentials the check for updates was answered with: for the proxy first, and for the
// server when the server asks for them (401), as the check sends them.
int32_t Fetch(const HttpFunctions& http, const DownloadOrder& order, const std::string& url,
              const std::string& folder, const std::string& name) {
  if (order.no_credentials) return http.get(url.c_str(), 0, folder.c_str(), name.c_str());
  const int32_t status = FetchWith(http, order, url, folder, name, HTTPKIT_PROXY_CREDENTIALS);
  if (status != kServerAsks) return status;
  return FetchWith(http, order, url, folder, name, HTTPKIT_SERVER_CREDENTIALS);
}

// The signature fetched into a folder of this process only, checked and removed again.
bool FetchAndCheckSignature(const HttpFunctions& http, const DownloadOrder& order) {
  std::string folder = plat::TempFolder() + "uploader-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return false;
  folder += "/";
  const std::string signature = folder + kSignatureName;
  const bool verified =
      IsSuccess(Fetch(http, order, order.url + kSignatureSuffix, folder, kSignatureName)) &&
      SignatureVerifies(order.save_path, signature, order.key_file);
  ::unlink(signature.c_str());
  ::rmdir(folder.c_str());
  return verified;
}

}  // namespace

void RunDownload(const DownloadOrder& order, DownloadOutcome* outcome) {
  ScopedLibrary library(HTTPKIT_LIBRARY);
  const HttpFunctions http(library);
  if (http.complete() && http.start() != 0) {
    std::string folder, name;
    SplitSavePath(order.save_path, &folder, &name);
    // A folder that cannot be made lets the download fail in httpkit.
    if (!plat::FolderExists(plat::NativePath(folder))) MakeFolderPath(folder);
    const int32_t result = Fetch(http, order, order.url, folder, name);
    outcome->result = result;
    outcome->saved = IsSuccess(result) && plat::FileExists(plat::NativePath(order.save_path));
    if (outcome->saved) outcome->verified = FetchAndCheckSignature(http, order);
    http.close();
  }
  outcome->finished = true;
}

}  // namespace uploader
