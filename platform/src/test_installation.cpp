// A throw-away installation for tests.
//
// Programs and libraries are hard-linked from the stage (cheap, and they are never written
// in place); data files are copied, so a test that changes one in place never changes the
// stage. The stage's own user and registry folders are left out: a test starts clean.
#include "platform/test_installation.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "internal.h"
#include "platform/installation_access.h"
#include "platform/files.h"

namespace plat {

namespace {

const char* const kIsolatedVariables[] = {"PELORIN_PROGRAM_DIR", "PELORIN_RUNTIME_DIR", "PELORIN_HKLM_HIVE",
                                          "PELORIN_HKCU_HIVE", "PELORIN_DOCUMENTS_DIR"};

// Saved environment of every live installation, newest last (they nest).
struct SavedVariable {
  std::string name;
  bool was_set;
  std::string value;
};
std::vector<std::vector<SavedVariable>> g_saved;

bool IsProgramOrLibrary(const std::string& name, const struct stat& st) {
  return (st.st_mode & 0111) != 0 || detail::EndsWithNoCase(name, ".so");
}

bool CloneTree(const std::string& from, const std::string& to, bool top) {
  DIR* dir = opendir(from.c_str());
  if (dir == nullptr) return false;
  bool ok = true;
  while (struct dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (top && (name == "user" || name == "registry" || name == "run")) continue;
    std::string src = from + "/" + name, dst = to + "/" + name;
    struct stat st;
    if (lstat(src.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ok = mkdir(dst.c_str(), 0777) == 0 && CloneTree(src, dst, false) && ok;
    } else if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      ssize_t n = readlink(src.c_str(), target, sizeof target - 1);
      if (n > 0) {
        target[n] = '\0';
        ok = symlink(target, dst.c_str()) == 0 && ok;
      }
    } else if (S_ISREG(st.st_mode)) {
      bool linked = IsProgramOrLibrary(name, st) && link(src.c_str(), dst.c_str()) == 0;
      // Laid out as an installer lays out its data files: readable by every account (a copy
      // alone would keep the owner's and the group's bits only).
      if (!linked) ok = CopyFileTo(src, dst, true) == 0 && chmod(dst.c_str(), st.st_mode & 0755) == 0 && ok;
    }
  }
  closedir(dir);
  return ok;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP) return rmdir(path) == 0 ? 0 : 0;
  return unlink(path) == 0 ? 0 : 0;
}

}  // namespace

TestInstallation::TestInstallation(const std::string& stage_dir) {
  std::string stage = stage_dir.empty() ? detail::EnvOrEmpty("PELORIN_STAGE_DIR") : stage_dir;
  while (stage.size() > 1 && stage.back() == '/') stage.pop_back();

  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) != nullptr) saved_cwd_ = cwd;

  std::string pattern = TempFolder() + "pelorin-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return;
  chmod(pattern.c_str(), 0777);  // an installation folder is open to every user
  folder_ = pattern + "/";
  runtime_ = folder_ + "run/";

  std::vector<SavedVariable> saved;
  for (const char* var : kIsolatedVariables) {
    const char* v = getenv(var);
    saved.push_back({var, v != nullptr, v ? v : ""});
  }
  g_saved.push_back(std::move(saved));
  setenv("PELORIN_PROGRAM_DIR", folder_.c_str(), 1);
  setenv("PELORIN_RUNTIME_DIR", runtime_.c_str(), 1);
  setenv("PELORIN_DOCUMENTS_DIR", (folder_ + "documents").c_str(), 1);
  unsetenv("PELORIN_HKLM_HIVE");
  unsetenv("PELORIN_HKCU_HIVE");

  bool cloned = stage.empty() || CloneTree(stage, pattern, true);
  ok_ = !stage.empty() && cloned && EnsureInstallationFolder(runtime_) &&
        EnsureInstallationFolder(folder_ + "registry") && detail::EnsureFolder(folder_ + "documents", 0777) &&
        chdir(folder_.c_str()) == 0;
}

TestInstallation::~TestInstallation() {
  if (folder_.empty()) return;
  if (!saved_cwd_.empty() && chdir(saved_cwd_.c_str()) != 0) {
    (void)!chdir("/");
  }
  if (!g_saved.empty()) {
    for (const SavedVariable& v : g_saved.back()) {
      if (v.was_set) {
        setenv(v.name.c_str(), v.value.c_str(), 1);
      } else {
        unsetenv(v.name.c_str());
      }
    }
    g_saved.pop_back();
  }
  nftw(folder_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace plat
