// Thin views: each copies its controller's state into widgets and hands edits and clicks back.
#include "fleetdesk/firmware/manual/manual_firmware_views.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"
#include "fleetdesk/firmware/manual/load_firmware_runs.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

// Builds the Qt widgets for the method chooser, the PUT and GET settings and the two runs, and
// registers each view under its controller's kind. A constructor only creates and connects the
// widgets; ShowStateOf fills in texts, states and values from the controller and may run again
// after every change. Clicks and edits go the other way, through handlers tied to the controller's
// life. The views keep no state of their own, so whatever must survive a refresh belongs in the
// controller.
void SetButtonTexts(QDialogButtonBox* buttons, const std::u16string& ok, const std::u16string& cancel) {
  // An empty text keeps the button's standard one. The box may lack a Cancel button, but it must
  // have an Ok button.
  if (!ok.empty()) buttons->button(QDialogButtonBox::Ok)->setText(ToQString(ok));
  if (auto* c = buttons->button(QDialogButtonBox::Cancel); c != nullptr && !cancel.empty()) c->setText(ToQString(cancel));
}

// ---- Method chooser (138) ----

class MethodChooserView : public winkit::qt::ControllerView<CLoadFirmwareSelDlg> {
 public:
  MethodChooserView(CLoadFirmwareSelDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
      radios_[i] = new QRadioButton(this);
      const uint32_t method = CLoadFirmwareSelDlg::kMethods[i];
      // The method is captured by value because i moves on with the loop. QRadioButton::clicked is
      // not sent by setChecked, so ShowStateOf does not call Choose again.
      OnSignal(radios_[i], &QRadioButton::clicked, [method](CLoadFirmwareSelDlg& c) { c.Choose(method); });
      layout->addWidget(radios_[i]);
    }
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(320, 170);
  }
  void ShowStateOf(CLoadFirmwareSelDlg& c) override {
    setWindowTitle(ToQString(c.caption));
    // The index ties together radios_, method_texts, enabled and kMethods, so all four have to
    // keep the same order.
    for (int i = 0; i < 3; ++i) {
      radios_[i]->setText(ToQString(c.method_texts[i]));
      radios_[i]->setEnabled(c.enabled[i]);
      radios_[i]->setChecked(c.chosen == CLoadFirmwareSelDlg::kMethods[i]);
    }
    SetButtonTexts(buttons_, c.ok_text, c.cancel_text);
  }

 private:
  QRadioButton* radios_[3] = {};
  QDialogButtonBox* buttons_;
};

// ---- PUT settings (139) and GET settings (140) ----

// The settings of both loads; a PUT has the Browse button, a GET the server (each guarded by
// the controller's life, empty for the other load).
class SettingsView : public winkit::qt::ControllerView<FirmwareSettingsDialog> {
 public:
  // Exactly one of put and get is given, and it is the same object as c. Which one it is decides
  // whether the Browse button or the server row is built.
  SettingsView(FirmwareSettingsDialog& c, QWidget* parent, CLoadFirmwarePUTDlg* put, CLoadFirmwareGetDlg* get)
      : ControllerView(c, parent) {
    if (put != nullptr) put_ = Guard(*put);
    if (get != nullptr) get_ = Guard(*get);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    layout->addWidget(heading_);
    list_ = new winkit::qt::ListControl(Guard(c.list), this);
    layout->addWidget(list_, 1);
    auto* form = new QFormLayout;
    if (get != nullptr) {
      server_label_ = new QLabel(this);
      server_ = Edit(kMaxFirmwareFieldChars, Guard(get->server));
      form->addRow(server_label_, server_);
    }
    file_label_ = new QLabel(this);
    file_ = Edit(kMaxFirmwareFieldChars, Guard(c.file));
    if (put != nullptr) {
      auto* row = new QHBoxLayout;
      row->addWidget(file_, 1);
      browse_ = new QPushButton(this);
      // OnBrowse belongs to the PUT controller and not to the shared base that OnSignal hands out,
      // so the click is connected through put_.
      winkit::qt::ConnectWhileLives(browse_, &QPushButton::clicked, this, put_,
                                    [](CLoadFirmwarePUTDlg& p) { p.OnBrowse(); });
      row->addWidget(browse_);
      form->addRow(file_label_, row);
    } else {
      form->addRow(file_label_, file_);
    }
    password_label_ = new QLabel(this);
    password_ = Edit(kMaxFirmwarePasswordChars, Guard(c.password));
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(password_label_, password_);
    layout->addLayout(form);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(460, 360);
  }
  void ShowStateOf(FirmwareSettingsDialog& c) override {
    setWindowTitle(ToQString(c.caption));
    heading_->setText(ToQString(c.heading));
    file_label_->setText(ToQString(c.file_label));
    password_label_->setText(ToQString(c.password_label));
    // Written only when it differs, as after OnBrowse. Setting the text again after each typed
    // character would move the cursor to the end.
    if (file_->text().toStdString() != c.file) file_->setText(QString::fromStdString(c.file));
    // The guard of the other load is empty, which keeps this from touching widgets that were not
    // built: server_label_ is null for a PUT, browse_ for a GET.
    if (const CLoadFirmwareGetDlg* get = get_.Get()) server_label_->setText(ToQString(get->server_label));
    if (const CLoadFirmwarePUTDlg* put = put_.Get(); put != nullptr && !put->browse_text.empty())
      browse_->setText(ToQString(put->browse_text));
    list_->ShowState();
    SetButtonTexts(buttons_, c.ok_text, c.cancel_text);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(c.ok_enabled);
  }

 private:
  // Makes a line edit that writes into one string of the controller. The string is stored before
  // OnEditChanged, which works out from the fields whether OK is enabled.
  QLineEdit* Edit(int limit, winkit::Guarded<std::string> field) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(limit);
    // QLineEdit::textEdited reports only the user's typing, so the setText in ShowStateOf does not
    // come back as an edit.
    OnSignal(edit, &QLineEdit::textEdited, [field](FirmwareSettingsDialog& c, const QString& text) {
      if (std::string* target = field.Get()) *target = text.toStdString();
      c.OnEditChanged();
    });
    return edit;
  }

  winkit::Guarded<CLoadFirmwarePUTDlg> put_;
  winkit::Guarded<CLoadFirmwareGetDlg> get_;
  QLabel *heading_, *file_label_, *password_label_, *server_label_ = nullptr;
  QLineEdit *file_, *password_, *server_ = nullptr;
  QPushButton* browse_ = nullptr;
  winkit::qt::ListControl* list_;
  QDialogButtonBox* buttons_;
};

// ---- The runs (137): status text, one progress bar, the device list and the one button ----

template <class Run>
class RunView : public winkit::qt::ControllerView<Run> {
 public:
  RunView(Run& c, QWidget* parent) : winkit::qt::ControllerView<Run>(c, parent) {
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    layout->addWidget(status_);
    bar_ = new QProgressBar(this);
    layout->addWidget(bar_);
    // Members of the base need this-> here, because the base depends on Run and the compiler does
    // not look into it for plain names.
    list_ = new winkit::qt::ListControl(this->Guard(c.list), this);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    button_ = new QPushButton(this);
    // The one button both cancels and closes: the controller's OnOk keeps the dialog open while
    // the run goes on and lets it close at the end.
    QObject::connect(button_, &QPushButton::clicked, this, &RunView::accept);
    row->addWidget(button_);
    layout->addLayout(row);
    this->resize(560, 380);
  }
  void ShowStateOf(Run& c) override {
    this->setWindowTitle(ToQString(c.caption));
    status_->setText(ToQString(c.status));
    // The range goes in first, as QProgressBar ignores a value outside it. The position is clamped
    // to it, so 26 of 25 shows as 25, and a negative range counts as 0.
    bar_->setRange(0, std::max(c.progress_range, 0));
    bar_->setValue(std::clamp(c.progress_position, 0, std::max(c.progress_range, 0)));
    button_->setText(ToQString(c.button_text));
    list_->ShowState();
  }
  // Escape and the close box do nothing while workers run.
  void reject() override {
    if (!Running()) winkit::qt::DialogView::reject();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (Running()) {
      event->ignore();
      return;
    }
    winkit::qt::DialogView::closeEvent(event);
  }

 private:
  // A controller that no longer exists counts as not running, so its view can still be closed.
  bool Running() const {
    const Run* c = this->LiveController();
    return c != nullptr && c->Running();
  }

  QLabel* status_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton* button_;
};

// Adds the timers to the common run view. The GET run learns of its progress and its end in
// OnTimer, so without hosted timers it would never finish on screen.
class GetRunView : public RunView<CLoadFirmwareGETProgress> {
 public:
  GetRunView(CLoadFirmwareGETProgress& c, QWidget* parent) : RunView(c, parent), timers_(Guard()) {}

 private:
  winkit::qt::HostedTimers<CLoadFirmwareGETProgress> timers_;
};

}  // namespace

void RegisterManualFirmwareViews() {
  winkit::qt::RegisterViewOf<MethodChooserView, CLoadFirmwareSelDlg>("firmware-method");
  winkit::qt::RegisterDialogView("firmware-put-settings", [](winkit::DialogController& c, QWidget* parent) {
    // The cast is unchecked: only a CLoadFirmwarePUTDlg may use this kind. The same object is
    // passed as the shared controller and as put.
    auto& put = static_cast<CLoadFirmwarePUTDlg&>(c);
    return new SettingsView(put, parent, &put, nullptr);
  });
  // One GET controller class reports either kind, depending on its method, so the same view is
  // registered under both.
  for (const char* kind : {"firmware-get-tftp", "firmware-get-netware"}) {
    winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* parent) {
      auto& get = static_cast<CLoadFirmwareGetDlg&>(c);
      return new SettingsView(get, parent, nullptr, &get);
    });
  }
  winkit::qt::RegisterViewOf<RunView<CLoadFirmwareDlg>, CLoadFirmwareDlg>("firmware-put-load");
  winkit::qt::RegisterViewOf<GetRunView, CLoadFirmwareGETProgress>("firmware-get-load");
}

}  // namespace fleetdesk::views
