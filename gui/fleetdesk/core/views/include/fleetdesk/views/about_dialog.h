// The About dialog's view.
#pragma once

#include <QPixmap>

#include "fleetdesk/app.h"
#include "winkit/qt/dialog_view.h"

class QPushButton;

namespace fleetdesk::views {

class AboutView : public winkit::qt::DialogView {
 public:
  AboutView(CAboutDlg& about, QWidget* parent);
  void ShowState() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CAboutDlg& about_;
  QPixmap picture_;
  QPushButton* ok_;
};

}  // namespace fleetdesk::views
