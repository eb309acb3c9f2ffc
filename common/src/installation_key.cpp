#include "common/installation_key.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "common/user_folder.h"
#include "platform/files.h"
#include "platform/installation_access.h"

namespace {

bool ReadKeyFile(const std::string& path, uint8_t key[kInstallationKeySize]) {
  // Every account of the installation's group needs the key: a key file an older version
  // kept owner-only is given back to the group by its owner (or root).
  UserFolder::SetInstallationAccess(path.c_str());
  const int fd = plat::OpenNoFollow(path, O_RDONLY, 0);
  if (fd < 0) return false;
  const ssize_t got = read(fd, key, kInstallationKeySize);
  close(fd);
  return got == static_cast<ssize_t>(kInstallationKeySize);
}

bool RandomKey(uint8_t key[kInstallationKeySize]) {
  return getrandom(key, kInstallationKeySize, 0) == static_cast<ssize_t>(kInstallationKeySize);
}

// Writes the new key into a temporary file of the user folder and moves it to the key's name
// only when no key is there yet, so a key once used is never replaced. The file is the
// installation's (0660 with its group) before it has the key's name.
bool PublishKey(const std::string& path, const uint8_t key[kInstallationKeySize]) {
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const std::string temp = plat::CreateTempFile(folder, "ovpkey-");
  if (temp.empty()) return false;
  bool written = false;
  const int fd = plat::OpenNoFollow(temp, O_WRONLY | O_TRUNC, 0600);
  if (fd >= 0) {
    written = write(fd, key, kInstallationKeySize) == static_cast<ssize_t>(kInstallationKeySize) &&
              fsync(fd) == 0 && plat::SecureInstallationFile(fd);
    close(fd);
  }
  const bool moved = written && plat::MoveFileNoReplaceWriteThrough(temp, path) == 0;
  if (!moved) unlink(temp.c_str());
  return moved;
}

}  // namespace

std::string InstallationKeyPath() {
  UserFolder folder;  // this call's installation, also where a process switches between two
  return folder.IsReady() ? std::string(folder.GetPath()) + kInstallationKeyFileName : std::string();
}

bool Read_InstallationKey(uint8_t key[kInstallationKeySize], bool create) {
  const std::string path = InstallationKeyPath();
  if (path.empty()) return false;
  if (ReadKeyFile(path, key)) return true;
  if (!create || plat::FileExists(path)) return false;
  uint8_t fresh[kInstallationKeySize];
  if (!RandomKey(fresh)) return false;
  PublishKey(path, fresh);
  // Whoever published first, the file's key is the key.
  return ReadKeyFile(path, key);
}
