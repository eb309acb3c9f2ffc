/*
 * Builds the command line for an external device test, supplies the process object that runs it,
 * and shows the messages for a test that did not start or that failed. Until Start succeeds,
 * Running gives false and ExitCode gives -1. The program name and the factory are file-wide state
 * without locking, so a setter affects only the calls made after it.
 */
#include "unitconf/dialogs/device_test_program.h"

#include "unitconf/shell/catalog_text.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

DeviceTestProcessFactory g_factory = nullptr;
std::string g_program = "probewait.exe";

}  // namespace

bool ProbewaitProcess::Start(const std::string& command_line) {
  started_ = plat::StartCommandLine(command_line, &process_, true) == 0;
  return started_;
}

bool ProbewaitProcess::Running() { return started_ && plat::ProcessRunning(&process_); }

// The result -1 covers both a test that was never started and a failed WaitProcess call, so a
// caller cannot tell these two apart by the number.
int ProbewaitProcess::ExitCode() {
  if (!started_) return -1;
  int code = 0;
  return plat::WaitProcess(&process_, 0, &code) == 0 ? code : -1;
}

std::string ProbewaitCommandLine(const std::string& device_id, const std::string& tid,
                                 const std::string& rid, const char* test, const std::string& in,
                                 const std::string& out) {
  return g_program + " -d|" + device_id + " -tid " + tid + " -rid " + rid +
         " " + test + " " + " -in " + in + " -out " + out + " -pro " + " -l " +
         std::to_string(CatalogLanguage());
}

void SetProbewaitProgram(std::string program) { g_program = std::move(program); }

void SetDeviceTestProcessFactory(DeviceTestProcessFactory factory) { g_factory = factory; }

std::unique_ptr<DeviceTestProcess> MakeDeviceTestProcess() {
  if (g_factory != nullptr) return g_factory();
  return std::make_unique<ProbewaitProcess>();
}

void ShowDeviceTestNotStarted() {
  ShowCatalogMessage("PRO000100125", winkit::MB_OK | winkit::MB_ICONWARNING);
}

void ShowDeviceTestFailure(int exit_code) {
  winkit::ShowTextMessage(winkit::FormatText(GetCatalogString("PRO000100126"), {exit_code}),
                          winkit::MB_OK | winkit::MB_ICONWARNING, "PRO000100126");
}

}  // namespace unitconf
