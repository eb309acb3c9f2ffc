#include "store_folder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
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

int ReplaceUserFile(const std::string& name, const std::string& contents, FileAccess access) {
  const plat::FileAccess mode =
      access == FileAccess::kSecret ? plat::FileAccess::kOwnerOnly : plat::FileAccess::kOpen;
  return plat::ReplaceFileContents(UserPath(name), contents, mode);
}

bool ReadUserFile(const std::string& name, std::string* contents) {
  std::ifstream in(UserPath(name), std::ios::binary);
  if (!in) return false;
  contents->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int CopyUserFile(const std::string& from, const std::string& to, FileAccess access) {
  std::string contents;
  if (!ReadUserFile(from, &contents)) return -1;
  return ReplaceUserFile(to, contents, access);
}

int MoveUserFile(const std::string& from, const std::string& to) {
  return std::rename(UserPath(from).c_str(), UserPath(to).c_str()) == 0 ? 0 : -1;
}

int RemoveUserFile(const std::string& name) { return StoreFolder().Remove(name.c_str()); }

bool UserFileExists(const std::string& name) { return plat::FileExists(UserPath(name)); }

bool IsSafeRelativeName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (name[0] == '/' || name[0] == '\\' || name[0] == '.') return false;
  if (std::strlen(name) > 1 && name[1] == ':') return false;
  return std::strstr(name, "..") == nullptr;
}

}  // namespace prefstore
