// The old-log notice's view (dialog 256): warning icon, text, the backup check box, OK.
// Escape and the close box do nothing, as the dialog has no Cancel.
#pragma once

#include "fleetdesk/logsettings/old_log_notice_dialog.h"
#include "winkit/qt/dialog_view.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace fleetdesk::views {

class NoticeView : public winkit::qt::ControllerView<CNoticeDeleteOldLogDlg> {
 public:
  NoticeView(CNoticeDeleteOldLogDlg& notice, QWidget* parent);
  void reject() override {}

 protected:
  void ShowStateOf(CNoticeDeleteOldLogDlg& notice) override;

 private:
  QLabel* text_;
  QCheckBox* backup_;
  QPushButton* ok_;
};

}  // namespace fleetdesk::views
