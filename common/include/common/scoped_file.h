// A C file that closes itself: std::unique_ptr with fclose.
//
//   ScopedFile file = OpenScopedFile(path, "rb");
//   if (file == nullptr) return kNoFile;
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/folders.h"

struct ScopedFileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using ScopedFile = std::unique_ptr<FILE, ScopedFileCloser>;

// Opens the file (a path in the system's spelling, '\' or '/'); null when it cannot.
inline ScopedFile OpenScopedFile(const std::string& path, const char* mode) {
  return ScopedFile(std::fopen(plat::NativePath(path).c_str(), mode));
}
