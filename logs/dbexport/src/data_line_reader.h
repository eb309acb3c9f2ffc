// ReadDataLine: the lines of a CSV log as the SQL conversion reads them.
#pragma once

#include <cstdio>
#include <string>

#include "conversion_report.h"

namespace sqlexport {

// The longest record converted; a longer one is reported and passed over whole.
inline constexpr size_t kMaxLineLength = 8191;

class DataLineReader {
 public:
  // file: open for reading, owned by the caller.
  DataLineReader(std::FILE* file, ConversionReport* report) : file_(file), report_(report) {}

  // The next record without its line end (a CR before the line feed goes too): one line, or
  // several joined by a line feed while a quoted field is open, as the log writers write a
  // value with a line break. The last line counts also without a line feed. false at the end
  // of the file.
  bool ReadDataLine(std::string* line);
  // The 1-based number of the first line of the record read last.
  long line_number() const { return record_line_; }

 private:
  std::FILE* file_;
  ConversionReport* report_;
  long line_number_ = 0;
  long record_line_ = 0;
};

// The first line of the file, up to its line feed or the end of the file (a CR before the
// line feed dropped); the file is rewound afterwards.
std::string ReadFirstLine(std::FILE* file);

}  // namespace sqlexport
