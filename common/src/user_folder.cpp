#include "common/user_folder.h"

#include <dirent.h>
#include <limits.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/installation_access.h"
#include "platform/registry.h"

namespace {

constexpr size_t kMaxFolderLength = 256;

// The cached installation prefix of Get_InstallPath.
std::mutex g_install_lock;
char g_install_prefix[kInstallPathSize] = {};
bool g_install_ready = false;
char g_install_path_buffer[kInstallPathSize] = {};

char g_user_folder_copy[kUserFolderPathSize] = {};

int ReadInstallValue(const std::string& key, char* text, uint32_t* size) {
  if (text == nullptr || size == nullptr) return -1;
  std::string value;
  if (plat::RegGetString(plat::Hive::LocalMachine, key, kInstallDirValue, &value) != plat::kRegOk)
    return -1;
  value = plat::NativePath(value);
  if (value.size() + 1 > *size) return -1;
  std::memcpy(text, value.c_str(), value.size() + 1);
  *size = static_cast<uint32_t>(value.size() + 1);
  return 0;
}

// Opens the product key with create rights; the value is read only when the key existed.
// false when the key can be neither opened nor created.
bool OpenProductKeyAndRead(std::string* install_dir) {
  install_dir->clear();
  bool created = false;
  if (plat::RegCreateKey(plat::Hive::LocalMachine, plat::kProductKey, &created) != plat::kRegOk)
    return false;
  if (!created) {
    std::string value;
    if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kInstallDirValue,
                           &value) == plat::kRegOk &&
        value.size() < kInstallPathSize)
      *install_dir = plat::NativePath(value);
  }
  return true;
}

bool IsAbsoluteName(const char* name) {
  return name[0] == '/' || (name[0] != '\0' && name[1] == ':');
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// What a name means to every function of the user folder: one that begins with "." or is
// absolute, and has more than 2 characters, stands as given (a "." name is relative to the
// current folder, as ".\\user\\tally" names the user folder's "tally" when the user folder
// is "./user/"); any other lies in the user folder.
bool StandsAsGiven(const char* name) {
  return std::strlen(name) > 2 && (name[0] == '.' || IsAbsoluteName(name));
}

// A file of the user folder is the installation's: 0660 and the installation's group, its
// secrets included (every account of the group reads and writes them; the key file alone
// never gives anything away outside the group). A file an older version kept owner-only is
// opened to the group again. Only its owner (or root) can change it; other files keep what
// they have.
void SecureUserFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (geteuid() != 0 && st.st_uid != geteuid()) return;
  mode_t wanted = plat::kInstallationFileMode;
  const gid_t group = plat::InstallationAccountOf().group;
  // Not a member of the installation's group: closed to the group rather than shared with
  // a foreign one.
  if (st.st_gid != group && fchown(fd, static_cast<uid_t>(-1), group) != 0) wanted &= ~0070;
  if ((st.st_mode & 07777) != wanted) fchmod(fd, wanted);
}

}  // namespace

int Read_InstallDir(char* text, uint32_t* size) {
  return ReadInstallValue(plat::kProductKey, text, size);
}

int Read_WebInstallDir(char* text, uint32_t* size) {
  return ReadInstallValue(kWebEditionKey, text, size);
}

int Read_InstallDirCached() {
  std::string install_dir;
  if (!OpenProductKeyAndRead(&install_dir)) return 0;
  std::string prefix = install_dir.empty() ? std::string("./") : install_dir;
  if (!IsSeparator(prefix.back())) prefix += '/';
  std::lock_guard<std::mutex> guard(g_install_lock);
  std::snprintf(g_install_prefix, sizeof g_install_prefix, "%s", prefix.c_str());
  g_install_ready = true;
  return 1;
}

void Clear_InstallDirCache() {
  std::lock_guard<std::mutex> guard(g_install_lock);
  g_install_prefix[0] = '\0';
  g_install_ready = false;
}

const char* Get_InstallPath(const char* name, char* out) {
  bool ready;
  {
    std::lock_guard<std::mutex> guard(g_install_lock);
    ready = g_install_ready;
  }
  if (!ready) Read_InstallDirCached();
  char* target = out ? out : g_install_path_buffer;
  std::string native_name = plat::NativePath(name ? name : "");
  std::lock_guard<std::mutex> guard(g_install_lock);
  std::snprintf(target, kInstallPathSize, "%s%s", g_install_prefix, native_name.c_str());
  return target;
}

// ---- UserFolder ----------------------------------------------------------------------

UserFolder::UserFolder() {
  std::string install_dir;
  OpenProductKeyAndRead(&install_dir);
  std::string folder = install_dir.empty() ? std::string("./user") : install_dir + "/user";
  SetFolder(folder.c_str(), 1);
  // A folder that cannot be made shows only as failures of the later opens; a foreign
  // folder is never used.
  ready_ = plat::FolderExists(folder) && !plat::IsUsableDataFolder(folder) ? 0 : 1;
}

UserFolder::~UserFolder() = default;

int UserFolder::SetFolder(const char* path, int create) {
  if (path == nullptr || *path == '\0') return -1;
  ready_ = 1;
  std::string folder = plat::NativePath(std::string(path).substr(0, kMaxFolderLength));
  if (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  int result = 0;
  if (!plat::FolderExists(folder)) {
    if (create != 1 || !plat::EnsureInstallationFolder(folder)) {
      if (create != 1) ready_ = 0;
      result = -1;
    }
  }
  // Never a folder outside the installation that an account outside it owns: an "Install
  // Dir" written by someone else must not make the programs write into that one's folder.
  if (result == 0 && !plat::IsUsableDataFolder(folder)) {
    ready_ = 0;
    result = -1;
  }
  // The folder of an older version, open to everyone, becomes the installation's.
  if (result == 0) plat::EnsureInstallationFolder(folder);
  if (!IsSeparator(folder.back())) folder += '/';
  std::snprintf(path_, sizeof path_, "%s", folder.c_str());
  std::snprintf(g_user_folder_copy, sizeof g_user_folder_copy, "%s", path_);
  return result;
}

std::string UserFolder::FullPath(const char* name) const {
  return plat::NativePath(StandsAsGiven(name) ? std::string(name) : std::string(path_) + name);
}

void UserFolder::ResolvePath(const char* name, char* out, size_t out_size) const {
  if (out == nullptr || out_size == 0) return;
  std::snprintf(out, out_size, "%s", FullPath(name).substr(0, kMaxFolderLength).c_str());
}

// A link is never followed, neither at the file's name nor at a folder below the user
// folder: a link planted there would let the caller write wherever it points.
FILE* UserFolder::Open(const char* name, const char* mode) {
  if (!ready_ || name == nullptr || *name == '\0' || mode == nullptr || *mode == '\0')
    return nullptr;
  const int flags = plat::OpenFlagsOfMode(mode);
  if (flags < 0) return nullptr;
  char full[kInstallPathSize];
  ResolvePath(name, full, sizeof full);
  const int fd = StandsAsGiven(name) ? plat::OpenNoFollow(full, flags, plat::kInstallationFileMode)
                       : plat::OpenBelowFolder(path_, full + std::strlen(path_), flags,
                                               plat::kInstallationFileMode);
  if (fd < 0) return nullptr;
  SecureUserFile(fd);
  FILE* stream = fdopen(fd, mode);
  if (stream == nullptr) close(fd);
  return stream;
}

FILE* UserFolder::OpenShared(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return std::fopen(plat::NativePath(path).c_str(), mode);
}

int UserFolder::Close(FILE* stream) { return stream ? std::fclose(stream) : -1; }

int UserFolder::MakeFolder(const char* name) {
  if (!ready_ || name == nullptr || *name == '\0') return -1;
  const std::string full = FullPath(name);
  const bool made = mkdir(full.c_str(), 0700) == 0;
  // An existing folder (perhaps left open by an older version) is narrowed all the same.
  if (!plat::EnsureInstallationFolder(full)) return -1;
  return made ? 0 : -1;
}

int UserFolder::Remove(const char* name) {
  if (!ready_ || name == nullptr || *name == '\0') return -1;
  return std::remove(FullPath(name).c_str()) == 0 ? 0 : -1;
}

int UserFolder::Rename(const char* old_name, const char* new_name) {
  if (!ready_ || old_name == nullptr || *old_name == '\0' || new_name == nullptr ||
      *new_name == '\0')
    return -1;
  return std::rename(FullPath(old_name).c_str(), FullPath(new_name).c_str()) == 0 ? 0 : -1;
}

bool UserFolder::SetInstallationAccess(const char* path) {
  if (path == nullptr) return false;
  const std::string native = plat::NativePath(path);
  struct stat st;
  if (lstat(native.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  if (S_ISDIR(st.st_mode)) return plat::EnsureInstallationFolder(native);
  const int fd = plat::OpenNoFollow(native, O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return false;
  SecureUserFile(fd);
  close(fd);
  return true;
}

int UserFolder::SetTreeAccess(const char* name) {
  if (name == nullptr || *name == '\0') return -1;
  std::string folder = FullPath(name);
  SetInstallationAccess(folder.c_str());
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  if (folder.back() != '/') folder += '/';
  while (dirent* entry = readdir(dir)) {
    std::string entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    SetInstallationAccess((folder + entry_name).c_str());
  }
  closedir(dir);
  return 0;
}

const char* UserFolder::ProcessPath() { return g_user_folder_copy; }

UserFolder& Get_UserFolder() {
  static UserFolder folder;
  return folder;
}

namespace {

// The real path of a folder, or of the folder of a file that is still to be made.
std::string RealFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0              ? std::string("/")
                                                       : path.substr(0, slash);
  char buffer[PATH_MAX];
  return realpath(folder.c_str(), buffer) != nullptr ? std::string(buffer) + "/" : std::string();
}

bool LiesBelow(const std::string& real_folder, const std::string& folder) {
  const std::string base = RealFolderOf(plat::NativePath(folder) + "/");
  return !base.empty() && real_folder.compare(0, base.size(), base) == 0;
}

}  // namespace

plat::FileAccess AccessOfWrittenFile(const std::string& path) {
  const std::string folder = RealFolderOf(plat::NativePath(path));
  if (folder.empty()) return plat::FileAccess::kKeepOrShared;  // nothing is written there anyway
  if (LiesBelow(folder, plat::ProgramFolder()) || LiesBelow(folder, Get_UserFolder().GetPath()))
    return plat::FileAccess::kKeepOrShared;
  return plat::FileAccess::kUserChoice;
}

// ---- Documents folder and version ----------------------------------------------------

int Get_MyDocumentsFolder(char* out) {
  if (out == nullptr) return -1;
  out[0] = '\0';
  std::string documents = plat::DocumentsFolder();
  if (documents.empty()) return -1;
  std::string maker = documents + "/Quenmar";
  std::string folder = maker + "/Pelorin Professional 3";
  if (!plat::FolderExists(folder)) {
    if (!plat::FolderExists(maker) && mkdir(maker.c_str(), 0777) != 0) return -1;
    if (mkdir(folder.c_str(), 0777) != 0) return -1;
  }
  if (folder.size() >= kInstallPathSize) return -1;
  std::snprintf(out, kInstallPathSize, "%s", folder.c_str());
  return 0;
}

int Get_CommonVersion(double* version) {
  if (version) *version = 1.0;
  return 0;
}
