/*
 * Finds out whether a job runs by trying to create its running mutex, and follows or cancels it
 * through its progress file, where a tag line is followed by its value line. CheckRun, ReadRun and
 * StopRun start with that test; when no job runs they delete the left-over file and then release
 * the mutex. Otherwise they read the file under the job's info lock. StopRun also writes it back
 * with the cancel value set to TRUE, which CheckRun reports.
 */
#include "run_monitor.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/locks.h"
#include "common/shared_names.h"
#include "common/user_folder.h"
#include "platform/replace_file.h"

namespace opsbridge {

const RunJob kDiscoveryJob = {
    names::kDiscoveryRunLock,
    names::kDiscoverInfoLock,
    names::kDiscoverInfoFile,
    "<Discover Cancel>",
};

// The web edition's status check: pollstat without "-pro".
const RunJob kStatusCheckJob = {
    names::kWebNames.status_check_run_lock,
    names::kWebNames.status_check_info_lock,
    names::kStatusCheckProgressFile,
    "<Pollstat Cancel>",
};

namespace {

constexpr char kTrue[] = "TRUE";
// Seven attempts have six pauses between them, so ReadRun sleeps for about 0.6 seconds before it
// gives up.
constexpr int kReadAttempts = 7;
constexpr auto kReadPause = std::chrono::milliseconds(100);

bool BeginsWith(const std::string& line, const char* tag) {
  return line.compare(0, std::strlen(tag), tag) == 0;
}

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Lines with their line ends, so that a rewrite keeps them as they were.
bool ReadRawLines(const char* name, std::vector<std::string>* lines) {
  FILE* file = Get_UserFolder().Open(name, "r");
  if (file == nullptr) return false;
  lines->clear();
  std::string line;
  // An int, so that EOF stays distinct from a byte of value 255.
  for (int c; (c = std::fgetc(file)) != EOF;) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') {
      lines->push_back(line);
      line.clear();
    }
  }
  // A last line without a line feed is kept as it is. No stored line is ever empty, which StopRun
  // relies on when it calls back() on one.
  if (!line.empty()) lines->push_back(line);
  UserFolder::Close(file);
  return true;
}

// One attempt to create the job's running mutex: true (and the handle kept) when no job
// runs, false when it exists.
bool NoJobRuns(const RunJob& job, LockHandle* running) {
  bool existed = false;
  *running = nullptr;
  // A failed creation counts as a running job, so in doubt the progress file is not deleted.
  if (Create_GlobalMutex(running, job.running_mutex, &existed) != 0) return false;
  return !existed;
}

// Callers still hold the running mutex they have just created, and must release it only after
// this.
void DeleteLeftOver(const RunJob& job) {
  GlobalLockGuard info(job.info_lock);
  Get_UserFolder().Remove(job.progress_file);
}

}  // namespace

const std::string* ProgressLines::ValueOf(const char* tag) const {
  // Only the first line that begins with the tag counts; if it is the last line there is no value.
  // The pointer refers into lines and is good until they change.
  for (size_t i = 0; i < lines.size(); ++i)
    if (BeginsWith(lines[i], tag)) return i + 1 < lines.size() ? &lines[i + 1] : nullptr;
  return nullptr;
}

// Makes a single attempt at the file, unlike ReadRun. On -1 both outputs are 0: a job seems to
// run, but nothing is known of a cancel.
int32_t CheckRun(const RunJob& job, int32_t* cancel_requested, int32_t* not_running) {
  if (cancel_requested) *cancel_requested = 0;
  if (not_running) *not_running = 0;
  LockHandle running = nullptr;
  if (NoJobRuns(job, &running)) {
    DeleteLeftOver(job);
    if (not_running) *not_running = 1;
    Release_GlobalMutex(&running);
    return 0;
  }
  std::vector<std::string> raw;
  bool read;
  {
    GlobalLockGuard info(job.info_lock);
    read = ReadRawLines(job.progress_file, &raw);
  }
  if (!read) return -1;
  ProgressLines progress;
  for (const std::string& line : raw) progress.lines.push_back(WithoutLineEnd(line));
  const std::string* cancel = progress.ValueOf(job.cancel_tag);
  // The value must be exactly "TRUE"; other spellings count as not cancelled.
  if (cancel != nullptr && *cancel == kTrue && cancel_requested) *cancel_requested = 1;
  return 0;
}

// Gives 1 with the lines filled, 0 when no job runs, and -1 when the file could not be opened in
// any attempt.
int32_t ReadRun(const RunJob& job, ProgressLines* progress) {
  LockHandle running = nullptr;
  if (NoJobRuns(job, &running)) {
    DeleteLeftOver(job);
    Release_GlobalMutex(&running);
    return 0;
  }
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    // Sleeps with the info lock released, so that the job can get at its file in between.
    if (attempt > 0) std::this_thread::sleep_for(kReadPause);
    std::vector<std::string> raw;
    bool read;
    {
      GlobalLockGuard info(job.info_lock);
      read = ReadRawLines(job.progress_file, &raw);
    }
    if (!read) continue;
    progress->lines.clear();
    for (const std::string& line : raw) progress->lines.push_back(WithoutLineEnd(line));
    return 1;
  }
  return -1;
}

void StopRun(const RunJob& job) {
  LockHandle running = nullptr;
  if (NoJobRuns(job, &running)) {
    DeleteLeftOver(job);
    Release_GlobalMutex(&running);
    return;
  }
  // Held from the read to the replacement, so an update made under the same lock cannot fall
  // between the two and be lost.
  GlobalLockGuard info(job.info_lock);
  std::vector<std::string> raw;
  if (!ReadRawLines(job.progress_file, &raw)) return;
  // The job reads the file at any moment: it gets the new file whole, or the old one.
  std::string text;
  bool tagged = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    text += raw[i];
    // "<Discover Cancel>" followed by "FALSE" keeps the tag line and gets "TRUE" as its next line;
    // the other lines are copied unchanged.
    if (!tagged && BeginsWith(raw[i], job.cancel_tag)) {
      tagged = true;
      if (raw[i].back() != '\n') text += '\n';
      text += std::string(kTrue) + "\n";
      ++i;   // the old value is replaced
    }
  }
  // A file without the tag gets tag and value at its end, after completing a last line that has no
  // line feed.
  if (!tagged) {
    if (!raw.empty() && raw.back().back() != '\n') text += '\n';
    text += std::string(job.cancel_tag) + "\n" + kTrue + "\n";
  }
  char path[kInstallPathSize];
  Get_UserFolder().ResolvePath(job.progress_file, path, sizeof path);
  plat::ReplaceFileContents(path, text);
}

// "3/8" gives first 3 and second 8. Without a slash it returns false and leaves both outputs
// alone; either pointer may be null.
bool SplitProgress(const std::string& text, int64_t (*reader)(const char*), int32_t* first,
                   int32_t* second) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  if (first) *first = static_cast<int32_t>(reader(text.substr(0, slash).c_str()));
  if (second) *second = static_cast<int32_t>(reader(text.c_str() + slash + 1));
  return true;
}

}  // namespace opsbridge
