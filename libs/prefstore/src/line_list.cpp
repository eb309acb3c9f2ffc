#include "line_list.h"

#include <algorithm>
#include <cstring>

#include "common/locks.h"
#include "common/user_folder.h"
#include "platform/files.h"
#include "settings_text_file.h"
#include "store_folder.h"

namespace {
constexpr int kLineBufferSize = 512;
}

CBaseDiscoveryConfig::~CBaseDiscoveryConfig() = default;

void CBaseDiscoveryConfig::MoveFromInstallFolder(const char* file) {
  char installed[kInstallPathSize];
  Get_InstallPath(file, installed);
  const std::string target = prefstore::UserPath(file);
  if (!plat::FileExists(installed) || plat::FileExists(target)) return;
  if (plat::MoveFileNoReplaceWriteThrough(installed, target) == 0) {
    UserFolder::SetOpenAccess(target.c_str());
  }
}

int CBaseDiscoveryConfig::LoadLines(const char* file) {
  lines_.clear();
  if (!prefstore::UserFileExists(file)) MoveFromInstallFolder(file);
  CQmLogrunnerFile stream;
  if (stream.OpenAppend(file, 0) != 0) return -1;
  char buffer[kLineBufferSize];
  while (stream.ReadLine(buffer, sizeof buffer) >= 0) lines_.emplace_back(buffer);
  return static_cast<int>(lines_.size());
}

int CBaseDiscoveryConfig::RewriteLines(const char* file, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return prefstore::ReplaceUserFile(file, text, prefstore::FileAccess::kShared);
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
  const int count = LoadLines(file);
  int result = -1;
  if (index >= 0 && index < count) {
    const std::string& line = lines_[index];
    const size_t length = std::min(line.size(), size_t(size - 1));
    std::memcpy(out, line.data(), length);
    out[length] = '\0';
    result = 0;
  }
  lines_.clear();
  return result;
}

int CBaseDiscoveryConfig::CountLines(const char* file) {
  GlobalLockGuard lock(file);
  if (!lock.held()) return -1;
  const int count = LoadLines(file);
  lines_.clear();
  return count;
}
