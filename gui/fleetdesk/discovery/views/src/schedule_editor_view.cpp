// The schedule editor (dialog 211): the time-of-day part above the interval part.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <map>

#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "view_factories.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

// Shows a schedule either at a time of day (daily, weekly or monthly) or as a repeating interval.
// Clicks on the radios call the controller, while the time, day and number fields write directly
// into its members; ShowStateOf copies everything back.
class ScheduleEditorView : public winkit::qt::ControllerView<CSCheduleUI> {
 public:
  ScheduleEditorView(CSCheduleUI& editor, QWidget* parent) : ControllerView(editor, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* specified_label = Add<QLabel>(kSchedSpecifiedTimeLabel);
    auto* specified_time = Add<QRadioButton>(kSchedSpecifiedTime);
    layout->addWidget(specified_label);
    layout->addWidget(specified_time);
    auto* time_group = Add<QGroupBox>(kSchedTimeGroup);
    auto* time_grid = new QGridLayout(time_group);
    time_ = Add<QTimeEdit>(kSchedTime);
    time_->setDisplayFormat("HH:mm");
    time_grid->addWidget(Add<QLabel>(kSchedStartingTime), 0, 0);
    time_grid->addWidget(time_, 0, 1);
    time_grid->addWidget(Add<QRadioButton>(kSchedEveryDay), 1, 0);
    time_grid->addWidget(Add<QRadioButton>(kSchedWeekly), 2, 0);
    days_ = Add<QComboBox>(kSchedDayOfWeek);
    time_grid->addWidget(days_, 2, 1);
    time_grid->addWidget(Add<QRadioButton>(kSchedMonthly), 3, 0);
    auto* month_row = new QHBoxLayout;
    month_row->addWidget(Add<QLabel>(kSchedOnThe));
    day_of_month_ = Add<QSpinBox>(kSchedDayOfMonth);
    // The ranges are set before the value signals are connected further down, so a value that
    // setRange corrects is not written into the controller.
    day_of_month_->setRange(CSCheduleUI::kDayOfMonthMin, CSCheduleUI::kDayOfMonthMax);
    month_row->addWidget(day_of_month_);
    month_row->addWidget(Add<QLabel>(kSchedDateLabel));
    time_grid->addLayout(month_row, 3, 1);
    layout->addWidget(time_group);

    layout->addWidget(Add<QRadioButton>(kSchedSpecifiedCycle));
    auto* cycle_group = Add<QGroupBox>(kSchedCycleGroup);
    auto* cycle_row = new QHBoxLayout(cycle_group);
    cycle_row->addWidget(Add<QLabel>(kSchedEvery));
    interval_ = Add<QSpinBox>(kSchedInterval);
    interval_->setRange(CSCheduleUI::kIntervalMin, CSCheduleUI::kIntervalMax);
    cycle_row->addWidget(interval_);
    cycle_row->addWidget(Add<QLabel>(kSchedUnitLabel));
    cycle_row->addWidget(Add<QRadioButton>(kSchedMinuteButton));
    cycle_row->addWidget(Add<QRadioButton>(kSchedHourButton));
    layout->addWidget(cycle_group);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);

    // These radios form three independent choices: time or cycle, the kind of day, and the unit.
    // Qt's exclusivity would refuse to uncheck a marked button, so it is off and the marks come
    // from the controls.
    for (int id : {kSchedSpecifiedTime, kSchedSpecifiedCycle, kSchedEveryDay, kSchedWeekly,
                   kSchedMonthly, kSchedMinuteButton, kSchedHourButton})
      static_cast<QRadioButton*>(widgets_[id])->setAutoExclusive(false);
    Click(kSchedSpecifiedTime, [](CSCheduleUI& e) { e.OnSpecifiedTime(); });
    Click(kSchedSpecifiedCycle, [](CSCheduleUI& e) { e.OnSpecifiedCycle(); });
    // The argument names the kind of schedule: 1 is every day, 2 weekly, 3 monthly.
    Click(kSchedEveryDay, [](CSCheduleUI& e) { e.OnClockKind(1); });
    Click(kSchedWeekly, [](CSCheduleUI& e) { e.OnClockKind(2); });
    Click(kSchedMonthly, [](CSCheduleUI& e) { e.OnClockKind(3); });
    Click(kSchedMinuteButton, [](CSCheduleUI& e) { e.OnUnitButton(true); });
    Click(kSchedHourButton, [](CSCheduleUI& e) { e.OnUnitButton(false); });
    // timeChanged also fires when ShowStateOf calls setTime. Writing back then could alter the
    // state while it is being shown, hence the check of showing_ here and in the three handlers
    // below.
    OnSignal(time_, &QTimeEdit::timeChanged, [this](CSCheduleUI& e, QTime t) {
      if (showing_) return;
      e.hour = t.hour();
      e.minute = t.minute();
    });
    OnSignal(days_, &QComboBox::currentIndexChanged, [this](CSCheduleUI& e, int index) {
      if (!showing_) e.day_of_week_index = index;
    });
    // The controller keeps the number as text, so 15 is stored as "15"; ShowStateOf turns it back
    // into a number.
    OnSignal(day_of_month_, &QSpinBox::valueChanged, [this](CSCheduleUI& e, int value) {
      if (!showing_) e.day_of_month_text = winkit::Widen(std::to_string(value));
    });
    OnSignal(interval_, &QSpinBox::valueChanged, [this](CSCheduleUI& e, int value) {
      if (!showing_) e.interval_text = winkit::Widen(std::to_string(value));
    });
  }

  // Copies the whole state into the widgets. The generic loop comes first, because the lines after
  // it refine what it set for the spins.
  void ShowStateOf(CSCheduleUI& e) override {
    showing_ = true;
    setWindowTitle(ToQString(e.controls.Text(0)));
    if (!e.controls.Text(1).empty()) buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(e.controls.Text(1)));
    if (!e.controls.Text(2).empty())
      buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(e.controls.Text(2)));
    for (auto& [id, widget] : widgets_) {
      ApplyControlState(widget, e.controls.At(id));
      if (auto* radio = qobject_cast<QRadioButton*>(widget)) radio->setChecked(e.controls.Checked(id));
    }
    // The spins share the state of their edits.
    day_of_month_->setEnabled(e.controls.Enabled(kSchedDayOfMonth) && e.controls.Enabled(kSchedDayOfMonthSpin));
    // One QSpinBox stands for two controls, the edit and its spin, so it is enabled only when both
    // are. The loop above looked at the edit's state alone.
    interval_->setEnabled(e.controls.Enabled(kSchedInterval) && e.controls.Enabled(kSchedIntervalSpin));
    interval_->setVisible(e.controls.Shown(kSchedInterval) && e.controls.Shown(kSchedIntervalSpin));
    // The names are refilled when their number changes, normally just once. A list of the same
    // length keeps the items already there, so the names are taken to stay the same while the
    // dialog is open.
    if (days_->count() != static_cast<int>(e.day_names.size())) {
      days_->clear();
      for (size_t i = 0; i < e.day_names.size(); ++i) days_->addItem(ToQString(e.day_names[i]), int(i));
    }
    // Comes after the refill, since clear() and the first addItem move the index themselves.
    days_->setCurrentIndex(e.day_of_week_index);
    // QTimeEdit ignores an invalid time, so hour must be 0 to 23 and minute 0 to 59 for the field
    // to change.
    time_->setTime(QTime(e.hour, e.minute));
    // An empty text shows as 1 and "15" as 15; setValue pulls a number outside the range to the
    // nearest limit. Any other text must begin with a number, because std::stoi throws without
    // one.
    day_of_month_->setValue(e.day_of_month_text.empty() ? 1 : std::stoi(winkit::Narrow(e.day_of_month_text)));
    interval_->setValue(e.interval_text.empty() ? 1 : std::stoi(winkit::Narrow(e.interval_text)));
    // Cleared last, after every setter whose signal would otherwise count as input of the user.
    showing_ = false;
  }

 private:
  // Records the widget under its id for Click and ShowStateOf, so a widget must be added before
  // Click is called for it.
  template <class W>
  W* Add(int id) {
    auto* widget = new W(this);
    widget->setObjectName(ControlName(id));
    widgets_[id] = widget;
    return widget;
  }
  void Click(int id, std::function<void(CSCheduleUI&)> handler) {
    OnSignal(static_cast<QAbstractButton*>(widgets_[id]), &QAbstractButton::clicked, std::move(handler));
  }

  // The pointers do not own the widgets; Qt deletes them with their parent.
  std::map<int, QWidget*> widgets_;
  QTimeEdit* time_ = nullptr;
  QComboBox* days_ = nullptr;
  QSpinBox* day_of_month_ = nullptr;
  QSpinBox* interval_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  bool showing_ = false;
};

}  // namespace

// Called by RegisterDiscoverySettingsViews() along with the settings pages and the address inputs.
void RegisterScheduleEditorView() {
  winkit::qt::RegisterViewOf<ScheduleEditorView, CSCheduleUI>("schedule-editor");
}

}  // namespace fleetdesk::views
