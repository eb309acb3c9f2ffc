/*
 * Writes go to a temporary file that Commit flushes, closes and renames over the target. An open
 * descriptor and a non-empty temporary path mark what Discard still has to close and remove, so
 * both are reset as soon as they are dealt with.
 */
#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace strcodec {

ReplacingFile::ReplacingFile(std::string targetPath) : targetPath_(std::move(targetPath)) {
  std::vector<char> pattern(targetPath_.begin(), targetPath_.end());
  const char kSuffix[] = ".XXXXXX";
  // "a.gif" becomes "a.gif.XXXXXX", which mkostemp fills in. Staying in the target's folder keeps
  // the later rename within one file system.
  pattern.insert(pattern.end(), kSuffix, kSuffix + sizeof kSuffix);  // with the NUL
  descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) return;
  temporaryPath_ = pattern.data();
  // mkostemp creates the file private; the installation's pictures are readable by all.
  if (fchmod(descriptor_, 0644) != 0) Discard();
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Write(const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (IsOpen() && count > 0) {
    const ssize_t written = write(descriptor_, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return IsOpen();
}

bool ReplacingFile::Commit() {
  if (!IsOpen()) return false;
  // Flushing comes before the rename, so the target's name does not pass to data that failed to
  // reach the disk.
  const bool flushed = fsync(descriptor_) == 0;
  const bool closed = close(descriptor_) == 0;
  descriptor_ = -1;
  if (!flushed || !closed || rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    return false;
  }
  temporaryPath_.clear();
  return true;
}

void ReplacingFile::Discard() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

}  // namespace strcodec
