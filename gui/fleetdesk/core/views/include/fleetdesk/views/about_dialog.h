// The About dialog's view.
#pragma once

#include <QPixmap>
#include <string>
#include <vector>

#include "fleetdesk/app.h"
#include "winkit/qt/dialog_view.h"

class QPushButton;

namespace fleetdesk::views {

class AboutView : public winkit::qt::ControllerView<CAboutDlg> {
 public:
  AboutView(CAboutDlg& about, QWidget* parent);

 protected:
  void ShowStateOf(CAboutDlg& about) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  std::vector<std::u16string> lines_;   // the product lines last shown
  QPushButton* ok_;
};

}  // namespace fleetdesk::views
