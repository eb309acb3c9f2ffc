// Dialogs and operations of console areas that are not built yet, as far as the console
// core calls them: the old-log notice of the log-format check, the print-log operation that
// removes devices from the log list and the check for program updates.
// Each keeps the interface the core relies on; the areas that build the real ones replace
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

// The notice that old log data will be deleted (dialog 256): a check box for a backup
// (preset by the caller) and OK, which asks for the backup file when the box is ticked and
// stays open when that is cancelled. There is no Cancel button.
class CNoticeDeleteOldLogDlg : public winkit::DialogController {
 public:
  std::string Kind() const override { return "old-log-notice"; }
  void OnInitDialog() override;
  bool OnOk() override;
  void OnCancel() override {}

  int backup = 0;            // check box 2346
  std::string backup_path;   // chosen on OK
  std::u16string title, text, check_text, ok_text;
};

// A print-log operation: kind, the devices as 40-byte slots of DeviceId texts.
struct LogOperationRequest {
  int32_t type = 0;          // 2: delete the devices from the log device list
  int32_t count = 0;
  const char* device_slots = nullptr;  // count * 40 bytes
};
inline constexpr size_t kLogSlotSize = 40;

class CLogProgressDlg {
 public:
  // Binds the print log manager (-1 when it is missing). Kind 2 removes the devices from
  // its log device list without a window and returns 1. The other kinds belong to the log
  // commands and do nothing here (0).
  static int RunOperation(const LogOperationRequest& request, const char* path);
};

// What a program update needs: the update address and the proxy.
struct WebUpdateLaunchInfo {
  std::string url;
  int use_proxy = 0;
  std::string proxy_server;
  int proxy_port = 0;
  std::string proxy_user;
  std::string proxy_password;
};

// The check for updates (dialog 233). Until the update check is built it answers "nothing
// to install", unless the test setting PELORIN_STUB_WEB_UPDATE names a file with a launch
// record: lines "url=", "proxy=0|1", "server=", "port=", "user=", "password=", "short=0|1".
class CWebUpdate {
 public:
  // 1 when an update is to be installed (launch filled); anything else: nothing to do.
  int CheckForUpdate(WebUpdateLaunchInfo* launch);
  bool short_form = false;   // "/URL:%s /NEW"
};

}  // namespace fleetdesk
