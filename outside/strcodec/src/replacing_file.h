// A file written under a temporary name beside its target and put in the target's place
// only when it is complete.
#pragma once

#include <cstddef>
#include <string>

namespace strcodec {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string targetPath);
  ~ReplacingFile();  // removes the temporary file unless Commit succeeded
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  bool Write(const void* bytes, std::size_t count);
  // Flushes, closes and renames over the target; false leaves the target as it was.
  bool Commit();

 private:
  void Discard();

  std::string targetPath_;
  std::string temporaryPath_;
  int descriptor_ = -1;
};

}  // namespace strcodec
