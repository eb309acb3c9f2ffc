// The filter strings of the design's file dialogs: pairs of a description and patterns
// separated by '|', ended by "||" (or a single '|', or nothing):
//   "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"
// Patterns within a pair are separated by ';'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winkit {

struct FileFilter {
  std::u16string description;
  std::vector<std::u16string> patterns;  // "*.csv", "*.*"
};

std::vector<FileFilter> ParseFilterString(std::u16string_view filter);

// Whether a file name matches one of the patterns ('*' and '?', letters case-blind).
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace winkit
