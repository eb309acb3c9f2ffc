/*
 * Starts helper programs and waits for them to end, and checks the text form of IPv4 addresses.
 * RunWebProgram and RunLocalProgram differ in how they find the path; both then hand it to
 * RunAndWait. The web folder from WebEditionFolder is the input of RunWebProgram, which refuses an
 * empty one.
 */
#include "agent_programs.h"

#include <cstdint>
#include <cstring>

#include "common/user_folder.h"
#include "platform/process.h"

namespace prefstore {
namespace {

// The path goes first in the argument list, before the caller's arguments. The exit code is read
// but not passed on, so 0 does not tell whether the program itself succeeded.
int RunAndWait(const std::string& program_path, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {program_path};
  args.insert(args.end(), arguments.begin(), arguments.end());
  plat::ProcessHandle process;
  if (plat::StartProcess(args, &process) != 0) return -1;
  int exit_code = 0;
  return plat::WaitProcess(&process, -1, &exit_code) == 0 ? 0 : -1;
}

}  // namespace

bool WebEditionFolder(std::string* folder) {
  char text[kInstallPathSize] = {};
  uint32_t size = sizeof text;
  if (Read_WebInstallDir(text, &size) != 0 || text[0] == '\0') return false;
  *folder = text;
  return true;
}

int RunWebProgram(const std::string& web_folder, const char* program,
                  const std::vector<std::string>& arguments) {
  if (web_folder.empty()) return -1;
  const std::string own = std::string("cgi-bin/") + program;
  std::string path = web_folder;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  // Only the web edition's own program may run: a missing one is not looked for elsewhere.
  const std::string resolved = plat::ResolveProgram(path + own);
  // The resolved path must still end in "cgi-bin/" and the program name, 16 characters for
  // "webagent". The size test comes first because the subtraction would wrap around for a shorter
  // path.
  if (resolved.size() < own.size() || resolved.compare(resolved.size() - own.size(), own.size(), own) != 0)
    return -1;
  return RunAndWait(resolved, arguments);
}

int RunLocalProgram(const char* program, const std::vector<std::string>& arguments) {
  const std::string path = plat::ResolveProgram(program);
  if (path.empty()) return -1;
  return RunAndWait(path, arguments);
}

bool IsDottedIPv4(const char* text) {
  if (text == nullptr) return false;
  const size_t length = std::strlen(text);
  if (length == 0 || length > 15) return false;
  int parts = 0;
  const char* p = text;
  while (true) {
    int digits = 0, value = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
      // Stopping at the fourth digit also keeps value from overflowing.
      if (++digits > 3) return false;
      ++p;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    if (*p == '\0') break;
    // After the fourth number the text must end, so "1.2.3.4." fails here, while "1.2.3" fails at
    // the final count.
    if (*p != '.' || parts == 4) return false;
    ++p;
  }
  return parts == 4;
}

}  // namespace prefstore
