#include "fleetdesk/firmware/autoupdate/auto_firm_views.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "fleetdesk/firmware/autoupdate/exec_dialog.h"
#include "fleetdesk/firmware/autoupdate/query_dialog.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "winkit/catalog_text.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace fleetdesk::views {
namespace {

using namespace fleetdesk::autofirm;
using winkit::qt::ToQString;

// A resizable dialog: the layout stretches its rows and the grip sits in the corner; it
// never gets smaller than its size when first shown.
void MakeResizable(QDialog* dialog) {
  dialog->setSizeGripEnabled(true);
}

class QueryView : public winkit::qt::DialogView {
 public:
  QueryView(CAutoFirmLoadQueryDlg& c, QWidget* parent)
      : DialogView(c, parent), c_(c), timers_([&c](int id) { c.OnTimer(id); }) {
    c_.SetTimerHost(&timers_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(device_label_ = new QLabel(this));
    layout->addWidget(device_bar_ = new QProgressBar(this));
    layout->addWidget(server_label_ = new QLabel(this));
    layout->addWidget(server_bar_ = new QProgressBar(this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, [this] { c_.OnCancelButton(); });
    resize(380, 170);
  }
  ~QueryView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.state.title));
    device_label_->setText(ToQString(c_.state.device_label));
    server_label_->setText(ToQString(c_.state.server_label));
    device_bar_->setRange(0, std::max(c_.state.range, 1));
    device_bar_->setValue(c_.state.devices_read);
    server_bar_->setRange(0, std::max(c_.state.range, 1));
    server_bar_->setValue(c_.state.devices_asked);
    cancel_->setText(ToQString(c_.state.cancel_text));
    cancel_->setEnabled(c_.state.cancel_enabled);
  }
  // Escape asks the run to stop; the timer ends the dialog.
  void reject() override {
    if (c_.Running()) {
      c_.OnCancelButton();
      return;
    }
    DialogView::reject();
  }

 private:
  CAutoFirmLoadQueryDlg& c_;
  winkit::qt::QtTimers timers_;
  QLabel* device_label_;
  QProgressBar* device_bar_;
  QLabel* server_label_;
  QProgressBar* server_bar_;
  QPushButton* cancel_;
};

class SelectionView : public winkit::qt::DialogView {
 public:
  SelectionView(CAutoFirmLoadMainDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(notice_ = new QLabel(this));
    notice_->setWordWrap(true);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    layout->addWidget(list_ = new winkit::qt::ListControl(c.list, this), 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(start_ = new QPushButton(this));
    buttons->addWidget(check_all_ = new QPushButton(this));
    buttons->addWidget(clear_all_ = new QPushButton(this));
    buttons->addWidget(report_ = new QPushButton(this));
    buttons->addStretch();
    buttons->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(buttons);
    list_->SetChangeHandler([this] { c_.OnRowChanged(); });
    connect(start_, &QPushButton::clicked, this, [this] { c_.OnStart(); });
    connect(check_all_, &QPushButton::clicked, this, [this] { c_.OnCheckAll(true); });
    connect(clear_all_, &QPushButton::clicked, this, [this] { c_.OnCheckAll(false); });
    connect(report_, &QPushButton::clicked, this, [this] { c_.OnErrorReport(); });
    connect(cancel_, &QPushButton::clicked, this, &DialogView::reject);
    MakeResizable(this);
    resize(720, 320);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    list_->ShowState();
    start_->setText(ToQString(winkit::GetCatalogString("MES000230005")));
    check_all_->setText(ToQString(winkit::GetCatalogString("MES010010043")));
    clear_all_->setText(ToQString(winkit::GetCatalogString("MES000230016")));
    report_->setText(ToQString(winkit::GetCatalogString("MES000230002")));
    cancel_->setText(ToQString(winkit::GetCatalogString("MES000161111")));
    start_->setEnabled(c_.start_enabled);
    report_->setEnabled(c_.error_report_enabled);
    notice_->setText(ToQString(c_.notice));
    notice_->setVisible(!c_.notice.empty());
    if (c_.hidden) hide();
  }

 private:
  CAutoFirmLoadMainDlg& c_;
  QLabel* notice_;
  winkit::qt::ListControl* list_;
  QPushButton *start_, *check_all_, *clear_all_, *report_, *cancel_;
};

class PasswordView : public winkit::qt::DialogView {
 public:
  PasswordView(CAutoFirmLoadPass& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation_ = new QLabel(this));
    explanation_->setWordWrap(true);
    layout->addWidget(edit_ = new QLineEdit(this));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(static_cast<int>(kMaxDevicePassword));
    layout->addWidget(MakeOkCancel());
    edit_->setFocus();
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    explanation_->setText(ToQString(c_.explanation));
    if (c_.edit.empty()) edit_->clear();
  }
  void accept() override {
    c_.edit = winkit::qt::FromQString(edit_->text());
    DialogView::accept();
  }

 private:
  CAutoFirmLoadPass& c_;
  QLabel* explanation_;
  QLineEdit* edit_;
};

class ExecView : public winkit::qt::DialogView {
 public:
  ExecView(CAutoFirmLoadExecDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progress_text_ = new QLabel(this));
    auto* bar_row = new QHBoxLayout;
    bar_row->addWidget(progress_label_ = new QLabel(this));
    bar_row->addWidget(bar_ = new QProgressBar(this), 1);
    layout->addLayout(bar_row);
    layout->addWidget(list_ = new winkit::qt::ListControl(c.state.list, this), 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(export_ = new QPushButton(this));
    row->addWidget(button_ = new QPushButton(this));
    layout->addLayout(row);
    connect(export_, &QPushButton::clicked, this, [this] { c_.OnExport(); });
    connect(button_, &QPushButton::clicked, this, &DialogView::accept);
    MakeResizable(this);
    resize(900, 360);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.state.title));
    progress_text_->setText(ToQString(c_.state.progress_text));
    progress_label_->setText(ToQString(c_.state.progress_label));
    bar_->setRange(0, std::max(c_.state.range, 1));
    bar_->setValue(c_.state.position);
    list_->ShowState();
    export_->setText(ToQString(c_.state.export_text));
    export_->setEnabled(c_.state.export_enabled);
    button_->setText(ToQString(c_.state.button_text));
    button_->setEnabled(c_.state.button_enabled);
  }
  // Escape: as button 1.
  void reject() override {
    if (c_.CanClose()) {
      DialogView::reject();
    } else {
      c_.OnOk();
    }
  }

 protected:
  // Closing from the window frame does nothing.
  void closeEvent(QCloseEvent* event) override { event->ignore(); }

 private:
  CAutoFirmLoadExecDlg& c_;
  QLabel *progress_text_, *progress_label_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton *export_, *button_;
};

class ResultView : public winkit::qt::DialogView {
 public:
  ResultView(CAutoFirmLoadResultDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(icon_ = new QLabel(this));
    row->addWidget(text_ = new QLabel(this), 1);
    text_->setWordWrap(true);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(report_ = new QPushButton(this));
    buttons->addStretch();
    buttons->addWidget(ok_ = new QPushButton(this));
    ok_->setDefault(true);
    layout->addLayout(buttons);
    connect(report_, &QPushButton::clicked, this, [this] { c_.OnFailedReport(); });
    connect(ok_, &QPushButton::clicked, this, &DialogView::accept);
    resize(420, 140);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    text_->setText(ToQString(c_.text));
    const QStyle::StandardPixmap icon = c_.error_icon ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    icon_->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    report_->setText(ToQString(winkit::GetCatalogString("MES000230002")));
    report_->setEnabled(c_.failed_report_enabled);
    ok_->setText(ToQString(winkit::GetCatalogString("MES000161110")));
  }

 private:
  CAutoFirmLoadResultDlg& c_;
  QLabel *icon_, *text_;
  QPushButton *report_, *ok_;
};

}  // namespace

void RegisterAutoFirmViews() {
  winkit::qt::RegisterViewOf<QueryView, CAutoFirmLoadQueryDlg>("autofirm-query");
  winkit::qt::RegisterViewOf<SelectionView, CAutoFirmLoadMainDlg>("autofirm-main");
  winkit::qt::RegisterViewOf<PasswordView, CAutoFirmLoadPass>("autofirm-password");
  winkit::qt::RegisterViewOf<ExecView, CAutoFirmLoadExecDlg>("autofirm-exec");
  winkit::qt::RegisterViewOf<ResultView, CAutoFirmLoadResultDlg>("autofirm-result");
}

}  // namespace fleetdesk::views
