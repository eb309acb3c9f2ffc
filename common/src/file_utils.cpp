/*
 * File helpers for moving, listing, mapping and dating files. Folder listing works under the
 * install path, and counting and indexed access share ListFolder so that their numbers agree.
 * Mapping a file records its descriptor, size and name marker in a table keyed by the view's
 * address, guarded by a mutex. Unmap_FileView needs that record to release everything, so each
 * successful Map_WholeFile should be paired with one call to it.
 */
#include "common/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/user_folder.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/named_mutex.h"

namespace {

// The listing of a folder as the programs count it: ".", "..", then the names in a stable
// (bytewise) order, so that a count and a later index walk see the same sequence.
bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> entries;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") entries.push_back(name);
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end());
  // The two dot entries are put in by hand, since readdir promises no position for them; the first
  // real name therefore has index 2.
  names->assign({".", ".."});
  names->insert(names->end(), entries.begin(), entries.end());
  return true;
}

// A null folder means the install folder itself. The closing slash lets callers append a name
// directly.
std::string InstallFolderPath(const char* folder) {
  char path[kInstallPathSize];
  Get_InstallPath(folder ? folder : "", path);
  std::string native = plat::NativePath(path);
  if (native.empty() || native.back() != '/') native += '/';
  return native;
}

// What a live view holds. The descriptor stays open because closing it would give up the file
// lock, and munmap needs the size again.
struct FileMapping {
  int fd = -1;
  size_t size = 0;
  plat::MutexHandle* name_marker = nullptr;  // keeps the mapping's name taken
};

// Held for each access to Mappings(), as views may be mapped and unmapped from several threads.
std::mutex g_mappings_lock;
std::map<void*, FileMapping>& Mappings() {
  static std::map<void*, FileMapping> mappings;
  return mappings;
}

}  // namespace

// Fails when the target exists, and reports every failure as -1.
int Move_FileWriteThrough(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return -1;
  return plat::MoveFileNoReplaceWriteThrough(plat::NativePath(from), plat::NativePath(to)) == 0 ? 0
                                                                                              : -1;
}

bool Copy_FileDacl(const char* source, const char* target, bool /*auto_inherit*/) {
  if (source == nullptr || target == nullptr) return false;
  return plat::CopyFileAccess(source, target);
}

// An index outside the listing still returns 0 and leaves just the folder in path, so callers have
// to look at found to know whether a name was added. A result longer than path_size - 1 is cut.
int Get_NthFileName(const char* folder, int index, size_t path_size, char* path, bool* found) {
  if (found) *found = false;
  if (path == nullptr || path_size == 0) return -1;
  path[0] = '\0';
  std::string folder_path = InstallFolderPath(folder);
  std::vector<std::string> names;
  if (!ListFolder(folder_path, &names)) return -1;
  std::string result = folder_path;
  if (index >= 0 && static_cast<size_t>(index) < names.size()) {
    result += names[index];
    if (found) *found = true;
  }
  std::snprintf(path, path_size, "%s", result.c_str());
  return 0;
}

// A folder that cannot be listed counts as 0, while an empty one counts as 2 for "." and "..".
// Subfolders are counted too.
int Count_FolderFiles(const char* folder, int* count) {
  if (count == nullptr) return 0;
  std::vector<std::string> names;
  *count = ListFolder(InstallFolderPath(folder), &names) ? static_cast<int>(names.size()) : 0;
  return 0;
}

// Returns a pointer into path, so it lives as long as path does. Both slash kinds separate:
// "a/b\c.txt" gives "c.txt", and a path ending in a slash gives empty text.
const char* Get_FileNamePart(const char* path) {
  if (path == nullptr) return nullptr;
  const char* last = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') last = p + 1;
  return last;
}

// Maps the whole file and takes an exclusive lock on it until Unmap_FileView. A mapping name, if
// given, may be in use once at a time: a second mapping under it fails.
int Map_WholeFile(const char* path, int protection, const char* mapping_name, void** view,
                  uint32_t* size) {
  if (path == nullptr || view == nullptr || size == nullptr) return -1;
  *view = nullptr;
  *size = 0;
  FileMapping mapping;
  if (mapping_name != nullptr && *mapping_name != '\0') {
    std::string marker = std::string("FileMapping_") + mapping_name;
    bool existed = false;
    mapping.name_marker = plat::CreateNamedMutex(marker.c_str(), false, &existed);
    if (mapping.name_marker == nullptr) return -1;
    // Opening the existing marker gave this call a handle of its own, which has to be closed
    // before leaving.
    if (existed) {
      plat::CloseMutex(mapping.name_marker);
      return -1;
    }
  }
  // Releases whatever has been acquired so far; later exits before the view exists go through it.
  auto fail = [&mapping] {
    if (mapping.fd >= 0) close(mapping.fd);
    if (mapping.name_marker) plat::CloseMutex(mapping.name_marker);
    return -1;
  };
  mapping.fd = open(plat::NativePath(path).c_str(), O_RDWR | O_CLOEXEC);
  if (mapping.fd < 0) return fail();
  // LOCK_NB makes a file locked elsewhere fail at once instead of waiting. The lock is advisory,
  // so it holds off just those programs that also use flock.
  if (flock(mapping.fd, LOCK_EX | LOCK_NB) != 0) return fail();  // opened exclusively
  struct stat info;
  // mmap refuses a length of zero, so an empty file fails here.
  if (fstat(mapping.fd, &info) != 0 || info.st_size == 0) return fail();
  mapping.size = static_cast<size_t>(info.st_size);
  int prot = protection == kPageReadOnly ? PROT_READ : PROT_READ | PROT_WRITE;
  // With a private mapping, writes stay in this process and do not reach the file; with a shared
  // one they do.
  int flags = protection == kPageWriteCopy ? MAP_PRIVATE : MAP_SHARED;
  void* data = mmap(nullptr, mapping.size, prot, flags, mapping.fd, 0);
  if (data == MAP_FAILED) return fail();
  {
    std::lock_guard<std::mutex> guard(g_mappings_lock);
    Mappings()[data] = mapping;
  }
  *view = data;
  *size = static_cast<uint32_t>(mapping.size);
  return 0;
}

// view must be the exact address Map_WholeFile returned. The record is taken out under the lock,
// so a second call for the same view returns -1 without touching memory.
int Unmap_FileView(void* view) {
  FileMapping mapping;
  {
    std::lock_guard<std::mutex> guard(g_mappings_lock);
    auto it = Mappings().find(view);
    if (it == Mappings().end()) return -1;
    mapping = it->second;
    Mappings().erase(it);
  }
  // Changes are flushed while the view still exists. A failed flush sets the result to -1, but the
  // view, descriptor and marker are released all the same.
  int result = msync(view, mapping.size, MS_SYNC) == 0 ? 0 : -1;
  if (munmap(view, mapping.size) != 0) result = -1;
  // Closing the descriptor also drops the file lock.
  close(mapping.fd);
  if (mapping.name_marker) plat::CloseMutex(mapping.name_marker);
  return result;
}

// Gives the last write time in Unix seconds; on failure, seconds is left unchanged.
int Get_FileWriteTime32(const char* path, uint32_t* seconds) {
  if (path == nullptr || seconds == nullptr) return -1;
  uint64_t filetime = 0;
  if (!plat::GetFileWriteTime(plat::NativePath(path), &filetime)) return -1;
  *seconds = static_cast<uint32_t>(plat::FileTimeToUnixSeconds(filetime));
  return 0;
}
