/*
 * Publishes a run's progress in a shared block and learns from the same block whether to stop. The
 * block must be opened before the first write, since a write without one reports stop. The open
 * block is kept in one process-wide pointer, and each write tries a named lock first.
 */
#include "log_progress.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/log_status_block.h"
#include "common/shared_names.h"
#include "platform/shared_block.h"

namespace jobledger {

namespace {

std::atomic<plat::SharedBlock*> g_block{nullptr};

constexpr auto kLockPause = std::chrono::milliseconds(10);

LogStatusBlock* BlockOf(plat::SharedBlock* block) {
  // A block too small for the struct counts as none, so no field access runs past its end.
  if (block == nullptr || plat::BlockSize(block) < sizeof(LogStatusBlock)) return nullptr;
  return static_cast<LogStatusBlock*>(plat::BlockData(block));
}

}  // namespace

LockHandle TryLock(const char* name) {
  LockHandle handle = nullptr;
  bool busy = false;
  if (TryCreateMutex(&handle, name, &busy) != 0 || busy) return nullptr;
  return handle;
}

LockHandle WaitLock(const char* name) {
  std::this_thread::sleep_for(kLockPause);
  for (;;) {
    LockHandle handle = TryLock(name);
    // The pause also follows a successful attempt, so even a free lock costs at least 20 ms.
    std::this_thread::sleep_for(kLockPause);
    if (handle != nullptr) return handle;
  }
}

void Unlock(LockHandle* handle) {
  if (*handle != nullptr) Release_GlobalMutex(handle);
}

bool OpenProgressBlock(bool clear_phases) {
  CloseProgressBlock();
  plat::SharedBlock* block = plat::OpenSharedBlock(names::kLogStatusBlock);
  LogStatusBlock* status = BlockOf(block);
  if (status == nullptr) {
    if (block != nullptr) plat::CloseSharedBlock(block);
    return false;
  }
  status->cancel = 0;  // the cancel byte and the three reserved bytes
  status->done = 0;
  status->total = 0;
  if (clear_phases) {
    status->csv_phase = 0;
    status->xml_phase = 0;
  }
  g_block.store(block);
  return true;
}

void CloseProgressBlock() {
  // The exchange takes the pointer out first, so a second call finds null and closes nothing.
  plat::SharedBlock* block = g_block.exchange(nullptr);
  if (block != nullptr) plat::CloseSharedBlock(block);
}

bool WriteLogStatus(bool first, int32_t done, int32_t total, int32_t csv_phase,
                    int32_t xml_phase) {
  LockHandle lock = TryLock(names::kLogStatusLock);
  // A later write goes on with a null lock, which Unlock passes over.
  if (lock == nullptr && first) return false;
  bool written = false;
  LogStatusBlock* status = BlockOf(g_block.load());
  uint8_t cancel = 0;
  // Only the first byte is the cancel flag; the three reserved bytes after it must not stop a run.
  if (status != nullptr) std::memcpy(&cancel, &status->cancel, 1);
  if (status != nullptr && cancel == 0) {
    status->done = done;
    status->total = total;
    status->csv_phase = csv_phase;
    status->xml_phase = xml_phase;
    written = true;
  }
  Unlock(&lock);
  return written;
}

}  // namespace jobledger
