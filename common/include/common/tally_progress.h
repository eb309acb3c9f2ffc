// ProgressStatusBlock: the tally server's progress block ("-cm" runs of a discovery, a
// collection or the notification settings; names in shared_names.h). The server creates it
// and writes done, total and finished; the console reads them and writes the cancel byte.
// Both sides hold the block's lock while they map it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ProgressStatusBlock {
  int32_t done;         // 0: steps done
  int32_t total;        // 4: steps in all
  uint8_t cancel;       // 8: 1 asks the server to stop (written by the console)
  uint8_t finished;     // 9: 1 when a discovery has ended
  uint8_t reserved[2];  // 10: zero
};
#pragma pack(pop)
static_assert(sizeof(ProgressStatusBlock) == 12, "ProgressStatusBlock is 12 bytes");
static_assert(offsetof(ProgressStatusBlock, total) == 4, "total lies at offset 4");
static_assert(offsetof(ProgressStatusBlock, cancel) == 8, "the cancel byte lies at offset 8");
static_assert(offsetof(ProgressStatusBlock, finished) == 9, "the finished byte lies at offset 9");

// An accessor that finds the block's lock taken tries again after this pause, this often.
inline constexpr int kProgressLockTries = 30;
inline constexpr int kProgressLockPauseMs = 100;
