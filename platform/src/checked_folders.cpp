// Runtime folder checks kept for the process. The full check of a folder (lstat, open,
// fstat, its owner, group and mode against the installation's accounts, narrowing where
// needed) costs a dozen system calls; every lock, block and window of a short cycle needs
// it for the runtime folder and its subfolder. Once a folder has passed, one lstat shows
// whether it is still the folder that passed: the same entry with the same owner, group and
// mode, while the installation's account and the calling account are the same. Anything
// else runs the full check again. A failed check is never kept, so a folder that is not the
// installation's fails, with its message, on every use, the first one included.
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "internal.h"
#include "platform/installation_access.h"

namespace plat::detail {
namespace {

struct SeenFolder {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  InstallationAccount installation;
  uid_t caller = 0;  // the checking account: what it may narrow and trust is its own

  bool operator==(const SeenFolder& other) const {
    return device == other.device && inode == other.inode && mode == other.mode &&
           owner == other.owner && group == other.group &&
           installation.owner == other.installation.owner &&
           installation.group == other.installation.group && caller == other.caller;
  }
};

struct CheckedFolders {
  std::mutex mutex;
  std::unordered_map<std::string, SeenFolder> passed;
};

CheckedFolders& Checked() {
  // Never destroyed: a lock taken by another static's destructor may still ask.
  static auto* checked = new CheckedFolders;
  return *checked;
}

// The folder as lstat sees it now (no trailing '/', so a link is seen as the link).
bool Look(const std::string& folder, const InstallationAccount& installation, SeenFolder* out) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  out->device = st.st_dev;
  out->inode = st.st_ino;
  out->mode = st.st_mode;
  out->owner = st.st_uid;
  out->group = st.st_gid;
  out->installation = installation;
  out->caller = geteuid();
  return true;
}

}  // namespace

bool EnsureInstallationFolderKept(const std::string& folder,
                                  const InstallationAccount& installation) {
  CheckedFolders& checked = Checked();
  SeenFolder now;
  if (Look(folder, installation, &now)) {
    std::lock_guard<std::mutex> hold(checked.mutex);
    auto found = checked.passed.find(folder);
    if (found != checked.passed.end() && found->second == now) return true;
  }
  const bool passed = EnsureInstallationFolder(folder);
  const bool seen = passed && Look(folder, installation, &now);
  std::lock_guard<std::mutex> hold(checked.mutex);
  if (seen) {
    checked.passed[folder] = now;
  } else {
    checked.passed.erase(folder);
  }
  return passed;
}

}  // namespace plat::detail
