// Line reading of the installation's catalog files with the rules every reader keeps:
// binary mode, lines of at most 4095 characters (a longer line comes back as several
// pieces), line ends kept, so that a reader can tell a tag line by its first character.
#pragma once

#include <cstdio>
#include <string>

namespace catalog {

inline constexpr size_t kCatalogLineChars = 4095;

class CatalogFile {
 public:
  // Opens path for reading in binary mode. A folder never opens (so "." and ".." of a
  // walked folder are simply passed over).
  explicit CatalogFile(const std::string& path);
  ~CatalogFile();
  CatalogFile(const CatalogFile&) = delete;
  CatalogFile& operator=(const CatalogFile&) = delete;

  bool is_open() const { return file_ != nullptr; }

  // The next line (or piece of at most max_chars characters) with its line end.
  // false at the end of the file or on a read error (failed() tells which).
  bool ReadLine(std::string* line, size_t max_chars = kCatalogLineChars);
  // true when reading stopped on a read error rather than the end of the file.
  bool failed() const;
  void Rewind();
  // Moves to the first line that contains tag (anywhere) or that begins with it;
  // false when the file ends first.
  bool SkipToLineContaining(const char* tag);
  bool SkipToLineBeginning(const char* tag);

 private:
  std::FILE* file_ = nullptr;
  char buffer_[kCatalogLineChars + 1];
};

// A whole file name part has an extension: plain files do, encoded files do not.
bool HasExtension(const std::string& path);
// The text up to the first CR and the first LF.
std::string CutLineEnd(const std::string& line);
bool BeginsWith(const std::string& line, const char* tag);
bool Contains(const std::string& line, const char* tag);
// A line that begins with "<" ends every section.
inline bool IsTagLine(const std::string& line) { return !line.empty() && line[0] == '<'; }

}  // namespace catalog
