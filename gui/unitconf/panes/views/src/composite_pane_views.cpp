/*
 * Builds the Qt widgets of nine composite panes and ties them to the controllers that hold the
 * state and the rules. On a user's action a view copies what its widgets show into c.state and
 * then calls the controller; ShowStateOf goes the other way and writes the state into the widgets.
 * The views keep no values of their own, so an entry must be in the state before the controller is
 * called. Focus requests also travel through the state and are cleared by the view once served.
 * RegisterCompositePaneViews ties each view class to its controller class.
 */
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
template <class C>
class PaneView : public winkit::qt::ControllerView<C> {
 public:
  PaneView(C& c, QWidget* parent) : winkit::qt::ControllerView<C>(c, parent) {
    // With plain widget flags the view lies inside its parent as a child and does not open as a
    // window of its own.
    this->setWindowFlags(Qt::Widget);
    // Installed on the view at once, so the derived constructors, which run afterwards, can simply
    // append to layout_ and land below the title.
    layout_ = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    // A QLabel otherwise guesses the format, and a heading that looks like markup would be
    // rendered instead of shown as written.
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
  // The heading is passed in because it is part of each pane's own state, while the title is read
  // from the controller itself. So every C used here needs a title member.
  void ShowHeading(const C& pane, const std::u16string& heading) {
    heading_->setText(ToQString(heading));
    title_->setText(ToQString(pane.title));
  }
  // The edit is a child of the view, so Qt deletes it with the view, and the layout passed in may
  // be a row that is not yet part of layout_. A secret edit hides only what is drawn; text() still
  // returns the real entry.
  QLineEdit* AddEdit(QLayout* into, bool secret = false) {
    auto* edit = new QLineEdit(this);
    if (secret) edit->setEchoMode(QLineEdit::Password);
    into->addWidget(edit);
    return edit;
  }
  QVBoxLayout* layout_;

 private:
  QLabel *heading_, *title_;
};

// ---- date and time ----

class TimePaneView : public PaneView<CSettingItemDlg_Time> {
 public:
  TimePaneView(CSettingItemDlg_Time& c, QWidget* parent) : PaneView(c, parent) {
    auto* date = new QHBoxLayout;
    auto* time = new QHBoxLayout;
    // Fields 0 to 2 go into the date row and 3 and 4 into the time row. The separators are added
    // before their field, which gives 0 / 1 / 2 above 3 : 4.
    for (int i = 0; i < 5; ++i) {
      fields_[i] = new QLineEdit(this);
      fields_[i]->setAlignment(Qt::AlignCenter);
      // Keeps letters and signs out, but does not know the limits of an hour or a month: 75 passes
      // in every field and reaches the controller.
      fields_[i]->setValidator(new QIntValidator(0, 65535, fields_[i]));
      // Field 0 is wide in any order, and field 2 when shownOrder is not 0, so order 0 gives date
      // widths of 60, 40 and 40. The order is read only here, so it must be set before the view is
      // built.
      fields_[i]->setMaximumWidth(i == 0 || (i == 2 && c.shownOrder != 0) ? 60 : 40);
      OnSignal(fields_[i], &QLineEdit::editingFinished, [this](CSettingItemDlg_Time& c) { Store(c); });
      QHBoxLayout* row = i < 3 ? date : time;
      if (i == 1 || i == 2) row->addWidget(new QLabel("/", this));
      if (i == 4) row->addWidget(new QLabel(":", this));
      row->addWidget(fields_[i]);
    }
    date->addStretch();
    time->addStretch();
    label_ = new QLabel(this);
    zones_ = new QComboBox(this);
    // activated comes from the user's choice and not from setCurrentIndex, so showing the state
    // does not store it again.
    OnSignal(zones_, &QComboBox::activated, [this](CSettingItemDlg_Time& c) { Store(c); });
    layout_->addLayout(date);
    layout_->addLayout(time);
    layout_->addWidget(label_);
    layout_->addWidget(zones_);
    layout_->addStretch();
  }
  void ShowStateOf(CSettingItemDlg_Time& c) override {
    ShowHeading(c, c.state.heading);
    for (int i = 0; i < 5; ++i) SetEditText(fields_[i], c.state.fields[i]);
    label_->setText(ToQString(c.state.orderLabel));
    const QSignalBlocker block(zones_);
    // Filled again only when the number of zones differs. New labels in the same number would not
    // appear, so the labels have to stay the same as long as their count does.
    if (zones_->count() != static_cast<int>(c.state.zoneLabels.size())) {
      zones_->clear();
      for (const auto& zone : c.state.zoneLabels) zones_->addItem(ToQString(zone));
    }
    zones_->setCurrentIndex(c.state.zoneIndex);
    zones_->setVisible(c.state.zoneShown);
  }

 private:
  // A field left, or another zone chosen (stored too, so a zone chosen last is not lost).
  void Store(CSettingItemDlg_Time& c) {
    // Takes all five fields and not just the one that was left, so the controller stores one
    // consistent set.
    for (int i = 0; i < 5; ++i) c.state.fields[i] = FromQString(fields_[i]->text());
    // A box without a current entry reports -1, which goes into the state as index 0.
    c.state.zoneIndex = zones_->currentIndex() < 0 ? 0 : zones_->currentIndex();
    c.Store();
  }
  QLineEdit* fields_[5];
  QLabel* label_;
  QComboBox* zones_;
};

class Time2PaneView : public PaneView<CSettingItemDlg_Time2> {
 public:
  Time2PaneView(CSettingItemDlg_Time2& c, QWidget* parent) : PaneView(c, parent) {
    auto* row = new QHBoxLayout;
    hour_ = AddEdit(row);
    row->addWidget(new QLabel(":", this));
    minute_ = AddEdit(row);
    row->addStretch();
    for (QLineEdit* edit : {hour_, minute_}) {
      edit->setAlignment(Qt::AlignCenter);
      edit->setMaximumWidth(40);
      // Allows up to three digits, so a minute of 75 passes here and is left to the controller.
      edit->setValidator(new QIntValidator(0, 999, edit));
      OnSignal(edit, &QLineEdit::editingFinished, [this](CSettingItemDlg_Time2& c) { Store(c); });
    }
    label_ = new QLabel(this);
    layout_->addLayout(row);
    layout_->addWidget(label_);
    layout_->addStretch();
  }
  void ShowStateOf(CSettingItemDlg_Time2& c) override {
    ShowHeading(c, c.state.heading);
    // Written without leading zeros, so a minute of 5 shows as "5".
    hour_->setText(QString::number(c.state.hour));
    minute_->setText(QString::number(c.state.minute));
    label_->setText(ToQString(c.state.label));
  }

 private:
  // An empty entry keeps the previous number, which is stored again.
  void Store(CSettingItemDlg_Time2& c) {
    // toInt sets ok anew each time, so the two edits are judged apart. With the hour empty, a
    // previous hour of 8 and "30" typed as the minute, 8 and 30 are stored. An empty edit fails
    // its validator and does not report itself as finished, but leaving the other edit still reads
    // it here.
    bool ok = false;
    const int hour = hour_->text().toInt(&ok);
    if (ok) c.state.hour = hour;
    const int minute = minute_->text().toInt(&ok);
    if (ok) c.state.minute = minute;
    c.Store();
  }
  QLineEdit *hour_, *minute_;
  QLabel* label_;
};

// ---- passwords and WEP keys ----

class TwoEditPaneView : public PaneView<CSettingItemDlg_TwoEdit> {
 public:
  TwoEditPaneView(CSettingItemDlg_TwoEdit& c, QWidget* parent) : PaneView(c, parent) {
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
      // textEdited is raised by typing and not by setText, so filling the edits from the state
      // does not come back as a change. Both entries are copied at each keystroke, and the
      // controller sees them as a pair.
      OnSignal(edit, &QLineEdit::textEdited, [this](CSettingItemDlg_TwoEdit& c) {
        c.state.first = FromQString(first_->text());
        c.state.second = FromQString(second_->text());
        c.OnEntryChanged();
      });
    }
    // Nothing is copied here, because each keystroke has already brought both entries into the
    // state.
    OnSignal(apply_, &QPushButton::clicked, [](CSettingItemDlg_TwoEdit& c) { c.OnApply(); });
  }
  void ShowStateOf(CSettingItemDlg_TwoEdit& c) override {
    ShowHeading(c, c.state.heading);
    first_label_->setText(ToQString(c.state.firstLabel));
    second_label_->setText(ToQString(c.state.secondLabel));
    SetEditText(first_, c.state.first);
    SetEditText(second_, c.state.second);
    apply_->setText(ToQString(c.state.applyText));
    apply_->setEnabled(c.state.applyEnabled);
    // A request for one time: it is cleared before the focus moves, or every later show would pull
    // the cursor back to the first edit.
    if (c.state.focusFirst) {
      c.state.focusFirst = false;
      first_->setFocus();
    }
  }

 private:
  QLabel *first_label_, *second_label_;
  QLineEdit *first_, *second_;
  QPushButton* apply_;
};

class WepKeyPaneView : public PaneView<CSettingitemDlg_WepKey> {
 public:
  WepKeyPaneView(CSettingitemDlg_WepKey& c, QWidget* parent) : PaneView(c, parent) {
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout_->addWidget(note_);
    buttons_ = new QButtonGroup(this);
    // The button id is the key's index, so checkedId can be stored as the selection directly. The
    // user sees the index plus one: key 0 is labelled "1".
    for (int k = 0; k < kWepKeyCount; ++k) {
      auto* row = new QHBoxLayout;
      auto* radio = new QRadioButton(QString::number(k + 1), this);
      radio->setFixedWidth(40);
      buttons_->addButton(radio, k);
      row->addWidget(radio);
      keys_[k] = AddEdit(row, true);
      keys_[k]->setMaxLength(255);
      // Only the edited key is copied and its index passed on. k is captured by value, since the
      // loop variable is gone when the signal comes.
      OnSignal(keys_[k], &QLineEdit::textEdited, [k](CSettingitemDlg_WepKey& c, const QString& text) {
        c.state.keys[k] = FromQString(text);
        c.OnKeyEdited(k);
      });
      OnSignal(keys_[k], &QLineEdit::editingFinished, [this](CSettingitemDlg_WepKey& c) { Store(c); });
      layout_->addLayout(row);
    }
    // idClicked follows a user's click and not setChecked, so marking the selected radio in
    // ShowStateOf stores nothing.
    OnSignal(buttons_, &QButtonGroup::idClicked, [this](CSettingitemDlg_WepKey& c) { Store(c); });
    layout_->addStretch();
  }
  void ShowStateOf(CSettingitemDlg_WepKey& c) override {
    ShowHeading(c, c.state.heading);
    note_->setText(ToQString(c.state.note));
    for (int k = 0; k < kWepKeyCount; ++k) SetEditText(keys_[k], c.state.keys[k]);
    // button() returns null for an id the group does not have, and then the radios stay as they
    // are.
    if (QAbstractButton* b = buttons_->button(c.state.selected)) b->setChecked(true);
    // -1 means no request. It is set again after use, so the focus moves once for each request.
    if (c.state.focusKey >= 0 && c.state.focusKey < kWepKeyCount) {
      keys_[c.state.focusKey]->setFocus();
      c.state.focusKey = -1;
    }
  }

 private:
  // Copies the radio choice alone, as the keys are already in the state from their textEdited
  // handlers. With no radio checked, the id of -1 becomes 0.
  void Store(CSettingitemDlg_WepKey& c) {
    c.state.selected = buttons_->checkedId() < 0 ? 0 : buttons_->checkedId();
    c.Store();
  }
  QLabel* note_;
  QButtonGroup* buttons_;
  QLineEdit* keys_[kWepKeyCount];
};

// ---- IPv4 filter ----

class FilterPaneView : public PaneView<IPv4Filtering> {
 public:
  FilterPaneView(IPv4Filtering& c, QWidget* parent) : PaneView(c, parent) {
    address_label_ = new QLabel(this);
    layout_->addWidget(address_label_);
    address_ = AddEdit(layout_);
    mask_label_ = new QLabel(this);
    layout_->addWidget(mask_label_);
    mask_ = AddEdit(layout_);
    layout_->addStretch();
    // Each edit copies and commits only itself, so leaving the address does not bring a half-typed
    // mask into the state.
    OnSignal(address_, &QLineEdit::editingFinished, [this](IPv4Filtering& c) {
      c.state.address = FromQString(address_->text());
      c.CommitAddress();
    });
    OnSignal(mask_, &QLineEdit::editingFinished, [this](IPv4Filtering& c) {
      c.state.mask = FromQString(mask_->text());
      c.CommitMask();
    });
  }
  void ShowStateOf(IPv4Filtering& c) override {
    ShowHeading(c, c.state.heading);
    address_label_->setText(ToQString(c.state.addressLabel));
    mask_label_->setText(ToQString(c.state.maskLabel));
    SetEditText(address_, c.state.address);
    SetEditText(mask_, c.state.mask);
    // The two edits are enabled and disabled together, by the same flag.
    address_->setEnabled(c.state.paired);
    mask_->setEnabled(c.state.paired);
  }

 private:
  QLabel *address_label_, *mask_label_;
  QLineEdit *address_, *mask_;
};

// ---- LDAP attributes ----

class SearchKeyPaneView : public PaneView<CSettingItemDlg_LDAP_AttSearchKey> {
 public:
  SearchKeyPaneView(CSettingItemDlg_LDAP_AttSearchKey& c, QWidget* parent) : PaneView(c, parent) {
    for (int e = 0; e < kSearchKeyCount; ++e) {
      names_[e] = AddEdit(layout_);
      names_[e]->setMaxLength(static_cast<int>(kLdapNameLongest));
      OnSignal(names_[e], &QLineEdit::editingFinished, [this, e](CSettingItemDlg_LDAP_AttSearchKey& c) {
        // While the controller is not armed, a left edit is ignored altogether: its text is not
        // copied and OnEditLeft is not called.
        if (!c.armed) return;
        // All names are copied, not just the one that was left, so the controller can weigh edit e
        // against the others. e tells it where the user came from.
        for (int i = 0; i < kSearchKeyCount; ++i) c.state.names[i] = FromQString(names_[i]->text());
        c.OnEditLeft(e);
      });
    }
    layout_->addStretch();
  }
  void ShowStateOf(CSettingItemDlg_LDAP_AttSearchKey& c) override {
    ShowHeading(c, c.state.heading);
    for (int e = 0; e < kSearchKeyCount; ++e) SetEditText(names_[e], c.state.names[e]);
    // Served once and set back to -1, in the same way as the WEP key pane's focusKey. Values
    // outside the edits are ignored.
    if (c.state.focusEdit >= 0 && c.state.focusEdit < kSearchKeyCount) {
      names_[c.state.focusEdit]->setFocus();
      c.state.focusEdit = -1;
    }
  }

 private:
  QLineEdit* names_[kSearchKeyCount];
};

class OptionalAttributePaneView : public PaneView<CSettingItemDlg_LDAP_AttOptional> {
 public:
  OptionalAttributePaneView(CSettingItemDlg_LDAP_AttOptional& c, QWidget* parent) : PaneView(c, parent) {
    buttons_ = new QButtonGroup(this);
    // The ids 0 and 1 are the values that go into state.option when a radio is clicked.
    for (int i = 0; i < 2; ++i) {
      radios_[i] = new QRadioButton(this);
      buttons_->addButton(radios_[i], i);
      layout_->addWidget(radios_[i]);
    }
    name_ = AddEdit(layout_);
    name_->setMaxLength(static_cast<int>(kLdapNameLongest));
    layout_->addStretch();
    OnSignal(buttons_, &QButtonGroup::idClicked, [](CSettingItemDlg_LDAP_AttOptional& c, int id) {
      c.state.option = id;
      c.OnOptionClicked();
    });
    OnSignal(name_, &QLineEdit::editingFinished, [this](CSettingItemDlg_LDAP_AttOptional& c) {
      c.state.name = FromQString(name_->text());
      c.OnNameLeft();
    });
  }
  void ShowStateOf(CSettingItemDlg_LDAP_AttOptional& c) override {
    ShowHeading(c, c.state.heading);
    radios_[0]->setText(ToQString(c.state.firstLabel));
    radios_[1]->setText(ToQString(c.state.secondLabel));
    // Anything but 1 selects the first radio, so an unexpected option still leaves one of the two
    // checked.
    radios_[c.state.option == 1 ? 1 : 0]->setChecked(true);
    SetEditText(name_, c.state.name);
    name_->setEnabled(c.state.nameEnabled);
  }

 private:
  QButtonGroup* buttons_;
  QRadioButton* radios_[2];
  QLineEdit* name_;
};

// ---- notification error types ----

class ErrorMaskPaneView : public PaneView<CSettingItemDlg_OldNotification_TypeError> {
 public:
  ErrorMaskPaneView(CSettingItemDlg_OldNotification_TypeError& c, QWidget* parent) : PaneView(c, parent) {
    for (int i = 0; i < kErrorTypeBoxes; ++i) {
      boxes_[i] = new QCheckBox(this);
      layout_->addWidget(boxes_[i]);
      // clicked is not raised by setChecked, so ShowStateOf can set the boxes without a blocker.
      OnSignal(boxes_[i], &QCheckBox::clicked, [this](CSettingItemDlg_OldNotification_TypeError& c) {
        // Every box is read again on each click, so the state matches what is on screen even when
        // just one box changed.
        for (int b = 0; b < kErrorTypeBoxes; ++b) c.state.checks[b] = boxes_[b]->isChecked() ? 1 : 0;
        c.OnCheckClicked();
      });
    }
    layout_->addStretch();
  }
  void ShowStateOf(CSettingItemDlg_OldNotification_TypeError& c) override {
    ShowHeading(c, c.state.heading);
    for (int i = 0; i < kErrorTypeBoxes; ++i) {
      boxes_[i]->setText(ToQString(c.state.labels[i]));
      boxes_[i]->setChecked(c.state.checks[i] != 0);
    }
  }

 private:
  QCheckBox* boxes_[kErrorTypeBoxes];
};

class ErrorCountPaneView : public PaneView<CSettingItemDlg_NewNotification_TypeError> {
 public:
  ErrorCountPaneView(CSettingItemDlg_NewNotification_TypeError& c, QWidget* parent) : PaneView(c, parent) {
    types_ = new QListWidget(this);
    types_->setMaximumHeight(64);
    layout_->addWidget(types_);
    auto* row = new QHBoxLayout;
    count_ = AddEdit(row);
    count_->setMaximumWidth(50);
    // Negative numbers of up to five digits can be typed. textEdited comes for unfinished entries
    // too, such as an empty text or a lone "-", so the count in the state is text and need not be
    // a number.
    count_->setValidator(new QIntValidator(-99999, 99999, count_));
    count_label_ = new QLabel(this);
    row->addWidget(count_label_, 1);
    layout_->addLayout(row);
    layout_->addStretch();
    OnSignal(types_, &QListWidget::currentRowChanged, [this](CSettingItemDlg_NewNotification_TypeError& c) { Changed(c); });
    OnSignal(count_, &QLineEdit::textEdited, [this](CSettingItemDlg_NewNotification_TypeError& c) { Changed(c); });
  }
  void ShowStateOf(CSettingItemDlg_NewNotification_TypeError& c) override {
    ShowHeading(c, c.state.heading);
    // Unlike clicked or activated, currentRowChanged is also raised by changes made in code.
    // Without the blocker, clearing and selecting below would run Changed, which writes the
    // passing row and the old count text over the state being shown.
    const QSignalBlocker block(types_);
    // Compares the number of entries and not their texts, so a type renamed in place would keep
    // its old label.
    if (types_->count() != static_cast<int>(c.state.types.size())) {
      types_->clear();
      for (const auto& type : c.state.types) types_->addItem(ToQString(type));
    }
    types_->setCurrentRow(c.state.selected);
    SetEditText(count_, c.state.count);
    count_->setEnabled(c.state.countEnabled);
    count_label_->setText(ToQString(c.state.countLabel));
  }

 private:
  void Changed(CSettingItemDlg_NewNotification_TypeError& c) {
    // No current row is reported as -1 and stored as the first type.
    c.state.selected = types_->currentRow() < 0 ? 0 : types_->currentRow();
    c.state.count = FromQString(count_->text());
    c.OnChanged();
  }
  QListWidget* types_;
  QLineEdit* count_;
  QLabel* count_label_;
};

}  // namespace

// The strings are the kinds under which the views are registered, so each has to stay equal to the
// kind its pane reports; the template arguments pair the view with the controller class it is
// built for.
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
