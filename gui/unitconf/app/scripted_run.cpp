/*
 * Replays a script against the running window and records what happened. Load splits the file into
 * steps and queues the answers up to the first action; after Start, timer ticks take one action at
 * a time, once Idle has held long enough. next_ is the shared cursor: QueueAnswers moves it over
 * answers, OnTick over actions. Notes gather in memory until Finish writes the log. Stop must come
 * before the window goes, because the ticks use the stored pointers.
 */
#include "scripted_run.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/replace_file.h"
#include "platform/text.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/main_window.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr int kTickMs = 100;
// Idle for this many ticks in a row: a request the last step posted has had its turn.
constexpr int kIdleTicks = 3;
// 5 * 60 * 1000 / 100 gives 3000 ticks; the run times out on the one after.
constexpr int kMostWaitTicks = 5 * 60 * 1000 / kTickMs;

std::string Word(const std::string& step) { return step.substr(0, step.find(' ')); }

// Splits at the first blank, so "modal x ok" gives "x ok", and splitting that again gives the kind
// x and the result ok.
std::string Rest(const std::string& step) {
  const size_t blank = step.find(' ');
  return blank == std::string::npos ? std::string() : step.substr(blank + 1);
}

int BoxResult(const std::string& text) {
  if (text == "ok") return winkit::IDOK;
  if (text == "cancel") return winkit::IDCANCEL;
  if (text == "yes") return winkit::IDYES;
  if (text == "no") return winkit::IDNO;
  return std::atoi(text.c_str());
}

bool IsAction(const std::string& word) {
  return word == "command" || word == "wait-for" || word == "close";
}

// Runs the multi-device send to its end as its timer would, the window kept painting.
int RunSendToTheEnd(winkit::DialogController& d) {
  auto& dialog = static_cast<CSendMultiSettingDlg&>(d);
  dialog.OnInitDialog();
  while (dialog.state.running) {
    QEventLoop pause;
    QTimer::singleShot(kSendProgressPeriodMs / 4, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
    dialog.OnTimer(kSendProgressTimer);
  }
  // The result is OK however the send ended, since the loop tests running and nothing else.
  return winkit::IDOK;
}

}  // namespace

bool ScriptedRun::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  logPath_ = path + ".log";
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Trailing blanks are gone by now, so "file" followed by blanks still means an empty path. A #
    // starts a comment in the first column only.
    if (line.empty() || line[0] == '#') continue;
    steps_.push_back(line);
  }
  QueueAnswers();
  return true;
}

void ScriptedRun::QueueAnswers() {
  for (; next_ < steps_.size() && !IsAction(Word(steps_[next_])); ++next_) {
    const std::string& step = steps_[next_];
    const std::string word = Word(step), rest = Rest(step);
    if (word == "password") {
      AnswerModal("unitconf-password", [rest](winkit::DialogController& d) {
        static_cast<CConfirmPasswordDlg&>(d).state.password = plat::ToUtf16(rest);
        return winkit::ClickOk(d);
      });
    } else if (word == "box") {
      AnswerMessageBox(BoxResult(rest));
    } else if (word == "file") {
      AnswerFile(rest);
    } else if (word == "send-multi") {
      AnswerModal("unitconf-send-multi", RunSendToTheEnd);
    } else if (word == "modal") {
      // Any result but ok, a missing one included, plays Cancel.
      const bool ok = Rest(rest) == "ok";
      AnswerModal(Word(rest), [ok](winkit::DialogController& d) {
        return ok ? winkit::ClickOk(d) : winkit::ClickCancel(d);
      });
    } else {
      Note("unknown " + step);
    }
  }
}

void ScriptedRun::Start(views::ConfiguratorMainWindow& window, CunitconfDoc& doc) {
  window_ = &window;
  doc_ = &doc;
  ticker_.setInterval(kTickMs);
  QObject::connect(&ticker_, &QTimer::timeout, [this] { OnTick(); });
  ticker_.start();
}

// Unused answers count as busy: if a box answer is queued and no box appears, the next step is
// held back until the timeout.
bool ScriptedRun::Idle() const {
  return window_->isVisible() && !window_->Frame().Busy() && !doc_->WorkerExists() &&
         !doc_->Root()->children.empty() && window_->Form().pendingReadMode == kNoPendingRead &&
         UnusedAnswers() == 0 && QApplication::activeModalWidget() == nullptr;
}

bool ScriptedRun::WaitingForGoAhead() const {
  return next_ < steps_.size() && Word(steps_[next_]) == "wait-for" &&
         !std::filesystem::exists(Rest(steps_[next_]));
}

void ScriptedRun::OnTick() {
  const bool idle = Idle();
  if (!idle || WaitingForGoAhead()) {
    if (!idle) idleTicks_ = 0;
    // Busy ticks and ticks spent waiting for a file share this count; a tick that is neither sets
    // it back to 0.
    if (++waitTicks_ > kMostWaitTicks) {
      Note("timeout");
      ticker_.stop();
      window_->close();
    }
    return;
  }
  waitTicks_ = 0;
  // Idle ticks 1 and 2 return here and the third takes the step, about 300 ms in. With no steps
  // left, an idle window stays open.
  if (++idleTicks_ < kIdleTicks || next_ >= steps_.size()) return;
  idleTicks_ = 0;
  const std::string step = steps_[next_++];
  Note("step " + step);
  // Comes before the action because trigger() and close() may open a dialog before they return,
  // and its answer must be waiting. next_ is already past the action, where QueueAnswers would
  // otherwise stop at once.
  QueueAnswers();
  if (Word(step) == "wait-for") return;
  if (Word(step) == "close") {
    ticker_.stop();
    window_->close();
    return;
  }
  QAction* action = window_->Action(std::atoi(Rest(step).c_str()));
  if (action == nullptr || !action->isEnabled()) {
    // The command is skipped, but answers already queued for it stay and hold back the next step
    // until something uses them.
    Note("disabled " + step);
    return;
  }
  action->trigger();
}

void ScriptedRun::Note(const std::string& line) { notes_.push_back(line); }

// The log is grouped, not in time order: asks, unexpected ones, notes, then the exit code.
void ScriptedRun::Finish(int code) {
  std::ostringstream log;
  for (const winkit::Ask& ask : Asked()) {
    switch (ask.kind) {
      case winkit::Ask::kMessageBox: log << "box " << ask.message_id << "\n"; break;
      case winkit::Ask::kFile: log << "file\n"; break;
      case winkit::Ask::kFolder: log << "folder\n"; break;
      case winkit::Ask::kModal: log << "modal " << ask.dialog_kind << "\n"; break;
    }
  }
  for (const std::string& what : Unexpected()) log << "unexpected " << what << "\n";
  for (const std::string& note : notes_) log << note << "\n";
  log << "end " << code << "\n";
  plat::ReplaceFileContents(logPath_, log.str());
}

void ScriptedRun::PumpWithoutInput(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms < 1 ? 1 : ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool ScriptedRun::OnWindowThread() const {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no window thread to hand over to, so the caller counts
  // as being on it.
  return app == nullptr || QThread::currentThread() == app->thread();
}

void ScriptedRun::PostToWindowThread(std::function<void()> work) {
  // The queued connection defers the work even when posted from the window thread, so it does not
  // run inside the caller. The application object must exist.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace unitconf
