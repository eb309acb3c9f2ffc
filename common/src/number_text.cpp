/*
 * Turns short decimal texts into numbers and checks dotted IPv4 text with the same digit reader.
 * Failures are negative: -1 for too many digits, -2 for text that is not a number.
 */
#include "common/number_text.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads leading digits. max_significant digits are allowed; one more gives -1.
// stop_at_non_digit: a non-digit ends the number; otherwise it makes the text invalid.
int64_t ReadDigits(const char* text, int max_significant, bool strict) {
  // With strict set, null or empty text counts as 0 and a non-digit gives -2. Without it the text
  // must begin with a digit.
  if (text == nullptr) return strict ? 0 : -2;
  if (!strict && !IsDigit(text[0])) return -2;
  int64_t value = 0;
  int significant = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!IsDigit(*p)) {
      if (strict) return -2;
      break;
    }
    // For example, "000123" uses three significant digits and gives 123.
    if (value == 0 && *p == '0') continue;  // leading zeros do not count
    if (++significant > max_significant) return -1;
    value = value * 10 + (*p - '0');
  }
  return value;
}

}  // namespace

int Parse_Number6(const char* text) { return static_cast<int>(ReadDigits(text, 5, false)); }

int64_t Parse_Number11(const char* text) { return ReadDigits(text, 10, false); }

int Parse_NumberStrict6(const char* text) { return static_cast<int>(ReadDigits(text, 5, true)); }

int Check_IPv4Text(const char* text) {
  if (text == nullptr || std::strlen(text) > 15) return -1;
  std::string part;
  int parts = 0;
  for (const char* p = text;; ++p) {
    if (*p == '.' || *p == '\0') {
      int value = Parse_NumberStrict6(part.c_str());
      if (value < 0 || value > 255) return -1;
      ++parts;
      part.clear();
      // The terminator closes the last part just as a dot closes the others, so the loop ends only
      // after that part was checked.
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return parts == 4 ? 0 : -1;
}

size_t Get_MbcsLength(const char* text) {
  if (text == nullptr) return 0;
  return plat::CharacterCount(text, 0);
}

int Get_LocalIPv4(uint32_t* address) {
  if (address == nullptr) return -1;
  return plat::GetLocalIPv4(address) ? 0 : -1;
}

void Debug_Trace(const char*) {}
