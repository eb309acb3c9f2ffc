#include "fleetdesk/logsettings/views/logsettings_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "fleetdesk/device_table.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "fleetdesk/logsettings/local_log_settings_dialog.h"
#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "fleetdesk/logsettings/log_settings_sheet.h"
#include "fleetdesk/logsettings/notification_dialogs.h"
#include "fleetdesk/logsettings/schedule_texts.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/property_sheet_view.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

// Resource 1050: status 2180, bar 1094, Cancel 2. The bar takes the whole total.
template <class ProgressDialog>
class ProgressView : public winkit::qt::DialogView {
 public:
  ProgressView(ProgressDialog& c, QWidget* parent)
      : DialogView(c, parent), c_(c), timers_([&c](int id) { c.OnTimer(id); }) {
    c_.SetTimerHost(&timers_);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setMinimumWidth(320);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progress");
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("cancel");
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  }
  ~ProgressView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }
  void ShowState() override {
    const ProgressWindow shown = c_.Window();
    setWindowTitle(ToQString(shown.title));
    status_->setText(ToQString(shown.status));
    bar_->setRange(0, shown.range_max);
    bar_->setValue(shown.position);
    cancel_->setText(shown.cancel_text.empty() ? QStringLiteral("Cancel") : ToQString(shown.cancel_text));
    cancel_->setEnabled(shown.cancel_enabled);
    if (shown.busy) setCursor(Qt::WaitCursor);
  }
  // Cancel, Escape and the close box ask the run to stop and wait for it; once collecting
  // is over (Cancel disabled) they do nothing.
  void reject() override {
    if (cancel_->isEnabled()) c_.OnCancel();
  }

 private:
  ProgressDialog& c_;
  winkit::qt::QtTimers timers_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

// Dialog 242: server and port, the authentication method with NTLM, user and the two
// masked password edits, and SMTP over SSL/TLS with the certificate check.
class SmtpAuthView : public winkit::qt::DialogView {
 public:
  SmtpAuthView(CSmtpAuthSettingDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    auto* server_form = new QFormLayout;
    server_ = Edit("server", kSmtpServerMaxChars);
    port_ = Edit("port", kSmtpPortMaxDigits);
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), port_));
    server_label_ = new QLabel(this);
    port_label_ = new QLabel(this);
    server_form->addRow(server_label_, server_);
    server_form->addRow(port_label_, port_);
    layout->addLayout(server_form);

    method_box_ = new QGroupBox(this);
    auto* method_layout = new QVBoxLayout(method_box_);
    none_ = Radio("auth-none", method_box_);
    smtp_auth_ = Radio("auth-smtp", method_box_);
    ntlm_ = new QCheckBox(method_box_);
    ntlm_->setObjectName("ntlm");
    method_layout->addWidget(none_);
    method_layout->addWidget(smtp_auth_);
    method_layout->addWidget(ntlm_);
    auth_box_ = new QGroupBox(method_box_);
    auto* auth_form = new QFormLayout(auth_box_);
    user_ = Edit("user", kSmtpUserMaxChars);
    password_ = Edit("password", kSmtpPasswordMaxChars);
    password_again_ = Edit("password-again", kSmtpPasswordMaxChars);
    password_->setEchoMode(QLineEdit::Password);
    password_again_->setEchoMode(QLineEdit::Password);
    domain_ = Edit("domain", kNtlmDomainMaxChars);
    user_label_ = new QLabel(auth_box_);
    password_label_ = new QLabel(auth_box_);
    again_label_ = new QLabel(auth_box_);
    domain_label_ = new QLabel(auth_box_);
    auth_form->addRow(user_label_, user_);
    auth_form->addRow(password_label_, password_);
    auth_form->addRow(again_label_, password_again_);
    auth_form->addRow(domain_label_, domain_);
    method_layout->addWidget(auth_box_);
    layout->addWidget(method_box_);

    tls_box_ = new QGroupBox(this);
    auto* tls_layout = new QVBoxLayout(tls_box_);
    plain_ = Radio("encrypt-none", tls_box_);
    ssl_ = Radio("encrypt-ssl", tls_box_);
    tls_ = Radio("encrypt-tls", tls_box_);
    certificate_ = new QCheckBox(tls_box_);
    certificate_->setObjectName("certificate");
    for (QWidget* w : std::initializer_list<QWidget*>{plain_, ssl_, tls_, certificate_}) tls_layout->addWidget(w);
    layout->addWidget(tls_box_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);

    auto* methods = new QButtonGroup(this);
    methods->addButton(none_, 0);
    methods->addButton(smtp_auth_, 1);
    connect(methods, &QButtonGroup::idClicked, this, [this](int id) { Take(); c_.OnAuthMethod(id); });
    auto* encryptions = new QButtonGroup(this);
    encryptions->addButton(plain_, 0);
    encryptions->addButton(ssl_, 1);
    encryptions->addButton(tls_, 2);
    connect(encryptions, &QButtonGroup::idClicked, this, [this](int id) { Take(); c_.OnEncryption(id); });
    connect(ntlm_, &QCheckBox::clicked, this, [this](bool on) { Take(); c_.OnNtlm(on); });
    for (QLineEdit* edit : {password_, password_again_}) {
      connect(edit, &QLineEdit::textEdited, this, [this] { Take(); c_.OnPasswordChanged(); });
    }
  }
  void ShowState() override {
    showing_ = true;
    setWindowTitle(ToQString(c_.Text(0)));
    server_label_->setText(ToQString(c_.Text(2252)));
    port_label_->setText(ToQString(c_.Text(2253)));
    method_box_->setTitle(ToQString(c_.Text(2258)));
    none_->setText(ToQString(c_.Text(2259)));
    smtp_auth_->setText(ToQString(c_.Text(2260)));
    ntlm_->setText(ToQString(c_.Text(2281)));
    auth_box_->setTitle(ToQString(c_.Text(2262)));
    user_label_->setText(ToQString(c_.Text(2263)));
    password_label_->setText(ToQString(c_.Text(2266)));
    again_label_->setText(ToQString(c_.Text(2265)));
    domain_label_->setText(ToQString(c_.Text(2287)));
    tls_box_->setTitle(ToQString(c_.Text(2282)));
    plain_->setText(ToQString(c_.Text(2291)));
    ssl_->setText(ToQString(c_.Text(2292)));
    tls_->setText(ToQString(c_.Text(2293)));
    certificate_->setText(ToQString(c_.Text(2286)));
    const SmtpAuthForm& f = c_.form;
    SetText(server_, f.server);
    SetText(port_, f.port);
    SetText(user_, f.user);
    SetText(password_, f.password);
    SetText(password_again_, f.password_again);
    SetText(domain_, f.domain);
    (f.auth_method == 1 ? smtp_auth_ : none_)->setChecked(true);
    ntlm_->setChecked(f.ntlm);
    (f.encryption == 1 ? ssl_ : f.encryption == 2 ? tls_ : plain_)->setChecked(true);
    certificate_->setChecked(f.check_certificate);
    const SmtpAuthEnabled& e = c_.enabled;
    for (QWidget* w : std::initializer_list<QWidget*>{auth_box_, user_, password_, password_again_, server_, port_,
                                                       ntlm_, user_label_, password_label_, again_label_}) {
      w->setEnabled(e.smtp_auth);
    }
    domain_->setEnabled(e.domain);
    domain_label_->setEnabled(e.domain);
    certificate_->setEnabled(e.certificate);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(e.ok && e.buttons);
    buttons_->button(QDialogButtonBox::Cancel)->setEnabled(e.buttons);
    showing_ = false;
  }
  void accept() override {
    Take();
    DialogView::accept();
  }

 private:
  QLineEdit* Edit(const char* name, int max_length) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(max_length);
    return edit;
  }
  QRadioButton* Radio(const char* name, QWidget* parent) {
    auto* radio = new QRadioButton(parent);
    radio->setObjectName(name);
    return radio;
  }
  static void SetText(QLineEdit* edit, const std::u16string& text) {
    const QString shown = ToQString(text);
    if (edit->text() != shown) edit->setText(shown);
  }
  // The widgets into the form before a handler runs.
  void Take() {
    if (showing_) return;
    SmtpAuthForm& f = c_.form;
    f.server = winkit::qt::FromQString(server_->text());
    f.port = winkit::qt::FromQString(port_->text());
    f.user = winkit::qt::FromQString(user_->text());
    f.password = winkit::qt::FromQString(password_->text());
    f.password_again = winkit::qt::FromQString(password_again_->text());
    f.domain = winkit::qt::FromQString(domain_->text());
    f.check_certificate = certificate_->isChecked();
    f.ntlm = ntlm_->isChecked();
  }

  CSmtpAuthSettingDlg& c_;
  bool showing_ = false;
  QLineEdit *server_, *port_, *user_, *password_, *password_again_, *domain_;
  QLabel *server_label_, *port_label_, *user_label_, *password_label_, *again_label_, *domain_label_;
  QGroupBox *method_box_, *auth_box_, *tls_box_;
  QRadioButton *none_, *smtp_auth_, *plain_, *ssl_, *tls_;
  QCheckBox *ntlm_, *certificate_;
  QDialogButtonBox* buttons_;
};

// What the views of controls by id share: widgets by control id, edits bound to texts, and
// handlers run after the toolkit's signal returned.
template <class Base>
class ControlWidgets : public Base {
 public:
  using Base::Base;

 protected:
  virtual void ShowMore() {}
  template <class W>
  W* Add(int id, QWidget* parent = nullptr) {
    auto* widget = new W(parent != nullptr ? parent : this);
    widget->setObjectName(ControlName(id));
    widgets_[id] = widget;
    return widget;
  }
  QPushButton* Button(int id, std::function<void()> handler, QWidget* parent = nullptr) {
    auto* button = Add<QPushButton>(id, parent);
    QObject::connect(button, &QPushButton::clicked, [this, handler] { Later(handler); });
    return button;
  }
  // An edit that writes what is typed into *text (then calls `changed`, when given) and
  // shows *text in ShowEdits.
  QLineEdit* BoundEdit(int id, std::u16string* text, int max_length, QWidget* parent,
                       std::function<void()> changed) {
    auto* edit = Add<QLineEdit>(id, parent);
    edit->setMaxLength(max_length);
    edits_[edit] = text;
    QObject::connect(edit, &QLineEdit::textEdited, [text, changed](const QString& typed) {
      *text = winkit::qt::FromQString(typed);
      if (changed) changed();
    });
    return edit;
  }
  void ShowEdits() {
    for (auto& [edit, text] : edits_) {
      const QString shown = ToQString(*text);
      if (edit->text() != shown) edit->setText(shown);
    }
  }
  void Later(std::function<void()> work) { QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection); }

  std::map<int, QWidget*> widgets_;
  std::map<QLineEdit*, std::u16string*> edits_;
  bool showing_ = false;
};

// What the log settings pages share: widgets by control id with the page's control states,
// edits bound to the page's texts, check boxes to its flags.
class LogPageView : public ControlWidgets<winkit::qt::PageView> {
 public:
  LogPageView(SettingsPage& page, QWidget* parent) : ControlWidgets(parent), page_(page) {}
  void ShowState() override {
    showing_ = true;
    for (auto& [id, widget] : widgets_) ApplyControlState(widget, page_.controls.At(id));
    ShowEdits();
    for (auto& [box, flag] : flags_) box->setChecked(*flag);
    ShowMore();
    showing_ = false;
  }

 protected:
  QLineEdit* Edit(int id, std::u16string* text, int max_length, QWidget* parent = nullptr) {
    return BoundEdit(id, text, max_length, parent, nullptr);
  }
  QCheckBox* Flag(int id, bool* flag, QWidget* parent = nullptr) {
    auto* box = Add<QCheckBox>(id, parent);
    flags_[box] = flag;
    connect(box, &QCheckBox::toggled, [this, flag](bool on) {
      if (!showing_) *flag = on;
    });
    return box;
  }

  SettingsPage& page_;
  std::map<QCheckBox*, bool*> flags_;
};

class LogSchedulePageView : public LogPageView {
 public:
  LogSchedulePageView(CLogSettingsSchedule& page, QWidget* parent) : LogPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* last = new QHBoxLayout;
    last->addWidget(Add<QLabel>(kIdcLastCollectionLabel));
    last->addWidget(Add<QLabel>(kIdcLastCollection), 1);
    last->addWidget(Button(kIdcCollectNow, [this] { p_.OnCollectNow(); }));
    layout->addLayout(last);
    auto* recovery = Add<QCheckBox>(kIdcScheduleRecovery);
    connect(recovery, &QCheckBox::clicked, [this](bool on) { Later([this, on] { p_.OnRecovery(on); }); });
    layout->addWidget(recovery);
    auto* row = new QHBoxLayout;
    list_ = new winkit::qt::ListControl(p_.schedules, this);
    list_->setObjectName(ControlName(kIdcLogSchedules));
    list_->SetChangeHandler([this] { Later([this] { p_.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(kIdcLogScheduleAdd, [this] { p_.OnAdd(); }));
    buttons->addWidget(Button(kIdcLogScheduleEdit, [this] { p_.OnEdit(); }));
    buttons->addWidget(Button(kIdcLogScheduleDelete, [this] { p_.OnDelete(); }));
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row, 1);
    auto* local = Add<QLabel>(kIdcLocalSchedulesText);
    local->setWordWrap(true);
    layout->addWidget(local);
    layout->addWidget(Button(kIdcSendLocalSchedules, [this] { p_.OnSendLocalSchedules(); }), 0, Qt::AlignLeft);
    auto* all = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    all->setContext(Qt::WidgetWithChildrenShortcut);
    connect(all, &QShortcut::activated, [this] { Later([this] { p_.OnSelectAll(); }); });
  }
  void ShowMore() override {
    static_cast<QCheckBox*>(widgets_[kIdcScheduleRecovery])->setChecked(p_.controls.Checked(kIdcScheduleRecovery));
    list_->ShowState();
  }

 private:
  CLogSettingsSchedule& p_;
  winkit::qt::ListControl* list_;
};

class LogMailPageView : public LogPageView {
 public:
  LogMailPageView(CLogSettingsSend& page, QWidget* parent) : LogPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* explanation = Add<QLabel>(kIdcMailExplanation);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* form = new QFormLayout;
    form->addRow(Add<QLabel>(kIdcMailServerLabel), Edit(kIdcMailServer, &p_.server, kLogMailServerMaxChars));
    auto* port_row = new QHBoxLayout;
    auto* port = Edit(kIdcMailPort, &p_.port, 5);
    port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), port));
    port_row->addWidget(port);
    port_row->addWidget(Button(kIdcMailServerSettings, [this] { p_.OnMailServerSettings(); }));
    form->addRow(Add<QLabel>(kIdcMailPortLabel), port_row);
    form->addRow(Add<QLabel>(kIdcMailFromLabel), Edit(kIdcMailFrom, &p_.from, kLogMailAddressMaxChars));
    layout->addLayout(form);
    auto* csv = Add<QGroupBox>(kIdcCsvGroup);
    auto* csv_layout = new QFormLayout(csv);
    csv_layout->addRow(Flag(kIdcNetworkLogCsv, &p_.network_log_csv, csv));
    csv_layout->addRow(Flag(kIdcLocalLogCsv, &p_.local_log_csv, csv));
    csv_layout->addRow(Flag(kIdcNetworkListCsv, &p_.network_list_csv, csv));
    csv_layout->addRow(Add<QLabel>(kIdcCsvToLabel, csv), Edit(kIdcCsvTo, &p_.csv_to, kLogMailAddressMaxChars, csv));
    layout->addWidget(csv);
    auto* xml = Add<QGroupBox>(kIdcXmlGroup);
    auto* xml_layout = new QFormLayout(xml);
    xml_layout->addRow(Flag(kIdcNetworkLogXml, &p_.network_log_xml, xml));
    xml_layout->addRow(Flag(kIdcLocalLogXml, &p_.local_log_xml, xml));
    xml_layout->addRow(Add<QLabel>(kIdcXmlToLabel, xml), Edit(kIdcXmlTo, &p_.xml_to, kLogMailAddressMaxChars, xml));
    layout->addWidget(xml);
    layout->addStretch();
    // The mail address key filters.
    for (auto [id, mode] : {std::pair{int(kIdcCsvTo), MailAddressMode::kList}, std::pair{int(kIdcXmlTo), MailAddressMode::kList},
                            std::pair{int(kIdcMailFrom), MailAddressMode::kSingle}}) {
      auto* edit = static_cast<QLineEdit*>(widgets_[id]);
      filters_[edit] = mode;
      edit->installEventFilter(this);
    }
  }
  void ShowMore() override {
    if (p_.focus != 0 && widgets_.count(p_.focus) != 0) {
      widgets_[p_.focus]->setFocus();
      p_.focus = 0;
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto it = filters_.find(static_cast<QLineEdit*>(watched));
    if (it != filters_.end() && event->type() == QEvent::KeyPress) {
      const QString typed = static_cast<QKeyEvent*>(event)->text();
      if (typed.size() == 1 && !MailAddressKeyFilter(typed.at(0).unicode(), winkit::qt::FromQString(it->first->text()), it->second)) {
        return true;
      }
    }
    return LogPageView::eventFilter(watched, event);
  }

 private:
  CLogSettingsSend& p_;
  std::map<QLineEdit*, MailAddressMode> filters_;
};

class LogFormatPageView : public LogPageView {
 public:
  LogFormatPageView(CLogSettingsFormat& page, QWidget* parent) : LogPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* style = Add<QGroupBox>(kIdcStyleGroup);
    auto* style_layout = new QVBoxLayout(style);
    auto* styles = new QButtonGroup(this);
    for (int i : {0, 1}) {
      auto* radio = Add<QRadioButton>(i == 0 ? kIdcStyleFirst : kIdcStyleSecond, style);
      styles->addButton(radio, i);
      style_layout->addWidget(radio);
    }
    style_layout->addWidget(Flag(kIdcReflectStyle, &p_.reflect_style, style));
    connect(styles, &QButtonGroup::idClicked, [this](int id) { Later([this, id] { p_.OnStyle(id); }); });
    layout->addWidget(style);
    auto* columns = Add<QGroupBox>(kIdcColumnsGroup);
    auto* column_layout = new QVBoxLayout(columns);
    auto* choices = new QButtonGroup(this);
    for (int i : {0, 1}) {
      auto* radio = Add<QRadioButton>(i == 0 ? kIdcColumnsFirst : kIdcColumnsSecond, columns);
      choices->addButton(radio, i);
      column_layout->addWidget(radio);
    }
    column_layout->addWidget(Button(kIdcColumnGroups, [this] { p_.OnColumnGroups(); }, columns), 0, Qt::AlignLeft);
    column_layout->addWidget(Flag(kIdcReflectColumns, &p_.reflect_columns, columns));
    connect(choices, &QButtonGroup::idClicked, [this](int id) { Later([this, id] { p_.OnColumns(id); }); });
    layout->addWidget(columns);
    auto* views = new QHBoxLayout;
    views->addWidget(Button(kIdcViewNetworkLog, [this] { p_.OnViewNetworkLog(); }));
    views->addWidget(Button(kIdcViewLocalLog, [this] { p_.OnViewLocalLog(); }));
    layout->addLayout(views);
    layout->addStretch();
  }
  void ShowMore() override {
    for (int id : {int(kIdcStyleFirst), int(kIdcStyleSecond), int(kIdcColumnsFirst), int(kIdcColumnsSecond)}) {
      static_cast<QRadioButton*>(widgets_[id])->setChecked(p_.controls.Checked(id));
    }
  }

 private:
  CLogSettingsFormat& p_;
};

// Dialogs whose controller keeps its controls as ControlStates: widgets by control id,
// edits bound to the controller's texts, check boxes to its check marks.
class ControlsView : public ControlWidgets<winkit::qt::DialogView> {
 public:
  ControlsView(winkit::DialogController& c, ControlStates& controls, QWidget* parent)
      : ControlWidgets(c, parent), controls_(controls) {}
  void ShowState() override {
    showing_ = true;
    if (!controls_.Text(0).empty()) setWindowTitle(ToQString(controls_.Text(0)));
    for (auto& [id, widget] : widgets_) {
      ApplyControlState(widget, controls_.At(id));
      if (auto* box = qobject_cast<QCheckBox*>(widget)) box->setChecked(controls_.Checked(id));
    }
    ShowEdits();
    if (buttons_ != nullptr) {
      buttons_->button(QDialogButtonBox::Ok)->setEnabled(controls_.Enabled(1));
      if (!controls_.Text(1).empty()) buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(controls_.Text(1)));
      if (!controls_.Text(2).empty()) buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(controls_.Text(2)));
    }
    ShowMore();
    showing_ = false;
  }

 protected:
  QCheckBox* Check(int id, QWidget* parent = nullptr) {
    auto* box = Add<QCheckBox>(id, parent);
    connect(box, &QCheckBox::toggled, [this, id](bool on) {
      if (!showing_) controls_.Check(id, on);
    });
    return box;
  }
  QLineEdit* Edit(int id, std::u16string* text, int max_length, std::function<void()> changed = nullptr) {
    return BoundEdit(id, text, max_length, nullptr, std::move(changed));
  }
  QDialogButtonBox* OkCancel() { return buttons_ = MakeOkCancel(); }

  ControlStates& controls_;
  QDialogButtonBox* buttons_ = nullptr;
};

// A key filter of mail address edits.
class AddressFilter : public QObject {
 public:
  AddressFilter(QLineEdit* edit, size_t scan) : QObject(edit), edit_(edit), scan_(scan) { edit->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const QString typed = static_cast<QKeyEvent*>(event)->text();
      if (typed.size() == 1 &&
          !NotificationAddressKeyFilter(typed.at(0).unicode(), winkit::qt::FromQString(edit_->text()), scan_)) {
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QLineEdit* edit_;
  size_t scan_;
};

class NtfSettingsView : public ControlsView {
 public:
  NtfSettingsView(CNtfSettingsDlg& c, QWidget* parent) : ControlsView(c, c.controls, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(Add<QLabel>(1106), Edit(kIdcNtfServer, &c_.server, 64));
    form->addRow(Add<QLabel>(1112), Edit(kIdcNtfPort, &c_.port, 5));
    form->addRow(Add<QLabel>(1107), Edit(kIdcNtfFrom, &c_.from, 255));
    new AddressFilter(static_cast<QLineEdit*>(widgets_[kIdcNtfFrom]), 512);
    layout->addLayout(form);
    layout->addWidget(Button(kIdcNtfAccount, [this] { c_.OnAccountSettings(); }), 0, Qt::AlignLeft);
    layout->addWidget(Add<QLabel>(1108));
    list_ = new winkit::qt::ListControl(c_.admins, this);
    list_->setObjectName(ControlName(kIdcNtfAdmins));
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(Button(kIdcNtfAdd, [this] { c_.OnAdd(); }));
    row->addWidget(Button(kIdcNtfEdit, [this] { c_.OnEdit(); }));
    row->addWidget(Button(kIdcNtfDelete, [this] { c_.OnDelete(); }));
    layout->addLayout(row);
    layout->addWidget(OkCancel());
  }
  void ShowMore() override { list_->ShowState(); }

 private:
  CNtfSettingsDlg& c_;
  winkit::qt::ListControl* list_;
};

class NtfAdminView : public ControlsView {
 public:
  NtfAdminView(CNtfAdminSettingsDlg& c, QWidget* parent) : ControlsView(c, c.controls, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(Add<QLabel>(1126), Edit(kIdcAdminName, &c_.name, 128, [this] { c_.OnNameChanged(); }));
    form->addRow(Add<QLabel>(1127), Edit(kIdcAdminAddress, &c_.address, 255));
    new AddressFilter(static_cast<QLineEdit*>(widgets_[kIdcAdminAddress]), 256);
    filter_ = Add<QComboBox>(kIdcAdminFilter);
    connect(filter_, &QComboBox::activated, [this](int i) { c_.filter_choice = i; });
    form->addRow(Add<QLabel>(1128), filter_);
    layout->addLayout(form);
    for (int id : {int(kIdcAdminUrl), int(kIdcAdminRestoration), int(kIdcAdminNoSleep), int(kIdcAdminDeleteDevice),
                   int(kIdcAdminIgnoreErrors)}) {
      layout->addWidget(Check(id));
    }
    layout->addWidget(Edit(kIdcAdminIgnored, &c_.ignored_errors, 255));
    layout->addWidget(Add<QLabel>(1130));
    list_ = new winkit::qt::ListControl(c_.kinds, this);
    list_->setObjectName(ControlName(kIdcAdminKinds));
    list_->SetChangeHandler([this] { Later([this] { c_.OnKindSelection(); }); });
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(Button(kIdcAdminKindSettings, [this] { c_.OnKindSettings(); }));
    row->addWidget(Button(kIdcAdminReset, [this] { c_.OnReset(); }));
    layout->addLayout(row);
    layout->addWidget(OkCancel());
  }
  void ShowMore() override {
    if (filter_->count() != static_cast<int>(c_.filters.size())) {
      filter_->clear();
      for (const std::u16string& name : c_.filters) filter_->addItem(ToQString(name));
    }
    filter_->setCurrentIndex(c_.filter_choice);
    list_->ShowState();
  }

 private:
  CNtfAdminSettingsDlg& c_;
  QComboBox* filter_;
  winkit::qt::ListControl* list_;
};

class NtfKindView : public ControlsView {
 public:
  NtfKindView(CNtfAdminSubDlg& c, QWidget* parent) : ControlsView(c, c.controls, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Add<QLabel>(kIdcSubKind));
    auto* row = new QHBoxLayout;
    row->addWidget(Add<QLabel>(1134));
    auto* wait = Edit(kIdcSubWait, &c_.wait, 5);
    wait->setValidator(new QIntValidator(0, kWaitMax, wait));
    row->addWidget(wait);
    row->addWidget(Add<QLabel>(kIdcSubUnit));
    layout->addLayout(row);
    once_ = Add<QCheckBox>(kIdcSubOnce);
    connect(once_, &QCheckBox::toggled, [this](bool on) {
      if (!showing_) c_.send_once = on;
    });
    layout->addWidget(once_);
    layout->addWidget(OkCancel());
  }
  void ShowMore() override { once_->setChecked(c_.send_once); }

 private:
  CNtfAdminSubDlg& c_;
  QCheckBox* once_;
};

class LocalLogSettingsView : public ControlsView {
 public:
  LocalLogSettingsView(CLogSettingsLocalDeviceDlg& c, QWidget* parent) : ControlsView(c, c.controls, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Add<QLabel>(2164));
    auto* row = new QHBoxLayout;
    schedules_ = new winkit::qt::ListControl(c_.schedules, this);
    schedules_->setObjectName(ControlName(kIdcLocalSchedules));
    schedules_->SetChangeHandler([this] { Later([this] { c_.OnSelectionChanged(); }); });
    row->addWidget(schedules_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(kIdcLocalAdd, [this] { c_.OnAdd(); }));
    buttons->addWidget(Button(kIdcLocalEdit, [this] { c_.OnEdit(); }));
    buttons->addWidget(Button(kIdcLocalDelete, [this] { c_.OnDelete(); }));
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    auto* form = new QFormLayout;
    form->addRow(Add<QLabel>(2165), Edit(kIdcTallyPort, &c_.tally_port, 5));
    form->addRow(Add<QLabel>(1092), Edit(kIdcLocalSmtpServer, &c_.smtp_server, 255));
    form->addRow(Add<QLabel>(1112), Edit(kIdcLocalSmtpPort, &c_.smtp_port, 5));
    form->addRow(Add<QLabel>(2363), Edit(kIdcLocalFrom, &c_.from, 255));
    layout->addLayout(form);
    layout->addWidget(Button(kIdcLocalMailServer, [this] { c_.OnMailServerSettings(); }), 0, Qt::AlignLeft);
    layout->addWidget(Check(kIdcLocalReport));
    auto* report = new QFormLayout;
    report->addRow(Add<QLabel>(2364), Edit(kIdcLocalReportTo, &c_.report_to, 255));
    layout->addLayout(report);
    layout->addWidget(Add<QLabel>(2358));
    auto* formats = new QHBoxLayout;
    for (int id : {int(kIdcLocalCsv), int(kIdcLocalXml)}) {
      auto* radio = Add<QRadioButton>(id);
      connect(radio, &QRadioButton::clicked, [this, id] { Later([this, id] { c_.OnFormat(id == kIdcLocalCsv); }); });
      formats->addWidget(radio);
    }
    layout->addLayout(formats);
    layout->addWidget(Check(kIdcLocalNotify));
    auto* notify = new QFormLayout;
    notify->addRow(Add<QLabel>(1127), Edit(kIdcLocalNotifyTo, &c_.notify_to, 255));
    layout->addLayout(notify);
    layout->addWidget(Check(kIdcLocalResolved));
    layout->addWidget(Check(kIdcLocalIgnoreSleep));
    layout->addWidget(Add<QLabel>(1130));
    groups_ = new winkit::qt::ListControl(c_.group_rows, this);
    groups_->setObjectName(ControlName(kIdcLocalGroups));
    groups_->SetChangeHandler([this] { Later([this] { c_.OnGroupSelection(); }); });
    layout->addWidget(groups_, 1);
    auto* group_buttons = new QHBoxLayout;
    group_buttons->addWidget(Button(kIdcLocalGroupSettings, [this] { c_.OnGroupSettings(); }));
    group_buttons->addWidget(Button(kIdcLocalGroupReset, [this] { c_.OnGroupReset(); }));
    layout->addLayout(group_buttons);
    layout->addWidget(Add<QLabel>(2248));
    layout->addWidget(Button(kIdcLocalSend, [this] { c_.OnSendToServer(); }), 0, Qt::AlignLeft);
    layout->addWidget(OkCancel());
    buttons_->button(QDialogButtonBox::Ok)->hide();   // Enter is the dialog's OK
  }
  void ShowMore() override {
    for (int id : {int(kIdcLocalCsv), int(kIdcLocalXml)}) {
      static_cast<QRadioButton*>(widgets_[id])->setChecked(controls_.Checked(id));
    }
    schedules_->ShowState();
    groups_->ShowState();
  }

 private:
  CLogSettingsLocalDeviceDlg& c_;
  winkit::qt::ListControl *schedules_, *groups_;
};

class LogLocalPageView : public LogPageView {
 public:
  LogLocalPageView(CLogSettingsLocalDevice& page, QWidget* parent) : LogPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Button(kIdcAgentDiscover, [this] { p_.OnDiscover(); }));
    top->addWidget(Button(kIdcAgentAddFromFile, [this] { p_.OnAddFromFile(); }));
    top->addWidget(Button(kIdcLocalCollectNow, [this] { p_.OnCollectNow(); }));
    layout->addLayout(top);
    list_ = new winkit::qt::ListControl(p_.clients, this);
    list_->setObjectName(ControlName(kIdcAgents));
    list_->header()->setSectionsClickable(true);
    connect(list_->header(), &QHeaderView::sectionClicked, [this](int column) { Later([this, column] { p_.OnSort(column); }); });
    layout->addWidget(list_, 1);
    auto* add = new QHBoxLayout;
    add->addWidget(Add<QLabel>(kIdcAgentNameLabel));
    add->addWidget(Edit(kIdcAgentName, &p_.agent_name, 255), 1);
    add->addWidget(Button(kIdcAgentAdd, [this] { p_.OnAdd(); }));
    layout->addLayout(add);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button(kIdcAgentDelete, [this] { p_.OnDelete(); }));
    bottom->addWidget(Button(kIdcLocalLogSettings, [this] { p_.OnLocalLogSettings(); }));
    bottom->addWidget(Button(kIdcClientRefresh, [this] { p_.OnClientRefresh(); }));
    layout->addLayout(bottom);
    auto* explanation = Add<QLabel>(kIdcClientRefreshText);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
  }
  void ShowMore() override {
    list_->ShowState();
    // The status cell takes the device list's colours of its status class.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = list_->topLevelItem(row);
      const int status_class = ClientStatusClass(winkit::qt::FromQString(item->text(4)));
      item->setBackground(4, QColor(Rgb(GetListBkColor(status_class))));
      item->setForeground(4, QColor(Rgb(GetListTextColor(status_class))));
    }
  }

 private:
  // A colour with red in the lowest byte as Qt takes it.
  static QRgb Rgb(uint32_t colour) { return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

  CLogSettingsLocalDevice& p_;
  winkit::qt::ListControl* list_;
};

template <class View, class Page>
void RegisterPage(const char* kind) {
  winkit::qt::RegisterPageView(kind, [](winkit::PageController& page, QWidget* parent) -> winkit::qt::PageView* {
    auto& log_page = static_cast<Page&>(page);
    auto* view = new View(log_page, parent);
    log_page.SetChangeNotifier([view] { view->ShowState(); });
    return view;
  });
}

}  // namespace

void RegisterLogSettingsViews() {
  winkit::qt::RegisterViewOf<ProgressView<CLogProgressDlg>, CLogProgressDlg>("log-progress");
  winkit::qt::RegisterViewOf<ProgressView<CLocalProgressDlg>, CLocalProgressDlg>("local-progress");
  winkit::qt::RegisterViewOf<SmtpAuthView, CSmtpAuthSettingDlg>("smtp-auth");
  winkit::qt::RegisterViewOf<NtfSettingsView, CNtfSettingsDlg>("notification-settings");
  winkit::qt::RegisterViewOf<NtfAdminView, CNtfAdminSettingsDlg>("notification-admin");
  winkit::qt::RegisterViewOf<NtfKindView, CNtfAdminSubDlg>("notification-kind");
  winkit::qt::RegisterViewOf<LocalLogSettingsView, CLogSettingsLocalDeviceDlg>("local-log-settings");
  winkit::qt::RegisterPropertySheet("log-settings");
  RegisterPage<LogSchedulePageView, CLogSettingsSchedule>("log-schedule-page");
  RegisterPage<LogMailPageView, CLogSettingsSend>("log-mail-page");
  RegisterPage<LogFormatPageView, CLogSettingsFormat>("log-format-page");
  RegisterPage<LogLocalPageView, CLogSettingsLocalDevice>("log-local-page");
}

}  // namespace fleetdesk::views
