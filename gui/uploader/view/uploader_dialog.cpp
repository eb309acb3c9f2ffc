/*
 * Runs the visible side of one download: it asks for a save path, begins, then on each timer tick
 * lets the controller advance, copies its state into the bar and closes when that state asks for
 * it. Start comes before showing the window, since it also starts the timer. The controller owns
 * the state and is looked up anew in each step, because it may end between events.
 */
#include "uploader_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <fstream>

namespace uploader {

namespace {

constexpr int kTimerMs = 100;
constexpr int kWaitBeforeOpeningMs = 1000;

QString Text(const std::string& text) { return QString::fromUtf8(text.c_str()); }

}  // namespace

std::string AskSavePath(QWidget* parent, const SaveProposal& proposal, const UploaderTexts& texts) {
  const std::string proposed = proposal.folder + "/" + proposal.file_name;
  // A set variable bypasses the dialog: with folder /tmp and file a.exe, "*" gives /tmp/a.exe, and
  // an empty value returns the same empty path as a cancelled dialog.
  if (const char* answer = std::getenv("PELORIN_SAVE_DIALOG_ANSWER")) {
    return std::string(answer) == "*" ? proposed : answer;
  }
  QFileDialog dialog(parent, Text(texts.title), Text(proposal.folder), Text(proposal.type_name) + " (*)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(Text(proposal.default_extension));
  dialog.selectFile(Text(proposal.file_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

void TellUser(QWidget* parent, const std::string& title, const std::string& text) {
  if (const char* log = std::getenv("PELORIN_NOTICE_LOG")) {
    std::ofstream(log, std::ios::app) << text << "\n";
    return;
  }
  QMessageBox::information(parent, Text(title), Text(text));
}

UploaderDialog::UploaderDialog(UploaderController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  const UploaderTexts& texts = controller.texts();
  setWindowTitle(Text(texts.title));
  text_ = new QLabel(Text(texts.text), this);
  text_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");   // control 1011
  progress_->setTextVisible(false);
  cancel_ = new QPushButton(Text(texts.cancel), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  connect(cancel_, &QPushButton::clicked, this, &UploaderDialog::reject);
  connect(&timer_, &QTimer::timeout, this, &UploaderDialog::OnTimer);
}

bool UploaderDialog::Start() {
  UploaderController* controller = controller_.Get();
  if (controller == nullptr) return false;
  const std::string path = AskSavePath(this, controller->Proposal(), controller->texts());
  // The save dialog ran an event loop: the controller is looked for again.
  controller = controller_.Get();
  if (controller == nullptr || !controller->Begin(path)) return false;
  Show();
  timer_.start(kTimerMs);
  return true;
}

// The window's close box arrives here too. The timer stops first so that no tick follows the
// cancel.
void UploaderDialog::reject() {
  timer_.stop();
  if (UploaderController* controller = controller_.Get()) controller->Cancel();
  QDialog::reject();
}

void UploaderDialog::OnTimer() {
  UploaderController* controller = controller_.Get();
  if (controller == nullptr) {
    timer_.stop();
    return;
  }
  controller->Tick();
  Show();
  if (controller->state().finish_pending) {
    // Stopped so that the wait is scheduled once: ticks going on through the 1000 ms would queue
    // about ten calls of Finish.
    timer_.stop();
    // Tied to this window: if it is destroyed during the wait, Qt drops the call.
    QTimer::singleShot(kWaitBeforeOpeningMs, this, [this] {
      if (UploaderController* controller = controller_.Get()) controller->Finish();
      CloseWhenAsked();
    });
    return;
  }
  CloseWhenAsked();
}

void UploaderDialog::Show() {
  const UploaderController* controller = controller_.Get();
  if (controller == nullptr) return;
  const UploaderState& state = controller->state();
  // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a range of 0 or less becomes
  // 0 to 1.
  progress_->setRange(0, state.range > 0 ? state.range : 1);
  progress_->setValue(state.position);
}

void UploaderDialog::CloseWhenAsked() {
  const UploaderController* controller = controller_.Get();
  if (controller == nullptr) return;
  const UploaderState& state = controller->state();
  if (!state.close_requested) return;
  // The message box runs its own event loop, where a live timer would tick and open a second box.
  timer_.stop();
  if (!state.notice.empty()) TellUser(this, controller->texts().title, state.notice);
  // Bypasses reject, so this close does not call Cancel.
  done(QDialog::Accepted);
}

}  // namespace uploader
