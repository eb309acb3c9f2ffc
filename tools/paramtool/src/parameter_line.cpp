/*
 * Converts between a text line and a ParameterLine, in both directions. Parsing splits at the
 * first three commas, checks the fields and fills the output only when all of them pass;
 * formatting puts the same four fields together again and adds the newline.
 */
#include "parameter_line.h"

#include <charconv>
#include <cstdio>

namespace paramtool {
namespace {

bool ReadDecimal(std::string_view text, bool allow_sign, int32_t* value) {
  // Eleven characters are the longest 32-bit value, "-2147483648".
  if (text.empty() || text.size() > 11) return false;
  if (!allow_sign && (text[0] == '-' || text[0] == '+')) return false;
  if (text[0] == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  // from_chars takes no plus sign, hence the removal above. It must also consume the whole text,
  // so "12a" fails, and 2147483648 fails as out of range.
  const auto result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

bool ParseParameterLine(std::string_view line, ParameterLine* out) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // For "1204,9,0,a,b" the commas are found at 4, 6 and 8, which leaves "a,b" as the value.
  const size_t first = line.find(',');
  if (first == std::string_view::npos) return false;
  const size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return false;
  const size_t third = line.find(',', second + 1);
  if (third == std::string_view::npos) return false;
  const std::string_view id = line.substr(0, first);
  const std::string_view code = line.substr(first + 1, second - first - 1);
  const std::string_view index = line.substr(second + 1, third - second - 1);
  const std::string_view value = line.substr(third + 1);
  if (id.size() > kMaxParameterField || code.size() > kMaxParameterField ||
      index.size() > kMaxParameterField || value.size() > kMaxParameterField) {
    return false;
  }
  // Only the index must be present here; an empty value is accepted.
  if (index.empty()) return false;
  ParameterLine parsed;
  if (!ReadDecimal(id, false, &parsed.itemId) || !ReadDecimal(code, true, &parsed.code)) {
    return false;
  }
  parsed.index.assign(index);
  parsed.value.assign(value);
  *out = std::move(parsed);
  return true;
}

std::string FormatParameterLine(int32_t item_id, int32_t code, std::string_view index,
                                std::string_view value) {
  // Two 32-bit numbers of up to 11 characters, two commas and the terminating zero need 25 bytes.
  // Index and value are appended outside this buffer, so it does not limit them.
  char head[32];
  std::snprintf(head, sizeof(head), "%d,%d,", item_id, code);
  std::string line(head);
  line.append(index);
  line.push_back(',');
  line.append(value);
  line.push_back('\n');
  return line;
}

}  // namespace paramtool
