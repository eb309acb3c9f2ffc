// The Preferences (dialog 141) and its refresh-schedule dialog (1096).
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "control_view.h"
#include "fleetdesk/discovery/preferences_dialog.h"
#include "fleetdesk/discovery/views/preferences_views.h"
#include "preferences_view_factories.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

class PreferencesView : public ControlDialogView {
 public:
  PreferencesView(CPreferencesDlg& dialog, QWidget* parent)
      : ControlDialogView(dialog, dialog.controls, parent), d_(dialog) {
    auto* layout = new QVBoxLayout(this);

    auto* refresh = Add<QGroupBox>(kPrefRefreshGroup);
    auto* refresh_grid = new QGridLayout(refresh);
    refresh_grid->addWidget(Add<QCheckBox>(kPrefAutoRefresh), 0, 0, 1, 3);
    refresh_grid->addWidget(Add<QLabel>(kPrefRefreshNote), 1, 0, 1, 3);
    refresh_grid->addWidget(Add<QLabel>(kPrefIntervalLabel), 2, 0);
    refresh_grid->addWidget(Add<QLabel>(kPrefIntervalText), 2, 1);
    refresh_grid->addWidget(Add<QPushButton>(kPrefChangeInterval), 2, 2);
    refresh_grid->addWidget(Add<QCheckBox>(kPrefRefreshAtStart), 3, 0, 1, 3);
    layout->addWidget(refresh);

    auto* network = Add<QGroupBox>(kPrefNetworkGroup);
    auto* network_row = new QHBoxLayout(network);
    network_row->addWidget(Add<QLabel>(kPrefWaitLabel));
    network_row->addWidget(Edit(kPrefWait, &d_.wait_text, 2));
    network_row->addWidget(Add<QLabel>(kPrefSeconds));
    network_row->addStretch();
    layout->addWidget(network);

    auto* snmp = new QGroupBox(this);
    auto* snmp_grid = new QGridLayout(snmp);
    snmp_grid->addWidget(Add<QCheckBox>(kPrefV1V2c), 0, 0);
    snmp_grid->addWidget(Add<QPushButton>(kPrefCommunityNames), 0, 1);
    snmp_grid->addWidget(Add<QCheckBox>(kPrefV3), 1, 0);
    snmp_grid->addWidget(Add<QLabel>(kPrefProfileLabel), 2, 0);
    combo_ = Add<QComboBox>(kPrefProfileCombo);
    snmp_grid->addWidget(combo_, 2, 1);
    snmp_grid->addWidget(Add<QPushButton>(kPrefEditProfiles), 2, 2);
    layout->addWidget(snmp);
    layout->addWidget(Buttons());

    Toggle(kPrefAutoRefresh, [this](bool on) { d_.OnAutoRefresh(on); });
    Toggle(kPrefRefreshAtStart, [this](bool on) { d_.controls.Check(kPrefRefreshAtStart, on); });
    Toggle(kPrefV1V2c, [this](bool on) { d_.OnV1V2c(on); });
    Toggle(kPrefV3, [this](bool on) { d_.OnV3(on); });
    Click(kPrefChangeInterval, [this] { d_.OnChangeInterval(); });
    Click(kPrefCommunityNames, [this] { d_.OnCommunityNames(); });
    Click(kPrefEditProfiles, [this] { d_.OnEditProfiles(); });
    connect(combo_, &QComboBox::currentIndexChanged, [this](int index) { d_.OnProfileSelected(index); });
  }

  void ShowState() override {
    ShowControls();
    combo_->blockSignals(true);
    combo_->clear();
    for (const auto& name : d_.profile_names) combo_->addItem(ToQString(name));
    combo_->setCurrentIndex(d_.profile_index);
    combo_->blockSignals(false);
  }

 private:
  CPreferencesDlg& d_;
  QComboBox* combo_ = nullptr;
};

class RefreshScheduleView : public ControlDialogView {
 public:
  RefreshScheduleView(CPrefRefreshScheduleDlg& dialog, QWidget* parent)
      : ControlDialogView(dialog, dialog.controls, parent), d_(dialog) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Add<QLabel>(kRefreshCycleLabel));
    auto* grid = new QGridLayout;
    grid->addWidget(Add<QRadioButton>(kRefreshMinutesRadio), 0, 0);
    grid->addWidget(Edit(kRefreshMinutes, &d_.minutes_text, 4), 0, 1);
    grid->addWidget(Add<QLabel>(kRefreshMinutesUnit), 0, 2);
    grid->addWidget(Add<QRadioButton>(kRefreshHoursRadio), 1, 0);
    grid->addWidget(Edit(kRefreshHours, &d_.hours_text, 3), 1, 1);
    grid->addWidget(Add<QLabel>(kRefreshHoursUnit), 1, 2);
    layout->addLayout(grid);
    layout->addWidget(Buttons());
    Click(kRefreshMinutesRadio, [this] { d_.OnMinutesMode(); });
    Click(kRefreshHoursRadio, [this] { d_.OnHoursMode(); });
  }
  void ShowState() override { ShowControls(); }

 private:
  CPrefRefreshScheduleDlg& d_;
};

}  // namespace

void RegisterPreferencesDialogViews() {
  winkit::qt::RegisterViewOf<PreferencesView, CPreferencesDlg>("preferences");
  winkit::qt::RegisterViewOf<RefreshScheduleView, CPrefRefreshScheduleDlg>("refresh-schedule");
}

void RegisterPreferencesViews() {
  RegisterPreferencesDialogViews();
  RegisterProfileViews();
  RegisterPromptViews();
}

}  // namespace fleetdesk::views
