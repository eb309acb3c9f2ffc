// The splash window: the product picture with the version and notice lines, for three
// seconds or until the first key or mouse-button press anywhere in the program (which is
// eaten).
#pragma once

#include <QWidget>
#include <vector>

#include "fleetdesk/app.h"

namespace fleetdesk::views {

class SplashWindow : public QWidget {
 public:
  SplashWindow(const CfleetdeskApp& app, QWidget* owner);
  ~SplashWindow() override;

  // Shows it centred on its owner and starts the three seconds.
  void Start();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Close();
  QPixmap picture_;
  std::vector<std::u16string> lines_;
  QWidget* owner_;
  bool closing_ = false;
};

// Paints the picture and the product lines as the splash and About show them.
void PaintProductPicture(QPainter& painter, const QPixmap& picture,
                         const std::vector<std::u16string>& lines);

}  // namespace fleetdesk::views
