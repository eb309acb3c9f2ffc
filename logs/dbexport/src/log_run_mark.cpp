/*
 * Picks the names one edition shares with its log run, and writes the finished phase into that
 * edition's progress block while holding the run mutex.
 */
#include "log_run_mark.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/log_status_block.h"
#include "common/shared_names.h"
#include "platform/named_mutex.h"
#include "platform/shared_block.h"

namespace sqlexport {

LogRunNames LogRunNamesFor(bool product) {
  if (product) return {names::kLogRunLock, names::kLogStatusBlock};
  return {names::kWebLogRunLock, names::kWebLogStatusBlock};
}

void MarkSqlPhaseFinished(const LogRunNames& names) {
  plat::MutexHandle* run = plat::OpenNamedMutex(names.run_lock);
  // Blocks for as long as another holder keeps the mutex. Without a mutex the block is still
  // written, and only an owned mutex is released below.
  const bool owned = run != nullptr && plat::WaitMutex(run, -1);
  if (plat::SharedBlock* block = plat::OpenSharedBlock(names.status_block)) {
    // A smaller block is left alone, as the write at xml_phase could reach past its end.
    if (plat::BlockSize(block) >= sizeof(LogStatusBlock)) {
      static_assert(std::endian::native == std::endian::little, "the block is little-endian");
      const int32_t finished = kLogPhaseFinished;
      std::memcpy(static_cast<char*>(plat::BlockData(block)) + offsetof(LogStatusBlock, xml_phase),
                  &finished, sizeof finished);
    }
    plat::CloseSharedBlock(block);
  }
  if (owned) plat::ReleaseMutexOwnership(run);
  if (run != nullptr) plat::CloseMutex(run);
}

}  // namespace sqlexport
