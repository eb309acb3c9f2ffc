/*
 * Reads, replaces and extends the parameter file through one stdio stream that the object owns.
 * ReadLines and Replace start from the beginning and Append goes to the end, so after a successful
 * Open they can be called in any order. Without an open file, reading gives an empty list and
 * writing returns false.
 */
#include "parameter_file.h"

#include <unistd.h>

#include "common/user_folder.h"
#include "platform/files.h"

namespace paramtool {
namespace {

// A line has four fields of at most 2047 characters and three commas.
constexpr size_t kMaxLineLength = 4 * kMaxParameterField + 3;

}  // namespace

ParameterFile::~ParameterFile() { Close(); }

bool ParameterFile::Open(const std::string& name, bool create) {
  Close();
  file_ = Get_UserFolder().Open(name.c_str(), create ? "w" : "r+");
  if (file_ == nullptr) return false;
  char path[1024] = {};
  Get_UserFolder().ResolvePath(name.c_str(), path, sizeof(path));
  plat::SetOwnerOnlyAccess(path);
  return true;
}

void ParameterFile::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

std::vector<std::string> ReadTextLines(FILE* file, size_t max_length) {
  std::vector<std::string> lines;
  std::string line;
  bool any = false;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    any = true;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      any = false;
    } else if (line.size() <= max_length) {
      line.push_back(static_cast<char>(c));
    }
  }
  // A last line without LF still counts: "a\nb" gives two lines, and "a\n" gives one with no empty
  // line after it.
  if (any) lines.push_back(line);
  return lines;
}

std::vector<ParameterLine> ParameterFile::ReadLines() {
  std::vector<ParameterLine> lines;
  if (file_ == nullptr) return lines;
  // An earlier read leaves the stream at its end. Rewinding also clears the end-of-file mark and
  // allows the change from writing to reading.
  std::rewind(file_);
  for (const std::string& text : ReadTextLines(file_, kMaxLineLength)) {
    ParameterLine line;
    if (ParseParameterLine(text, &line)) lines.push_back(std::move(line));
  }
  return lines;
}

bool ParameterFile::Replace(const std::string& content) {
  if (file_ == nullptr) return false;
  std::rewind(file_);
  const bool written = std::fwrite(content.data(), 1, content.size(), file_) == content.size();
  // The buffered bytes must reach the file before it is cut through its descriptor. Without the
  // cut, 60 new bytes over 100 old ones would leave the last 40 old bytes behind.
  if (std::fflush(file_) != 0 || !written) return false;
  return ftruncate(fileno(file_), static_cast<off_t>(content.size())) == 0;
}

bool ParameterFile::Append(const std::string& line) {
  if (file_ == nullptr) return false;
  std::fseek(file_, 0, SEEK_END);
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
  return std::fflush(file_) == 0 && written;
}

}  // namespace paramtool
