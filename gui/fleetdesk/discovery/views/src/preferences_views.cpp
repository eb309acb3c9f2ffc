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

// Builds the three groups of the Preferences. Captions, enabling and check marks come from the
// controller's controls through ShowControls; the profile combo is filled separately, because its
// items are not part of a ControlState.
class PreferencesView : public ControlDialogView<CPreferencesDlg> {
 public:
  PreferencesView(CPreferencesDlg& dialog, QWidget* parent) : ControlDialogView(dialog, parent) {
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
    // Typed text goes directly into dialog.wait_text, at most two characters, so 99 is the longest
    // wait that can be typed.
    network_row->addWidget(Edit(kPrefWait, Guard(dialog.wait_text), 2));
    network_row->addWidget(Add<QLabel>(kPrefSeconds));
    network_row->addStretch();
    layout->addWidget(network);

    // This group has no control id, so ShowControls neither titles it nor enables or hides it as a
    // whole.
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

    // Toggle and Click look the widget up by id, so these calls must follow the Add calls above;
    // an id not yet added would yield a null widget.
    Toggle(kPrefAutoRefresh, [](CPreferencesDlg& d, bool on) { d.OnAutoRefresh(on); });
    // The mark goes straight into the controls, where the next ShowControls reads it back. The
    // other check boxes go through a handler of the controller.
    Toggle(kPrefRefreshAtStart, [](CPreferencesDlg& d, bool on) { d.controls.Check(kPrefRefreshAtStart, on); });
    Toggle(kPrefV1V2c, [](CPreferencesDlg& d, bool on) { d.OnV1V2c(on); });
    Toggle(kPrefV3, [](CPreferencesDlg& d, bool on) { d.OnV3(on); });
    Click(kPrefChangeInterval, [](CPreferencesDlg& d) { d.OnChangeInterval(); });
    Click(kPrefCommunityNames, [](CPreferencesDlg& d) { d.OnCommunityNames(); });
    Click(kPrefEditProfiles, [](CPreferencesDlg& d) { d.OnEditProfiles(); });
    OnSignal(combo_, &QComboBox::currentIndexChanged, [](CPreferencesDlg& d, int index) { d.OnProfileSelected(index); });
  }

  void ShowStateOf(CPreferencesDlg& d) override {
    ShowControls(d);
    // currentIndexChanged also fires for changes made in code. Without the block, clear() would
    // report -1 and the first addItem 0, and OnProfileSelected would take both for choices of the
    // user.
    combo_->blockSignals(true);
    combo_->clear();
    for (const auto& name : d.profile_names) combo_->addItem(ToQString(name));
    // Set after the items exist and before signals resume. An index of -1 leaves the combo with
    // nothing selected.
    combo_->setCurrentIndex(d.profile_index);
    combo_->blockSignals(false);
  }

 private:
  QComboBox* combo_ = nullptr;
};

// Chooses between a cycle in minutes and one in hours. Both edits write to their own text
// whichever mode is on, so switching the radio does not lose the other number.
class RefreshScheduleView : public ControlDialogView<CPrefRefreshScheduleDlg> {
 public:
  RefreshScheduleView(CPrefRefreshScheduleDlg& dialog, QWidget* parent) : ControlDialogView(dialog, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Add<QLabel>(kRefreshCycleLabel));
    auto* grid = new QGridLayout;
    grid->addWidget(Add<QRadioButton>(kRefreshMinutesRadio), 0, 0);
    // Four characters allow up to 9999 minutes; the hours below take three, up to 999. The limits
    // bound the length, and the view does not check the value.
    grid->addWidget(Edit(kRefreshMinutes, Guard(dialog.minutes_text), 4), 0, 1);
    grid->addWidget(Add<QLabel>(kRefreshMinutesUnit), 0, 2);
    grid->addWidget(Add<QRadioButton>(kRefreshHoursRadio), 1, 0);
    grid->addWidget(Edit(kRefreshHours, Guard(dialog.hours_text), 3), 1, 1);
    grid->addWidget(Add<QLabel>(kRefreshHoursUnit), 1, 2);
    layout->addLayout(grid);
    layout->addWidget(Buttons());
    // Add turned Qt's exclusivity off for the radios, so their marks follow the controls when
    // ShowControls runs, not the click alone.
    Click(kRefreshMinutesRadio, [](CPrefRefreshScheduleDlg& d) { d.OnMinutesMode(); });
    Click(kRefreshHoursRadio, [](CPrefRefreshScheduleDlg& d) { d.OnHoursMode(); });
  }
  void ShowStateOf(CPrefRefreshScheduleDlg& d) override { ShowControls(d); }
};

}  // namespace

void RegisterPreferencesDialogViews() {
  winkit::qt::RegisterViewOf<PreferencesView, CPreferencesDlg>("preferences");
  winkit::qt::RegisterViewOf<RefreshScheduleView, CPrefRefreshScheduleDlg>("refresh-schedule");
}

// The single entry point for all Preferences views; a new source file of views needs its
// registration added here.
void RegisterPreferencesViews() {
  RegisterPreferencesDialogViews();
  RegisterProfileViews();
  RegisterPromptViews();
}

}  // namespace fleetdesk::views
