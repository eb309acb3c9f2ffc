#include "unitconf/dialogs/guard_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "unitconf/dialogs/auto_counter_reset_dlg.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/guard_v3_entry_dlgs.h"
#include "unitconf/dialogs/pc_user_permission_dlg.h"
#include "unitconf/dialogs/user_func_guard_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/panes/one_button_pane.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::views {

namespace {

using winkit::qt::FromQString;
using winkit::qt::ToQString;

// Check-box and radio labels come with "&" doubled; Qt shows "&&" as one ampersand.
QString Label(const std::u16string& text) { return ToQString(text); }

void SetButtons(QDialogButtonBox* box, const std::u16string& ok, const std::u16string& cancel) {
  if (QPushButton* b = box->button(QDialogButtonBox::Ok)) b->setText(ToQString(ok));
  if (QPushButton* b = box->button(QDialogButtonBox::Cancel)) b->setText(ToQString(cancel));
}

void SetEditText(QLineEdit* edit, const std::u16string& text) {
  if (FromQString(edit->text()) != text) edit->setText(ToQString(text));
}

// A report-view list: the columns and rows of a controller, full-row single selection.
// Rows of a user list a guard dialog keeps in view.
constexpr int kUserRowsInView = 6;

class RowList : public QTableWidget {
 public:
  explicit RowList(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
  }
  // Keeps room for this many rows below the header however tall the rest of the dialog is.
  void KeepRowsVisible(int rows) {
    setMinimumHeight(horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() +
                     2 * frameWidth() + horizontalScrollBar()->sizeHint().height());
  }
  void Show(const std::vector<std::u16string>& columns, const std::vector<std::vector<std::u16string>>& rows,
            int selected) {
    const QSignalBlocker block(this);
    setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const auto& c : columns) headers << ToQString(c);
    setHorizontalHeaderLabels(headers);
    setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size() && c < columns.size(); ++c) {
        setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(ToQString(rows[r][c])));
      }
    }
    if (selected >= 0) selectRow(selected); else clearSelection();
  }
};

// The function check boxes of a guard dialog, in a grid of three columns.
template <size_t N>
// `groups` puts functions into titled boxes of their own (fax, USB, media, web connect),
// below the functions that stand alone.
class FunctionBoxes : public QGroupBox {
 public:
  FunctionBoxes(QWidget* parent, std::array<GuardFunctionBox, N>* boxes,
                const std::vector<std::vector<size_t>>& groups = {})
      : QGroupBox(parent), boxes_(boxes) {
    auto* grid = new QGridLayout(this);
    std::array<bool, N> grouped{};
    for (const auto& group : groups) {
      for (size_t k : group) grouped[k] = true;
    }
    int alone = 0;
    for (size_t k = 0; k < N; ++k) {
      checks_[k] = new QCheckBox(this);
      QObject::connect(checks_[k], &QCheckBox::toggled, [this, k](bool on) { (*boxes_)[k].checked = on; });
      if (grouped[k]) continue;
      grid->addWidget(checks_[k], alone / 3, alone % 3);
      ++alone;
    }
    const int first_group_row = (alone + 2) / 3;
    for (size_t g = 0; g < groups.size(); ++g) {
      auto* box = new QGroupBox(this);
      auto* members = new QVBoxLayout(box);
      for (size_t k : groups[g]) {
        checks_[k]->setParent(box);
        members->addWidget(checks_[k]);
      }
      grid->addWidget(box, first_group_row + static_cast<int>(g / 2), static_cast<int>(g % 2));
      groups_.push_back(box);
    }
  }
  void SetGroupTitles(const std::vector<std::u16string>& titles) {
    for (size_t g = 0; g < groups_.size() && g < titles.size(); ++g) groups_[g]->setTitle(ToQString(titles[g]));
  }
  void Show() {
    for (size_t k = 0; k < N; ++k) {
      const QSignalBlocker block(checks_[k]);
      checks_[k]->setText(Label((*boxes_)[k].label));
      checks_[k]->setEnabled((*boxes_)[k].enabled);
      checks_[k]->setChecked((*boxes_)[k].checked);
    }
  }

 private:
  std::array<GuardFunctionBox, N>* boxes_;
  std::array<QCheckBox*, N> checks_{};
  std::vector<QGroupBox*> groups_;
};

// The second generation's twelve functions by group: fax send and receive, USB direct print
// and scan to, media print from and scan to, web connect download and upload.
const std::vector<std::vector<size_t>> kGuardV2Groups = {{5, 6}, {2, 10}, {1, 11}, {9, 8}};

class CounterBox : public QGroupBox {
 public:
  explicit CounterBox(QWidget* parent) : QGroupBox(parent) {
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
      labels_[i] = new QLabel(this);
      values_[i] = new QLineEdit(this);
      values_[i]->setReadOnly(true);
      grid->addWidget(labels_[i], i, 0);
      grid->addWidget(values_[i], i, 1);
    }
  }
  void Show(const CounterGroup& c) {
    setTitle(ToQString(c.heading));
    setVisible(c.shown);
    setEnabled(c.enabled);
    const std::u16string* texts[3][2] = {{&c.totalLabel, &c.total}, {&c.monoLabel, &c.mono}, {&c.colourLabel, &c.colour}};
    for (int i = 0; i < 3; ++i) {
      labels_[i]->setText(ToQString(*texts[i][0]));
      values_[i]->setText(ToQString(*texts[i][1]));
      labels_[i]->setVisible(i == 0 || c.colourShown);
      values_[i]->setVisible(i == 0 || c.colourShown);
    }
  }

 private:
  QLabel* labels_[3] = {};
  QLineEdit* values_[3] = {};
};

QPushButton* Button(QWidget* parent, QHBoxLayout* row, std::function<void()> click) {
  auto* button = new QPushButton(parent);
  QObject::connect(button, &QPushButton::clicked, std::move(click));
  row->addWidget(button);
  return button;
}

void SetButton(QPushButton* button, const std::u16string& text, bool enabled) {
  button->setText(ToQString(text));
  button->setEnabled(enabled);
}

QLineEdit* PasswordEdit(QWidget* parent, int length, std::u16string* target) {
  auto* edit = new QLineEdit(parent);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(length);
  QObject::connect(edit, &QLineEdit::textEdited, [target](const QString& t) { *target = FromQString(t); });
  return edit;
}

QLineEdit* TextEdit(QWidget* parent, int length, std::u16string* target) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(length);
  QObject::connect(edit, &QLineEdit::textEdited, [target](const QString& t) { *target = FromQString(t); });
  return edit;
}

// The lock switch and the administrator password with its confirmation (dialogs 182, 185).
class LockAndPassword : public QWidget {
 public:
  LockAndPassword(QWidget* parent, bool* lock_on, std::u16string* password, std::u16string* confirm) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    lockLabel_ = new QLabel(this);
    lockOff_ = new QRadioButton(this);
    lockOn_ = new QRadioButton(this);
    QObject::connect(lockOn_, &QRadioButton::toggled, [lock_on](bool on) { *lock_on = on; });
    passwordLabel_ = new QLabel(this);
    password_ = PasswordEdit(this, 4, password);
    confirm_ = PasswordEdit(this, 4, confirm);
    grid->addWidget(lockLabel_, 0, 0);
    grid->addWidget(lockOff_, 0, 1);
    grid->addWidget(lockOn_, 0, 2);
    grid->addWidget(passwordLabel_, 1, 0);
    grid->addWidget(password_, 1, 1);
    grid->addWidget(confirm_, 1, 2);
  }
  void Show(bool lock_shown, const std::u16string& lock_label, const std::u16string& off, const std::u16string& on,
            bool lock_on, const std::u16string& password_label, const std::u16string& password,
            const std::u16string& confirm, bool password_enabled) {
    for (QWidget* w : {static_cast<QWidget*>(lockLabel_), static_cast<QWidget*>(lockOff_), static_cast<QWidget*>(lockOn_)}) {
      w->setVisible(lock_shown);
    }
    lockLabel_->setText(ToQString(lock_label));
    lockOff_->setText(Label(off));
    lockOn_->setText(Label(on));
    (lock_on ? lockOn_ : lockOff_)->setChecked(true);
    passwordLabel_->setText(ToQString(password_label));
    SetEditText(password_, password);
    SetEditText(confirm_, confirm);
    for (QWidget* w : {static_cast<QWidget*>(passwordLabel_), static_cast<QWidget*>(password_), static_cast<QWidget*>(confirm_)}) {
      w->setEnabled(password_enabled);
    }
  }

 private:
  QLabel *lockLabel_, *passwordLabel_;
  QRadioButton *lockOff_, *lockOn_;
  QLineEdit *password_, *confirm_;
};

class UserNumWarnView : public winkit::qt::DialogView {
 public:
  UserNumWarnView(CUFGuardUserNumWarnDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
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
  void ShowState() override {
    setWindowTitle(ToQString(c_.state.caption));
    heading_->setText(ToQString(c_.state.heading));
    text_->setPlainText(ToQString(c_.state.text));
    SetButtons(buttons_, c_.state.okText, u"");
  }

 private:
  CUFGuardUserNumWarnDlg& c_;
  QLabel* heading_;
  QPlainTextEdit* text_;
  QDialogButtonBox* buttons_;
};

class AutoCounterResetView : public winkit::qt::DialogView {
 public:
  AutoCounterResetView(CSettingDlg_AutoCounterReset& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    group_ = new QGroupBox(this);
    auto* radios = new QVBoxLayout(group_);
    for (int i = 0; i < 4; ++i) {
      radio_[i] = new QRadioButton(group_);
      radios->addWidget(radio_[i]);
      QObject::connect(radio_[i], &QRadioButton::clicked, [this, i] { c_.OnFrequency(i); });
    }
    weekday_ = new QComboBox(this);
    QObject::connect(weekday_, &QComboBox::activated, [this](int i) { c_.state.weekday = i; });
    day_ = new QSpinBox(this);
    day_->setRange(1, 31);
    QObject::connect(day_, &QSpinBox::textChanged, [this](const QString& t) { c_.state.day = FromQString(t); });
    timeLabel_ = new QLabel(this);
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat("HH:mm");
    QObject::connect(time_, &QTimeEdit::timeChanged, [this](const QTime& t) {
      c_.state.hour = t.hour();
      c_.state.minute = t.minute();
    });
    buttons_ = MakeOkCancel();
    layout->addWidget(group_);
    layout->addWidget(weekday_);
    layout->addWidget(day_);
    layout->addWidget(timeLabel_);
    layout->addWidget(time_);
    layout->addWidget(buttons_);
  }
  void ShowState() override {
    const AutoCounterResetState& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    group_->setTitle(ToQString(s.frequencyLabel));
    for (int i = 0; i < 4; ++i) {
      radio_[i]->setText(Label(s.frequencyTexts[i]));
      radio_[i]->setChecked(s.frequency == i);
    }
    const QSignalBlocker b1(weekday_), b2(day_), b3(time_);
    weekday_->clear();
    for (const auto& w : s.weekdays) weekday_->addItem(ToQString(w));
    weekday_->setCurrentIndex(s.weekday);
    weekday_->setEnabled(s.weekdayEnabled);
    day_->setValue(static_cast<int>(LeadingNumber(s.day)));
    day_->setEnabled(s.dayEnabled);
    timeLabel_->setText(ToQString(s.timeLabel));
    time_->setTime(QTime(s.hour % 24, s.minute % 60));
    time_->setEnabled(s.timeEnabled);
    SetButtons(buttons_, s.okText, s.cancelText);
  }

 private:
  CSettingDlg_AutoCounterReset& c_;
  QGroupBox* group_;
  QRadioButton* radio_[4] = {};
  QComboBox* weekday_;
  QSpinBox* day_;
  QLabel* timeLabel_;
  QTimeEdit* time_;
  QDialogButtonBox* buttons_;
};

class PcPermissionView : public winkit::qt::DialogView {
 public:
  PcPermissionView(CSettingDlg_PcUserPermission& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    auto* switches = new QGridLayout;
    restrictionTitle_ = new QLabel(this);
    restrictionOff_ = new QRadioButton(this);
    restrictionOn_ = new QRadioButton(this);
    cardTitle_ = new QLabel(this);
    cardOff_ = new QRadioButton(this);
    cardOn_ = new QRadioButton(this);
    auto* first = new QButtonGroup(this);
    first->addButton(restrictionOff_);
    first->addButton(restrictionOn_);
    auto* second = new QButtonGroup(this);
    second->addButton(cardOff_);
    second->addButton(cardOn_);
    switches->addWidget(restrictionTitle_, 0, 0);
    switches->addWidget(restrictionOff_, 0, 1);
    switches->addWidget(restrictionOn_, 0, 2);
    switches->addWidget(cardTitle_, 1, 0);
    switches->addWidget(cardOff_, 1, 1);
    switches->addWidget(cardOn_, 1, 2);
    QObject::connect(restrictionOn_, &QRadioButton::toggled, [this](bool on) { c_.state.restrictionOn_ = on; });
    QObject::connect(cardOn_, &QRadioButton::toggled, [this](bool on) { c_.state.cardAuthOn = on; });
    list_ = new RowList(this);
    QObject::connect(list_, &QTableWidget::itemSelectionChanged, [this] {
      const auto rows = list_->selectionModel()->selectedRows();
      c_.state.selected = rows.isEmpty() ? -1 : rows.first().row();
    });
    QObject::connect(list_, &QTableWidget::cellDoubleClicked, [this](int row, int) {
      c_.state.selected = row;
      c_.OnEdit();
    });
    edit_ = new QPushButton(this);
    QObject::connect(edit_, &QPushButton::clicked, [this] { c_.OnEdit(); });
    buttons_ = MakeOkCancel();
    layout->addLayout(switches);
    layout->addWidget(list_);
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
    resize(480, 360);
  }
  void ShowState() override {
    const PcPermissionState& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    restrictionTitle_->setText(ToQString(s.restrictionTitle));
    restrictionOff_->setText(Label(s.restrictionOff));
    restrictionOn_->setText(Label(s.restrictionOn));
    (s.restrictionOn_ ? restrictionOn_ : restrictionOff_)->setChecked(true);
    cardTitle_->setText(ToQString(s.cardTitle));
    cardOff_->setText(Label(s.cardOff));
    cardOn_->setText(Label(s.cardOn));
    (s.cardAuthOn ? cardOn_ : cardOff_)->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(cardTitle_), static_cast<QWidget*>(cardOff_), static_cast<QWidget*>(cardOn_)}) {
      w->setEnabled(s.cardSwitchEnabled);
    }
    std::vector<std::vector<std::u16string>> rows;
    for (const PcPermissionRow& r : s.rows) rows.push_back({r.label, r.loginName, r.cardNumber, r.idText});
    list_->Show(s.columns, rows, s.selected);
    edit_->setText(ToQString(s.editText));
    SetButtons(buttons_, s.okText, s.cancelText);
  }

 private:
  CSettingDlg_PcUserPermission& c_;
  QLabel *restrictionTitle_, *cardTitle_;
  QRadioButton *restrictionOff_, *restrictionOn_, *cardOff_, *cardOn_;
  RowList* list_;
  QPushButton* edit_;
  QDialogButtonBox* buttons_;
};

class PcPermissionEntryView : public winkit::qt::DialogView {
 public:
  PcPermissionEntryView(CSettingDlg_PcUserPermission2& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QGridLayout(this);
    loginLabel_ = new QLabel(this);
    idLabel_ = new QLabel(this);
    cardLabel_ = new QLabel(this);
    login_ = TextEdit(this, 20, &c_.state.loginName);
    card_ = TextEdit(this, 20, &c_.state.cardNumber);
    ids_ = new QComboBox(this);
    QObject::connect(ids_, &QComboBox::activated, [this](int i) { c_.state.selectedChoice = i; });
    buttons_ = MakeOkCancel();
    layout->addWidget(loginLabel_, 0, 0);
    layout->addWidget(login_, 0, 1);
    layout->addWidget(idLabel_, 1, 0);
    layout->addWidget(ids_, 1, 1);
    layout->addWidget(cardLabel_, 2, 0);
    layout->addWidget(card_, 2, 1);
    layout->addWidget(buttons_, 3, 0, 1, 2);
  }
  void ShowState() override {
    const PcPermissionEntryState& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    loginLabel_->setText(ToQString(s.loginLabel));
    idLabel_->setText(ToQString(s.idLabel));
    cardLabel_->setText(ToQString(s.cardLabel));
    SetEditText(login_, s.loginName);
    SetEditText(card_, s.cardNumber);
    card_->setEnabled(s.cardEnabled);
    cardLabel_->setEnabled(s.cardEnabled);
    const QSignalBlocker block(ids_);
    ids_->clear();
    for (const auto& choice : s.idChoices) ids_->addItem(ToQString(choice));
    ids_->setCurrentIndex(s.selectedChoice);
    SetButtons(buttons_, s.okText, s.cancelText);
  }

 private:
  CSettingDlg_PcUserPermission2& c_;
  QLabel *loginLabel_, *idLabel_, *cardLabel_;
  QLineEdit *login_, *card_;
  QComboBox* ids_;
  QDialogButtonBox* buttons_;
};

class GuardV2View : public winkit::qt::DialogView {
 public:
  GuardV2View(CSettingDlg_UserFuncGuard_v2& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    header_ = new LockAndPassword(this, &c_.state.lockOn, &c_.state.password, &c_.state.passwordConfirm);
    functions_ = new FunctionBoxes<kGuardV2Functions>(this, &c_.state.functions, kGuardV2Groups);
    limits_ = new QGroupBox(this);
    auto* limit = new QHBoxLayout(limits_);
    limitOn_ = new QCheckBox(limits_);
    QObject::connect(limitOn_, &QCheckBox::toggled, [this](bool on) { c_.state.publicLimitOn = on; });
    limit_ = TextEdit(limits_, 6, &c_.state.publicLimit);
    limit->addWidget(limitOn_);
    limit->addWidget(limit_);
    counters_ = new CounterBox(this);
    userGroup_ = new QGroupBox(this);
    auto* users = new QVBoxLayout(userGroup_);
    list_ = new RowList(userGroup_);
    QObject::connect(list_, &QTableWidget::itemSelectionChanged, [this] {
      const auto rows = list_->selectionModel()->selectedRows();
      c_.OnSelect(rows.isEmpty() ? -1 : rows.first().row());
    });
    QObject::connect(list_, &QTableWidget::cellDoubleClicked, [this](int row, int) {
      c_.OnSelect(row);
      c_.OnEdit();
    });
    users->addWidget(list_);
    auto* row = new QHBoxLayout;
    edit_ = Button(this, row, [this] { c_.OnEdit(); });
    reset_ = Button(this, row, [this] { c_.OnAllCounterReset(); });
    csv_ = Button(this, row, [this] { c_.OnExportCsv(); });
    report_ = Button(this, row, [this] { c_.OnCounterReport(); });
    autoReset_ = Button(this, row, [this] { c_.OnAutoCounterReset(); });
    pc_ = Button(this, row, [this] { c_.OnPcUserPermission(); });
    users->addLayout(row);
    buttons_ = MakeOkCancel();
    layout->addWidget(header_);
    layout->addWidget(functions_);
    layout->addWidget(limits_);
    layout->addWidget(counters_);
    layout->addWidget(userGroup_, 1);
    layout->addWidget(buttons_);
    // The user list keeps several rows in view: the functions above it are tall.
    list_->KeepRowsVisible(kUserRowsInView);
    resize(QSize(900, 640).expandedTo(sizeHint()));
  }
  void ShowState() override {
    const GuardV2State& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    header_->Show(s.lockShown, s.lockLabel, s.lockOff, s.lockOnText, s.lockOn, s.passwordLabel, s.password,
                  s.passwordConfirm, s.passwordEnabled);
    functions_->setTitle(ToQString(s.publicGroup));
    functions_->SetGroupTitles(s.functionGroups);
    functions_->Show();
    limits_->setTitle(ToQString(s.limitsGroup));
    limitOn_->setText(ToQString(s.publicLimitLabel));
    limitOn_->setChecked(s.publicLimitOn);
    limitOn_->setEnabled(s.publicLimitOnEnabled);
    SetEditText(limit_, s.publicLimit);
    limit_->setEnabled(s.publicLimitEnabled);
    counters_->Show(s.counters);
    userGroup_->setTitle(ToQString(s.userGroup));
    list_->Show(s.columns, s.rows, s.selected);
    SetButton(edit_, s.editText, s.editEnabled);
    SetButton(reset_, s.resetText, s.resetEnabled);
    SetButton(csv_, s.csvText, s.csvEnabled);
    SetButton(report_, s.reportText, s.reportEnabled);
    SetButton(autoReset_, s.autoResetText, s.autoResetEnabled);
    SetButton(pc_, s.pcPermissionText, s.pcPermissionEnabled);
    SetButtons(buttons_, s.okText, s.cancelText);
  }

 private:
  CSettingDlg_UserFuncGuard_v2& c_;
  LockAndPassword* header_;
  QLineEdit* limit_;
  FunctionBoxes<kGuardV2Functions>* functions_;
  QGroupBox* limits_;
  QCheckBox* limitOn_;
  CounterBox* counters_;
  QGroupBox* userGroup_;
  RowList* list_;
  QPushButton *edit_, *reset_, *csv_, *report_, *autoReset_, *pc_;
  QDialogButtonBox* buttons_;
};

// Dialogs 183 and 186: one user's name, PIN twice and functions (186 adds page limit and counters).
template <class Dialog, class State, size_t N>
class GuardUserView : public winkit::qt::DialogView {
 public:
  GuardUserView(Dialog& c, QWidget* parent, const std::vector<std::vector<size_t>>& groups = {})
      : DialogView(c, parent), c_(c) {
    auto* layout = new QGridLayout(this);
    State& s = c_.state;
    nameLabel_ = new QLabel(this);
    name_ = TextEdit(this, 15, &s.name);
    pinLabel_ = new QLabel(this);
    pin_ = PasswordEdit(this, 4, &s.pin);
    confirm_ = PasswordEdit(this, 4, &s.pinConfirm);
    functions_ = new FunctionBoxes<N>(this, &s.functions, groups);
    buttons_ = MakeOkCancel();
    layout->addWidget(nameLabel_, 0, 0);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(pinLabel_, 1, 0);
    layout->addWidget(pin_, 1, 1);
    layout->addWidget(confirm_, 1, 2);
    layout->addWidget(functions_, 2, 0, 1, 3);
    extras_ = new QVBoxLayout;
    layout->addLayout(extras_, 3, 0, 1, 3);
    layout->addWidget(buttons_, 4, 0, 1, 3);
  }
  void ShowState() override {
    const State& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    nameLabel_->setText(ToQString(s.nameLabel));
    pinLabel_->setText(ToQString(s.pinLabel));
    SetEditText(name_, s.name);
    SetEditText(pin_, s.pin);
    SetEditText(confirm_, s.pinConfirm);
    functions_->Show();
    SetButtons(buttons_, s.okText, s.cancelText);
  }

 protected:
  Dialog& c_;
  QVBoxLayout* extras_;
  FunctionBoxes<N>* functions_;

 private:
  QLabel *nameLabel_, *pinLabel_;
  QLineEdit *name_, *pin_, *confirm_;
  QDialogButtonBox* buttons_;
};

class GuardV2UserView : public GuardUserView<CSettingDlg_UserFuncGuard2_v2, GuardV2UserState, kGuardV2Functions> {
 public:
  GuardV2UserView(CSettingDlg_UserFuncGuard2_v2& c, QWidget* parent) : GuardUserView(c, parent, kGuardV2Groups) {
    limits_ = new QGroupBox(this);
    auto* limit = new QHBoxLayout(limits_);
    limitOn_ = new QCheckBox(limits_);
    QObject::connect(limitOn_, &QCheckBox::toggled, [this](bool on) { c_.state.limitOn = on; });
    limit_ = TextEdit(limits_, 6, &c_.state.limit);
    limit->addWidget(limitOn_);
    limit->addWidget(limit_);
    counters_ = new CounterBox(this);
    extras_->addWidget(limits_);
    extras_->addWidget(counters_);
  }
  void ShowState() override {
    GuardUserView::ShowState();
    const GuardV2UserState& s = c_.state;
    functions_->setTitle(ToQString(s.caption));
    functions_->SetGroupTitles(s.functionGroups);
    limits_->setTitle(ToQString(s.limitsGroup));
    limitOn_->setText(ToQString(s.limitLabel));
    limitOn_->setChecked(s.limitOn);
    limitOn_->setEnabled(s.limitOnEnabled);
    SetEditText(limit_, s.limit);
    limit_->setEnabled(s.limitEnabled);
    counters_->Show(s.counters);
  }

 private:
  QGroupBox* limits_;
  QCheckBox* limitOn_;
  QLineEdit* limit_;
  CounterBox* counters_;
};

class GuardV1UserView : public GuardUserView<CSettingDlg_UserFuncGuard2, GuardV1UserState, kGuardV1Functions> {
 public:
  using GuardUserView::GuardUserView;
  void ShowState() override {
    GuardUserView::ShowState();
    functions_->setTitle(ToQString(c_.state.groupLabel));
  }
};

class GuardV1View : public winkit::qt::DialogView {
 public:
  GuardV1View(CSettingDlg_UserFuncGuard& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    header_ = new LockAndPassword(this, &c_.state.lockOn, &c_.state.password, &c_.state.passwordConfirm);
    functions_ = new FunctionBoxes<kGuardV1Functions>(this, &c_.state.functions);
    userGroup_ = new QGroupBox(this);
    auto* users = new QVBoxLayout(userGroup_);
    list_ = new RowList(userGroup_);
    QObject::connect(list_, &QTableWidget::itemSelectionChanged, [this] {
      const auto rows = list_->selectionModel()->selectedRows();
      c_.OnSelect(rows.isEmpty() ? -1 : rows.first().row());
    });
    QObject::connect(list_, &QTableWidget::cellDoubleClicked, [this](int row, int) {
      c_.OnSelect(row);
      c_.OnEdit();
    });
    edit_ = new QPushButton(userGroup_);
    QObject::connect(edit_, &QPushButton::clicked, [this] { c_.OnEdit(); });
    users->addWidget(list_);
    users->addWidget(edit_);
    buttons_ = MakeOkCancel();
    layout->addWidget(header_);
    layout->addWidget(functions_);
    layout->addWidget(userGroup_);
    layout->addWidget(buttons_);
    resize(760, 520);
  }
  void ShowState() override {
    const GuardV1State& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    header_->Show(true, s.lockLabel, s.lockOff, s.lockOnText, s.lockOn, s.passwordLabel, s.password, s.passwordConfirm,
                  true);
    functions_->setTitle(ToQString(s.publicGroup));
    functions_->Show();
    userGroup_->setTitle(ToQString(s.userGroup));
    list_->Show(s.columns, s.rows, s.selected);
    edit_->setText(ToQString(s.editText));
    edit_->setEnabled(s.editEnabled);
    SetButtons(buttons_, s.okText, s.cancelText);
  }

 private:
  CSettingDlg_UserFuncGuard& c_;
  LockAndPassword* header_;
  FunctionBoxes<kGuardV1Functions>* functions_;
  QGroupBox* userGroup_;
  RowList* list_;
  QPushButton* edit_;
  QDialogButtonBox* buttons_;
};

class GuardV3View : public winkit::qt::DialogView {
 public:
  GuardV3View(CSettingDlg_UserFuncGuard_V3& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    entriesGroup_ = new QGroupBox(this);
    auto* entries = new QVBoxLayout(entriesGroup_);
    entries_ = new RowList(entriesGroup_);
    QObject::connect(entries_, &QTableWidget::itemSelectionChanged, [this] {
      const auto rows = entries_->selectionModel()->selectedRows();
      c_.state.selectedEntry = rows.isEmpty() ? -1 : rows.first().row();
    });
    QObject::connect(entries_, &QTableWidget::cellDoubleClicked, [this](int row, int) {
      c_.state.selectedEntry = row;
      c_.OnEditEntry();
    });
    editEntry_ = new QPushButton(entriesGroup_);
    QObject::connect(editEntry_, &QPushButton::clicked, [this] { c_.OnEditEntry(); });
    entries->addWidget(entries_);
    entries->addWidget(editEntry_);
    usersGroup_ = new QGroupBox(this);
    auto* users = new QVBoxLayout(usersGroup_);
    users_ = new RowList(usersGroup_);
    QObject::connect(users_, &QTableWidget::itemSelectionChanged, [this] {
      const auto rows = users_->selectionModel()->selectedRows();
      c_.state.selectedUser = rows.isEmpty() ? -1 : rows.first().row();
    });
    QObject::connect(users_, &QTableWidget::cellDoubleClicked, [this](int row, int) {
      c_.state.selectedUser = row;
      c_.OnEditUser();
    });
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
    SetButtons(buttons_, s.okText, s.cancelText);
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
    SetButtons(buttons_, c_.okText, c_.cancelText);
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
    SetButtons(buttons_, c_.okText, c_.cancelText);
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
    SetButtons(buttons_, c_.okText, c_.cancelText);
  }

 private:
  CSettingDlg_UserFuncGuardUser_V3& c_;
  QLabel* labels_[6] = {};
  QLineEdit *name_, *pin_, *email_, *card_;
  QComboBox *outputs_, *entries_;
  QDialogButtonBox* buttons_;
};

// Template 175: the title, the note and one centred button.
class OneButtonPaneView : public winkit::qt::DialogView {
 public:
  OneButtonPaneView(COneButtonPane& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    note_ = new QLabel(this);
    button_ = new QPushButton(this);
    button_->setFixedSize(100, 25);
    QObject::connect(button_, &QPushButton::clicked, [this] { c_.OnButton(); });
    layout->addWidget(title_);
    layout->addWidget(note_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    layout->addStretch();
  }
  void ShowState() override {
    title_->setText(ToQString(c_.title));
    note_->setText(ToQString(c_.state.note));
    button_->setText(ToQString(c_.state.buttonText));
    if (c_.state.hidden) hide();
  }
  // Once hidden after its re-read item was sent, the pane stays hidden while it lives, even
  // when the form places it again.
  void setVisible(bool visible) override { DialogView::setVisible(visible && !c_.state.hidden); }

 private:
  COneButtonPane& c_;
  QLabel *title_, *note_;
  QPushButton* button_;
};

template <class View, class Dialog>
void Register(const char* kind) {
  winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* parent) {
    return new View(static_cast<Dialog&>(c), parent);
  });
}

}  // namespace

void RegisterGuardViews() {
  Register<UserNumWarnView, CUFGuardUserNumWarnDlg>("unitconf-guard-user-num-warning");
  Register<AutoCounterResetView, CSettingDlg_AutoCounterReset>("unitconf-auto-counter-reset");
  Register<PcPermissionView, CSettingDlg_PcUserPermission>("unitconf-pc-user-permission");
  Register<PcPermissionEntryView, CSettingDlg_PcUserPermission2>("unitconf-pc-user-permission-entry");
  Register<GuardV2View, CSettingDlg_UserFuncGuard_v2>("unitconf-user-func-guard-v2");
  Register<GuardV2UserView, CSettingDlg_UserFuncGuard2_v2>("unitconf-user-func-guard-v2-user");
  Register<GuardV1View, CSettingDlg_UserFuncGuard>("unitconf-user-func-guard");
  Register<GuardV1UserView, CSettingDlg_UserFuncGuard2>("unitconf-user-func-guard-user");
  Register<GuardV3View, CSettingDlg_UserFuncGuard_V3>("unitconf-user-func-guard-v3");
  Register<RestrictedFunctionsView, CSettingDlg_UserFuncGuardRestFunc_V3>("unitconf-guard-v3-restricted-functions");
  Register<DestinationsView, CSettingDlg_UserFuncGuardRestFunc_V3_VSK20>("unitconf-guard-v3-destinations");
  Register<GuardV3UserView, CSettingDlg_UserFuncGuardUser_V3>("unitconf-guard-v3-user");
  Register<OneButtonPaneView, COneButtonPane>("unitconf-pane-one-button");
}

}  // namespace unitconf::views
