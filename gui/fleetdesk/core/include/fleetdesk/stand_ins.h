// Dialogs and operations of console areas that are not built yet, as far as the console
// core calls them: the old-log notice of the log-format check. The print-log operations are the log progress dialog's (fleetdesk/logsettings).
// Each keeps the interface the core relies on; the areas that build the real ones replace
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleetdesk/logsettings/log_progress_dialog.h"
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

// Appends one line to the file PELORIN_STUB_LOG names (nothing when it is not set), in one
// write, so that tests see what a stand-in was asked; lines of several processes never mix.
void RecordStandInCall(const std::string& line);

}  // namespace fleetdesk
