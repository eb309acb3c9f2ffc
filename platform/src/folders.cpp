// Program folder, runtime folder and path spelling.
#include "platform/folders.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "internal.h"
#include "platform/installation_access.h"

namespace plat {

using namespace detail;

std::string ExecutablePath() {
  // The process's own file does not change while it runs: read once (into plain storage,
  // which a destructor at the process's end may still read).
  static char path[PATH_MAX];
  static ssize_t length = [] {
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n < 0 ? ssize_t{0} : n;
  }();
  return std::string(path, static_cast<size_t>(length));
}

namespace {

// The file the mapping at `address` of this process was loaded from, as the system names it
// (/proc/self/maps: absolute, whatever name the loader was given); empty when none.
std::string MappedFileOf(uintptr_t address) {
  FILE* maps = fopen("/proc/self/maps", "re");
  if (maps == nullptr) return std::string();
  std::string found;
  char line[PATH_MAX + 256];
  while (found.empty() && fgets(line, sizeof line, maps) != nullptr) {
    unsigned long start = 0, end = 0;
    int path_at = 0;
    if (sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &start, &end, &path_at) < 2 || path_at == 0) continue;
    if (address < start || address >= end || line[path_at] != '/') continue;
    found = line + path_at;
    while (!found.empty() && (found.back() == '\n' || found.back() == ' ')) found.pop_back();
  }
  fclose(maps);
  return found;
}

// The folder of the file this copy of the layer lies in: the program's, or that of the shared
// library that links it, which a program outside the installation (an interpreter, another
// vendor's tool) may have loaded. Worked out once: a loaded file does not move.
const std::string& OwnFileFolder() {
  static const std::string folder = [] {
    std::string file = MappedFileOf(reinterpret_cast<uintptr_t>(&MappedFileOf));
    if (file.size() > 10 && file.compare(file.size() - 10, 10, " (deleted)") == 0) file.resize(file.size() - 10);
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  }();
  return folder;
}

}  // namespace

std::string ProgramFolder() {
  std::string env = EnvOrEmpty("PELORIN_PROGRAM_DIR");
  if (!env.empty()) return WithTrailingSlash(env);
  // The folder of the file holding this code: the executable's for a program, the library's
  // own for a library, so a library loaded by a program outside the installation never takes
  // that program's folder (and never writes a hive or a runtime folder there).
  const std::string& own = OwnFileFolder();
  if (!own.empty()) return own;
  std::string exe = ExecutablePath();
  if (exe.empty()) return "./";
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

int EnterProgramFolder() { return chdir(ProgramFolder().c_str()) == 0 ? 0 : -1; }

static std::string CanonicalFolder(const std::string& folder) {
  char buf[PATH_MAX];
  if (realpath(folder.c_str(), buf) != nullptr) return buf;
  return folder;
}

// One folder per installation: two installations on one machine never share a lock.
static std::string WorkOutRuntimeFolder(const std::string& program) {
  struct stat st;
  std::string base = (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ? "/dev/shm/" : "/tmp/";
  return base + "pelorin-" + Hex64(Fnv1a64(CanonicalFolder(program))) + "/";
}

namespace {
// Set when the kept names are gone (the process ends or its library is unloaded).
bool g_names_gone = false;

struct RuntimeFolderNames {
  std::mutex mutex;
  std::unordered_map<std::string, std::string> of_program;
  ~RuntimeFolderNames() { g_names_gone = true; }
};
}  // namespace

// The name (a realpath and a stat) is worked out once per program folder and process.
static std::string DefaultRuntimeFolder(const std::string& program) {
  static RuntimeFolderNames names;
  if (g_names_gone) return WorkOutRuntimeFolder(program);
  std::lock_guard<std::mutex> hold(names.mutex);
  auto found = names.of_program.find(program);
  if (found != names.of_program.end()) return found->second;
  return names.of_program.emplace(program, WorkOutRuntimeFolder(program)).first->second;
}

static std::string RuntimeFolderName() {
  std::string env = EnvOrEmpty("PELORIN_RUNTIME_DIR");
  return env.empty() ? DefaultRuntimeFolder(ProgramFolder()) : WithTrailingSlash(env);
}

std::string RuntimeFolder() {
  std::string folder = RuntimeFolderName();
  EnsureInstallationFolderKept(folder, nullptr);
  return folder;
}

std::string NativePath(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

namespace detail {
// Empty when the runtime folder or the subfolder is not the installation's own (another
// account could plant or steal locks there): the object is then not made.
std::string RuntimeSubfolder(const char* kind, unsigned* epoch) {
  const std::string runtime = RuntimeFolderName();
  std::string folder = runtime + kind + "/";
  // An unchanged subfolder answers for its runtime folder too: a runtime folder replaced,
  // moved or linked elsewhere shows another subfolder, or none, at the same path.
  if (InstallationFolderUnchanged(folder, epoch)) return folder;
  if (!EnsureInstallationFolderKept(runtime, nullptr)) return std::string();
  return EnsureInstallationFolderKept(folder, epoch) ? folder : std::string();
}
}  // namespace detail

}  // namespace plat
