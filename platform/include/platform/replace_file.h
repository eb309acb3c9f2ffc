// Replaces a file in one step: the new contents go to a temporary file beside the target,
// reach the disk, and are renamed over the target. A reader, or a process killed at any
// moment, sees the old file or the new one, never a mixture. Every writer of a stored file
// uses this, so the rule lives in one place.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace plat {

// How the new file's access is set.
enum class FileAccess {
  kKeepOrShared,  // the old file's mode without access for others, else the installation's 0660
  kKeepOrOwner,   // the old file's mode without access for others, else owner only (0600)
  kShared,        // 0660: the installation's accounts (the file takes its setgid folder's group)
  kUserChoice,    // readable as the umask allows, writable by its owner only: a file the user exports
                  // to a folder of their own
  kOwnerGroup,   // 0660
  kOwnerOnly,    // 0600
  kPublicRead,   // 0644: configuration that the system reads and only its owner writes
};

// Streams a file's new contents; nothing changes on disk for readers until Commit().
// Dropping the writer without Commit() removes the temporary file and keeps the old one.
class ReplacingFileWriter {
 public:
  explicit ReplacingFileWriter(const std::string& path, FileAccess access = FileAccess::kKeepOrShared);
  // A copy's writer: the source file's owner and group bits, without access for others and
  // without set-id bits.
  ReplacingFileWriter(const std::string& path, mode_t copied_mode);
  ~ReplacingFileWriter();
  ReplacingFileWriter(const ReplacingFileWriter&) = delete;
  ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

  // False once any step failed; later writes are ignored and Commit() fails.
  bool ok() const { return fd_ >= 0 && !failed_; }
  // Buffered; false after a failure.
  bool Write(const void* data, size_t size);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Flushes, syncs, renames over the target and syncs its folder. true when the new file
  // is in place.
  bool Commit();
  // As Commit(), but fails (and keeps the target) when the target exists.
  bool CommitIfAbsent();

 private:
  void Open(mode_t mode);
  bool Finish(bool replace);
  bool Flush();
  void Discard();
  // Starts the disk writes of what is written and not yet sent, once that is large.
  void StartWriteback(size_t written);

  std::string path_;
  std::string temp_path_;
  int fd_ = -1;
  bool failed_ = false;
  std::string buffer_;
  off_t written_ = 0;  // bytes written to the file
  off_t sent_ = 0;     // of them, bytes whose disk writes were started
};

// The whole file at once through ReplacingFileWriter. 0 or -1.
int ReplaceFileContents(const std::string& path, const void* data, size_t size,
                        FileAccess access = FileAccess::kKeepOrShared);
inline int ReplaceFileContents(const std::string& path, const std::string& data,
                               FileAccess access = FileAccess::kKeepOrShared) {
  return ReplaceFileContents(path, data.data(), data.size(), access);
}

}  // namespace plat
