// Line reader of the message catalog file: lines end at CR, LF or CR LF, and at most
// kCatalogLineSize - 1 bytes of a line are seen (the rest reads as the next line). The
// line end is kept, because a row without one is not a usable row.
#pragma once

#include <cstdio>
#include <string>

#include "common/message_manager.h"

class CatalogFile {
 public:
  CatalogFile();
  ~CatalogFile();
  CatalogFile(const CatalogFile&) = delete;
  CatalogFile& operator=(const CatalogFile&) = delete;

  bool IsOpen() const { return stream_ != nullptr; }
  // Next line into line (NUL-terminated, kCatalogLineSize bytes). false at the end.
  bool ReadLine(char* line);

 private:
  FILE* stream_ = nullptr;
};
