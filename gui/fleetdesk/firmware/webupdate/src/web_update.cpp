/*
 * Runs the update check in two stages: a silent download first, and the dialog with proxy and
 * credentials only if that download fails. Both stages prepare the download the same way and hand
 * the file to ParseVersionList, which reads base_address and so needs PrepareListDownload to have
 * run before it. What they find collects in the members, and FillLaunch copies it into the launch
 * record at the end.
 */
#include "fleetdesk/firmware/webupdate/web_update.h"

#include <cstdio>
#include <cstring>

#include "common/scoped_library.h"
#include "fleetdesk/app.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "fleetdesk/firmware/webupdate/auth_download.h"
#include "fleetdesk/firmware/webupdate/update_address.h"
#include "fleetdesk/firmware/webupdate/version_list.h"
#include "httpkit/httpkit_api.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr int32_t kListFetched = 200;

int AskCatalog(const char* message_id, const char* caption_id, uint32_t flags) {
  winkit::MessageBoxRequest request;
  request.text = winkit::GetCatalogString(message_id);
  request.caption = winkit::GetCatalogString(caption_id);
  request.flags = flags;
  request.message_id = message_id;
  return winkit::ShowMessageBox(request);
}

// "Update found: do you want it?" true for Yes.
bool UpdateWanted() {
  // Any answer other than Yes counts as declined.
  return AskCatalog("MES000210401", "MES000210416", winkit::MB_YESNO | winkit::MB_ICONQUESTION) ==
         winkit::IDYES;
}

void TellNoUpdate() {
  AskCatalog("MES000210400", "MES000210416", winkit::MB_OK | winkit::MB_ICONINFORMATION);
}

void TellError(const char* message_id) {
  AskCatalog(message_id, "MES000210415", winkit::MB_OK | winkit::MB_ICONERROR);
}

std::string ServerText(const ProxyServer& proxy) {
  // Bounded by the array's size, so a server name without a terminator is not read past its end.
  return std::string(proxy.server, strnlen(proxy.server, sizeof proxy.server));
}

}  // namespace

CWebUpdate::CWebUpdate() = default;

CWebUpdate::~CWebUpdate() { WipeText(&password); }

bool CWebUpdate::PrepareListDownload(std::string* address, webupdate::ListDownloadFile* file) {
  // Kept as a member because the update's address is later joined to the same base as the list's.
  base_address = webupdate::UpdateBaseAddress();
  std::u16string localization, version;
  // The result is not needed here: without the key the localization stays empty, which selects
  // verlist.dat, and ParseVersionList reports the missing key itself.
  webupdate::ReadInstalledProduct(&localization, &version);
  *address = webupdate::VersionListAddress(base_address, plat::FromUtf16(localization));
  return webupdate::MakeListDownloadFile(file);
}

int CWebUpdate::DownloadSilently(std::string* path) {
  std::string address;
  webupdate::ListDownloadFile file;
  // On this failure *path stays empty, which tells SilentCheck that there is no file to delete.
  // Later failures leave it set.
  if (!PrepareListDownload(&address, &file)) return -1;
  *path = file.Path();
  ScopedLibrary library(HTTPKIT_LIBRARY);
  auto start = library.Get<PFN_WinsockStart>("WinsockStart");
  auto close = library.Get<PFN_WinsockClose>("WinsockClose");
  auto get = library.Get<PFN_GetHttpDataWithAuthEx>("GetHttpDataWithAuthEx");
  // start() comes last in the condition, so it runs only when close is there to match it.
  if (start == nullptr || close == nullptr || get == nullptr || start() == 0) return -1;
  if (!webupdate::FolderExists(file.folder)) webupdate::CreateFolder(file.folder);
  const int32_t status = get(address.c_str(), 0, file.folder.c_str(), file.name.c_str());
  close();
  return status;
}

int CWebUpdate::SilentCheck() {
  std::string path;
  if (DownloadSilently(&path) != kListFetched) {
    if (!path.empty()) std::remove(path.c_str());
    return -1;
  }
  // Records that the list arrived, not that an update was found; the caller of the installed check
  // receives it as *silent.
  silent_success = 1;
  // No newer version, an unreadable file and a missing product key all end in the same "no update"
  // message.
  if (ParseVersionList(path, &update_address) == 0) return UpdateWanted() ? 1 : -2;
  TellNoUpdate();
  return -2;
}

int CWebUpdate::ParseVersionList(const std::string& path, std::string* address) {
  std::u16string localization, version;
  // Stays -2 unless the key can be read. *address changes only on success.
  int result = -2;
  if (webupdate::ReadInstalledProduct(&localization, &version)) {
    std::string found;
    result = webupdate::FindUpdateInList(path, plat::FromUtf16(localization), version, base_address, &found);
    if (result == 0) *address = found;
  }
  std::remove(path.c_str());
  return result;
}

int CWebUpdate::CheckForUpdate(WebUpdateLaunchInfo* launch) {
  if (launch == nullptr) return winkit::RunModal(*this);
  const int silent = SilentCheck();
  // -2 covers both "nothing newer" and "declined", and the user has already seen a message, so the
  // dialog is not opened. A result of 1 goes straight to FillLaunch, with the proxy off and no
  // credentials.
  if (silent == -2) return 0;
  if (silent == -1) {
    const int result = winkit::RunModal(*this);
    if (result != winkit::IDOK) return result;
  }
  return FillLaunch(launch) ? 1 : 0;
}

// The credentials are cleared first and set last, so after a refusal the record holds the address
// and proxy but no user name or password. CheckForUpdate then returns 0 and nothing is started.
bool CWebUpdate::FillLaunch(WebUpdateLaunchInfo* launch) {
  launch->url.clear();
  launch->user_name.clear();
  launch->password.clear();
  launch->use_proxy = use_proxy != 0 ? 1 : 0;
  launch->proxy_server = ServerText(proxy);
  launch->proxy_port = proxy.port;
  launch->url = update_address;
  std::string user = plat::FromUtf16(user_name), secret = plat::FromUtf16(password);
  // The record holds 63 bytes each; a longer text is refused, never cut.
  if (user.size() > WebUpdateLaunchInfo::kMaxCredentialBytes ||
      secret.size() > WebUpdateLaunchInfo::kMaxCredentialBytes) {
    WipeText(&secret);
    TellError("MES000210417");
    return false;
  }
  launch->user_name = std::move(user);
  launch->password = std::move(secret);
  return true;
}

void CWebUpdate::OnInitDialog() {
  title = winkit::GetCatalogString("MES000210000");
  use_proxy_text = winkit::GetCatalogString("MES000210103");
  proxy_button_text = winkit::GetCatalogString("MES000210002");
  ok_text = winkit::GetCatalogString("MES000161110");
  cancel_text = winkit::GetCatalogString("MES000161111");
  note_text = winkit::GetCatalogString("MES000210001");
  group_text = winkit::GetCatalogString("MES000210003");
  proxy_note_text = winkit::GetCatalogString("MES000210004");
  // The proxy starts switched off each time, even though the stored server and port are loaded
  // below for editing.
  use_proxy = 0;
  proxy_button_enabled = false;
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_Get_ProxySettings>("Get_ProxySettings");
  uint16_t port = 0;
  // Read into a local buffer first, so a failed call leaves proxy as it was.
  char server[sizeof proxy.server] = {};
  if (get != nullptr && get(nullptr, server, &port, nullptr, nullptr) >= 0) {
    std::memcpy(proxy.server, server, sizeof server);
    proxy.server[sizeof proxy.server - 1] = '\0';
    proxy.port = port;
  }
  StateChanged();
}

void CWebUpdate::OnUseProxy(bool on) {
  use_proxy = on ? 1 : 0;
  proxy_button_enabled = on;
  StateChanged();
}

void CWebUpdate::OnEditProxy() {
  CProxySetting dialog;
  // Edits the member in place; the change reaches the settings store only in OnOk.
  dialog.EditProxy(&proxy);
  StateChanged();
}

bool CWebUpdate::OnOk() {
  {
    // The proxy choice has to be stored before the download, because AuthDownload tells httpkit to
    // take the proxy from the settings store.
    ScopedLibrary store("prefstore.dll");
    auto set = store.Get<PFN_Set_ProxySettings>("Set_ProxySettings");
    if (set == nullptr) {
      TellError("MES000210405");
      return false;
    }
    // User and password stay as stored.
    if (set(use_proxy, ServerText(proxy).c_str(), proxy.port, nullptr, nullptr) < 0) TellError("MES000210405");
  }
  std::string address;
  webupdate::ListDownloadFile file;
  if (!PrepareListDownload(&address, &file)) {
    TellError("MES000210414");
    return false;
  }
  webupdate::AuthDownload download;
  const int status = download.Fetch(address, file.folder, file.name);
  // Only a fetched list is read: any other answer says nothing about newer versions.
  if (status != kListFetched) {
    std::remove(file.Path().c_str());
    TellError("MES000210414");
    return false;
  }
  // Wipes the password of an earlier attempt before it is replaced. If this download needed no
  // credentials, both fields become empty.
  WipeText(&password);
  user_name = download.user_name;
  password = download.password;
  // This result came through the dialog, so it must not be reported as silent.
  silent_success = 0;
  if (ParseVersionList(file.Path(), &update_address) == 0) return UpdateWanted();
  TellNoUpdate();
  return false;
}

void InstallWebUpdate() {
  CfleetdeskApp::SetUpdateCheck([](CfleetdeskApp&, WebUpdateLaunchInfo* launch, bool* silent) {
    // A new object for each check, so no credentials or proxy choice carry over from the last one.
    CWebUpdate update;
    const int result = update.CheckForUpdate(launch);
    *silent = update.silent_success != 0;
    return result;
  });
}

}  // namespace fleetdesk
