/*
 * Carries change notices between processes in four shared bytes. Create has to succeed first;
 * before that and after Close, AnySet and TakeChanges answer false. TakeChanges copies and clears
 * under one hold of the timer lock, so a byte set under that lock comes either before the copy or
 * after the clearing and is not lost.
 */
#include "schedule_change_block.h"

#include "common/shared_names.h"
#include "platform/shared_block.h"
#include "timer_lock.h"

namespace taskclock {
namespace {

constexpr size_t kBlockSize = 4;

}  // namespace

ScheduleChangeBlock::~ScheduleChangeBlock() { Close(); }

volatile uint8_t* ScheduleChangeBlock::Bytes() const {
  return static_cast<volatile uint8_t*>(plat::BlockData(block_));
}

bool ScheduleChangeBlock::Create() {
  bool existed = false;
  block_ = plat::CreateSharedBlock(names::kScheduleChangeBlock, kBlockSize, &existed);
  if (block_ == nullptr) return false;
  // A block that already existed may be smaller, and the byte loops would then run past its end.
  if (plat::BlockSize(block_) < kBlockSize) {
    Close();
    return false;
  }
  TimerLockGuard lock;
  if (lock.held()) {
    for (size_t i = 0; i < kBlockSize; ++i) Bytes()[i] = 0;
  }
  return true;
}

bool ScheduleChangeBlock::AnySet() const {
  if (block_ == nullptr) return false;
  for (size_t i = 0; i < kBlockSize; ++i) {
    if (Bytes()[i] != 0) return true;
  }
  return false;
}

bool ScheduleChangeBlock::TakeChanges(ScheduleChanges* changes) {
  if (block_ == nullptr) return false;
  TimerLockGuard lock;
  if (!lock.held()) return false;
  for (size_t i = 0; i < kBlockSize; ++i) {
    (*changes)[i] = Bytes()[i] != 0;
    Bytes()[i] = 0;
  }
  return true;
}

void ScheduleChangeBlock::Close() {
  if (block_ != nullptr) plat::CloseSharedBlock(block_);
  block_ = nullptr;
}

}  // namespace taskclock
