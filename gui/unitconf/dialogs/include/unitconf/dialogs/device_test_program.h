// The device test program `probewait` as the mail test and the wireless dialog run it: the
// command line they build, and the process they start without a window and watch once a
// second. The dialogs never wait for it; tests hand them a stand-in process so that a run
// that never ends, or ends with any code, is the test's decision.
#pragma once

#include <memory>
#include <string>

#include "platform/process.h"

namespace unitconf {

class DeviceTestProcess {
 public:
  virtual ~DeviceTestProcess() = default;
  // Starts the command line; false when it cannot be started.
  virtual bool Start(const std::string& command_line) = 0;
  // True while the started program runs.
  virtual bool Running() = 0;
  // The exit code of the program once it has ended.
  virtual int ExitCode() = 0;
};

// probewait run as a real process (found in the program folder first).
class ProbewaitProcess : public DeviceTestProcess {
 public:
  bool Start(const std::string& command_line) override;
  bool Running() override;
  int ExitCode() override;

 private:
  plat::ProcessHandle process_;
  bool started_ = false;
};

// The program the command line names: "probewait.exe" (a test names its installation's).
void SetProbewaitProgram(std::string program);

// "probewait.exe -d|<id> -tid <tid> -rid <rid> <test> -in <in> -out <out> -pro -l <language>"
// with the configurator's catalog language; `test` is "-mailtest" or "-wireless_search".
std::string ProbewaitCommandLine(const std::string& device_id, const std::string& tid,
                                 const std::string& rid, const char* test, const std::string& in,
                                 const std::string& out);

// What a dialog tells when probewait could not be started, and when it ended with a code the
// dialog has no text of its own for (the code is told).
void ShowDeviceTestNotStarted();
void ShowDeviceTestFailure(int exit_code);

// The process a dialog starts: the installed factory's while a test has set one, else
// ProbewaitProcess.
using DeviceTestProcessFactory = std::unique_ptr<DeviceTestProcess> (*)();
void SetDeviceTestProcessFactory(DeviceTestProcessFactory factory);
std::unique_ptr<DeviceTestProcess> MakeDeviceTestProcess();

}  // namespace unitconf
