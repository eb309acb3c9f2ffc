#include "data_line_reader.h"

namespace sqlexport {

namespace {

// Reads a physical line, keeping at most limit characters. false at the end of the file.
bool ReadPhysicalLine(std::FILE* file, size_t limit, std::string* line, bool* over_long) {
  line->clear();
  int c = 0;
  bool read_any = false;
  size_t length = 0;
  bool last_was_cr = false;
  while ((c = getc_unlocked(file)) != EOF) {
    read_any = true;
    if (c == '\n') break;
    ++length;
    last_was_cr = c == '\r';
    if (line->size() <= limit) line->push_back(static_cast<char>(c));
  }
  if (c == '\n' && last_was_cr) {
    --length;  // text mode: CR LF is a line end
    if (length <= limit) line->pop_back();
  }
  *over_long = length > limit;
  return read_any;
}

}  // namespace

bool DataLineReader::ReadDataLine(std::string* line) {
  bool over_long = false;
  while (ReadPhysicalLine(file_, kMaxLineLength, line, &over_long)) {
    ++line_number_;
    if (!over_long) return true;
    if (report_ != nullptr) report_->Say(line_number_, "the line is longer than 8191 characters and is not converted");
  }
  return false;
}

std::string ReadFirstLine(std::FILE* file) {
  std::string line;
  bool over_long = false;
  std::rewind(file);
  ReadPhysicalLine(file, kMaxLineLength, &line, &over_long);
  std::rewind(file);
  return line;
}

}  // namespace sqlexport
