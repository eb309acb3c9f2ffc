// The notice of the log-format check that old log data will be deleted, with the offer of
// a backup first.
#pragma once

#include <string>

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

}  // namespace fleetdesk
