// An Interaction for tests: every message box, file or folder dialog and modal run takes
// the next answer of a script written in advance, in order, and is recorded. Nothing waits
// for a person: an ask without a fitting answer is recorded as unexpected and cancelled.
//
//   winkit::ScriptedInteraction ui;
//   winkit::ScopedInteraction use(ui);
//   ui.AnswerMessageBox(winkit::IDYES)
//     .AnswerModal("old-log-notice", [](winkit::DialogController& d) { return winkit::ClickOk(d); })
//     .AnswerFile("/tmp/backup.csv");
//   ... run the controller ...
//   EXPECT_TRUE(ui.Unexpected().empty());
//   EXPECT_EQ(ui.Asked()[0].message_id, "PRO000000101");
//
// Work posted to the window thread waits in a queue until RunPosted() (or a pump) runs it,
// on the test's own thread, as the window thread would. A script makes no window, so it
// answers an ask from any thread at once (OnWindowThread); which thread makes a box is a
// question for tests over the Qt interaction.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "winkit/dialog_controller.h"
#include "winkit/interaction.h"

namespace winkit {

// What the script was asked.
struct Ask {
  enum Kind { kMessageBox, kFile, kFolder, kModal };
  Kind kind = kMessageBox;
  std::u16string text;        // message box text
  uint32_t flags = 0;         // message box flags
  std::string message_id;     // message box catalog id, when given
  std::string dialog_kind;    // modal run: the dialog's Kind()
  FileDialogRequest file;     // file dialog
  FolderDialogRequest folder; // folder dialog
  std::thread::id thread;     // the thread that asked (the window thread is the test's own)
};

// Plays the person in a modal run: OnInitDialog, then OnOk until it accepts (at most a
// few times); IDOK, or IDCANCEL when OnOk kept refusing.
int ClickOk(DialogController& dialog);
// OnInitDialog, then OnCancel: IDCANCEL.
int ClickCancel(DialogController& dialog);

class ScriptedInteraction : public Interaction {
 public:
  using ModalAnswer = std::function<int(DialogController&)>;

  ScriptedInteraction& AnswerMessageBox(int result);
  // An empty path answers as Cancel.
  ScriptedInteraction& AnswerFile(std::string path);
  ScriptedInteraction& AnswerFolder(std::string path);
  // dialog_kind must equal the dialog's Kind(); the answer plays the person and gives the
  // run's result.
  ScriptedInteraction& AnswerModal(std::string dialog_kind, ModalAnswer answer);

  // Every ask in order, answered or not.
  std::vector<Ask> Asked() const;
  // Asks that found no fitting answer (described as text), and answers never used.
  std::vector<std::string> Unexpected() const;
  size_t UnusedAnswers() const;
  // The message boxes asked, as their catalog ids (empty for texts without one).
  std::vector<std::string> MessageIds() const;

  // Runs the work posted so far (and what that work posts); returns how many ran.
  int RunPosted();
  // Waits up to timeout_ms for posted work, running it as it comes, until done() holds.
  bool RunPostedUntil(const std::function<bool()>& done, int timeout_ms);

  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool ChooseFile(const FileDialogRequest& request, std::string* path) override;
  bool ChooseFolder(const FolderDialogRequest& request, std::string* path) override;
  int RunModal(DialogController& dialog) override;
  void PumpWithoutInput(int ms) override;
  void SetBusyCursor(bool on) override;
  void PostToWindowThread(std::function<void()> work) override;

  int BusyDepth() const;

 private:
  struct Answer {
    Ask::Kind kind;
    int result = 0;
    std::string path;
    std::string dialog_kind;
    ModalAnswer modal;
  };
  bool TakeAnswer(Ask::Kind kind, const std::string& dialog_kind, Answer* out);
  void Record(Ask ask);

  mutable std::mutex mutex_;
  std::condition_variable posted_cv_;
  std::deque<Answer> answers_;
  std::vector<Ask> asked_;
  std::vector<std::string> unexpected_;
  std::deque<std::function<void()>> posted_;
  int busy_ = 0;
};

}  // namespace winkit
