#include "command_line.h"

#include <cstring>

namespace tally {

std::string CommandLine::ArgumentAfter(const char* option) const {
  const size_t at = text_.find(option);
  if (at == std::string::npos) return std::string();
  const size_t start = at + std::strlen(option);
  const size_t end = text_.find(' ', start);
  return text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string CommandLine::RestAfter(const char* option) const {
  const size_t at = text_.find(option);
  return at == std::string::npos ? std::string() : text_.substr(at + std::strlen(option));
}

}  // namespace tally
