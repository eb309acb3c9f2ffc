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

// The progress box of the capability queries: one text, one bar and one button. The constructor
// only builds and lays out the widgets; the captions, the range and the position arrive through
// ShowStateOf, so a refresh repaints the whole box from the controller.
class CapabilityProgressView : public winkit::qt::ControllerView<CImportExportProgressDlg> {
 public:
  CapabilityProgressView(CImportExportProgressDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(row);
    // The button takes the dialog's ordinary reject path, which is also where Qt sends Escape, so
    // both ways of cancelling end alike. reject is virtual, so an override in this class would be
    // reached from here too.
    connect(cancel_, &QPushButton::clicked, this, &DialogView::reject);
    setMinimumWidth(360);
  }
  void ShowStateOf(CImportExportProgressDlg& c) override {
    setWindowTitle(ToQString(c.title));
    text_->setText(ToQString(c.text));
    cancel_->setText(ToQString(c.cancel_text));
    // The range goes in before the value because QProgressBar ignores a value outside its current
    // range: after a range of 5, position 7 of a new range of 10 would be dropped if it were set
    // first. A range of 0 gives 0 to 0, which Qt draws as a busy bar without a percentage.
    bar_->setRange(0, c.progress_range);
    bar_->setValue(c.progress_position);
  }

 private:
  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

// The password box of the settings transfer: an intro, up to three numbered notes and the hidden
// entry. What is typed stays in the widget until OK, and ShowStateOf never writes to the entry, so
// a refresh does not disturb it.
class PasswordView : public winkit::qt::ControllerView<CImportExportPasswordDlg> {
 public:
  PasswordView(CImportExportPasswordDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_ = new QLabel(this));
    auto* notes = new QGridLayout;
    // Each note is a grid row with its number in column 0 and its text in column 1. The number is
    // aligned to the top so that it stays beside the first line when the note wraps, and column 1
    // takes the spare width.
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
    // The widget cuts typed or pasted text at this length, so accept() cannot pass on more than
    // kMaxPassword characters. Qt counts UTF-16 units here.
    edit_->setMaxLength(static_cast<int>(CImportExportPasswordDlg::kMaxPassword));
    layout->addLayout(row);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    edit_->setFocus();
  }
  void ShowStateOf(CImportExportPasswordDlg& c) override {
    setWindowTitle(ToQString(c.title));
    intro_->setText(ToQString(c.intro));
    notes_[0]->setText(ToQString(c.note1));
    notes_[1]->setText(ToQString(c.note2));
    notes_[2]->setText(ToQString(c.note3));
    // The number and the text of the third note are hidden together; hiding only the text would
    // leave a lone "3:" in the grid.
    numbers_[2]->setVisible(c.show_third_note);
    notes_[2]->setVisible(c.show_third_note);
    label_->setText(ToQString(c.label));
    buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c.ok_text));
    buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c.cancel_text));
  }
  void accept() override {
    // The entry is copied before the base class handles the accept, so that whatever the accept
    // sets off finds the new password in the controller. If the controller is already gone, the
    // copy is skipped and the accept still goes on.
    if (CImportExportPasswordDlg* c = LiveController()) c->edit = winkit::qt::FromQString(edit_->text());
    DialogView::accept();
  }

 private:
  QLabel* intro_;
  QLabel* numbers_[3];
  QLabel* notes_[3];
  QLabel* label_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
};

// Export and import share one window over their own controller (its `state`): counter,
// caption, progress bar, results list, and the Close, Cancel and Save buttons; the list
// grows with the window.
template <class Controller>
class TransferListView : public winkit::qt::ControllerView<Controller> {
 public:
  // The base class depends on the template parameter, so inherited members must be written with
  // this-> or a qualified name; a bare resize(640, 360) would not be looked up in the base and
  // would not compile.
  TransferListView(Controller& c, QWidget* parent) : winkit::qt::ControllerView<Controller>(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(counter_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    layout->addWidget(caption_ = new QLabel(this));
    // The list reads its rows from the controller's state through Guard. The stretch of 1, which
    // no other widget of the column has, is what hands it the extra height when the window is
    // enlarged.
    layout->addWidget(list_ = new winkit::qt::ListControl(this->Guard(c.state.list), this), 1);
    auto* row = new QHBoxLayout;
    row->addWidget(save_ = new QPushButton(this));
    row->addStretch();
    row->addWidget(close_ = new QPushButton(this));
    row->addWidget(cancel_ = new QPushButton(this));
    layout->addLayout(row);
    // Only Close ends the dialog from here. Cancel and Save call the controller and leave the
    // window open, so a cancelled run can still report its results before the user closes it.
    QObject::connect(close_, &QPushButton::clicked, this, &winkit::qt::DialogView::accept);
    this->OnSignal(cancel_, &QPushButton::clicked, [](Controller& c) { c.OnCancelButton(); });
    this->OnSignal(save_, &QPushButton::clicked, [](Controller& c) { c.OnSaveResults(); });
    this->setSizeGripEnabled(true);
    this->resize(640, 360);
  }
  void ShowStateOf(Controller& c) override {
    const TransferListState& state = c.state;
    this->setWindowTitle(ToQString(state.title));
    counter_->setText(ToQString(state.counter));
    caption_->setText(ToQString(state.caption));
    // The range is kept at 1 or more because 0 to 0 would start Qt's busy animation. With nothing
    // to do (range 0) the bar becomes 0 to 1 with value 1 and looks full; with range 8 and
    // position 3 it shows three eighths.
    bar_->setRange(0, std::max(state.progress_range, 1));
    bar_->setValue(state.progress_range == 0 ? 1 : state.progress_position);
    list_->ShowState();
    close_->setText(ToQString(state.close_text));
    cancel_->setText(ToQString(state.cancel_text));
    save_->setText(ToQString(state.save_text));
    // The finished flag swaps the buttons: while the run goes on Cancel is shown and Save is
    // greyed, afterwards Close takes the place of Cancel and Save can be pressed. Close and Cancel
    // are never shown together, and Close is the default button only while it is shown.
    close_->setVisible(state.finished);
    close_->setDefault(state.finished);
    cancel_->setVisible(!state.finished);
    save_->setEnabled(state.finished);
  }

 private:
  QLabel* counter_;
  QProgressBar* bar_;
  QLabel* caption_;
  winkit::qt::ListControl* list_;
  QPushButton* save_;
  QPushButton* close_;
  QPushButton* cancel_;
};

// The import file chooser: a folder line with a browse button above the names found. Browse only
// calls the controller; the folder, the names and whether OK may be pressed all come back through
// ShowStateOf.
class ImportFilesView : public winkit::qt::ControllerView<CImportFileDlg> {
 public:
  ImportFilesView(CImportFileDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_ = new QLabel(this));
    auto* row = new QHBoxLayout;
    row->addWidget(folder_ = new QLineEdit(this), 1);
    // No signal of this line is connected to the controller, so a typed path would have no effect.
    // Read-only keeps the folder to what the controller holds.
    folder_->setReadOnly(true);
    row->addWidget(browse_ = new QPushButton(this));
    layout->addLayout(row);
    layout->addWidget(list_ = new winkit::qt::ListControl(Guard(c.names), this), 1);
    list_->setFocusPolicy(Qt::NoFocus);   // the list only displays
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    OnSignal(browse_, &QPushButton::clicked, [](CImportFileDlg& c) { c.OnBrowse(); });
    resize(420, 320);
  }
  void ShowStateOf(CImportFileDlg& c) override {
    setWindowTitle(ToQString(c.title));
    intro_->setText(ToQString(c.intro));
    folder_->setText(ToQString(c.folder));
    browse_->setText(ToQString(c.browse_text));
    list_->ShowState();
    buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c.ok_text));
    // The controller decides when OK may be pressed; the view does not look at the folder or the
    // names itself.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(c.ok_enabled);
    buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c.cancel_text));
  }

 private:
  QLabel* intro_;
  QLineEdit* folder_;
  QPushButton* browse_;
  winkit::qt::ListControl* list_;
  QDialogButtonBox* buttons_;
};

// Short form of ToQString for UTF-16 texts, used by the address-book, licence and KDX views below.
QString Q(const std::u16string& text) { return ToQString(text); }

// The device password prompt: the explanation above the hidden entry. The entry takes more
// than 32 characters so that OK can say why a longer password is refused; for several
// devices the window is a third taller and the explanation takes the added height.
class ConfirmPasswordView : public winkit::qt::ControllerView<CConfirmPasswordDlg> {
 public:
  ConfirmPasswordView(CConfirmPasswordDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The explanation is the only widget with a stretch, so it alone takes the height that
    // ShowStateOf adds for several devices; the entry and the buttons keep theirs.
    layout->addWidget(note_, 1);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMaxLength(255);
    // textEdited fires for the user's typing but not for clear(), so the clearing in ShowStateOf
    // is not reported back as an edit. The controller receives UTF-8: an "é" is one character in
    // the entry but two bytes in c.password, so the byte length can exceed the number of
    // characters typed.
    OnSignal(edit_, &QLineEdit::textEdited,
             [](CConfirmPasswordDlg& c, const QString& text) { c.password = text.toStdString(); });
    layout->addWidget(edit_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(360, 150);
  }
  void ShowStateOf(CConfirmPasswordDlg& c) override {
    setWindowTitle(ToQString(c.title));
    note_->setText(ToQString(c.explanation));
    // The entry follows the controller in one direction only: an emptied password clears the
    // field, while a filled one is not written back, which would move the cursor during typing.
    if (c.password.empty()) edit_->clear();
    // An empty caption leaves the button with the text it already has, instead of blanking it.
    if (!c.ok_text.empty()) buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(c.ok_text));
    if (!c.cancel_text.empty()) buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(c.cancel_text));
    // Refreshes can come many times, so grown_ lets the window grow once only. From the 150 set in
    // the constructor it goes to 150 + 50 = 200; without the flag the next refresh would make it
    // 266. A retry keeps the height it opened with.
    if (c.several_devices != 0 && c.retry == 0 && !grown_) {
      grown_ = true;
      resize(width(), height() + height() / 3);
    }
  }

 private:
  QLabel* note_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
  bool grown_ = false;
};

// Send File: the state text, the bar of the current device and of the whole run, the
// results and OK (stop while running).
class FileSenderView : public winkit::qt::ControllerView<CfilesenderDlg> {
 public:
  // timers_ takes the guarded controller from the base class, which C++ has fully constructed
  // before any member is initialised.
  FileSenderView(CfilesenderDlg& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_ = new QLabel(this));
    layout->addWidget(device_label_ = new QLabel(this));
    layout->addWidget(device_bar_ = new QProgressBar(this));
    layout->addWidget(whole_label_ = new QLabel(this));
    layout->addWidget(whole_bar_ = new QProgressBar(this));
    list_ = new winkit::qt::ListControl(Guard(c.list), this);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton(this);
    // The single button takes the accept path both during and after the run. The view does not
    // tell stop from close; it only shows the caption the controller gives in ok_text.
    QObject::connect(ok_, &QPushButton::clicked, this, &FileSenderView::accept);
    row->addWidget(ok_);
    layout->addLayout(row);
    resize(460, 400);
  }
  void ShowStateOf(CfilesenderDlg& c) override {
    setWindowTitle(ToQString(c.title));
    status_->setText(ToQString(c.status));
    device_label_->setText(ToQString(c.device_label));
    whole_label_->setText(ToQString(c.whole_label));
    ShowBar(device_bar_, c.device_range, c.device_position);
    ShowBar(whole_bar_, c.whole_range, c.whole_position);
    ok_->setText(ToQString(c.ok_text));
    list_->ShowState();
  }

 private:
  // Keeps both ends in order before Qt sees them: range 5 with position 7 shows 5, and a negative
  // range becomes 0 to 0, the busy bar. Without the clamp Qt would ignore the 7 and leave the old
  // value standing, and std::clamp itself needs an upper bound that is not below the lower one.
  static void ShowBar(QProgressBar* bar, int range, int position) {
    bar->setRange(0, std::max(range, 0));
    bar->setValue(std::clamp(position, 0, std::max(range, 0)));
  }
  winkit::qt::HostedTimers<CfilesenderDlg> timers_;
  QLabel *status_, *device_label_, *whole_label_;
  QProgressBar *device_bar_, *whole_bar_;
  winkit::qt::ListControl* list_;
  QPushButton* ok_;
};

// The address-book download: one line while the add-on works; no buttons.
class AddressBookDownloadView : public winkit::qt::ControllerView<CAddressBookDownloadDlg> {
 public:
  AddressBookDownloadView(CAddressBookDownloadDlg& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_ = new QLabel(this));
    // Takes the close button off the title bar. Qt hides a visible window when its flags change,
    // so this belongs in the constructor, before the window is shown.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setMinimumWidth(320);
  }
  void ShowStateOf(CAddressBookDownloadDlg& c) override { text_->setText(Q(c.text)); }
  // Escape ends up here, and it is ignored as long as the worker runs. A controller that is
  // already gone counts as finished, so the window cannot stay open for want of one.
  void reject() override {
    // The export is waited for.
    if (CAddressBookDownloadDlg* c = LiveController(); c == nullptr || !c->WorkerRunning()) DialogView::reject();
  }

 private:
  winkit::qt::HostedTimers<CAddressBookDownloadDlg> timers_;
  QLabel* text_;
};

// The address-book upload: the count, the devices' bar, the rows and OK (the stop while
// devices are processed).
class AddressBookUploadView : public winkit::qt::ControllerView<CAddressBookUploadDlg> {
 public:
  AddressBookUploadView(CAddressBookUploadDlg& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    layout->addWidget(list_ = new winkit::qt::ListControl(Guard(c.list), this), 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok_ = new QPushButton(this));
    // As in the file sender, one button both stops and closes: the click goes to accept and the
    // caption comes from the controller.
    QObject::connect(ok_, &QPushButton::clicked, this, &AddressBookUploadView::accept);
    layout->addLayout(row);
    resize(560, 320);
  }
  void ShowStateOf(CAddressBookUploadDlg& c) override {
    setWindowTitle(Q(c.title));
    status_->setText(Q(c.status));
    bar_->setRange(0, std::max(c.progress_range, 0));
    // The same clamping as ShowBar in FileSenderView: with two devices and a position of 3 the bar
    // stays at 2, that is, full.
    bar_->setValue(std::clamp(c.progress_position, 0, std::max(c.progress_range, 0)));
    ok_->setText(Q(c.ok_text));
    list_->ShowState();
  }

 private:
  winkit::qt::HostedTimers<CAddressBookUploadDlg> timers_;
  QLabel* status_;
  QProgressBar* bar_;
  winkit::qt::ListControl* list_;
  QPushButton* ok_;
};

// The licence: the explanation, the text, accept or decline, and the check box.
class LicenceView : public winkit::qt::ControllerView<CKdxEulaConfirmDlg> {
 public:
  LicenceView(CKdxEulaConfirmDlg& dialog, QWidget* parent) : ControllerView(dialog, parent) {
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
    // clicked is sent for the user's action only, so the setChecked calls in ShowStateOf do not
    // run OnChoice again.
    OnSignal(accept_, &QRadioButton::clicked, [](CKdxEulaConfirmDlg& c) { c.OnChoice(CKdxEulaConfirmDlg::kAccept); });
    OnSignal(decline_, &QRadioButton::clicked, [](CKdxEulaConfirmDlg& c) { c.OnChoice(CKdxEulaConfirmDlg::kDecline); });
    // Unlike clicked, toggled also fires when ShowStateOf changes the box. That does no more than
    // write back the on or off state the controller already holds.
    OnSignal(remember_, &QCheckBox::toggled, [](CKdxEulaConfirmDlg& c, bool on) { c.remember = on ? 1 : 0; });
    // With the focus in the agreement, the arrow and page keys scroll it straight away.
    text_->setFocus();
    resize(520, 400);
  }
  void ShowStateOf(CKdxEulaConfirmDlg& c) override {
    setWindowTitle(Q(c.title));
    intro_->setText(Q(c.intro));
    // setPlainText puts the view back to the top and drops the selection, so the text is replaced
    // only when it differs from what the widget returns. Otherwise choosing accept or decline
    // could make the reader lose the place.
    if (text_->toPlainText() != Q(c.agreement)) text_->setPlainText(Q(c.agreement));
    accept_->setText(Q(c.accept_text));
    decline_->setText(Q(c.decline_text));
    remember_->setText(Q(c.remember_text));
    // The two buttons share a parent, so Qt keeps them exclusive. Going from accept to decline,
    // setChecked(false) on the checked button is ignored, and it is setChecked(true) on the other
    // that moves the mark. In a new dialog a choice that is neither of the two leaves both empty.
    accept_->setChecked(c.choice == CKdxEulaConfirmDlg::kAccept);
    decline_->setChecked(c.choice == CKdxEulaConfirmDlg::kDecline);
    remember_->setChecked(c.remember != 0);
    remember_->setEnabled(c.remember_enabled);
    buttons_->button(QDialogButtonBox::Ok)->setText(Q(c.ok_text));
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(c.ok_enabled);
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(c.cancel_text));
  }

 private:
  QLabel* intro_;
  QPlainTextEdit* text_;
  QRadioButton *accept_, *decline_;
  QCheckBox* remember_;
  QDialogButtonBox* buttons_;
};

// The enabling password: the heading (wrapped to its text), three notes and the entry.
class KdxPasswordView : public winkit::qt::ControllerView<CKdxPasswordDlg> {
 public:
  KdxPasswordView(CKdxPasswordDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    // The loop creates the four wrapped labels in their order from top to bottom, writing each
    // through the address of its member. label_ is left out because it belongs to the form row
    // beside the entry.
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
    // Each edit is passed on at once, so nothing has to be copied on OK. The length limit above
    // counts characters, while the controller gets UTF-8, in which a "ü" takes two bytes.
    OnSignal(edit_, &QLineEdit::textEdited, [](CKdxPasswordDlg& c, const QString& text) { c.password = text.toStdString(); });
    form->addRow(label_, edit_);
    layout->addLayout(form);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    edit_->setFocus();
    setMinimumWidth(400);
  }
  void ShowStateOf(CKdxPasswordDlg& c) override {
    setWindowTitle(Q(c.title));
    heading_->setText(Q(c.heading));
    note1_->setText(Q(c.note1));
    note2_->setText(Q(c.note2));
    note3_->setText(Q(c.note3));
    label_->setText(Q(c.label));
    buttons_->button(QDialogButtonBox::Ok)->setText(Q(c.ok_text));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(c.cancel_text));
    // Each refresh gives the focus back to the entry, so typing can go on after the texts change.
    // The entry's content is not touched.
    edit_->setFocus();
  }

 private:
  QLabel *heading_, *note1_, *note2_, *note3_, *label_;
  QLineEdit* edit_;
  QDialogButtonBox* buttons_;
};

// The enabling: the caption, the rows, the count and bar, then Save, OK and Stop.
class KdxEnablingView : public winkit::qt::ControllerView<CKdxEnablingDlg> {
 public:
  KdxEnablingView(CKdxEnablingDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_ = new QLabel(this));
    layout->addWidget(list_ = new winkit::qt::ListControl(Guard(c.list), this), 1);
    layout->addWidget(status_ = new QLabel(this));
    layout->addWidget(bar_ = new QProgressBar(this));
    auto* row = new QHBoxLayout;
    row->addWidget(save_ = new QPushButton(this));
    row->addStretch();
    row->addWidget(ok_ = new QPushButton(this));
    row->addWidget(stop_ = new QPushButton(this));
    layout->addLayout(row);
    // Save and Stop only call the controller and leave the window open; OK is the button that
    // accepts the dialog.
    OnSignal(save_, &QPushButton::clicked, [](CKdxEnablingDlg& c) { c.OnSaveResults(); });
    QObject::connect(ok_, &QPushButton::clicked, this, &KdxEnablingView::accept);
    OnSignal(stop_, &QPushButton::clicked, [](CKdxEnablingDlg& c) { c.OnStop(); });
    resize(480, 360);
  }
  void ShowStateOf(CKdxEnablingDlg& c) override {
    setWindowTitle(Q(c.title));
    caption_->setText(Q(c.caption));
    status_->setText(Q(c.status));
    bar_->setRange(0, std::max(c.progress_range, 0));
    bar_->setValue(std::clamp(c.progress_position, 0, std::max(c.progress_range, 0)));
    save_->setText(Q(c.save_text));
    ok_->setText(Q(c.ok_text));
    stop_->setText(Q(c.stop_text));
    // The controller sets the three visibility flags separately, so the view assumes no fixed
    // pairing such as Stop or OK.
    save_->setVisible(c.save_visible);
    ok_->setVisible(c.ok_visible);
    stop_->setVisible(c.stop_visible);
    list_->ShowState();
  }
  // Holds the window open against Escape while devices are outstanding. OK does not pass through
  // here, so it is kept back only by ok_visible.
  void reject() override {
    // Escape closes only once every device reported.
    if (CKdxEnablingDlg* c = LiveController(); c == nullptr || c->Finished()) DialogView::reject();
  }

 private:
  QLabel *caption_, *status_;
  winkit::qt::ListControl* list_;
  QProgressBar* bar_;
  QPushButton *save_, *ok_, *stop_;
};

}  // namespace

// Ties each controller class to its view. The views sit in an unnamed namespace, so this function
// is the only way to them from outside. Each name given here is also the picture name of the same
// dialog in the console dialog table, so a rename has to be made in both places.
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
  // One template serves both directions. It compiles for a controller that has a state of type
  // TransferListState with a list, and the methods OnCancelButton and OnSaveResults; a change to
  // either must keep these in step.
  winkit::qt::RegisterViewOf<TransferListView<CControlExportDlg>, CControlExportDlg>("transfer-export");
  winkit::qt::RegisterViewOf<TransferListView<CControlImportDlg>, CControlImportDlg>("transfer-import");
  winkit::qt::RegisterViewOf<ImportFilesView, CImportFileDlg>("transfer-import-files");
}

}  // namespace fleetdesk::views
