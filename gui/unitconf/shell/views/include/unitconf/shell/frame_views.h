// The thin Qt side of the configurator window's pieces: the owner-drawn controls (front-panel
// box, status-string bar, picture button, please-wait box), the three device views over
// their controllers (shell/device_views.h) and the Preferences dialog's view.
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

#include "unitconf/shell/device_views.h"
#include "unitconf/shell/owner_drawn.h"

class QLabel;
class QPlainTextEdit;

namespace winkit::qt {
class ListControl;
}

namespace unitconf::views {

// Registers the window's dialog views (RegisterShellViews calls it).
void RegisterFrameViews();

QColor ToQColor(uint32_t colour);

// CStaticPanelBox: a framed band of `lines` lines, centred in the control.
class StaticPanelBox : public QWidget {
 public:
  explicit StaticPanelBox(QWidget* parent = nullptr);
  void SetPanel(const QString& text, int lines);
  QString Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  int lines_ = 0;
};

// CStaticStatusStringBar: one bold line on the status colour inside a grey frame.
class StaticStatusStringBar : public QWidget {
 public:
  explicit StaticStatusStringBar(QWidget* parent = nullptr);
  void SetStatus(const QString& text, uint32_t colour);
  QString Text() const { return text_; }
  uint32_t Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  uint32_t colour_ = 0xFFFFFF;
};

// CPictureButton: one of four bitmaps by state, magenta transparent, over the tab pane.
class PictureButton : public QAbstractButton {
 public:
  PictureButton(const PictureButtonBitmaps& bitmaps, QWidget* parent = nullptr);
  ButtonBitmap Shown() const;
  bool Hover() const { return hover_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  QPixmap pixmaps_[4];
  bool hover_ = false;
};

// The bitmap of a picture button's resource id (our own drawings), magenta as the mask.
QPixmap ButtonPixmap(int resource_id);

// CPlsWaitDlg: a child box with one line of text.
class PlsWaitBox : public QFrame {
 public:
  explicit PlsWaitBox(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;

 private:
  QLabel* label_;
};

// CunitconfMultiView: the device table; a right click with rows selected offers the
// context menu, whose command goes to `on_command`. The table shows the controller while it
// lives.
class MultiDeviceView : public QWidget {
 public:
  MultiDeviceView(CunitconfMultiView& view, std::function<void(int)> on_command, QWidget* parent = nullptr);
  void ShowState();
  winkit::qt::ListControl* List() { return list_; }

 private:
  winkit::Guarded<CunitconfMultiView> view_;
  std::function<void(int)> onCommand_;
  winkit::qt::ListControl* list_;
};

// CunitconfView: status bar 1055 and the read-only information edit 1053.
class DeviceInfoView : public QWidget {
 public:
  DeviceInfoView(QWidget* parent = nullptr);
  // The pixel width of a text in the information edit's font.
  CunitconfView::Measure Measure() const;
  void ShowState(const DeviceInfoState& state);
  StaticStatusStringBar* StatusBar() { return bar_; }
  QPlainTextEdit* Info() { return info_; }

 private:
  StaticStatusStringBar* bar_;
  QPlainTextEdit* info_;
};

// CunitconfPrtPicFormView: the picture, the model name below it and the front-panel box.
class PictureFormView : public QWidget {
 public:
  explicit PictureFormView(QWidget* parent = nullptr);
  void ShowState(const PictureViewState& state);
  StaticPanelBox* Panel() { return panel_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PictureViewState state_;
  QPixmap picture_;
  StaticPanelBox* panel_;
};

}  // namespace unitconf::views
