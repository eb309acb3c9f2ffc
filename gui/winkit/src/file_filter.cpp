/*
 * Parses file dialog filters and tests file names against their patterns. A filter string
 * alternates descriptions and pattern lists between bars, so "Tables|*.csv; *.txt||" gives one
 * filter with two patterns. Matching ignores the case of ASCII letters only.
 */
#include "winkit/file_filter.h"

namespace winkit {

std::vector<FileFilter> ParseFilterString(std::u16string_view filter) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = filter.find(u'|', start);
    if (bar == std::u16string_view::npos) {
      if (start < filter.size()) parts.emplace_back(filter.substr(start));
      break;
    }
    // An empty part ends the list ("||").
    if (bar == start) break;
    parts.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> out;
  // Parts are taken in pairs, so a last description without patterns is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f;
    f.description = parts[i];
    const std::u16string& patterns = parts[i + 1];
    size_t from = 0;
    // A trailing semicolon leads to one more round with an empty pattern, which is skipped; `from`
    // then passes the size and ends the loop.
    while (from <= patterns.size()) {
      size_t semi = patterns.find(u';', from);
      if (semi == std::u16string::npos) semi = patterns.size();
      std::u16string pattern = patterns.substr(from, semi - from);
      while (!pattern.empty() && pattern.front() == u' ') pattern.erase(0, 1);
      while (!pattern.empty() && pattern.back() == u' ') pattern.pop_back();
      if (!pattern.empty()) f.patterns.push_back(pattern);
      from = semi + 1;
    }
    out.push_back(std::move(f));
  }
  return out;
}

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// Matches without recursion by remembering the last star and how much of the name it has
// swallowed. On a mismatch that star takes one more character and matching resumes behind it. With
// "a.b.csv" and "*.csv", the first dot fails at 'b', the star grows to "a.b", and the rest fits.
bool Match(std::u16string_view name, std::u16string_view pattern) {
  size_t n = 0, p = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
  // "*.*" matches every name, also one without a dot, as it does on Windows.
  if (pattern == u"*.*") return true;
  return Match(name, pattern);
}

}  // namespace winkit
