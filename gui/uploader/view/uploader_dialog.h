// The update program's window: one text, a progress bar and a Cancel button over the
// toolkit-free UploaderController, which a 100 ms timer drives. The window reaches the
// controller only while it lives; once it ended, the window only closes.
#pragma once

#include <QDialog>
#include <QTimer>

#include "update_controller.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace uploader {

// The two places where the window asks the user: the save dialog and the notice at the end.
// Tests set PELORIN_SAVE_DIALOG_ANSWER (a path; "*" takes the proposal; empty cancels) and
// PELORIN_NOTICE_LOG (a file that receives each notice instead of a message box).
std::string AskSavePath(QWidget* parent, const SaveProposal& proposal, const UploaderTexts& texts);
void TellUser(QWidget* parent, const std::string& title, const std::string& text);

class UploaderDialog : public QDialog {
 public:
  explicit UploaderDialog(UploaderController& controller, QWidget* parent = nullptr);

  // The save dialog, then the download; false when the user cancelled or it cannot start
  // (the window is then not shown).
  bool Start();

  QPushButton* cancel_button() const { return cancel_; }
  QProgressBar* progress_bar() const { return progress_; }
  const QTimer& timer() const { return timer_; }

 protected:
  void reject() override;   // Cancel and Esc

 private:
  void OnTimer();
  void Show();
  void CloseWhenAsked();

  winkit::Guarded<UploaderController> controller_;
  QLabel* text_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer timer_;
};

}  // namespace uploader
