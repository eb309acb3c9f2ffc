// Thin views: each copies its controller's state into widgets and hands clicks back.
#include "fleetdesk/transfer/transfer_views.h"

#include <algorithm>
#include <string>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "fleetdesk/transfer/address_book_dialogs.h"
#include "fleetdesk/transfer/device_password.h"
#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/file_sender_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/kdx.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

class CapabilityProgressView : public winkit::qt::DialogView {
 public:
  CapabilityProgressView(CImportExportProgressDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, &DialogView::reject);
    setMinimumWidth(360);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    text_->setText(ToQString(c_.text));
    cancel_->setText(ToQString(c_.cancel_text));
    bar_->setRange(0, c_.progress_range);
    bar_->setValue(c_.progress_position);
  }

 private:
  CImportExportProgressDlg& c_;
  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

class PasswordView : public winkit::qt::DialogView {
 public:
  PasswordView(CImportExportPasswordDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_ = new QLabel(this));
    auto* notes = new QGridLayout;
    const char* numbers[] = {"1:", "2:", "3:"};
    for (int i = 0; i < 3; ++i) {
      numbers_[i] = new QLabel(numbers[i], this);
      notes_[i] = new QLabel(this);
      notes_[i]->setWordWrap(true);
      notes->addWidget(numbers_[i], i, 0, Qt::AlignTop);
      notes->addWidget(notes_[i], i, 1);
    }
    notes->setColumnStretch(1, 1);
    layout->addLayout(notes);
    auto* row = new QHBoxLayout;
    row->addWidget(label_ = new QLabel(this));
    row->addWidget(edit_ = new QLineEdit(this));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(static_cast<int>(CImportExportPasswordDlg::kMaxPassword));
    layout->addLayout(row);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    edit_->setFocus();
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    intro_->setText(ToQString(c_.intro));
    notes_[0]->setText(ToQString(c_.note1));
    notes_[1]->setText(ToQString(c_.note2));
    notes_[2]->setText(ToQString(c_.note3));
    numbers_[2]->setVisible(c_.show_third_note);
    notes_[2]->setVisible(c_.show_third_note);
    label_->setText(ToQString(c_.label));
    buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c_.ok_text));
    buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c_.cancel_text));
  }
  void accept() override {
    c_.edit = winkit::qt::FromQString(edit_->text());
    DialogView::accept();
  }

 private:
  CImportExportPasswordDlg& c_;
  QLabel* intro_;
  QLabel* numbers_[3];
  QLabel* notes_[3];
  QLabel* label_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
};

// Export and import share one window: counter, caption, progress bar, results list, and
// the Close, Cancel and Save buttons; the list grows with the window.
class TransferListView : public winkit::qt::DialogView {
 public:
  TransferListView(winkit::DialogController& c, TransferListState& state, std::function<void()> cancel,
                   std::function<void()> save, QWidget* parent)
      : DialogView(c, parent), state_(state) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(counter_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    layout->addWidget(caption_ = new QLabel(this));
    layout->addWidget(list_ = new winkit::qt::ListControl(state.list, this), 1);
    auto* row = new QHBoxLayout;
    row->addWidget(save_ = new QPushButton(this));
    row->addStretch();
    row->addWidget(close_ = new QPushButton(this));
    row->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(row);
    connect(close_, &QPushButton::clicked, this, &DialogView::accept);
    connect(cancel_, &QPushButton::clicked, this, [cancel] { cancel(); });
    connect(save_, &QPushButton::clicked, this, [save] { save(); });
    setSizeGripEnabled(true);
    resize(640, 360);
  }
  void ShowState() override {
    setWindowTitle(ToQString(state_.title));
    counter_->setText(ToQString(state_.counter));
    caption_->setText(ToQString(state_.caption));
    bar_->setRange(0, std::max(state_.progress_range, 1));
    bar_->setValue(state_.progress_range == 0 ? 1 : state_.progress_position);
    list_->ShowState();
    close_->setText(ToQString(state_.close_text));
    cancel_->setText(ToQString(state_.cancel_text));
    save_->setText(ToQString(state_.save_text));
    close_->setVisible(state_.finished);
    close_->setDefault(state_.finished);
    cancel_->setVisible(!state_.finished);
    save_->setEnabled(state_.finished);
  }

 private:
  TransferListState& state_;
  QLabel* counter_;
  QProgressBar* bar_;
  QLabel* caption_;
  winkit::qt::ListControl* list_;
  QPushButton* save_;
  QPushButton* close_;
  QPushButton* cancel_;
};

class ImportFilesView : public winkit::qt::DialogView {
 public:
  ImportFilesView(CImportFileDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_ = new QLabel(this));
    auto* row = new QHBoxLayout;
    row->addWidget(folder_ = new QLineEdit(this), 1);
    folder_->setReadOnly(true);
    row->addWidget(browse_ = new QPushButton(this));
    layout->addLayout(row);
    layout->addWidget(list_ = new winkit::qt::ListControl(c.names, this), 1);
    list_->setFocusPolicy(Qt::NoFocus);   // the list only displays
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    connect(browse_, &QPushButton::clicked, this, [this] { c_.OnBrowse(); });
    resize(420, 320);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    intro_->setText(ToQString(c_.intro));
    folder_->setText(ToQString(c_.folder));
    browse_->setText(ToQString(c_.browse_text));
    list_->ShowState();
    buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c_.ok_text));
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(c_.ok_enabled);
    buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c_.cancel_text));
  }

 private:
  CImportFileDlg& c_;
  QLabel* intro_;
  QLineEdit* folder_;
  QPushButton* browse_;
  winkit::qt::ListControl* list_;
  QDialogButtonBox* buttons_;
};

QString Q(const std::u16string& text) { return ToQString(text); }

// The device password prompt: the explanation above the hidden entry. The entry takes more
// than 32 characters so that OK can say why a longer password is refused; for several
// devices the window is a third taller and the explanation takes the added height.
class ConfirmPasswordView : public winkit::qt::DialogView {
 public:
  ConfirmPasswordView(CConfirmPasswordDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(note_, 1);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(255);
    QObject::connect(edit_, &QLineEdit::textEdited,
                     [this](const QString& text) { c_.password = text.toStdString(); });
    layout->addWidget(edit_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(360, 150);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    note_->setText(ToQString(c_.explanation));
    if (c_.password.empty()) edit_->clear();
    if (!c_.ok_text.empty()) buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c_.ok_text));
    if (!c_.cancel_text.empty()) buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c_.cancel_text));
    if (c_.several_devices != 0 && c_.retry == 0 && !grown_) {
      grown_ = true;
      resize(width(), height() + height() / 3);
    }
  }

 private:
  CConfirmPasswordDlg& c_;
  QLabel* note_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
  bool grown_ = false;
};

// Send File: the state text, the bar of the current device and of the whole run, the
// results and OK (stop while running).
class FileSenderView : public winkit::qt::DialogView {
 public:
  FileSenderView(CfilesenderDlg& c, QWidget* parent)
      : DialogView(c, parent), c_(c), timers_([&c](int id) { c.OnTimer(id); }) {
    c_.SetTimerHost(&timers_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_ = new QLabel(this));
    layout->addWidget(device_label_ = new QLabel(this));
    layout->addWidget(device_bar_ = new QProgressBar(this));
    layout->addWidget(whole_label_ = new QLabel(this));
    layout->addWidget(whole_bar_ = new QProgressBar(this));
    list_ = new winkit::qt::ListControl(c_.list, this);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton(this);
    QObject::connect(ok_, &QPushButton::clicked, this, &FileSenderView::accept);
    row->addWidget(ok_);
    layout->addLayout(row);
    resize(460, 400);
  }
  ~FileSenderView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }
  void ShowState() override {
    setWindowTitle(ToQString(c_.title));
    status_->setText(ToQString(c_.status));
    device_label_->setText(ToQString(c_.device_label));
    whole_label_->setText(ToQString(c_.whole_label));
    ShowBar(device_bar_, c_.device_range, c_.device_position);
    ShowBar(whole_bar_, c_.whole_range, c_.whole_position);
    ok_->setText(ToQString(c_.ok_text));
    list_->ShowState();
  }

 private:
  static void ShowBar(QProgressBar* bar, int range, int position) {
    bar->setRange(0, std::max(range, 0));
    bar->setValue(std::clamp(position, 0, std::max(range, 0)));
  }
  CfilesenderDlg& c_;
  winkit::qt::QtTimers timers_;
  QLabel *status_, *device_label_, *whole_label_;
  QProgressBar *device_bar_, *whole_bar_;
  winkit::qt::ListControl* list_;
  QPushButton* ok_;
};

// The address-book download: one line while the add-on works; no buttons.
class AddressBookDownloadView : public winkit::qt::DialogView {
 public:
  AddressBookDownloadView(CAddressBookDownloadDlg& c, QWidget* parent)
      : DialogView(c, parent), c_(c), timers_([&c](int id) { c.OnTimer(id); }) {
    c_.SetTimerHost(&timers_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_ = new QLabel(this));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setMinimumWidth(320);
  }
  ~AddressBookDownloadView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }
  void ShowState() override { text_->setText(Q(c_.text)); }
  void reject() override {
    if (!c_.WorkerRunning()) DialogView::reject();   // the export is waited for
  }

 private:
  CAddressBookDownloadDlg& c_;
  winkit::qt::QtTimers timers_;
  QLabel* text_;
};

// The address-book upload: the count, the devices' bar, the rows and OK (the stop while
// devices are processed).
class AddressBookUploadView : public winkit::qt::DialogView {
 public:
  AddressBookUploadView(CAddressBookUploadDlg& c, QWidget* parent)
      : DialogView(c, parent), c_(c), timers_([&c](int id) { c.OnTimer(id); }) {
    c_.SetTimerHost(&timers_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    layout->addWidget(list_ = new winkit::qt::ListControl(c_.list, this), 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok_ = new QPushButton(this));
    QObject::connect(ok_, &QPushButton::clicked, this, &AddressBookUploadView::accept);
    layout->addLayout(row);
    resize(560, 320);
  }
  ~AddressBookUploadView() override {
    timers_.KillAll();
    c_.SetTimerHost(nullptr);
  }
  void ShowState() override {
    setWindowTitle(Q(c_.title));
    status_->setText(Q(c_.status));
    bar_->setRange(0, std::max(c_.progress_range, 0));
    bar_->setValue(std::clamp(c_.progress_position, 0, std::max(c_.progress_range, 0)));
    ok_->setText(Q(c_.ok_text));
    list_->ShowState();
  }

 private:
  CAddressBookUploadDlg& c_;
  winkit::qt::QtTimers timers_;
  QLabel* status_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton* ok_;
};

// The licence: the explanation, the text, accept or decline, and the check box.
class LicenceView : public winkit::qt::DialogView {
 public:
  LicenceView(CKdxEulaConfirmDlg& dialog, QWidget* parent) : DialogView(dialog, parent), c_(dialog) {
    auto* layout = new QVBoxLayout(this);
    intro_ = new QLabel(this);
    intro_->setWordWrap(true);
    layout->addWidget(intro_);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    layout->addWidget(text_, 1);
    layout->addWidget(accept_ = new QRadioButton(this));
    layout->addWidget(decline_ = new QRadioButton(this));
    layout->addWidget(remember_ = new QCheckBox(this));
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    QObject::connect(accept_, &QRadioButton::clicked, this, [this] { c_.OnChoice(CKdxEulaConfirmDlg::kAccept); });
    QObject::connect(decline_, &QRadioButton::clicked, this, [this] { c_.OnChoice(CKdxEulaConfirmDlg::kDecline); });
    QObject::connect(remember_, &QCheckBox::toggled, this, [this](bool on) { c_.remember = on ? 1 : 0; });
    text_->setFocus();
    resize(520, 400);
  }
  void ShowState() override {
    setWindowTitle(Q(c_.title));
    intro_->setText(Q(c_.intro));
    if (text_->toPlainText() != Q(c_.agreement)) text_->setPlainText(Q(c_.agreement));
    accept_->setText(Q(c_.accept_text));
    decline_->setText(Q(c_.decline_text));
    remember_->setText(Q(c_.remember_text));
    accept_->setChecked(c_.choice == CKdxEulaConfirmDlg::kAccept);
    decline_->setChecked(c_.choice == CKdxEulaConfirmDlg::kDecline);
    remember_->setChecked(c_.remember != 0);
    remember_->setEnabled(c_.remember_enabled);
    buttons_->button(QDialogButtonBox::Ok)->setText(Q(c_.ok_text));
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(c_.ok_enabled);
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(c_.cancel_text));
  }

 private:
  CKdxEulaConfirmDlg& c_;
  QLabel* intro_;
  QPlainTextEdit* text_;
  QRadioButton *accept_, *decline_;
  QCheckBox* remember_;
  QDialogButtonBox* buttons_;
};

// The enabling password: the heading (wrapped to its text), three notes and the entry.
class KdxPasswordView : public winkit::qt::DialogView {
 public:
  KdxPasswordView(CKdxPasswordDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    for (QLabel** label : {&heading_, &note1_, &note2_, &note3_}) {
      *label = new QLabel(this);
      (*label)->setWordWrap(true);
      layout->addWidget(*label);
    }
    auto* form = new QFormLayout;
    label_ = new QLabel(this);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(static_cast<int>(CKdxPasswordDlg::kMaxCharacters));
    QObject::connect(edit_, &QLineEdit::textEdited, [this](const QString& text) { c_.password = text.toStdString(); });
    form->addRow(label_, edit_);
    layout->addLayout(form);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    edit_->setFocus();
    setMinimumWidth(400);
  }
  void ShowState() override {
    setWindowTitle(Q(c_.title));
    heading_->setText(Q(c_.heading));
    note1_->setText(Q(c_.note1));
    note2_->setText(Q(c_.note2));
    note3_->setText(Q(c_.note3));
    label_->setText(Q(c_.label));
    buttons_->button(QDialogButtonBox::Ok)->setText(Q(c_.ok_text));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(c_.cancel_text));
    edit_->setFocus();
  }

 private:
  CKdxPasswordDlg& c_;
  QLabel *heading_, *note1_, *note2_, *note3_, *label_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
};

// The enabling: the caption, the rows, the count and bar, then Save, OK and Stop.
class KdxEnablingView : public winkit::qt::DialogView {
 public:
  KdxEnablingView(CKdxEnablingDlg& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_ = new QLabel(this));
    layout->addWidget(list_ = new winkit::qt::ListControl(c_.list, this), 1);
    layout->addWidget(status_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    auto* row = new QHBoxLayout;
    row->addWidget(save_ = new QPushButton(this));
    row->addStretch();
    row->addWidget(ok_ = new QPushButton(this));
    row->addWidget(stop_ = new QPushButton(this));
    layout->addLayout(row);
    QObject::connect(save_, &QPushButton::clicked, this, [this] { c_.OnSaveResults(); });
    QObject::connect(ok_, &QPushButton::clicked, this, &KdxEnablingView::accept);
    QObject::connect(stop_, &QPushButton::clicked, this, [this] { c_.OnStop(); });
    resize(480, 360);
  }
  void ShowState() override {
    setWindowTitle(Q(c_.title));
    caption_->setText(Q(c_.caption));
    status_->setText(Q(c_.status));
    bar_->setRange(0, std::max(c_.progress_range, 0));
    bar_->setValue(std::clamp(c_.progress_position, 0, std::max(c_.progress_range, 0)));
    save_->setText(Q(c_.save_text));
    ok_->setText(Q(c_.ok_text));
    stop_->setText(Q(c_.stop_text));
    save_->setVisible(c_.save_visible);
    ok_->setVisible(c_.ok_visible);
    stop_->setVisible(c_.stop_visible);
    list_->ShowState();
  }
  void reject() override {
    if (c_.Finished()) DialogView::reject();   // Escape closes only once every device reported
  }

 private:
  CKdxEnablingDlg& c_;
  QLabel *caption_, *status_;
  winkit::qt::ListControl* list_;
  QProgressBar* bar_;
  QPushButton *save_, *ok_, *stop_;
};

// Export and import show the same list over their own controller.
template <class Controller>
void RegisterTransferListView(const std::string& kind) {
  winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* p) {
    auto& dialog = static_cast<Controller&>(c);
    return new TransferListView(c, dialog.state, [&dialog] { dialog.OnCancelButton(); },
                                [&dialog] { dialog.OnSaveResults(); }, p);
  });
}

}  // namespace

void RegisterTransferViews() {
  // The address books, KDX and the device password.
  winkit::qt::RegisterViewOf<AddressBookDownloadView, CAddressBookDownloadDlg>(
      "address-book-download");
  winkit::qt::RegisterViewOf<AddressBookUploadView, CAddressBookUploadDlg>("address-book-upload");
  winkit::qt::RegisterViewOf<KdxEnablingView, CKdxEnablingDlg>("kdx-enabling");
  winkit::qt::RegisterViewOf<ConfirmPasswordView, CConfirmPasswordDlg>("confirm-password");
  winkit::qt::RegisterViewOf<FileSenderView, CfilesenderDlg>("file-sender");
  winkit::qt::RegisterViewOf<KdxPasswordView, CKdxPasswordDlg>("kdx-password");
  winkit::qt::RegisterViewOf<LicenceView, CKdxEulaConfirmDlg>("kdx-licence");
  winkit::qt::RegisterViewOf<CapabilityProgressView, CImportExportProgressDlg>(
      "transfer-capability-progress");
  winkit::qt::RegisterViewOf<PasswordView, CImportExportPasswordDlg>("transfer-password");
  RegisterTransferListView<CControlExportDlg>("transfer-export");
  RegisterTransferListView<CControlImportDlg>("transfer-import");
  winkit::qt::RegisterViewOf<ImportFilesView, CImportFileDlg>("transfer-import-files");
}

}  // namespace fleetdesk::views
