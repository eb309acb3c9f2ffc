/*
 * Exchanges progress counts and the stop request with consumers, through a shared memory block or
 * a small text file. The caller creates the block first if it uses one, sends an initial report,
 * then later reports, and ends with Finish. Report tries the status-file lock for that single
 * call: an initial report fails without it, a later one then just looks for a stop. A stop found
 * by Report or StopRequested is kept in stop_seen_, which outlives the block and the file.
 */
#include "progress_report.h"

#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include "common/locks.h"
#include "common/user_folder.h"

namespace pollstat {
namespace {

constexpr char kCancelTag[] = "<Pollstat Cancel>";
constexpr char kStopWord[] = "TRUE";
// The tag has 17 characters, so after one line feed TRUE starts at distance 18; a carriage return
// as well makes it 19, which is still accepted.
constexpr size_t kMaxStopDistance = 19;
// With non-negative counts and single line feeds, WriteProgressLines makes at most 64 characters,
// so one read takes in the whole text.
constexpr size_t kReadLimit = 128;
constexpr auto kPauseBeforeClose = std::chrono::milliseconds(200);

// The status-file lock for one exchange: held, or busy when another exchange has it.
class StatusFileLock {
 public:
  explicit StatusFileLock(const char* name) {
    bool existed = false;
    if (Create_GlobalMutex(&handle_, name, &existed) != 0 || existed) handle_ = nullptr;
  }
  ~StatusFileLock() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }
  StatusFileLock(const StatusFileLock&) = delete;
  StatusFileLock& operator=(const StatusFileLock&) = delete;
  bool held() const { return handle_ != nullptr; }

 private:
  LockHandle handle_ = nullptr;
};

bool WriteProgressLines(FILE* f, int32_t done, int32_t total) {
  return std::fprintf(f, "<Pollstat Device>\n%d/%d\n<Pollstat Cancel>\nFALSE\n", done, total) > 0;
}

}  // namespace

bool ProgressFileHasCancelTag(const char* text, size_t length) {
  return std::string_view(text, length).find(kCancelTag) != std::string_view::npos;
}

bool ProgressFileAsksStop(const char* text, size_t length) {
  std::string_view view(text, length);
  size_t tag = view.find(kCancelTag);
  if (tag == std::string_view::npos) return false;
  // Searching from the tag onwards keeps a TRUE earlier in the text from counting as a stop.
  size_t stop = view.find(kStopWord, tag);
  return stop != std::string_view::npos && stop - tag <= kMaxStopDistance;
}

ProgressReporter::ProgressReporter(const KernelNames& names, bool use_block)
    : names_(names), use_block_(use_block) {}

ProgressReporter::~ProgressReporter() { Finish(false); }

bool ProgressReporter::CreateBlock() {
  bool existed = false;
  block_ = plat::CreateSharedBlock(names_.progress_block, sizeof(StatusCheckProgress), &existed);
  // A block that already existed may be smaller than the struct, and access to the counts would
  // then run past its end.
  if (block_ == nullptr || plat::BlockSize(block_) < sizeof(StatusCheckProgress)) {
    if (block_ != nullptr) plat::CloseSharedBlock(block_);
    block_ = nullptr;
    return false;
  }
  // A new block comes zero-filled. Clearing it here would race with a consumer that opened
  // it at once and already asked for the stop: that request would be lost.
  block_of_other_run_ = existed;
  return true;
}

bool ProgressReporter::Report(bool initial, int32_t done, int32_t total) {
  StatusFileLock lock(names_.status_file_lock);
  if (!lock.held() && initial) return false;
  if (use_block_) return ReportToBlock(lock.held(), done, total);
  return ReportToFile(initial, lock.held(), done, total);
}

bool ProgressReporter::StopRequested() {
  // A stop once seen stays seen, even after the block or file that carried it is gone.
  if (stop_seen_) return true;
  if (use_block_) {
    std::lock_guard<std::mutex> guard(block_guard_);
    if (block_ == nullptr) return false;
    const auto* progress = static_cast<volatile StatusCheckProgress*>(plat::BlockData(block_));
    if (progress == nullptr || progress->stop_request == 0) return false;
  } else {
    FILE* f = Get_UserFolder().Open(kProgressFile, "r");
    if (f == nullptr) return false;
    char text[kReadLimit];
    const size_t length = std::fread(text, 1, sizeof(text), f);
    UserFolder::Close(f);
    if (!ProgressFileAsksStop(text, length)) return false;
  }
  stop_seen_ = true;
  return true;
}

bool ProgressReporter::ReportToBlock(bool lock_held, int32_t done, int32_t total) {
  std::lock_guard<std::mutex> guard(block_guard_);
  // A closed block answers false but leaves stop_seen_ alone, so StopSeen can tell a lost block
  // from a consumer's stop.
  if (block_ == nullptr) return false;
  auto* progress = static_cast<volatile StatusCheckProgress*>(plat::BlockData(block_));
  if (progress == nullptr) {
    plat::CloseSharedBlock(block_);
    block_ = nullptr;
    return false;
  }
  if (progress->stop_request != 0) {
    stop_seen_ = true;
    return false;
  }
  if (lock_held && !block_of_other_run_) {
    progress->done = done;
    progress->total = total;
  }
  return true;
}

bool ProgressReporter::ReportToFile(bool initial, bool lock_held, int32_t done, int32_t total) {
  UserFolder& folder = Get_UserFolder();
  if (initial) {
    FILE* f = folder.Open(kProgressFile, "w");
    if (f == nullptr) return false;
    // Set before the write, so that Finish removes the file even when writing it fails.
    file_created_ = true;
    bool written = WriteProgressLines(f, done, total);
    // Close stands first in the condition so that it runs after a failed write too.
    return UserFolder::Close(f) == 0 && written;
  }
  // Without the lock the file is opened for reading: a stop is still noticed, but the counts stay
  // as they are.
  FILE* f = folder.Open(kProgressFile, lock_held ? "r+" : "r");
  if (f == nullptr) return true;   // a consumer removed it: nothing to stop
  char text[kReadLimit];
  size_t length = std::fread(text, 1, sizeof(text), f);
  bool go_on = true;
  if (ProgressFileHasCancelTag(text, length)) {
    if (ProgressFileAsksStop(text, length)) {
      go_on = false;
      stop_seen_ = true;
    } else if (lock_held) {
      // C requires a repositioning between reading and writing the same stream. The file is not
      // shortened, so the new text must be at least as long as the old, as when 0/0 becomes 0/12.
      std::rewind(f);
      WriteProgressLines(f, done, total);
    }
  }
  UserFolder::Close(f);
  return go_on;
}

void ProgressReporter::Finish(bool pause_before_close) {
  // Can be called repeatedly: a null block_ or a cleared file_created_ turns later calls, such as
  // the destructor's, into no-ops.
  if (use_block_) {
    std::lock_guard<std::mutex> guard(block_guard_);
    if (block_ == nullptr) return;
    if (pause_before_close) std::this_thread::sleep_for(kPauseBeforeClose);
    plat::CloseSharedBlock(block_);
    block_ = nullptr;
    return;
  }
  if (file_created_) Get_UserFolder().Remove(kProgressFile);
  file_created_ = false;
}

}  // namespace pollstat
