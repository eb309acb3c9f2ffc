// The old-log notice's view (dialog 256): warning icon, text, the backup check box, OK.
// Escape and the close box do nothing, as the dialog has no Cancel.
#pragma once

#include "fleetdesk/logsettings/old_log_notice_dialog.h"
#include "winkit/qt/dialog_view.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace fleetdesk::views {

class NoticeView : public winkit::qt::DialogView {
 public:
  NoticeView(CNoticeDeleteOldLogDlg& notice, QWidget* parent);
  void ShowState() override;
  void reject() override {}

 private:
  CNoticeDeleteOldLogDlg& notice_;
  QLabel* text_;
  QCheckBox* backup_;
  QPushButton* ok_;
};

}  // namespace fleetdesk::views
