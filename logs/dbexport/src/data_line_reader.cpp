#include "data_line_reader.h"

#include "common/csv_quote_scanner.h"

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
  std::string next;
  while (ReadPhysicalLine(file_, kMaxLineLength, line, &over_long)) {
    record_line_ = ++line_number_;
    common::CsvQuoteScanner quotes;
    for (char c : *line) quotes.Feed(c);
    // A quoted field left open goes on in the next line (an over-long line ends the record:
    // its quotes past the limit were not seen).
    while (!over_long && quotes.InQuote() && ReadPhysicalLine(file_, kMaxLineLength, &next, &over_long)) {
      ++line_number_;
      *line += '\n';
      for (char c : next) quotes.Feed(c);
      *line += next;
      over_long = over_long || line->size() > kMaxLineLength;
    }
    if (!over_long) return true;
    if (report_ != nullptr) report_->Say(record_line_, "the line is longer than 8191 characters and is not converted");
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
