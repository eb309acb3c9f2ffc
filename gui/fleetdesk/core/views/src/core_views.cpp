/*
 * Registers the views of two dialog controllers and carries the start-up's window calls to one
 * owned main window. Showing, repainting and closing do nothing before CreateFrame has succeeded
 * or after Destroy.
 */
#include "fleetdesk/views/core_views.h"

#include <QApplication>

#include "fleetdesk/views/about_dialog.h"
#include "fleetdesk/views/main_window.h"
#include "fleetdesk/views/notice_dialog.h"

namespace fleetdesk::views {

void RegisterCoreViews() {
  winkit::qt::RegisterViewOf<AboutView, CAboutDlg>("about");
  winkit::qt::RegisterViewOf<NoticeView, CNoticeDeleteOldLogDlg>("old-log-notice");
}

QtConsoleWindows::QtConsoleWindows() = default;
QtConsoleWindows::~QtConsoleWindows() { Destroy(); }

bool QtConsoleWindows::CreateFrame(CfleetdeskApp& app) {
  window_ = std::make_unique<MainWindow>(app);
  if (!window_->Create()) {
    window_.reset();
    return false;
  }
  return true;
}

void QtConsoleWindows::ShowMainWindow() {
  if (window_) window_->ShowAtPlacement();
}

void QtConsoleWindows::RepaintMainWindow() {
  if (window_) window_->update();
}

void QtConsoleWindows::CloseMainWindow() {
  if (window_) {
    MainWindow* window = window_.get();
    // Queued, so the window closes from the event loop, not inside the caller; Qt drops the call
    // if the window is destroyed first.
    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
  }
}

void QtConsoleWindows::Destroy() { window_.reset(); }

}  // namespace fleetdesk::views
