/*
 * Replaces environment references in one pass from left to right, appending each value as it is,
 * so references inside a value are not expanded again. Whatever does not resolve is copied one
 * character at a time.
 */
#include "expand_environment.h"

#include <cctype>
#include <cstdlib>

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string ExpandEnvironment(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '%') {
      size_t end = text.find('%', i + 1);
      // "%%" has no name, so its first '%' is copied and the second may open a reference: "%%A%"
      // gives "%" and then the value of A.
      if (end != std::string::npos && end > i + 1) {
        std::string name = text.substr(i + 1, end - i - 1);
        if (const char* value = std::getenv(name.c_str())) {
          out += value;
          i = end + 1;
          continue;
        }
      }
    } else if (c == '$') {
      bool braced = i + 1 < text.size() && text[i + 1] == '{';
      size_t start = i + (braced ? 2 : 1);
      size_t end = start;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      // An unclosed "${HOME" stays as written.
      bool closed = !braced || (end < text.size() && text[end] == '}');
      if (end > start && closed) {
        std::string name = text.substr(start, end - start);
        if (const char* value = std::getenv(name.c_str())) {
          out += value;
          i = end + (braced ? 1 : 0);
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}
