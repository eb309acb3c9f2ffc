#include "winkit/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "winkit/screen_fit.h"

namespace winkit::qt {

namespace {

ScreenRect ToScreenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Before the window is shown the window manager has not told its frame yet: the title bar
// is taken to be as high as the style draws one, the other edges as thin as its frame.
FrameMargins ExpectedFrame(const QWidget* window) {
  if (const QWindow* handle = window->windowHandle()) {
    const QMargins m = handle->frameMargins();
    if (!m.isNull()) return {m.left(), m.top(), m.right(), m.bottom()};
  }
  const int edge = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return {edge, title + edge, edge, edge};
}

}  // namespace

void PlaceMainWindow(QWidget* window, const QRect& stored, bool known) {
  QScreen* screen = known ? QGuiApplication::screenAt(stored.center()) : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window->setGeometry(stored);
    return;
  }
  const ScreenRect available = ToScreenRect(screen->availableGeometry());
  const FrameMargins frame = ExpectedFrame(window);
  const ScreenRect placed = known ? FitIntoScreen(ToScreenRect(stored), available, frame)
                                  : CentreOnScreen(stored.width(), stored.height(), available, frame);
  window->setGeometry(placed.x, placed.y, placed.width, placed.height);
}

}  // namespace winkit::qt
