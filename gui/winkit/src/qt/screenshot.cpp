#include "winkit/qt/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <cstdlib>

namespace winkit::qt {

bool SaveScreenshot(QWidget* widget, const std::string& path) {
  if (widget == nullptr) return false;
  if (!widget->isVisible()) widget->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return widget->grab().save(QString::fromStdString(path), "PNG");
}

QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "pelorin";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

}  // namespace winkit::qt
