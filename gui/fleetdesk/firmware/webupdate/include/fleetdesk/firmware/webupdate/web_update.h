// Check for updates (dialog 233): asks whether a newer version of the program is published.
//
// The check first runs silently (no proxy, no credentials). Only when that download fails
// does the dialog appear, where the user can switch on and edit a proxy and check again,
// answering the server's or the proxy's question for credentials (AuthDownload).
//
//   CWebUpdate update;
//   WebUpdateLaunchInfo launch;
//   if (update.CheckForUpdate(&launch) == 1) ... start the update program with launch
#pragma once

#include <cstdint>
#include <string>

#include "fleetdesk/discovery/proxy_dialog.h"
#include "fleetdesk/firmware/webupdate/update_address.h"
#include "fleetdesk/web_update_launch.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

enum WebUpdateControl {
  kUseProxyCheck = 2197,
  kEditProxyButton = 2180,
  kUpdateNoteText = 2198,
  kProxyGroupBox = 2199,
  kProxyNoteText = 2200,
};

class CWebUpdate : public winkit::DialogController {
 public:
  CWebUpdate();
  ~CWebUpdate() override;
  CWebUpdate(const CWebUpdate&) = delete;
  CWebUpdate& operator=(const CWebUpdate&) = delete;

  std::string Kind() const override { return "web-update"; }

  // With a record: the whole check; 1 when an update is to be started (record filled), 0
  // when there is nothing to do, else the dialog's result. With null: the dialog only.
  int CheckForUpdate(WebUpdateLaunchInfo* launch);
  // 1 update wanted, -2 no update or declined, -1 the list was not downloaded.
  int SilentCheck();
  // 0 and the update's address, -1 none found or the file unreadable, -2 the product key
  // cannot be opened. The downloaded file is deleted in every case.
  int ParseVersionList(const std::string& path, std::string* update_address);

  void OnInitDialog() override;
  // Runs the check again with the proxy choice; true (IDOK) once the user accepts an update.
  bool OnOk() override;
  // Check box 2197: button 2180 is enabled exactly while it is ticked.
  void OnUseProxy(bool on);
  // Button 2180: the proxy dialog edits the proxy server and port.
  void OnEditProxy();

  ProxyServer proxy{};
  std::string update_address;
  std::u16string user_name, password;
  std::string base_address;
  int32_t use_proxy = 0;
  int32_t silent_success = 0;
  bool proxy_button_enabled = false;

  std::u16string title, use_proxy_text, proxy_button_text, ok_text, cancel_text;
  std::u16string note_text, group_text, proxy_note_text;

 private:
  // The base address of this check, the list's address and a new local file for it.
  bool PrepareListDownload(std::string* address, webupdate::ListDownloadFile* file);
  // Downloads the list; the status (200 on success) and the local file's path.
  int DownloadSilently(std::string* path);
  bool FillLaunch(WebUpdateLaunchInfo* launch);
};

// Check for updates of every console made after this call: runs CWebUpdate.
void InstallWebUpdate();

}  // namespace fleetdesk
