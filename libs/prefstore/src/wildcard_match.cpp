#include "wildcard_match.h"

#include <cstddef>

namespace prefstore {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameCharacter(char t, char p, bool ignore_case) {
  return t == p || (ignore_case && FoldAscii(t) == FoldAscii(p));
}

}  // namespace

// Greedy scan that remembers only the last star: when a later literal fails, the star
// takes one more character and the scan resumes after it. Earlier stars never need to be
// revisited (the last star can absorb whatever they would), so every restart moves the
// star's anchor forward and the whole match costs at most text x pattern steps.
bool WildcardMatch(std::string_view text, std::string_view pattern, bool ignore_case) {
  size_t t = 0, p = 0;
  size_t star = std::string_view::npos;   // position of the last star in the pattern
  size_t anchor = 0;                      // text position the last star has reached
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      anchor = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || SameCharacter(text[t], pattern[p], ignore_case))) {
      ++t;
      ++p;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++anchor;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace prefstore
