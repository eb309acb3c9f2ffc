// How a run shows its progress and learns that it should stop.
//
// With "-map" the run creates the shared block DiscoverProgress and keeps it until it ends
// (the console takes a block it cannot open as the end of the run):
//
//   offset 0   1 byte   cancel request, written by the console (and read by relaysend)
//   offset 4   int32    position of the unicast probing
//   offset 8   int32    range of the unicast probing
//   offset 12  int32    new devices found (relaysend adds its own)
//   offset 16  int32    unconfigured print servers found
//
// Every writer takes the progress lock; counts are added, never overwritten, because
// relaysend adds to the same fields. Without "-map" the same facts go to "alldiscover.dat"
// in the user folder, the web edition's progress file, whose "<Discover Cancel>" line
// carries the cancel request.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "common/discover_progress.h"
#include "kernel_names.h"

namespace plat { struct SharedBlock; }

namespace discover {

class Progress {
 public:
  Progress(bool map, const KernelNames& names) : map_(map), names_(names) {}
  ~Progress() { Finish(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Creates the block (zeroed) or writes the first progress file. False when that fails.
  bool Start();
  // The methods of the run (broadcast, unicast) done so far and in all.
  void SetMethods(int done, int total);
  void SetUnicast(int32_t position, int32_t range);
  void AddFound(int32_t new_devices, int32_t unconfigured_devices);
  // True once a consumer asked the run to stop; stays true.
  bool Cancelled();
  // Removes the block or the progress file.
  void Finish();

  int32_t NewDevices() const { return new_devices_.load(); }

 private:
  void WriteBlock(int32_t position, int32_t range, int32_t new_add, int32_t unconfigured_add);
  void WriteFile(bool force);
  bool FileCancelRequested();

  bool map_;
  const KernelNames& names_;
  plat::SharedBlock* block_ = nullptr;
  bool file_written_ = false;
  std::mutex mutex_;
  std::atomic<bool> cancelled_{false};
  std::atomic<int32_t> new_devices_{0};
  int methods_done_ = 0, methods_total_ = 0;
  int32_t position_ = 0, range_ = 0;
  std::chrono::steady_clock::time_point last_file_write_{};
  std::chrono::steady_clock::time_point last_block_write_{};
  std::chrono::steady_clock::time_point last_file_read_{};
};

}  // namespace discover
