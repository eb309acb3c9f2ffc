// The jobs the schedule starts: one program per task kind, started from the scheduler's own
// folder (also their working folder) without waiting for them.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace taskclock {

struct JobCommand {
  int task_kind;
  const char* program;    // the program file as the system names it
  const char* options;    // its options, separated by blanks
  const char* exec_text;  // the line printed when the job starts
};

// The command of a task kind; null for kind 4 (nothing to start) and unknown kinds.
const JobCommand* CommandForTask(int task_kind);

class JobLauncher {
 public:
  virtual ~JobLauncher() = default;
  // Starts the job; false when its program cannot be started.
  virtual bool Launch(const JobCommand& command) = 0;
};

// Starts each job as a process of its own from the program folder, prints its "Exec : "
// line first, and collects the ended jobs at later starts and at its end, since nobody
// waits for them.
class ProcessLauncher final : public JobLauncher {
 public:
  // folder: the scheduler's own folder, with a trailing '/'.
  explicit ProcessLauncher(std::string folder) : folder_(std::move(folder)) {}
  ~ProcessLauncher() override { CollectEnded(); }
  bool Launch(const JobCommand& command) override;
  // "<folder><program>" in quotes, a blank and the options: the command line of the job.
  std::string CommandLine(const JobCommand& command) const;

 private:
  void CollectEnded();

  std::string folder_;
  std::vector<plat::ProcessHandle> running_;
};

}  // namespace taskclock
