// The 20-byte progress block of a log run (shared memory names::kLogStatusBlock, guarded by
// names::kLogStatusLock): the console creates it around a log operation and reads it, the
// print log manager writes it, and the SQL export marks its phase in it. Five little-endian
// 32-bit values; the layout is shared by separate programs, so every offset is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

// Phase values of csv_phase and xml_phase.
inline constexpr int32_t kLogPhaseNotBegun = 0;
inline constexpr int32_t kLogPhaseFinished = 2;

#pragma pack(push, 1)
struct LogStatusBlock {
  int32_t cancel;      // 0: its first byte is the cancel request
  int32_t done;        // 4: devices done
  int32_t total;       // 8: devices in the run
  int32_t csv_phase;   // 12: CSV reports
  int32_t xml_phase;   // 16: XML and SQL reports
};
#pragma pack(pop)
static_assert(sizeof(LogStatusBlock) == 20);
static_assert(offsetof(LogStatusBlock, cancel) == 0);
static_assert(offsetof(LogStatusBlock, done) == 4);
static_assert(offsetof(LogStatusBlock, total) == 8);
static_assert(offsetof(LogStatusBlock, csv_phase) == 12);
static_assert(offsetof(LogStatusBlock, xml_phase) == 16);
