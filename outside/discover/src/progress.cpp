/*
 * Publishes the progress of a run and picks up cancel requests, through a shared memory block or
 * through a text file in the user folder. Start comes first and resets either one, the setters and
 * Cancelled follow during the search, and Finish closes the block or removes the file. The mutex
 * guards the position and method counts between threads, while the named locks order access
 * between processes. A cancel once seen stays set for the rest of the run.
 */
#include "progress.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/locks.h"
#include "common/user_folder.h"
#include "platform/shared_block.h"

namespace discover {
namespace {

constexpr auto kFileInterval = std::chrono::milliseconds(250);
// The console reads the block every 500 ms; a search of a /16 finishes thousands of
// addresses a second, and each write of the block takes its lock.
constexpr auto kBlockInterval = std::chrono::milliseconds(50);

// The progress lock as its writers take it: created owned, retried at once (yielding) while
// another writer has it.
class ProgressLock {
 public:
  explicit ProgressLock(const char* name) : handle_(Lock_GlobalMutex(name)) {}
  ~ProgressLock() { Release_GlobalMutex(&handle_); }
  // A copy would release the same handle a second time.
  ProgressLock(const ProgressLock&) = delete;
  ProgressLock& operator=(const ProgressLock&) = delete;

 private:
  LockHandle handle_;
};

}  // namespace

bool Progress::Start() {
  if (map_) {
    bool existed = false;
    block_ = plat::CreateSharedBlock(names_.progress_block, sizeof(DiscoverProgress), &existed);
    // The block may already exist, so its size is checked before anything is written to it.
    if (block_ == nullptr || plat::BlockSize(block_) < sizeof(DiscoverProgress)) return false;
    ProgressLock lock(names_.progress_lock);
    // Also clears a cancel flag left in an existing block, which would otherwise stop this run at
    // once.
    std::memset(plat::BlockData(block_), 0, sizeof(DiscoverProgress));
    return true;
  }
  GlobalLockGuard lock(kDiscoverInfoLock);
  FILE* file = Get_UserFolder().Open(kDiscoverInfoFile, "wb");
  if (file == nullptr) return false;
  // The layout must stay the one WriteFile produces, as FileCancelRequested searches it for the
  // tag line.
  std::fputs("<Discovered Method>\n0/0\n<IP Unicast>\n0/0\n<Discover Cancel>\nFALSE\n", file);
  std::fclose(file);
  file_written_ = true;
  return true;
}

void Progress::SetMethods(int done, int total) {
  std::lock_guard<std::mutex> guard(mutex_);
  methods_done_ = done;
  methods_total_ = total;
  if (!map_) WriteFile(true);
}

void Progress::SetUnicast(int32_t position, int32_t range) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Workers report out of order; the position never goes back within one range.
  if (range == range_ && position < position_) return;
  // Has to be worked out before range_ is overwritten.
  const bool new_range = range != range_;
  position_ = position;
  range_ = range;
  if (map_) {
    const auto now = std::chrono::steady_clock::now();
    // A new range and the final position are written at once, others only 50 ms after the last
    // write. With a range of 1000, position 400 arriving 10 ms after a write is held back, but
    // 1000 goes out.
    if (!new_range && position != range && now - last_block_write_ < kBlockInterval) return;
    last_block_write_ = now;
    WriteBlock(position, range, 0, 0);
  } else {
    // Forced at the end of the range, so that the interval cannot swallow the final position.
    WriteFile(position == range);
  }
}

void Progress::AddFound(int32_t new_devices, int32_t unconfigured_devices) {
  if (new_devices == 0 && unconfigured_devices == 0) return;
  new_devices_ += new_devices;
  std::lock_guard<std::mutex> guard(mutex_);
  // Passing the stored position also publishes one that SetUnicast held back. The file has no line
  // for these counts.
  if (map_) WriteBlock(position_, range_, new_devices, unconfigured_devices);
}

void Progress::WriteBlock(int32_t position, int32_t range, int32_t new_add, int32_t unconfigured_add) {
  if (block_ == nullptr) return;
  ProgressLock lock(names_.progress_lock);
  auto* p = static_cast<DiscoverProgress*>(plat::BlockData(block_));
  p->position = position;
  p->range = range;
  // Position and range are replaced but the counts are added to, so SetUnicast passes zeros to
  // leave them alone.
  p->new_devices += new_add;
  p->unconfigured_devices += unconfigured_add;
}

bool Progress::Cancelled() {
  if (cancelled_) return true;
  if (map_) {
    if (block_ != nullptr) {
      // Another process sets the flag; volatile makes each call read the memory again.
      const auto* p = static_cast<volatile const DiscoverProgress*>(plat::BlockData(block_));
      if (p->cancel != 0) cancelled_ = true;
    }
    return cancelled_;
  }
  std::lock_guard<std::mutex> guard(mutex_);
  const auto now = std::chrono::steady_clock::now();
  // The file is read at most once per 250 ms; calls in between return the last known state.
  if (now - last_file_read_ < kFileInterval) return cancelled_;
  last_file_read_ = now;
  if (FileCancelRequested()) cancelled_ = true;
  return cancelled_;
}

// "TRUE" on the line after "<Discover Cancel>" (opsbridge's Stop_Discovery writes it).
bool Progress::FileCancelRequested() {
  GlobalLockGuard lock(kDiscoverInfoLock);
  FILE* file = Get_UserFolder().Open(kDiscoverInfoFile, "rb");
  if (file == nullptr) return false;
  char line[256];
  bool after_tag = false, cancel = false;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (after_tag && text == "TRUE") cancel = true;
    // Set after the test above, so TRUE counts only on the line directly below the tag.
    after_tag = text.rfind("<Discover Cancel>", 0) == 0;
  }
  std::fclose(file);
  return cancel;
}

// Rewrites the progress file, keeping a cancel request that a consumer wrote meanwhile.
void Progress::WriteFile(bool force) {
  // Callers hold mutex_, which covers the time stamp and the counts printed below.
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - last_file_write_ < kFileInterval) return;
  last_file_write_ = now;
  // Must come before the file is opened with "wb", which empties it and would wipe out a TRUE.
  const bool cancel = cancelled_ || FileCancelRequested();
  if (cancel) cancelled_ = true;
  GlobalLockGuard lock(kDiscoverInfoLock);
  FILE* file = Get_UserFolder().Open(kDiscoverInfoFile, "wb");
  if (file == nullptr) return;
  std::fprintf(file, "<Discovered Method>\n%d/%d\n<IP Unicast>\n%d/%d\n<Discover Cancel>\n%s\n",
               methods_done_, methods_total_, position_, range_, cancel ? "TRUE" : "FALSE");
  std::fclose(file);
  file_written_ = true;
}

// Call it after the workers have ended, since it closes the block without taking mutex_. Both
// branches reset their mark, so a second call does nothing.
void Progress::Finish() {
  if (block_ != nullptr) {
    plat::CloseSharedBlock(block_);
    block_ = nullptr;
  }
  if (file_written_) {
    GlobalLockGuard lock(kDiscoverInfoLock);
    Get_UserFolder().Remove(kDiscoverInfoFile);
    file_written_ = false;
  }
}

}  // namespace discover
