// ReadDataLine: the lines of a CSV log as the SQL conversion reads them.
#pragma once

#include <cstdio>
#include <string>

#include "conversion_report.h"

namespace sqlexport {

// The longest line converted; a longer one is reported and passed over whole.
inline constexpr size_t kMaxLineLength = 8191;

class DataLineReader {
 public:
  // file: open for reading, owned by the caller.
  DataLineReader(std::FILE* file, ConversionReport* report) : file_(file), report_(report) {}

  // The next line without its line end (a CR before the line feed goes too). The last line
  // counts also without a line feed. false at the end of the file.
  bool ReadDataLine(std::string* line);
  // The 1-based number of the line read last.
  long line_number() const { return line_number_; }

 private:
  std::FILE* file_;
  ConversionReport* report_;
  long line_number_ = 0;
};

// The first line of the file, up to its line feed or the end of the file (a CR before the
// line feed dropped); the file is rewound afterwards.
std::string ReadFirstLine(std::FILE* file);

}  // namespace sqlexport
