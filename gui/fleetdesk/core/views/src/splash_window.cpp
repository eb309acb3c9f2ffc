/*
 * Shows the product picture with text lines over the main window until a timer, key or mouse press
 * closes it. Start shows the window and filters the whole application's events; Close undoes that
 * and schedules the deletion, so the object must be on the heap.
 */
#include "fleetdesk/views/splash_window.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "fleetdesk/views/pictures.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

constexpr int kSplashMs = 3000;
constexpr int kTextMargin = 18;
constexpr int kLineHeight = 18;
constexpr int kFirstLineFromBottom = 172;

}  // namespace

void PaintProductPicture(QPainter& painter, const QPixmap& picture,
                         const std::vector<std::u16string>& lines) {
  // Magenta is the picture's transparent colour.
  QPixmap shown = picture;
  // MaskInColor makes the matching pixels transparent. The mask is set on a copy, so the caller's
  // picture stays as it is.
  shown.setMask(picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
  painter.drawPixmap(0, 0, shown);
  painter.setFont(QApplication::font());
  painter.setPen(Qt::black);
  int y = picture.height() - kFirstLineFromBottom;
  for (const std::u16string& line : lines) {
    painter.drawText(QRect(kTextMargin, y, picture.width() - 2 * kTextMargin, kLineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     winkit::qt::ToQString(line));
    y += kLineHeight;
  }
}

SplashWindow::SplashWindow(const CfleetdeskApp& app, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture_(ProductPicture(app.IsOem())),
      lines_(ProductLines(app.texts)),
      owner_(owner) {
  // Without this the masked corners would show the window's background.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(picture_.size());
}

SplashWindow::~SplashWindow() { qApp->removeEventFilter(this); }

void SplashWindow::Start() {
  const QRect area = owner_ != nullptr && owner_->isVisible() ? owner_->geometry()
                                                             : QApplication::primaryScreen()->geometry();
  // For an owner at (100, 100) of 1000 by 800 and a picture of 420 by 300, this is (599, 499) -
  // (209, 149) = (390, 350).
  move(area.center() - rect().center());
  // The first key or mouse button anywhere in the program closes it and is not passed on.
  qApp->installEventFilter(this);
  show();
  raise();
  // With this as context, the timer does not fire once the splash has been deleted.
  QTimer::singleShot(kSplashMs, this, [this] { Close(); });
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintProductPicture(painter, picture_, lines_);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      Close();
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void SplashWindow::Close() {
  // The timer can still fire between closing and the deferred deletion, so a second call must do
  // nothing.
  if (closing_) return;
  closing_ = true;
  qApp->removeEventFilter(this);
  hide();
  if (owner_ != nullptr) {
    owner_->activateWindow();  // the keys go to the console again
    owner_->update();
  }
  // Deletion waits for the event loop because Close can be running inside this object's own
  // eventFilter.
  deleteLater();
}

}  // namespace fleetdesk::views
