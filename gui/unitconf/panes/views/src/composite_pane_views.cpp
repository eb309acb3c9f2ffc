#include "unitconf/panes/composite_pane_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "unitconf/panes/date_time_panes.h"
#include "unitconf/panes/ipv4_filtering_pane.h"
#include "unitconf/panes/ldap_attribute_panes.h"
#include "unitconf/panes/notification_panes.h"
#include "unitconf/panes/password_panes.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/widget_texts.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::views {

namespace {

using winkit::qt::FromQString;
using winkit::qt::SetEditText;
using winkit::qt::ToQString;

// What every pane shows: the heading (1061) over the band's line, then the title (1099).
class PaneView : public winkit::qt::DialogView {
 public:
  PaneView(CSettingItemDlg& c, QWidget* parent) : DialogView(c, parent), pane_(c) {
    setWindowFlags(Qt::Widget);
    layout_ = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setTextFormat(Qt::PlainText);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    title_ = new QLabel(this);
    title_->setWordWrap(true);
    layout_->addWidget(heading_);
    layout_->addWidget(line);
    layout_->addWidget(title_);
  }

 protected:
  void ShowHeading(const std::u16string& heading) {
    heading_->setText(ToQString(heading));
    title_->setText(ToQString(pane_.title));
  }
  QLineEdit* AddEdit(QLayout* into, bool secret = false) {
    auto* edit = new QLineEdit(this);
    if (secret) edit->setEchoMode(QLineEdit::Password);
    into->addWidget(edit);
    return edit;
  }
  QVBoxLayout* layout_;

 private:
  CSettingItemDlg& pane_;
  QLabel *heading_, *title_;
};

// ---- date and time ----

class TimePaneView : public PaneView {
 public:
  TimePaneView(CSettingItemDlg_Time& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    auto* date = new QHBoxLayout;
    auto* time = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
      fields_[i] = new QLineEdit(this);
      fields_[i]->setAlignment(Qt::AlignCenter);
      fields_[i]->setValidator(new QIntValidator(0, 65535, fields_[i]));
      fields_[i]->setMaximumWidth(i == 0 || (i == 2 && c_.shownOrder != 0) ? 60 : 40);
      QObject::connect(fields_[i], &QLineEdit::editingFinished, [this] { Store(); });
      QHBoxLayout* row = i < 3 ? date : time;
      if (i == 1 || i == 2) row->addWidget(new QLabel("/", this));
      if (i == 4) row->addWidget(new QLabel(":", this));
      row->addWidget(fields_[i]);
    }
    date->addStretch();
    time->addStretch();
    label_ = new QLabel(this);
    zones_ = new QComboBox(this);
    QObject::connect(zones_, &QComboBox::activated, [this] { Store(); });
    layout_->addLayout(date);
    layout_->addLayout(time);
    layout_->addWidget(label_);
    layout_->addWidget(zones_);
    layout_->addStretch();
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    for (int i = 0; i < 5; ++i) SetEditText(fields_[i], c_.state.fields[i]);
    label_->setText(ToQString(c_.state.orderLabel));
    const QSignalBlocker block(zones_);
    if (zones_->count() != static_cast<int>(c_.state.zoneLabels.size())) {
      zones_->clear();
      for (const auto& zone : c_.state.zoneLabels) zones_->addItem(ToQString(zone));
    }
    zones_->setCurrentIndex(c_.state.zoneIndex);
    zones_->setVisible(c_.state.zoneShown);
  }

 private:
  // A field left, or another zone chosen (stored too, so a zone chosen last is not lost).
  void Store() {
    for (int i = 0; i < 5; ++i) c_.state.fields[i] = FromQString(fields_[i]->text());
    c_.state.zoneIndex = zones_->currentIndex() < 0 ? 0 : zones_->currentIndex();
    c_.Store();
  }
  CSettingItemDlg_Time& c_;
  QLineEdit* fields_[5];
  QLabel* label_;
  QComboBox* zones_;
};

class Time2PaneView : public PaneView {
 public:
  Time2PaneView(CSettingItemDlg_Time2& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    auto* row = new QHBoxLayout;
    hour_ = AddEdit(row);
    row->addWidget(new QLabel(":", this));
    minute_ = AddEdit(row);
    row->addStretch();
    for (QLineEdit* edit : {hour_, minute_}) {
      edit->setAlignment(Qt::AlignCenter);
      edit->setMaximumWidth(40);
      edit->setValidator(new QIntValidator(0, 999, edit));
      QObject::connect(edit, &QLineEdit::editingFinished, [this] { Store(); });
    }
    label_ = new QLabel(this);
    layout_->addLayout(row);
    layout_->addWidget(label_);
    layout_->addStretch();
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    hour_->setText(QString::number(c_.state.hour));
    minute_->setText(QString::number(c_.state.minute));
    label_->setText(ToQString(c_.state.label));
  }

 private:
  // An empty entry keeps the previous number, which is stored again.
  void Store() {
    bool ok = false;
    const int hour = hour_->text().toInt(&ok);
    if (ok) c_.state.hour = hour;
    const int minute = minute_->text().toInt(&ok);
    if (ok) c_.state.minute = minute;
    c_.Store();
  }
  CSettingItemDlg_Time2& c_;
  QLineEdit *hour_, *minute_;
  QLabel* label_;
};

// ---- passwords and WEP keys ----

class TwoEditPaneView : public PaneView {
 public:
  TwoEditPaneView(CSettingItemDlg_TwoEdit& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    first_label_ = new QLabel(this);
    first_label_->setWordWrap(true);
    layout_->addWidget(first_label_);
    first_ = AddEdit(layout_, true);
    second_label_ = new QLabel(this);
    second_label_->setWordWrap(true);
    layout_->addWidget(second_label_);
    second_ = AddEdit(layout_, true);
    apply_ = new QPushButton(this);
    apply_->setFixedSize(80, 25);
    layout_->addWidget(apply_, 0, Qt::AlignRight);
    layout_->addStretch();
    for (QLineEdit* edit : {first_, second_}) {
      QObject::connect(edit, &QLineEdit::textEdited, [this] {
        c_.state.first = FromQString(first_->text());
        c_.state.second = FromQString(second_->text());
        c_.OnEntryChanged();
      });
    }
    QObject::connect(apply_, &QPushButton::clicked, [this] { c_.OnApply(); });
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    first_label_->setText(ToQString(c_.state.firstLabel));
    second_label_->setText(ToQString(c_.state.secondLabel));
    SetEditText(first_, c_.state.first);
    SetEditText(second_, c_.state.second);
    apply_->setText(ToQString(c_.state.applyText));
    apply_->setEnabled(c_.state.applyEnabled);
    if (c_.state.focusFirst) {
      c_.state.focusFirst = false;
      first_->setFocus();
    }
  }

 private:
  CSettingItemDlg_TwoEdit& c_;
  QLabel *first_label_, *second_label_;
  QLineEdit *first_, *second_;
  QPushButton* apply_;
};

class WepKeyPaneView : public PaneView {
 public:
  WepKeyPaneView(CSettingitemDlg_WepKey& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout_->addWidget(note_);
    buttons_ = new QButtonGroup(this);
    for (int k = 0; k < kWepKeyCount; ++k) {
      auto* row = new QHBoxLayout;
      auto* radio = new QRadioButton(QString::number(k + 1), this);
      radio->setFixedWidth(40);
      buttons_->addButton(radio, k);
      row->addWidget(radio);
      keys_[k] = AddEdit(row, true);
      keys_[k]->setMaxLength(255);
      QObject::connect(keys_[k], &QLineEdit::textEdited, [this, k](const QString& text) {
        c_.state.keys[k] = FromQString(text);
        c_.OnKeyEdited(k);
      });
      QObject::connect(keys_[k], &QLineEdit::editingFinished, [this] { Store(); });
      layout_->addLayout(row);
    }
    QObject::connect(buttons_, &QButtonGroup::idClicked, [this] { Store(); });
    layout_->addStretch();
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    note_->setText(ToQString(c_.state.note));
    for (int k = 0; k < kWepKeyCount; ++k) SetEditText(keys_[k], c_.state.keys[k]);
    if (QAbstractButton* b = buttons_->button(c_.state.selected)) b->setChecked(true);
    if (c_.state.focusKey >= 0 && c_.state.focusKey < kWepKeyCount) {
      keys_[c_.state.focusKey]->setFocus();
      c_.state.focusKey = -1;
    }
  }

 private:
  void Store() {
    c_.state.selected = buttons_->checkedId() < 0 ? 0 : buttons_->checkedId();
    c_.Store();
  }
  CSettingitemDlg_WepKey& c_;
  QLabel* note_;
  QButtonGroup* buttons_;
  QLineEdit* keys_[kWepKeyCount];
};

// ---- IPv4 filter ----

class FilterPaneView : public PaneView {
 public:
  FilterPaneView(IPv4Filtering& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    address_label_ = new QLabel(this);
    layout_->addWidget(address_label_);
    address_ = AddEdit(layout_);
    mask_label_ = new QLabel(this);
    layout_->addWidget(mask_label_);
    mask_ = AddEdit(layout_);
    layout_->addStretch();
    QObject::connect(address_, &QLineEdit::editingFinished, [this] {
      c_.state.address = FromQString(address_->text());
      c_.CommitAddress();
    });
    QObject::connect(mask_, &QLineEdit::editingFinished, [this] {
      c_.state.mask = FromQString(mask_->text());
      c_.CommitMask();
    });
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    address_label_->setText(ToQString(c_.state.addressLabel));
    mask_label_->setText(ToQString(c_.state.maskLabel));
    SetEditText(address_, c_.state.address);
    SetEditText(mask_, c_.state.mask);
    address_->setEnabled(c_.state.paired);
    mask_->setEnabled(c_.state.paired);
  }

 private:
  IPv4Filtering& c_;
  QLabel *address_label_, *mask_label_;
  QLineEdit *address_, *mask_;
};

// ---- LDAP attributes ----

class SearchKeyPaneView : public PaneView {
 public:
  SearchKeyPaneView(CSettingItemDlg_LDAP_AttSearchKey& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    for (int e = 0; e < kSearchKeyCount; ++e) {
      names_[e] = AddEdit(layout_);
      names_[e]->setMaxLength(static_cast<int>(kLdapNameLongest));
      QObject::connect(names_[e], &QLineEdit::editingFinished, [this, e] {
        if (!c_.armed) return;
        for (int i = 0; i < kSearchKeyCount; ++i) c_.state.names[i] = FromQString(names_[i]->text());
        c_.OnEditLeft(e);
      });
    }
    layout_->addStretch();
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    for (int e = 0; e < kSearchKeyCount; ++e) SetEditText(names_[e], c_.state.names[e]);
    if (c_.state.focusEdit >= 0 && c_.state.focusEdit < kSearchKeyCount) {
      names_[c_.state.focusEdit]->setFocus();
      c_.state.focusEdit = -1;
    }
  }

 private:
  CSettingItemDlg_LDAP_AttSearchKey& c_;
  QLineEdit* names_[kSearchKeyCount];
};

class OptionalAttributePaneView : public PaneView {
 public:
  OptionalAttributePaneView(CSettingItemDlg_LDAP_AttOptional& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    buttons_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
      radios_[i] = new QRadioButton(this);
      buttons_->addButton(radios_[i], i);
      layout_->addWidget(radios_[i]);
    }
    name_ = AddEdit(layout_);
    name_->setMaxLength(static_cast<int>(kLdapNameLongest));
    layout_->addStretch();
    QObject::connect(buttons_, &QButtonGroup::idClicked, [this](int id) {
      c_.state.option = id;
      c_.OnOptionClicked();
    });
    QObject::connect(name_, &QLineEdit::editingFinished, [this] {
      c_.state.name = FromQString(name_->text());
      c_.OnNameLeft();
    });
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    radios_[0]->setText(ToQString(c_.state.firstLabel));
    radios_[1]->setText(ToQString(c_.state.secondLabel));
    radios_[c_.state.option == 1 ? 1 : 0]->setChecked(true);
    SetEditText(name_, c_.state.name);
    name_->setEnabled(c_.state.nameEnabled);
  }

 private:
  CSettingItemDlg_LDAP_AttOptional& c_;
  QButtonGroup* buttons_;
  QRadioButton* radios_[2];
  QLineEdit* name_;
};

// ---- notification error types ----

class ErrorMaskPaneView : public PaneView {
 public:
  ErrorMaskPaneView(CSettingItemDlg_OldNotification_TypeError& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    for (int i = 0; i < kErrorTypeBoxes; ++i) {
      boxes_[i] = new QCheckBox(this);
      layout_->addWidget(boxes_[i]);
      QObject::connect(boxes_[i], &QCheckBox::clicked, [this] {
        for (int b = 0; b < kErrorTypeBoxes; ++b) c_.state.checks[b] = boxes_[b]->isChecked() ? 1 : 0;
        c_.OnCheckClicked();
      });
    }
    layout_->addStretch();
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    for (int i = 0; i < kErrorTypeBoxes; ++i) {
      boxes_[i]->setText(ToQString(c_.state.labels[i]));
      boxes_[i]->setChecked(c_.state.checks[i] != 0);
    }
  }

 private:
  CSettingItemDlg_OldNotification_TypeError& c_;
  QCheckBox* boxes_[kErrorTypeBoxes];
};

class ErrorCountPaneView : public PaneView {
 public:
  ErrorCountPaneView(CSettingItemDlg_NewNotification_TypeError& c, QWidget* parent) : PaneView(c, parent), c_(c) {
    types_ = new QListWidget(this);
    types_->setMaximumHeight(64);
    layout_->addWidget(types_);
    auto* row = new QHBoxLayout;
    count_ = AddEdit(row);
    count_->setMaximumWidth(50);
    count_->setValidator(new QIntValidator(-99999, 99999, count_));
    count_label_ = new QLabel(this);
    row->addWidget(count_label_, 1);
    layout_->addLayout(row);
    layout_->addStretch();
    QObject::connect(types_, &QListWidget::currentRowChanged, [this] { Changed(); });
    QObject::connect(count_, &QLineEdit::textEdited, [this] { Changed(); });
  }
  void ShowState() override {
    ShowHeading(c_.state.heading);
    const QSignalBlocker block(types_);
    if (types_->count() != static_cast<int>(c_.state.types.size())) {
      types_->clear();
      for (const auto& type : c_.state.types) types_->addItem(ToQString(type));
    }
    types_->setCurrentRow(c_.state.selected);
    SetEditText(count_, c_.state.count);
    count_->setEnabled(c_.state.countEnabled);
    count_label_->setText(ToQString(c_.state.countLabel));
  }

 private:
  void Changed() {
    c_.state.selected = types_->currentRow() < 0 ? 0 : types_->currentRow();
    c_.state.count = FromQString(count_->text());
    c_.OnChanged();
  }
  CSettingItemDlg_NewNotification_TypeError& c_;
  QListWidget* types_;
  QLineEdit* count_;
  QLabel* count_label_;
};

}  // namespace

void RegisterCompositePaneViews() {
  winkit::qt::RegisterViewOf<TimePaneView, CSettingItemDlg_Time>("unitconf-pane-time");
  winkit::qt::RegisterViewOf<Time2PaneView, CSettingItemDlg_Time2>("unitconf-pane-time2");
  winkit::qt::RegisterViewOf<TwoEditPaneView, CSettingItemDlg_TwoEdit>("unitconf-pane-two-edit");
  winkit::qt::RegisterViewOf<WepKeyPaneView, CSettingitemDlg_WepKey>("unitconf-pane-wep-key");
  winkit::qt::RegisterViewOf<FilterPaneView, IPv4Filtering>("unitconf-pane-ipv4-filter");
  winkit::qt::RegisterViewOf<SearchKeyPaneView, CSettingItemDlg_LDAP_AttSearchKey>("unitconf-pane-ldap-search-key");
  winkit::qt::RegisterViewOf<OptionalAttributePaneView, CSettingItemDlg_LDAP_AttOptional>("unitconf-pane-ldap-optional");
  winkit::qt::RegisterViewOf<ErrorMaskPaneView, CSettingItemDlg_OldNotification_TypeError>("unitconf-pane-error-mask");
  winkit::qt::RegisterViewOf<ErrorCountPaneView, CSettingItemDlg_NewNotification_TypeError>("unitconf-pane-error-count");
}

}  // namespace unitconf::views
