/*
 * Turns names of the user folder into paths, streams and descriptors through a single folder
 * object shared by all functions here. Reads go through a descriptor opened below the folder;
 * rewrites hand complete contents to the replacement routine, so a copy is a read followed by a
 * replacement.
 */
#include "store_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/user_folder.h"
#include "platform/files.h"
#include "platform/replace_file.h"

namespace prefstore {
namespace {

// Built when the library is loaded: the installation may differ from the one a previous
// load of the library saw in this process, so the cached installation prefix is read anew.
struct LoadedUserFolder {
  LoadedUserFolder() {
    Clear_InstallDirCache();
    folder = std::make_unique<UserFolder>();
  }
  std::unique_ptr<UserFolder> folder;
};

LoadedUserFolder& Loaded() {
  // A function-local static is built on first use, so an initializer of another source file that
  // runs earlier still gets a finished object.
  static LoadedUserFolder loaded;
  return loaded;
}

// Touch the folder at load time, as the library's entry point would.
[[maybe_unused]] const bool kFolderReadyAtLoad = (Loaded(), true);

}  // namespace

UserFolder& StoreFolder() { return *Loaded().folder; }

std::string UserPath(const std::string& name) {
  char path[1024];
  StoreFolder().ResolvePath(name.c_str(), path, sizeof path);
  return path;
}

FILE* OpenUserFile(const std::string& name, const char* mode) {
  return StoreFolder().Open(name.c_str(), mode);
}

int OpenUserFileDescriptor(const std::string& name, const char* mode, unsigned create_mode) {
  const int flags = plat::OpenFlagsOfMode(mode);
  if (flags < 0 || !StoreFolder().IsReady()) return -1;
  return plat::OpenBelowFolder(StoreFolder().GetPath(), name, flags, mode_t(create_mode));
}

int ReplaceUserFile(const std::string& name, const std::string& contents) {
  if (!StoreFolder().IsReady()) return -1;
  return plat::ReplaceFileContents(UserPath(name), contents, plat::FileAccess::kShared);
}

bool ReadUserFile(const std::string& name, std::string* contents) {
  const int fd = OpenUserFileDescriptor(name, "rb", 0);
  if (fd < 0) return false;
  contents->clear();
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) contents->append(buffer, size_t(got));
  ::close(fd);
  // read gives 0 at the end of the file and -1 on an error, so a failure partway returns false
  // although contents already holds the bytes read before it.
  return got == 0;
}

int CopyUserFile(const std::string& from, const std::string& to) {
  std::string contents;
  // Reading comes first: when the source cannot be read, the target is left as it was.
  if (!ReadUserFile(from, &contents)) return -1;
  return ReplaceUserFile(to, contents);
}

int MoveUserFile(const std::string& from, const std::string& to) {
  if (!StoreFolder().IsReady()) return -1;
  return std::rename(UserPath(from).c_str(), UserPath(to).c_str()) == 0 ? 0 : -1;
}

int RemoveUserFile(const std::string& name) { return StoreFolder().Remove(name.c_str()); }

bool UserFileExists(const std::string& name) { return plat::FileExists(UserPath(name)); }

// Judges the text alone, without touching the disk: "sub/list.txt" passes, while ".hidden",
// "c:list.txt" and even "a..b.txt" are refused.
bool IsSafeRelativeName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (name[0] == '/' || name[0] == '\\' || name[0] == '.') return false;
  if (std::strlen(name) > 1 && name[1] == ':') return false;
  return std::strstr(name, "..") == nullptr;
}

}  // namespace prefstore
