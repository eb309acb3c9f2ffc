// Key files: a line holding a key, and its value on the next line.
#pragma once

#include <string>

#include "common/locks.h"

namespace relaysend {

class CCheckDatFile {
 public:
  // Under the file's existence lock: the line after the last line of the user file that
  // contains the key, without CR and LF, when it has at most max_length characters.
  // 1 when found (value filled, zero-terminated), else 0.
  static int ReadValue(const char* key, char* value, int max_length, const char* file_name,
                       const char* lock_name);

 private:
  // Takes the lock, trying again every 1000 ms while it exists; null when it cannot be made.
  static LockHandle TryLock(const char* lock_name);
};

// The first line of the file that contains the key, then the next line read as a decimal
// number; `fallback` when the file, the key or the number is missing.
long ReadLineAfterKey(const std::string& path, const std::string& key, long fallback);

}  // namespace relaysend
