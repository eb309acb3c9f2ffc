// The 16-byte download progress block (names::kHttpDownloadProgressBlock): created by the
// program that shows the progress (the update program, the console's firmware download),
// written by the HTTP library while it downloads, read by the creator on a timer.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct HttpDownloadProgress {
  int32_t total;     // range of the progress display; the creator sets 100
  int32_t current;   // position within the range
  int32_t done;      // non-zero once the download has ended (kDownloadSaved or kDownloadFailed)
  int32_t abort;     // the creator sets 1 to stop the download
};
#pragma pack(pop)
static_assert(sizeof(HttpDownloadProgress) == 16);
static_assert(offsetof(HttpDownloadProgress, total) == 0);
static_assert(offsetof(HttpDownloadProgress, current) == 4);
static_assert(offsetof(HttpDownloadProgress, done) == 8);
static_assert(offsetof(HttpDownloadProgress, abort) == 12);

// What the HTTP library writes into `done` when a download ends.
inline constexpr int32_t kDownloadSaved = 1;    // the file is complete under its name
inline constexpr int32_t kDownloadFailed = 2;   // the request ended without a file
inline constexpr int32_t kProgressRange = 100;  // the creator's total
