/*
 * Stands in for a person at the window layer: answers are queued in advance and each ask takes the
 * front one if it fits. An ask is recorded before its answer is looked up, and one without a
 * fitting answer is noted as unexpected and gets a fallback, so nothing blocks. Work posted from
 * any thread waits in a queue until the driving thread runs it. One mutex guards the answers, the
 * records, the queue and the busy count, and it is released before dialog code or posted work
 * runs.
 */
#include "winkit/scripted_interaction.h"

#include <chrono>

#include "winkit/catalog_text.h"

namespace winkit {

// Presses OK up to four times, since a dialog may refuse at first and accept later. After the
// fourth refusal it is cancelled, so a dialog that keeps refusing cannot loop forever.
int ClickOk(DialogController& dialog) {
  dialog.OnInitDialog();
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Checked before each press because OnInitDialog or a refused OK may already have ended the
    // dialog with a result of its own.
    if (dialog.Ended()) return dialog.Result();
    if (dialog.OnOk()) return IDOK;
  }
  dialog.OnCancel();
  return IDCANCEL;
}

int ClickCancel(DialogController& dialog) {
  dialog.OnInitDialog();
  dialog.OnCancel();
  return IDCANCEL;
}

ScriptedInteraction& ScriptedInteraction::AnswerMessageBox(int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back({Ask::kMessageBox, result, {}, {}, {}});
  return *this;
}

ScriptedInteraction& ScriptedInteraction::AnswerFile(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back({Ask::kFile, 0, std::move(path), {}, {}});
  return *this;
}

ScriptedInteraction& ScriptedInteraction::AnswerFolder(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back({Ask::kFolder, 0, std::move(path), {}, {}});
  return *this;
}

ScriptedInteraction& ScriptedInteraction::AnswerModal(std::string dialog_kind,
                                                      ModalAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back({Ask::kModal, 0, {}, std::move(dialog_kind), std::move(answer)});
  return *this;
}

std::vector<Ask> ScriptedInteraction::Asked() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return asked_;
}

std::vector<std::string> ScriptedInteraction::Unexpected() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unexpected_;
}

size_t ScriptedInteraction::UnusedAnswers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answers_.size();
}

std::vector<std::string> ScriptedInteraction::MessageIds() const {
  std::vector<std::string> ids;
  // Works on the copy that Asked() returns and takes no lock here, as the mutex is not recursive.
  for (const Ask& ask : Asked())
    if (ask.kind == Ask::kMessageBox) ids.push_back(ask.message_id);
  return ids;
}

void ScriptedInteraction::Record(Ask ask) {
  ask.thread = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(mutex_);
  asked_.push_back(std::move(ask));
}

// The next answer when it fits the ask; an answer of another kind stays for a later ask.
bool ScriptedInteraction::TakeAnswer(Ask::Kind kind, const std::string& dialog_kind,
                                     Answer* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Indexed by kind, so the order must match the enumerators of Ask::Kind.
  const char* names[] = {"message box", "file dialog", "folder dialog", "modal dialog"};
  if (answers_.empty() || answers_.front().kind != kind ||
      (kind == Ask::kModal && answers_.front().dialog_kind != dialog_kind)) {
    std::string what = names[kind];
    if (!dialog_kind.empty()) what += " " + dialog_kind;
    // The text comes from the newest record, which is why ShowMessageBox records its ask before it
    // comes here.
    if (kind == Ask::kMessageBox && !asked_.empty()) {
      what += " \"" + Narrow(asked_.back().text) + "\"";
    }
    unexpected_.push_back(what);
    return false;
  }
  *out = std::move(answers_.front());
  answers_.pop_front();
  return true;
}

int ScriptedInteraction::ShowMessageBox(const MessageBoxRequest& request) {
  Ask ask;
  ask.kind = Ask::kMessageBox;
  ask.text = request.text;
  ask.flags = request.flags;
  ask.message_id = request.message_id;
  Record(ask);
  Answer answer;
  if (TakeAnswer(Ask::kMessageBox, "", &answer)) return answer.result;
  int results[3];
  // Without a fitting answer the last result that ButtonResults filled in is used; its return
  // value must be 1 to 3 to stay inside the array.
  return results[ButtonResults(request.flags, results) - 1];
}

bool ScriptedInteraction::ChooseFile(const FileDialogRequest& request, std::string* path) {
  Ask ask;
  ask.kind = Ask::kFile;
  ask.file = request;
  Record(ask);
  Answer answer;
  // An answer with an empty path counts as a cancelled dialog: it is used up, but the caller's
  // path stays as it was.
  if (!TakeAnswer(Ask::kFile, "", &answer) || answer.path.empty()) return false;
  if (path != nullptr) *path = answer.path;
  return true;
}

bool ScriptedInteraction::ChooseFolder(const FolderDialogRequest& request, std::string* path) {
  Ask ask;
  ask.kind = Ask::kFolder;
  ask.folder = request;
  Record(ask);
  Answer answer;
  if (!TakeAnswer(Ask::kFolder, "", &answer) || answer.path.empty()) return false;
  if (path != nullptr) *path = answer.path;
  return true;
}

int ScriptedInteraction::RunModal(DialogController& dialog) {
  Ask ask;
  ask.kind = Ask::kModal;
  ask.dialog_kind = dialog.Kind();
  Record(ask);
  Answer answer;
  // An unanswered dialog is still initialised and cancelled, so its controller goes through a
  // whole run.
  if (!TakeAnswer(Ask::kModal, ask.dialog_kind, &answer)) return ClickCancel(dialog);
  return answer.modal(dialog);
}

int ScriptedInteraction::RunPosted() {
  int ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (posted_.empty()) return ran;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    // Runs without the lock, so the work may itself post or ask. What it posts is picked up by
    // this same loop and counted.
    work();
    ++ran;
  }
}

// Runs the queue and tests done() at least once, even with a timeout of 0.
bool ScriptedInteraction::RunPostedUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    RunPosted();
    if (done()) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Waits in slices of 20 ms, so a condition that turns true without anything being posted is
    // still noticed.
    posted_cv_.wait_for(lock, std::chrono::milliseconds(20), [&] { return !posted_.empty(); });
  }
}

void ScriptedInteraction::PumpWithoutInput(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  RunPosted();
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait ends with the first posted work, so the call can return well before ms have passed.
  posted_cv_.wait_until(lock, deadline, [&] { return !posted_.empty(); });
  lock.unlock();
  RunPosted();
}

void ScriptedInteraction::SetBusyCursor(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  busy_ += on ? 1 : -1;
}

int ScriptedInteraction::BusyDepth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void ScriptedInteraction::PostToWindowThread(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(work));
  }
  // Notified after the lock is released, so a woken waiter can take the mutex at once.
  posted_cv_.notify_all();
}

}  // namespace winkit
