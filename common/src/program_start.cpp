/*
 * Helps command-line programs start: it answers a help request, moves into the program folder and
 * still finds files named relative to the folder the user was in. EnterProgramFolderFromCaller has
 * to run before CommandLineFile, because it stores the starting folder in a static string that
 * CommandLineFile reads.
 */
#include "common/program_start.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/user_folder.h"
#include "platform/folders.h"

namespace common {
namespace {

// The folder the program was started in, with a trailing '/', when that is not the program
// folder; else empty. The program's own copy of this library holds it: command lines are
// read by the program, never by a library it loads.
std::string& CallerFolder() {
  static std::string folder;
  return folder;
}

std::string RealFolder(const std::string& path) {
  char resolved[PATH_MAX];
  // Resolving links and adding the final '/' lets two spellings of one folder compare equal. A
  // path that cannot be resolved comes back as given.
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  std::string folder = resolved;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

bool PrintUsageWhenAsked(int argc, char** argv, const char* text) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(text, stdout);
      std::fflush(stdout);
      return true;
    }
  }
  return false;
}

int EnterProgramFolderFromCaller() {
  char buffer[PATH_MAX];
  // The working directory must be read before EnterProgramFolder changes it. If it cannot be read,
  // the stored folder stays empty and names are later used unchanged.
  const std::string caller = ::getcwd(buffer, sizeof buffer) != nullptr ? RealFolder(buffer) : "";
  CallerFolder() = caller == RealFolder(plat::ProgramFolder()) ? std::string() : caller;
  return plat::EnterProgramFolder();
}

std::string CommandLineFile(const std::string& name) {
  // Rooted names pass through. Started in /home/u, "./list.txt" becomes "/home/u/list.txt".
  if (name.empty() || name[0] == '/' || name[0] == '\\' || CallerFolder().empty()) return name;
  std::string relative = plat::NativePath(name);
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  return CallerFolder() + relative;
}

std::string UserFolderPathOf(const std::string& name) {
  char resolved[PATH_MAX] = {};
  Get_UserFolder().ResolvePath(name.c_str(), resolved, sizeof resolved);
  std::string path = plat::NativePath(resolved);
  if (path.empty() || path[0] == '/') return path;
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  char buffer[PATH_MAX];
  const std::string current = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
  // A relative result is joined to the current directory, so it stays valid if the directory
  // changes later.
  return current.empty() ? path : current + (current.back() == '/' ? "" : "/") + path;
}

void TellFailure(const char* program, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program, what.c_str());
  std::fflush(stderr);
}

void TellUnknownOption(const char* program, const std::string& argument) {
  TellFailure(program, "unknown option " + argument + " ignored");
}

}  // namespace common
