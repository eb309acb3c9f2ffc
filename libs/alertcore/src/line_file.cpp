#include "line_file.h"

#include "platform/folders.h"

namespace alertcore {

LineFile::LineFile(const std::string& path) {
  file_ = std::fopen(plat::NativePath(path).c_str(), "rb");
}

LineFile::~LineFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool LineFile::ReadLine(std::string* line, size_t max_chars, bool* cut) {
  line->clear();
  if (cut != nullptr) *cut = false;
  if (file_ == nullptr) return false;
  int c = std::fgetc(file_);
  if (c == EOF) return false;
  // Up to one character more than the limit is kept, so that a CR before the LF of a line of
  // exactly max_chars characters is recognised as its line end.
  size_t length = 0;
  for (; c != EOF && c != '\n'; c = std::fgetc(file_)) {
    if (line->size() <= max_chars) *line += static_cast<char>(c);
    ++length;
  }
  if (!line->empty() && line->back() == '\r' && length == line->size()) {
    line->pop_back();
    --length;
  }
  if (length > max_chars) {
    line->resize(max_chars);
    if (cut != nullptr) *cut = true;
  }
  return true;
}

}  // namespace alertcore
