/*
 * Checks a name byte by byte, and a folder by lstat, before paths are built from them.
 */
#include "safe_names.h"

namespace jobledger {

bool IsSafeFileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxDeviceIdLength) return false;
  if (name.find("..") != std::string::npos) return false;
  for (char c : name) {
    // Where char is signed, a byte from 0x80 up would be negative and fall below 0x20; as unsigned
    // it passes.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace jobledger

#include <sys/stat.h>

namespace jobledger {

bool IsRealFolder(const std::string& path) {
  // A trailing separator would make lstat follow a link.
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  struct stat st;
  return !name.empty() && lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace jobledger
