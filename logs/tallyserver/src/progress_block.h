// The server's side of the ProgressStatusBlock: created for a discovery, a collection or the
// notification settings when the run has "-cm", written under the block's lock, closed when
// the command ends (the block disappears once the console has closed its view as well).
#pragma once

#include <mutex>

#include "common/tally_progress.h"
#include "platform/shared_block.h"

namespace tally {

class ProgressReporter {
 public:
  ProgressReporter() = default;
  ~ProgressReporter() { Close(); }
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  // Creates the block with all 12 bytes zero and sets its total. False when it cannot.
  bool Create(int total);
  void Close();
  bool active() const { return block_ != nullptr; }

  // UpdateProgressBlock: done and total only when above 0, finished always. CountProgressStep:
  // done + 1. Both report whether the console asked for a stop; false (and no stop) without a
  // block or when the lock cannot be had.
  bool Update(int done, int total, bool finished, bool* cancel);
  bool CountStep(bool* cancel);

 private:
  template <class Change>
  bool Locked(Change change, bool* cancel);

  plat::SharedBlock* block_ = nullptr;
  // Workers of this process queue here first, so that they never spend the lock's pauses
  // on each other; the named lock then keeps the console out.
  std::mutex local_;
};

}  // namespace tally
