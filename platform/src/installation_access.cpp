// The accounts of an installation and the modes of its machine-wide objects.
#include "platform/installation_access.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/folders.h"

namespace plat {
namespace {

// Decides which accounts belong to an installation and holds shared folders and files to that
// circle. The owner and group of the program folder are the measure: InstallationAccountOf reads
// them afresh at each call, and the trust tests compare against them. EnsureInstallationFolder and
// SecureInstallationFile both go through SecureOpenEntry, which checks kind and owner, has Narrow
// adjust group and mode where needed, then judges the result with IsInstallationOnly. Nothing is
// cached here, so a changed owner or group shows at the next call.
constexpr int kMaxGroupsAsked = 65536;

// Whether the account's primary or supplementary groups include gid.
bool AccountInGroup(uid_t uid, gid_t gid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  // entry points into this buffer, so it has to live until pw_name has been used.
  std::vector<char> buffer(16384);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return false;
  }
  if (entry.pw_gid == gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  while (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    // A short list makes getgrouplist put the needed number in count: with 100 groups the first
    // call fails and the second has room. A count that did not grow would loop without end, so it
    // ends the search.
    if (count <= static_cast<int>(groups.size()) || count > kMaxGroupsAsked) return false;
    groups.resize(static_cast<size_t>(count));
  }
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<size_t>(i)] == gid) return true;
  }
  return false;
}

bool MayChange(const struct stat& st) { return geteuid() == 0 || st.st_uid == geteuid(); }

// Narrows a wider mode left by an older version and gives the entry the installation's
// group; best effort, the result is judged afterwards.
void Narrow(int fd, const struct stat& st, mode_t wanted) {
  const InstallationAccount account = InstallationAccountOf();
  if (st.st_gid != account.group) {
    // The -1 leaves the owner as it is.
    if (fchown(fd, static_cast<uid_t>(-1), account.group) != 0) {
      // Not a member of the installation's group: the entry keeps ours and is then closed
      // to the group rather than opened to a foreign one.
      wanted &= ~static_cast<mode_t>(0070);
    }
  }
  if ((st.st_mode & 07777) != wanted) fchmod(fd, wanted);
}

// Works on the descriptor, so the entry tested is the one changed. An entry we may not change is
// judged as it stands.
bool SecureOpenEntry(int fd, mode_t wanted, bool folder) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  const bool kind_ok = folder ? S_ISDIR(st.st_mode) : (S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode));
  if (!kind_ok || !IsTrustedAccount(st.st_uid)) return false;
  // Permission bits only: a folder's set-group bit may be dropped by the system.
  const bool as_wanted = (st.st_mode & 0777) == (wanted & 0777) &&
                         st.st_gid == InstallationAccountOf().group;
  if (!as_wanted && MayChange(st)) {
    Narrow(fd, st, wanted);
    // Read again, because Narrow reports no failure.
    if (fstat(fd, &st) != 0) return false;
  }
  return IsInstallationOnly(st);
}

bool MakeOneFolder(const std::string& path) {
  // An existing entry counts as made, since another process may have been quicker; the caller
  // still opens and checks it.
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
  return false;
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

InstallationAccount InstallationAccountOf() {
  InstallationAccount account;
  struct stat st;
  if (stat(ProgramFolder().c_str(), &st) == 0) {
    account.owner = st.st_uid;
    account.group = st.st_gid;
  }
  return account;
}

bool IsTrustedAccount(uid_t uid) {
  if (uid == 0 || uid == geteuid()) return true;
  const InstallationAccount account = InstallationAccountOf();
  return uid == account.owner || AccountInGroup(uid, account.group);
}

bool IsInstallationOnly(const struct stat& st) {
  if (S_ISLNK(st.st_mode) || !IsTrustedAccount(st.st_uid)) return false;
  if ((st.st_mode & S_IWOTH) != 0) return false;
  // Mode 0775 passes with the installation's group and fails with another; 0755 passes with
  // either, as reading by others is allowed.
  return (st.st_mode & S_IWGRP) == 0 || st.st_gid == InstallationAccountOf().group;
}

bool EnsureInstallationFolder(const std::string& path) {
  if (path.empty()) return false;
  // With a slash left at the end, lstat and open would follow a link of that name.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  struct stat st;
  if (lstat(trimmed.c_str(), &st) != 0) {
    const size_t slash = trimmed.rfind('/');
    // Missing parents are made the same way, from the top down; an existing parent is not checked.
    if (slash != std::string::npos && slash > 0 && lstat(trimmed.substr(0, slash).c_str(), &st) != 0 &&
        !EnsureInstallationFolder(trimmed.substr(0, slash))) {
      return false;
    }
    // Made owner-only first, so nobody can slip in before its mode and group are set.
    if (!MakeOneFolder(trimmed)) return false;
  }
  const int fd = open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = SecureOpenEntry(fd, kInstallationFolderMode, true);
  close(fd);
  return ok;
}

bool SecureInstallationFile(int fd) { return SecureOpenEntry(fd, kInstallationFileMode, false); }

bool IsUsableDataFolder(const std::string& path) {
  const std::string folder = RealPath(path);
  if (folder.empty()) return false;
  const std::string program = RealPath(ProgramFolder());
  // The added "/" keeps "/opt/app2" from passing as part of "/opt/app". Inside the program folder
  // the owner is not asked.
  if (!program.empty() &&
      (folder == program || folder.compare(0, program.size() + 1, program + "/") == 0)) {
    return true;
  }
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && IsTrustedAccount(st.st_uid);
}

bool CallerBelongsToInstallation() {
  const InstallationAccount account = InstallationAccountOf();
  if (geteuid() == 0 || geteuid() == account.owner || getegid() == account.group) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  // A failed getgroups gives -1, so the loop does not run and the answer is no.
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<size_t>(i)] == account.group) return true;
  }
  return false;
}

std::string AccountName(uid_t uid) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  // When the lookup fails or finds nothing, the number stands in for the name.
  return std::to_string(uid);
}

std::string InstallationGroupName() {
  const gid_t gid = InstallationAccountOf().group;
  struct group entry;
  struct group* found = nullptr;
  std::vector<char> buffer(16384);
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(gid);
}

}  // namespace plat
