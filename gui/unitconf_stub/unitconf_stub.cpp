// Stand-in of the configurator `unitconf` for the console's Configure Device: it does none
// of the configurator's work. It appends to the file PELORIN_STUB_LOG names the line
// "unitconf <arguments>", the line "unitconf-pid <process id>" and, for "-L<path>", one line
// "unitconf-id <line>" per line of the identifier file (line ends taken off), deletes that
// file as the configurator does and,
// when PELORIN_STUB_UNITCONF_RELOAD is "1", posts WM_DEVICELIST_RELOAD to the console's
// window class as the configurator does after a change. Exit code 0; 1 when the file named
// by -L cannot be read.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/shared_names.h"
#include "platform/window_message.h"

namespace {

void Record(const std::string& text) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr || *log == '\0') return;
  const std::string line = text + "\n";
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

// The identifier file's lines, then the file is gone. false when it cannot be read.
bool ConsumeIdentifierFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    Record("unitconf-id " + line);
  }
  in.close();
  std::remove(path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = "unitconf";
  for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
  Record(command);
  Record("unitconf-pid " + std::to_string(getpid()));
  int code = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-L", 2) == 0 && !ConsumeIdentifierFile(argv[i] + 2)) code = 1;
  }
  const char* reload = std::getenv("PELORIN_STUB_UNITCONF_RELOAD");
  if (reload != nullptr && std::strcmp(reload, "1") == 0) {
    plat::PostMessageToClass(names::kConsoleWindowClass, names::kDeviceListReloadMessage, 0, 0);
  }
  return code;
}
