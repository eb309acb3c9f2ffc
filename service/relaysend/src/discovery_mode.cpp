/*
 * Holds the fixed names of the two discovery modes and lets the rest of the program ask for a
 * cancel or raise the found count without knowing which mode runs. The product's cancel and the
 * found count of both modes live in a shared block, reached through LockedProgressBlock, which
 * keeps the lock for one scope. The web edition's cancel comes from a key file through
 * CCheckDatFile instead.
 */
#include "discovery_mode.h"

#include <cstring>
#include <string>

#include "check_dat_file.h"
#include "common/discover_progress.h"
#include "common/locks.h"
#include "common/shared_names.h"
#include "platform/shared_block.h"

namespace relaysend {
namespace {

constexpr char kCancelKey[] = "<Discover Cancel>";
constexpr char kCancelValue[] = "TRUE";
constexpr int kCancelValueMax = 16;

// The progress block under its lock (created owned, retried every 10 ms), for one look or
// change; the block is null when the discovery program does not run.
class LockedProgressBlock {
 public:
  // Members are initialised in the order of their declaration, so the lock is held before the
  // block is opened.
  explicit LockedProgressBlock(const DiscoveryMode& mode)
      : lock_(Lock_GlobalMutex(mode.progress_lock)),
        block_(plat::OpenSharedBlock(mode.progress_block)) {}
  // The reverse order: the block is closed while the lock is still held.
  ~LockedProgressBlock() {
    if (block_ != nullptr) plat::CloseSharedBlock(block_);
    Release_GlobalMutex(&lock_);
  }
  // A copy would close the block and release the lock a second time.
  LockedProgressBlock(const LockedProgressBlock&) = delete;
  LockedProgressBlock& operator=(const LockedProgressBlock&) = delete;

  // The block when it is large enough to be a DiscoverProgress.
  volatile DiscoverProgress* progress() const {
    // A block smaller than the structure is treated like a missing one, so no field is read past
    // its end.
    if (block_ == nullptr || plat::BlockSize(block_) < sizeof(DiscoverProgress)) return nullptr;
    return static_cast<volatile DiscoverProgress*>(plat::BlockData(block_));
  }

 private:
  LockHandle lock_;
  plat::SharedBlock* block_;
};

}  // namespace

const DiscoveryMode& ProductMode() {
  static const DiscoveryMode mode = {"dp3",
                                     names::kProductNames.add_device_record_lock,
                                     "PLN-Add-DeviceRecord-Thread",
                                     "AGENTSENDCLASSMUTEX_PRO",
                                     names::kProductNames.discover_progress_lock,
                                     names::kProductNames.discover_progress_block,
                                     true};
  return mode;
}

const DiscoveryMode& WebEditionMode() {
  static const DiscoveryMode mode = {"d",
                                     names::kWebNames.add_device_record_lock,
                                     "OVP-Add-DeviceRecord-Thread",
                                     "AGENTSENDCLASSMUTEX",
                                     names::kWebNames.discover_progress_lock,
                                     names::kWebNames.discover_progress_block,
                                     false};
  return mode;
}

bool IsDiscoveryCancelled(const DiscoveryMode& mode) {
  // The value must be exactly "TRUE"; a missing file or key, or a value such as "true", means not
  // cancelled.
  if (!mode.cancel_in_block) {
    char value[kCancelValueMax + 1] = {};
    return CCheckDatFile::ReadValue(kCancelKey, value, kCancelValueMax, names::kDiscoverInfoFile,
                                    names::kDiscoverInfoLock) == 1 &&
           std::strcmp(value, kCancelValue) == 0;
  }
  LockedProgressBlock block(mode);
  volatile DiscoverProgress* progress = block.progress();
  return progress != nullptr && progress->cancel != 0;
}

void AddFoundDevices(const DiscoveryMode& mode, int count) {
  // With nothing to add, neither the lock nor the block is touched.
  if (count <= 0) return;
  LockedProgressBlock block(mode);
  if (volatile DiscoverProgress* progress = block.progress()) {
    // Reading and writing happen under one lock, so additions by others holding it are not lost: 2
    // found and 4 new give 6.
    progress->new_devices = progress->new_devices + count;
  }
}

}  // namespace relaysend
