// One line of a parameter file: item id, mode or result code, index text, value text,
// separated by commas and ended by a newline. Command lines carry mode 9 (send the value) or
// 8 (the value is the current password for the lines that follow); result lines carry the
// result code. The value runs to the end of the line and may hold commas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace paramtool {

inline constexpr size_t kMaxParameterField = 2047;
inline constexpr int kModeSend = 9;
inline constexpr int kModePassword = 8;

struct ParameterLine {
  int32_t itemId = 0;
  int32_t code = 0;
  std::string index;
  std::string value;
};

// Parses a line without its line end (a CR before the end is dropped here). false when the
// item id is not a non-negative decimal number, the code is not a decimal number, the index
// is empty, a comma is missing or a field is longer than 2047 characters.
bool ParseParameterLine(std::string_view line, ParameterLine* out);

// "%d,%d,%s,%s\n".
std::string FormatParameterLine(int32_t item_id, int32_t code, std::string_view index,
                                 std::string_view value);

// The code as the file carries it: without "-pro" every code but 0 is written as 1.
inline int32_t CodeAsWritten(int32_t code, bool professional) {
  return professional || code == 0 ? code : 1;
}

}  // namespace paramtool
