// The deletion of the report files a rewrite replaces. A deleted file's pages are freed when
// its last handle closes, and for a report of tens of megabytes in the page cache that takes
// as long as a good part of writing the new one. So the name goes at once, as the rewrite
// requires, while the handle kept here is closed on a side thread during the rewrite; the
// object waits for that thread before it goes, so the call ends with the old files freed.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace jobledger {

class ReportRemoval {
 public:
  ReportRemoval() = default;
  ~ReportRemoval();
  ReportRemoval(const ReportRemoval&) = delete;
  ReportRemoval& operator=(const ReportRemoval&) = delete;

  // Deletes the file at the full path (a missing file is no error).
  void Remove(const std::string& path);
  // Frees the deleted files on the side thread (here, when no thread can be started).
  void FreeAside();

 private:
  void CloseHeld();

  std::vector<int> held_;
  std::thread closer_;
};

}  // namespace jobledger
