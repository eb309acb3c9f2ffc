// The parameter file of a run ("-f"), opened through the user folder. It can hold device
// passwords and mail credentials, so paramtool narrows it to its owner as soon as it has
// it open.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "parameter_line.h"

namespace paramtool {

class ParameterFile {
 public:
  ParameterFile() = default;
  ~ParameterFile();
  ParameterFile(const ParameterFile&) = delete;
  ParameterFile& operator=(const ParameterFile&) = delete;

  // create: a new empty file for a read run ("w"); else the existing file for update ("r+").
  bool Open(const std::string& name, bool create);
  bool IsOpen() const { return file_ != nullptr; }
  void Close();

  // Every line from the start of the file that parses; the others are left out.
  std::vector<ParameterLine> ReadLines();
  // Replaces the whole content by the given text. false when it cannot be written.
  bool Replace(const std::string& content);
  // Appends one line; false when it cannot be written.
  bool Append(const std::string& line);

 private:
  FILE* file_ = nullptr;
};

// Reads text lines (without their LF) from the current position; lines longer than
// max_length come back cut to max_length + 1 characters so that they never parse.
std::vector<std::string> ReadTextLines(FILE* file, size_t max_length);

}  // namespace paramtool
