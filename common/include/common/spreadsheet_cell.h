// Texts written into CSV files that people open in a spreadsheet. A spreadsheet runs a
// cell that starts with "=", "+", "-" or "@" (and, in some, a tab or carriage return) as a
// formula, so a device that names itself "=HYPERLINK(...)" would act in the reader's
// spreadsheet. Such a text gets a leading apostrophe, the common rule: spreadsheets show
// the text as it is, and the system's own readers, which take the field as text, see one
// character more. A negative number ("-" followed by digits with at most one point, as
// counters and levels are written) runs nothing and stays as it is, so that it still sums.
#pragma once

#include <string>
#include <string_view>

namespace common {

// "-" followed by digits with at most one point: a number, whatever a spreadsheet does.
inline bool IsNegativeNumber(std::string_view text) {
  if (text.size() < 2 || text.front() != '-') return false;
  bool digit = false, point = false;
  for (char c : text.substr(1)) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// True when a spreadsheet would take a cell with this text for a formula.
inline bool StartsLikeAFormula(std::string_view text) {
  if (text.empty() || IsNegativeNumber(text)) return false;
  switch (text.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
  }
}

// The text as a spreadsheet shows it without running it.
inline std::string SpreadsheetSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  if (StartsLikeAFormula(text)) out += '\'';
  out.append(text);
  return out;
}

// A quoted CSV field of a text from outside (a device, a file): safe for a spreadsheet,
// quotation marks doubled, enclosed in quotation marks; appended to out.
inline void AppendQuotedOutsideText(std::string_view text, std::string* out) {
  *out += '"';
  if (StartsLikeAFormula(text)) *out += '\'';
  // One pass with a plain loop: most texts are a few characters long and hold no quote.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    out->append(text.substr(start, i + 1 - start));
    *out += '"';
    start = i + 1;
  }
  out->append(text.substr(start));
  *out += '"';
}

inline std::string QuotedOutsideText(std::string_view text) {
  std::string out;
  AppendQuotedOutsideText(text, &out);
  return out;
}

}  // namespace common
