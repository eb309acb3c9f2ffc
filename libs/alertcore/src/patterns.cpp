// The ignored-error pattern list as the recipient's settings carry it.
#include "notification_admin.h"

namespace alertcore {

std::vector<std::string> SplitPatterns(const std::string& text) {
  std::vector<std::string> patterns;
  std::string current;
  auto finish = [&] {
    if (!current.empty()) patterns.push_back(current);
    current.clear();
  };
  for (char c : text) {
    if (c == ',' || c == '\r' || c == '\n') {
      finish();
    } else {
      current += c;
    }
  }
  finish();
  return patterns;
}

std::string JoinPatterns(const std::vector<std::string>& patterns, size_t size) {
  std::string joined;
  for (const std::string& pattern : patterns) {
    // The text, the pattern, its comma and the terminator must fit.
    if (joined.size() + pattern.size() + 1 + 1 > size) break;
    joined += pattern;
    joined += ',';
  }
  if (!joined.empty()) joined.pop_back();
  return joined;
}

}  // namespace alertcore
