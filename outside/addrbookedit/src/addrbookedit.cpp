// addrbookedit: moves a device's speed-dial address book between the device's web interface
// and an RMD or RMS file (README.md lists the command lines and the exit codes).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "book_files.h"
#include "common/program_start.h"
#include "device_session.h"
#include "platform/process.h"
#include "platform/replace_file.h"
#include "program_usage.h"

namespace {

enum Exit {
  kDone = 0,
  kUsage = 1,
  kPasswordRefused = 2,
  kNoAnswer = 3,
  kDeviceRefused = 4,
  kDamagedFile = 5,
  kFileUnusable = 6,
};

constexpr size_t kLongestPassword = 255;
constexpr size_t kLongestFile = 64 * 1024 * 1024;
constexpr int kLongestHoldSeconds = 60;

struct Call {
  std::string address, model, action, file, number;
  bool password_on_input = false;
};

// "IPD" address model action [file [number]] ["/NOPWDGUI"].
bool ParseCall(const std::vector<std::string>& args, Call* call) {
  std::vector<std::string> parts = args;
  if (!parts.empty() && parts.back() == "/NOPWDGUI") {
    call->password_on_input = true;
    parts.pop_back();
  }
  if (parts.size() < 5 || parts[0] != "IPD") return false;
  call->address = parts[1];
  call->model = parts[2];
  call->action = parts[3];
  if (call->action == "/INITSEL") return parts.size() == 5 && parts[4] == "2";
  call->file = parts[4];
  if (call->action == "/RMSEXPORT") {
    if (parts.size() != 6) return false;
    call->number = parts[5];
    return true;
  }
  return parts.size() == 5 &&
         (call->action == "/RMDEXPORT" || call->action == "/RMDIMPORT" || call->action == "/RMSIMPORT");
}

// Notes the argument list (never the password) in $PELORIN_ADDRBOOKEDIT_LOG for tests: one
// line "<stdin kind>\t<program and arguments as one command line>", in one write.
void NoteCall(const std::vector<std::string>& args) {
  const char* log = std::getenv("PELORIN_ADDRBOOKEDIT_LOG");
  if (log == nullptr || log[0] == '\0') return;
  struct stat input{};
  const bool pipe = ::fstat(0, &input) == 0 && S_ISFIFO(input.st_mode);
  const std::string line = std::string(pipe ? "pipe" : "nopipe") + "\t" + plat::JoinCommandLine(args) + "\n";
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

// While the file named by $PELORIN_ADDRBOOKEDIT_HOLD exists the add-on waits (at most a
// minute), so that tests can act while it runs.
void HoldWhileAsked() {
  const char* hold = std::getenv("PELORIN_ADDRBOOKEDIT_HOLD");
  if (hold == nullptr || hold[0] == '\0') return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kLongestHoldSeconds);
  while (::access(hold, F_OK) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The password from standard input, read to its end.
std::string ReadPassword() {
  std::string password;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n <= 0) break;
    if (password.size() < kLongestPassword) password.append(buffer, std::min<size_t>(n, kLongestPassword - password.size()));
  }
  return password;
}

int ExitOf(addrbook::WebResult result) {
  switch (result) {
    case addrbook::WebResult::kDone: return kDone;
    case addrbook::WebResult::kPasswordRefused: return kPasswordRefused;
    case addrbook::WebResult::kNoAnswer: return kNoAnswer;
    case addrbook::WebResult::kRefused: return kDeviceRefused;
  }
  return kDeviceRefused;
}

bool ReadWholeFile(const std::string& path, std::string* content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  *content = all.str();
  return content->size() <= kLongestFile;
}

int Export(const Call& call, const std::string& password) {
  std::string xml;
  const addrbook::WebResult read = addrbook::ReadSpeedDials(call.address, password, &xml);
  if (read != addrbook::WebResult::kDone) return ExitOf(read);
  std::string content = xml;
  if (call.action == "/RMSEXPORT" && addrbook::MakeRmsForm(xml, call.number, &content) != addrbook::FileResult::kDone)
    return kDeviceRefused;   // the device's answer is no address book
  return plat::ReplaceFileContents(call.file, content, plat::FileAccess::kKeepOrOwner) == 0 ? kDone : kFileUnusable;
}

int Import(const Call& call, const std::string& password) {
  std::string content;
  if (!ReadWholeFile(call.file, &content)) return kFileUnusable;
  std::string xml = content;
  if (call.action == "/RMSIMPORT") {
    if (addrbook::ReadRmsForm(content, &xml) != addrbook::FileResult::kDone) return kDamagedFile;
  } else if (!addrbook::IsXmlDocument(content)) {
    return kDamagedFile;
  }
  return ExitOf(addrbook::WriteSpeedDials(call.address, password, xml));
}

}  // namespace

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  NoteCall(std::vector<std::string>(argv, argv + argc));
  const std::vector<std::string> args(argv + 1, argv + argc);
  Call call;
  if (!ParseCall(args, &call)) return kUsage;
  std::string password = call.password_on_input ? ReadPassword() : std::string();
  HoldWhileAsked();
  int result = kDone;
  if (call.action == "/RMDEXPORT" || call.action == "/RMSEXPORT") {
    result = Export(call, password);
  } else if (call.action == "/RMDIMPORT" || call.action == "/RMSIMPORT") {
    result = Import(call, password);
  }
  // "/INITSEL 2" opens the add-on's own interactive editor; here the start is noted only.
  std::fill(password.begin(), password.end(), '\0');
  return result;
}
