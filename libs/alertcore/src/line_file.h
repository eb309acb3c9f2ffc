// Reading of the notification manager's text files line by line: binary mode, a line ends at
// LF (a CR before it is dropped), and a line longer than the limit keeps its first characters
// while the rest of it is passed over, so that one over-long line never shifts the lines
// after it.
#pragma once

#include <cstdio>
#include <string>

namespace alertcore {

inline constexpr size_t kLineLimit = 4096;

class LineFile {
 public:
  explicit LineFile(const std::string& path);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool is_open() const { return file_ != nullptr; }
  // The next line without its line end; false at the end of the file. *cut (optional) tells
  // whether the line was longer than max_chars.
  bool ReadLine(std::string* line, size_t max_chars = kLineLimit, bool* cut = nullptr);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace alertcore
