/*
 * Provides the Qt views of three dialog controllers (password entry, sending to several devices,
 * About) and registers them by name. Each view builds its widgets once in its constructor and
 * refills them from the controller's state in ShowStateOf; input travels the other way through
 * signals. RegisterShellViews also runs the registrations of the frame, guard, pane and network
 * views, so one call covers them all.
 */
#include "unitconf/shell/shell_views.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "unitconf/dialogs/guard_views.h"
#include "unitconf/dialogs/network_views.h"
#include "unitconf/panes/pane_views.h"
#include "unitconf/panes/composite_pane_views.h"
#include "unitconf/shell/about_dlg.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/frame_views.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace unitconf::views {

namespace {

using winkit::qt::ToQString;

class ConfirmPasswordView : public winkit::qt::ControllerView<CConfirmPasswordDlg> {
 public:
  ConfirmPasswordView(CConfirmPasswordDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    // Longer entries are refused with a message on OK, so the field itself takes them.
    OnSignal(edit_, &QLineEdit::textEdited, [](CConfirmPasswordDlg& c, const QString& text) {
      c.state.password = winkit::qt::FromQString(text);
    });
    buttons_ = MakeOkCancel();
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
  }
  void ShowStateOf(CConfirmPasswordDlg& c) override {
    const ConfirmPasswordState& s = c.state;
    setWindowTitle(ToQString(s.title));
    prompt_->setText(ToQString(s.prompt));
    // Written only when it differs: setText moves the cursor to the end, which would disturb
    // someone typing in the middle.
    if (winkit::qt::FromQString(edit_->text()) != s.password) edit_->setText(ToQString(s.password));
    buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(s.okText));
    buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(s.cancelText));
    // The several-devices form is a third taller, the two-part text above the field.
    setMinimumHeight(s.grown ? 160 : 120);
  }

 private:
  QLabel* prompt_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
};

class SendMultiSettingView : public winkit::qt::ControllerView<CSendMultiSettingDlg> {
 public:
  SendMultiSettingView(CSendMultiSettingDlg& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    auto* layout = new QVBoxLayout(this);
    progress_text_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    // The list works on the controller's own device list through a guard, so ShowStateOf only has
    // to tell it to redraw.
    list_ = new winkit::qt::ListControl(Guard(c.state.devices), this);
    list_->setMinimumWidth(420);
    ok_ = new QPushButton(this);
    QObject::connect(ok_, &QPushButton::clicked, [this] { accept(); });
    layout->addWidget(progress_text_);
    layout->addWidget(bar_);
    layout->addWidget(list_);
    layout->addWidget(ok_, 0, Qt::AlignRight);
  }
  void ShowStateOf(CSendMultiSettingDlg& c) override {
    const SendMultiState& s = c.state;
    setWindowTitle(ToQString(s.title));
    progress_text_->setText(ToQString(s.progressText));
    // The range is set first so that the position is not ignored as out of range. A maximum of 0
    // makes Qt show a busy indicator instead of a share done.
    bar_->setRange(0, s.progressMax);
    bar_->setValue(s.progressPos);
    ok_->setText(ToQString(s.okText));
    list_->ShowState();
  }

 private:
  winkit::qt::HostedTimers<CSendMultiSettingDlg> timers_;
  QLabel* progress_text_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton* ok_;
};

// The About box paints its lines over the bitmap's place, 18 pixels apart.
class AboutView : public winkit::qt::ControllerView<CAboutDlg> {
 public:
  AboutView(CAboutDlg& c, QWidget* parent) : ControllerView(c, parent) {
    // The size is fixed because the button and the painted lines use constant coordinates.
    setFixedSize(kWidth, kHeight);
    ok_ = new QPushButton(this);
    // 75 by 25, its corner 93 pixels left of the bitmap's right and 41 above its bottom.
    ok_->setGeometry(kWidth - 93, kHeight - 41, 75, 25);
    QObject::connect(ok_, &QPushButton::clicked, [this] { accept(); });
  }
  void ShowStateOf(CAboutDlg& c) override {
    ok_->setText(ToQString(c.state.okText));
    // A copy, not a reference, since paintEvent can run at any later time.
    shown_ = c.state;
    update();
  }

 protected:
  // Paints the state shown last, so that a repaint after the controller ended needs nothing of it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), shown_.bitmap == kAboutOemBitmap ? QColor(230, 236, 244) : QColor(236, 240, 246));
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    int y = 24;
    for (size_t i = 0; i < shown_.lines.size(); ++i) {
      // One empty line sets the vendor's lines apart. With vendorLinesFrom 2 the lines start at
      // 24, 42 and 78 instead of 60; when the vendor's lines come first, no gap is left at the
      // top.
      if (i == shown_.vendorLinesFrom && i != 0) y += kLineStep;
      painter.drawText(QRect(kBand, y, kWidth - 2 * kBand, kLineStep), Qt::AlignLeft | Qt::AlignVCenter,
                       ToQString(shown_.lines[i]));
      y += kLineStep;
    }
  }

 private:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 240;
  static constexpr int kBand = 18;
  static constexpr int kLineStep = 18;
  QPushButton* ok_;
  AboutState shown_;
};

}  // namespace

// The template arguments tie each controller type to its view, so a new dialog of the shell needs
// its own line here.
void RegisterShellViews() {
  winkit::qt::RegisterViewOf<ConfirmPasswordView, CConfirmPasswordDlg>("unitconf-password");
  winkit::qt::RegisterViewOf<SendMultiSettingView, CSendMultiSettingDlg>("unitconf-send-multi");
  winkit::qt::RegisterViewOf<AboutView, CAboutDlg>("unitconf-about");
  RegisterFrameViews();
  RegisterGuardViews();
  RegisterPaneViews();
  RegisterCompositePaneViews();
  RegisterNetworkViews();
}

}  // namespace unitconf::views
