// The program's test setting PELORIN_UNITCONF_SCRIPT: a file of steps that plays the person
// at the real program, so that a test can start `unitconf` as the console starts it (on Qt's
// offscreen platform) and drive it to the end. One step a line, "#" starts a comment:
//
//   password <text>       answers the next password prompt (dialog 147) with the text
//   box <ok|cancel|yes|no|number>   answers the next message box
//   file <path>           answers the next file dialog (the rest of the line; empty: Cancel)
//   send-multi            runs the next multi-device send (dialog 148) to its end
//   modal <kind> <ok|cancel>   plays any other modal dialog of that kind
//   command <id>          a menu command, once the window is idle (no read, send or check
//                         running, the answers given so far used)
//   wait-for <path>       waits, once idle, until the file exists (the test's go-ahead)
//   close                 closes the main window once it is idle
//
// The answers before the first command serve the start-up; those after a command serve it
// and what follows it. Every ask, answered or not, goes to "<script>.log" as one line, with
// "unexpected <what>" for an ask the script had no answer for, "step <line>" for each step
// taken and "end <code>" last. A window that stays busy, or a wait that lasts, for 5 minutes is closed ("timeout").
#pragma once

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "winkit/scripted_interaction.h"

namespace unitconf {

class CunitconfDoc;
namespace views {
class ConfiguratorMainWindow;
}

// The scripted person, posting to the window thread through Qt's event queue.
class ScriptedRun : public winkit::ScriptedInteraction {
 public:
  // Reads the script and queues the start-up's answers; false when it cannot be read.
  bool Load(const std::string& path);
  // Plays the commands over the window, after the start-up.
  void Start(views::ConfiguratorMainWindow& window, CunitconfDoc& doc);
  // No step after the window is gone.
  void Stop() { ticker_.stop(); }
  // Writes the log with the program's exit code.
  void Finish(int code);

  void PumpWithoutInput(int ms) override;
  void PostToWindowThread(std::function<void()> work) override;
  // The program's window thread answers, as the person's boxes would be made there: a
  // worker's ask waits for it (winkit/interaction.h).
  bool OnWindowThread() const override;

 private:
  // Queues the answers from the current step up to the next command or close.
  void QueueAnswers();
  void OnTick();
  bool Idle() const;
  bool WaitingForGoAhead() const;
  void Note(const std::string& line);

  std::string logPath_;
  std::vector<std::string> steps_;
  size_t next_ = 0;
  std::vector<std::string> notes_;
  views::ConfiguratorMainWindow* window_ = nullptr;
  CunitconfDoc* doc_ = nullptr;
  QTimer ticker_;
  int idleTicks_ = 0;
  int waitTicks_ = 0;
};

}  // namespace unitconf
