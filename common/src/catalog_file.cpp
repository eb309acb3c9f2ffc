/*
 * Reads the catalog through a stdio stream that the object owns from construction to destruction.
 * A failed open leaves the stream null, so callers check IsOpen before ReadLine, which uses the
 * stream unchecked.
 */
#include "catalog_file.h"

#include "common/user_folder.h"

CatalogFile::CatalogFile() {
  char path[kInstallPathSize];
  Get_InstallPath(kMessageCatalogFile, path);
  stream_ = std::fopen(path, "rb");
}

CatalogFile::~CatalogFile() {
  if (stream_) std::fclose(stream_);
}

bool CatalogFile::ReadLine(char* line) {
  size_t used = 0;
  int c = EOF;
  while (used < kCatalogLineSize - 1 && (c = getc_unlocked(stream_)) != EOF) {
    line[used++] = static_cast<char>(c);
    if (c == '\n') break;
    if (c == '\r') {
      int next = getc_unlocked(stream_);
      // When the CR took the last free byte, the LF goes back to the stream and reads as a line of
      // its own.
      if (next == '\n' && used < kCatalogLineSize - 1)
        line[used++] = '\n';
      else if (next != EOF)
        ungetc(next, stream_);
      break;
    }
  }
  line[used] = '\0';
  return used > 0;
}
