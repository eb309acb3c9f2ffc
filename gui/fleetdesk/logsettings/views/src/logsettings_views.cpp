/*
 * Builds the Qt widgets for the log progress, mail server, notification and local log dialogs and
 * for the log settings pages, and registers them by kind name. The controllers own the state:
 * ShowStateOf copies their texts, marks and enabled states into the widgets, and signals carry the
 * user's input back. Later puts a handler off until the signal has returned. While ShowStateOf
 * runs, showing_ is set in the views that need it, so that signals caused by filling widgets do
 * not write back. Shared bases keep widgets by control id and tie edits to controller texts.
 */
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
#include <QPointer>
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
class ProgressView : public winkit::qt::ControllerView<ProgressDialog> {
 public:
  ProgressView(ProgressDialog& c, QWidget* parent)
      : winkit::qt::ControllerView<ProgressDialog>(c, parent), timers_(this->Guard()) {
    this->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName("status");
    // A fixed minimum leaves room for status texts of different lengths while the run goes on.
    status_->setMinimumWidth(320);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progress");
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("cancel");
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    // The button goes through reject(), so it obeys the same condition as Escape and the close
    // box.
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  }
  void ShowStateOf(ProgressDialog& c) override {
    const ProgressWindow shown = c.Window();
    this->setWindowTitle(ToQString(shown.title));
    status_->setText(ToQString(shown.status));
    // The range has to come before the value, because QProgressBar ignores a value outside its
    // current range. A maximum of 0 makes the bar a busy indicator without a percentage.
    bar_->setRange(0, shown.range_max);
    bar_->setValue(shown.position);
    cancel_->setText(shown.cancel_text.empty() ? QStringLiteral("Cancel") : ToQString(shown.cancel_text));
    cancel_->setEnabled(shown.cancel_enabled);
    if (shown.busy) this->setCursor(Qt::WaitCursor);
  }
  // Cancel, Escape and the close box ask the run to stop and wait for it; once collecting
  // is over (Cancel disabled) they do nothing.
  void reject() override {
    // The base reject() is not called, so asking to cancel does not close the window by itself.
    // The controller can already be gone, hence the null check.
    if (ProgressDialog* c = this->LiveController(); c != nullptr && cancel_->isEnabled()) c->OnCancel();
  }

 private:
  // Built from the view's guard, so the base class, which supplies that guard, has to be
  // constructed first.
  winkit::qt::HostedTimers<ProgressDialog> timers_;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

// Dialog 242: server and port, the authentication method with NTLM, user and the two
// masked password edits, and SMTP over SSL/TLS with the certificate check.
class SmtpAuthView : public winkit::qt::ControllerView<CSmtpAuthSettingDlg> {
 public:
  // The constructor lays out widgets without any wording; labels, titles and values arrive with
  // ShowStateOf. A new control therefore needs a line there, and one in Take if the user can
  // change it.
  SmtpAuthView(CSmtpAuthSettingDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* server_form = new QFormLayout;
    server_ = Edit("server", kSmtpServerMaxChars);
    port_ = Edit("port", kSmtpPortMaxDigits);
    // The pattern also matches an empty text, so the user can clear the port and the form then
    // receives an empty string.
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
    // Edit creates the field as a child of the view, and adding it to this form layout moves it
    // into auth_box_. It is therefore greyed together with the box.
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

    // The button ids are the numbers that OnAuthMethod receives and that auth_method holds, so 1
    // means SMTP-AUTH in both directions. idClicked comes from a click and not from setChecked, so
    // showing the state does not call the handler.
    auto* methods = new QButtonGroup(this);
    methods->addButton(none_, 0);
    methods->addButton(smtp_auth_, 1);
    OnSignal(methods, &QButtonGroup::idClicked, [this](CSmtpAuthSettingDlg& c, int id) {
      // The typed values go into the form before the handler runs. Otherwise it would work with
      // old values, and the next ShowStateOf would put those back over what the user typed.
      Take(c);
      c.OnAuthMethod(id);
    });
    // The ids are the values of form.encryption: 0 for none, 1 for SSL and 2 for TLS. ShowStateOf
    // picks the radio button by the same numbers.
    auto* encryptions = new QButtonGroup(this);
    encryptions->addButton(plain_, 0);
    encryptions->addButton(ssl_, 1);
    encryptions->addButton(tls_, 2);
    OnSignal(encryptions, &QButtonGroup::idClicked, [this](CSmtpAuthSettingDlg& c, int id) {
      Take(c);
      c.OnEncryption(id);
    });
    OnSignal(ntlm_, &QCheckBox::clicked, [this](CSmtpAuthSettingDlg& c, bool on) {
      Take(c);
      c.OnNtlm(on);
    });
    // textEdited reports typing but not setText, so filling the password edits from the form does
    // not look like a changed password. Both edits share one handler, since Take reads the two of
    // them anyway.
    for (QLineEdit* edit : {password_, password_again_}) {
      OnSignal(edit, &QLineEdit::textEdited, [this](CSmtpAuthSettingDlg& c) {
        Take(c);
        c.OnPasswordChanged();
      });
    }
  }
  void ShowStateOf(CSmtpAuthSettingDlg& c) override {
    // Set until the last widget is filled, so that Take cannot copy a half-filled window back into
    // the form.
    showing_ = true;
    // Id 0 is the window's own title; the other numbers are the control ids whose texts the dialog
    // supplies.
    setWindowTitle(ToQString(c.Text(0)));
    server_label_->setText(ToQString(c.Text(2252)));
    port_label_->setText(ToQString(c.Text(2253)));
    method_box_->setTitle(ToQString(c.Text(2258)));
    none_->setText(ToQString(c.Text(2259)));
    smtp_auth_->setText(ToQString(c.Text(2260)));
    ntlm_->setText(ToQString(c.Text(2281)));
    auth_box_->setTitle(ToQString(c.Text(2262)));
    user_label_->setText(ToQString(c.Text(2263)));
    password_label_->setText(ToQString(c.Text(2266)));
    again_label_->setText(ToQString(c.Text(2265)));
    domain_label_->setText(ToQString(c.Text(2287)));
    tls_box_->setTitle(ToQString(c.Text(2282)));
    plain_->setText(ToQString(c.Text(2291)));
    ssl_->setText(ToQString(c.Text(2292)));
    tls_->setText(ToQString(c.Text(2293)));
    certificate_->setText(ToQString(c.Text(2286)));
    const SmtpAuthForm& f = c.form;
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
    const SmtpAuthEnabled& e = c.enabled;
    // One flag covers these widgets, the server and port edits outside the group box included,
    // because they have no use without SMTP authentication. The domain and the certificate box
    // follow flags of their own.
    for (QWidget* w : std::initializer_list<QWidget*>{auth_box_, user_, password_, password_again_, server_, port_,
                                                       ntlm_, user_label_, password_label_, again_label_}) {
      w->setEnabled(e.smtp_auth);
    }
    domain_->setEnabled(e.domain);
    domain_label_->setEnabled(e.domain);
    certificate_->setEnabled(e.certificate);
    // OK needs both flags: ok says that the entries allow it, and buttons switches OK and Cancel
    // off together.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(e.ok && e.buttons);
    buttons_->button(QDialogButtonBox::Cancel)->setEnabled(e.buttons);
    showing_ = false;
  }
  // Server, port, user, domain and the certificate box have no change handler, so without this
  // last Take their edits could be missing from the form when the dialog is accepted.
  void accept() override {
    if (CSmtpAuthSettingDlg* c = LiveController()) Take(*c);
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
  // Equal text is left alone because setText moves the cursor to the end. A user who types in the
  // middle of a password would otherwise lose the place as soon as the state is shown again.
  static void SetText(QLineEdit* edit, const std::u16string& text) {
    const QString shown = ToQString(text);
    if (edit->text() != shown) edit->setText(shown);
  }
  // The widgets into the form before a handler runs.
  void Take(CSmtpAuthSettingDlg& c) {
    if (showing_) return;
    // The authentication method and the encryption are not copied here; they reach the controller
    // as the ids given to OnAuthMethod and OnEncryption.
    SmtpAuthForm& f = c.form;
    f.server = winkit::qt::FromQString(server_->text());
    f.port = winkit::qt::FromQString(port_->text());
    f.user = winkit::qt::FromQString(user_->text());
    f.password = winkit::qt::FromQString(password_->text());
    f.password_again = winkit::qt::FromQString(password_again_->text());
    f.domain = winkit::qt::FromQString(domain_->text());
    f.check_certificate = certificate_->isChecked();
    f.ntlm = ntlm_->isChecked();
  }

  bool showing_ = false;
  QLineEdit *server_, *port_, *user_, *password_, *password_again_, *domain_;
  QLabel *server_label_, *port_label_, *user_label_, *password_label_, *again_label_, *domain_label_;
  QGroupBox *method_box_, *auth_box_, *tls_box_;
  QRadioButton *none_, *smtp_auth_, *plain_, *ssl_, *tls_;
  QCheckBox *ntlm_, *certificate_;
  QDialogButtonBox* buttons_;
};

// What the views of controls by id share: widgets by control id, edits bound to texts, and
// handlers run after the toolkit's signal returned, all while the controller lives. Base is
// a ControllerView or a PageViewOf.
template <class Base>
class ControlWidgets : public Base {
 public:
  using Base::Base;

 protected:
  using C = typename Base::Controller;
  using Handler = std::function<void(C&)>;

  // A hook for what ids, edits and flags do not cover. The derived ShowStateOf versions call it
  // last and with showing_ still set, so it may override what they filled in and may change
  // widgets without writing back.
  virtual void ShowMore(C&) {}
  template <class W>
  W* Add(int id, QWidget* parent = nullptr) {
    // Without a parent the widget belongs to the view itself. Qt deletes it with its parent, so
    // the map holds plain pointers.
    auto* widget = new W(parent != nullptr ? parent : this);
    widget->setObjectName(ControlName(id));
    // The id is the key, so a second widget with the same id would take the first one's place here
    // and the first would no longer be refreshed.
    widgets_[id] = widget;
    return widget;
  }
  QPushButton* Button(int id, Handler handler, QWidget* parent = nullptr) {
    auto* button = Add<QPushButton>(id, parent);
    // The handler is copied into the connection because the argument is gone by the time of a
    // click.
    QObject::connect(button, &QPushButton::clicked, this, [this, handler] { this->Later(handler); });
    return button;
  }
  // An edit that writes what is typed into the controller's text (then calls `changed`,
  // when given) and shows the text in ShowEdits.
  QLineEdit* BoundEdit(int id, winkit::Guarded<std::u16string> text, int max_length, QWidget* parent, Handler changed) {
    auto* edit = Add<QLineEdit>(id, parent);
    edit->setMaxLength(max_length);
    // Remembers which text belongs to the edit, so ShowEdits can fill it without knowing the view.
    edits_[edit] = text;
    // The text is stored before changed is called, so that handler already sees the new value. An
    // empty handler, as made from nullptr, is skipped.
    this->OnSignal(edit, &QLineEdit::textEdited, [text, changed](C& c, const QString& typed) {
      if (std::u16string* target = text.Get()) *target = winkit::qt::FromQString(typed);
      if (changed) changed(c);
    });
    return edit;
  }
  void ShowEdits() {
    // Writes just the texts that differ, which keeps the cursor in place in the edit the user is
    // typing in.
    for (auto& [edit, text] : edits_) {
      const QString shown = ToQString(*text.Get());
      if (edit->text() != shown) edit->setText(shown);
    }
  }

  std::map<int, QWidget*> widgets_;
  std::map<QLineEdit*, winkit::Guarded<std::u16string>> edits_;
  bool showing_ = false;
};

// What the log settings pages share: widgets by control id with the page's control states,
// edits bound to the page's texts, check boxes to its flags.
template <class P>
class LogPageView : public ControlWidgets<winkit::qt::PageViewOf<P>> {
 public:
  using ControlWidgets<winkit::qt::PageViewOf<P>>::ControlWidgets;
  // The control states go in first, then the bound texts and flags, then ShowMore. If two of them
  // set the same property, the later one stands, so a page's own flag decides its box's mark.
  void ShowStateOf(P& page) override {
    this->showing_ = true;
    for (auto& [id, widget] : this->widgets_) ApplyControlState(widget, page.controls.At(id));
    this->ShowEdits();
    for (auto& [box, flag] : flags_) box->setChecked(*flag.Get());
    this->ShowMore(page);
    this->showing_ = false;
  }

 protected:
  QLineEdit* Edit(int id, winkit::Guarded<std::u16string> text, int max_length, QWidget* parent = nullptr) {
    // No change handler is passed: the page finds the new text in its own string when it next
    // looks and is not told of single keystrokes.
    return this->BoundEdit(id, std::move(text), max_length, parent, nullptr);
  }
  QCheckBox* Flag(int id, winkit::Guarded<bool> flag, QWidget* parent = nullptr) {
    auto* box = this->template Add<QCheckBox>(id, parent);
    flags_[box] = flag;
    QObject::connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
      // toggled is emitted for setChecked as well as for clicks, so writes are dropped while the
      // state is being shown. The pointer is checked too, as the flag's owner may no longer exist.
      if (bool* target = flag.Get(); target != nullptr && !this->showing_) *target = on;
    });
    return box;
  }

  std::map<QCheckBox*, winkit::Guarded<bool>> flags_;
};

// The schedule list is drawn from the page's own list model, and the buttons and the selection
// call the page's handlers. The recovery box is not bound through Flag: a click goes to
// OnRecovery, and its mark comes back from the page's control states in ShowMore.
class LogSchedulePageView : public LogPageView<CLogSettingsSchedule> {
 public:
  LogSchedulePageView(CLogSettingsSchedule& page, QWidget* parent) : LogPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* last = new QHBoxLayout;
    last->addWidget(Add<QLabel>(kIdcLastCollectionLabel));
    last->addWidget(Add<QLabel>(kIdcLastCollection), 1);
    last->addWidget(Button(kIdcCollectNow, [](CLogSettingsSchedule& p) { p.OnCollectNow(); }));
    layout->addLayout(last);
    auto* recovery = Add<QCheckBox>(kIdcScheduleRecovery);
    // clicked is not emitted by setChecked, so this connection needs no test of showing_. The
    // value is captured because the handler runs after the signal has returned.
    connect(recovery, &QCheckBox::clicked, [this](bool on) { Later([on](CLogSettingsSchedule& p) { p.OnRecovery(on); }); });
    layout->addWidget(recovery);
    auto* row = new QHBoxLayout;
    // The list control works on the page's list through a guard, so rows are changed in the page
    // and appear with the next ShowState.
    list_ = new winkit::qt::ListControl(Guard(page.schedules), this);
    list_->setObjectName(ControlName(kIdcLogSchedules));
    list_->SetChangeHandler([this] { Later([](CLogSettingsSchedule& p) { p.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(kIdcLogScheduleAdd, [](CLogSettingsSchedule& p) { p.OnAdd(); }));
    buttons->addWidget(Button(kIdcLogScheduleEdit, [](CLogSettingsSchedule& p) { p.OnEdit(); }));
    buttons->addWidget(Button(kIdcLogScheduleDelete, [](CLogSettingsSchedule& p) { p.OnDelete(); }));
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row, 1);
    auto* local = Add<QLabel>(kIdcLocalSchedulesText);
    local->setWordWrap(true);
    layout->addWidget(local);
    layout->addWidget(Button(kIdcSendLocalSchedules, [](CLogSettingsSchedule& p) { p.OnSendLocalSchedules(); }), 0, Qt::AlignLeft);
    auto* all = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    // This context limits Ctrl+A to the time when the focus is on this page or one of its
    // children.
    all->setContext(Qt::WidgetWithChildrenShortcut);
    connect(all, &QShortcut::activated, [this] { Later([](CLogSettingsSchedule& p) { p.OnSelectAll(); }); });
  }
  void ShowMore(CLogSettingsSchedule& p) override {
    // The mark is taken from the page at each refresh, so if OnRecovery leaves it as it was, the
    // box falls back to it.
    static_cast<QCheckBox*>(widgets_[kIdcScheduleRecovery])->setChecked(p.controls.Checked(kIdcScheduleRecovery));
    list_->ShowState();
  }

 private:
  winkit::qt::ListControl* list_;
};

// Lays out the mail fields and the CSV and XML groups, all bound to the page's strings and flags.
// The three address edits also have their key presses tested before Qt handles them.
class LogMailPageView : public LogPageView<CLogSettingsSend> {
 public:
  LogMailPageView(CLogSettingsSend& page, QWidget* parent) : LogPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* explanation = Add<QLabel>(kIdcMailExplanation);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* form = new QFormLayout;
    form->addRow(Add<QLabel>(kIdcMailServerLabel), Edit(kIdcMailServer, Guard(page.server), kLogMailServerMaxChars));
    auto* port_row = new QHBoxLayout;
    auto* port = Edit(kIdcMailPort, Guard(page.port), 5);
    // The pattern admits digits or nothing at all, so the page can receive an empty port text.
    port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), port));
    port_row->addWidget(port);
    port_row->addWidget(Button(kIdcMailServerSettings, [](CLogSettingsSend& p) { p.OnMailServerSettings(); }));
    form->addRow(Add<QLabel>(kIdcMailPortLabel), port_row);
    form->addRow(Add<QLabel>(kIdcMailFromLabel), Edit(kIdcMailFrom, Guard(page.from), kLogMailAddressMaxChars));
    layout->addLayout(form);
    auto* csv = Add<QGroupBox>(kIdcCsvGroup);
    auto* csv_layout = new QFormLayout(csv);
    csv_layout->addRow(Flag(kIdcNetworkLogCsv, Guard(page.network_log_csv), csv));
    csv_layout->addRow(Flag(kIdcLocalLogCsv, Guard(page.local_log_csv), csv));
    csv_layout->addRow(Flag(kIdcNetworkListCsv, Guard(page.network_list_csv), csv));
    csv_layout->addRow(Add<QLabel>(kIdcCsvToLabel, csv), Edit(kIdcCsvTo, Guard(page.csv_to), kLogMailAddressMaxChars, csv));
    layout->addWidget(csv);
    auto* xml = Add<QGroupBox>(kIdcXmlGroup);
    auto* xml_layout = new QFormLayout(xml);
    xml_layout->addRow(Flag(kIdcNetworkLogXml, Guard(page.network_log_xml), xml));
    xml_layout->addRow(Flag(kIdcLocalLogXml, Guard(page.local_log_xml), xml));
    xml_layout->addRow(Add<QLabel>(kIdcXmlToLabel, xml), Edit(kIdcXmlTo, Guard(page.xml_to), kLogMailAddressMaxChars, xml));
    layout->addWidget(xml);
    layout->addStretch();
    // The mail address key filters.
    for (auto [id, mode] : {std::pair{int(kIdcCsvTo), MailAddressMode::kList}, std::pair{int(kIdcXmlTo), MailAddressMode::kList},
                            std::pair{int(kIdcMailFrom), MailAddressMode::kSingle}}) {
      // The edits were created inside addRow calls, so they are fetched from the map by id. The
      // cast holds because these ids were added as line edits.
      auto* edit = static_cast<QLineEdit*>(widgets_[id]);
      // The two recipient edits take several addresses separated by semicolons and the sender edit
      // takes one; the mode kept here tells eventFilter which rule applies.
      filters_[edit] = mode;
      edit->installEventFilter(this);
    }
  }
  void ShowMore(CLogSettingsSend& p) override {
    // focus is a request that is used once: it is cleared after the jump, or each later refresh
    // would pull the focus back. An id without a widget in this view is left standing.
    if (p.focus != 0 && widgets_.count(p.focus) != 0) {
      widgets_[p.focus]->setFocus();
      p.focus = 0;
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast pointer serves as a lookup key only, so an object that is not one of the filtered
    // edits is simply not found.
    auto it = filters_.find(static_cast<QLineEdit*>(watched));
    if (it != filters_.end() && event->type() == QEvent::KeyPress) {
      const QString typed = static_cast<QKeyEvent*>(event)->text();
      // Keys without text, such as the arrows, skip the test. The filter gets the edit's text
      // without the new character, because the edit has not handled the key yet.
      if (typed.size() == 1 && !MailAddressKeyFilter(typed.at(0).unicode(), winkit::qt::FromQString(it->first->text()), it->second)) {
        // Returning true ends the event here, so a refused character does not reach the edit.
        return true;
      }
    }
    return LogPageView::eventFilter(watched, event);
  }

 private:
  std::map<QLineEdit*, MailAddressMode> filters_;
};

// Two pairs of radio buttons choose the style and the columns. The page receives the choice as 0
// or 1 and keeps the marks in its control states, from which ShowMore sets the buttons again.
class LogFormatPageView : public LogPageView<CLogSettingsFormat> {
 public:
  LogFormatPageView(CLogSettingsFormat& page, QWidget* parent) : LogPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* style = Add<QGroupBox>(kIdcStyleGroup);
    auto* style_layout = new QVBoxLayout(style);
    auto* styles = new QButtonGroup(this);
    // The loop index is the button's id in the group and so the argument of OnStyle: 0 for the
    // first button, 1 for the second.
    for (int i : {0, 1}) {
      auto* radio = Add<QRadioButton>(i == 0 ? kIdcStyleFirst : kIdcStyleSecond, style);
      styles->addButton(radio, i);
      style_layout->addWidget(radio);
    }
    style_layout->addWidget(Flag(kIdcReflectStyle, Guard(page.reflect_style), style));
    connect(styles, &QButtonGroup::idClicked, [this](int id) { Later([id](CLogSettingsFormat& p) { p.OnStyle(id); }); });
    layout->addWidget(style);
    auto* columns = Add<QGroupBox>(kIdcColumnsGroup);
    auto* column_layout = new QVBoxLayout(columns);
    // A group of its own keeps the column choice independent of the style choice, with ids 0 and 1
    // again for OnColumns.
    auto* choices = new QButtonGroup(this);
    for (int i : {0, 1}) {
      auto* radio = Add<QRadioButton>(i == 0 ? kIdcColumnsFirst : kIdcColumnsSecond, columns);
      choices->addButton(radio, i);
      column_layout->addWidget(radio);
    }
    column_layout->addWidget(Button(kIdcColumnGroups, [](CLogSettingsFormat& p) { p.OnColumnGroups(); }, columns), 0, Qt::AlignLeft);
    column_layout->addWidget(Flag(kIdcReflectColumns, Guard(page.reflect_columns), columns));
    connect(choices, &QButtonGroup::idClicked, [this](int id) { Later([id](CLogSettingsFormat& p) { p.OnColumns(id); }); });
    layout->addWidget(columns);
    auto* views = new QHBoxLayout;
    views->addWidget(Button(kIdcViewNetworkLog, [](CLogSettingsFormat& p) { p.OnViewNetworkLog(); }));
    views->addWidget(Button(kIdcViewLocalLog, [](CLogSettingsFormat& p) { p.OnViewLocalLog(); }));
    layout->addLayout(views);
    layout->addStretch();
  }
  void ShowMore(CLogSettingsFormat& p) override {
    for (int id : {int(kIdcStyleFirst), int(kIdcStyleSecond), int(kIdcColumnsFirst), int(kIdcColumnsSecond)}) {
      // In an exclusive group Qt ignores unchecking the marked button. When the mark moves from
      // the first to the second, the first call does nothing and the second button's
      // setChecked(true) clears the first.
      static_cast<QRadioButton*>(widgets_[id])->setChecked(p.controls.Checked(id));
    }
  }
};

// Dialogs whose controller keeps its controls as ControlStates (its `controls`): widgets by
// control id, edits bound to the controller's texts, check boxes to its check marks.
template <class C>
class ControlsView : public ControlWidgets<winkit::qt::ControllerView<C>> {
 public:
  using ControlWidgets<winkit::qt::ControllerView<C>>::ControlWidgets;
  void ShowStateOf(C& c) override {
    const ControlStates& controls = c.controls;
    this->showing_ = true;
    // An empty text leaves the window title as it is.
    if (!controls.Text(0).empty()) this->setWindowTitle(ToQString(controls.Text(0)));
    for (auto& [id, widget] : this->widgets_) {
      ApplyControlState(widget, controls.At(id));
      // This covers check boxes only; a view with radio buttons has to set their marks in
      // ShowMore, as the local log settings do.
      if (auto* box = qobject_cast<QCheckBox*>(widget)) box->setChecked(controls.Checked(id));
    }
    this->ShowEdits();
    // Null as long as OkCancel has not been called, so a view may do without the button row.
    if (buttons_ != nullptr) {
      // Control ids 1 and 2 stand for OK and Cancel. Only OK follows its enabled state here, and
      // an empty text keeps the button's standard caption.
      buttons_->button(QDialogButtonBox::Ok)->setEnabled(controls.Enabled(1));
      if (!controls.Text(1).empty()) buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(controls.Text(1)));
      if (!controls.Text(2).empty()) buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(controls.Text(2)));
    }
    this->ShowMore(c);
    this->showing_ = false;
  }

 protected:
  using Handler = std::function<void(C&)>;
  QCheckBox* Check(int id, QWidget* parent = nullptr) {
    auto* box = this->template Add<QCheckBox>(id, parent);
    // ShowStateOf sets the mark with setChecked, which emits toggled as well. The test of showing_
    // keeps that from being written back as if the user had clicked.
    this->OnSignal(box, &QCheckBox::toggled, [this, id](C& c, bool on) {
      if (!this->showing_) c.controls.Check(id, on);
    });
    return box;
  }
  QLineEdit* Edit(int id, winkit::Guarded<std::u16string> text, int max_length, Handler changed = nullptr) {
    // The parent is null, so the edit starts as a child of the view; a layout inside a group box
    // can still move it there.
    return this->BoundEdit(id, std::move(text), max_length, nullptr, std::move(changed));
  }
  // Views have to use this and not MakeOkCancel directly, because buttons_ is what lets
  // ShowStateOf enable and label the row.
  QDialogButtonBox* OkCancel() { return buttons_ = this->MakeOkCancel(); }

  QDialogButtonBox* buttons_ = nullptr;
};

// A key filter of mail address edits.
class AddressFilter : public QObject {
 public:
  // The edit is the filter's parent and deletes it, which is why the views create filters with new
  // and keep no pointer.
  AddressFilter(QLineEdit* edit, size_t scan) : QObject(edit), edit_(edit), scan_(scan) { edit->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const QString typed = static_cast<QKeyEvent*>(event)->text();
      // Only keys that produce exactly one character are tested, against the text the edit held
      // before the key. A refused one is swallowed by returning true.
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

class NtfSettingsView : public ControlsView<CNtfSettingsDlg> {
 public:
  NtfSettingsView(CNtfSettingsDlg& c, QWidget* parent) : ControlsView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(Add<QLabel>(1106), Edit(kIdcNtfServer, Guard(c.server), 64));
    form->addRow(Add<QLabel>(1112), Edit(kIdcNtfPort, Guard(c.port), 5));
    form->addRow(Add<QLabel>(1107), Edit(kIdcNtfFrom, Guard(c.from), 255));
    // The edit has to exist in the map first, so this comes after the row that creates it.
    new AddressFilter(static_cast<QLineEdit*>(widgets_[kIdcNtfFrom]), 512);
    layout->addLayout(form);
    layout->addWidget(Button(kIdcNtfAccount, [](CNtfSettingsDlg& c) { c.OnAccountSettings(); }), 0, Qt::AlignLeft);
    layout->addWidget(Add<QLabel>(1108));
    list_ = new winkit::qt::ListControl(Guard(c.admins), this);
    list_->setObjectName(ControlName(kIdcNtfAdmins));
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(Button(kIdcNtfAdd, [](CNtfSettingsDlg& c) { c.OnAdd(); }));
    row->addWidget(Button(kIdcNtfEdit, [](CNtfSettingsDlg& c) { c.OnEdit(); }));
    row->addWidget(Button(kIdcNtfDelete, [](CNtfSettingsDlg& c) { c.OnDelete(); }));
    layout->addLayout(row);
    layout->addWidget(OkCancel());
  }
  // The administrator list is no control in the id map, so the general refresh does not reach it
  // and it is redrawn here.
  void ShowMore(CNtfSettingsDlg&) override { list_->ShowState(); }

 private:
  winkit::qt::ListControl* list_;
};

class NtfAdminView : public ControlsView<CNtfAdminSettingsDlg> {
 public:
  NtfAdminView(CNtfAdminSettingsDlg& c, QWidget* parent) : ControlsView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The name is the one edit here with a change handler: OnNameChanged runs after each typed
    // change, once the new text is in c.name.
    form->addRow(Add<QLabel>(1126), Edit(kIdcAdminName, Guard(c.name), 128, [](CNtfAdminSettingsDlg& c) { c.OnNameChanged(); }));
    form->addRow(Add<QLabel>(1127), Edit(kIdcAdminAddress, Guard(c.address), 255));
    new AddressFilter(static_cast<QLineEdit*>(widgets_[kIdcAdminAddress]), 256);
    filter_ = Add<QComboBox>(kIdcAdminFilter);
    // activated reports a choice made by the user and not setCurrentIndex, so ShowMore can set the
    // index without a write back.
    OnSignal(filter_, &QComboBox::activated, [](CNtfAdminSettingsDlg& c, int i) { c.filter_choice = i; });
    form->addRow(Add<QLabel>(1128), filter_);
    layout->addLayout(form);
    // These boxes are bound by id alone: Check writes a click into the control states, and
    // ShowStateOf reads the mark from there.
    for (int id : {int(kIdcAdminUrl), int(kIdcAdminRestoration), int(kIdcAdminNoSleep), int(kIdcAdminDeleteDevice),
                   int(kIdcAdminIgnoreErrors)}) {
      layout->addWidget(Check(id));
    }
    layout->addWidget(Edit(kIdcAdminIgnored, Guard(c.ignored_errors), 255));
    layout->addWidget(Add<QLabel>(1130));
    list_ = new winkit::qt::ListControl(Guard(c.kinds), this);
    list_->setObjectName(ControlName(kIdcAdminKinds));
    list_->SetChangeHandler([this] { Later([](CNtfAdminSettingsDlg& c) { c.OnKindSelection(); }); });
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(Button(kIdcAdminKindSettings, [](CNtfAdminSettingsDlg& c) { c.OnKindSettings(); }));
    row->addWidget(Button(kIdcAdminReset, [](CNtfAdminSettingsDlg& c) { c.OnReset(); }));
    layout->addLayout(row);
    layout->addWidget(OkCancel());
  }
  void ShowMore(CNtfAdminSettingsDlg& c) override {
    // The names go in when the number of entries differs, as at the first showing. Later refreshes
    // keep the entries and do not rebuild the box under the user's hand.
    if (filter_->count() != static_cast<int>(c.filters.size())) {
      filter_->clear();
      for (const std::u16string& name : c.filters) filter_->addItem(ToQString(name));
    }
    // This has to follow the filling, because clear() and the first addItem() change the current
    // index by themselves.
    filter_->setCurrentIndex(c.filter_choice);
    list_->ShowState();
  }

 private:
  QComboBox* filter_;
  winkit::qt::ListControl* list_;
};

class NtfKindView : public ControlsView<CNtfAdminSubDlg> {
 public:
  NtfKindView(CNtfAdminSubDlg& c, QWidget* parent) : ControlsView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Add<QLabel>(kIdcSubKind));
    auto* row = new QHBoxLayout;
    row->addWidget(Add<QLabel>(1134));
    auto* wait = Edit(kIdcSubWait, Guard(c.wait), 5);
    // Keeps the wait time to whole numbers from 0 to kWaitMax, while the edit itself stops at five
    // characters.
    wait->setValidator(new QIntValidator(0, kWaitMax, wait));
    row->addWidget(wait);
    row->addWidget(Add<QLabel>(kIdcSubUnit));
    layout->addLayout(row);
    // Made with Add and not Check, because the mark belongs to send_once and not to the control
    // states.
    once_ = Add<QCheckBox>(kIdcSubOnce);
    OnSignal(once_, &QCheckBox::toggled, [this](CNtfAdminSubDlg& c, bool on) {
      // The base refresh first sets this box from the control states and ShowMore then corrects
      // it. Without the test, that passing mark would overwrite send_once.
      if (!showing_) c.send_once = on;
    });
    layout->addWidget(once_);
    layout->addWidget(OkCancel());
  }
  // Runs after the base has set the box by its id, so the value of send_once is the one that
  // stays.
  void ShowMore(CNtfAdminSubDlg& c) override { once_->setChecked(c.send_once); }

 private:
  QCheckBox* once_;
};

// One long dialog with two lists, schedules on top and notification groups at the bottom, each
// with a selection handler of its own. Edits and check boxes go through the bound helpers; the
// lists and the two format buttons are refreshed in ShowMore.
class LocalLogSettingsView : public ControlsView<CLogSettingsLocalDeviceDlg> {
 public:
  LocalLogSettingsView(CLogSettingsLocalDeviceDlg& c, QWidget* parent) : ControlsView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Add<QLabel>(2164));
    auto* row = new QHBoxLayout;
    schedules_ = new winkit::qt::ListControl(Guard(c.schedules), this);
    schedules_->setObjectName(ControlName(kIdcLocalSchedules));
    schedules_->SetChangeHandler([this] { Later([](CLogSettingsLocalDeviceDlg& c) { c.OnSelectionChanged(); }); });
    row->addWidget(schedules_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button(kIdcLocalAdd, [](CLogSettingsLocalDeviceDlg& c) { c.OnAdd(); }));
    buttons->addWidget(Button(kIdcLocalEdit, [](CLogSettingsLocalDeviceDlg& c) { c.OnEdit(); }));
    buttons->addWidget(Button(kIdcLocalDelete, [](CLogSettingsLocalDeviceDlg& c) { c.OnDelete(); }));
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    auto* form = new QFormLayout;
    form->addRow(Add<QLabel>(2165), Edit(kIdcTallyPort, Guard(c.tally_port), 5));
    form->addRow(Add<QLabel>(1092), Edit(kIdcLocalSmtpServer, Guard(c.smtp_server), 255));
    form->addRow(Add<QLabel>(1112), Edit(kIdcLocalSmtpPort, Guard(c.smtp_port), 5));
    form->addRow(Add<QLabel>(2363), Edit(kIdcLocalFrom, Guard(c.from), 255));
    layout->addLayout(form);
    layout->addWidget(Button(kIdcLocalMailServer, [](CLogSettingsLocalDeviceDlg& c) { c.OnMailServerSettings(); }), 0, Qt::AlignLeft);
    layout->addWidget(Check(kIdcLocalReport));
    auto* report = new QFormLayout;
    report->addRow(Add<QLabel>(2364), Edit(kIdcLocalReportTo, Guard(c.report_to), 255));
    layout->addLayout(report);
    layout->addWidget(Add<QLabel>(2358));
    auto* formats = new QHBoxLayout;
    // Both radio buttons start as children of the view, and Qt makes radio buttons of one parent
    // exclude each other, so no button group is needed.
    for (int id : {int(kIdcLocalCsv), int(kIdcLocalXml)}) {
      auto* radio = Add<QRadioButton>(id);
      // The format travels as a bool: true for the CSV button, false for the XML button.
      connect(radio, &QRadioButton::clicked, [this, id] { Later([id](CLogSettingsLocalDeviceDlg& c) { c.OnFormat(id == kIdcLocalCsv); }); });
      formats->addWidget(radio);
    }
    layout->addLayout(formats);
    layout->addWidget(Check(kIdcLocalNotify));
    auto* notify = new QFormLayout;
    notify->addRow(Add<QLabel>(1127), Edit(kIdcLocalNotifyTo, Guard(c.notify_to), 255));
    layout->addLayout(notify);
    layout->addWidget(Check(kIdcLocalResolved));
    layout->addWidget(Check(kIdcLocalIgnoreSleep));
    layout->addWidget(Add<QLabel>(1130));
    groups_ = new winkit::qt::ListControl(Guard(c.group_rows), this);
    groups_->setObjectName(ControlName(kIdcLocalGroups));
    groups_->SetChangeHandler([this] { Later([](CLogSettingsLocalDeviceDlg& c) { c.OnGroupSelection(); }); });
    layout->addWidget(groups_, 1);
    auto* group_buttons = new QHBoxLayout;
    group_buttons->addWidget(Button(kIdcLocalGroupSettings, [](CLogSettingsLocalDeviceDlg& c) { c.OnGroupSettings(); }));
    group_buttons->addWidget(Button(kIdcLocalGroupReset, [](CLogSettingsLocalDeviceDlg& c) { c.OnGroupReset(); }));
    layout->addLayout(group_buttons);
    layout->addWidget(Add<QLabel>(2248));
    layout->addWidget(Button(kIdcLocalSend, [](CLogSettingsLocalDeviceDlg& c) { c.OnSendToServer(); }), 0, Qt::AlignLeft);
    layout->addWidget(OkCancel());
    buttons_->button(QDialogButtonBox::Ok)->hide();   // Enter is the dialog's OK
  }
  void ShowMore(CLogSettingsLocalDeviceDlg& c) override {
    // The base refresh sets marks for check boxes only, so the two radio buttons take theirs here.
    for (int id : {int(kIdcLocalCsv), int(kIdcLocalXml)}) {
      static_cast<QRadioButton*>(widgets_[id])->setChecked(c.controls.Checked(id));
    }
    schedules_->ShowState();
    groups_->ShowState();
  }

 private:
  winkit::qt::ListControl *schedules_, *groups_;
};

// Shows the client list with its add, delete and collect buttons. Sorting is left to the page,
// which gets the number of the clicked column; the view adds the status colours after each redraw.
class LogLocalPageView : public LogPageView<CLogSettingsLocalDevice> {
 public:
  LogLocalPageView(CLogSettingsLocalDevice& page, QWidget* parent) : LogPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Button(kIdcAgentDiscover, [](CLogSettingsLocalDevice& p) { p.OnDiscover(); }));
    top->addWidget(Button(kIdcAgentAddFromFile, [](CLogSettingsLocalDevice& p) { p.OnAddFromFile(); }));
    top->addWidget(Button(kIdcLocalCollectNow, [](CLogSettingsLocalDevice& p) { p.OnCollectNow(); }));
    layout->addLayout(top);
    list_ = new winkit::qt::ListControl(Guard(page.clients), this);
    list_->setObjectName(ControlName(kIdcAgents));
    // The header emits sectionClicked only when its sections are clickable, so sorting by column
    // depends on this line.
    list_->header()->setSectionsClickable(true);
    connect(list_->header(), &QHeaderView::sectionClicked, [this](int column) { Later([column](CLogSettingsLocalDevice& p) { p.OnSort(column); }); });
    layout->addWidget(list_, 1);
    auto* add = new QHBoxLayout;
    add->addWidget(Add<QLabel>(kIdcAgentNameLabel));
    add->addWidget(Edit(kIdcAgentName, Guard(page.agent_name), 255), 1);
    add->addWidget(Button(kIdcAgentAdd, [](CLogSettingsLocalDevice& p) { p.OnAdd(); }));
    layout->addLayout(add);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button(kIdcAgentDelete, [](CLogSettingsLocalDevice& p) { p.OnDelete(); }));
    bottom->addWidget(Button(kIdcLocalLogSettings, [](CLogSettingsLocalDevice& p) { p.OnLocalLogSettings(); }));
    bottom->addWidget(Button(kIdcClientRefresh, [](CLogSettingsLocalDevice& p) { p.OnClientRefresh(); }));
    layout->addLayout(bottom);
    auto* explanation = Add<QLabel>(kIdcClientRefreshText);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
  }
  void ShowMore(CLogSettingsLocalDevice&) override {
    // The list is brought up to date first, as the colours below are worked out from the texts its
    // rows then show.
    list_->ShowState();
    // The status cell takes the device list's colours of its status class.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = list_->topLevelItem(row);
      // The class is derived from the text in column 4, the status column. If the columns are
      // rearranged, the 4 has to change here and in the two lines below.
      const int status_class = ClientStatusClass(winkit::qt::FromQString(item->text(4)));
      // The colour table keeps red in the lowest byte: 0x00C08040 becomes red 0x40, green 0x80 and
      // blue 0xC0.
      item->setBackground(4, QColor(Rgb(GetListBkColor(status_class))));
      item->setForeground(4, QColor(Rgb(GetListTextColor(status_class))));
    }
  }

 private:
  // A colour with red in the lowest byte as Qt takes it.
  static QRgb Rgb(uint32_t colour) { return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

  winkit::qt::ListControl* list_;
};

// A page's changes show in its view while the view lives.
template <class View, class Page>
void RegisterPage(const char* kind) {
  winkit::qt::RegisterPageView(kind, [](winkit::PageController& page, QWidget* parent) -> winkit::qt::PageView* {
    // The cast is not checked at run time, so the kind name must be used for pages of exactly this
    // type.
    auto& log_page = static_cast<Page&>(page);
    auto* view = new View(log_page, parent);
    // The page can outlive its view. QPointer turns null when the view is deleted, so a later
    // change in the page does nothing instead of reaching a dead widget.
    log_page.SetChangeNotifier([view = QPointer<View>(view)] {
      if (view) view->ShowState();
    });
    return view;
  });
}

}  // namespace

// Ties each kind name to the view that shows it. The view and controller types in a call belong
// together, and the name has to equal the kind the controller is opened with, so a renamed kind
// must change in both places.
void RegisterLogSettingsViews() {
  // Both progress dialogs share one view template, which asks nothing of the controller beyond
  // Window(), OnCancel() and what the base and the timers need.
  winkit::qt::RegisterViewOf<ProgressView<CLogProgressDlg>, CLogProgressDlg>("log-progress");
  winkit::qt::RegisterViewOf<ProgressView<CLocalProgressDlg>, CLocalProgressDlg>("local-progress");
  winkit::qt::RegisterViewOf<SmtpAuthView, CSmtpAuthSettingDlg>("smtp-auth");
  winkit::qt::RegisterViewOf<NtfSettingsView, CNtfSettingsDlg>("notification-settings");
  winkit::qt::RegisterViewOf<NtfAdminView, CNtfAdminSettingsDlg>("notification-admin");
  winkit::qt::RegisterViewOf<NtfKindView, CNtfAdminSubDlg>("notification-kind");
  winkit::qt::RegisterViewOf<LocalLogSettingsView, CLogSettingsLocalDeviceDlg>("local-log-settings");
  // The sheet around the pages uses the toolkit's own property sheet view, so just its name is
  // registered; the four pages follow with views of their own.
  winkit::qt::RegisterPropertySheet("log-settings");
  RegisterPage<LogSchedulePageView, CLogSettingsSchedule>("log-schedule-page");
  RegisterPage<LogMailPageView, CLogSettingsSend>("log-mail-page");
  RegisterPage<LogFormatPageView, CLogSettingsFormat>("log-format-page");
  RegisterPage<LogLocalPageView, CLogSettingsLocalDevice>("log-local-page");
}

}  // namespace fleetdesk::views
