/*
 * Builds five Qt dialogs for finding, adding and configuring devices, each a thin view over its
 * own controller object. A constructor creates the widgets with fallback captions and wires their
 * signals; ShowStateOf then copies the controller's state into those widgets. Input travels the
 * other way: signal handlers write typed values into the controller's state or call one of its
 * handler methods, and the next refresh draws from that state again. The refresh must not disturb
 * text being typed, so edit fields are rewritten only when their content differs from the state.
 * RegisterSearchViews ties the view classes, which are private to this source file, to their
 * controllers.
 */
#include "fleetdesk/discovery/views/search_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/discovery/unconfig.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;
using winkit::qt::FromQString;

// Finds the caption setter by trying the widget as a label, then a button (push, radio or check),
// then a group box. A widget of another type is left as it is.
void SetText(QWidget* widget, const DialogTexts& texts, int id) {
  const QString text = ToQString(texts.Get(id));
  // An empty text keeps the caption the constructor gave, so "OK" stays "OK" when the table has
  // nothing for that id.
  if (text.isEmpty()) return;
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(text);
}

// Shows an IP address field unless the person is typing in it.
void ShowAddress(QLineEdit* edit, const IpAddressField& field) {
  // The test compares parsed addresses, not strings or keyboard focus. WatchAddress has already
  // stored what was typed, so a refresh during typing normally finds both sides equal and stops
  // here. Calling setText regardless would move the cursor to the end and clear the undo history.
  if (IpAddressField::FromText(FromQString(edit->text())) == field) return;
  // A blank field becomes an empty string, which lets the dotted placeholder show through.
  edit->setText(field.blank ? QString() : ToQString(field.Text()));
}

QLineEdit* AddressEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // Fifteen characters fit the longest dotted address: four groups of three digits and three dots,
  // as in 255.255.255.255.
  edit->setMaxLength(15);
  edit->setPlaceholderText(".   .   .");
  return edit;
}

// ---- the search progress (218 and 216) ----

class DiscoverExecView : public winkit::qt::ControllerView<CDiscoverExec> {
 public:
  DiscoverExecView(CDiscoverExec& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    // Taking the close button away is the visible part of a rule that reject and closeEvent
    // complete: the person cannot dismiss this dialog, only ask for a stop.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QGridLayout(this);
    duration_ = new QLabel(this);
    elapsed_label_ = new QLabel(this);
    elapsed_ = new QProgressBar(this);
    unicast_label_ = new QLabel(this);
    unicast_ = new QProgressBar(this);
    new_label_ = new QLabel(this);
    new_count_ = new QLabel(this);
    second_label_ = new QLabel(this);
    second_count_ = new QLabel(this);
    for (QProgressBar* bar : {elapsed_, unicast_}) bar->setTextVisible(false);
    stop_ = new QPushButton(tr("Stop Searching"), this);
    layout->addWidget(duration_, 0, 0, 1, 2);
    layout->addWidget(elapsed_label_, 1, 0);
    layout->addWidget(elapsed_, 1, 1);
    layout->addWidget(unicast_label_, 2, 0);
    layout->addWidget(unicast_, 2, 1);
    layout->addWidget(new_label_, 3, 0);
    layout->addWidget(new_count_, 3, 1);
    layout->addWidget(second_label_, 4, 0);
    layout->addWidget(second_count_, 4, 1);
    layout->addWidget(stop_, 5, 1, Qt::AlignRight);
    // The click only tells the controller. Nothing in this view closes the dialog, so its end has
    // to come from the controller's side.
    OnSignal(stop_, &QPushButton::clicked, [](CDiscoverExec& c) { c.OnStop(); });
    resize(430, 210);
  }
  void ShowStateOf(CDiscoverExec& c) override {
    const auto& s = c.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    // Set directly instead of through SetText, so an empty text clears this label rather than
    // leaving the earlier one in place.
    duration_->setText(ToQString(s.texts.Get(kIdcExpectedDuration)));
    // The same view serves two dialog templates; the one for requests has no expected duration to
    // show.
    duration_->setVisible(c.TemplateId() != kRequestTemplate);
    SetText(stop_, s.texts, kIdcDiscoverStop);
    SetText(elapsed_label_, s.texts, kIdcElapsedLabel);
    SetText(unicast_label_, s.texts, kIdcUnicastLabel);
    SetText(new_label_, s.texts, kIdcNewDevicesLabel);
    SetText(second_label_, s.texts, kIdcSecondCountLabel);
    ShowBar(elapsed_label_, elapsed_, s.elapsed);
    ShowBar(unicast_label_, unicast_, s.unicast);
    new_count_->setText(ToQString(s.new_devices));
    second_count_->setText(ToQString(s.second_count));
    stop_->setEnabled(s.stop_enabled);
  }
  // Esc and the close box leave the search open.
  void reject() override {}

 protected:
  // Reached by window closes that do not come from the missing title bar button, such as a system
  // shortcut. Ignoring the event keeps the window open, and not calling the base class keeps its
  // own close handling out.
  void closeEvent(QCloseEvent* event) override { event->ignore(); }

 private:
  // Copies one bar's state to the bar and its label together, so the two are enabled and shown as
  // a pair.
  static void ShowBar(QLabel* label, QProgressBar* bar, const ProgressBarState& state) {
    // A range of 0..0 would make Qt draw the bar as busy; an empty bar shows 0 of 1.
    bar->setRange(0, std::max(state.max, 1));
    // Needs the range set first, because QProgressBar ignores a value outside its range. With max
    // 60 and pos 75 the bar shows 60; with max 0 the range is 0 to 1 and the value 0, an empty
    // bar. Raising a negative max to 0 keeps the upper limit of the clamp from falling below the
    // lower one, which std::clamp does not allow.
    bar->setValue(std::clamp(state.pos, 0, std::max(state.max, 0)));
    // The casts give both pointers one type; a braced list in a range-for cannot be deduced from
    // two different ones.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(bar)}) {
      w->setEnabled(state.enabled);
      w->setVisible(state.shown);
    }
  }

  winkit::qt::HostedTimers<CDiscoverExec> timers_;
  QLabel *duration_, *elapsed_label_, *unicast_label_, *new_label_, *new_count_, *second_label_, *second_count_;
  QProgressBar *elapsed_, *unicast_;
  QPushButton* stop_;
};

// ---- Add Device (215) ----

class AddDeviceView : public winkit::qt::ControllerView<CAddDevice> {
 public:
  AddDeviceView(CAddDevice& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    group_ = new QGroupBox(tr("Devices to add"), this);
    auto* grid = new QGridLayout(group_);
    // A button group is exclusive by default, so choosing one way of adding devices clears the
    // previous choice.
    modes_ = new QButtonGroup(this);
    // These two arrays run in parallel: the caption at an index belongs to the id at the same
    // index. Keep their order and the loop's count of 4 in step when changing one.
    const int ids[] = {kAddByAddress, kAddByRange, kAddByFile, kAddByNodeName};
    const char* names[] = {"Specified Address", "Specified Address Range", "Specified Address by File",
                           "Specified Node"};
    for (int i = 0; i < 4; ++i) {
      auto* radio = new QRadioButton(tr(names[i]), group_);
      // The control id doubles as the button id, so idClicked hands the controller its mode
      // constant without a lookup. The same id is the key in radios_ and the text id in
      // ShowStateOf.
      modes_->addButton(radio, ids[i]);
      radios_[ids[i]] = radio;
    }
    single_ = AddressEdit(group_);
    start_ = AddressEdit(group_);
    end_ = AddressEdit(group_);
    from_ = new QLabel(tr("From"), group_);
    to_ = new QLabel(tr("To"), group_);
    file_label_ = new QLabel(tr("File"), group_);
    file_ = new QLineEdit(group_);
    file_->setMaxLength(255);
    file_button_ = new QPushButton(tr("File Name"), group_);
    node_ = new QLineEdit(group_);
    node_->setMaxLength(32);
    grid->addWidget(radios_[kAddByAddress], 0, 0, 1, 2);
    grid->addWidget(single_, 0, 2, 1, 2);
    grid->addWidget(radios_[kAddByRange], 1, 0, 1, 4);
    grid->addWidget(from_, 2, 0);
    grid->addWidget(start_, 2, 1);
    grid->addWidget(to_, 2, 2);
    grid->addWidget(end_, 2, 3);
    grid->addWidget(radios_[kAddByFile], 3, 0, 1, 4);
    grid->addWidget(file_label_, 4, 0);
    grid->addWidget(file_, 4, 1, 1, 2);
    grid->addWidget(file_button_, 4, 3);
    grid->addWidget(radios_[kAddByNodeName], 5, 0, 1, 2);
    grid->addWidget(node_, 5, 2, 1, 2);
    layout->addWidget(group_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(tr("OK"), this);
    close_ = new QPushButton(tr("Close"), this);
    help_ = new QPushButton(tr("Help"), this);
    ok_->setDefault(true);
    buttons->addStretch();
    for (QPushButton* b : {ok_, close_, help_}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // OK and Close go through the dialog's own accept and reject slots, while the other connected
    // controls report straight to the controller.
    connect(ok_, &QPushButton::clicked, this, &AddDeviceView::accept);
    connect(close_, &QPushButton::clicked, this, &AddDeviceView::reject);
    OnSignal(file_button_, &QPushButton::clicked, [](CAddDevice& c) { c.OnFileNameButton(); });
    // idClicked comes from a click, not from setChecked, so the refresh can select a radio button
    // without looking like a mode change.
    OnSignal(modes_, &QButtonGroup::idClicked, [](CAddDevice& c, int id) { c.OnModeButton(id); });
    // Each edit is paired with its own state field and control id: typing in the start box updates
    // range_start and reports kIdcRangeStart.
    WatchAddress(single_, Guard(c.state.single_address), kIdcSingleAddress);
    WatchAddress(start_, Guard(c.state.range_start), kIdcRangeStart);
    WatchAddress(end_, Guard(c.state.range_end), kIdcRangeEnd);
    // textEdited is emitted for typing but not for setText, so a refresh does not echo back here.
    // The text is stored before OnFieldFocus runs, so the controller already sees the new value
    // when it reacts.
    OnSignal(file_, &QLineEdit::textEdited, [](CAddDevice& c, const QString& t) {
      c.state.list_file = FromQString(t);
      c.OnFieldFocus(kIdcListFile);
    });
    OnSignal(node_, &QLineEdit::textEdited, [](CAddDevice& c, const QString& t) {
      c.state.node_name = FromQString(t);
      c.OnFieldFocus(kIdcNodeName);
    });
    resize(460, 260);
  }
  void ShowStateOf(CAddDevice& c) override {
    const auto& s = c.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    for (auto& [id, radio] : radios_) {
      SetText(radio, s.texts, id);
      // The order of the loop does not matter. In an exclusive group Qt refuses to uncheck the
      // checked button directly, and checking the new one releases the old. If the mode matches
      // none of the ids, the earlier selection therefore stays.
      radio->setChecked(id == s.mode);
    }
    SetText(from_, s.texts, 2112);
    SetText(to_, s.texts, 2113);
    SetText(file_label_, s.texts, 2114);
    SetText(file_button_, s.texts, kIdcFileNameButton);
    SetText(group_, s.texts, 2189);
    SetText(ok_, s.texts, 1);
    SetText(close_, s.texts, 2);
    SetText(help_, s.texts, 57670);
    ShowAddress(single_, s.single_address);
    ShowAddress(start_, s.range_start);
    ShowAddress(end_, s.range_end);
    // Both plain text fields are written only on a difference, for the same reason as the
    // addresses: the cursor must stay where the person is typing.
    if (FromQString(file_->text()) != s.list_file) file_->setText(ToQString(s.list_file));
    if (FromQString(node_->text()) != s.node_name) node_->setText(ToQString(s.node_name));
    // One flag governs these buttons together; the radio buttons and edit fields are not affected
    // by it.
    for (QPushButton* b : {ok_, close_, file_button_, help_}) b->setEnabled(s.buttons_enabled);
  }

 private:
  // Parses the whole text again on each edit and stores the result through a guarded pointer. When
  // that pointer yields null the store is skipped, but the controller is still told which control
  // was edited.
  void WatchAddress(QLineEdit* edit, winkit::Guarded<IpAddressField> field, int control_id) {
    OnSignal(edit, &QLineEdit::textEdited, [field, control_id](CAddDevice& c, const QString& t) {
      if (IpAddressField* typed = field.Get()) *typed = IpAddressField::FromText(FromQString(t));
      c.OnFieldFocus(control_id);
    });
  }

  QGroupBox* group_;
  QButtonGroup* modes_;
  std::map<int, QRadioButton*> radios_;
  QLineEdit *single_, *start_, *end_, *file_, *node_;
  QLabel *from_, *to_, *file_label_;
  QPushButton *file_button_, *ok_, *close_, *help_;
};

// ---- the add-device result (245) ----

class AddDeviceResultView : public winkit::qt::ControllerView<CAddDeviceResultDlg> {
 public:
  // A warning icon beside a wrapping message, with OK closing the dialog and the report button
  // leaving it open.
  AddDeviceResultView(CAddDeviceResultDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    icon_ = new QLabel(this);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon_->setAlignment(Qt::AlignTop);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    top->addWidget(icon_);
    top->addWidget(text_, 1);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    report_ = new QPushButton(tr("Failed List"), this);
    ok_ = new QPushButton(tr("OK"), this);
    ok_->setDefault(true);
    buttons->addWidget(report_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    OnSignal(report_, &QPushButton::clicked, [](CAddDeviceResultDlg& c) { c.OnReportButton(); });
    connect(ok_, &QPushButton::clicked, this, &AddDeviceResultView::accept);
    resize(420, 150);
  }
  void ShowStateOf(CAddDeviceResultDlg& c) override {
    setWindowTitle(ToQString(c.texts.Get(0)));
    SetText(text_, c.texts, 2286);
    SetText(report_, c.texts, 2283);
    // A hidden label takes no room in the layout, so without the icon the message gets the full
    // width.
    icon_->setVisible(c.icon_shown);
  }

 private:
  QLabel *icon_, *text_;
  QPushButton *report_, *ok_;
};

// ---- the unconfigured devices (214) ----

class UnconfiguredListView : public winkit::qt::ControllerView<CUnconfigList> {
 public:
  UnconfiguredListView(CUnconfigList& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    explanation_ = new QLabel(this);
    explanation_->setWordWrap(true);
    // The control works on the controller's own list state through a guard, so the view keeps no
    // second copy of the rows.
    list_ = new winkit::qt::ListControl(Guard(c.state.list), this);
    // The list never shows a horizontal scroll bar.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(explanation_);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    configure_ = new QPushButton(tr("Configure"), this);
    close_ = new QPushButton(tr("Close"), this);
    buttons->addStretch();
    buttons->addWidget(configure_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    // SetChangeHandler takes a plain callback rather than a Qt signal, so OnSignal cannot be used;
    // WhileLive ties the call to the controller's lifetime instead.
    list_->SetChangeHandler(WhileLive([](CUnconfigList& c) { c.OnListChanged(); }));
    // Focus moves to Configure at once, but the controller's handler is put off with Later. It
    // then runs after the tree widget has finished its own double-click processing, so it may
    // change the list without pulling rows from under Qt.
    OnSignal(list_, &QTreeWidget::itemDoubleClicked, [this](CUnconfigList&) {
      configure_->setFocus();
      Later([](CUnconfigList& c) { c.OnListDoubleClick(); });
    });
    OnSignal(configure_, &QPushButton::clicked, [](CUnconfigList& c) { c.OnConfigure(); });
    // Close ends the dialog with accept, in line with its caption, which comes from text 1, the id
    // the other dialogs here use for OK.
    connect(close_, &QPushButton::clicked, this, &UnconfiguredListView::accept);
    resize(360, 300);
  }
  void ShowStateOf(CUnconfigList& c) override {
    const auto& s = c.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    SetText(explanation_, s.texts, 2106);
    SetText(configure_, s.texts, 2107);
    SetText(close_, s.texts, 1);
    list_->ShowState();
    list_->setEnabled(s.list_enabled);
    configure_->setEnabled(s.configure_enabled);
  }

 private:
  QLabel* explanation_;
  winkit::qt::ListControl* list_;
  QPushButton *configure_, *close_;
};

// ---- one unconfigured device (213) ----

class UnconfiguredSetupView : public winkit::qt::ControllerView<CSettingUnconfigureDevice> {
 public:
  UnconfiguredSetupView(CSettingUnconfigureDevice& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    address_label_ = new QLabel(tr("IP Address"), this);
    mask_label_ = new QLabel(tr("Subnet Mask"), this);
    gateway_label_ = new QLabel(tr("Gateway"), this);
    address_ = AddressEdit(this);
    mask_ = AddressEdit(this);
    gateway_ = AddressEdit(this);
    grid->addWidget(address_label_, 0, 0);
    grid->addWidget(address_, 0, 1);
    grid->addWidget(mask_label_, 1, 0);
    grid->addWidget(mask_, 1, 1);
    grid->addWidget(gateway_label_, 2, 0);
    grid->addWidget(gateway_, 2, 1);
    layout->addLayout(grid);
    group_ = new QGroupBox(tr("Method"), this);
    auto* radios = new QHBoxLayout(group_);
    methods_ = new QButtonGroup(this);
    // The position in this array is the method number itself: it becomes the button id, is stored
    // unchanged in state.method and selects the caption. Reordering the names would change what a
    // stored number means.
    const char* names[] = {"Auto", "Static", "DHCP", "RARP", "Bootp"};
    for (int i = 0; i < 5; ++i) {
      auto* radio = new QRadioButton(tr(names[i]), group_);
      methods_->addButton(radio, i);
      radios->addWidget(radio);
    }
    layout->addWidget(group_);
    apipa_ = new QCheckBox(tr("APIPA"), this);
    apipa_->setVisible(false);  // kept checked, never offered
    apipa_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    help_ = new QPushButton(tr("Help"), this);
    ok_->setDefault(true);
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &UnconfiguredSetupView::accept);
    connect(cancel_, &QPushButton::clicked, this, &UnconfiguredSetupView::reject);
    // Only stores the number; no controller method is called, so the choice has no further effect
    // until the state is read.
    OnSignal(methods_, &QButtonGroup::idClicked, [](CSettingUnconfigureDevice& c, int id) { c.state.method = id; });
    WatchAddress(address_, Guard(c.state.address));
    WatchAddress(mask_, Guard(c.state.mask));
    WatchAddress(gateway_, Guard(c.state.gateway));
    resize(400, 220);
  }
  void ShowStateOf(CSettingUnconfigureDevice& c) override {
    const auto& s = c.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    SetText(address_label_, s.texts, 2099);
    SetText(mask_label_, s.texts, 2100);
    SetText(gateway_label_, s.texts, 2101);
    SetText(group_, s.texts, 2104);
    // Caption ids follow the method number: DHCP is 2, so its text is 2095. The range ends at 2097
    // for Bootp.
    for (int i = 0; i < 5; ++i) {
      SetText(methods_->button(i), s.texts, 2093 + i);
      methods_->button(i)->setChecked(i == s.method);
    }
    SetText(ok_, s.texts, 1);
    SetText(cancel_, s.texts, 2);
    SetText(help_, s.texts, 57670);
    apipa_->setChecked(s.apipa);
    ShowAddress(address_, s.address);
    ShowAddress(mask_, s.mask);
    ShowAddress(gateway_, s.gateway);
    // The list type is spelled out because the pointers have different widget types. Cancel is
    // left out, so the dialog can still be left while input is disabled. Disabling the group box
    // also disables the radio buttons inside it.
    for (QWidget* w : std::initializer_list<QWidget*>{address_label_, mask_label_, gateway_label_, group_, ok_,
                                                      address_, mask_, gateway_}) {
      w->setEnabled(s.input_enabled);
    }
  }

 private:
  // Stores the parsed address before OnAddressEdited runs. Unlike its namesake in AddDeviceView it
  // passes no control id, so the controller learns that an address changed but not which one.
  void WatchAddress(QLineEdit* edit, winkit::Guarded<IpAddressField> field) {
    OnSignal(edit, &QLineEdit::textEdited, [field](CSettingUnconfigureDevice& c, const QString& t) {
      if (IpAddressField* typed = field.Get()) *typed = IpAddressField::FromText(FromQString(t));
      c.OnAddressEdited();
    });
  }

  QLabel *address_label_, *mask_label_, *gateway_label_;
  QLineEdit *address_, *mask_, *gateway_;
  QGroupBox* group_;
  QButtonGroup* methods_;
  QCheckBox* apipa_;
  QPushButton *ok_, *cancel_, *help_;
};

}  // namespace

// The view classes sit in an unnamed namespace, so this function is how other files reach them. A
// new view added here needs its own line.
void RegisterSearchViews() {
  winkit::qt::RegisterViewOf<DiscoverExecView, CDiscoverExec>("discover-exec");
  winkit::qt::RegisterViewOf<AddDeviceView, CAddDevice>("add-device");
  winkit::qt::RegisterViewOf<AddDeviceResultView, CAddDeviceResultDlg>("add-device-result");
  winkit::qt::RegisterViewOf<UnconfiguredListView, CUnconfigList>("unconfigured-list");
  winkit::qt::RegisterViewOf<UnconfiguredSetupView, CSettingUnconfigureDevice>("unconfigured-setup");
}

}  // namespace fleetdesk::views
