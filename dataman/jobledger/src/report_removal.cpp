#include "report_removal.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace jobledger {

void ReportRemoval::Remove(const std::string& path) {
  // A handle of the path alone keeps the file's pages until it closes; nothing is opened
  // for reading (a device or a pipe is never touched) and a link is not followed.
  const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  unlink(path.c_str());
  if (fd >= 0) held_.push_back(fd);
}

void ReportRemoval::FreeAside() {
  if (held_.empty() || closer_.joinable()) return;
  try {
    // The handles are copied: when the thread cannot start they are still here to close.
    closer_ = std::thread([held = held_] {
      for (int fd : held) close(fd);
    });
    held_.clear();
  } catch (const std::system_error&) {
    CloseHeld();
  }
}

void ReportRemoval::CloseHeld() {
  for (int fd : held_) close(fd);
  held_.clear();
}

ReportRemoval::~ReportRemoval() {
  if (closer_.joinable()) closer_.join();
  CloseHeld();
}

}  // namespace jobledger
