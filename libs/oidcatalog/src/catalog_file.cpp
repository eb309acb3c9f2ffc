/*
 * Reads catalog files line by line over one C stream and supplies the small text tests that go
 * with it. The constructor either opens the stream or leaves it null, in which case the reading
 * calls answer false. Reading and both searches share the stream's position, so a search goes on
 * from the last line read unless Rewind comes first.
 */
#include "catalog_file.h"

#include <sys/stat.h>

#include <cstring>

namespace catalog {

CatalogFile::CatalogFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
  file_ = std::fopen(path.c_str(), "rb");
}

CatalogFile::~CatalogFile() {
  if (file_) std::fclose(file_);
}

bool CatalogFile::ReadLine(std::string* line, size_t max_chars) {
  line->clear();
  if (!file_) return false;
  if (max_chars > kCatalogLineChars) max_chars = kCatalogLineChars;
  // fgets counts the closing zero in its size, hence the + 1; with the limit capped at 4095 it
  // fills at most the 4096 bytes of buffer_.
  if (!std::fgets(buffer_, static_cast<int>(max_chars + 1), file_)) return false;
  line->assign(buffer_);
  return true;
}

bool CatalogFile::failed() const { return file_ == nullptr || std::ferror(file_) != 0; }

void CatalogFile::Rewind() {
  if (file_) std::rewind(file_);
}

bool CatalogFile::SkipToLineContaining(const char* tag) {
  std::string line;
  while (ReadLine(&line)) {
    if (Contains(line, tag)) return true;
  }
  return false;
}

bool CatalogFile::SkipToLineBeginning(const char* tag) {
  std::string line;
  while (ReadLine(&line)) {
    if (BeginsWith(line, tag)) return true;
  }
  return false;
}

bool HasExtension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  // Only the part after the last separator counts: "/a.b/card" has no extension, "/a/card.txt" has
  // one.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') != std::string::npos;
}

std::string CutLineEnd(const std::string& line) {
  size_t end = line.find_first_of("\r\n");
  return end == std::string::npos ? line : line.substr(0, end);
}

bool BeginsWith(const std::string& line, const char* tag) {
  return line.compare(0, std::strlen(tag), tag) == 0;
}

bool Contains(const std::string& line, const char* tag) {
  return line.find(tag) != std::string::npos;
}

}  // namespace catalog
