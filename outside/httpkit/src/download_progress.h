// The progress block of a download (names::kHttpDownloadProgressBlock), when the program
// that shows the progress has made one: the position is written as the bytes arrive, the
// end of the download is marked, and the creator's abort is read.
#pragma once

#include <cstdint>

#include "common/http_download_progress.h"
#include "platform/shared_block.h"

namespace httpkit {

class DownloadProgress {
 public:
  // Opens the block by name; without one every call does nothing.
  DownloadProgress();
  ~DownloadProgress();
  DownloadProgress(const DownloadProgress&) = delete;
  DownloadProgress& operator=(const DownloadProgress&) = delete;

  // current = total range * received / expected (nothing while the size is unknown).
  void Update(int64_t received, int64_t expected);
  bool AbortRequested() const;
  // Marks the end: kDownloadSaved (position at the end of the range) or kDownloadFailed.
  void Finish(bool saved);

 private:
  plat::SharedBlock* block_ = nullptr;
  HttpDownloadProgress* fields_ = nullptr;
};

}  // namespace httpkit
