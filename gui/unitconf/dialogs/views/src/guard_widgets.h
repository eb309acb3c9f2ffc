// The widgets the guard dialogs' views share: user lists, function check boxes, counters,
// the lock switch with the administrator password, and small edit and button helpers. Only
// the views of this folder include it. What they write into belongs to the controller and
// is reached through a winkit::Guarded reference, so nothing is written once it ended.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "winkit/lifetime.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/widget_texts.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::views {

// Each file's views, registered by RegisterGuardViews.
void RegisterGuardWarningViews();
void RegisterPcPermissionViews();
void RegisterUserFuncGuardViews();
void RegisterUserFuncGuardV3Views();
void RegisterOneButtonPaneView();

namespace guard_widgets {

using winkit::qt::FromQString;
using winkit::qt::SetButtonTexts;
using winkit::qt::SetEditText;
using winkit::qt::ToQString;

// Check-box and radio labels come with "&" doubled; Qt shows "&&" as one ampersand.
inline QString Label(const std::u16string& text) { return ToQString(text); }

// A report-view list: the columns and rows of a controller, full-row single selection.
// Rows of a user list a guard dialog keeps in view.
inline constexpr int kUserRowsInView = 6;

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
  // `select` gets the selected row (-1: none) at every change of the selection; a double click
  // selects its row and runs `open`.
  void OnPick(std::function<void(int)> select, std::function<void()> open) {
    QObject::connect(this, &QTableWidget::itemSelectionChanged, [this, select] {
      const auto rows = selectionModel()->selectedRows();
      select(rows.isEmpty() ? -1 : rows.first().row());
    });
    QObject::connect(this, &QTableWidget::cellDoubleClicked, [select, open](int row, int) {
      select(row);
      open();
    });
  }
};

// The function check boxes of a guard dialog, in a grid of three columns.
template <size_t N>
// `groups` puts functions into titled boxes of their own (fax, USB, media, web connect),
// below the functions that stand alone.
class FunctionBoxes : public QGroupBox {
 public:
  FunctionBoxes(QWidget* parent, winkit::Guarded<std::array<GuardFunctionBox, N>> boxes,
                const std::vector<std::vector<size_t>>& groups = {})
      : QGroupBox(parent), boxes_(std::move(boxes)) {
    auto* grid = new QGridLayout(this);
    std::array<bool, N> grouped{};
    for (const auto& group : groups) {
      for (size_t k : group) grouped[k] = true;
    }
    int alone = 0;
    for (size_t k = 0; k < N; ++k) {
      checks_[k] = new QCheckBox(this);
      QObject::connect(checks_[k], &QCheckBox::toggled, this, [this, k](bool on) {
        if (auto* boxes = boxes_.Get()) (*boxes)[k].checked = on;
      });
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
    const auto* boxes = boxes_.Get();
    if (boxes == nullptr) return;
    for (size_t k = 0; k < N; ++k) {
      const QSignalBlocker block(checks_[k]);
      checks_[k]->setText(Label((*boxes)[k].label));
      checks_[k]->setEnabled((*boxes)[k].enabled);
      checks_[k]->setChecked((*boxes)[k].checked);
    }
  }

 private:
  winkit::Guarded<std::array<GuardFunctionBox, N>> boxes_;
  std::array<QCheckBox*, N> checks_{};
  std::vector<QGroupBox*> groups_;
};

// The second generation's twelve functions by group: fax send and receive, USB direct print
// and scan to, media print from and scan to, web connect download and upload.
inline const std::vector<std::vector<size_t>> kGuardV2Groups = {{5, 6}, {2, 10}, {1, 11}, {9, 8}};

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

inline QPushButton* Button(QWidget* parent, QHBoxLayout* row, std::function<void()> click) {
  auto* button = new QPushButton(parent);
  QObject::connect(button, &QPushButton::clicked, std::move(click));
  row->addWidget(button);
  return button;
}

inline void SetButton(QPushButton* button, const std::u16string& text, bool enabled) {
  button->setText(ToQString(text));
  button->setEnabled(enabled);
}

// A value of the controller that a widget writes while the controller lives.
template <class T>
void Write(const winkit::Guarded<T>& target, T value) {
  if (T* place = target.Get()) *place = std::move(value);
}

inline QLineEdit* TextEdit(QWidget* parent, int length, winkit::Guarded<std::u16string> target) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(length);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [target](const QString& t) { Write(target, FromQString(t)); });
  return edit;
}

inline QLineEdit* PasswordEdit(QWidget* parent, int length, winkit::Guarded<std::u16string> target) {
  QLineEdit* edit = TextEdit(parent, length, std::move(target));
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// The lock switch and the administrator password with its confirmation (dialogs 182, 185).
class LockAndPassword : public QWidget {
 public:
  LockAndPassword(QWidget* parent, winkit::Guarded<bool> lock_on, winkit::Guarded<std::u16string> password,
                  winkit::Guarded<std::u16string> confirm)
      : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    lockLabel_ = new QLabel(this);
    lockOff_ = new QRadioButton(this);
    lockOn_ = new QRadioButton(this);
    QObject::connect(lockOn_, &QRadioButton::toggled, this, [lock_on](bool on) { Write(lock_on, on); });
    passwordLabel_ = new QLabel(this);
    password_ = PasswordEdit(this, 4, std::move(password));
    confirm_ = PasswordEdit(this, 4, std::move(confirm));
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

}  // namespace guard_widgets
}  // namespace unitconf::views
