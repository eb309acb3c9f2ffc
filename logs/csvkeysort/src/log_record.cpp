/*
 * Cuts fields out of a CSV record as views, without copying or unquoting, and compares records by
 * their key columns. Commas inside quotes do not separate fields. The views point into the record
 * and last only as long as its text.
 */
#include "log_record.h"

#include <cstring>

namespace keysort {

// Returns the position after the closing quote, or the text's size if none closes. For "a""b",c
// with open 0, the pair at 2 is skipped and the result is 6.
size_t FindQuoteEnd(std::string_view text, size_t open) {
  size_t i = open + 1;
  for (;;) {
    size_t quote = text.find('"', i);
    if (quote == std::string_view::npos) return text.size();
    if (quote + 1 < text.size() && text[quote + 1] == '"') {
      i = quote + 2;  // a doubled quote inside the part
      continue;
    }
    return quote + 1;
  }
}

size_t FindFieldEnd(std::string_view text, size_t start) {
  size_t i = start;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ',') return i;
    i = c == '"' ? FindQuoteEnd(text, i) : i + 1;
  }
  return text.size();
}

std::optional<std::string_view> GetField(std::string_view record, int position) {
  if (position < 0) return std::nullopt;
  size_t start = 0;
  for (int skipped = 0; skipped < position; ++skipped) {
    size_t end = FindFieldEnd(record, start);
    // No comma is left, so the column does not exist. A trailing comma still gives an empty last
    // field.
    if (end == record.size()) return std::nullopt;
    start = end + 1;
  }
  std::string_view field = record.substr(start, FindFieldEnd(record, start) - start);
  if (field.size() > kMaxFieldLength) return std::nullopt;
  return field;
}

bool HasKey(std::string_view record, const KeyColumns& keys) {
  for (int column : keys) {
    std::optional<std::string_view> field = GetField(record, column);
    if (field && !field->empty()) return true;
  }
  return false;
}

bool FurtherKeysMatch(std::string_view a, std::string_view b, const KeyColumns& keys) {
  for (size_t k = 1; k < keys.size(); ++k) {
    std::optional<std::string_view> left = GetField(a, keys[k]);
    std::optional<std::string_view> right = GetField(b, keys[k]);
    if (!left || !right) return false;
    // This value matches anything in a further key, but a missing field has already failed. The
    // main key has no such exception, which lets KeyIndex hash it.
    if (*left == kEmptyQuoted || *right == kEmptyQuoted) continue;
    if (*left != *right) return false;
  }
  return true;
}

bool KeysMatch(std::string_view a, std::string_view b, const KeyColumns& keys) {
  if (keys.empty()) return false;
  std::optional<std::string_view> left = GetField(a, keys[0]);
  std::optional<std::string_view> right = GetField(b, keys[0]);
  if (!left || !right || *left != *right) return false;
  return FurtherKeysMatch(a, b, keys);
}

}  // namespace keysort
