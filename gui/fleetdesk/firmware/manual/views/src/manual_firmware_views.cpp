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

void SetButtonTexts(QDialogButtonBox* buttons, const std::u16string& ok, const std::u16string& cancel) {
  if (!ok.empty()) buttons->button(QDialogButtonBox::Ok)->setText(ToQString(ok));
  if (auto* c = buttons->button(QDialogButtonBox::Cancel); c != nullptr && !cancel.empty()) c->setText(ToQString(cancel));
}

// ---- Method chooser (138) ----

class MethodChooserView : public winkit::qt::DialogView {
 public:
  MethodChooserView(CLoadFirmwareSelDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
      radios_[i] = new QRadioButton(this);
      const uint32_t method = CLoadFirmwareSelDlg::kMethods[i];
      connect(radios_[i], &QRadioButton::clicked, [this, method] { c_.Choose(method); });
      layout->addWidget(radios_[i]);
    }
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(320, 170);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.caption));
    for (int i = 0; i < 3; ++i) {
      radios_[i]->setText(ToQString(c_.method_texts[i]));
      radios_[i]->setEnabled(c_.enabled[i]);
      radios_[i]->setChecked(c_.chosen == CLoadFirmwareSelDlg::kMethods[i]);
    }
    SetButtonTexts(buttons_, c_.ok_text, c_.cancel_text);
  }

 private:
  CLoadFirmwareSelDlg& c_;
  QRadioButton* radios_[3] = {};
  QDialogButtonBox* buttons_;
};

// ---- PUT settings (139) and GET settings (140) ----

class SettingsView : public winkit::qt::DialogView {
 public:
  SettingsView(FirmwareSettingsDialog& c, QWidget* parent, CLoadFirmwarePUTDlg* put, CLoadFirmwareGetDlg* get)
      : DialogView(c, parent), c_(c), put_(put), get_(get) {
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    layout->addWidget(heading_);
    list_ = new winkit::qt::ListControl(c_.list, this);
    layout->addWidget(list_, 1);
    auto* form = new QFormLayout;
    if (get_ != nullptr) {
      server_label_ = new QLabel(this);
      server_ = Edit(kMaxFirmwareFieldChars, &get_->server);
      form->addRow(server_label_, server_);
    }
    file_label_ = new QLabel(this);
    file_ = Edit(kMaxFirmwareFieldChars, &c_.file);
    if (put_ != nullptr) {
      auto* row = new QHBoxLayout;
      row->addWidget(file_, 1);
      browse_ = new QPushButton(this);
      connect(browse_, &QPushButton::clicked, [this] { put_->OnBrowse(); });
      row->addWidget(browse_);
      form->addRow(file_label_, row);
    } else {
      form->addRow(file_label_, file_);
    }
    password_label_ = new QLabel(this);
    password_ = Edit(kMaxFirmwarePasswordChars, &c_.password);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(password_label_, password_);
    layout->addLayout(form);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(460, 360);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.caption));
    heading_->setText(ToQString(c_.heading));
    file_label_->setText(ToQString(c_.file_label));
    password_label_->setText(ToQString(c_.password_label));
    if (file_->text().toStdString() != c_.file) file_->setText(QString::fromStdString(c_.file));
    if (get_ != nullptr) server_label_->setText(ToQString(get_->server_label));
    if (put_ != nullptr && !put_->browse_text.empty()) browse_->setText(ToQString(put_->browse_text));
    list_->ShowState();
    SetButtonTexts(buttons_, c_.ok_text, c_.cancel_text);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(c_.ok_enabled);
  }

 private:
  QLineEdit* Edit(int limit, std::string* field) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(limit);
    connect(edit, &QLineEdit::textEdited, [this, field](const QString& text) {
      *field = text.toStdString();
      c_.OnEditChanged();
    });
    return edit;
  }

  FirmwareSettingsDialog& c_;
  CLoadFirmwarePUTDlg* put_;
  CLoadFirmwareGetDlg* get_;
  QLabel *heading_, *file_label_, *password_label_, *server_label_ = nullptr;
  QLineEdit *file_, *password_, *server_ = nullptr;
  QPushButton* browse_ = nullptr;
  winkit::qt::ListControl* list_;
  QDialogButtonBox* buttons_;
};

// ---- The runs (137): status text, one progress bar, the device list and the one button ----

template <class Run>
class RunView : public winkit::qt::DialogView {
 public:
  RunView(Run& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    layout->addWidget(status_);
    bar_ = new QProgressBar(this);
    layout->addWidget(bar_);
    list_ = new winkit::qt::ListControl(c_.list, this);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    button_ = new QPushButton(this);
    connect(button_, &QPushButton::clicked, this, &RunView::accept);
    row->addWidget(button_);
    layout->addLayout(row);
    resize(560, 380);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.caption));
    status_->setText(ToQString(c_.status));
    bar_->setRange(0, std::max(c_.progress_range, 0));
    bar_->setValue(std::clamp(c_.progress_position, 0, std::max(c_.progress_range, 0)));
    button_->setText(ToQString(c_.button_text));
    list_->ShowState();
  }
  // Escape and the close box do nothing while workers run.
  void reject() override {
    if (!c_.Running()) DialogView::reject();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (c_.Running()) {
      event->ignore();
      return;
    }
    DialogView::closeEvent(event);
  }

  Run& c_;

 private:
  QLabel* status_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton* button_;
};

class GetRunView : public RunView<CLoadFirmwareGETProgress> {
 public:
  GetRunView(CLoadFirmwareGETProgress& c, QWidget* parent)
      : RunView(c, parent), timers_([&c](int id) { c.OnTimer(id); }) {
    c.SetTimerHost(&timers_);
  }
  ~GetRunView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }

 private:
  winkit::qt::QtTimers timers_;
};

}  // namespace

void RegisterManualFirmwareViews() {
  winkit::qt::RegisterViewOf<MethodChooserView, CLoadFirmwareSelDlg>("firmware-method");
  winkit::qt::RegisterDialogView("firmware-put-settings", [](winkit::DialogController& c, QWidget* parent) {
    auto& put = static_cast<CLoadFirmwarePUTDlg&>(c);
    return new SettingsView(put, parent, &put, nullptr);
  });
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
