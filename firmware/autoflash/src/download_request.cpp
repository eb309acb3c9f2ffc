/*
 * Reads the request file line by line and divides a local path, by plain character scanning.
 */
#include "download_request.h"

namespace autoflash {

std::string ReadRequestLine(FILE* file) {
  std::string line;
  for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file))
    if (line.size() < kLongestRequestLine) line.push_back(static_cast<char>(c));
  // Just one CR is dropped; a line cut at 258 characters has already lost its own.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool SplitLocalPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return false;
  *folder = path.substr(0, separator + 1);
  *name = path.substr(separator + 1);
  return true;
}

}  // namespace autoflash
