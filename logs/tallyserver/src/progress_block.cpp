/*
 * Shares a run's progress with the console through a named memory block. Create, Update and
 * CountStep pass their change to Locked, which applies it and reads the console's cancel flag
 * under one hold of the lock. Create and Close replace block_ without taking local_, so neither
 * may overlap an Update or CountStep on another thread.
 */
#include "progress_block.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "common/locks.h"
#include "common/shared_names.h"

namespace tally {

namespace {

// The block's lock as both sides take it: one attempt, a pause of 100 ms while it is busy,
// at most 30 attempts. Null when it cannot be had.
LockHandle TakeProgressLock() {
  for (int attempt = 0; attempt < kProgressLockTries; ++attempt) {
    LockHandle handle = nullptr;
    bool existed = false;
    // An error ends the wait at once; only a busy lock is tried again, for about 3 seconds in all.
    if (Create_GlobalMutex(&handle, names::kCommonProgressLock, &existed) != 0) return nullptr;
    if (!existed && handle != nullptr) return handle;
    std::this_thread::sleep_for(std::chrono::milliseconds(kProgressLockPauseMs));
  }
  return nullptr;
}

}  // namespace

bool ProgressReporter::Create(int total) {
  Close();
  bool existed = false;
  block_ = plat::CreateSharedBlock(names::kCommonProgressBlock, sizeof(ProgressStatusBlock), &existed);
  if (block_ == nullptr || plat::BlockSize(block_) < sizeof(ProgressStatusBlock)) {
    Close();
    return false;
  }
  bool cancel = false;
  return Locked(
      [total](ProgressStatusBlock* b) {
        // Clearing the block also removes a cancel request left by an earlier run.
        std::memset(b, 0, sizeof *b);
        b->total = total;
      },
      &cancel);
}

void ProgressReporter::Close() {
  if (block_ != nullptr) plat::CloseSharedBlock(block_);
  block_ = nullptr;
}

template <class Change>
bool ProgressReporter::Locked(Change change, bool* cancel) {
  *cancel = false;
  if (block_ == nullptr) return false;
  std::lock_guard<std::mutex> queue(local_);
  LockHandle lock = TakeProgressLock();
  if (lock == nullptr) return false;
  auto* b = static_cast<ProgressStatusBlock*>(plat::BlockData(block_));
  change(b);
  *cancel = b->cancel == 1;
  Release_GlobalMutex(&lock);
  return true;
}

bool ProgressReporter::Update(int done, int total, bool finished, bool* cancel) {
  return Locked(
      [=](ProgressStatusBlock* b) {
        // A value of 0 or less keeps the stored one, so a caller can change one figure alone.
        if (done > 0) b->done = done;
        if (total > 0) b->total = total;
        b->finished = finished ? 1 : 0;
      },
      cancel);
}

bool ProgressReporter::CountStep(bool* cancel) {
  return Locked([](ProgressStatusBlock* b) { b->done += 1; }, cancel);
}

}  // namespace tally
