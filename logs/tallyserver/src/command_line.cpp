/*
 * Cuts option arguments out of the joined command line by position alone, so the first place where
 * the option's characters occur counts, even in the middle of another word.
 */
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

std::string CommandLine::ArgumentAfterOrNext(const char* option) const {
  std::string argument = ArgumentAfter(option);
  // Has tells an option with nothing behind it from an absent one, so the search below cannot
  // fail.
  if (!argument.empty() || !Has(option)) return argument;
  const size_t at = text_.find(option) + std::strlen(option);
  if (at >= text_.size()) return argument;   // the option ends the line
  const size_t start = text_.find_first_not_of(' ', at);
  // In "-a -b" the next word begins with "-", so "-a" gets an empty argument.
  if (start == std::string::npos || text_[start] == '-') return argument;
  const size_t end = text_.find(' ', start);
  return text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string CommandLine::RestAfter(const char* option) const {
  const size_t at = text_.find(option);
  return at == std::string::npos ? std::string() : text_.substr(at + std::strlen(option));
}

}  // namespace tally
