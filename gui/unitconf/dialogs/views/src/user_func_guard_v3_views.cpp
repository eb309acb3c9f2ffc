// The views of the third user function guard generation: the list, the restricted functions,
// the destinations and one user's entry.
#include "guard_widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "unitconf/dialogs/guard_v3_entry_dlgs.h"
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"

namespace unitconf::views {

namespace {

using namespace guard_widgets;

// Provides four Qt dialogs whose data lives in their controllers. Edits flow from the widgets into
// controller fields, either directly or through handlers that let the controller react, and
// ShowStateOf copies the fields back onto the widgets. Because such a refresh changes widgets from
// code, the views either block signals meanwhile or listen to signals that only user actions
// raise. Fixed index tables tie check boxes, labels and group titles to the controller arrays, so
// both sides must keep the same order. Registration at the end pairs the view classes with their
// controllers.
class GuardV3View : public winkit::qt::ControllerView<CSettingDlg_UserFuncGuard_V3> {
 public:
  GuardV3View(CSettingDlg_UserFuncGuard_V3& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    entriesGroup_ = new QGroupBox(this);
    auto* entries = new QVBoxLayout(entriesGroup_);
    entries_ = new RowList(entriesGroup_);
    // Picking a row only records its index; the dialog for the entry opens through OnEditEntry,
    // from here or from the button below. The index is stored first by the pick, and ShowStateOf
    // passes it back with the same rows.
    entries_->OnPick(WhileLive([](CSettingDlg_UserFuncGuard_V3& c, int row) { c.state.selectedEntry = row; }), WhileLive([](CSettingDlg_UserFuncGuard_V3& c) { c.OnEditEntry(); }));
    editEntry_ = new QPushButton(entriesGroup_);
    OnSignal(editEntry_, &QPushButton::clicked, [](CSettingDlg_UserFuncGuard_V3& c) { c.OnEditEntry(); });
    entries->addWidget(entries_);
    entries->addWidget(editEntry_);
    usersGroup_ = new QGroupBox(this);
    auto* users = new QVBoxLayout(usersGroup_);
    users_ = new RowList(usersGroup_);
    users_->OnPick(WhileLive([](CSettingDlg_UserFuncGuard_V3& c, int row) { c.state.selectedUser = row; }), WhileLive([](CSettingDlg_UserFuncGuard_V3& c) { c.OnEditUser(); }));
    editUser_ = new QPushButton(usersGroup_);
    OnSignal(editUser_, &QPushButton::clicked, [](CSettingDlg_UserFuncGuard_V3& c) { c.OnEditUser(); });
    users->addWidget(users_);
    users->addWidget(editUser_);
    auto* row = new QHBoxLayout;
    // These four actions have a text and an enabled flag each in the state, applied by SetButton
    // in ShowStateOf. The row layout gets its owner when it is added to the main layout further
    // down.
    reset_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_V3& c) { c.OnAllCounterReset(); }));
    csv_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_V3& c) { c.OnExportCsv(); }));
    report_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_V3& c) { c.OnCounterReport(); }));
    autoReset_ = Button(this, row, WhileLive([](CSettingDlg_UserFuncGuard_V3& c) { c.OnAutoCounterReset(); }));
    buttons_ = MakeOkCancel();
    layout->addWidget(entriesGroup_);
    layout->addWidget(usersGroup_);
    layout->addLayout(row);
    layout->addWidget(buttons_);
    resize(980, 640);
  }
  void ShowStateOf(CSettingDlg_UserFuncGuard_V3& c) override {
    const GuardV3State& s = c.state;
    setWindowTitle(ToQString(s.caption));
    entriesGroup_->setTitle(ToQString(s.entriesLabel));
    usersGroup_->setTitle(ToQString(s.usersLabel));
    entries_->Show(s.entryColumns, s.entryRows, s.selectedEntry);
    users_->Show(s.userColumns, s.userRows, s.selectedUser);
    editEntry_->setText(ToQString(s.editText));
    // Both edit buttons share one text from the state.
    editUser_->setText(ToQString(s.editText));
    SetButton(reset_, s.resetText, s.resetEnabled);
    SetButton(csv_, s.csvText, s.csvEnabled);
    SetButton(report_, s.reportText, s.reportEnabled);
    SetButton(autoReset_, s.autoResetText, s.autoResetEnabled);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 protected:
  // The close box ends the run with IDOK and stores nothing.
  void closeEvent(QCloseEvent* event) override {
    // LiveController may give null, in which case the dialog still closes but no controller is
    // told. The controller hears of the close box before the dialog ends.
    if (CSettingDlg_UserFuncGuard_V3* c = LiveController()) c->OnCloseBox();
    // The qualified call runs QDialog's own done and bypasses overrides of it, so the normal OK
    // path is not taken. QDialog's default closeEvent would reject instead, which is why the base
    // handler is not called.
    QDialog::done(QDialog::Accepted);
    event->accept();
  }

 private:
  QGroupBox *entriesGroup_, *usersGroup_;
  RowList *entries_, *users_;
  QPushButton *editEntry_, *editUser_, *reset_, *csv_, *report_, *autoReset_;
  QDialogButtonBox* buttons_;
};

class RestrictedFunctionsView : public winkit::qt::ControllerView<CSettingDlg_UserFuncGuardRestFunc_V3> {
 public:
  RestrictedFunctionsView(CSettingDlg_UserFuncGuardRestFunc_V3& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QGridLayout(this);
    nameLabel_ = new QLabel(this);
    name_ = TextEdit(this, 15, Guard(c.name));
    layout->addWidget(nameLabel_, 0, 0);
    layout->addWidget(name_, 0, 1);
    // The functions in their groups: print, copy, scan, apps and colour on their own, then
    // fax, USB, media and web connect with two each.
    functions_ = new QGroupBox(this);
    auto* grid = new QGridLayout(functions_);
    // The index k is captured by value, so each box keeps its own slot in functionChecks after the
    // loop ends. The boxes start as children of the outer group; the paired ones move to their own
    // group below.
    for (size_t k = 0; k < kV3Functions; ++k) {
      checks_[k] = new QCheckBox(functions_);
      OnSignal(checks_[k], &QCheckBox::toggled, [k](CSettingDlg_UserFuncGuardRestFunc_V3& c, bool on) { c.functionChecks[k] = on ? 1 : 0; });
    }
    // Three boxes per row: functions 0, 1 and 2 fill row 0, and 11 and 12 take columns 0 and 1 of
    // row 1. Together with kPairs this places the indexes 0 to 12 once each; a further function
    // would need a place in one of the two tables.
    const size_t alone[] = {0, 1, 2, 11, 12};
    for (size_t i = 0; i < 5; ++i) grid->addWidget(checks_[alone[i]], static_cast<int>(i / 3), static_cast<int>(i % 3));
    for (size_t g = 0; g < 4; ++g) {
      groups_[g] = new QGroupBox(functions_);
      auto* pair = new QVBoxLayout(groups_[g]);
      // Each pair is its first index and the next one: for g = 1, kPairs gives 5, so boxes 5 and 6
      // go into the second group.
      for (size_t k : {kPairs[g], kPairs[g] + 1}) {
        checks_[k]->setParent(groups_[g]);
        pair->addWidget(checks_[k]);
      }
      // Rows 0 and 1 hold the single boxes, so the groups start at row 2, two per row: g = 0 lands
      // at (2, 0), g = 3 at (3, 1).
      grid->addWidget(groups_[g], 2 + static_cast<int>(g / 2), static_cast<int>(g % 2));
    }
    layout->addWidget(functions_, 1, 0, 1, 2);
    limits_ = new QGroupBox(this);
    auto* limit_row = new QHBoxLayout(limits_);
    limitOn_ = new QCheckBox(limits_);
    // clicked, unlike toggled, is not raised by setChecked, so the refresh in ShowStateOf does not
    // run OnPageLimitClicked. The new value is stored before the call, so the handler already sees
    // it.
    OnSignal(limitOn_, &QCheckBox::clicked, [](CSettingDlg_UserFuncGuardRestFunc_V3& c, bool on) {
      c.maxPagesOn = on ? 1 : 0;
      c.OnPageLimitClicked();
    });
    limit_ = TextEdit(limits_, 6, Guard(c.maxPagesText));
    // editingFinished comes when the field loses focus or Enter is pressed, not on every
    // keystroke, so the controller gets to judge the whole number rather than a half-typed one.
    OnSignal(limit_, &QLineEdit::editingFinished, [](CSettingDlg_UserFuncGuardRestFunc_V3& c) { c.OnPageLimitLeft(); });
    limit_row->addWidget(limitOn_);
    limit_row->addWidget(limit_);
    layout->addWidget(limits_, 2, 0, 1, 2);
    counters_ = new CounterBox(this);
    layout->addWidget(counters_, 3, 0, 1, 2);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_, 4, 0, 1, 2);
  }
  void ShowStateOf(CSettingDlg_UserFuncGuardRestFunc_V3& c) override {
    setWindowTitle(ToQString(c.caption));
    nameLabel_->setText(ToQString(c.nameLabel));
    SetEditText(name_, c.name);
    name_->setEnabled(c.nameEditable != 0);
    functions_->setTitle(ToQString(c.functionsGroup));
    // Same order as kPairs: fax, USB, media, web connect. Swapping entries in one table alone
    // would put a title over the wrong pair.
    const std::u16string* group_titles[] = {&c.faxGroup, &c.usbGroup, &c.mediaGroup, &c.webGroup};
    for (size_t g = 0; g < 4; ++g) groups_[g]->setTitle(ToQString(*group_titles[g]));
    for (size_t k = 0; k < kV3Functions; ++k) {
      // setChecked raises toggled, whose handler writes 1 or 0 into functionChecks. Blocking it
      // makes the refresh read-only: a stored 2 shows as checked and stays 2.
      const QSignalBlocker block(checks_[k]);
      checks_[k]->setText(Label(c.functionLabels[k]));
      checks_[k]->setEnabled(c.functionEnabled[k] != 0);
      checks_[k]->setChecked(c.functionChecks[k] != 0);
    }
    limits_->setTitle(ToQString(c.limitsGroup));
    limitOn_->setText(ToQString(c.limitLabel));
    limitOn_->setChecked(c.maxPagesOn != 0);
    SetEditText(limit_, c.maxPagesText);
    limit_->setEnabled(c.limitEditEnabled);
    // The controller keeps its counters as separate fields, so they are gathered here into the
    // struct that CounterBox takes. The integer flags become bools, and the group is always
    // enabled in this dialog.
    CounterGroup group;
    group.shown = c.showCounters != 0;
    group.enabled = true;
    group.colourShown = c.showColorCounters != 0;
    group.heading = c.countersGroup;
    group.totalLabel = c.totalLabel;
    group.monoLabel = c.monoLabel;
    group.colourLabel = c.colorLabel;
    group.total = c.totalCount;
    group.mono = c.monoCount;
    group.colour = c.colorCount;
    counters_->Show(group);
    SetButtonTexts(buttons_, c.okText, c.cancelText);
  }

 private:
  // The first function of the fax, USB, media and web connect pairs.
  static constexpr size_t kPairs[4] = {3, 5, 7, 9};
  QLabel* nameLabel_;
  QLineEdit *name_, *limit_;
  QGroupBox *functions_, *limits_;
  std::array<QGroupBox*, 4> groups_{};
  std::array<QCheckBox*, kV3Functions> checks_{};
  QCheckBox* limitOn_;
  CounterBox* counters_;
  QDialogButtonBox* buttons_;
};

class DestinationsView : public winkit::qt::ControllerView<CSettingDlg_UserFuncGuardRestFunc_V3_VSK20> {
 public:
  DestinationsView(CSettingDlg_UserFuncGuardRestFunc_V3_VSK20& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QGridLayout(this);
    nameLabel_ = new QLabel(this);
    name_ = TextEdit(this, 15, Guard(c.name));
    layout->addWidget(nameLabel_, 0, 0);
    layout->addWidget(name_, 0, 1);
    group_ = new QGroupBox(this);
    auto* grid = new QGridLayout(group_);
    for (size_t i = 0; i < kV3Destinations; ++i) {
      checks_[i] = new QCheckBox(group_);
      // Fills columns from top to bottom, five boxes each: i = 7 goes to row 2, column 1.
      grid->addWidget(checks_[i], static_cast<int>(i % 5), static_cast<int>(i / 5));
      OnSignal(checks_[i], &QCheckBox::toggled, [i](CSettingDlg_UserFuncGuardRestFunc_V3_VSK20& c, bool on) { c.destinationChecks[i] = on ? 1 : 0; });
    }
    layout->addWidget(group_, 1, 0, 1, 2);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_, 2, 0, 1, 2);
  }
  void ShowStateOf(CSettingDlg_UserFuncGuardRestFunc_V3_VSK20& c) override {
    setWindowTitle(ToQString(c.caption));
    nameLabel_->setText(ToQString(c.nameLabel));
    SetEditText(name_, c.name);
    name_->setEnabled(c.nameEditable != 0);
    group_->setTitle(ToQString(c.groupLabel));
    for (size_t i = 0; i < kV3Destinations; ++i) {
      const QSignalBlocker block(checks_[i]);
      checks_[i]->setText(Label(c.destinationLabels[i]));
      checks_[i]->setChecked(c.destinationChecks[i] != 0);
      // The last destination is shown or hidden by httpShown and its destinationAvailable entry is
      // not read; the others stay visible and are only enabled or greyed.
      if (i + 1 == kV3Destinations) checks_[i]->setVisible(c.httpShown);
      else checks_[i]->setEnabled(c.destinationAvailable[i] != 0);
    }
    SetButtonTexts(buttons_, c.okText, c.cancelText);
  }

 private:
  QLabel* nameLabel_;
  QLineEdit* name_;
  QGroupBox* group_;
  std::array<QCheckBox*, kV3Destinations> checks_{};
  QDialogButtonBox* buttons_;
};

class GuardV3UserView : public winkit::qt::ControllerView<CSettingDlg_UserFuncGuardUser_V3> {
 public:
  GuardV3UserView(CSettingDlg_UserFuncGuardUser_V3& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QGridLayout(this);
    // Row i of the grid holds label i in column 0 and its field in column 1. The texts array in
    // ShowStateOf uses the same order, so a new row has to be added in the constructor's rows and
    // in that array alike.
    for (int i = 0; i < 6; ++i) {
      labels_[i] = new QLabel(this);
      layout->addWidget(labels_[i], i, 0);
    }
    name_ = TextEdit(this, 20, Guard(c.name));
    pin_ = PasswordEdit(this, 4, Guard(c.pin));
    email_ = TextEdit(this, 255, Guard(c.email));
    // textEdited reports only the user's typing, not text set from code, so a refresh does not run
    // OnEmailChanged.
    OnSignal(email_, &QLineEdit::textEdited, [](CSettingDlg_UserFuncGuardUser_V3& c) { c.OnEmailChanged(); });
    card_ = TextEdit(this, 16, Guard(c.cardId));
    outputs_ = new QComboBox(this);
    // Both choices go through controller methods instead of being stored here, so the controller
    // can react to them. activated is raised by the user only.
    OnSignal(outputs_, &QComboBox::activated, [](CSettingDlg_UserFuncGuardUser_V3& c, int i) { c.OnOutputSelected(i); });
    entries_ = new QComboBox(this);
    OnSignal(entries_, &QComboBox::activated, [](CSettingDlg_UserFuncGuardUser_V3& c, int i) { c.OnRestrictionSelected(i); });
    layout->addWidget(name_, 0, 1);
    layout->addWidget(pin_, 1, 1);
    layout->addWidget(email_, 2, 1);
    layout->addWidget(card_, 3, 1);
    layout->addWidget(outputs_, 4, 1);
    layout->addWidget(entries_, 5, 1);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_, 6, 0, 1, 2);
  }
  void ShowStateOf(CSettingDlg_UserFuncGuardUser_V3& c) override {
    setWindowTitle(ToQString(c.caption));
    const std::u16string* texts[6] = {&c.nameLabel, &c.pinLabel, &c.emailLabel, &c.cardIdLabel, &c.outputLabel,
                                      &c.restrictionLabel};
    for (int i = 0; i < 6; ++i) labels_[i]->setText(ToQString(*texts[i]));
    SetEditText(name_, c.name);
    SetEditText(pin_, c.pin);
    SetEditText(email_, c.email);
    SetEditText(card_, c.cardId);
    email_->setEnabled(c.emailEnabled != 0);
    card_->setEnabled(c.cardIdEnabled != 0);
    // Both blockers last until the method returns. They cover the index changes made by clear()
    // and the first addItem, so each combo box settles on its selected index without announcing
    // the steps between. The lines must be added before the index is set.
    const QSignalBlocker b1(outputs_), b2(entries_);
    outputs_->clear();
    for (const auto& line : c.outputLines) outputs_->addItem(ToQString(line));
    outputs_->setCurrentIndex(c.outputSelected);
    outputs_->setEnabled(c.outputEnabled != 0);
    entries_->clear();
    for (const auto& line : c.restrictionLines) entries_->addItem(ToQString(line));
    entries_->setCurrentIndex(c.restrictionSelected);
    SetButtonTexts(buttons_, c.okText, c.cancelText);
  }

 private:
  QLabel* labels_[6] = {};
  QLineEdit *name_, *pin_, *email_, *card_;
  QComboBox *outputs_, *entries_;
  QDialogButtonBox* buttons_;
};

}  // namespace

// The view classes have internal linkage, so this function is how code outside makes them
// available.
void RegisterUserFuncGuardV3Views() {
  winkit::qt::RegisterViewOf<GuardV3View, CSettingDlg_UserFuncGuard_V3>("unitconf-user-func-guard-v3");
  winkit::qt::RegisterViewOf<RestrictedFunctionsView, CSettingDlg_UserFuncGuardRestFunc_V3>("unitconf-guard-v3-restricted-functions");
  winkit::qt::RegisterViewOf<DestinationsView, CSettingDlg_UserFuncGuardRestFunc_V3_VSK20>("unitconf-guard-v3-destinations");
  winkit::qt::RegisterViewOf<GuardV3UserView, CSettingDlg_UserFuncGuardUser_V3>("unitconf-guard-v3-user");
}

}  // namespace unitconf::views
