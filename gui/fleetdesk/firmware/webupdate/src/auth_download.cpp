/*
 * Downloads one file through httpkit, first without credentials and then, when the answer is 401
 * or 407, with what the user enters at a prompt. The latest status steers the loop in Fetch: it
 * decides whether to ask again and whether the entry goes to the server or to the proxy.
 * Credentials that end the question stay in the object for the caller to copy, until the
 * destructor wipes the password.
 */
#include "fleetdesk/firmware/webupdate/auth_download.h"

#include <sys/stat.h>

#include "common/scoped_library.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "fleetdesk/web_update_launch.h"
#include "httpkit/httpkit_api.h"
#include "platform/files.h"
#include "platform/text.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk::webupdate {

namespace {

constexpr int32_t kServerAsks = 401;
constexpr int32_t kProxyAsks = 407;
// Bit 0 of the answer flags: the server or proxy named a way to answer with credentials.
constexpr int32_t kCredentialsAsked = 1;

bool AsksForCredentials(int32_t status) { return status == kServerAsks || status == kProxyAsks; }

struct HttpFunctions {
  // Holds plain pointers into the library, so the ScopedLibrary has to outlive this object; Fetch
  // declares it first for that reason.
  explicit HttpFunctions(const ScopedLibrary& library)
      : start(library.Get<PFN_WinsockStart>("WinsockStart")),
        close(library.Get<PFN_WinsockClose>("WinsockClose")),
        get(library.Get<PFN_GetHttpDataWithAuth>("GetHttpDataWithAuth")) {}
  bool complete() const { return start && close && get; }
  PFN_WinsockStart start;
  PFN_WinsockClose close;
  PFN_GetHttpDataWithAuth get;
};

// The settings store's proxy goes in as bit 0; what the answer asked comes back.
int32_t Get(const HttpFunctions& http, const std::string& address, const std::string& folder,
            const std::string& file_name, const std::string& user, const std::string& password,
            int32_t mode, int32_t* answer_flags) {
  *answer_flags = HTTPKIT_FLAG_SETTINGS_PROXY;
  return http.get(address.c_str(), 0, folder.c_str(), file_name.c_str(), user.c_str(), password.c_str(),
                  mode, answer_flags);
}

}  // namespace

bool FolderExists(const std::string& path) { return plat::FolderExists(path); }

int CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0 ? 0 : -1; }

AuthDownload::~AuthDownload() { WipeText(&password); }

int AuthDownload::Fetch(const std::string& address, const std::string& folder,
                        const std::string& file_name) {
  ScopedLibrary library(HTTPKIT_LIBRARY);
  const HttpFunctions http(library);
  if (!http.complete()) return 0;
  // A failed start returns at once; from here on, every path has to reach http.close().
  if (http.start() == 0) return -1;
  if (!FolderExists(folder)) CreateFolder(folder);
  int32_t flags = 0;
  int32_t status = Get(http, address, folder, file_name, "", "", HTTPKIT_NO_CREDENTIALS, &flags);
  if (AsksForCredentials(status)) {
    // Taken from the first answer only, since later calls overwrite flags. Without the bit nobody
    // is prompted and the status ends as -1.
    const bool may_ask = (flags & kCredentialsAsked) != 0;
    for (int attempt = 0; may_ask && attempt < kMaxPrompts && AsksForCredentials(status); ++attempt) {
      CInputUserInfo prompt;
      ++prompts;
      // Cancelling leaves status at 401 or 407, which becomes -1 below.
      if (winkit::RunModal(prompt) != winkit::IDOK) break;
      std::string user = plat::FromUtf16(prompt.user_name);
      std::string secret = plat::FromUtf16(prompt.password);
      // The limit counts converted bytes, not characters. A refused entry still uses up one of the
      // three attempts.
      if (user.size() > WebUpdateLaunchInfo::kMaxCredentialBytes ||
          secret.size() > WebUpdateLaunchInfo::kMaxCredentialBytes) {
        winkit::ShowCatalogMessage("MES000210417", winkit::MB_OK | winkit::MB_ICONERROR);
      } else {
        const int32_t mode = status == kServerAsks ? HTTPKIT_SERVER_CREDENTIALS : HTTPKIT_PROXY_CREDENTIALS;
        const int32_t answer = Get(http, address, folder, file_name, user, secret, mode, &flags);
        if (answer >= 0) status = answer;   // a failed attempt keeps the question
        // Any status other than 401 and 407 ends the question, even a 404, so credentials_valid
        // does not mean that the file arrived.
        if (!AsksForCredentials(status)) {
          user_name = prompt.user_name;
          password = prompt.password;
          credentials_valid = 1;
        }
      }
      WipeText(&secret);
    }
    if (AsksForCredentials(status)) status = -1;
  }
  http.close();
  return status;
}

}  // namespace fleetdesk::webupdate
