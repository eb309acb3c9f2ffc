#include "winkit/qt/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winkit::qt {

namespace {

QtMessageHandler previous_handler = nullptr;

// Two notes of a run without a screen that say nothing about the windows drawn: the offscreen
// platform cannot pass size hints on, and an account without a session has no runtime folder
// (Qt takes one in /tmp). They are dropped, so that a picture run prints nothing on standard
// error; every other message goes on to the handler before.
void DropOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
                               message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
    return;
  if (previous_handler != nullptr) {
    previous_handler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

bool SaveScreenshot(QWidget* widget, const std::string& path) {
  if (widget == nullptr) return false;
  if (!widget->isVisible()) widget->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return widget->grab().save(QString::fromStdString(path), "PNG");
}

QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (std::strcmp(std::getenv("QT_QPA_PLATFORM"), "offscreen") == 0) previous_handler = qInstallMessageHandler(DropOffscreenNotes);
  static int argc = 1;
  static char name[] = "pelorin";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

}  // namespace winkit::qt
