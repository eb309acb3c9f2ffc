// The views of the user capacity warning (dialog 184) and the automatic counter reset.
#include "guard_widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "unitconf/dialogs/auto_counter_reset_dlg.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"

namespace unitconf::views {

namespace {

using namespace guard_widgets;

// The constructor only builds empty widgets and ShowStateOf fills them. Nothing here writes into
// the controller's state.
class UserNumWarnView : public winkit::qt::ControllerView<CUFGuardUserNumWarnDlg> {
 public:
  UserNumWarnView(CUFGuardUserNumWarnDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setWordWrap(true);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    buttons_ = MakeOkCancel(false);
    layout->addWidget(heading_);
    layout->addWidget(text_);
    layout->addWidget(buttons_);
    resize(460, 260);
  }
  void ShowStateOf(CUFGuardUserNumWarnDlg& c) override {
    setWindowTitle(ToQString(c.state.caption));
    heading_->setText(ToQString(c.state.heading));
    text_->setPlainText(ToQString(c.state.text));
    SetButtonTexts(buttons_, c.state.okText, u"");
  }

 private:
  QLabel* heading_;
  QPlainTextEdit* text_;
  QDialogButtonBox* buttons_;
};

// Each edit goes into the controller's state as the user makes it, so this class has no step that
// gathers the values at the end. ShowStateOf goes the other way and must not set off those writes.
class AutoCounterResetView : public winkit::qt::ControllerView<CSettingDlg_AutoCounterReset> {
 public:
  AutoCounterResetView(CSettingDlg_AutoCounterReset& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    group_ = new QGroupBox(this);
    auto* radios = new QVBoxLayout(group_);
    // The index i is the value compared with state.frequency and the index into frequencyTexts, so
    // the buttons must keep that order.
    for (int i = 0; i < 4; ++i) {
      radio_[i] = new QRadioButton(group_);
      radios->addWidget(radio_[i]);
      // Qt emits clicked for the user's action but not for setChecked, so ShowStateOf can set the
      // buttons without calling OnFrequency.
      OnSignal(radio_[i], &QRadioButton::clicked, [i](CSettingDlg_AutoCounterReset& c) { c.OnFrequency(i); });
    }
    weekday_ = new QComboBox(this);
    OnSignal(weekday_, &QComboBox::activated, [](CSettingDlg_AutoCounterReset& c, int i) { c.state.weekday = i; });
    day_ = new QSpinBox(this);
    day_->setRange(1, 31);
    // The state keeps the day as text, so the spin box's text is stored and ShowStateOf has to
    // parse it again.
    OnSignal(day_, &QSpinBox::textChanged, [](CSettingDlg_AutoCounterReset& c, const QString& t) { c.state.day = FromQString(t); });
    timeLabel_ = new QLabel(this);
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat("HH:mm");
    OnSignal(time_, &QTimeEdit::timeChanged, [](CSettingDlg_AutoCounterReset& c, const QTime& t) {
      c.state.hour = t.hour();
      c.state.minute = t.minute();
    });
    buttons_ = MakeOkCancel();
    layout->addWidget(group_);
    layout->addWidget(weekday_);
    layout->addWidget(day_);
    layout->addWidget(timeLabel_);
    layout->addWidget(time_);
    layout->addWidget(buttons_);
  }
  void ShowStateOf(CSettingDlg_AutoCounterReset& c) override {
    const AutoCounterResetState& s = c.state;
    setWindowTitle(ToQString(s.caption));
    group_->setTitle(ToQString(s.frequencyLabel));
    for (int i = 0; i < 4; ++i) {
      radio_[i]->setText(Label(s.frequencyTexts[i]));
      // Qt ignores unchecking the checked button of an exclusive group; checking the new one
      // clears it. Going from 0 to 2, button 0 stays checked until i reaches 2.
      radio_[i]->setChecked(s.frequency == i);
    }
    // setValue and setTime emit the signals connected above, which would write adjusted values
    // back into the state being shown.
    const QSignalBlocker b1(weekday_), b2(day_), b3(time_);
    weekday_->clear();
    for (const auto& w : s.weekdays) weekday_->addItem(ToQString(w));
    // This must follow the filling, because adding the first item to an empty combo box makes
    // index 0 current.
    weekday_->setCurrentIndex(s.weekday);
    weekday_->setEnabled(s.weekdayEnabled);
    // The spin box clamps to its range: a day of 45 shows as 31, while the state keeps its text.
    day_->setValue(static_cast<int>(LeadingNumber(s.day)));
    day_->setEnabled(s.dayEnabled);
    timeLabel_->setText(ToQString(s.timeLabel));
    // The remainders keep large values within a valid time: hour 24 and minute 75 show as 00:15.
    time_->setTime(QTime(s.hour % 24, s.minute % 60));
    time_->setEnabled(s.timeEnabled);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  QGroupBox* group_;
  QRadioButton* radio_[4] = {};
  QComboBox* weekday_;
  QSpinBox* day_;
  QLabel* timeLabel_;
  QTimeEdit* time_;
  QDialogButtonBox* buttons_;
};

}  // namespace

void RegisterGuardWarningViews() {
  winkit::qt::RegisterViewOf<UserNumWarnView, CUFGuardUserNumWarnDlg>("unitconf-guard-user-num-warning");
  winkit::qt::RegisterViewOf<AutoCounterResetView, CSettingDlg_AutoCounterReset>("unitconf-auto-counter-reset");
}

}  // namespace unitconf::views
