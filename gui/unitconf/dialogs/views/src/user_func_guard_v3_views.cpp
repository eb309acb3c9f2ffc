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

class GuardV3View : public winkit::qt::DialogView {
 public:
  GuardV3View(CSettingDlg_UserFuncGuard_V3& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    entriesGroup_ = new QGroupBox(this);
    auto* entries = new QVBoxLayout(entriesGroup_);
    entries_ = new RowList(entriesGroup_);
    entries_->OnPick([this](int row) { c_.state.selectedEntry = row; }, [this] { c_.OnEditEntry(); });
    editEntry_ = new QPushButton(entriesGroup_);
    QObject::connect(editEntry_, &QPushButton::clicked, [this] { c_.OnEditEntry(); });
    entries->addWidget(entries_);
    entries->addWidget(editEntry_);
    usersGroup_ = new QGroupBox(this);
    auto* users = new QVBoxLayout(usersGroup_);
    users_ = new RowList(usersGroup_);
    users_->OnPick([this](int row) { c_.state.selectedUser = row; }, [this] { c_.OnEditUser(); });
    editUser_ = new QPushButton(usersGroup_);
    QObject::connect(editUser_, &QPushButton::clicked, [this] { c_.OnEditUser(); });
    users->addWidget(users_);
    users->addWidget(editUser_);
    auto* row = new QHBoxLayout;
    reset_ = Button(this, row, [this] { c_.OnAllCounterReset(); });
    csv_ = Button(this, row, [this] { c_.OnExportCsv(); });
    report_ = Button(this, row, [this] { c_.OnCounterReport(); });
    autoReset_ = Button(this, row, [this] { c_.OnAutoCounterReset(); });
    buttons_ = MakeOkCancel();
    layout->addWidget(entriesGroup_);
    layout->addWidget(usersGroup_);
    layout->addLayout(row);
    layout->addWidget(buttons_);
    resize(980, 640);
  }
  void ShowState() override {
    const GuardV3State& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    entriesGroup_->setTitle(ToQString(s.entriesLabel));
    usersGroup_->setTitle(ToQString(s.usersLabel));
    entries_->Show(s.entryColumns, s.entryRows, s.selectedEntry);
    users_->Show(s.userColumns, s.userRows, s.selectedUser);
    editEntry_->setText(ToQString(s.editText));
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
    c_.OnCloseBox();
    QDialog::done(QDialog::Accepted);
    event->accept();
  }

 private:
  CSettingDlg_UserFuncGuard_V3& c_;
  QGroupBox *entriesGroup_, *usersGroup_;
  RowList *entries_, *users_;
  QPushButton *editEntry_, *editUser_, *reset_, *csv_, *report_, *autoReset_;
  QDialogButtonBox* buttons_;
};

class RestrictedFunctionsView : public winkit::qt::DialogView {
 public:
  RestrictedFunctionsView(CSettingDlg_UserFuncGuardRestFunc_V3& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QGridLayout(this);
    nameLabel_ = new QLabel(this);
    name_ = TextEdit(this, 15, &c_.name);
    layout->addWidget(nameLabel_, 0, 0);
    layout->addWidget(name_, 0, 1);
    // The functions in their groups: print, copy, scan, apps and colour on their own, then
    // fax, USB, media and web connect with two each.
    functions_ = new QGroupBox(this);
    auto* grid = new QGridLayout(functions_);
    for (size_t k = 0; k < kV3Functions; ++k) {
      checks_[k] = new QCheckBox(functions_);
      QObject::connect(checks_[k], &QCheckBox::toggled, [this, k](bool on) { c_.functionChecks[k] = on ? 1 : 0; });
    }
    const size_t alone[] = {0, 1, 2, 11, 12};
    for (size_t i = 0; i < 5; ++i) grid->addWidget(checks_[alone[i]], static_cast<int>(i / 3), static_cast<int>(i % 3));
    for (size_t g = 0; g < 4; ++g) {
      groups_[g] = new QGroupBox(functions_);
      auto* pair = new QVBoxLayout(groups_[g]);
      for (size_t k : {kPairs[g], kPairs[g] + 1}) {
        checks_[k]->setParent(groups_[g]);
        pair->addWidget(checks_[k]);
      }
      grid->addWidget(groups_[g], 2 + static_cast<int>(g / 2), static_cast<int>(g % 2));
    }
    layout->addWidget(functions_, 1, 0, 1, 2);
    limits_ = new QGroupBox(this);
    auto* limit_row = new QHBoxLayout(limits_);
    limitOn_ = new QCheckBox(limits_);
    QObject::connect(limitOn_, &QCheckBox::clicked, [this](bool on) {
      c_.maxPagesOn = on ? 1 : 0;
      c_.OnPageLimitClicked();
    });
    limit_ = TextEdit(limits_, 6, &c_.maxPagesText);
    QObject::connect(limit_, &QLineEdit::editingFinished, [this] { c_.OnPageLimitLeft(); });
    limit_row->addWidget(limitOn_);
    limit_row->addWidget(limit_);
    layout->addWidget(limits_, 2, 0, 1, 2);
    counters_ = new CounterBox(this);
    layout->addWidget(counters_, 3, 0, 1, 2);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_, 4, 0, 1, 2);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.caption));
    nameLabel_->setText(ToQString(c_.nameLabel));
    SetEditText(name_, c_.name);
    name_->setEnabled(c_.nameEditable != 0);
    functions_->setTitle(ToQString(c_.functionsGroup));
    const std::u16string* group_titles[] = {&c_.faxGroup, &c_.usbGroup, &c_.mediaGroup, &c_.webGroup};
    for (size_t g = 0; g < 4; ++g) groups_[g]->setTitle(ToQString(*group_titles[g]));
    for (size_t k = 0; k < kV3Functions; ++k) {
      const QSignalBlocker block(checks_[k]);
      checks_[k]->setText(Label(c_.functionLabels[k]));
      checks_[k]->setEnabled(c_.functionEnabled[k] != 0);
      checks_[k]->setChecked(c_.functionChecks[k] != 0);
    }
    limits_->setTitle(ToQString(c_.limitsGroup));
    limitOn_->setText(ToQString(c_.limitLabel));
    limitOn_->setChecked(c_.maxPagesOn != 0);
    SetEditText(limit_, c_.maxPagesText);
    limit_->setEnabled(c_.limitEditEnabled);
    CounterGroup group;
    group.shown = c_.showCounters != 0;
    group.enabled = true;
    group.colourShown = c_.showColorCounters != 0;
    group.heading = c_.countersGroup;
    group.totalLabel = c_.totalLabel;
    group.monoLabel = c_.monoLabel;
    group.colourLabel = c_.colorLabel;
    group.total = c_.totalCount;
    group.mono = c_.monoCount;
    group.colour = c_.colorCount;
    counters_->Show(group);
    SetButtonTexts(buttons_, c_.okText, c_.cancelText);
  }

 private:
  // The first function of the fax, USB, media and web connect pairs.
  static constexpr size_t kPairs[4] = {3, 5, 7, 9};
  CSettingDlg_UserFuncGuardRestFunc_V3& c_;
  QLabel* nameLabel_;
  QLineEdit *name_, *limit_;
  QGroupBox *functions_, *limits_;
  std::array<QGroupBox*, 4> groups_{};
  std::array<QCheckBox*, kV3Functions> checks_{};
  QCheckBox* limitOn_;
  CounterBox* counters_;
  QDialogButtonBox* buttons_;
};

class DestinationsView : public winkit::qt::DialogView {
 public:
  DestinationsView(CSettingDlg_UserFuncGuardRestFunc_V3_VSK20& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QGridLayout(this);
    nameLabel_ = new QLabel(this);
    name_ = TextEdit(this, 15, &c_.name);
    layout->addWidget(nameLabel_, 0, 0);
    layout->addWidget(name_, 0, 1);
    group_ = new QGroupBox(this);
    auto* grid = new QGridLayout(group_);
    for (size_t i = 0; i < kV3Destinations; ++i) {
      checks_[i] = new QCheckBox(group_);
      grid->addWidget(checks_[i], static_cast<int>(i % 5), static_cast<int>(i / 5));
      QObject::connect(checks_[i], &QCheckBox::toggled, [this, i](bool on) { c_.destinationChecks[i] = on ? 1 : 0; });
    }
    layout->addWidget(group_, 1, 0, 1, 2);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_, 2, 0, 1, 2);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.caption));
    nameLabel_->setText(ToQString(c_.nameLabel));
    SetEditText(name_, c_.name);
    name_->setEnabled(c_.nameEditable != 0);
    group_->setTitle(ToQString(c_.groupLabel));
    for (size_t i = 0; i < kV3Destinations; ++i) {
      const QSignalBlocker block(checks_[i]);
      checks_[i]->setText(Label(c_.destinationLabels[i]));
      checks_[i]->setChecked(c_.destinationChecks[i] != 0);
      if (i + 1 == kV3Destinations) checks_[i]->setVisible(c_.httpShown);
      else checks_[i]->setEnabled(c_.destinationAvailable[i] != 0);
    }
    SetButtonTexts(buttons_, c_.okText, c_.cancelText);
  }

 private:
  CSettingDlg_UserFuncGuardRestFunc_V3_VSK20& c_;
  QLabel* nameLabel_;
  QLineEdit* name_;
  QGroupBox* group_;
  std::array<QCheckBox*, kV3Destinations> checks_{};
  QDialogButtonBox* buttons_;
};

class GuardV3UserView : public winkit::qt::DialogView {
 public:
  GuardV3UserView(CSettingDlg_UserFuncGuardUser_V3& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
      labels_[i] = new QLabel(this);
      layout->addWidget(labels_[i], i, 0);
    }
    name_ = TextEdit(this, 20, &c_.name);
    pin_ = PasswordEdit(this, 4, &c_.pin);
    email_ = TextEdit(this, 255, &c_.email);
    QObject::connect(email_, &QLineEdit::textEdited, [this] { c_.OnEmailChanged(); });
    card_ = TextEdit(this, 16, &c_.cardId);
    outputs_ = new QComboBox(this);
    QObject::connect(outputs_, &QComboBox::activated, [this](int i) { c_.OnOutputSelected(i); });
    entries_ = new QComboBox(this);
    QObject::connect(entries_, &QComboBox::activated, [this](int i) { c_.OnRestrictionSelected(i); });
    layout->addWidget(name_, 0, 1);
    layout->addWidget(pin_, 1, 1);
    layout->addWidget(email_, 2, 1);
    layout->addWidget(card_, 3, 1);
    layout->addWidget(outputs_, 4, 1);
    layout->addWidget(entries_, 5, 1);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_, 6, 0, 1, 2);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.caption));
    const std::u16string* texts[6] = {&c_.nameLabel, &c_.pinLabel, &c_.emailLabel, &c_.cardIdLabel, &c_.outputLabel,
                                      &c_.restrictionLabel};
    for (int i = 0; i < 6; ++i) labels_[i]->setText(ToQString(*texts[i]));
    SetEditText(name_, c_.name);
    SetEditText(pin_, c_.pin);
    SetEditText(email_, c_.email);
    SetEditText(card_, c_.cardId);
    email_->setEnabled(c_.emailEnabled != 0);
    card_->setEnabled(c_.cardIdEnabled != 0);
    const QSignalBlocker b1(outputs_), b2(entries_);
    outputs_->clear();
    for (const auto& line : c_.outputLines) outputs_->addItem(ToQString(line));
    outputs_->setCurrentIndex(c_.outputSelected);
    outputs_->setEnabled(c_.outputEnabled != 0);
    entries_->clear();
    for (const auto& line : c_.restrictionLines) entries_->addItem(ToQString(line));
    entries_->setCurrentIndex(c_.restrictionSelected);
    SetButtonTexts(buttons_, c_.okText, c_.cancelText);
  }

 private:
  CSettingDlg_UserFuncGuardUser_V3& c_;
  QLabel* labels_[6] = {};
  QLineEdit *name_, *pin_, *email_, *card_;
  QComboBox *outputs_, *entries_;
  QDialogButtonBox* buttons_;
};

}  // namespace

void RegisterUserFuncGuardV3Views() {
  winkit::qt::RegisterViewOf<GuardV3View, CSettingDlg_UserFuncGuard_V3>("unitconf-user-func-guard-v3");
  winkit::qt::RegisterViewOf<RestrictedFunctionsView, CSettingDlg_UserFuncGuardRestFunc_V3>("unitconf-guard-v3-restricted-functions");
  winkit::qt::RegisterViewOf<DestinationsView, CSettingDlg_UserFuncGuardRestFunc_V3_VSK20>("unitconf-guard-v3-destinations");
  winkit::qt::RegisterViewOf<GuardV3UserView, CSettingDlg_UserFuncGuardUser_V3>("unitconf-guard-v3-user");
}

}  // namespace unitconf::views
