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

class ConfirmPasswordView : public winkit::qt::DialogView {
 public:
  ConfirmPasswordView(CConfirmPasswordDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    // Longer entries are refused with a message on OK, so the field itself takes them.
    QObject::connect(edit_, &QLineEdit::textEdited, [this](const QString& text) {
      c_.state.password = winkit::qt::FromQString(text);
    });
    buttons_ = MakeOkCancel();
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
  }
  void ShowState() override {
    const ConfirmPasswordState& s = c_.state;
    setWindowTitle(ToQString(s.title));
    prompt_->setText(ToQString(s.prompt));
    if (winkit::qt::FromQString(edit_->text()) != s.password) edit_->setText(ToQString(s.password));
    buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(s.okText));
    buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(s.cancelText));
    // The several-devices form is a third taller, the two-part text above the field.
    setMinimumHeight(s.grown ? 160 : 120);
  }

 private:
  CConfirmPasswordDlg& c_;
  QLabel* prompt_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
};

class SendMultiSettingView : public winkit::qt::DialogView {
 public:
  SendMultiSettingView(CSendMultiSettingDlg& c, QWidget* parent)
      : DialogView(c, parent), c_(c), timers_([&c](int id) { c.OnTimer(id); }) {
    c_.SetTimerHost(&timers_);
    auto* layout = new QVBoxLayout(this);
    progress_text_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    list_ = new winkit::qt::ListControl(c_.state.devices, this);
    list_->setMinimumWidth(420);
    ok_ = new QPushButton(this);
    QObject::connect(ok_, &QPushButton::clicked, [this] { accept(); });
    layout->addWidget(progress_text_);
    layout->addWidget(bar_);
    layout->addWidget(list_);
    layout->addWidget(ok_, 0, Qt::AlignRight);
  }
  ~SendMultiSettingView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }
  void ShowState() override {
    const SendMultiState& s = c_.state;
    setWindowTitle(ToQString(s.title));
    progress_text_->setText(ToQString(s.progressText));
    bar_->setRange(0, s.progressMax);
    bar_->setValue(s.progressPos);
    ok_->setText(ToQString(s.okText));
    list_->ShowState();
  }

 private:
  CSendMultiSettingDlg& c_;
  winkit::qt::QtTimers timers_;
  QLabel* progress_text_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton* ok_;
};

// The About box paints its lines over the bitmap's place, 18 pixels apart.
class AboutView : public winkit::qt::DialogView {
 public:
  AboutView(CAboutDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    setFixedSize(kWidth, kHeight);
    ok_ = new QPushButton(this);
    // 75 by 25, its corner 93 pixels left of the bitmap's right and 41 above its bottom.
    ok_->setGeometry(kWidth - 93, kHeight - 41, 75, 25);
    QObject::connect(ok_, &QPushButton::clicked, [this] { accept(); });
  }
  void ShowState() override {
    ok_->setText(ToQString(c_.state.okText));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), c_.state.bitmap == kAboutOemBitmap ? QColor(230, 236, 244) : QColor(236, 240, 246));
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    int y = 24;
    for (size_t i = 0; i < c_.state.lines.size(); ++i) {
      if (i == c_.state.vendorLinesFrom && i != 0) y += kLineStep;
      painter.drawText(QRect(kBand, y, kWidth - 2 * kBand, kLineStep), Qt::AlignLeft | Qt::AlignVCenter,
                       ToQString(c_.state.lines[i]));
      y += kLineStep;
    }
  }

 private:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 240;
  static constexpr int kBand = 18;
  static constexpr int kLineStep = 18;
  CAboutDlg& c_;
  QPushButton* ok_;
};

}  // namespace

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
