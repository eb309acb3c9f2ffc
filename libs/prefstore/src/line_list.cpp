#include "line_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "common/locks.h"
#include "common/user_folder.h"
#include "platform/files.h"
#include "settings_text_file.h"
#include "store_folder.h"

namespace {

constexpr int kLineBufferSize = 512;
constexpr size_t kCachedLists = 16;

// What tells one version of a list file from another: every rewrite gives the file a new
// inode (it replaces it), every append a new size, any write a new change time.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

FileVersion VersionOf(const struct stat& st) {
  return FileVersion{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed so shortly before it was read may change again within the same tick of the
// file system's clock, in place and to the same size, so that its version would not tell;
// such a file is read again next time instead.
bool Recent(const timespec& when) {
  constexpr int64_t kMarginNs = 100 * 1000 * 1000;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t age = (int64_t(now.tv_sec) - when.tv_sec) * 1000000000 + (now.tv_nsec - when.tv_nsec);
  return age < kMarginNs;
}

// The lines of the list files as last read in this process, by path. A caller that reads a
// list entry by entry (a count, then every index) reads the file once, and each entry costs
// a look at the file's version, never a copy of the list, while every process still sees the
// others' last write: a cached list is used only while the file on disk is the version it
// was read from.
using SharedLines = std::shared_ptr<const std::vector<std::string>>;

class ListCache {
 public:
  SharedLines Find(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    auto it = lists_.find(path);
    if (it == lists_.end() || !(it->second.version == VersionOf(st))) return nullptr;
    return it->second.lines;
  }
  void Keep(const std::string& path, const struct stat& st, const SharedLines& lines) {
    if (Recent(st.st_mtim) || Recent(st.st_ctim)) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (lists_.size() >= kCachedLists && lists_.count(path) == 0) lists_.erase(lists_.begin());
    lists_[path] = Cached{VersionOf(st), lines};
  }

 private:
  struct Cached {
    FileVersion version;
    SharedLines lines;
  };
  std::mutex lock_;
  std::map<std::string, Cached> lists_;
};

ListCache& Cache() {
  static ListCache cache;
  return cache;
}

// The list's lines, from the cache while the file is unchanged; null when it cannot be read.
// A list that is not there yet is made (empty), as every list is on its first use.
SharedLines ReadSharedLines(const char* file) {
  const std::string path = prefstore::UserPath(file);
  if (SharedLines cached = Cache().Find(path)) return cached;
  if (!prefstore::UserFileExists(file)) {
    CBaseDiscoveryConfig::MoveFromInstallFolder(file);
    CQmLogrunnerFile made;
    if (made.OpenAppend(file, 0) != 0) return nullptr;
  }
  // Read only: the user folder's own open gives a file its access again at every open,
  // which stamps a new change time on it, so that no read would find the version it cached.
  CQmLogrunnerFile stream;
  if (stream.OpenToRead(file) != 0) return nullptr;
  struct stat before;
  const bool known = stream.Status(&before);
  auto lines = std::make_shared<std::vector<std::string>>();
  char buffer[kLineBufferSize];
  while (stream.ReadLine(buffer, sizeof buffer) >= 0) lines->emplace_back(buffer);
  SharedLines shared = std::move(lines);
  if (known) Cache().Keep(path, before, shared);
  return shared;
}

}  // namespace

CBaseDiscoveryConfig::~CBaseDiscoveryConfig() = default;

void CBaseDiscoveryConfig::MoveFromInstallFolder(const char* file) {
  char installed[kInstallPathSize];
  Get_InstallPath(file, installed);
  const std::string target = prefstore::UserPath(file);
  if (!plat::FileExists(installed) || plat::FileExists(target)) return;
  if (plat::MoveFileNoReplaceWriteThrough(installed, target) == 0) {
    UserFolder::SetInstallationAccess(target.c_str());
  }
}

int CBaseDiscoveryConfig::LoadLines(const char* file) {
  lines_.clear();
  const SharedLines lines = ReadSharedLines(file);
  if (lines == nullptr) return -1;
  lines_ = *lines;
  return static_cast<int>(lines_.size());
}

int CBaseDiscoveryConfig::RewriteLines(const char* file, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return prefstore::ReplaceUserFile(file, text);
}

int CBaseDiscoveryConfig::AddLine(const std::string& line, const char* file,
                                  const LinesCheck& allowed) {
  GlobalLockGuard lock(file);
  if (!lock.held()) return -1;
  if (!prefstore::UserFileExists(file)) MoveFromInstallFolder(file);
  CQmLogrunnerFile stream;
  if (stream.OpenAppend(file, 0) != 0) return -1;
  char buffer[kLineBufferSize];
  std::vector<std::string> lines;
  while (stream.ReadLine(buffer, sizeof buffer) >= 0) {
    if (line == buffer) return -1;
    if (allowed) lines.emplace_back(buffer);
  }
  if (allowed) {
    lines.push_back(line);
    if (!allowed(lines)) return -2;
  }
  // A file written by hand may end without a line feed; the new line must not join it.
  if (stream.LacksFinalLineFeed() && stream.WriteLine("") != 0) return -1;
  if (stream.WriteLine(line.c_str()) != 0) return -1;
  return stream.Close();
}

int CBaseDiscoveryConfig::RemoveLine(const std::string& line, const char* file) {
  GlobalLockGuard lock(file);
  if (!lock.held() || LoadLines(file) < 0) return -1;
  std::vector<std::string> kept;
  for (const std::string& existing : lines_) {
    if (existing != line) kept.push_back(existing);
  }
  const bool dropped = kept.size() != lines_.size();
  lines_.clear();
  if (!dropped) return 0;
  return RewriteLines(file, kept) == 0 ? 1 : -1;
}

int CBaseDiscoveryConfig::DeleteLine(const std::string& line, const char* file) {
  return RemoveLine(line, file) < 0 ? -1 : 0;
}

int CBaseDiscoveryConfig::ReplaceLine(const std::string& old_line, const std::string& new_line,
                                      const char* file, const LinesCheck& allowed) {
  GlobalLockGuard lock(file);
  if (!lock.held() || LoadLines(file) < 0) return -1;
  std::vector<std::string> lines;
  lines.swap(lines_);
  if (std::find(lines.begin(), lines.end(), new_line) != lines.end()) return -1;
  for (std::string& existing : lines) {
    if (existing == old_line) existing = new_line;
  }
  if (allowed && !allowed(lines)) return -2;
  return RewriteLines(file, lines);
}

int CBaseDiscoveryConfig::ReadLineAt(int index, const char* file, char* out, int size) {
  GlobalLockGuard lock(file);
  if (!lock.held() || out == nullptr || size <= 0) return -1;
  const SharedLines lines = ReadSharedLines(file);
  if (lines == nullptr || index < 0 || size_t(index) >= lines->size()) return -1;
  const std::string& line = (*lines)[size_t(index)];
  const size_t length = std::min(line.size(), size_t(size - 1));
  std::memcpy(out, line.data(), length);
  out[length] = '\0';
  return 0;
}

int CBaseDiscoveryConfig::CountLines(const char* file) {
  GlobalLockGuard lock(file);
  if (!lock.held()) return -1;
  const SharedLines lines = ReadSharedLines(file);
  return lines == nullptr ? -1 : static_cast<int>(lines->size());
}
