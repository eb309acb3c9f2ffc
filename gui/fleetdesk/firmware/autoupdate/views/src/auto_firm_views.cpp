/*
 * Shows the controllers of the automatic firmware update as Qt dialogs and registers each view
 * under a name. A view's constructor builds its widgets and connects them; ShowStateOf then copies
 * texts, ranges and enabled flags from the controller. Input goes the other way: most buttons call
 * a controller method through OnSignal, while the closing ones go to the accept or reject of
 * DialogView. The views keep no progress or results of their own, so a change on screen has to
 * start in the controller's state. LiveController may return null, so the overrides that use it
 * check first.
 */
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

// Shows two progress bars over one common range: devices read, and devices the server was asked
// about. The hosted timers are a member, so they end with the view.
class QueryView : public winkit::qt::ControllerView<CAutoFirmLoadQueryDlg> {
 public:
  QueryView(CAutoFirmLoadQueryDlg& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(device_label_ = new QLabel(this));
    layout->addWidget(device_bar_ = new QProgressBar(this));
    layout->addWidget(server_label_ = new QLabel(this));
    layout->addWidget(server_bar_ = new QProgressBar(this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(row);
    // Goes to the controller and not to DialogView::reject, so a click does not close the dialog
    // by itself.
    OnSignal(cancel_, &QPushButton::clicked, [](CAutoFirmLoadQueryDlg& c) { c.OnCancelButton(); });
    resize(380, 170);
  }
  void ShowStateOf(CAutoFirmLoadQueryDlg& c) override {
    setWindowTitle(ToQString(c.state.title));
    device_label_->setText(ToQString(c.state.device_label));
    server_label_->setText(ToQString(c.state.server_label));
    // Qt shows a moving busy bar when both ends of the range are 0, so a range of 0 becomes 0 to 1
    // and the bar stays empty. The range is set before the value because QProgressBar ignores a
    // value outside its current range: with 0 to 1 still in place, a value of 5 would be dropped.
    device_bar_->setRange(0, std::max(c.state.range, 1));
    device_bar_->setValue(c.state.devices_read);
    server_bar_->setRange(0, std::max(c.state.range, 1));
    server_bar_->setValue(c.state.devices_asked);
    cancel_->setText(ToQString(c.state.cancel_text));
    cancel_->setEnabled(c.state.cancel_enabled);
  }
  // Escape asks the run to stop; the timer ends the dialog.
  void reject() override {
    // While the run is going the dialog stays open and only the request is passed on. Once it is
    // over, or the controller is gone, the base class closes the dialog.
    if (CAutoFirmLoadQueryDlg* c = LiveController(); c != nullptr && c->Running()) {
      c->OnCancelButton();
      return;
    }
    DialogView::reject();
  }

 private:
  winkit::qt::HostedTimers<CAutoFirmLoadQueryDlg> timers_;
  // The widgets belong to the dialog as their Qt parent, which deletes them; these pointers only
  // refer to them.
  QLabel* device_label_;
  QProgressBar* device_bar_;
  QLabel* server_label_;
  QProgressBar* server_bar_;
  QPushButton* cancel_;
};

// Shows the list of updates beside a column of buttons. Row changes go to the controller, which
// decides in turn whether start and the error report are enabled.
class SelectionView : public winkit::qt::ControllerView<CAutoFirmLoadMainDlg> {
 public:
  SelectionView(CAutoFirmLoadMainDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(notice_ = new QLabel(this));
    notice_->setWordWrap(true);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    // The list control works on the controller's own c.list through a guard, so the view holds no
    // second copy of the rows. The stretch of 1 gives it the spare width.
    layout->addWidget(list_ = new winkit::qt::ListControl(Guard(c.list), this), 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(start_ = new QPushButton(this));
    buttons->addWidget(check_all_ = new QPushButton(this));
    buttons->addWidget(clear_all_ = new QPushButton(this));
    buttons->addWidget(report_ = new QPushButton(this));
    buttons->addStretch();
    buttons->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(buttons);
    // WhileLive wraps the handler because the list control calls it directly, outside OnSignal.
    list_->SetChangeHandler(WhileLive([](CAutoFirmLoadMainDlg& c) { c.OnRowChanged(); }));
    OnSignal(start_, &QPushButton::clicked, [](CAutoFirmLoadMainDlg& c) { c.OnStart(); });
    OnSignal(check_all_, &QPushButton::clicked, [](CAutoFirmLoadMainDlg& c) { c.OnCheckAll(true); });
    OnSignal(clear_all_, &QPushButton::clicked, [](CAutoFirmLoadMainDlg& c) { c.OnCheckAll(false); });
    OnSignal(report_, &QPushButton::clicked, [](CAutoFirmLoadMainDlg& c) { c.OnErrorReport(); });
    // Cancel has no controller method of its own; it closes the dialog just as Escape does.
    connect(cancel_, &QPushButton::clicked, this, &DialogView::reject);
    MakeResizable(this);
    resize(720, 320);
  }
  void ShowStateOf(CAutoFirmLoadMainDlg& c) override {
    setWindowTitle(ToQString(c.title));
    list_->ShowState();
    start_->setText(ToQString(winkit::GetCatalogString("MES000230005")));
    check_all_->setText(ToQString(winkit::GetCatalogString("MES010010043")));
    clear_all_->setText(ToQString(winkit::GetCatalogString("MES000230016")));
    report_->setText(ToQString(winkit::GetCatalogString("MES000230002")));
    cancel_->setText(ToQString(winkit::GetCatalogString("MES000161111")));
    start_->setEnabled(c.start_enabled);
    report_->setEnabled(c.error_report_enabled);
    notice_->setText(ToQString(c.notice));
    // A hidden label takes no room in a Qt layout, so without a notice the list moves up.
    notice_->setVisible(!c.notice.empty());
    // Works in one direction: clearing the flag later does not bring the dialog back from here.
    if (c.hidden) hide();
  }

 private:
  QLabel* notice_;
  winkit::qt::ListControl* list_;
  QPushButton *start_, *check_all_, *clear_all_, *report_, *cancel_;
};

// Passes the password one way, from the field to the controller on accept. In the other direction
// the controller can only empty the field.
class PasswordView : public winkit::qt::ControllerView<CAutoFirmLoadPass> {
 public:
  PasswordView(CAutoFirmLoadPass& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation_ = new QLabel(this));
    explanation_->setWordWrap(true);
    layout->addWidget(edit_ = new QLineEdit(this));
    edit_->setEchoMode(QLineEdit::Password);
    // Limits typing and pasting alike, so the field never hands on more than kMaxDevicePassword
    // characters.
    edit_->setMaxLength(static_cast<int>(kMaxDevicePassword));
    layout->addWidget(MakeOkCancel());
    edit_->setFocus();
  }
  void ShowStateOf(CAutoFirmLoadPass& c) override {
    setWindowTitle(ToQString(c.title));
    explanation_->setText(ToQString(c.explanation));
    // An empty c.edit clears the field, including text typed but not yet accepted. Any other value
    // leaves the field as it is, so the stored password is not written back to the screen.
    if (c.edit.empty()) edit_->clear();
  }
  void accept() override {
    // Copied before DialogView::accept, so that whatever the accept sets off already finds the new
    // password in the controller.
    if (CAutoFirmLoadPass* c = LiveController()) c->edit = winkit::qt::FromQString(edit_->text());
    DialogView::accept();
  }

 private:
  QLabel* explanation_;
  QLineEdit* edit_;
};

// Shows the running update as a bar and a list of devices. The window frame cannot close it; the
// ways out are the button, whose text and state come from the controller, and Escape once CanClose
// allows it.
class ExecView : public winkit::qt::ControllerView<CAutoFirmLoadExecDlg> {
 public:
  ExecView(CAutoFirmLoadExecDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progress_text_ = new QLabel(this));
    auto* bar_row = new QHBoxLayout;
    bar_row->addWidget(progress_label_ = new QLabel(this));
    bar_row->addWidget(bar_ = new QProgressBar(this), 1);
    layout->addLayout(bar_row);
    layout->addWidget(list_ = new winkit::qt::ListControl(Guard(c.state.list), this), 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(export_ = new QPushButton(this));
    row->addWidget(button_ = new QPushButton(this));
    layout->addLayout(row);
    OnSignal(export_, &QPushButton::clicked, [](CAutoFirmLoadExecDlg& c) { c.OnExport(); });
    connect(button_, &QPushButton::clicked, this, &DialogView::accept);
    MakeResizable(this);
    resize(900, 360);
  }
  void ShowStateOf(CAutoFirmLoadExecDlg& c) override {
    setWindowTitle(ToQString(c.state.title));
    progress_text_->setText(ToQString(c.state.progress_text));
    progress_label_->setText(ToQString(c.state.progress_label));
    // Range before value and at least 1, for the same reasons as in QueryView.
    bar_->setRange(0, std::max(c.state.range, 1));
    bar_->setValue(c.state.position);
    list_->ShowState();
    export_->setText(ToQString(c.state.export_text));
    export_->setEnabled(c.state.export_enabled);
    button_->setText(ToQString(c.state.button_text));
    button_->setEnabled(c.state.button_enabled);
  }
  // Escape: as button 1.
  void reject() override {
    CAutoFirmLoadExecDlg* c = LiveController();
    // Without a controller nothing could answer CanClose, so the dialog simply closes. While
    // closing is not allowed, Escape becomes OnOk and the controller decides what happens.
    if (c == nullptr || c->CanClose()) {
      DialogView::reject();
    } else {
      c->OnOk();
    }
  }

 protected:
  // Closing from the window frame does nothing.
  void closeEvent(QCloseEvent* event) override { event->ignore(); }

 private:
  QLabel *progress_text_, *progress_label_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton *export_, *button_;
};

// Shows the final message with an icon, an OK button and a button for the report on failed
// devices.
class ResultView : public winkit::qt::ControllerView<CAutoFirmLoadResultDlg> {
 public:
  ResultView(CAutoFirmLoadResultDlg& c, QWidget* parent) : ControllerView(c, parent) {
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
    // Enter presses OK, even though the report button was added first.
    ok_->setDefault(true);
    layout->addLayout(buttons);
    OnSignal(report_, &QPushButton::clicked, [](CAutoFirmLoadResultDlg& c) { c.OnFailedReport(); });
    connect(ok_, &QPushButton::clicked, this, &DialogView::accept);
    resize(420, 140);
  }
  void ShowStateOf(CAutoFirmLoadResultDlg& c) override {
    setWindowTitle(ToQString(c.title));
    text_->setText(ToQString(c.text));
    const QStyle::StandardPixmap icon = c.error_icon ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    // The icon comes from the current Qt style, so it follows the desktop's look; 32 by 32 is an
    // upper limit, and a style with smaller icons gives a smaller picture.
    icon_->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
    // Uses the same catalog text as the report button in SelectionView, so a change to that entry
    // shows in both dialogs.
    report_->setText(ToQString(winkit::GetCatalogString("MES000230002")));
    report_->setEnabled(c.failed_report_enabled);
    ok_->setText(ToQString(winkit::GetCatalogString("MES000161110")));
  }

 private:
  QLabel *icon_, *text_;
  QPushButton *report_, *ok_;
};

}  // namespace

// Ties each name to a view and the controller type its constructor takes. A further dialog needs
// its own line here, with a view derived from ControllerView of that same controller.
void RegisterAutoFirmViews() {
  winkit::qt::RegisterViewOf<QueryView, CAutoFirmLoadQueryDlg>("autofirm-query");
  winkit::qt::RegisterViewOf<SelectionView, CAutoFirmLoadMainDlg>("autofirm-main");
  winkit::qt::RegisterViewOf<PasswordView, CAutoFirmLoadPass>("autofirm-password");
  winkit::qt::RegisterViewOf<ExecView, CAutoFirmLoadExecDlg>("autofirm-exec");
  winkit::qt::RegisterViewOf<ResultView, CAutoFirmLoadResultDlg>("autofirm-result");
}

}  // namespace fleetdesk::views
